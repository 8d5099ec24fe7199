// A login at scale through the login window, as the program does it: the
// pages registered, the main window with its login window, the demo platform
// in a process of its own holding the 16 demo devices plus the added ones
// (four channels each) for the administrator. The clock runs from the login
// button to the first turn of the event loop after the first window is
// shown (what the operator waits for); the client's CPU and resident memory
// over that time are given too.
//
//   bench_loginwindow [added devices] [--program corvane-platform]
//
// One login per run (the first window is opened once per process): run it
// several times for a median. Offscreen without a DISPLAY.

#include "AppTranslationHelper.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "LoginWidget.h"
#include "MainWindow.h"
#include "NavigationWidget.h"
#include "ProcessFigures.h"
#include "RegisterPages.h"
#include "StyleSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

bool isListening(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

NavigationWidget *shownNavigationWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *navigation = qobject_cast<NavigationWidget *>(window); navigation && navigation->isVisible())
            return navigation;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("PEMQPLAYER_HEADLESS", "1");
    }
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString program = QStringLiteral(CORVANE_PLATFORM_PROGRAM);
    int added = 10000;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--program") && i + 1 < args.size())
            program = args[++i];
        else if (args[i].toInt() > 0)
            added = args[i].toInt();
    }

    const QString dataDir = dir.filePath(QStringLiteral("platform"));
    QProcess platform;
    platform.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int port = ProcessFigures::freeLoopbackPort();
    platform.start(program, { "--data", dataDir, "--port", QString::number(port) });
    QElapsedTimer waited;
    waited.start();
    while (platform.waitForStarted() && !isListening(port) && waited.elapsed() < 20000)
        QThread::msleep(20);
    QProcess ctl;
    ctl.start(program,
        { "ctl", "--data", dataDir, "add-devices", "--count", QString::number(added), "--channels", "4", "--user",
            "admin" });
    if (!isListening(port) || !ctl.waitForFinished(300000) || ctl.exitCode() != 0) {
        std::printf("the platform %s did not start or take the devices\n", qPrintable(program));
        return 1;
    }

    // The program's start, in its order.
    QDir::setCurrent(QStringLiteral(CORVANE_PROGRAM_DIR));
    initLanguage();
    loadDefaultStyleSheet();
    registerPages();
    MainWindow mainWindow;
    LoginWidget *login = mainWindow.findChild<LoginWidget *>();
    if (!login) {
        for (QWidget *window : QApplication::topLevelWidgets())
            login = login ? login : qobject_cast<LoginWidget *>(window);
    }
    if (!login) {
        std::printf("no login window\n");
        return 1;
    }
    login->findChild<QComboBox *>(QStringLiteral("comboBoxUser"))->setEditText(QStringLiteral("admin"));
    login->findChild<QLineEdit *>(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("admin123"));
    login->findChild<QComboBox *>(QStringLiteral("comboBoxServerIp"))->setEditText(QStringLiteral("127.0.0.1"));
    login->findChild<QLineEdit *>(QStringLiteral("lineEditPort"))->setText(QString::number(port));
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();

    const long beforeKb = ProcessFigures::residentKb();
    const double beforeCpu = ProcessFigures::cpuMs();
    GapMeter gaps;
    QElapsedTimer clock;
    clock.start();
    login->on_pushButtonLogin_clicked();
    const qint64 clickMs = clock.elapsed();
    // The first turn of the event loop with the first window shown: what
    // the window filled at its show is done.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (shownNavigationWindow() || clock.elapsed() > 60000)
            loop.quit();
    });
    poll.start(0);
    loop.exec();
    poll.stop();
    const qint64 shownMs = clock.elapsed();
    const double cpu = ProcessFigures::cpuMs() - beforeCpu;
    const long grownKb = ProcessFigures::residentKb() - beforeKb;
    const qint64 sdkMs = KptClient::getInstance()->lastLoginSdkMs();
    int channels = 0;
    for (const auto &entry : KptClient::getInstance()->getCurUserChannels())
        channels += int(entry.second.size());

    std::printf("login through the window, %d channels: %lld ms to the first window (goal <= 1000), of which "
                "the click handler %lld ms (SDK wait %lld ms); client CPU %.0f ms; resident %ld MB, +%ld MB "
                "(goal <= 300 MB); longest event-loop gap %lld ms\n",
        channels, static_cast<long long>(shownMs), static_cast<long long>(clickMs), static_cast<long long>(sdkMs),
        cpu, ProcessFigures::residentKb() / 1024, grownKb / 1024, static_cast<long long>(gaps.longestMs()));
    platform.terminate();
    platform.waitForFinished(10000);
    return shownNavigationWindow() ? 0 : 1;
}

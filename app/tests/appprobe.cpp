// A small program that the application-core tests start as a child, so that
// quitting, restarting, crashing and the process-wide message handler can be
// watched from outside. Its mode and the folder for its files come from the
// environment (APPPROBE_MODE, APPPROBE_FOLDER), so a restarted copy, which
// gets no arguments, runs the same way.
#include "AppConfigHelper.h"
#include "AppLogHelper.h"
#include "AppQuitTaskExec.h"
#include "CrashHandler.h"
#include "QSystem.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <thread>

namespace {

QString g_folder;

void appendLine(const char *file, const QByteArray &line)
{
    QFile out(g_folder + QLatin1Char('/') + QLatin1String(file));
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(line + '\n');
}

// Appends "ran <gui|worker>" to the file "tasks" each time it runs.
class ProbeTask : public AppQuitTaskExec
{
public:
    explicit ProbeTask(int durationMs = 0)
        : m_durationMs(durationMs)
    {
    }
    void execQuitTask(const bool &) override
    {
        const bool isGui = QThread::currentThread() == QCoreApplication::instance()->thread();
        appendLine("tasks", isGui ? "ran gui" : "ran worker");
        QThread::msleep(ulong(m_durationMs));
    }

private:
    int m_durationMs;
};

class ProbeWindowManager : public QObject
{
    Q_OBJECT
public slots:
    void slot_saveConfigParam() { appendLine("tabs", "saved"); }
};

// A 0 ms timer that writes "marker" once events run again, queued right
// before the quit.
void queueMarkerThenQuit()
{
    QTimer::singleShot(0, [] { appendLine("marker", "written"); });
    appendLine("quitat", QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
    QSystem::quitApplication();
}

void runQuitMode(const QByteArray &mode)
{
    if (mode == "quit-quick" || mode == "quit-twice")
        appQuitTaskList.append(new ProbeTask);
    if (mode == "quit-slow")
        appQuitTaskList.append(new ProbeTask(3000));
    if (mode == "quit-twice") {
        // Both arrive during the grace and are ignored.
        QTimer::singleShot(10, [] { QSystem::quitApplication(); });
        QTimer::singleShot(20, [] { QSystem::restartApplication(); });
    }
    QTimer::singleShot(0, queueMarkerThenQuit);
}

void runRestartMode(const QByteArray &mode)
{
    appQuitTaskList.append(new ProbeTask);
    if (mode == "restart-worker") {
        std::thread([] { QSystem::restartApplication(); }).detach();
    } else if (mode == "restart-once") {
        // The copy finds the file and stays; ended by the test.
        if (QFile::exists(g_folder + QStringLiteral("/started"))) {
            appendLine("copy", QByteArray::number(QCoreApplication::applicationPid()));
            return;
        }
        appendLine("started", "yes");
        QTimer::singleShot(0, [] { QSystem::restartApplication(); });
    } else {
        QTimer::singleShot(0, [] { QSystem::restartApplication(); });
    }
}

void runCrashMode(const QByteArray &mode)
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppLogHelper::getInstance();
    CrashHandler::setDumpFolder(config->getConfigDir(), config->getCuFilePath());
    CrashHandler::setWindowManager(new ProbeWindowManager);
    appQuitTaskList.append(new ProbeTask);
    appendLine("ready", "yes");
    if (mode == "crash-fatal")
        QTimer::singleShot(0, [] { qFatal("probe fatal %d", 42); });
    else if (mode == "crash-fault")
        QTimer::singleShot(0, [] { *reinterpret_cast<volatile int *>(16) = 1; });
    else if (mode == "crash-hang")
        appQuitTaskList.append(new ProbeTask(60000)); // then waits for a signal
    // "crash-wait": waits for a signal from the test
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = qgetenv("APPPROBE_MODE");
    if (mode.startsWith("crash"))
        CrashHandler::install();
    QCoreApplication app(argc, argv);
    g_folder = qEnvironmentVariable("APPPROBE_FOLDER");
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { QSystem::quitApplication(); });
    TerminationSignals::install();

    if (mode.startsWith("log")) {
        AppLogHelper::getInstance();
        AppLogHelper::getInstance();
        if (mode == "log") {
            qDebug("d1");
            qInfo("abc");
            qWarning("w1");
            qCritical("c1");
            qWarning().noquote() << "100%s %d"; // a text with format characters
            return 0;
        }
        // "log-loop": a debug line every 100 ms until ended, and an error line
        // with every fifth
        auto *timer = new QTimer(&app);
        QObject::connect(timer, &QTimer::timeout, [] {
            static int count = 0;
            qDebug("tick %d", ++count);
            if (count % 5 == 0)
                qCritical("tock %d", count / 5);
        });
        timer->start(100);
    } else if (mode.startsWith("quit")) {
        runQuitMode(mode);
    } else if (mode.startsWith("restart")) {
        runRestartMode(mode);
    } else if (mode.startsWith("crash")) {
        runCrashMode(mode);
    } else if (mode == "task-on-signal") {
        appQuitTaskList.append(new ProbeTask);
        appendLine("ready", "yes");
    } else {
        return 2;
    }
    return app.exec();
}

#include "appprobe.moc"

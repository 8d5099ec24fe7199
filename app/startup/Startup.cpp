#include "Startup.h"

#include "AppConfigHelper.h"
#include "AppLogHelper.h"
#include "AppTranslationHelper.h"
#include "CrashHandler.h"
#include "DisplayLoss.h"
#include "DisplayWait.h"
#include "DialogPlacement.h"
#include "FunctionPageRegistry.h"
#include "MainWindow.h"
#include "ObserverManage.h"
#include "QSystem.h"
#include "RegisterPages.h"
#include "SingleInstanceApplication.h"
#include "StyleSheet.h"
#include "TerminationSignals.h"
#include "WidgetManager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <QElapsedTimer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

constexpr int kFunctionIds = 25;

// The steps of the start and their wall time, for one log line.
class StepClock
{
public:
    StepClock() { m_clock.start(); }
    void mark(const QString &step)
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (!m_text.isEmpty())
            m_text += QStringLiteral(", ");
        m_text += QStringLiteral("%1 %2").arg(step, milliseconds(now - m_last));
        m_last = now;
    }
    QString text() const { return m_text + QStringLiteral("; total %1").arg(milliseconds(m_last)); }

private:
    static QString milliseconds(qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 1); }

    QElapsedTimer m_clock;
    QString m_text;
    qint64 m_last = 0;
};

} // namespace

QString Startup::extraStyleSheetFor(int languageId)
{
    if (languageId == QLocale::Russian)
        return QStringLiteral(":qss/itemsize/rus.css");
    if (languageId == QLocale::Italian)
        return QStringLiteral(":qss/itemsize/it.css");
    return QString();
}

void Startup::startEnvironmentCheck(QProcess &process, const QString &programDir,
                                    const QString &configFilePath)
{
    const QString program = QDir(programDir).absoluteFilePath(QStringLiteral("keldrin"));
    if (!QFileInfo(program).isFile())
        return;
    process.start(program, { configFilePath }, QIODevice::ReadWrite);
}

void Startup::finishEnvironmentCheck(QProcess &process, qint64 startedMsAgo)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.waitForFinished(int(qMax<qint64>(0, kEnvironmentCheckTimeoutMs - startedMsAgo)));
    process.close(); // ends a check that still runs
}

void Startup::skipGlIntegration()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

int Startup::run(int argc, char **argv)
{
    CrashHandler::install();
    // The copy of a restart writes to the stderr of the instance that
    // ended; a reader gone with it must give a write error, not end it.
    ::signal(SIGPIPE, SIG_IGN);
    // Without a display Qt would abort in the application object's
    // constructor; say why instead (also to a restart that finds none). A
    // display slow to take connections is waited for (DisplayWait).
    QString why;
    if (!DisplayWait::waitForDisplay(&why)) {
        std::fprintf(stderr, "Corvane cannot start: %s\n", qPrintable(why));
        return DisplayLoss::kExitCode;
    }
    StepClock steps;
    QSystem::enableHighDpiScaling();
    skipGlIntegration();

    DisplayWait::armConnectionGuard(argc, argv);
    auto app = std::make_unique<SingleInstanceApplication>(argc, argv);
    DisplayWait::disarmConnectionGuard();
    // The log is not set up yet: these lines go to stderr.
    if (app->sendMessage(QString::fromLatin1(kWakeUpMessage), kWakeUpTimeoutMs)) {
        qInfo("Startup: the program runs already and was brought to the front; this start ends");
        return 0;
    }
    if (app->isOtherInstanceBusy()) {
        qWarning("Startup: the program runs already but did not answer within %d ms (busy); this start ends",
            kWakeUpTimeoutMs);
        return 0;
    }
    steps.mark(QStringLiteral("application"));

    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    initLanguage(); // creates the configuration, before logging exists
    AppConfigHelper *config = AppConfigHelper::getInstance();
    ObserverManage::getInstance();
    steps.mark(QStringLiteral("configuration and language"));

    AppLogHelper::getInstance();
    AppLogHelper::getInstance();
    DisplayLoss::install();
    const QString displayWait = DisplayWait::report();
    if (!displayWait.isEmpty())
        qWarning().noquote() << displayWait;
    CrashHandler::setDumpFolder(config->getConfigDir(), config->getCuFilePath());
    TerminationSignals::install();

    // The check needs nothing of what follows and the login window nothing
    // of the check: it runs while the rest starts.
    auto environmentCheck = std::make_unique<QProcess>();
    QElapsedTimer environmentCheckClock;
    environmentCheckClock.start();
    startEnvironmentCheck(*environmentCheck, QCoreApplication::applicationDirPath(),
                          config->getConfigFilePath());
    steps.mark(QStringLiteral("environment check started"));

    config->initOpenGLConfig();

    DialogPlacement::install(); // every dialog, Qt's own too
    // One sheet applied once: the default sheets, with the language's extra
    // sheet when it has one (applying both in turn parsed the defaults twice).
    const QString extraSheet = extraStyleSheetFor(config->getLoginConfig().LanguageID);
    if (extraSheet.isEmpty() || !QFileInfo::exists(extraSheet))
        loadDefaultStyleSheet();
    else
        loadStyleSheet(extraSheet);

    AppTranslationHelper *translation = AppTranslationHelper::getInstance();
    translation->setAppFont(translation->getLanguageId());

    steps.mark(QStringLiteral("style sheet, translation, font"));
    registerPages();
    int pages = 0;
    for (int id = 1; id <= kFunctionIds; ++id)
        pages += FunctionPageRegistry::hasPage(id) ? 1 : 0;
    steps.mark(QStringLiteral("%1 pages registered").arg(pages));
    auto mainWindow = std::make_unique<MainWindow>();
    CrashHandler::setWindowManager(mainWindow->getWidgetManager());
    QObject::connect(app.get(), &SingleInstanceApplication::messageReceived, mainWindow.get(),
                     &MainWindow::slotMessageReceived);
    steps.mark(QStringLiteral("main and login window"));
    finishEnvironmentCheck(*environmentCheck, environmentCheckClock.elapsed());
    steps.mark(QStringLiteral("environment check ended"));
    // Logged from the first turn of the event loop: the login window is
    // then on its way to the screen.
    QTimer::singleShot(0, [&steps] { qInfo().noquote() << "Startup: steps (ms):" << steps.text(); });

    qInfo().noquote() << kReadyLine;
    // Also straight to stderr, whatever the log settings: supervisors and
    // tests wait for this line.
    std::fprintf(stderr, "%s\n", kReadyLine);
    std::fflush(stderr);
    const int exitCode = app->exec();

    mainWindow.reset();
    environmentCheck.reset();
    app.reset();
    return exitCode;
}

#include "Startup.h"

#include "AppConfigHelper.h"
#include "AppLogHelper.h"
#include "AppTranslationHelper.h"
#include "CrashHandler.h"
#include "DisplayLoss.h"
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

#include <cstdio>
#include <memory>

QString Startup::extraStyleSheetFor(int languageId)
{
    if (languageId == QLocale::Russian)
        return QStringLiteral(":qss/itemsize/rus.css");
    if (languageId == QLocale::Italian)
        return QStringLiteral(":qss/itemsize/it.css");
    return QString();
}

void Startup::runEnvironmentCheck(QProcess &process, const QString &programDir,
                                  const QString &configFilePath)
{
    const QString program = QDir(programDir).absoluteFilePath(QStringLiteral("keldrin"));
    if (!QFileInfo(program).isFile())
        return;
    process.start(program, { configFilePath }, QIODevice::ReadWrite);
    process.waitForFinished(kEnvironmentCheckTimeoutMs);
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
    // Without a display Qt would abort in the application object's
    // constructor; say why instead (also to a restart that finds none).
    QString why;
    if (!DisplayLoss::isDisplayReachable(&why)) {
        std::fprintf(stderr, "Corvane cannot start: %s\n", qPrintable(why));
        return DisplayLoss::kExitCode;
    }
    QSystem::enableHighDpiScaling();
    skipGlIntegration();

    auto app = std::make_unique<SingleInstanceApplication>(argc, argv);
    if (app->sendMessage(QString::fromLatin1(kWakeUpMessage), kWakeUpTimeoutMs))
        return 0; // the running instance comes to the front

    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    initLanguage(); // creates the configuration, before logging exists
    AppConfigHelper *config = AppConfigHelper::getInstance();
    ObserverManage::getInstance();

    AppLogHelper::getInstance();
    AppLogHelper::getInstance();
    DisplayLoss::install();
    CrashHandler::setDumpFolder(config->getConfigDir(), config->getCuFilePath());
    TerminationSignals::install();

    auto environmentCheck = std::make_unique<QProcess>();
    runEnvironmentCheck(*environmentCheck, QCoreApplication::applicationDirPath(),
                        config->getConfigFilePath());

    config->initOpenGLConfig();

    loadDefaultStyleSheet();
    const QString extraSheet = extraStyleSheetFor(config->getLoginConfig().LanguageID);
    if (!extraSheet.isEmpty())
        loadStyleSheet(extraSheet);

    AppTranslationHelper *translation = AppTranslationHelper::getInstance();
    translation->setAppFont(translation->getLanguageId());

    registerPages();
    auto mainWindow = std::make_unique<MainWindow>();
    CrashHandler::setWindowManager(mainWindow->getWidgetManager());
    QObject::connect(app.get(), &SingleInstanceApplication::messageReceived, mainWindow.get(),
                     &MainWindow::slotMessageReceived);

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

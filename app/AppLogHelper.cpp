/*
 * Sets up logging in the constructor and then forwards each Qt message to the log library. The
 * order matters: the folder exists before the library opens its log, and the handler is installed
 * only once the library is ready.
 */
#include "AppLogHelper.h"

#include "AppConfigHelper.h"
#include "OstrelLog.h"

#include <Poco/Logger.h>

#include <QDebug>
#include <QDir>

AppLogHelper *AppLogHelper::getInstance()
{
    static AppLogHelper *instance = new AppLogHelper;
    return instance;
}

QString AppLogHelper::libraryFolder(const QString &configDir)
{
    // cleanPath() drops a closing separator except on a root folder, so one is added only where it
    // is missing.
    QString folder = QDir::toNativeSeparators(QDir::cleanPath(configDir));
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

AppLogHelper::AppLogHelper()
{
    const QString configDir = libraryFolder(AppConfigHelper::getInstance()->getConfigDir());
    const QString logDir = libraryFolder(configDir + QStringLiteral("log"));
    // mkdir() makes one level only, so the configuration folder must already exist.
    QDir().mkdir(logDir);
    OZ_InitLog("config.ini", 3, 2, logDir.toUtf8().constData(), configDir.toUtf8().constData());
    OZ_WatchLogLevelChanged();
    qInstallMessageHandler(appMessageHandler);
    // The configuration was mended before the log existed: say so now, as
    // an error so that the packaged level keeps it.
    for (const QString &note : AppConfigHelper::getInstance()->repairNotes())
        qCritical().noquote() << "AppConfigHelper:" << note;
}

AppLogHelper::~AppLogHelper() = default;

void appMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    Poco::Logger &logger = Poco::Logger::get("CU");
    switch (type) {
    case QtDebugMsg:
        // Asking for the level first saves the text conversion when debug messages are off.
        if (logger.debug())
            logger.debug("%s", text.toStdString());
        break;
    case QtInfoMsg:
        if (logger.information())
            logger.information(" %s", text.toStdString());
        break;
    case QtWarningMsg:
        if (logger.warning())
            logger.warning("%s", text.toStdString());
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        // After a fatal message Qt ends the program once the handler returns.
        if (logger.error())
            logger.error("%s", text.toStdString());
        break;
    }
}

#include "AppConfigHelper.h"

#include "CorvaneResources.h"
#include "OstrelConfigDir.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

namespace {

// config.ini holds remembered credentials and the server address: it is the
// owner's alone.
constexpr QFile::Permissions kOwnerOnlyFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

const char *const kPackagedConfig = ":/config/config.ini";
const char *const kPackagedCu = ":/config/CU.ini";

// Copies source over target through a temporary file in the target's folder,
// so an interrupted first start never leaves half a file behind.
bool copyIntoPlace(QFile &source, const QString &target)
{
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(kOwnerOnlyFile);
    if (out.write(source.readAll()) < 0)
        return false;
    return out.commit();
}

} // namespace

AppConfigHelper *AppConfigHelper::getInstance()
{
    static AppConfigHelper *const instance =
        new AppConfigHelper(QCoreApplication::applicationDirPath(), ostrel::configDir());
    return instance;
}

AppConfigHelper::AppConfigHelper(const QString &programDir, const QString &configDir,
                                 QObject *parent)
    : QObject(parent)
    , m_configDir(configDir)
    , m_strConfigFilePath(QStringLiteral("%1/config.ini").arg(configDir))
    , m_cuFilePath(QStringLiteral("%1/CU.ini").arg(configDir))
{
    initCorvaneResources();
    if (!provideConfigFile(programDir) || !provideCuFile(programDir))
        return;

    openGroups();
    m_ready = true;

    const AppConfigFilePath paths = getFilePathConfig();
    setFilePathConfig(paths);
}

AppConfigHelper::~AppConfigHelper() = default;

bool AppConfigHelper::provideConfigFile(const QString &programDir)
{
    if (QFileInfo::exists(m_strConfigFilePath)) {
        QFile::setPermissions(m_strConfigFilePath, kOwnerOnlyFile);
        return true;
    }
    const QString besideProgram = programDir + QStringLiteral("/config.ini");
    QFile source(QFileInfo::exists(besideProgram) ? besideProgram : QString::fromLatin1(kPackagedConfig));
    if (!source.open(QIODevice::ReadOnly)) {
        qCritical() << "open config.ini from qrc false!" << source.fileName();
        return false;
    }
    if (!copyIntoPlace(source, m_strConfigFilePath)) {
        qCritical() << "open m_strConfigFilePath!" << m_strConfigFilePath;
        return false;
    }
    return true;
}

bool AppConfigHelper::provideCuFile(const QString &programDir)
{
    if (QFileInfo::exists(m_cuFilePath))
        return true;
    const QString besideProgram = programDir + QStringLiteral("/CU.ini");
    const bool fromProgramDir = QFileInfo::exists(besideProgram);
    QFile source(fromProgramDir ? besideProgram : QString::fromLatin1(kPackagedCu));
    if (!source.open(QIODevice::ReadOnly)) {
        if (fromProgramDir)
            return true; // an unreadable copy beside the program goes unnoticed
        qCritical() << "open config.ini from qrc false!" << source.fileName();
        return false;
    }
    // A failed copy goes unnoticed: the CU.ini getters then read empty texts.
    copyIntoPlace(source, m_cuFilePath);
    return true;
}

QSettings *AppConfigHelper::openGroup(const QString &file, const QString &group, bool utf8)
{
    auto *settings = new QSettings(file, QSettings::IniFormat, this);
    // UTF-8 rather than a legacy code page: folder and user names may hold
    // any character.
    if (utf8)
        settings->setIniCodec("UTF-8");
    if (!group.isEmpty())
        settings->beginGroup(group);
    return settings;
}

void AppConfigHelper::openGroups()
{
    QMutexLocker lock(&m_mutex);
    struct GroupFile {
        Group id;
        const char *name;
        bool onCuFile;
        bool utf8;
    };
    static const GroupFile groups[] = {
        { GroupGlobal, "Global", true, true },
        { GroupOem, "OEM", true, true },
        { GroupLogin, "loginSettings", false, true },
        { GroupAlarm, "AlarmSettings", false, true },
        { GroupLiveStream, "LiveStreamSettings", false, true },
        { GroupFilePath, "FilePathSettings", false, true },
        { GroupShortcut, "ShortcutSettings", false, true },
        { GroupRoot, "", false, true },
        { GroupPopupBackupWnd, "PopupBackupWndSettings", false, true },
        { GroupHistoryLoginInfo, "HistoryLoginInfo", false, false },
        { GroupAttendance, "AttendanceSettings", false, true },
        { GroupIntelligent, "IntelligentConfigSettings", false, true },
        { GroupAIPreviewFullScreen, "AIPreviewFullScreenParam", false, true },
    };
    for (const GroupFile &g : groups)
        m_settings[g.id] = openGroup(g.onCuFile ? m_cuFilePath : m_strConfigFilePath,
                                     QString::fromLatin1(g.name), g.utf8);
}

QSettings *AppConfigHelper::group(Group which, const char *operation) const
{
    QSettings *settings = m_settings[which];
    if (!settings && operation)
        qWarning() << "AppConfigHelper::" << operation
                   << "ignored: the configuration files are not available";
    return settings;
}

void AppConfigHelper::flushLocked()
{
    if (QSettings *cu = m_settings[GroupGlobal])
        cu->sync();
    if (QSettings *config = m_settings[GroupRoot]) {
        config->sync();
        // The rewrite goes through a new file; keep it the owner's alone.
        QFile::setPermissions(m_strConfigFilePath, kOwnerOnlyFile);
    }
}

void AppConfigHelper::initOpenGLConfig()
{
    QMutexLocker lock(&m_mutex);
    if (!m_ready)
        return;
    if (!m_settings[GroupOpenGL])
        m_settings[GroupOpenGL] = openGroup(m_strConfigFilePath, QStringLiteral("OpenGL"), true);
    QSettings *openGL = m_settings[GroupOpenGL];
    if (openGL->childKeys().isEmpty())
        openGL->setValue(QStringLiteral("Useable"), true);
    flushLocked();
    m_isOpenGLUseable = openGL->value(QStringLiteral("Useable")).toBool();
}

bool AppConfigHelper::isOpenGLUseable() const
{
    QMutexLocker lock(&m_mutex);
    return m_isOpenGLUseable;
}

bool AppConfigHelper::isDirWritable(const QString &dirPath)
{
    if (dirPath.isEmpty())
        return false;
    QTemporaryFile probe(dirPath + QStringLiteral("/.corvane-probe-XXXXXX"));
    return probe.open(); // removed again when probe goes out of scope
}

AppConfigLogin AppConfigHelper::getLoginConfig() const
{
    QMutexLocker lock(&m_mutex);
    AppConfigLogin config;
    const QSettings *s = group(GroupLogin, nullptr);
    if (!s)
        return config;
    const auto value = [s](const char *key) { return s->value(QLatin1String(key), QString()); };
    config.loginRememberPass = value("loginRememberPass").toBool();
    config.loginAuto = value("loginAuto").toBool();
    config.AutomaticStartUp = value("AutomaticStartUp").toBool();
    config.RestoreLayout = value("RestoreLayout").toBool();
    config.username = value("username").toString();
    config.password = value("password").toString();
    config.serverIp = value("serverIp").toString();
    config.LanguageID = value("LanguageID").toInt();
    config.InitialPageID = value("InitialPageID").toInt();
    config.HardwareAcceleration = value("HardwareAcceleration").toBool();
    config.DefaultStream = value("DefaultStream").toInt();
    return config;
}

AppConfigFilePath AppConfigHelper::getFilePathConfig() const
{
    QMutexLocker lock(&m_mutex);
    AppConfigFilePath config;
    const QSettings *s = group(GroupFilePath, nullptr);
    if (!s)
        return config;
    config.PictureSavePath = s->value(QStringLiteral("PictureSavePath")).toString();
    config.VideoSavePath = s->value(QStringLiteral("VideoSavePath")).toString();
    config.SoundSavePath = s->value(QStringLiteral("SoundSavePath")).toString();
    return config;
}

QString AppConfigHelper::normalisedMediaFolder(const QString &path, const QString &defaultName) const
{
    if (!path.isEmpty() && QFileInfo(path).isDir() && isDirWritable(path))
        return path;
    const QString fallback = m_configDir + QLatin1Char('/') + defaultName;
    if (!QFileInfo::exists(fallback))
        QDir().mkpath(fallback); // a failure goes unnoticed; the path is stored all the same
    return fallback;
}

void AppConfigHelper::setFilePathConfig(const AppConfigFilePath &config)
{
    {
        QMutexLocker lock(&m_mutex);
        QSettings *s = group(GroupFilePath, "setFilePathConfig");
        if (!s)
            return;
        s->setValue(QStringLiteral("PictureSavePath"),
                    normalisedMediaFolder(config.PictureSavePath, QStringLiteral("snap")));
        s->setValue(QStringLiteral("VideoSavePath"),
                    normalisedMediaFolder(config.VideoSavePath, QStringLiteral("record")));
        s->setValue(QStringLiteral("SoundSavePath"),
                    normalisedMediaFolder(config.SoundSavePath, QStringLiteral("sound")));
        flushLocked();
    }
    emit signalFilePathConfigChanged(config);
}

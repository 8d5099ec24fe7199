/*
 * Keeps the client's settings in two INI files of a configuration folder, config.ini and CU.ini,
 * and hands them out as plain records. The constructor first puts both files in place, then opens
 * one QSettings per group, fills in groups that are missing or empty and checks the media folders;
 * if a file cannot be provided it stops before any group is opened. Getters and setters go through
 * readGroup() and writeGroup(), which hold m_mutex and use the tables that pair each key with a
 * record field. A write is synced to disk at once, and change signals go out after the lock is
 * released, so a slot may call back into this class. Login history, the autostart entry and the
 * menu order build on the same helpers.
 */
#include "AppConfigHelper.h"

#include "CorvaneResources.h"
#include "OstrelConfigDir.h"

#include <OstrelMenuPrivilege.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextCodec>

#include <variant>

namespace {

// config.ini holds remembered credentials and the server address: it is the
// owner's alone.
constexpr QFile::Permissions kOwnerOnlyFile
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

// Qt resource paths, the last resort when no file of that name lies beside the program. The
// constructor calls initCorvaneResources() before either of them is opened.
const char *const kPackagedConfig = ":/config/config.ini";
const char *const kPackagedCu = ":/config/CU.ini";

// Copies source over target through a temporary file in the target's folder,
// so an interrupted first start never leaves half a file behind.
bool copyIntoPlace(QFile &source, const QString &target)
{
    // QSaveFile replaces the target only in commit(). On each early return its destructor drops
    // the temporary file and an existing target keeps its contents.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Set before the first byte is written, so the contents are at no moment readable by other
    // users; the rename in commit() keeps these permissions.
    out.setPermissions(kOwnerOnlyFile);
    if (out.write(source.readAll()) < 0)
        return false;
    return out.commit();
}

// One key of a group and the record field that holds it. The tables below
// list the keys in the order the setters write them.
template <typename Record> struct Field {
    // Name of the key inside its group, without the prefix that readFields() and writeFields() may
    // put in front.
    const char *key;
    // The pointer's type tells which conversion applies: std::visit hands it to the assign()
    // overload for bool, int or QString. A field of another type needs a new alternative here and
    // an overload below.
    std::variant<bool Record::*, int Record::*, QString Record::*> member;
    // A missing key reads as true instead of false (bool fields only).
    bool isTrueWhenAbsent = false;
};

// The conversions of every getter: QVariant's bool conversion (missing,
// empty, 0 and false in any case give false), int conversion (no number gives
// 0), texts as they are.
void assign(bool &to, const QVariant &value)
{
    to = value.toBool();
}
void assign(int &to, const QVariant &value)
{
    to = value.toInt();
}
void assign(QString &to, const QVariant &value)
{
    to = value.toString();
}

// Fills the record from the group that is currently open. Every listed field is overwritten, even
// when its key is missing, so a default from the record's declaration does not survive a read. N
// is deduced from the table, which is why a table can grow without a count to update.
template <typename Record, size_t N>
void readFields(const QSettings &s, Record &record, const Field<Record> (&fields)[N], const char *prefix = "")
{
    for (const Field<Record> &field : fields) {
        const QString key = QLatin1String(prefix) + QLatin1String(field.key);
        // The fallback to true looks at presence, not content: with isTrueWhenAbsent set, a
        // missing "speech" reads as true, but a "speech" that is present and empty still reads as
        // false.
        const QVariant value
            = field.isTrueWhenAbsent && !s.contains(key) ? QVariant(true) : s.value(key, QString());
        // The lambda is compiled once for each pointer type in the variant, and overload
        // resolution then picks the matching assign().
        std::visit([&](auto member) { assign(record.*member, value); }, field.member);
    }
}

// The counterpart of readFields(). It changes the settings in memory and leaves other keys of the
// group alone; the caller has to flush afterwards, as writeGroup() does.
template <typename Record, size_t N>
void writeFields(
    QSettings &s, const Record &record, const Field<Record> (&fields)[N], const char *prefix = "")
{
    for (const Field<Record> &field : fields) {
        const QString key = QLatin1String(prefix) + QLatin1String(field.key);
        std::visit([&](auto member) { s.setValue(key, record.*member); }, field.member);
    }
}

// Lives in CU.ini and is used for reading alone, by getGlobalConfig().
const Field<AppConfigGlobal> kGlobalFields[] = {
    { "Version", &AppConfigGlobal::Version },
    { "Vender", &AppConfigGlobal::Vender },
    { "Manufactor", &AppConfigGlobal::Manufactor },
};

// The server port is deliberately not in this table: it passes through portOf() in both
// directions, so getLoginConfig() and setLoginConfig() handle it themselves.
const Field<AppConfigLogin> kLoginFields[] = {
    { "loginAuto", &AppConfigLogin::loginAuto },
    { "loginRememberPass", &AppConfigLogin::loginRememberPass },
    { "AutomaticStartUp", &AppConfigLogin::AutomaticStartUp },
    { "RestoreLayout", &AppConfigLogin::RestoreLayout },
    { "username", &AppConfigLogin::username },
    { "password", &AppConfigLogin::password },
    { "serverIp", &AppConfigLogin::serverIp },
    { "LanguageID", &AppConfigLogin::LanguageID },
    { "InitialPageID", &AppConfigLogin::InitialPageID },
    { "HardwareAcceleration", &AppConfigLogin::HardwareAcceleration },
    { "DefaultStream", &AppConfigLogin::DefaultStream },
};

// PlaySound is an int field: a hand-edited "true" reads as 0.
const Field<AppConfigAlarm> kAlarmFields[] = {
    { "FlickerWidget", &AppConfigAlarm::FlickerWidget },
    { "MaxWidget", &AppConfigAlarm::MaxWidget },
    { "DelayWidget", &AppConfigAlarm::DelayWidget },
    { "AlarmType", &AppConfigAlarm::AlarmType },
    { "OpenDialog", &AppConfigAlarm::OpenDialog },
    { "PlaySound", &AppConfigAlarm::PlaySound },
};

const Field<AppConfigLiveStream> kLiveStreamFields[] = {
    { "OriginalProportion", &AppConfigLiveStream::OriginalProportion },
    { "FullScreenProportion", &AppConfigLiveStream::FullScreenProportion },
    { "CaptureInterval", &AppConfigLiveStream::CaptureInterval },
    { "CaptureCycle", &AppConfigLiveStream::CaptureCycle },
};

// Serves the getter. setFilePathConfig() writes the same three keys by hand because each path
// first goes through normalisedMediaFolder(); a new path has to be added in both places.
const Field<AppConfigFilePath> kFilePathFields[] = {
    { "PictureSavePath", &AppConfigFilePath::PictureSavePath },
    { "VideoSavePath", &AppConfigFilePath::VideoSavePath },
    { "SoundSavePath", &AppConfigFilePath::SoundSavePath },
};

const Field<AppConfigShortcut> kShortcutFields[] = {
    { "HelpDocumentation", &AppConfigShortcut::HelpDocumentation },
    { "PreviewFullScreen", &AppConfigShortcut::PreviewFullScreen },
    { "Preview", &AppConfigShortcut::Preview },
    { "Playback", &AppConfigShortcut::Playback },
    { "RealtimeAlarm", &AppConfigShortcut::RealtimeAlarm },
    { "SystemConfiguration", &AppConfigShortcut::SystemConfiguration },
    { "UserManagement", &AppConfigShortcut::UserManagement },
    { "DeviceManagement", &AppConfigShortcut::DeviceManagement },
    { "Capture", &AppConfigShortcut::Capture },
    { "LockScreen", &AppConfigShortcut::LockScreen },
    { "SwitchUsers", &AppConfigShortcut::SwitchUsers },
    { "AlarmSound", &AppConfigShortcut::AlarmSound },
    { "Recording", &AppConfigShortcut::Recording },
};

// [AttendanceSettings] in key order: cardSize, Stranger, period, the sign-in,
// sign-out and other texts, periodStranger, the stranger text. Each text
// setting is four keys after its prefix ("signIn" + "Name", ...).
const Field<AttendancePreviewParm> kAttendanceHeadFields[] = {
    { "cardSize", &AttendancePreviewParm::cardSize },
    { "Stranger", &AttendancePreviewParm::showStranger },
};
// A table of its own because a Field table is tied to one record type, and this key belongs to the
// nested library record.
const Field<AttendanceLibrarySetting> kAttendancePeriodFields[] = {
    { "period", &AttendanceLibrarySetting::period },
};
// Shared by four text settings that differ in their prefix, so a key added here appears in the
// file four times.
const Field<AttendanceTextSetting> kAttendanceTextFields[] = {
    { "Name", &AttendanceTextSetting::showName },
    { "Time", &AttendanceTextSetting::showTime },
    { "Suffix", &AttendanceTextSetting::showSuffix },
    { "SuffixStr", &AttendanceTextSetting::suffixText },
};
const Field<AttendancePreviewParm> kAttendanceStrangerPeriodFields[] = {
    { "periodStranger", &AttendancePreviewParm::periodStranger },
};

// Calls visit(part, fields, prefix) for every part of the record in key order;
// Parm is AttendancePreviewParm, const or not.
template <typename Parm, typename Visitor> void visitAttendance(Parm &parm, Visitor visit)
{
    // Reading and writing both run through this list, so they cannot disagree on keys. The visitor
    // must be generic, since the part and its table change type from call to call. The prefix
    // "signIn" with the four text keys gives signInName, signInTime, signInSuffix and
    // signInSuffixStr.
    visit(parm, kAttendanceHeadFields, "");
    visit(parm.library, kAttendancePeriodFields, "");
    visit(parm.library.signIn, kAttendanceTextFields, "signIn");
    visit(parm.library.signOut, kAttendanceTextFields, "signOut");
    visit(parm.library.other, kAttendanceTextFields, "other");
    visit(parm, kAttendanceStrangerPeriodFields, "");
    visit(parm.stranger, kAttendanceTextFields, "stranger");
}

// The camera list is not part of the table: its length varies, so writeIntelligent() and
// getIntelligentConfig() handle its numbered keys.
const Field<IntelligentSnapConfigParam> kIntelligentFields[] = {
    { "AllCheck", &IntelligentSnapConfigParam::allCheck },
    { "ShowPerson", &IntelligentSnapConfigParam::showPerson },
    { "ShowCar", &IntelligentSnapConfigParam::showCar },
};
// The least number of camera keys written and looked up, not a limit on the length of the list.
constexpr int kChannelUidKeys = 64;

// Counting starts at 0, so the first 64 keys are channel_uid0 to channel_uid63.
QString channelUidKey(int index)
{
    return QStringLiteral("channel_uid%1").arg(index);
}

const Field<AppConfigPictureCache> kPictureCacheFields[] = {
    { "MaxSizeMB", &AppConfigPictureCache::MaxSizeMB },
    { "MaxAgeDays", &AppConfigPictureCache::MaxAgeDays },
};

// The trailing true makes stranger and speech count as switched on when a file lacks their keys.
const Field<AIPreviewFullScreenParam> kAIPreviewFullScreenFields[] = {
    { "cardSize", &AIPreviewFullScreenParam::cardSize },
    { "displayMode", &AIPreviewFullScreenParam::displayMode },
    { "stranger", &AIPreviewFullScreenParam::stranger, true },
    { "speech", &AIPreviewFullScreenParam::speech, true },
};

void writeAttendance(QSettings &s, const AttendancePreviewParm &config)
{
    visitAttendance(config, [&s](const auto &part, const auto &fields, const char *prefix) {
        writeFields(s, part, fields, prefix);
    });
}

// Suppose 66 cameras were stored and now there are 2: keys 0 and 1 get the new values, 2 to 63 are
// emptied, 64 and 65 are emptied because they exist, and the loop ends at 66. Keys are emptied
// rather than removed, so the file keeps its numbered run without holes.
void writeIntelligent(QSettings &s, const IntelligentSnapConfigParam &config)
{
    writeFields(s, config, kIntelligentFields);
    for (int i = 0; i < config.channelUids.size(); ++i)
        s.setValue(channelUidKey(i), config.channelUids.at(i));
    // Keys beyond the list are emptied up to the 64 every file holds, and
    // further as long as an earlier, longer list left keys there.
    for (int i = config.channelUids.size(); i < kChannelUidKeys || s.contains(channelUidKey(i)); ++i)
        s.setValue(channelUidKey(i), QString());
}

// The first values of [AttendanceSettings]. The greetings are translated now;
// on the very first start no translation is installed yet, so they are the
// keys themselves.
AttendancePreviewParm defaultAttendance()
{
    // The arguments are whether the name and the suffix are shown, then the suffix text; the time
    // starts switched off in every greeting.
    const auto text = [](bool name, bool suffix, const char *key) {
        return AttendanceTextSetting { name, false, suffix, QCoreApplication::translate("QObject", key) };
    };
    AttendancePreviewParm parm;
    parm.cardSize = 0;
    parm.showStranger = true;
    parm.library.period = 0;
    // QT_TRANSLATE_NOOP marks the key for the translation tools, which could not find it in the
    // translate() call above because the key arrives there in a variable.
    parm.library.signIn = text(true, true, QT_TRANSLATE_NOOP("QObject", "TK_AttendanceSuccess"));
    parm.library.signOut = text(true, true, QT_TRANSLATE_NOOP("QObject", "TK_AttendanceSuccess"));
    parm.library.other = text(false, false, QT_TRANSLATE_NOOP("QObject", "TK_Hello"));
    parm.periodStranger = 1;
    parm.stranger = text(false, false, QT_TRANSLATE_NOOP("QObject", "TK_Welcome"));
    return parm;
}

// A stored port; a missing or unusable value gives the default port.
int portOf(const QVariant &stored)
{
    // Text that is no number, a missing value, 0, negative numbers and 70000 all give
    // kDefaultServerPort, while 8080 stays 8080. The flag is needed because toInt() alone returns
    // 0 for a failed conversion. Setters pass a plain int, which converts to QVariant, so the same
    // range applies on the way into the file.
    bool isNumber = false;
    const int port = stored.toInt(&isNumber);
    return isNumber && port > 0 && port <= 65535 ? port : kDefaultServerPort;
}

// The three switches start on and the camera list starts empty; writing this record creates the 64
// empty camera keys.
IntelligentSnapConfigParam defaultIntelligent()
{
    return IntelligentSnapConfigParam { true, true, true, {} };
}

} // namespace

// Queued connections can carry only argument types known to the meta-type system, so the records
// have to be registered before such a connection delivers a signal.
void AppConfigHelper::registerMetaTypes()
{
    // The initialiser of a static local runs once, even when several threads arrive together, so
    // repeated calls cost nothing.
    static const bool registered = [] {
        qRegisterMetaType<AppConfigGlobal>("AppConfigGlobal");
        qRegisterMetaType<AppConfigLogin>("AppConfigLogin");
        qRegisterMetaType<AppConfigAlarm>("AppConfigAlarm");
        qRegisterMetaType<AppConfigLiveStream>("AppConfigLiveStream");
        qRegisterMetaType<AppConfigFilePath>("AppConfigFilePath");
        qRegisterMetaType<AppConfigShortcut>("AppConfigShortcut");
        qRegisterMetaType<AttendancePreviewParm>("AttendancePreviewParm");
        qRegisterMetaType<IntelligentSnapConfigParam>("IntelligentSnapConfigParam");
        qRegisterMetaType<AIPreviewFullScreenParam>("AIPreviewFullScreenParam");
        return true;
    }();
    Q_UNUSED(registered)
}

// The first call creates the object and fixes both folders for the life of the process. It needs
// an existing QCoreApplication for applicationDirPath(). The object is not deleted again, so
// nothing may depend on its destructor to write pending settings; the setters flush instead.
AppConfigHelper *AppConfigHelper::getInstance()
{
    static AppConfigHelper *const instance
        = new AppConfigHelper(QCoreApplication::applicationDirPath(), ostrel::configDir());
    return instance;
}

AppConfigHelper::AppConfigHelper(const QString &programDir, const QString &configDir, QObject *parent)
    : QObject(parent)
    , m_configDir(configDir)
    , m_strConfigFilePath(QStringLiteral("%1/config.ini").arg(configDir))
    , m_cuFilePath(QStringLiteral("%1/CU.ini").arg(configDir))
{
    // Has to come first: the two provide functions may open the packaged files through their
    // resource paths.
    initCorvaneResources();
    registerMetaTypes();
    if (!provideConfigFile(programDir) || !provideCuFile(programDir))
        return;

    // The files must be in place by now, because every group is opened on one of them.
    openGroups();
    m_ready = true;
    // Packaged groups go in before the built-in defaults. writeDefaultGroups() touches empty
    // groups alone, so a group that the packaged file supplies wins over the values in this code.
    restoreMissingGroups(programDir);
    writeDefaultGroups();

    // Storing the paths just read sends each through normalisedMediaFolder(): a folder that has
    // vanished or become read-only since the last run is replaced at start, and missing fallback
    // folders are created.
    const AppConfigFilePath paths = getFilePathConfig();
    setFilePathConfig(paths);
}

AppConfigHelper::~AppConfigHelper() = default;

// A config.ini beside the program takes precedence over the one in the resources, so an
// installation can ship its own first settings.
QString AppConfigHelper::packagedConfigFile(const QString &programDir)
{
    const QString besideProgram = programDir + QStringLiteral("/config.ini");
    return QFileInfo::exists(besideProgram) ? besideProgram : QString::fromLatin1(kPackagedConfig);
}

// Three cases: a readable config.ini is kept, a damaged one is moved away and replaced by the
// packaged file, and a missing one is created from it. False means there is no file to work with,
// and the constructor gives up.
bool AppConfigHelper::provideConfigFile(const QString &programDir)
{
    if (QFileInfo::exists(m_strConfigFilePath)) {
        // Repeated at every start, so a file that was copied or edited with wider permissions is
        // narrowed again.
        QFile::setPermissions(m_strConfigFilePath, kOwnerOnlyFile);
        if (readsAsSettings(m_strConfigFilePath))
            return true;
        // When the damaged file cannot be moved, start-up fails rather than overwriting it. After
        // a successful move the name is free and the code below runs as on a first start.
        if (!setAsideDamagedConfig())
            return false;
    }
    QFile source(packagedConfigFile(programDir));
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

// A rough test of form, not of meaning: the bytes must be valid UTF-8, hold no control characters
// but tabs, and each line must be empty, a comment, a key with '=' or a [group]. An empty file
// passes; restoreMissingGroups() then fills it.
bool AppConfigHelper::readsAsSettings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // what cannot be read cannot be judged: left as it is
    QByteArray text = file.readAll();
    // With the byte order mark left in, a first line such as [Global] would not start with '[' and
    // a sound file would count as damaged.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // The decoded text is thrown away; the state object is what matters, since it counts the byte
    // sequences that are not UTF-8.
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars > 0)
        return false;
    for (QByteArray line : text.split('\n')) {
        // Trimming also takes off the carriage return of a CRLF line ending, which the control
        // character test below would otherwise reject.
        line = line.trimmed();
        for (const char c : line) {
            // The cast matters where char is signed: the bytes of non-ASCII letters would be
            // negative there, fall below 0x20 and make every accented folder name look like
            // damage.
            if (uchar(c) < 0x20 && c != '\t')
                return false; // NUL and other control characters: not text
        }
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.contains('='))
            continue;
        // What is left must be a complete group header: [loginSettings] passes, while
        // [loginSettings without its bracket or a bare word does not.
        if (!(line.startsWith('[') && line.endsWith(']')))
            return false;
    }
    return true;
}

// Moves the file instead of deleting it, so its contents can still be recovered by hand. On
// success m_strConfigFilePath no longer exists and provideConfigFile() can write a new file there.
bool AppConfigHelper::setAsideDamagedConfig()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = m_strConfigFilePath + QStringLiteral(".damaged-") + stamp;
    // QFile::rename() refuses an existing target, so a second damaged file within the same second
    // gets -1 after the stamp, the next -2, and so on.
    for (int n = 1; QFileInfo::exists(copy); ++n)
        copy = m_strConfigFilePath + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_strConfigFilePath, copy)) {
        qCritical() << "AppConfigHelper: config.ini does not read as settings and cannot be set aside:"
                    << m_strConfigFilePath;
        return false;
    }
    // The copy may still hold a remembered password, so it is as private as config.ini itself.
    QFile::setPermissions(copy, kOwnerOnlyFile);
    m_setAsideConfigFile = copy;
    m_repairNotes << QStringLiteral("config.ini did not read as settings: it is kept as %1 and the "
                                    "packaged settings take its place")
                         .arg(copy);
    return true;
}

// Copies whole groups that config.ini lacks. A group that exists there is left as it is, even if
// single keys are missing from it; those are covered by the fallbacks of the getters.
void AppConfigHelper::restoreMissingGroups(const QString &programDir)
{
    QMutexLocker lock(&m_mutex);
    QSettings packaged(packagedConfigFile(programDir), QSettings::IniFormat);
    packaged.setIniCodec("UTF-8");
    // GroupRoot is opened without a group name, so childGroups() lists the top-level groups of the
    // file.
    QSettings *config = m_settings[GroupRoot];
    const QStringList present = config->childGroups();
    bool isRestored = false;
    for (const QString &group : packaged.childGroups()) {
        if (present.contains(group))
            continue;
        packaged.beginGroup(group);
        config->beginGroup(group);
        // allKeys() also returns keys of nested groups, relative to the group just entered, so the
        // nesting is copied along.
        for (const QString &key : packaged.allKeys())
            config->setValue(key, packaged.value(key));
        // Leaves GroupRoot at the top level again. Other methods keep using this object and would
        // otherwise read and write inside the restored group.
        config->endGroup();
        packaged.endGroup();
        isRestored = true;
    }
    // Not logged: a file that holds only some groups (an older version's, a
    // hand-written one) is ordinary.
    if (isRestored)
        flushLocked();
}

// Hands out the path of the damaged file once, so that the user is told a single time. Later
// calls, and starts where nothing was set aside, give an empty text.
QString AppConfigHelper::takeSetAsideConfigFile()
{
    QMutexLocker lock(&m_mutex);
    if (m_setAsideConfigFile.isEmpty() || m_isSetAsideNoticeTaken)
        return QString();
    m_isSetAsideNoticeTaken = true;
    return m_setAsideConfigFile;
}

// An existing CU.ini is kept without the check that config.ini gets. Otherwise the copy beside the
// program is tried, then the one in the resources; an unreadable resource is the one case that
// returns false and stops the constructor.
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
    // The helper is the parent and deletes the object with itself. The group is entered once and
    // stays open, so callers use bare keys; code that enters a further group or array has to leave
    // it again before it returns.
    auto *settings = new QSettings(file, QSettings::IniFormat, this);
    // UTF-8 rather than a legacy code page: folder and user names may hold
    // any character.
    if (utf8)
        settings->setIniCodec("UTF-8");
    if (!group.isEmpty())
        settings->beginGroup(group);
    return settings;
}

// Opens every group but OpenGL, which initOpenGLConfig() adds when it is called. A new group needs
// a row here, or group() treats it as unavailable.
void AppConfigHelper::openGroups()
{
    QMutexLocker lock(&m_mutex);
    struct GroupFile {
        Group id;
        const char *name;
        // True places the group in CU.ini, false in config.ini.
        bool onCuFile;
        // False keeps Qt's default INI encoding, as for the login history.
        bool utf8;
    };
    // The empty name of GroupRoot makes openGroup() skip beginGroup(). That object serves
    // top-level work: listing groups, the menu order array and syncing config.ini.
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
        { GroupPictureCache, "PictureCache", false, true },
    };
    for (const GroupFile &g : groups)
        m_settings[g.id]
            = openGroup(g.onCuFile ? m_cuFilePath : m_strConfigFilePath, QString::fromLatin1(g.name), g.utf8);
}

// Gives the open settings of a group, or null when it is not open. Setters pass their name and so
// leave a warning in the log; getters pass null and stay silent. Callers hold m_mutex.
QSettings *AppConfigHelper::group(Group which, const char *operation) const
{
    QSettings *settings = m_settings[which];
    if (!settings && operation)
        qWarning() << "AppConfigHelper::" << operation
                   << "ignored: the configuration files are not available";
    return settings;
}

// Expects m_mutex to be held. One sync per file is enough although many objects are open on it,
// because QSettings objects for the same file share their pending changes within a process.
void AppConfigHelper::flushLocked()
{
    if (QSettings *cu = m_settings[GroupGlobal])
        cu->sync();
    flushConfigFileLocked();
}

// The part of the flush that concerns config.ini, used alone where CU.ini cannot have changed.
void AppConfigHelper::flushConfigFileLocked()
{
    if (QSettings *config = m_settings[GroupRoot]) {
        config->sync();
        // The rewrite goes through a new file; keep it the owner's alone.
        QFile::setPermissions(m_strConfigFilePath, kOwnerOnlyFile);
    }
}

// Opens the OpenGL group on first use, stores Useable as true when the group holds no keys yet,
// and caches the result. A group that has other keys but no Useable reads as false.
void AppConfigHelper::initOpenGLConfig()
{
    QMutexLocker lock(&m_mutex);
    if (!m_ready)
        return;
    // A second call reuses the open object instead of adding another child for the same group.
    if (!m_settings[GroupOpenGL])
        m_settings[GroupOpenGL] = openGroup(m_strConfigFilePath, QStringLiteral("OpenGL"), true);
    QSettings *openGL = m_settings[GroupOpenGL];
    if (openGL->childKeys().isEmpty())
        openGL->setValue(QStringLiteral("Useable"), true);
    flushLocked();
    m_isOpenGLUseable = openGL->value(QStringLiteral("Useable")).toBool();
}

// Answers from the value cached by initOpenGLConfig(); a later edit of the file shows after that
// method runs again.
bool AppConfigHelper::isOpenGLUseable() const
{
    QMutexLocker lock(&m_mutex);
    return m_isOpenGLUseable;
}

// Tries it out by creating a file. Permission bits alone would not reveal a read-only mount.
bool AppConfigHelper::isDirWritable(const QString &dirPath)
{
    // An empty path would otherwise turn into a probe in the root folder of the file system.
    if (dirPath.isEmpty())
        return false;
    QTemporaryFile probe(dirPath + QStringLiteral("/.corvane-probe-XXXXXX"));
    return probe.open(); // removed again when probe goes out of scope
}

// Runs the reader under the lock, so a record is never a mix of two writes made through this
// class. If the group is not open the reader is skipped and the caller gets the record as its type
// constructs it.
template <typename Record, typename Reader> Record AppConfigHelper::readGroup(Group which, Reader read) const
{
    QMutexLocker lock(&m_mutex);
    Record record;
    if (const QSettings *s = group(which, nullptr))
        read(*s, record);
    return record;
}

// Runs the writer and the flush under one lock. The result tells whether the group was open, not
// whether the disk accepted the data; setAttendanceConfig() does its own check for that. The lock
// is gone when this returns, which is why callers emit their signals afterwards.
template <typename Writer> bool AppConfigHelper::writeGroup(Group which, const char *operation, Writer write)
{
    QMutexLocker lock(&m_mutex);
    QSettings *s = group(which, operation);
    if (!s)
        return false;
    write(*s);
    flushLocked();
    return true;
}

// Each group is filled only while it holds no keys, so the values written here never replace a
// choice the user has stored.
void AppConfigHelper::writeDefaultGroups()
{
    QMutexLocker lock(&m_mutex);
    const auto isEmpty = [this](Group which) { return m_settings[which]->childKeys().isEmpty(); };
    if (isEmpty(GroupAttendance)) {
        writeAttendance(*m_settings[GroupAttendance], defaultAttendance());
        flushLocked();
    }
    if (isEmpty(GroupIntelligent)) {
        writeIntelligent(*m_settings[GroupIntelligent], defaultIntelligent());
        flushLocked();
    }
    if (isEmpty(GroupAIPreviewFullScreen)) {
        writeFields(
            *m_settings[GroupAIPreviewFullScreen], AIPreviewFullScreenParam {}, kAIPreviewFullScreenFields);
        flushLocked();
    }
}

AppConfigGlobal AppConfigHelper::getGlobalConfig() const
{
    return readGroup<AppConfigGlobal>(
        GroupGlobal, [](const QSettings &s, AppConfigGlobal &r) { readFields(s, r, kGlobalFields); });
}

// Gives 0 when the key is missing, is no number or CU.ini is not open.
int AppConfigHelper::getServerIpHide() const
{
    QMutexLocker lock(&m_mutex);
    const QSettings *s = group(GroupOem, nullptr);
    return s ? s->value(QStringLiteral("ServerIpHide"), QString()).toInt() : 0;
}

AppConfigLogin AppConfigHelper::getLoginConfig() const
{
    return readGroup<AppConfigLogin>(GroupLogin, [](const QSettings &s, AppConfigLogin &r) {
        readFields(s, r, kLoginFields);
        // The record always leaves here with a usable port, even if the file was edited by hand.
        r.serverPort = portOf(s.value(QStringLiteral("serverPort")));
    });
}

void AppConfigHelper::setLoginConfig(const AppConfigLogin &config)
{
    // A copy, because the password is cleared for the file while the caller's record must stay
    // complete for the signal.
    AppConfigLogin stored = config;
    if (!stored.loginRememberPass)
        stored.password.clear();
    if (!writeGroup(GroupLogin, "setLoginConfig", [&stored](QSettings &s) {
            writeFields(s, stored, kLoginFields);
            s.setValue(QStringLiteral("serverPort"), portOf(stored.serverPort));
        }))
        return;
    // Listeners get the record as passed in, including a password that was not stored because
    // remembering is switched off.
    emit signalLoginConfigChanged(config);
    {
        // A slot of the first signal may have changed config.ini.
        QMutexLocker lock(&m_mutex);
        flushConfigFileLocked();
    }
    // Sent after every successful store, whether or not the acceleration setting changed;
    // receivers have to compare for themselves.
    emit hardwareAcceleration();
}

AppConfigAlarm AppConfigHelper::getAlarmConfig() const
{
    return readGroup<AppConfigAlarm>(
        GroupAlarm, [](const QSettings &s, AppConfigAlarm &r) { readFields(s, r, kAlarmFields); });
}

// The signal is tied to the write: when the configuration is not available, listeners hear nothing
// and keep their current values. The other setters with a signal follow the same rule.
void AppConfigHelper::setAlarmConfig(const AppConfigAlarm &config)
{
    if (writeGroup(
            GroupAlarm, "setAlarmConfig", [&config](QSettings &s) { writeFields(s, config, kAlarmFields); }))
        emit signalAlarmConfigChanged(config);
}

AppConfigLiveStream AppConfigHelper::getLiveStreamConfig() const
{
    return readGroup<AppConfigLiveStream>(GroupLiveStream,
        [](const QSettings &s, AppConfigLiveStream &r) { readFields(s, r, kLiveStreamFields); });
}

void AppConfigHelper::setLiveStreamConfig(const AppConfigLiveStream &config)
{
    if (writeGroup(GroupLiveStream, "setLiveStreamConfig",
            [&config](QSettings &s) { writeFields(s, config, kLiveStreamFields); }))
        emit signalLiveStreamConfigChanged(config);
}

AppConfigFilePath AppConfigHelper::getFilePathConfig() const
{
    return readGroup<AppConfigFilePath>(
        GroupFilePath, [](const QSettings &s, AppConfigFilePath &r) { readFields(s, r, kFilePathFields); });
}

AppConfigShortcut AppConfigHelper::getShortcutConfig() const
{
    return readGroup<AppConfigShortcut>(
        GroupShortcut, [](const QSettings &s, AppConfigShortcut &r) { readFields(s, r, kShortcutFields); });
}

void AppConfigHelper::setShortcutConfig(const AppConfigShortcut &config)
{
    if (writeGroup(GroupShortcut, "setShortcutConfig",
            [&config](QSettings &s) { writeFields(s, config, kShortcutFields); }))
        emit signalShortcutConfigChanged(config);
}

AttendancePreviewParm AppConfigHelper::getAttendanceConfig() const
{
    return readGroup<AttendancePreviewParm>(
        GroupAttendance, [](const QSettings &s, AttendancePreviewParm &r) {
            visitAttendance(r, [&s](auto &part, const auto &fields, const char *prefix) {
                readFields(s, part, fields, prefix);
            });
        });
}

// Does not use writeGroup() because its callers need to know whether the data reached the disk.
// False means either that the group is not open or that the file could not be written.
bool AppConfigHelper::setAttendanceConfig(const AttendancePreviewParm &config)
{
    QMutexLocker lock(&m_mutex);
    QSettings *s = group(GroupAttendance, "setAttendanceConfig");
    if (!s)
        return false;
    writeAttendance(*s, config);
    // Every settings object of config.ini shares the file's pending changes,
    // but each keeps the first error it ever met: a fresh one writes them
    // now and tells about this write alone.
    QSettings probe(m_strConfigFilePath, QSettings::IniFormat);
    probe.setIniCodec("UTF-8");
    // This sync rewrites the file with the pending changes of the other objects too. The status is
    // read straight after it, before anything else can alter it.
    probe.sync();
    const bool isWritten = probe.status() == QSettings::NoError;
    if (!isWritten)
        qWarning() << "AppConfigHelper::setAttendanceConfig cannot write" << m_strConfigFilePath;
    // The probe's rewrite may have left other permissions on config.ini; the flush sets them back
    // to the owner's alone.
    flushLocked();
    return isWritten;
}

IntelligentSnapConfigParam AppConfigHelper::getIntelligentConfig() const
{
    return readGroup<IntelligentSnapConfigParam>(
        GroupIntelligent, [](const QSettings &s, IntelligentSnapConfigParam &r) {
            readFields(s, r, kIntelligentFields);
            // Every key up to the first missing one: a list longer than 64
            // cameras comes back whole. Empty values are gaps, not the end.
            for (int i = 0; i < kChannelUidKeys || s.contains(channelUidKey(i)); ++i) {
                // Gaps close up in the returned list: with values under keys 0 and 5 alone the
                // list has two entries, so a position in it is not the number of its key.
                const QString uid = s.value(channelUidKey(i), QString()).toString();
                if (!uid.isEmpty())
                    r.channelUids.append(uid);
            }
        });
}

void AppConfigHelper::setIntelligentConfig(const IntelligentSnapConfigParam &config)
{
    writeGroup(
        GroupIntelligent, "setIntelligentConfig", [&config](QSettings &s) { writeIntelligent(s, config); });
}

AppConfigPictureCache AppConfigHelper::getPictureCacheConfig() const
{
    return readGroup<AppConfigPictureCache>(GroupPictureCache,
        [](const QSettings &s, AppConfigPictureCache &r) { readFields(s, r, kPictureCacheFields); });
}

AIPreviewFullScreenParam AppConfigHelper::getAIPreviewFullScreenParam() const
{
    return readGroup<AIPreviewFullScreenParam>(
        GroupAIPreviewFullScreen, [](const QSettings &s, AIPreviewFullScreenParam &r) {
            readFields(s, r, kAIPreviewFullScreenFields);
        });
}

void AppConfigHelper::setAIPreviewFullScreenParam(const AIPreviewFullScreenParam &config)
{
    writeGroup(GroupAIPreviewFullScreen, "setAIPreviewFullScreenParam",
        [&config](QSettings &s) { writeFields(s, config, kAIPreviewFullScreenFields); });
}

// A missing flag, like an unavailable group, reads as false.
bool AppConfigHelper::getPopupBackupWndFlag() const
{
    QMutexLocker lock(&m_mutex);
    const QSettings *s = group(GroupPopupBackupWnd, nullptr);
    return s && s->value(QStringLiteral("Flag"), QString()).toBool();
}

void AppConfigHelper::setPopupBackupWndFlag(bool flag)
{
    writeGroup(GroupPopupBackupWnd, "setPopupBackupWndFlag",
        [flag](QSettings &s) { s.setValue(QStringLiteral("Flag"), flag); });
}

// Keeps a folder that exists and accepts files. Any other path, such as one on a drive that is not
// mounted, is not created but replaced by a folder in the configuration directory, for example its
// subfolder snap for pictures.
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
    // The folder checks run inside the writer, so the file system is probed while m_mutex is held;
    // normalisedMediaFolder() itself takes no lock.
    const bool isWritten = writeGroup(GroupFilePath, "setFilePathConfig", [this, &config](QSettings &s) {
        s.setValue(QStringLiteral("PictureSavePath"),
            normalisedMediaFolder(config.PictureSavePath, QStringLiteral("snap")));
        s.setValue(QStringLiteral("VideoSavePath"),
            normalisedMediaFolder(config.VideoSavePath, QStringLiteral("record")));
        s.setValue(QStringLiteral("SoundSavePath"),
            normalisedMediaFolder(config.SoundSavePath, QStringLiteral("sound")));
    });
    // The signal carries the folders as they were passed in. A listener that needs the folders in
    // effect asks getFilePathConfig(), since the stored ones may be fallbacks.
    if (isWritten)
        emit signalFilePathConfigChanged(config);
}

namespace {

// Five numbered slots for users and five for servers, so the keys run from user0 to user4 and from
// serverip0 to serverip4.
constexpr int kHistorySlots = 5;

QString historyKey(const char *name, int index)
{
    return QString::fromLatin1(name) + QString::number(index);
}

// The index of the server entry with this address and port, or -1.
int indexOfServer(const AppConfigHistoryLogin &history, const QString &server, int port)
{
    // Address and port count together: one address with two ports makes two entries. value() gives
    // 0 for a port list that is too short, where at() would read past its end.
    for (int i = 0; i < history.serverIps.size(); ++i) {
        if (history.serverIps.at(i) == server && history.serverPorts.value(i) == port)
            return i;
    }
    return -1;
}

// Desktop Entry quoting of one Exec argument: inside double quotes ", `, $
// and \ take a back slash; the value as a whole then escapes back slashes
// again, and % is doubled because it starts a field code.
QString desktopExecArgument(const QString &argument)
{
    // Trace for /opt/a$b: the loop puts one back slash before the $, and the later replacement
    // doubles it to two. A back slash in the path itself becomes two in the loop and four
    // afterwards.
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Must follow the loop, so that the back slashes added there are doubled as well. The outer
    // quotes come last and stay unescaped.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Menu ids in display order, used while no order is stored. It need not name every id:
// sortMenuPrivileges() appends those it does not find, 5 or 18 for instance.
const QVector<int> AppConfigHelper::kBuiltInFunctionalOrder
    = { 1, 2, 4, 7, 8, 11, 10, 3, 16, 9, 14, 23, 25, 13, 24, 15, 19, 20, 22, 21, 6, 17, 12 };

AppConfigHistoryLogin AppConfigHelper::getHistoryLoginInfo() const
{
    return readGroup<AppConfigHistoryLogin>(
        GroupHistoryLoginInfo, [](const QSettings &s, AppConfigHistoryLogin &r) {
            for (int i = 0; i < kHistorySlots; ++i) {
                const QString user = s.value(historyKey("user", i)).toString();
                if (!user.isEmpty())
                    r.userNames.append(user);
                r.passwords.append(s.value(historyKey("password", i)).toString());
            }
            for (int i = 0; i < kHistorySlots; ++i) {
                const QString server = s.value(historyKey("serverip", i)).toString();
                // Entries written before the port was kept read as the default.
                const int port = portOf(s.value(historyKey("serverport", i)));
                // A server that occurs twice with the same port is taken once, at its first
                // position, so the lists of addresses and ports grow together.
                if (!server.isEmpty() && indexOfServer(r, server, port) < 0) {
                    r.serverIps.append(server);
                    r.serverPorts.append(port);
                }
            }
        });
}

// Puts the latest user first. With A B C D E stored, a login by F gives F A B C D and drops E,
// while a login by C gives C A B D E. Servers behave differently: a known one keeps its place, and
// a new one goes to the front, pushing out the last when five are held.
void AppConfigHelper::addHistoryLoginInfo(const AppConfigLogin &login)
{
    AppConfigHistoryLogin history = getHistoryLoginInfo();
    const int port = portOf(login.serverPort);
    if (history.userNames.isEmpty()) {
        history
            = AppConfigHistoryLogin { { login.username }, { login.password }, { login.serverIp }, { port } };
    } else {
        const int known = history.userNames.indexOf(login.username);
        // Picks the entry that has to go: the user's own earlier one if there is one, else the
        // last slot when the list is full, else none, shown by -1.
        const int dropped
            = known >= 0 ? known : (history.userNames.size() >= kHistorySlots ? kHistorySlots - 1 : -1);
        if (dropped >= 0) {
            history.userNames.removeAt(dropped);
            history.passwords.removeAt(dropped);
        }
        // Compares with the port after portOf(), the form in which stored entries are read, so an
        // unusable port matches an entry with the default port.
        if (indexOfServer(history, login.serverIp, port) < 0) {
            if (history.serverIps.size() >= kHistorySlots) {
                history.serverIps.removeLast();
                history.serverPorts.removeLast();
            }
            history.serverIps.prepend(login.serverIp);
            history.serverPorts.prepend(port);
        }
        history.userNames.prepend(login.username);
        history.passwords.prepend(login.password);
    }
    // Flushed at once: a quit right after the login ends the process without
    // Qt's own late write.
    writeGroup(GroupHistoryLoginInfo, "addHistoryLoginInfo", [&history](QSettings &s) {
        // Both loops stop at the shorter of list and slot count, so no key beyond the five slots
        // is ever written.
        for (int i = 0; i < history.userNames.size() && i < kHistorySlots; ++i) {
            s.setValue(historyKey("user", i), history.userNames.at(i));
            s.setValue(historyKey("password", i), history.passwords.value(i));
        }
        for (int i = 0; i < history.serverIps.size() && i < kHistorySlots; ++i) {
            s.setValue(historyKey("serverip", i), history.serverIps.at(i));
            s.setValue(historyKey("serverport", i), history.serverPorts.value(i, kDefaultServerPort));
        }
        s.sync();
    });
}

// Replaces the password of the first slot with this user name and writes the text as it is given.
// Gives false when no slot matches or the history is not available.
bool AppConfigHelper::setHistoryLoginPassword(const QString &userName, const QString &storedPassword)
{
    bool isFound = false;
    writeGroup(GroupHistoryLoginInfo, "setHistoryLoginPassword", [&](QSettings &s) {
        for (int i = 0; i < kHistorySlots && !isFound; ++i) {
            // An empty name is turned away because unused slots read as empty and would match it.
            if (userName.isEmpty() || s.value(historyKey("user", i)).toString() != userName)
                continue;
            s.setValue(historyKey("password", i), storedPassword);
            isFound = true;
        }
    });
    return isFound;
}

QString AppConfigHelper::autoStartEntryPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart/") + QString::fromLatin1(kAutoStartEntryName);
}

// Writes an entry in both cases. Switching off adds Hidden=true instead of deleting the file,
// because such an entry also masks one of the same name in a system-wide autostart folder.
void AppConfigHelper::setAutoStartUp(bool isOn)
{
    QString name = getGlobalConfig().Vender;
    if (name.isEmpty())
        name = QStringLiteral("Corvane");
    // simplified() turns line breaks in the vendor name into spaces; a break would start a new
    // line in the entry. Both texts go into one arg() call, which does not scan inserted text
    // again, so a %2 in the name stays as it is.
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
                        .arg(name.simplified(), desktopExecArgument(QCoreApplication::applicationFilePath()));
    if (!isOn)
        entry += QStringLiteral("Hidden=true\n");
    const QString path = autoStartEntryPath();
    // The autostart folder need not exist for a new user, and QSaveFile does not create folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The steps stop at the first failure, and without a commit an earlier entry stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
        qWarning() << "AppConfigHelper::setAutoStartUp cannot write" << path << file.errorString();
}

// Not a plain read: when nothing is stored, the built-in order is written to config.ini and
// returned.
QVector<int> AppConfigHelper::getFunctionalOrder()
{
    QVector<int> order
        = readGroup<QVector<int>>(GroupRoot, [](const QSettings &constSettings, QVector<int> &r) {
              auto &s = const_cast<QSettings &>(constSettings); // arrays need begin/end, which read nothing
              // Gives 0 when the array was never written, which leaves the list empty.
              const int size = s.beginReadArray(QStringLiteral("FunctionalOrder"));
              for (int i = 0; i < size; ++i) {
                  s.setArrayIndex(i);
                  r.append(s.value(QStringLiteral("Order"), 0).toInt());
              }
              s.endArray();
          });
    // Also reached when the files are not available: the store then just logs a warning and the
    // caller still gets a usable order. It runs after readGroup() has released the lock, which
    // setFunctionalOrder() takes itself.
    if (order.isEmpty()) {
        order = kBuiltInFunctionalOrder;
        setFunctionalOrder(order);
    }
    return order;
}

void AppConfigHelper::setFunctionalOrder(const QVector<int> &order)
{
    writeGroup(GroupRoot, "setFunctionalOrder", [&order](QSettings &s) {
        // Without a given size, QSettings derives it from the highest index written. A shorter
        // order thus hides leftover entries of a longer one, and an empty order stores no size, so
        // the next read falls back to the built-in order.
        s.beginWriteArray(QStringLiteral("FunctionalOrder"));
        for (int i = 0; i < order.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("Order"), order.at(i));
        }
        // Brings GroupRoot back to the top level; its other users rely on that.
        s.endArray();
    });
}

// Sorts the list in place by the stored order. Privileges whose id is not in that order go to the
// end in the sequence they came in, and the extended order is then stored.
void AppConfigHelper::sortMenuPrivileges(std::vector<OstrelMenuPrivilege> &privileges)
{
    // A copy, since the vector is cleared and refilled below while the source is still being read.
    const std::vector<OstrelMenuPrivilege> input = privileges;
    const QVector<int> order = getFunctionalOrder();
    std::vector<OstrelMenuPrivilege> unlisted;
    for (const OstrelMenuPrivilege &privilege : input) {
        if (!order.contains(privilege.get_id()))
            unlisted.push_back(privilege);
    }
    privileges.clear();
    // Walking the order outside and the privileges inside gives the sorted result. Ids without a
    // privilege add nothing, and several privileges with one id stay together in their input
    // sequence.
    for (const int id : order) {
        for (const OstrelMenuPrivilege &privilege : input) {
            if (privilege.get_id() == id)
                privileges.push_back(privilege);
        }
    }
    // With every id known there is nothing new to store, and the file is left untouched.
    if (unlisted.empty())
        return;
    privileges.insert(privileges.end(), unlisted.begin(), unlisted.end());
    // The stored order becomes exactly the ids of this list. With the order 1, 2, 4 and privileges
    // 4, 5, 1 the result is 1, 4, 5, and that is what is saved.
    QVector<int> newOrder;
    for (const OstrelMenuPrivilege &privilege : privileges)
        newOrder.append(privilege.get_id());
    setFunctionalOrder(newOrder);
}

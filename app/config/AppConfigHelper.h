#pragma once

#include "AppConfigRecords.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <vector>

class OstrelMenuPrivilege;

class QSettings;

// Keeps the program's local settings: config.ini (the operator's
// preferences) and CU.ini (version and vendor texts) in the per-user
// configuration folder. The first construction provides both files, opens
// one settings object per INI group and normalises the media folders.
//
// Thread safety: every access to the settings objects holds m_mutex, because
// the decode-mode observer reads the login group from its own thread while
// the GUI thread may write it. Signals are emitted after the lock is released,
// in the caller's thread.
//
// When the construction stopped early (a file that could not be provided),
// getters return the absent values and setters drop the write with a warning.
class AppConfigHelper : public QObject
{
    Q_OBJECT

public:
    // The process-wide object, made on first use from the real locations and
    // never freed. Needs a QCoreApplication.
    static AppConfigHelper *getInstance();

    // An object on explicit locations. configDir is the per-user
    // configuration folder; programDir is where a config.ini or CU.ini that
    // overrides the packaged defaults may lie.
    AppConfigHelper(const QString &programDir, const QString &configDir, QObject *parent = nullptr);
    ~AppConfigHelper() override;

    QString getConfigDir() const { return m_configDir; }
    QString getConfigFilePath() const { return m_strConfigFilePath; }
    QString getCuFilePath() const { return m_cuFilePath; }

    // Whether the construction provided both files and opened every group.
    bool isReady() const { return m_ready; }

    // What the construction mended in config.ini, one sentence each: a file
    // that did not read as settings, kept beside it as
    // config.ini.damaged-<time> (0600) with the packaged file in its place.
    // Logged once by the log set-up. (Groups of the packaged file that a
    // readable file lacks get the packaged values without a note.)
    QStringList repairNotes() const { return m_repairNotes; }
    // The damaged copy kept at this start, the first time it is asked for
    // (the login window tells the operator once); empty otherwise.
    QString takeSetAsideConfigFile();
    // Whether the file is INI text: UTF-8 without control characters, every
    // line a comment, a [group] header or a key=value pair. A file that
    // cannot be opened counts as readable: nothing can be said of it.
    static bool readsAsSettings(const QString &path);

    // Opens [OpenGL], writes Useable=true when the group is empty, flushes
    // and caches the flag. Called once by the start-up.
    void initOpenGLConfig();
    // True until initOpenGLConfig() has run.
    bool isOpenGLUseable() const;

    // Whether a file can be created in the folder. Creates and removes a
    // uniquely named file; never touches an existing file.
    static bool isDirWritable(const QString &dirPath);

    // Getters read the group into a fresh record and never write. Setters
    // write the whole record, flush both files (CU.ini first) and then emit
    // the group's signal, if it has one, in the caller's thread.

    AppConfigGlobal getGlobalConfig() const;
    // 1 hides the server-address fields of the login window.
    int getServerIpHide() const;

    AppConfigLogin getLoginConfig() const;
    // Stores the password only when loginRememberPass is set (else an empty
    // text). Emits signalLoginConfigChanged with the record as passed in,
    // password included, then hardwareAcceleration() - both on every call, so
    // the decode-mode observer re-applies its setting even when nothing
    // changed.
    void setLoginConfig(const AppConfigLogin &config);

    // At most five users and five server addresses of earlier logins.
    AppConfigHistoryLogin getHistoryLoginInfo() const;
    // Records a successful login (username, password as stored, serverIp):
    // the user moves to the front with the new password, a sixth user drops
    // the oldest; a new address goes in front, a known one keeps its place.
    // Written to disk before it returns.
    void addHistoryLoginInfo(const AppConfigLogin &login);
    // Replaces the stored password of the user's history entry in place
    // (order and other entries untouched). False, writing nothing, when the
    // user has no entry.
    bool setHistoryLoginPassword(const QString &userName, const QString &storedPassword);

    // Start with the desktop session: writes the XDG autostart entry
    // (kAutoStartEntryName in $XDG_CONFIG_HOME/autostart) that starts this
    // program, or the same entry with Hidden=true, which also masks a
    // system-wide one. A failed write is logged and otherwise ignored.
    void setAutoStartUp(bool isOn);
    static QString autoStartEntryPath();
    static constexpr const char *kAutoStartEntryName = "vudivodu.desktop";

    // The stored order of the function cards ([FunctionalOrder]); when none
    // is stored, kBuiltInFunctionalOrder, which is then stored.
    QVector<int> getFunctionalOrder();
    void setFunctionalOrder(const QVector<int> &order);
    // Reorders the privileges by the stored order; privileges whose id the
    // order does not list are appended, and the order then becomes the ids
    // of the resulting vector.
    void sortMenuPrivileges(std::vector<OstrelMenuPrivilege> &privileges);
    static const QVector<int> kBuiltInFunctionalOrder;

    AppConfigAlarm getAlarmConfig() const;
    void setAlarmConfig(const AppConfigAlarm &config);

    AppConfigLiveStream getLiveStreamConfig() const;
    void setLiveStreamConfig(const AppConfigLiveStream &config);

    AppConfigFilePath getFilePathConfig() const;
    // Stores the three media folders, each replaced by its default
    // (<config folder>/snap, /record, /sound, created when missing) unless it
    // names an existing, writable folder. Emits signalFilePathConfigChanged
    // with the record as passed in.
    void setFilePathConfig(const AppConfigFilePath &config);

    AppConfigShortcut getShortcutConfig() const;
    void setShortcutConfig(const AppConfigShortcut &config);

    // No signal: the attendance screen learns of a change from its dialog.
    AttendancePreviewParm getAttendanceConfig() const;
    // True when the group was written and config.ini synced without error.
    bool setAttendanceConfig(const AttendancePreviewParm &config);

    // Reads channel_uid0..63 and keeps the non-empty ones in key order.
    IntelligentSnapConfigParam getIntelligentConfig() const;
    // Writes every UID (also beyond 63) and empties the keys up to 63 that
    // the list does not reach. No signal.
    void setIntelligentConfig(const IntelligentSnapConfigParam &config);

    AIPreviewFullScreenParam getAIPreviewFullScreenParam() const;
    void setAIPreviewFullScreenParam(const AIPreviewFullScreenParam &config);

    // Read only: the operator sets the limits in config.ini.
    AppConfigPictureCache getPictureCacheConfig() const;

    // True keeps the backup window from popping up on its own. No signal.
    bool getPopupBackupWndFlag() const;
    void setPopupBackupWndFlag(bool flag);

    // Registers every record of the groups with Qt's meta-type system, so
    // they travel through queued connections. Idempotent; the constructor
    // calls it.
    static void registerMetaTypes();

signals:
    void signalLoginConfigChanged(AppConfigLogin config);
    void signalAlarmConfigChanged(AppConfigAlarm config);
    void signalLiveStreamConfigChanged(AppConfigLiveStream config);
    void signalFilePathConfigChanged(AppConfigFilePath config);
    void signalShortcutConfigChanged(AppConfigShortcut config);
    // Emitted after every save of the login settings; the decode-mode
    // observer re-applies HardwareAcceleration to every player.
    void hardwareAcceleration();

private:
    enum Group {
        GroupGlobal,
        GroupOem,
        GroupLogin,
        GroupAlarm,
        GroupLiveStream,
        GroupFilePath,
        GroupShortcut,
        GroupRoot,
        GroupPopupBackupWnd,
        GroupHistoryLoginInfo,
        GroupAttendance,
        GroupIntelligent,
        GroupAIPreviewFullScreen,
        GroupOpenGL,
        GroupPictureCache,
        GroupCount
    };

    bool provideConfigFile(const QString &programDir);
    // The file a first start copies: config.ini beside the program, else the
    // packaged resource.
    static QString packagedConfigFile(const QString &programDir);
    bool setAsideDamagedConfig();
    // Every group of the packaged file that config.ini lacks gets the
    // packaged keys and values.
    void restoreMissingGroups(const QString &programDir);
    bool provideCuFile(const QString &programDir);
    void openGroups();
    QSettings *openGroup(const QString &file, const QString &group, bool utf8);
    // Writes the defaults of [AttendanceSettings], [IntelligentConfigSettings]
    // and [AIPreviewFullScreenParam], each only into a group without any key.
    void writeDefaultGroups();
    // Under m_mutex, reads a record of the group with read(settings, record);
    // a group that is not open gives the record as constructed.
    template <typename Record, typename Reader> Record readGroup(Group which, Reader read) const;
    // Under m_mutex, runs write(settings) on the group and flushes both
    // files. False (with a warning naming the operation) when the group is
    // not open; the caller then emits no signal.
    template <typename Writer> bool writeGroup(Group which, const char *operation, Writer write);
    QString normalisedMediaFolder(const QString &path, const QString &defaultName) const;
    // Writes pending changes of both files to disk, CU.ini first. Caller
    // holds m_mutex.
    void flushLocked();
    // The same for config.ini alone.
    void flushConfigFileLocked();
    // A settings object of a group, or null (with a warning naming the
    // operation) when the construction stopped early.
    QSettings *group(Group which, const char *operation) const;

    QString m_configDir;
    QString m_strConfigFilePath;
    QString m_cuFilePath;
    bool m_ready = false;
    bool m_isOpenGLUseable = true;
    QStringList m_repairNotes;
    QString m_setAsideConfigFile;
    bool m_isSetAsideNoticeTaken = false;
    std::array<QSettings *, GroupCount> m_settings {};
    mutable QMutex m_mutex;
};

#pragma once

#include "AppConfigRecords.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <array>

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

    // Opens [OpenGL], writes Useable=true when the group is empty, flushes
    // and caches the flag. Called once by the start-up.
    void initOpenGLConfig();
    // True until initOpenGLConfig() has run.
    bool isOpenGLUseable() const;

    // Whether a file can be created in the folder. Creates and removes a
    // uniquely named file; never touches an existing file.
    static bool isDirWritable(const QString &dirPath);

    AppConfigLogin getLoginConfig() const;

    AppConfigFilePath getFilePathConfig() const;
    // Stores the three media folders, each replaced by its default
    // (<config folder>/snap, /record, /sound, created when missing) unless it
    // names an existing, writable folder. Emits signalFilePathConfigChanged
    // with the record as passed in.
    void setFilePathConfig(const AppConfigFilePath &config);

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
        GroupCount
    };

    bool provideConfigFile(const QString &programDir);
    bool provideCuFile(const QString &programDir);
    void openGroups();
    QSettings *openGroup(const QString &file, const QString &group, bool utf8);
    QString normalisedMediaFolder(const QString &path, const QString &defaultName) const;
    // Writes pending changes of both files to disk, CU.ini first. Caller
    // holds m_mutex.
    void flushLocked();
    // A settings object of a group, or null (with a warning naming the
    // operation) when the construction stopped early.
    QSettings *group(Group which, const char *operation) const;

    QString m_configDir;
    QString m_strConfigFilePath;
    QString m_cuFilePath;
    bool m_ready = false;
    bool m_isOpenGLUseable = true;
    std::array<QSettings *, GroupCount> m_settings {};
    mutable QMutex m_mutex;
};

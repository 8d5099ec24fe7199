#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// Value records of the INI groups of config.ini and CU.ini. The fields carry
// the names of their keys. A missing key reads as 0, false or an empty text.

// CU.ini [Global]
struct AppConfigGlobal {
    QString Version;
    QString Vender;
    QString Manufactor;
};

// config.ini [loginSettings]
struct AppConfigLogin {
    bool loginRememberPass = false;
    bool loginAuto = false;
    bool AutomaticStartUp = false;
    bool RestoreLayout = false;
    QString username;
    QString password; // in the client SDK's reversible text transform
    QString serverIp;
    int LanguageID = 0; // QLocale language; 2 or less means "detect"
    int InitialPageID = 0;
    bool HardwareAcceleration = false;
    int DefaultStream = 0;
};

// config.ini [AlarmSettings]
struct AppConfigAlarm {
    bool FlickerWidget = false;
    bool MaxWidget = false;
    bool DelayWidget = false;
    int AlarmType = 0; // 0 show the content, 1 show the count, 2 ignore
    bool OpenDialog = false;
    int PlaySound = 0; // stored as an integer, 0 or 1
};

// config.ini [LiveStreamSettings]
struct AppConfigLiveStream {
    bool OriginalProportion = false;
    bool FullScreenProportion = false;
    int CaptureInterval = 0;
    int CaptureCycle = 0;
};

// config.ini [FilePathSettings]
struct AppConfigFilePath {
    QString PictureSavePath;
    QString VideoSavePath;
    QString SoundSavePath;
};

// config.ini [ShortcutSettings]: key sequences in QKeySequence's native text
struct AppConfigShortcut {
    QString HelpDocumentation;
    QString PreviewFullScreen;
    QString Preview;
    QString Playback;
    QString RealtimeAlarm;
    QString SystemConfiguration;
    QString UserManagement;
    QString DeviceManagement;
    QString Capture;
    QString LockScreen;
    QString SwitchUsers;
    QString AlarmSound;
    QString Recording;
};

Q_DECLARE_METATYPE(AppConfigGlobal)
Q_DECLARE_METATYPE(AppConfigLogin)
Q_DECLARE_METATYPE(AppConfigFilePath)
Q_DECLARE_METATYPE(AppConfigAlarm)
Q_DECLARE_METATYPE(AppConfigLiveStream)
Q_DECLARE_METATYPE(AppConfigShortcut)

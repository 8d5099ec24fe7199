#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// Value records of the INI groups of config.ini and CU.ini. The fields carry
// the names of their keys. A missing key reads as 0, false or an empty text,
// except the server ports, which read as kDefaultServerPort.

// The platform's port when none is stored (files written before the port was
// kept) or the stored one is not a port.
constexpr int kDefaultServerPort = 10086;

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
    int serverPort = kDefaultServerPort; // the port of serverIp
};

// config.ini [AlarmSettings]
// [HistoryLoginInfo]: the users (with their transformed remembered
// passwords) and the server addresses of earlier logins, most recent first.
// passwords always holds five items, one per stored slot; item i belongs to
// userNames item i.
// serverPorts item i is the port of serverIps item i: one server entry is an
// address with its port.
struct AppConfigHistoryLogin {
    QStringList userNames;
    QStringList passwords;
    QStringList serverIps;
    QList<int> serverPorts;
};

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

// config.ini [PictureCache]: the limits of the pushed pictures kept in the
// picture folder. 0 (or no number) stands for the built-in default.
struct AppConfigPictureCache {
    int MaxSizeMB = 0;
    int MaxAgeDays = 0;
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

// config.ini [AttendanceSettings]: the card and greeting options of the live
// attendance screen.

// What one kind of attendance card says aloud: the person's name, the time of
// day and a suffix (a greeting). An empty suffix text means the translated
// default of the kind at speaking time.
struct AttendanceTextSetting {
    bool showName = false;
    bool showTime = false;
    bool showSuffix = false;
    QString suffixText;
};

// The greeting of persons found in a library.
struct AttendanceLibrarySetting {
    int period = 0; // 0 attendance time (sign-in and sign-out only), 1 all day, 2 never
    AttendanceTextSetting signIn;
    AttendanceTextSetting signOut;
    AttendanceTextSetting other;
};

struct AttendancePreviewParm {
    int cardSize = 0; // 0 medium, 1 small, 2 large
    bool showStranger = false; // key "Stranger"
    AttendanceLibrarySetting library;
    int periodStranger = 0; // 1 all day, 2 never
    AttendanceTextSetting stranger; // only the suffix flag and text are used
};

// config.ini [IntelligentConfigSettings]: the snapshots the intelligent
// preview shows.
struct IntelligentSnapConfigParam {
    bool allCheck = false; // every camera; channelUids is then not consulted
    bool showCar = false;
    bool showPerson = false;
    QStringList channelUids; // any number; stored as channel_uid0, channel_uid1, ...
};

// config.ini [AIPreviewFullScreenParam]: the intelligent preview's full
// screen. A missing stranger or speech key reads as true.
struct AIPreviewFullScreenParam {
    int cardSize = 0; // 0 medium, 1 small, 2 large
    int displayMode = 0; // 0 cards, 1 list
    bool stranger = true; // strangers are shown
    bool speech = true; // recognised names are spoken
};

Q_DECLARE_METATYPE(AppConfigGlobal)
Q_DECLARE_METATYPE(AppConfigLogin)
Q_DECLARE_METATYPE(AppConfigFilePath)
Q_DECLARE_METATYPE(AppConfigAlarm)
Q_DECLARE_METATYPE(AppConfigLiveStream)
Q_DECLARE_METATYPE(AppConfigShortcut)
Q_DECLARE_METATYPE(AttendancePreviewParm)
Q_DECLARE_METATYPE(IntelligentSnapConfigParam)
Q_DECLARE_METATYPE(AIPreviewFullScreenParam)

#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

// What a stop-all request concerns: live video or record playback. The kind
// of a window (1 and 14 live, 2 playback, 7 e-map, 8 and 11 alarm search,
// 16 device-configuration preview) is a separate int.
enum PlayerType { LivePlayer = 0, RecordPlayer = 1 };

// A request to play channels into windows, or to stop one window, that a
// window or a grid owner hands to its window factory. A plain value, GUI
// thread.
struct PlayCtrlParam {
    bool bWriteLog = false; // a user-operation log entry per window
    bool bTrackLayout = true; // kept in (play) or dropped from (stop) the used channels
    bool bRefreshWin = true; // stop: the window shows the stopped state afterwards
    bool bStartThread = true; // play: the player starts a stream worker
    bool bGridFlag = false; // the grid-playback players
    bool bOpenStream = true; // the player opens (play) or closes (stop) its decoder stream
    int nWinId = 0; // stop: the window, 0 or less the selected one
    int nStreamId = 0; // 1 main, 2 sub, 3 third; 0 or less: the factory chooses
    int nPlayType = 0; // 0 live; otherwise the record URL's type (1 playback)
    QString strCurrTime; // "yyyy-MM-dd HH:mm:ss", records only
    QString strBeginTime;
    QString strEndTime;
    QMap<int, int> mapWinChannel; // window id to channel id: the windows to play
};

Q_DECLARE_METATYPE(PlayCtrlParam)
Q_DECLARE_METATYPE(PlayerType)

#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <string>

class QObject;
class QWidget;

// The codes of PlayerCommand. The values are printable characters and fixed;
// codes that are not listed (77, 86 to 105) do nothing in a player.
#define PLAYER_COMMAND_TYPES(X)                                                                              \
    X(COMMAND_TYPE_LOCATE, 60)                                                                               \
    X(COMMAND_TYPE_RESTORE_PLAY, 61)                                                                         \
    X(COMMAND_TYPE_SPEED, 62)                                                                                \
    X(COMMAND_TYPE_PAUSE, 63)                                                                                \
    X(COMMAND_TYPE_PLAY_STOP, 64)                                                                            \
    X(COMMAND_TYPE_NEXT_FRAME, 65)                                                                           \
    X(COMMAND_TYPE_CONTINUE, 66)                                                                             \
    X(COMMAND_TYPE_PLAY, 67)                                                                                 \
    X(COMMAND_TYPE_STRETCH, 68)                                                                              \
    X(COMMAND_TYPE_DRAG, 69)                                                                                 \
    X(COMMAND_TYPE_ZOOM_IN, 70)                                                                              \
    X(COMMAND_TYPE_RESTORE_VIDEO, 71)                                                                        \
    X(COMMAND_TYPE_RESIZE, 72)                                                                               \
    X(COMMAND_TYPE_WHEEL_SIZE, 73)                                                                           \
    X(COMMAND_TYPE_REFRESH, 74)                                                                              \
    X(COMMAND_TYPE_RESHOW, 75)                                                                               \
    X(COMMAND_TYPE_SNAPSHOT, 76)                                                                             \
    X(COMMAND_TYPE_DRAW_FLAG, 78)                                                                            \
    X(COMMAND_TYPE_TALK_START, 79)                                                                           \
    X(COMMAND_TYPE_TALK_STOP, 80)                                                                            \
    X(COMMAND_TYPE_SOUND_ON, 81)                                                                             \
    X(COMMAND_TYPE_SOUND_OFF, 82)                                                                            \
    X(COMMAND_TYPE_VOLUME, 83)                                                                               \
    X(COMMAND_TYPE_RECORD_START, 84)                                                                         \
    X(COMMAND_TYPE_RECORD_STOP, 85)                                                                          \
    X(COMMAND_TYPE_FISHEYE_MOUNT, 90)                                                                        \
    X(COMMAND_TYPE_FISHEYE_SHOW_MODE, 91)                                                                    \
    X(COMMAND_TYPE_PANO_SHOW_MODE, 100)                                                                      \
    X(COMMAND_TYPE_AUTO_CRUISE, 101)                                                                         \
    X(COMMAND_TYPE_VIEW_PORT, 102)                                                                           \
    X(COMMAND_TYPE_MOUSE_BUTTON, 103)                                                                        \
    X(COMMAND_TYPE_MOUSE_DRAG, 104)                                                                          \
    X(COMMAND_TYPE_MOUSE_SCROLL, 105)                                                                        \
    X(COMMAND_TYPE_GRID_LOCATE, 106)

enum PlayerCommandType : int {
#define PLAYER_COMMAND_ENUM(name, value) name = value,
    PLAYER_COMMAND_TYPES(PLAYER_COMMAND_ENUM)
#undef PLAYER_COMMAND_ENUM
};

// What a window asks of its player: the code and the fields that code
// reads. A plain value, filled field by field by the sender (the window
// factory) and handed to PlayerManager in a QVector, one record per window.
// GUI thread.
struct PlayerCommand {
    bool m_bStepFlag = true; // 65: stream control 18 (true) or 19
    bool m_bStretch = false; // 68
    bool m_bDrawVideo = true; // 78
    bool m_bStartWorker = true; // 67: also start a stream worker
    bool m_bGrid = false; // 67: a grid-playback source, frames go to the distributor
    bool m_bOpenStream = true; // 67: open the library's stream; 64: also stop and close it
    std::string m_strUrl; // 67: play URL ("kpt://...") or file path
    std::string m_strSnapshotPath; // 76
    QString m_strRecordFolder; // 84
    QString m_strRecordName; // 84
    qint64 m_nRecordFileSizeMb = 0; // 84
    char m_szSnapshotFormat[8] = {}; // 76: "JPG"
    int m_nCommandType = 0;
    int m_nSpeedCode = 0; // 62: index into the speed table
    int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0; // 70, 72; 67: the play area
    int m_nTalkEncoderType = 0; // 79 (102: G.711 A-law)
    quint64 m_hWnd = ~quint64(0); // 67: native window; all bits set = none
    int m_nVolume = 0; // 83: 0..100
    quint32 m_nTime = 0; // 60, 69, 106: seconds since 1970
    quint32 m_nBeginTime = 0, m_nEndTime = 0; // 106: the grid window's slice
    double m_dWheelFactor = 0; // 73
    QPoint m_wheelPoints[2]; // 73
    QWidget *m_pShowWindow = nullptr; // 67: must not be null
    QObject *m_pReceiver = nullptr; // the window; key of its player
    int m_nOpenMode = 0; // 67: 0 ordinary, 1 four-eye, 2 fisheye
    int m_nGridMaster = 0; // 67, grid playback: 1 for the player holding the stream

    // The playing speed of a speed code: 1/8 to 32 for 0 to 8, the slow
    // speeds -2 to -32 (divisors) for 9 to 13, 1 for any other code. The
    // library receives the magnitude.
    static float speedOf(int speedCode);
    // The code's name, for log lines ("COMMAND_TYPE_PLAY"); empty if unknown.
    static const char *nameOf(int commandType);
};

#pragma once

#include "PemqPlayerSDK.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>

// Every export of the player library the program calls, once. The library is
// loaded by name at run time, never linked; each export is reached through a
// pointer of type PemqFn_<name>.
#define PEMQPLAYER_EXPORTS(X)                                                                                \
    X(Player_OpenStream)                                                                                     \
    X(Player_CloseStream)                                                                                    \
    X(Player_Play)                                                                                           \
    X(Player_Stop)                                                                                           \
    X(Player_Pause)                                                                                          \
    X(Player_SetSpeed)                                                                                       \
    X(Player_InputAVFrame)                                                                                   \
    X(Player_Reset)                                                                                          \
    X(Player_GetCurrentAVFrameTimeStamp)                                                                     \
    X(Player_SetDecodeCallBack)                                                                              \
    X(Player_SetUseTimeStamp)                                                                                \
    X(Player_SetAutoResizeFlag)                                                                              \
    X(Player_SetLivePlayFlag)                                                                                \
    X(Player_SetMaxDelayTime)                                                                                \
    X(Player_SetGridTypeFlag)                                                                                \
    X(Player_SetStretchMode)                                                                                 \
    X(Player_SetDecodeMode)                                                                                  \
    X(Player_SetDrawVideoFlag)                                                                               \
    X(Player_Refresh)                                                                                        \
    X(Player_ReShowWindow)                                                                                   \
    X(Player_RestoreVideo)                                                                                   \
    X(Player_PlaySound)                                                                                      \
    X(Player_StopSound)                                                                                      \
    X(Player_SetVolume)                                                                                      \
    X(Player_Snapshot)                                                                                       \
    X(PemqPlayer_SetCharSet)                                                                                 \
    X(Player_ZoomInVideoEx)                                                                                  \
    X(Player_ResizeVideoWnd)                                                                                 \
    X(Player_SetWindowViewPort)                                                                              \
    X(Player_SetFisheyeMountType)                                                                            \
    X(Player_SetFisheyeCeilingDesktopShowMode)                                                               \
    X(Player_SetFisheyeWallShowMode)                                                                         \
    X(Player_SetPanoShowMode)                                                                                \
    X(Player_SetAutoCruise)                                                                                  \
    X(Player_SetMouseButtonOperation)                                                                        \
    X(Player_SetMouseDragOperation)                                                                          \
    X(Player_SetMouseScrollOperation)                                                                        \
    X(AudioCapture_SetStreamFormat)                                                                          \
    X(AudioCapture_SetEncoderType)                                                                           \
    X(AudioCapture_Start)                                                                                    \
    X(AudioCapture_Stop)                                                                                     \
    X(AudioCapture_SetCallback)                                                                              \
    X(MP4Package_Open)                                                                                       \
    X(MP4Package_Write)                                                                                      \
    X(MP4Package_Close)

#define PEMQPLAYER_DECLARE_FN(name) using PemqFn_##name = decltype(&::name);
PEMQPLAYER_EXPORTS(PEMQPLAYER_DECLARE_FN)
#undef PEMQPLAYER_DECLARE_FN

// The program's only door into the player library. One gateway belongs to
// one Player (or to a recorder of its own); it holds the library's stream
// handle, the native window the picture goes to and the open MP4 file.
//
// Threads: built on the GUI thread (the first one loads the library there).
// Commands come from the GUI thread, frames from the platform SDK's stream
// threads, the decode-mode change from the observer's thread: the calls that
// touch the stream handle (open, close, frame input, reset, decode mode) are
// serialised by the gateway's own lock, held only for the library call. Every
// other call goes straight through. Every call returns the library's result
// (0 = success), or -1 when the library or the export is missing; a call
// that needs a stream answers PEMQ_ERR_BAD_ARGUMENT without one, as the
// library would, without calling it.
class ZqPlayer : public QObject
{
    Q_OBJECT

public:
    // The code of a missing library or export.
    static constexpr int kMissingExport = -1;
    // The handle a closed stream leaves: calls that need a stream find none.
    static constexpr int kNoStream = 0;

    explicit ZqPlayer(QObject *parent = nullptr);
    ~ZqPlayer() override;

    // The library the gateways use: the program's folder first, then the
    // system's search by name. Loaded once; true when it is loaded.
    static bool isLibraryLoaded();

    int handle() const;
    bool hasStream() const { return handle() != kNoStream; }
    quint64 windowHandle() const { return m_hWnd; }
    void setWindowHandle(quint64 window) { m_hWnd = window; }

    // Under the lock.
    int openStream(int openMode);
    // Under the lock; the handle is 0 once it returns, whatever the result,
    // so a late frame finds no stream.
    int closeStream();
    // Under the lock. A frame for a closed stream is dropped and reported as
    // accepted: the stream is gone on purpose.
    int inputAVFrame(const ST_AVFrameData *frame);
    int reset();
    // Under the lock; does nothing (returns 0) without a stream.
    int setDecodeMode(int decodeMode);

    int play();
    int stop();
    int pause(int isPaused);
    int setSpeed(float speed);
    int getCurrentAVFrameTimeStamp(qint64 *timeStampUs);
    // Under the lock. The library returns only once no call of the previous
    // callback runs.
    int setDecodeCallBack(PemqDecodeCallBack callback, void *user);
    // Removes the decode callback if it was installed with this user data;
    // a later stream's callback stays.
    int releaseDecodeCallBack(void *user);
    int setUseTimeStamp(int isUsed);
    int setAutoResizeFlag(int isAutoResized);
    int setLivePlayFlag(int isLive);
    int setMaxDelayTime(int maxDelayMs);
    int setGridTypeFlag(const unsigned char *gridFlag);
    int setStretchMode(bool isStretched);
    int setDrawVideoFlag(unsigned char isDrawn);
    int refresh();
    int reShowWindow();
    int restoreVideo();
    int playSound();
    int stopSound();
    int setVolume(int volume);
    int snapshot(const QByteArray &path, const QByteArray &format);
    int zoomInVideoEx(int x, int y, int width, int height);
    int resizeVideoWnd(int x, int y, int width, int height);
    int setWindowViewPort(int left, int top, int right, int bottom);
    int setFisheyeMountType(int mountType);
    int setFisheyeCeilingDesktopShowMode(int showMode);
    int setFisheyeWallShowMode(int showMode);
    int setPanoShowMode(int showMode);
    int setAutoCruise(bool isCruising);
    int setMouseButtonOperation(int button, int action, double x, double y);
    int setMouseDragOperation(double x, double y);
    int setMouseScrollOperation(double delta, double x, double y);

    int setAudioStreamFormat(int streamFormat);
    int setAudioEncoderType(int encoderType);
    int audioStart();
    int audioStop();
    int setAudioCaptureCallback(PemqAudioCaptureCallBack callback, void *user);

    // MP4 packaging: a file at a time. Open and close report success;
    // write stores a refused frame's code in error.
    bool Mp4FileOpen(const QString &fileName);
    bool Mp4FileWrite(const ST_AVFrameData *frame, int &error);
    bool Mp4FileClose();
    bool isMp4FileOpen() const { return m_nMp4FileHandle > 0; }

private:
    std::atomic<int> m_hHandle { kNoStream }; // written under m_mutex
    quint64 m_hWnd = 0;
    int m_nMp4FileHandle = 0;
    void *m_pDecodeUser = nullptr; // under m_mutex
    mutable std::mutex m_mutex;
};

/*
 * Forwards calls to a player library that is loaded at run time, so the program starts even when
 * the library is absent. Each forwarding method fetches its export's address through resolve(),
 * which looks it up once and keeps it, and then passes on the current stream handle. openStream()
 * stores that handle and closeStream() clears it; between the two, m_mutex keeps opening, closing,
 * feeding frames, resetting and changing the decode callback from overlapping. The mutex is not
 * recursive, so a method holding it must not call another that takes it. MP4 packaging works on
 * its own file handle and needs no open stream.
 */
#include "ZqPlayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <mutex>

namespace {

// Index of each export in g_exports and kExportNames. Both lists expand the same
// PEMQPLAYER_EXPORTS macro, so they cannot drift apart: the third entry has the value 2 and its
// name is kExportNames[2]. Count must stay last, as it sizes the address table.
enum class Export {
#define PEMQPLAYER_ENUM(name) name,
    PEMQPLAYER_EXPORTS(PEMQPLAYER_ENUM)
#undef PEMQPLAYER_ENUM
        Count
};

const char *const kExportNames[] = {
#define PEMQPLAYER_NAME(name) #name,
    PEMQPLAYER_EXPORTS(PEMQPLAYER_NAME)
#undef PEMQPLAYER_NAME
};

// A resolved address is kept: the library is never unloaded. A failed
// look-up is tried again at the next call.
std::atomic<QFunctionPointer> g_exports[int(Export::Count)];

// The initialiser of the local static runs once even when several threads arrive together; the
// others wait for it. A failed load is not repeated: the unloaded object is returned from then on,
// and resolve() stops at its isLoaded() check.
QLibrary &library()
{
    // Made and loaded by the first gateway, on the GUI thread, and kept to
    // the end of the process.
    static QLibrary *const instance = [] {
        const QString beside
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libPemqPlayerSDK.so"));
        // A copy beside the executable wins. Otherwise the bare name lets QLibrary add the
        // platform's prefix and suffix and use the system's search paths.
        auto *lib = new QLibrary(QFileInfo::exists(beside) ? beside : QStringLiteral("PemqPlayerSDK"));
        if (!lib->load())
            qCritical().noquote() << "ZqPlayer::ZqPlayer load library failed!" << lib->errorString();
        return lib;
    }();
    return *instance;
}

// Fn must be the signature that belongs to id, since the cast at the end checks nothing. No lock
// is needed: two threads that miss the cache together look up the same address and store the same
// value. Null means that the library is not loaded or lacks the export.
template <typename Fn> Fn resolve(Export id, const char *failurePrefix = "")
{
    std::atomic<QFunctionPointer> &slot = g_exports[int(id)];
    QFunctionPointer address = slot.load(std::memory_order_acquire);
    if (!address) {
        QLibrary &lib = library();
        address = lib.isLoaded() ? lib.resolve(kExportNames[int(id)]) : nullptr;
        if (!address) {
            qDebug().noquote() << failurePrefix
                               << (lib.isLoaded() ? lib.errorString()
                                                  : QStringLiteral("PemqPlayerSDK is not loaded: ")
                                              + lib.errorString());
            return nullptr;
        }
        slot.store(address, std::memory_order_release);
    }
    return reinterpret_cast<Fn>(address);
}

} // namespace

// Calls the export with the stream handle first; -1 when it is missing. Without
// a stream the library is not called: it would only refuse the handle.
#define PEMQ_CALL(name, ...)                                                                                 \
    do {                                                                                                     \
        auto fn = resolve<PemqFn_##name>(Export::name);                                                      \
        if (!fn)                                                                                             \
            return kMissingExport;                                                                           \
        const int open = m_hHandle.load();                                                                   \
        return open == kNoStream ? int(PEMQ_ERR_BAD_ARGUMENT) : fn(open, ##__VA_ARGS__);                     \
    } while (false)

ZqPlayer::ZqPlayer(QObject *parent)
    : QObject(parent)
{
    // Called only for its side effect, so that loading happens here and not at the first forwarded
    // call.
    library();
}

ZqPlayer::~ZqPlayer() = default;

// Can trigger the load itself, when nothing has called library() before.
bool ZqPlayer::isLibraryLoaded()
{
    return library().isLoaded();
}

// A snapshot: another thread may close the stream right after it is read.
int ZqPlayer::handle() const
{
    return m_hHandle.load();
}

// Close an open stream first, because a successful open replaces the stored handle. A failed one
// leaves it as it was.
int ZqPlayer::openStream(int openMode)
{
    auto fn = resolve<PemqFn_Player_OpenStream>(Export::Player_OpenStream, "qPlayer::openStream fail!! ");
    if (!fn)
        return kMissingExport;
    std::unique_lock<std::mutex> lock(m_mutex);
    // The library writes into a local, so other threads see the new handle only once the open has
    // succeeded.
    int opened = kNoStream;
    const int result = fn(&opened, 0, 0, openMode);
    if (result == 0)
        m_hHandle.store(opened);
    return result;
}

// May be called repeatedly: without a stream it returns 0. Taking the mutex makes it wait for a
// frame that inputAVFrame() is still handing over.
int ZqPlayer::closeStream()
{
    auto fn = resolve<PemqFn_Player_CloseStream>(Export::Player_CloseStream);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The handle is cleared before the library closes the stream, so calls that read it from here
    // on find no stream.
    const int open = m_hHandle.exchange(kNoStream);
    m_pDecodeUser = nullptr;
    if (open == kNoStream)
        return 0;
    return fn ? fn(open) : kMissingExport;
}

// Without a stream the frame is dropped and 0 returned, so frames that arrive after closeStream()
// do not count as errors. The mutex is held during the library call, which keeps the handle open
// until the frame is taken.
int ZqPlayer::inputAVFrame(const ST_AVFrameData *frame)
{
    auto fn = resolve<PemqFn_Player_InputAVFrame>(Export::Player_InputAVFrame);
    if (!fn)
        return kMissingExport;
    std::unique_lock<std::mutex> lock(m_mutex);
    const int open = m_hHandle.load();
    return open == kNoStream ? 0 : fn(open, frame);
}

int ZqPlayer::reset()
{
    auto fn = resolve<PemqFn_Player_Reset>(Export::Player_Reset);
    if (!fn)
        return kMissingExport;
    std::unique_lock<std::mutex> lock(m_mutex);
    const int open = m_hHandle.load();
    return open == kNoStream ? 0 : fn(open);
}

// A 0 does not prove that the mode was set: it is also the answer without a stream, and the mode
// is not remembered for the next one.
int ZqPlayer::setDecodeMode(int decodeMode)
{
    auto fn = resolve<PemqFn_Player_SetDecodeMode>(Export::Player_SetDecodeMode);
    if (!fn)
        return kMissingExport;
    std::unique_lock<std::mutex> lock(m_mutex);
    const int open = m_hHandle.load();
    return open == kNoStream ? 0 : fn(open, decodeMode);
}

// Needs a window and an open stream. A missing window gives the same code as a missing export;
// only the log tells them apart.
int ZqPlayer::play()
{
    auto fn = resolve<PemqFn_Player_Play>(Export::Player_Play);
    if (!fn)
        return kMissingExport;
    if (m_hWnd == 0) {
        qDebug().noquote() << "ZqPlayer::play no window handle" << library().errorString();
        return kMissingExport;
    }
    const int open = m_hHandle.load();
    return open == kNoStream ? int(PEMQ_ERR_BAD_ARGUMENT) : fn(open, m_hWnd);
}

int ZqPlayer::stop()
{
    // PEMQ_CALL returns on every path, so nothing placed after it would run. It reads the handle
    // without taking m_mutex.
    PEMQ_CALL(Player_Stop);
}
int ZqPlayer::pause(int isPaused)
{
    PEMQ_CALL(Player_Pause, isPaused);
}
int ZqPlayer::setSpeed(float speed)
{
    PEMQ_CALL(Player_SetSpeed, speed);
}
// Written out instead of using PEMQ_CALL because the output must be set on every path: it is -1
// unless the library wrote a value. timeStampUs must not be null.
int ZqPlayer::getCurrentAVFrameTimeStamp(qint64 *timeStampUs)
{
    // int64_t and qint64 can be different types of the same size, so their pointers do not
    // convert; the value goes through a local.
    int64_t value = -1;
    auto fn = resolve<PemqFn_Player_GetCurrentAVFrameTimeStamp>(Export::Player_GetCurrentAVFrameTimeStamp);
    const int open = m_hHandle.load();
    const int result = !fn  ? kMissingExport
        : open == kNoStream ? int(PEMQ_ERR_BAD_ARGUMENT)
                            : fn(open, &value);
    *timeStampUs = value;
    return result;
}
// Unlike inputAVFrame(), this reports an error without a stream, since the callback would not be
// installed. It has to be set again after each openStream().
int ZqPlayer::setDecodeCallBack(PemqDecodeCallBack callback, void *user)
{
    auto fn = resolve<PemqFn_Player_SetDecodeCallBack>(Export::Player_SetDecodeCallBack);
    if (!fn)
        return kMissingExport;
    std::unique_lock<std::mutex> lock(m_mutex);
    const int open = m_hHandle.load();
    if (open == kNoStream)
        return PEMQ_ERR_BAD_ARGUMENT;
    // Remembers whose callback is installed, for the comparison in releaseDecodeCallBack().
    m_pDecodeUser = callback ? user : nullptr;
    return fn(open, callback, user);
}

// Removes the callback only if user is the one that installed it last. If A installs, then B
// installs on the same player, a late release by A finds B recorded, returns 0 and leaves B's
// callback in place.
int ZqPlayer::releaseDecodeCallBack(void *user)
{
    auto fn = resolve<PemqFn_Player_SetDecodeCallBack>(Export::Player_SetDecodeCallBack);
    if (!fn)
        return kMissingExport;
    std::unique_lock<std::mutex> lock(m_mutex);
    const int open = m_hHandle.load();
    if (open == kNoStream || m_pDecodeUser != user)
        return 0;
    m_pDecodeUser = nullptr;
    return fn(open, nullptr, nullptr);
}
int ZqPlayer::setUseTimeStamp(int isUsed)
{
    PEMQ_CALL(Player_SetUseTimeStamp, isUsed);
}
int ZqPlayer::setAutoResizeFlag(int isAutoResized)
{
    PEMQ_CALL(Player_SetAutoResizeFlag, isAutoResized);
}
int ZqPlayer::setLivePlayFlag(int isLive)
{
    PEMQ_CALL(Player_SetLivePlayFlag, isLive);
}
int ZqPlayer::setMaxDelayTime(int maxDelayMs)
{
    PEMQ_CALL(Player_SetMaxDelayTime, maxDelayMs);
}
int ZqPlayer::setGridTypeFlag(const unsigned char *gridFlag)
{
    PEMQ_CALL(Player_SetGridTypeFlag, gridFlag);
}
int ZqPlayer::setStretchMode(bool isStretched)
{
    PEMQ_CALL(Player_SetStretchMode, isStretched);
}
int ZqPlayer::setDrawVideoFlag(unsigned char isDrawn)
{
    PEMQ_CALL(Player_SetDrawVideoFlag, isDrawn);
}
int ZqPlayer::refresh()
{
    PEMQ_CALL(Player_Refresh);
}
int ZqPlayer::reShowWindow()
{
    PEMQ_CALL(Player_ReShowWindow);
}
int ZqPlayer::restoreVideo()
{
    PEMQ_CALL(Player_RestoreVideo);
}
int ZqPlayer::playSound()
{
    PEMQ_CALL(Player_PlaySound);
}
int ZqPlayer::stopSound()
{
    PEMQ_CALL(Player_StopSound);
}
int ZqPlayer::setVolume(int volume)
{
    PEMQ_CALL(Player_SetVolume, volume);
}

int ZqPlayer::snapshot(const QByteArray &path, const QByteArray &format)
{
    // This call takes no stream handle and its result is ignored; the snapshot goes ahead even
    // when the export is missing.
    if (auto charSet = resolve<PemqFn_PemqPlayer_SetCharSet>(Export::PemqPlayer_SetCharSet))
        charSet(1);
    PEMQ_CALL(Player_Snapshot, path.constData(), format.constData());
}

int ZqPlayer::zoomInVideoEx(int x, int y, int width, int height)
{
    PEMQ_CALL(Player_ZoomInVideoEx, x, y, width, height);
}
int ZqPlayer::resizeVideoWnd(int x, int y, int width, int height)
{
    PEMQ_CALL(Player_ResizeVideoWnd, x, y, width, height);
}
int ZqPlayer::setWindowViewPort(int left, int top, int right, int bottom)
{
    // The preprocessor splits the braces at their commas, but __VA_ARGS__ puts the pieces back
    // together, so the rectangle arrives whole. It takes edges, not a size: 640 by 480 at (100,
    // 50) is 100, 50, 740, 530.
    PEMQ_CALL(Player_SetWindowViewPort, ST_PemqRect { left, top, right, bottom });
}
int ZqPlayer::setFisheyeMountType(int mountType)
{
    PEMQ_CALL(Player_SetFisheyeMountType, mountType);
}
int ZqPlayer::setFisheyeCeilingDesktopShowMode(int showMode)
{
    PEMQ_CALL(Player_SetFisheyeCeilingDesktopShowMode, showMode);
}
int ZqPlayer::setFisheyeWallShowMode(int showMode)
{
    PEMQ_CALL(Player_SetFisheyeWallShowMode, showMode);
}
int ZqPlayer::setPanoShowMode(int showMode)
{
    PEMQ_CALL(Player_SetPanoShowMode, showMode);
}
int ZqPlayer::setAutoCruise(bool isCruising)
{
    PEMQ_CALL(Player_SetAutoCruise, isCruising);
}
int ZqPlayer::setMouseButtonOperation(int button, int action, double x, double y)
{
    PEMQ_CALL(Player_SetMouseButtonOperation, button, action, x, y);
}
int ZqPlayer::setMouseDragOperation(double x, double y)
{
    PEMQ_CALL(Player_SetMouseDragOperation, x, y);
}
int ZqPlayer::setMouseScrollOperation(double delta, double x, double y)
{
    PEMQ_CALL(Player_SetMouseScrollOperation, delta, x, y);
}

// The audio capture calls use the stream handle too, so they also need an open stream.
int ZqPlayer::setAudioStreamFormat(int streamFormat)
{
    PEMQ_CALL(AudioCapture_SetStreamFormat, streamFormat);
}
int ZqPlayer::setAudioEncoderType(int encoderType)
{
    PEMQ_CALL(AudioCapture_SetEncoderType, encoderType);
}
int ZqPlayer::audioStart()
{
    PEMQ_CALL(AudioCapture_Start);
}
int ZqPlayer::audioStop()
{
    PEMQ_CALL(AudioCapture_Stop);
}
int ZqPlayer::setAudioCaptureCallback(PemqAudioCaptureCallBack callback, void *user)
{
    PEMQ_CALL(AudioCapture_SetCallback, callback, user);
}

// One file at a time: a positive handle means that one is open. The MP4 methods take no lock, so
// calls on one object must not overlap.
bool ZqPlayer::Mp4FileOpen(const QString &fileName)
{
    if (fileName.isEmpty()) {
        qWarning() << "ZqPlayer::Mp4FileOpen failed! fileName is null!";
        return false;
    }
    if (m_nMp4FileHandle > 0) {
        qWarning() << "ZqPlayer::Mp4FileOpen failed! Mp4InUsing!";
        return false;
    }
    auto fn = resolve<PemqFn_MP4Package_Open>(Export::MP4Package_Open, "qPlayer::Mp4FileOpen fail!! ");
    if (!fn)
        return false;
    // Kept in a named variable so that the bytes outlive the library call.
    const QByteArray path = QFile::encodeName(fileName);
    const int result = fn(&m_nMp4FileHandle, path.constData());
    if (result != 0)
        qWarning() << "ZqPlayer::Mp4FileOpen failed " << result;
    return result == 0;
}

// error is set only when the library refuses the frame. The other failures leave it untouched, so
// the caller should initialise it.
bool ZqPlayer::Mp4FileWrite(const ST_AVFrameData *frame, int &error)
{
    if (m_nMp4FileHandle <= 0) {
        qWarning() << "ZqPlayer::Mp4FileWrite failed! m_nMp4FileHandle <  0!";
        return false;
    }
    if (!frame) {
        qWarning() << "ZqPlayer::Mp4FileWrite failed! p_pSTAVFrameData is null!";
        return false;
    }
    auto fn = resolve<PemqFn_MP4Package_Write>(Export::MP4Package_Write, "qPlayer::Mp4FileWrite fail!! ");
    if (!fn)
        return false;
    const int result = fn(m_nMp4FileHandle, frame);
    if (result != 0) {
        error = result;
        qWarning() << "ZqPlayer::Mp4FileWrite failed " << result;
    }
    return result == 0;
}

bool ZqPlayer::Mp4FileClose()
{
    if (m_nMp4FileHandle <= 0) {
        qWarning() << "ZqPlayer::Mp4FileClose failed! m_nMp4FileHandle <  0!";
        return false;
    }
    auto fn = resolve<PemqFn_MP4Package_Close>(Export::MP4Package_Close, "qPlayer::Mp4FileClose fail!! ");
    if (!fn)
        return false;
    const int result = fn(m_nMp4FileHandle);
    // Reset whatever the library answered, so a failed close does not block the next
    // Mp4FileOpen().
    m_nMp4FileHandle = 0;
    if (result != 0)
        qWarning() << "ZqPlayer::Mp4FileClose failed " << result;
    return result == 0;
}

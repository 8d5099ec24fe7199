// The library's exported functions: each finds its player by handle and
// hands the call on. Nothing else leaves the library (hidden visibility and
// the version script).

#include "Mp4Packager.h"
#include "PemqPlayer.h"
#include "PemqPlayerSDK.h"
#include "PlayerRegistry.h"
#include "SoundOutput.h"
#include "TalkCapture.h"

#include <atomic>
#include <functional>

namespace {
// Calls that named no open player or MP4 package (PemqPlayerTest_BadHandleCount).
std::atomic<int> badHandleCount { 0 };

// Counts the failed lookup and gives the error to return. A null pointer or a value out of range
// gets the same error code from the exports without being counted, so the counter is what tells
// the two apart.
int badHandle()
{
    ++badHandleCount;
    return PEMQ_ERR_BAD_ARGUMENT;
}

// Looks the player up and returns what the call returns, or the counted error when the handle
// names none. The call runs before this returns, so the lambdas here may capture their arguments
// by reference.
int withPlayer(int handle, const std::function<int(PemqPlayer &)> &call)
{
    // The shared pointer keeps the player alive until the call is over, even when another thread
    // closes the handle meanwhile.
    const std::shared_ptr<PemqPlayer> player = PlayerRegistry::player(handle);
    return player ? call(*player) : badHandle();
}

// For exports whose effect the picture does not show: the arguments are kept
// for the tests and the call succeeds.
int record(int handle, const char *exportName, std::initializer_list<double> values)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.recordArguments(exportName, values);
        return 0;
    });
}
} // namespace

PEMQPLAYER_API int Player_OpenStream(int *handle, int, int, int openMode)
{
    if (!handle)
        return PEMQ_ERR_BAD_ARGUMENT;
    // One number carries both outcomes: a negative one is the error and leaves *handle untouched,
    // any other is the new handle.
    const int result = PlayerRegistry::addPlayer(openMode);
    if (result < 0)
        return result;
    *handle = result;
    return 0;
}

PEMQPLAYER_API int Player_CloseStream(int handle)
{
    const std::shared_ptr<PemqPlayer> player = PlayerRegistry::takePlayer(handle);
    if (!player)
        return badHandle();
    // Shut down by name instead of leaving it to the destructor: a call still running on another
    // thread may hold the player too, and then letting go here would not end it.
    player->shutdown();
    return 0;
}

PEMQPLAYER_API int Player_Play(int handle, uint64_t window)
{
    return withPlayer(handle, [&](PemqPlayer &p) { return p.play(window); });
}

PEMQPLAYER_API int Player_Stop(int handle)
{
    return withPlayer(handle, [](PemqPlayer &p) { return p.stop(); });
}

PEMQPLAYER_API int Player_Pause(int handle, int isPaused)
{
    return withPlayer(handle, [&](PemqPlayer &p) { return p.pause(isPaused != 0); });
}

PEMQPLAYER_API int Player_SetSpeed(int handle, float speed)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.setSpeed(speed);
        // Kept as the caller passed it, for PemqPlayerTest_GetLastArguments(), besides taking
        // effect.
        p.recordArguments("Player_SetSpeed", { double(speed) });
        return 0;
    });
}

PEMQPLAYER_API int Player_InputAVFrame(int handle, const ST_AVFrameData *frame)
{
    // Tested before the handle, so a null frame on a bad handle is not counted. MP4Package_Write()
    // tests in the other order.
    if (!frame)
        return PEMQ_ERR_BAD_ARGUMENT;
    return withPlayer(handle, [&](PemqPlayer &p) { return p.input(*frame); });
}

PEMQPLAYER_API int Player_Reset(int handle)
{
    return withPlayer(handle, [](PemqPlayer &p) { return p.reset(); });
}

PEMQPLAYER_API int Player_GetCurrentAVFrameTimeStamp(int handle, int64_t *timeStampUs)
{
    if (!timeStampUs)
        return PEMQ_ERR_BAD_ARGUMENT;
    // The time is written only when the handle names a player; otherwise the caller's variable
    // keeps its value.
    return withPlayer(handle, [&](PemqPlayer &p) {
        *timeStampUs = p.currentTimeStampUs();
        return 0;
    });
}

PEMQPLAYER_API int Player_SetDecodeCallBack(int handle, PemqDecodeCallBack callback, void *user)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        // The user pointer is passed along with the callback and not looked into here.
        p.setDecodeCallback(callback, user);
        return 0;
    });
}

PEMQPLAYER_API int Player_SetUseTimeStamp(int handle, int isUsed)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.setUsingTimeStamps(isUsed != 0);
        return 0;
    });
}

PEMQPLAYER_API int Player_SetAutoResizeFlag(int handle, int isAutoResized)
{
    // Pictures always follow the window's size.
    return record(handle, "Player_SetAutoResizeFlag", { double(isAutoResized) });
}

PEMQPLAYER_API int Player_SetLivePlayFlag(int handle, int isLive)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.setLive(isLive != 0);
        return 0;
    });
}

PEMQPLAYER_API int Player_SetMaxDelayTime(int handle, int maxDelayMs)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.setMaxDelayMs(maxDelayMs);
        return 0;
    });
}

PEMQPLAYER_API int Player_SetGridTypeFlag(int handle, const unsigned char *gridFlag)
{
    if (!gridFlag)
        return PEMQ_ERR_BAD_ARGUMENT;
    // Only the one byte pointed at is read, so the argument need not be a terminated string.
    return record(handle, "Player_SetGridTypeFlag", { double(*gridFlag) });
}

PEMQPLAYER_API int Player_SetStretchMode(int handle, bool isStretched)
{
    // Unlike the exports that go through record(), this one both keeps its argument and acts on
    // it.
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.recordArguments("Player_SetStretchMode", { double(isStretched) });
        p.setStretched(isStretched);
        return 0;
    });
}

PEMQPLAYER_API int Player_SetDecodeMode(int handle, int decodeMode)
{
    // Decoding stays in software; the mode is only kept.
    return record(handle, "Player_SetDecodeMode", { double(decodeMode) });
}

PEMQPLAYER_API int Player_SetDrawVideoFlag(int handle, unsigned char isDrawn)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.recordArguments("Player_SetDrawVideoFlag", { double(isDrawn) });
        // Any nonzero value turns drawing on, while the recorded number keeps the exact value: 2
        // draws like 1 but is recorded as 2.
        p.setDrawing(isDrawn != 0);
        return 0;
    });
}

PEMQPLAYER_API int Player_Refresh(int handle)
{
    return withPlayer(handle, [](PemqPlayer &p) {
        p.redraw();
        return 0;
    });
}

PEMQPLAYER_API int Player_ReShowWindow(int handle)
{
    // A bad handle is counted once, inside Player_Refresh().
    return Player_Refresh(handle);
}

PEMQPLAYER_API int Player_RestoreVideo(int handle)
{
    return withPlayer(handle, [](PemqPlayer &p) {
        // Uses the same setter as Player_ZoomInVideoEx() with an area of no size. Nothing is
        // recorded, so the arguments kept for the last zoom stay as they are.
        p.setZoomArea(0, 0, 0, 0);
        return 0;
    });
}

PEMQPLAYER_API int Player_PlaySound(int handle)
{
    return withPlayer(handle, [](PemqPlayer &p) {
        // Sound is switched on the player's own output, so other players are not touched by this
        // call.
        p.sound().setPlaying(true);
        return 0;
    });
}

PEMQPLAYER_API int Player_StopSound(int handle)
{
    return withPlayer(handle, [](PemqPlayer &p) {
        p.sound().setPlaying(false);
        return 0;
    });
}

PEMQPLAYER_API int Player_SetVolume(int handle, int volume)
{
    // Both ends are allowed, 0 and 100. A value outside is refused, not pulled into range, and the
    // volume stays as it was.
    if (volume < 0 || volume > 100)
        return PEMQ_ERR_BAD_ARGUMENT;
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.sound().setVolume(volume);
        return 0;
    });
}

PEMQPLAYER_API int Player_Snapshot(int handle, const char *path, const char *format)
{
    // The result of the snapshot goes back to the caller unchanged.
    return withPlayer(handle, [&](PemqPlayer &p) { return p.snapshot(path, format); });
}

PEMQPLAYER_API int PemqPlayer_SetCharSet(int)
{
    // Paths are always taken in the local 8-bit code page (UTF-8 here).
    return 0;
}

PEMQPLAYER_API int Player_ZoomInVideoEx(int handle, int x, int y, int width, int height)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        // Recorded in the order x, y, width, height, which a test reading the values back relies
        // on.
        p.recordArguments("Player_ZoomInVideoEx", { double(x), double(y), double(width), double(height) });
        p.setZoomArea(x, y, width, height);
        return 0;
    });
}

PEMQPLAYER_API int Player_ResizeVideoWnd(int handle, int x, int y, int width, int height)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.recordArguments("Player_ResizeVideoWnd", { double(x), double(y), double(width), double(height) });
        p.setDrawArea(x, y, width, height);
        return 0;
    });
}

PEMQPLAYER_API int Player_SetWindowViewPort(int handle, ST_PemqRect viewPort)
{
    // These are four edges, left, top, right, bottom, not a corner with a size as in
    // Player_ResizeVideoWnd().
    return record(handle, "Player_SetWindowViewPort",
        { double(viewPort.left), double(viewPort.top), double(viewPort.right), double(viewPort.bottom) });
}

PEMQPLAYER_API int Player_SetFisheyeMountType(int handle, int mountType)
{
    // Like the other fisheye and panorama settings below, this is only kept for reading back and
    // does not change the picture.
    return record(handle, "Player_SetFisheyeMountType", { double(mountType) });
}

PEMQPLAYER_API int Player_SetFisheyeCeilingDesktopShowMode(int handle, int showMode)
{
    return record(handle, "Player_SetFisheyeCeilingDesktopShowMode", { double(showMode) });
}

PEMQPLAYER_API int Player_SetFisheyeWallShowMode(int handle, int showMode)
{
    return record(handle, "Player_SetFisheyeWallShowMode", { double(showMode) });
}

PEMQPLAYER_API int Player_SetPanoShowMode(int handle, int showMode)
{
    return record(handle, "Player_SetPanoShowMode", { double(showMode) });
}

PEMQPLAYER_API int Player_SetAutoCruise(int handle, bool isCruising)
{
    // Kept as 1.0 or 0.0, since recorded values are all doubles.
    return record(handle, "Player_SetAutoCruise", { double(isCruising) });
}

PEMQPLAYER_API int Player_SetMouseButtonOperation(int handle, int button, int action, double x, double y)
{
    // The whole numbers come first: button 1, action 0 at 0.5, 0.25 is kept as 1, 0, 0.5, 0.25.
    return record(handle, "Player_SetMouseButtonOperation", { double(button), double(action), x, y });
}

PEMQPLAYER_API int Player_SetMouseDragOperation(int handle, double x, double y)
{
    return record(handle, "Player_SetMouseDragOperation", { x, y });
}

PEMQPLAYER_API int Player_SetMouseScrollOperation(int handle, double delta, double x, double y)
{
    // The scroll delta comes before the position, as in the parameter list.
    return record(handle, "Player_SetMouseScrollOperation", { delta, x, y });
}

PEMQPLAYER_API int AudioCapture_SetStreamFormat(int handle, int streamFormat)
{
    // The handle only has to name an open player; the player itself is not used. TalkCapture is a
    // single instance and gets no handle here, so the format is not tied to the player it was set
    // through.
    return withPlayer(handle, [&](PemqPlayer &) {
        TalkCapture::instance().setStreamFormat(streamFormat);
        return 0;
    });
}

PEMQPLAYER_API int AudioCapture_SetEncoderType(int handle, int encoderType)
{
    // As with the stream format, the type goes to the shared capture without a handle. Its result
    // is returned, so the caller can see a type being refused.
    return withPlayer(handle, [&](PemqPlayer &) { return TalkCapture::instance().setEncoderType(encoderType); });
}

PEMQPLAYER_API int AudioCapture_Start(int handle)
{
    // Here the handle is passed on, as it is for stopping and for the callback, so the shared
    // capture knows which player asked.
    return withPlayer(handle, [&](PemqPlayer &) { return TalkCapture::instance().start(handle); });
}

PEMQPLAYER_API int AudioCapture_Stop(int handle)
{
    // Reaches the capture only while the handle still names an open player; otherwise the call
    // ends as a counted bad handle.
    return withPlayer(handle, [&](PemqPlayer &) { return TalkCapture::instance().stop(handle); });
}

PEMQPLAYER_API int AudioCapture_SetCallback(int handle, PemqAudioCaptureCallBack callback, void *user)
{
    return withPlayer(handle, [&](PemqPlayer &) {
        TalkCapture::instance().setCallback(handle, callback, user);
        return 0;
    });
}

PEMQPLAYER_API int MP4Package_Open(int *mp4Handle, const char *path)
{
    if (!mp4Handle || !path)
        return PEMQ_ERR_BAD_ARGUMENT;
    auto package = std::make_shared<Mp4Packager>();
    // The package gets a handle only once its file is open. On failure the error is returned,
    // *mp4Handle stays untouched and the package is released with the pointer.
    if (const int result = package->open(path))
        return result;
    *mp4Handle = PlayerRegistry::addPackage(std::move(package));
    return 0;
}

PEMQPLAYER_API int MP4Package_Write(int mp4Handle, const ST_AVFrameData *frame)
{
    // The shared pointer keeps the package alive during the write even if it is closed at the same
    // time. The packager's own mutex puts the two in order, and a write that comes second finds no
    // open file and returns PEMQ_ERR_BAD_ARGUMENT.
    const std::shared_ptr<Mp4Packager> package = PlayerRegistry::package(mp4Handle);
    if (!package)
        return badHandle();
    if (!frame)
        return PEMQ_ERR_BAD_ARGUMENT;
    return package->write(*frame);
}

PEMQPLAYER_API int MP4Package_Close(int mp4Handle)
{
    const std::shared_ptr<Mp4Packager> package = PlayerRegistry::takePackage(mp4Handle);
    // Closed here and not left to the destructor, because writing the trailer can fail and the
    // destructor would drop that result.
    return package ? package->close() : badHandle();
}

PEMQPLAYER_API int PemqPlayerTest_GetCounters(int handle, ST_PemqPlayerTestCounters *counters)
{
    if (!counters)
        return PEMQ_ERR_BAD_ARGUMENT;
    return withPlayer(handle, [&](PemqPlayer &p) {
        p.counters(counters);
        return 0;
    });
}

PEMQPLAYER_API int PemqPlayerTest_GetLastArguments(
    int handle, const char *exportName, double *values, int maxCount)
{
    // The name must be spelled as the export recorded it, for example "Player_SetSpeed". Exports
    // that record nothing, such as Player_SetVolume(), have no arguments to give back.
    return withPlayer(handle, [&](PemqPlayer &p) { return p.lastArguments(exportName, values, maxCount); });
}

PEMQPLAYER_API int PemqPlayerTest_HoldDecoding(int handle, int isHeld)
{
    return withPlayer(handle, [&](PemqPlayer &p) {
        // Nonzero holds decoding and 0 lets it go on.
        p.setDecodingHeld(isHeld != 0);
        return 0;
    });
}

PEMQPLAYER_API int PemqPlayerTest_OpenPlayerCount()
{
    return PlayerRegistry::playerCount();
}

PEMQPLAYER_API int PemqPlayerTest_BadHandleCount()
{
    // Counts from the loading of the library and is never set back, so a test has to compare the
    // numbers before and after its calls.
    return badHandleCount.load();
}

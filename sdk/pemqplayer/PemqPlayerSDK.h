#pragma once

// Public interface of the player library libPemqPlayerSDK.so: the frame
// record handed in by address, the callback shapes, the result codes and the
// exported functions. The program loads the library by name and looks the
// functions up one by one; the PemqFn_* pointer types below are for that.
//
// Every export returns int, 0 meaning success, and takes the player handle
// first (except Player_OpenStream, which writes it, the MP4 functions, which
// work on an MP4 handle, and PemqPlayer_SetCharSet, which takes none).

#include <cstdint>

#if defined(PEMQPLAYER_BUILDING_LIBRARY)
#define PEMQPLAYER_API extern "C" __attribute__((visibility("default")))
#else
#define PEMQPLAYER_API extern "C"
#endif

// One compressed audio or video frame, or one encoded talk frame. Laid out for
// 64-bit builds: the data pointer is naturally aligned. Read it by field name.
// The data belongs to whoever hands the record over and is valid only for the
// duration of that call.
struct ST_AVFrameData {
    int32_t streamFormat; // copied from the platform's frame; talk sets 1
    int32_t mediaType; // PEMQ_MEDIA_VIDEO or PEMQ_MEDIA_AUDIO
    int32_t codecType; // PEMQ_CODEC_*
    int32_t channelNo; // copied from the platform's frame
    int32_t sequenceId; // negative: a stream event, no frame (see the stream SDK)
    int32_t frameType; // PEMQ_FRAME_KEY for a key (I) frame
    int64_t timeStampUs; // microseconds since 1970 (wall-clock fields read as UTC)
    int64_t reserved0; // 0
    const uint8_t *data; // the frame's bytes (Annex B for video)
    int32_t dataLength; // bytes at data
    int32_t frameRate; // frames per second as the source states it; 0 or less: unknown
    int32_t width; // picture width as the source states it (0: unknown)
    int32_t decodeFlag; // 1
    int32_t height; // picture height as the source states it (0: unknown)
    int32_t sampleRate; // audio samples per second
    int32_t isVideo; // 1 when mediaType is PEMQ_MEDIA_VIDEO, else 0
    int32_t reserved1; // 0
    int32_t audioChannels; // audio channel count
    int32_t reserved2; // 0
    int32_t reserved3; // 0
};

// Handed to the decode callback for every picture shown.
struct ST_PemqDecodedFrameInfo {
    int32_t width;
    int32_t height;
    int64_t timeStampUs; // the time stamp of the frame the picture came from
};

enum PemqMediaType : int32_t { PEMQ_MEDIA_VIDEO = 1, PEMQ_MEDIA_AUDIO = 2 };
enum PemqFrameType : int32_t { PEMQ_FRAME_KEY = 1, PEMQ_FRAME_PREDICTED = 2 };
enum PemqCodecType : int32_t {
    PEMQ_CODEC_H264 = 1,
    PEMQ_CODEC_H265 = 2,
    PEMQ_CODEC_G711U = 101,
    PEMQ_CODEC_G711A = 102, // the talk encoder type: G.711 A-law, 8 kHz mono
};

// Result codes besides 0.
enum PemqResult : int {
    PEMQ_ERR_QUEUE_FULL = -13, // Player_InputAVFrame: drop the frame and reset
    PEMQ_ERR_BAD_ARGUMENT = -10103, // unknown handle or invalid argument
    PEMQ_ERR_NO_PICTURE = -10106, // snapshot before any picture was decoded
    PEMQ_ERR_NO_FREE_PLAYER = -10110, // more than 128 players open
    PEMQ_ERR_UNSUPPORTED_CODEC = -10114,
    PEMQ_ERR_UNKNOWN_PICTURE_FORMAT = -10117,
    PEMQ_ERR_FILE_NOT_WRITABLE = -10118,
};

// Runs on the player's decode thread once per picture shown. The picture
// pointer and size describe the picture's first (luma) plane; the record and
// the picture are valid during the call only.
typedef int (*PemqDecodeCallBack)(
    int handle, const uint8_t *picture, int pictureSize, const ST_PemqDecodedFrameInfo *info, void *user);
// Runs on the library's capture thread for every encoded talk frame.
typedef int (*PemqAudioCaptureCallBack)(int handle, const ST_AVFrameData *frame, void *user);

// Figures a test reads through PemqPlayerTest_GetCounters.
struct ST_PemqPlayerTestCounters {
    int64_t framesInput; // video frames accepted by Player_InputAVFrame
    int64_t framesDecoded; // pictures out of the decoder
    int64_t framesShown; // pictures presented (drawn, or due when headless)
    int64_t framesDropped; // pictures dropped for lateness
    int64_t framesUndecodable; // frames the decoder rejected
    int64_t audioFramesInput;
    int64_t audioFramesPlayed;
    int64_t queueLength; // frames waiting for the decode thread
    int64_t lastTimeStampUs; // time stamp of the picture on screen; -1: none
    int32_t lastWidth;
    int32_t lastHeight;
    int32_t isDrawing; // 1 while pictures go to a window
    int32_t isSharedImage; // 1 while the pictures go to the X server as shared-memory images
    int64_t framesDrawn; // shown pictures sent to a window (not those the X server had no room for)
};

PEMQPLAYER_API int Player_OpenStream(int *handle, int reserved1, int reserved2, int openMode);
PEMQPLAYER_API int Player_CloseStream(int handle);
PEMQPLAYER_API int Player_Play(int handle, uint64_t window);
PEMQPLAYER_API int Player_Stop(int handle);
PEMQPLAYER_API int Player_Pause(int handle, int isPaused);
PEMQPLAYER_API int Player_SetSpeed(int handle, float speed);
PEMQPLAYER_API int Player_InputAVFrame(int handle, const ST_AVFrameData *frame);
PEMQPLAYER_API int Player_Reset(int handle);
PEMQPLAYER_API int Player_GetCurrentAVFrameTimeStamp(int handle, int64_t *timeStampUs);
PEMQPLAYER_API int Player_SetDecodeCallBack(int handle, PemqDecodeCallBack callback, void *user);
PEMQPLAYER_API int Player_SetUseTimeStamp(int handle, int isUsed);
PEMQPLAYER_API int Player_SetAutoResizeFlag(int handle, int isAutoResized);
PEMQPLAYER_API int Player_SetLivePlayFlag(int handle, int isLive);
PEMQPLAYER_API int Player_SetMaxDelayTime(int handle, int maxDelayMs);
PEMQPLAYER_API int Player_SetGridTypeFlag(int handle, const unsigned char *gridFlag);
PEMQPLAYER_API int Player_SetStretchMode(int handle, bool isStretched);
PEMQPLAYER_API int Player_SetDecodeMode(int handle, int decodeMode);
PEMQPLAYER_API int Player_SetDrawVideoFlag(int handle, unsigned char isDrawn);
PEMQPLAYER_API int Player_Refresh(int handle);
PEMQPLAYER_API int Player_ReShowWindow(int handle);
PEMQPLAYER_API int Player_RestoreVideo(int handle);
PEMQPLAYER_API int Player_PlaySound(int handle);
PEMQPLAYER_API int Player_StopSound(int handle);
PEMQPLAYER_API int Player_SetVolume(int handle, int volume);
PEMQPLAYER_API int Player_Snapshot(int handle, const char *path, const char *format);
PEMQPLAYER_API int PemqPlayer_SetCharSet(int charSet);
PEMQPLAYER_API int Player_ZoomInVideoEx(int handle, int x, int y, int width, int height);
PEMQPLAYER_API int Player_ResizeVideoWnd(int handle, int x, int y, int width, int height);

struct ST_PemqRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
PEMQPLAYER_API int Player_SetWindowViewPort(int handle, ST_PemqRect viewPort);
PEMQPLAYER_API int Player_SetFisheyeMountType(int handle, int mountType);
PEMQPLAYER_API int Player_SetFisheyeCeilingDesktopShowMode(int handle, int showMode);
PEMQPLAYER_API int Player_SetFisheyeWallShowMode(int handle, int showMode);
PEMQPLAYER_API int Player_SetPanoShowMode(int handle, int showMode);
PEMQPLAYER_API int Player_SetAutoCruise(int handle, bool isCruising);
PEMQPLAYER_API int Player_SetMouseButtonOperation(int handle, int button, int action, double x, double y);
PEMQPLAYER_API int Player_SetMouseDragOperation(int handle, double x, double y);
PEMQPLAYER_API int Player_SetMouseScrollOperation(int handle, double delta, double x, double y);

PEMQPLAYER_API int AudioCapture_SetStreamFormat(int handle, int streamFormat);
PEMQPLAYER_API int AudioCapture_SetEncoderType(int handle, int encoderType);
PEMQPLAYER_API int AudioCapture_Start(int handle);
PEMQPLAYER_API int AudioCapture_Stop(int handle);
PEMQPLAYER_API int AudioCapture_SetCallback(int handle, PemqAudioCaptureCallBack callback, void *user);

PEMQPLAYER_API int MP4Package_Open(int *mp4Handle, const char *path);
PEMQPLAYER_API int MP4Package_Write(int mp4Handle, const ST_AVFrameData *frame);
PEMQPLAYER_API int MP4Package_Close(int mp4Handle);

// Test-only exports: figures and the arguments last given to exports whose
// effect is not visible in the picture.
PEMQPLAYER_API int PemqPlayerTest_GetCounters(int handle, ST_PemqPlayerTestCounters *counters);
// Copies the arguments last given to the named export (for example
// "Player_SetFisheyeMountType") into values; returns how many there are, 0
// when it was never called, or a negative code for a bad handle.
PEMQPLAYER_API int PemqPlayerTest_GetLastArguments(
    int handle, const char *exportName, double *values, int maxCount);
// While held, the decode thread takes no frame from the queue.
PEMQPLAYER_API int PemqPlayerTest_HoldDecoding(int handle, int isHeld);
PEMQPLAYER_API int PemqPlayerTest_OpenPlayerCount();
// Calls since the library was loaded that named a player or MP4 handle that
// is not open (0, never opened, or already closed).
PEMQPLAYER_API int PemqPlayerTest_BadHandleCount();

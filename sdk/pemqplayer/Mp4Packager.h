#pragma once

#include "PemqPlayerSDK.h"

#include <mutex>
#include <string>

struct AVFormatContext;
struct AVPacket;

// Writes video frames into an MP4 file by stream copy, as fragmented MP4 with
// one fragment per key frame: a file cut short by a crash or a kill still
// plays up to its last complete fragment. Audio frames are accepted and left
// out. The file starts at the first key frame, whose parameter sets become the
// track's. Safe from any thread.
class Mp4Packager
{
public:
    Mp4Packager() = default;
    ~Mp4Packager();
    Mp4Packager(const Mp4Packager &) = delete;
    Mp4Packager &operator=(const Mp4Packager &) = delete;

    // Creates the file; PEMQ_ERR_FILE_NOT_WRITABLE when it cannot be.
    int open(const std::string &path);
    int write(const ST_AVFrameData &frame);
    // Finishes the file; also done by the destructor.
    int close();

private:
    int start(const ST_AVFrameData &keyFrame);

    int closeLocked();

    std::mutex m_mutex; // guards everything below
    AVFormatContext *m_format = nullptr;
    AVPacket *m_packet = nullptr;
    bool m_isStarted = false;
    int32_t m_codecType = 0;
    int64_t m_firstTimeStampUs = 0;
    int64_t m_lastPts = -1;
};

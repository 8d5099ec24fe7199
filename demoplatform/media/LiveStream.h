#pragma once

#include "FrameStamper.h"
#include "MediaFrame.h"
#include "StreamProfile.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// The live stream of one channel and stream id: one encoder, its frames fanned
// out to every viewer. A new viewer's first frame is a key frame; otherwise a
// key frame comes every second. Time stamps are microseconds since 1970; the
// picture shows the local time. The frames are made on the stream's own thread
// while it has viewers, and the viewers are called there.
class LiveStream
{
public:
    using Viewer = std::function<void(const MediaFrame &)>;

    // captionKey: the channel uid whose PTZ caption (PtzCaptions) the
    // pictures show, empty for none.
    LiveStream(const QString &channelName, int streamId, const StreamProfile &profile,
        const QString &captionKey = QString());
    ~LiveStream();
    LiveStream(const LiveStream &) = delete;
    LiveStream &operator=(const LiveStream &) = delete;

    // Returns the viewer's id.
    int addViewer(Viewer viewer);
    // Once it returns the viewer is not called any more (when called by the
    // viewer itself: once that call returns).
    void removeViewer(int viewerId);
    int viewerCount() const;
    const StreamProfile &profile() const { return m_profile; }

private:
    void run();

    const QString m_channelName;
    const QString m_captionKey;
    const int m_streamId;
    const StreamProfile m_profile;

    mutable std::mutex m_mutex; // guards the viewers, the flags and the stamper
    std::condition_variable m_wake;
    struct ViewerEntry {
        Viewer viewer;
        bool hasStarted = false; // has had its first key frame
    };
    std::map<int, ViewerEntry> m_viewers;
    int m_nextViewerId = 1;
    bool m_isKeyOwed = true;
    bool m_isStopping = false;
    FrameStamper m_stamper;
    // Held while viewers are called, so removeViewer can wait for a call in progress.
    std::mutex m_deliveryMutex;
    std::thread m_thread;
};

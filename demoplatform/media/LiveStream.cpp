#include "LiveStream.h"

#include "PtzMotion.h"
#include "StreamEncoder.h"
#include "SensorLook.h"
#include "StreamPictureRenderer.h"

#include <QDateTime>

#include <chrono>
#include <vector>

LiveStream::LiveStream(
    const QString &channelName, int streamId, const StreamProfile &profile, const QString &captionKey)
    : m_channelName(channelName)
    , m_captionKey(captionKey)
    , m_streamId(streamId)
    , m_profile(profile)
    , m_stamper(profile)
{
    m_thread = std::thread([this] { run(); });
}

LiveStream::~LiveStream()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int LiveStream::addViewer(Viewer viewer)
{
    int id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = m_nextViewerId++;
        m_viewers.emplace(id, ViewerEntry { std::move(viewer), false });
        m_isKeyOwed = true; // the new viewer starts with a key frame
    }
    m_wake.notify_all();
    return id;
}

void LiveStream::removeViewer(int viewerId)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_viewers.erase(viewerId);
    }
    if (std::this_thread::get_id() != m_thread.get_id()) {
        std::lock_guard<std::mutex> waitForDelivery(m_deliveryMutex);
    }
}

int LiveStream::viewerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_viewers.size());
}

void LiveStream::run()
{
    // Encoder and renderer live on this thread only; they are made when the
    // first viewer comes, so an unwatched channel costs nothing.
    std::unique_ptr<StreamEncoder> encoder;
    const StreamPictureRenderer renderer(m_profile.size, m_channelName, m_streamId);
    const auto interval = std::chrono::microseconds(1'000'000 / qMax(1, m_profile.frameRate));
    auto due = std::chrono::steady_clock::now();
    int frameInSecond = 0;
    qint64 lastSecond = -1;
    for (;;) {
        bool isKeyForced;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_viewers.empty()) {
                m_wake.wait(lock, [this] { return m_isStopping || !m_viewers.empty(); });
                due = std::chrono::steady_clock::now();
            } else {
                m_wake.wait_until(lock, due, [this] { return m_isStopping; });
            }
            if (m_isStopping)
                return;
            if (m_viewers.empty())
                continue;
            isKeyForced = m_isKeyOwed;
            m_isKeyOwed = false;
        }
        due += interval;
        if (!encoder)
            encoder = std::make_unique<StreamEncoder>(m_profile);
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 second = now.toSecsSinceEpoch();
        frameInSecond = second == lastSecond ? frameInSecond + 1 : 0;
        lastSecond = second;
        const StreamEncoder::Packet packet = encoder->encode(
            SensorLooks::lookOf(m_captionKey)
                .applied(renderer.render(now, frameInSecond, m_profile.frameRate,
                    m_captionKey.isEmpty() ? QString()
                                           : PtzCaptions::textOf(m_captionKey, now.toMSecsSinceEpoch()))),
            isKeyForced);
        if (packet.data.isEmpty())
            continue;

        std::lock_guard<std::mutex> delivery(m_deliveryMutex);
        std::vector<Viewer> viewers;
        MediaFrame frame;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            frame = m_stamper.stamp(packet.data, packet.isKey, now.toMSecsSinceEpoch() * 1000);
            // A viewer that came while this frame was made waits for the key
            // frame it is owed. A stream without key marks starts at once.
            for (auto &entry : m_viewers) {
                entry.second.hasStarted = entry.second.hasStarted || packet.isKey || !m_profile.hasKeyFrames;
                if (entry.second.hasStarted)
                    viewers.push_back(entry.second.viewer);
            }
        }
        for (const Viewer &viewer : viewers)
            viewer(frame);
    }
}

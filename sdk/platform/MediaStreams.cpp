/*
 * Turns a media-server session into a viewer of a channel's live stream and passes the frames on
 * to it. Requests, the viewer table and the sending belong to the engine thread, while frames
 * arrive on the stream's own thread and cross over by queued calls. A counter in each Viewer tells
 * how many frames are still waiting to cross, and the stream's thread uses it to decide when to
 * skip. Streams stay in m_live after their last viewer leaves and are reused by the next request
 * for the same key.
 */
#include "MediaStreams.h"

#include "LiveStream.h"
#include "PlatformSession.h"
#include "PlatformStore.h"

#include "OstrelMessages.h"

#include <QCborMap>
#include <QPointer>

#include <atomic>

namespace demo {

namespace {
// Frames waiting for the engine thread beyond this are dropped up to the next
// key frame, so a slow viewer skips rather than falls behind.
constexpr int kMaxFramesInFlight = 50;

// Runs once per viewer, after the skip test, so a dropped frame costs no map. The codec is 2 for
// HEVC and 1 otherwise.
QCborMap itemOf(const MediaFrame &frame)
{
    QCborMap msg;
    msg.insert(QStringLiteral("seq"), frame.sequenceId);
    msg.insert(QStringLiteral("key"), frame.isKey);
    msg.insert(QStringLiteral("ts"), qint64(frame.timeStampUs));
    msg.insert(QStringLiteral("rate"), frame.frameRate);
    msg.insert(QStringLiteral("codec"), frame.isHevc ? 2 : 1);
    msg.insert(QStringLiteral("w"), frame.width);
    msg.insert(QStringLiteral("h"), frame.height);
    msg.insert(QStringLiteral("data"), frame.data);
    return msg;
}
} // namespace

// Shared by two threads: the stream's thread raises framesInFlight and the engine thread lowers
// it, hence the atomic. The stream pointer does not own; m_live does, and must keep the stream for
// as long as a Viewer names it.
struct MediaStreams::Viewer {
    LiveStream *stream = nullptr;
    int viewerId = 0;
    std::atomic<int> framesInFlight { 0 };
    std::atomic<bool> isSkippingToKey { false };
};

MediaStreams::MediaStreams(PlatformStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

MediaStreams::~MediaStreams()
{
    // keys() returns a copy, so stopViewing() can take entries out of the hash during the loop.
    // Viewers go before the streams because stopViewing() uses their stream pointers.
    for (PlatformSession *session : m_viewers.keys())
        stopViewing(session);
    m_live.clear(); // joins the stream threads before this object goes
}

bool MediaStreams::handles(const QString &className)
{
    return className == QLatin1String("OstrelLiveOpenRequestMessage");
}

// The cast is unchecked and holds for the one class name that handles() accepts, so handles() must
// be asked first.
QCborValue MediaStreams::answer(
    PlatformSession *session, const RoutedRequest &request, RequestRouter &router, int &code)
{
    const auto &open = static_cast<const OstrelLiveOpenRequestMessage &>(*request.message);
    QJsonObject stated;
    code = session->server() == QLatin1String("media")
        ? openLive(session, QString::fromStdString(open.getChannelUID()), open.stream_id, &stated)
        : -7009;
    if (code != 0)
        return router.answerWithCode(request, code);
    int ignored = 0;
    return router.answerWithFields(request, stated, ignored);
}

int MediaStreams::openLive(
    PlatformSession *session, const QString &channelUid, int streamId, QJsonObject *stated)
{
    ChannelRow channel;
    if (!m_store.channelByUid(channelUid, channel))
        return -7014;
    if (channel.state != 1)
        return -6004;
    // Comes after both refusals, so a request for an unknown or offline channel leaves the
    // session's current stream running.
    stopViewing(session); // one stream per session
    const QString key = channelUid + QLatin1Char('/') + QString::number(streamId);
    // The lookup inserts an empty pointer for a new key. A second viewer of "DEV00002_001/2" finds
    // the stream already there and shares it.
    auto &live = m_live[key];
    if (!live)
        live = std::make_unique<LiveStream>(channel.name, streamId, StreamProfile::defaultFor(streamId));
    const StreamProfile &profile = live->profile();
    stated->insert(QStringLiteral("frame_rate"), profile.frameRate);
    stated->insert(QStringLiteral("width"), profile.size.width());
    stated->insert(QStringLiteral("height"), profile.size.height());

    auto viewer = std::make_shared<Viewer>();
    viewer->stream = live.get();
    QPointer<PlatformSession> target = session;
    // The callback holds a weak reference, so a frame that arrives after stopViewing() has let go
    // of the viewer finds nothing and is ignored.
    std::weak_ptr<Viewer> weakViewer = viewer;
    // Runs on the live stream's thread.
    viewer->viewerId = live->addViewer([this, target, weakViewer](const MediaFrame &frame) {
        const std::shared_ptr<Viewer> v = weakViewer.lock();
        if (!v)
            return;
        // With 50 frames waiting, skipping starts. It lasts until a key frame even if the queue
        // drains sooner, because the frames in between build on dropped ones. A key frame passes
        // whatever the count.
        if (v->framesInFlight.load() >= kMaxFramesInFlight)
            v->isSkippingToKey = true;
        if (v->isSkippingToKey && !frame.isKey)
            return;
        v->isSkippingToKey = false;
        ++v->framesInFlight;
        const zizari::WireEnvelope envelope(zizari::WireEnvelope::Kind::Stream, 0, 0, itemOf(frame));
        QMetaObject::invokeMethod(
            this,
            [target, weakViewer, envelope] {
                if (const std::shared_ptr<Viewer> v = weakViewer.lock())
                    --v->framesInFlight;
                // The QPointer becomes null when the session is destroyed, which can happen while
                // the call is queued; it is therefore tested here and not on the stream's thread.
                if (target)
                    target->send(envelope);
            },
            Qt::QueuedConnection);
    });
    // Until this line the local pointer keeps the viewer alive, so a frame that comes right after
    // addViewer() already finds it.
    m_viewers.insert(session, viewer);
    return 0;
}

// For a session that views nothing, take() yields a null pointer and the call does nothing, so it
// can be repeated freely.
void MediaStreams::stopViewing(PlatformSession *session)
{
    const std::shared_ptr<Viewer> viewer = m_viewers.take(session);
    if (viewer)
        viewer->stream->removeViewer(viewer->viewerId);
}

// The table is keyed by the session's address, so the entry has to go with the session; a later
// one at the same address would otherwise match it.
void MediaStreams::onSessionClosed(PlatformSession *session)
{
    stopViewing(session);
}

} // namespace demo

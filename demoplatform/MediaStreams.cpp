/*
 * Opens live streams, playbacks and talks for sessions of the media server and carries their
 * frames to the clients. answer() takes each request through the grant check, any failure set by
 * failOpens(), and then the open itself. An open stream is held in m_viewers or m_playbacks, with
 * its channel in m_watched, and stopViewing() undoes both. Frames arise on the streams' own
 * threads; post() queues them to the engine thread, where the session maps are used and the
 * sending is done.
 */
#include "MediaStreams.h"

#include "DeviceHoldings.h"
#include "LiveStream.h"
#include "MenuIds.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "RecordPlayback.h"
#include "RecordSegmentStore.h"

#include "OstrelMessages.h"

#include <QCborMap>
#include <QPointer>

#include <atomic>

namespace demo {

namespace {
// Frames waiting for the engine thread beyond this are dropped up to the next
// key frame, so a slow viewer skips rather than falls behind.
constexpr int kMaxFramesInFlight = 50;

// Packs a frame under the keys of the stream message; codec is 2 for HEVC and 1 otherwise.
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

// One session's view of a live stream. m_viewers owns it, while the frame callback holds only a
// weak reference.
struct MediaStreams::Viewer {
    LiveStream *stream = nullptr;
    int viewerId = 0;
    // Shared, because calls already queued by post() still lower the count after the viewer itself
    // is gone.
    std::shared_ptr<std::atomic<int>> framesInFlight = std::make_shared<std::atomic<int>>(0);
    // Set when too many frames wait and cleared by the next key frame that is sent.
    std::atomic<bool> isSkippingToKey { false };
};

// The "streams" document is read once, here; the written settings are read anew in each call of
// profile().
MediaStreams::MediaStreams(PlatformStore &store, Journal journal, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_journal(std::move(journal))
    , m_options(store.document(QStringLiteral("streams")).toObject())
    , m_records(store)
{
}

// The rate is an average over the whole login, not the current one: 1,000,000 bytes sent in 10
// seconds give 800 kbit/s.
QVector<MediaStreams::LiveRelay> MediaStreams::liveRelays() const
{
    QVector<LiveRelay> relays;
    const QDateTime now = QDateTime::currentDateTime();
    for (auto it = m_viewers.begin(); it != m_viewers.end(); ++it) {
        PlatformSession *session = it.key();
        LiveRelay relay;
        relay.channelUid = m_watched.value(session).channelUid;
        relay.ip = session->peerAddress();
        relay.port = session->peerPort();
        relay.requestTime = session->loginTime();
        // At least one second, so that a session just logged in, or a clock set back, does not
        // lead to a division by zero or a negative rate.
        const qint64 seconds = qMax<qint64>(1, relay.requestTime.secsTo(now));
        relay.bitRateKbps = int(session->bytesSent() * 8 / 1000 / seconds);
        relays.append(relay);
    }
    std::sort(relays.begin(), relays.end(),
        [](const LiveRelay &a, const LiveRelay &b) { return a.requestTime < b.requestTime; });
    return relays;
}

RecordSegmentStore &MediaStreams::recordSegments()
{
    return m_records.segments();
}

MediaStreams::~MediaStreams()
{
    m_isClosing = true; // the engine's journal is gone by now
    // keys() returns a separate list, which is needed because stopViewing() removes entries from
    // the map while the loop runs.
    for (PlatformSession *session : m_viewers.keys())
        stopViewing(session);
    for (PlatformSession *session : m_playbacks.keys())
        stopViewing(session);
    m_live.clear(); // joins the stream threads before this object goes
}

// Keep this list in step with answer(): its last branch casts every remaining class to the
// playback control message, so a class added here needs a branch of its own there.
bool MediaStreams::handles(const QString &className)
{
    static const QStringList classes = { QStringLiteral("OstrelLiveOpenRequestMessage"),
        QStringLiteral("OstrelPlayBackOpenRequestMessage"), QStringLiteral("OstrelPlayBackRequestMessage"),
        QStringLiteral("OstrelTalkOpenRequestMessage"), QStringLiteral("OstrelTalkCloseRequestMessage") };
    return classes.contains(className);
}

// Fields are sent back only when an open succeeded and stated some; every other outcome is
// answered with the bare code.
QCborValue MediaStreams::answer(
    PlatformSession *session, const RoutedRequest &request, RequestRouter &router, int &code)
{
    QJsonObject stated;
    const QString &name = request.className;
    if (session->server() != QLatin1String("media")) {
        code = -7009;
    } else if (name == QLatin1String("OstrelLiveOpenRequestMessage")) {
        const auto &open = static_cast<const OstrelLiveOpenRequestMessage &>(*request.message);
        const QString uid = QString::fromStdString(open.getChannelUID());
        // The grant comes first, so a session without the right one does not use up a failure that
        // was set for the channel.
        code = grantCode(session, SessionGrant::Kind::Live, uid);
        if (code == 0)
            code = takeOpenFailure(uid);
        if (code == 0)
            code = openLive(session, uid, open.stream_id, &stated);
        journalOpen(session, request, code);
    } else if (name == QLatin1String("OstrelPlayBackOpenRequestMessage")) {
        const auto &open = static_cast<const OstrelPlayBackOpenRequestMessage &>(*request.message);
        const QString uid = QString::fromStdString(open.getChannelUID());
        // A download takes a download grant, a playback a record grant.
        code = grantCode(session, open.download != 0 ? SessionGrant::Kind::Download : SessionGrant::Kind::Record, uid);
        if (code == 0)
            code = takeOpenFailure(uid);
        if (code == 0)
            code = openPlayback(session, open, &stated);
        journalOpen(session, request, code);
    } else if (name == QLatin1String("OstrelTalkOpenRequestMessage")) {
        code = openTalk(
            session, static_cast<const OstrelTalkOpenRequestMessage &>(*request.message).encoder_type);
    } else if (name == QLatin1String("OstrelTalkCloseRequestMessage")) {
        closeTalk(session);
        code = 0;
    } else {
        const auto &ctrl = static_cast<const OstrelPlayBackRequestMessage &>(*request.message);
        // The copy of the pointer keeps the playback alive during the call; a session without a
        // playback gets -7009.
        const std::shared_ptr<RecordPlayback> playback = m_playbacks.value(session);
        code = playback
            ? playback->control(ctrl.ctrl_code, QString::fromStdString(ctrl.getPlayRecTime()), ctrl.speed)
            : -7009;
    }
    if (code != 0 || stated.isEmpty())
        return router.answerWithCode(request, code);
    int ignored = 0;
    return router.answerWithFields(request, stated, ignored);
}

// A missing grant, one of another kind and one for another channel all give the same code. A live
// grant for a channel therefore opens no playback of it.
int MediaStreams::grantCode(PlatformSession *session, SessionGrant::Kind kind, const QString &channelUid)
{
    const SessionGrant *grant = session->grant();
    return grant && grant->kind == kind && grant->target == channelUid ? 0 : -6047;
}

// Starts from the configured profile and lays the written settings for this channel and stream
// over it. A missing channel or stream entry ends in an empty object, since each toObject() turns
// an absent value into one.
StreamProfile MediaStreams::profile(const QString &channelUid, int streamId) const
{
    StreamProfile profile = m_options.profile(channelUid, streamId);
    StreamOptions::applyWritten(profile,
        m_store.document(StreamOptions::writtenDocumentName())
            .toObject()
            .value(channelUid)
            .toObject()
            .value(QString::number(streamId))
            .toObject());
    return profile;
}

// Uses up one set failure. With a count of 2, the first open takes the code and leaves 1, the
// second takes it and removes the entry, and the third gets 0.
int MediaStreams::takeOpenFailure(const QString &channelUid)
{
    const auto it = m_openFailures.find(channelUid);
    if (it == m_openFailures.end())
        return 0;
    // Read before the entry may be erased, as the iterator is not valid after that.
    const int code = it->code;
    if (--it->timesLeft <= 0)
        m_openFailures.erase(it);
    return code;
}

// A count of zero or less, or code 0, withdraws a set failure; otherwise the new one replaces the
// old with its remaining count. Stored entries thus always have a code other than 0, which
// takeOpenFailure() needs as its sign for "none".
void MediaStreams::failOpens(const QString &channelUid, int code, int times)
{
    if (times <= 0 || code == 0)
        m_openFailures.remove(channelUid);
    else
        m_openFailures.insert(channelUid, { code, times });
}

// Silent during destruction and when no journal function was given.
void MediaStreams::journal(PlatformSession *session, const QString &function, const QJsonObject &fields)
{
    if (!m_isClosing && m_journal)
        m_journal(session, function, fields);
}

// One line per open, with what it asked for and its result. The grant the
// session logged in with never reaches the journal.
void MediaStreams::journalOpen(PlatformSession *session, const RoutedRequest &request, int code)
{
    QJsonObject fields { { QStringLiteral("user"), session->userName() },
        { QStringLiteral("password"), QStringLiteral("***") }, { QStringLiteral("code"), code } };
    // Called for the two open requests only, so whatever is not a live open can be cast to a
    // playback open below.
    if (request.className == QLatin1String("OstrelLiveOpenRequestMessage")) {
        const auto &open = static_cast<const OstrelLiveOpenRequestMessage &>(*request.message);
        fields.insert(QStringLiteral("channel"), QString::fromStdString(open.getChannelUID()));
        fields.insert(QStringLiteral("stream"), open.stream_id);
        journal(session, QStringLiteral("KPT_LiveOpen"), fields);
        return;
    }
    const auto &open = static_cast<const OstrelPlayBackOpenRequestMessage &>(*request.message);
    fields.insert(QStringLiteral("channel"), QString::fromStdString(open.getChannelUID()));
    fields.insert(QStringLiteral("stream"), open.stream_id);
    fields.insert(QStringLiteral("start"), QString::fromStdString(open.start_time));
    fields.insert(QStringLiteral("end"), QString::fromStdString(open.end_time));
    fields.insert(QStringLiteral("playRecTime"), QString::fromStdString(open.play_rec_time));
    fields.insert(QStringLiteral("download"), open.download);
    journal(session, QStringLiteral("KPT_PlayBackOpen"), fields);
}

int MediaStreams::openLive(
    PlatformSession *session, const QString &channelUid, int streamId, QJsonObject *stated)
{
    ChannelRow channel;
    // Both refusals come before stopViewing(), so a failed open leaves the session's present
    // stream running.
    if (!m_store.channelByUid(channelUid, channel))
        return -7014;
    if (channel.state != 1)
        return -6004;
    stopViewing(session); // one stream per session
    // Viewers of the same channel and stream number share one LiveStream; a stream is made by its
    // first viewer and stays in m_live after the last has left.
    const QString key = channelUid + QLatin1Char('/') + QString::number(streamId);
    auto &live = m_live[key];
    if (!live)
        live = std::make_unique<LiveStream>(
            channel.name, streamId, this->profile(channelUid, streamId), channelUid);
    // Taken from the stream itself rather than read afresh, so the answer states what a stream
    // made by an earlier viewer really uses.
    const StreamProfile &profile = live->profile();
    stated->insert(QStringLiteral("frame_rate"), profile.frameRate);
    stated->insert(QStringLiteral("width"), profile.size.width());
    stated->insert(QStringLiteral("height"), profile.size.height());

    auto viewer = std::make_shared<Viewer>();
    viewer->stream = live.get();
    const QPointer<PlatformSession> target = session; // made here, on the engine thread
    // The stream keeps the callback, so a strong reference would let the callback prolong the
    // viewer's life. Once stopViewing() has let the viewer go, lock() fails and the frame is
    // discarded.
    std::weak_ptr<Viewer> weakViewer = viewer;
    // Runs on the live stream's thread.
    viewer->viewerId = live->addViewer([this, target, weakViewer](const MediaFrame &frame) {
        const std::shared_ptr<Viewer> v = weakViewer.lock();
        if (!v)
            return;
        // Reaching the limit starts the skipping, and a lower count does not end it, since frames
        // between key frames depend on those dropped. If a frame finds 50 waiting, it and its
        // successors are dropped even when the count falls to 30, until a key frame comes; that
        // one is sent even at the limit.
        if (v->framesInFlight->load() >= kMaxFramesInFlight)
            v->isSkippingToKey = true;
        if (v->isSkippingToKey && !frame.isKey)
            return;
        v->isSkippingToKey = false;
        post(target, &frame, 0, v->framesInFlight);
    });
    // Frames posted since addViewer() wait in the engine thread's queue until this call has
    // returned, so they already find the session in m_watched.
    m_viewers.insert(session, viewer);
    m_watched.insert(session, { channelUid, streamId });
    return 0;
}

int MediaStreams::openPlayback(
    PlatformSession *session, const OstrelPlayBackOpenRequestMessage &request, QJsonObject *stated)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    ChannelRow channel;
    if (!m_store.channelByUid(uid, channel))
        return -7014;
    RecordSegmentStore &segments = m_records.segments();
    if (!segments.hasRecorded(uid))
        return -7013;
    // Both ends of the range are required. The position to play from may be empty, which hands
    // open() an invalid time, but a text that cannot be read is refused.
    const QDateTime begin = recordtime::fromText(QString::fromStdString(request.start_time));
    const QDateTime end = recordtime::fromText(QString::fromStdString(request.end_time));
    const QString playRecordTime = QString::fromStdString(request.play_rec_time);
    const QDateTime from = recordtime::fromText(playRecordTime);
    if (!begin.isValid() || !end.isValid() || (!playRecordTime.isEmpty() && !from.isValid()))
        return -6048;
    const StreamProfile profile = m_options.profile(uid, request.stream_id);
    const bool isDownload = request.download != 0;
    // Built and opened before the old stream is stopped, so that a failure here also leaves the
    // session as it was.
    auto stream = std::make_unique<RecordStream>(
        channel.name, request.stream_id, profile, segments.segments(uid, begin, end), begin, end, isDownload);
    if (const int code = stream->open(from))
        return code;
    // Must come before the inserts below, because it removes this session's entries from the same
    // maps.
    stopViewing(session); // one stream per session
    stated->insert(QStringLiteral("frame_rate"), profile.frameRate);
    stated->insert(QStringLiteral("width"), profile.size.width());
    stated->insert(QStringLiteral("height"), profile.size.height());
    // The callback passes this counter to post(), which raises and lowers it; the playback gets
    // the same one and can see how many of its frames still wait.
    auto framesInFlight = std::make_shared<std::atomic<int>>(0);
    m_playbacks.insert(session,
        std::make_shared<RecordPlayback>(
            std::move(stream), isDownload,
            [this, target = QPointer<PlatformSession>(session), framesInFlight](
                const MediaFrame *frame, int eventCode) { post(target, frame, eventCode, framesInFlight); },
            framesInFlight));
    m_watched.insert(session, { uid, request.stream_id });
    return 0;
}

// Called on stream threads as well as on the engine thread. A null frame makes a pure event, which
// carries only its code.
void MediaStreams::post(const QPointer<PlatformSession> &target, const MediaFrame *frame, int eventCode,
    const std::shared_ptr<std::atomic<int>> &framesInFlight)
{
    // Packed before the call is queued, so the frame pointer is not needed once post() returns.
    const zizari::WireEnvelope envelope(
        zizari::WireEnvelope::Kind::Stream, 0, eventCode, frame ? QCborValue(itemOf(*frame)) : QCborValue());
    // Raised before queueing; otherwise the engine thread could lower the count first.
    ++*framesInFlight;
    const bool isFrame = frame != nullptr;
    // With this object as the context, Qt runs the call on its thread and discards it if the
    // object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, target, framesInFlight, envelope, isFrame] {
            // Lowered even when the session is gone or the frame is held back, or the count would
            // stay too high.
            --*framesInFlight;
            // A frame of a stream that has ended meanwhile stays behind: the
            // stream's closing event is its last word.
            if (target && (!isFrame || m_watched.contains(target.data())))
                target->send(envelope);
        },
        Qt::QueuedConnection);
}

// Ends whatever the session has open: talk, live view or playback. With nothing open it does
// nothing and journals nothing, so callers need not check first.
void MediaStreams::stopViewing(PlatformSession *session)
{
    closeTalk(session);
    const std::shared_ptr<Viewer> viewer = m_viewers.take(session);
    // The stream is told before the viewer is released, as the id needed for it is kept there.
    if (viewer)
        viewer->stream->removeViewer(viewer->viewerId);
    const bool wasPlayback = m_playbacks.remove(session) > 0; // joins its sender thread
    // Taken out of the map but kept here, because the journal line still needs the channel and the
    // stream number.
    const Watched watched = m_watched.take(session);
    if (viewer || wasPlayback) {
        journal(session, viewer ? QStringLiteral("KPT_LiveClose") : QStringLiteral("KPT_PlayBackClose"),
            { { QStringLiteral("channel"), watched.channelUid },
                { QStringLiteral("stream"), watched.streamId } });
    }
}

// A talk goes to the channel the session is watching live, which is why the request needs no
// channel; a session with only a playback, or with nothing open, is refused.
int MediaStreams::openTalk(PlatformSession *session, int encoderType)
{
    if (!m_viewers.contains(session))
        return -7009;
    const QString channelUid = m_watched.value(session).channelUid;
    if (!m_options.isTalkAllowed(channelUid))
        return -13;
    // Talking to a camera is a channel privilege of its own.
    const SessionGrant *grant = session->grant();
    if (!grant || checkHolding(m_store, grant->userId, channelUid, 0, { channelright::kTalk }) != 0)
        return kNoRightCode;
    // A second open ends the running talk with its own summary line before the new one starts.
    closeTalk(session);
    m_talking.insert(session, channelUid);
    m_talk.open(channelUid, encoderType);
    return 0;
}

// Ends the session's talk, if any, with its summary line.
void MediaStreams::closeTalk(PlatformSession *session)
{
    const auto it = m_talking.find(session);
    if (it == m_talking.end())
        return;
    // Copied out, since erasing the entry invalidates the iterator.
    const QString channelUid = *it;
    m_talking.erase(it);
    m_talk.close(channelUid);
    journal(session, QStringLiteral("KPT_TalkClose"), m_talk.report(channelUid, false));
}

void MediaStreams::onStreamEnvelope(PlatformSession *session, const zizari::WireEnvelope &envelope)
{
    const auto it = m_talking.constFind(session);
    if (it == m_talking.constEnd())
        return; // no talk open: nothing to count
    // Only the sequence number and the size of the data are used; when either is missing, it
    // counts as 0.
    const QCborMap msg = envelope.msg.toMap();
    m_talk.add(*it, int(msg.value(QStringLiteral("seq")).toInteger()),
        int(msg.value(QStringLiteral("data")).toByteArray().size()));
}

// Stream number 0 stands for all streams of the channel. With one viewer on stream 1 and one on
// stream 2, 0 reaches both and returns 2, while 2 reaches one. The streams stay open.
int MediaStreams::sendEvent(const QString &channelUid, int streamId, int code)
{
    int count = 0;
    for (auto it = m_watched.begin(); it != m_watched.end(); ++it) {
        if (it->channelUid != channelUid || (streamId != 0 && it->streamId != streamId))
            continue;
        // Sent directly, not through post(), so frames still in the queue follow the event.
        it.key()->send(zizari::WireEnvelope(zizari::WireEnvelope::Kind::Stream, 0, code));
        ++count;
    }
    return count;
}

int MediaStreams::drop(const QString &channelUid)
{
    // Collected first, because stopViewing() changes m_watched and would upset a loop over it.
    QList<PlatformSession *> targets;
    for (auto it = m_watched.begin(); it != m_watched.end(); ++it) {
        if (it->channelUid == channelUid)
            targets.append(it.key());
    }
    for (PlatformSession *session : targets) {
        // Comes before the drop, so the closing line is journalled while the session is still
        // connected.
        stopViewing(session);
        session->drop(5);
    }
    return targets.size();
}

// Tests a grant against the user's present rights, so one that was valid when issued can fail here
// later.
bool MediaStreams::grantHolds(const PlatformStore &store, const SessionGrant &grant)
{
    switch (grant.kind) {
    case SessionGrant::Kind::Live:
        return checkHolding(store, grant.userId, grant.target, 0, { channelright::kLiveView }) == 0;
    case SessionGrant::Kind::Record:
        return checkHolding(store, grant.userId, grant.target, 0, { channelright::kPlayback }) == 0;
    // A download needs both the channel right and the download menu; losing either one ends it.
    case SessionGrant::Kind::Download:
        return checkHolding(store, grant.userId, grant.target, 0, { channelright::kDownload }) == 0
            && store.userHasMenu(grant.userId, menu::kPlaybackDownload);
    case SessionGrant::Kind::Analysis: {
        // Held as long as its user may be logged in.
        UserRow user;
        // A user who no longer exists fails just like a locked one.
        return store.user(grant.userId, user) && !user.isLocked;
    }
    }
    return true;
}

// Returns what was ended, such as "live" followed by the channel, or an empty string when the
// session had no stream.
QString MediaStreams::endWithdrawn(PlatformSession *session)
{
    const bool isLive = m_viewers.contains(session);
    const std::shared_ptr<RecordPlayback> playback = m_playbacks.value(session);
    if (!isLive && !playback)
        return QString();
    // Read before stopViewing(), which removes the entry.
    const Watched watched = m_watched.value(session);
    const SessionGrant *grant = session->grant();
    const QString kind = isLive ? QStringLiteral("live")
        : grant && grant->kind == SessionGrant::Kind::Download ? QStringLiteral("download")
                                                                : QStringLiteral("playback");
    stopViewing(session);
    // Behind the frames already on their way, so that the event is the
    // stream's last word.
    post(session, nullptr, kNoRightCode, std::make_shared<std::atomic<int>>(0));
    return kind + QLatin1Char(' ') + watched.channelUid;
}

// Ends only the talk and leaves the live view open, as the two depend on separate channel rights.
// Returns true only if a talk was ended.
bool MediaStreams::endWithdrawnTalk(PlatformSession *session)
{
    const auto it = m_talking.constFind(session);
    const SessionGrant *grant = session->grant();
    if (it == m_talking.constEnd() || !grant
        || checkHolding(m_store, grant->userId, *it, 0, { channelright::kTalk }) == 0)
        return false;
    closeTalk(session);
    return true;
}

void MediaStreams::onSessionClosed(PlatformSession *session)
{
    // The maps are keyed by the session's pointer, so no entry may remain once the session is
    // gone; this also ends its talk.
    stopViewing(session);
}

} // namespace demo

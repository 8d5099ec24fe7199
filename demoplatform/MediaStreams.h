#pragma once

#include "RecordQueries.h"
#include "RequestRouter.h"
#include "SessionGrants.h"
#include "StreamOptions.h"
#include "TalkLog.h"

#include <QHash>
#include <QDateTime>
#include <QObject>
#include <QVector>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class LiveStream;
class OstrelPlayBackOpenRequestMessage;
struct MediaFrame;

namespace zizari {
struct WireEnvelope;
}

class RecordSegmentStore;

namespace demo {

class PlatformSession;
class PlatformStore;
class RecordPlayback;

// The media server's streams: a live-open request on a media-server session
// makes the session a viewer of the channel's live stream (one encoder per
// channel and stream id, shared by every viewer); a playback-open request
// gives it a record stream of its own, which playback requests control. The
// frames go to the session as stream envelopes until the session closes.
// A live stream's session may open talk and send talk frames, which are
// counted. Opens and closes of streams and talk go to the journal (as
// "KPT_LiveOpen", "KPT_PlayBackOpen", "KPT_LiveClose", "KPT_PlayBackClose"
// and "KPT_TalkClose"). Engine thread only; the streams' threads reach it
// through queued calls.
class MediaStreams : public QObject
{
    Q_OBJECT
public:
    using Journal
        = std::function<void(PlatformSession *, const QString &function, const QJsonObject &fields)>;

    MediaStreams(PlatformStore &store, Journal journal, QObject *parent = nullptr);
    ~MediaStreams() override;

    static bool handles(const QString &className);
    // The answer to a stream request of the session, and its code: -6047
    // an open that the session's grant does not name (another channel,
    // another kind of stream, or a session without a grant), -7014
    // unknown channel, -6004 offline channel, -7013 a channel that never
    // recorded, -5021 a range without records, -7009 not a media-server
    // session or no record stream to control (or, for talk, no live
    // stream), -13 talk on a channel that does not talk, -6048 times that do
    // not read; an injected failure's code.
    QCborValue answer(
        PlatformSession *session, const RoutedRequest &request, RequestRouter &router, int &code);
    // A stream envelope from the client: a talk frame.
    void onStreamEnvelope(PlatformSession *session, const zizari::WireEnvelope &envelope);
    void onSessionClosed(PlatformSession *session);
    // Whether the user of a grant still holds what it opens: the channel
    // with live view (1), playback (2), or download (5) and the playback's
    // download right (102). An analysis-server grant holds while its user
    // exists and is not locked.
    static bool grantHolds(const PlatformStore &store, const SessionGrant &grant);
    // The session's right to its stream was taken away: the stream ends,
    // its last frames already queued followed by the stream event -6047.
    // Returns what ended ("live", "playback" or "download", a blank and the
    // channel uid), or an empty text when the session streamed nothing.
    QString endWithdrawn(PlatformSession *session);
    // The session talks to a channel on which its user no longer holds the
    // talk privilege (4): the talk ends; true when it did.
    bool endWithdrawnTalk(PlatformSession *session);
    // The record segments the record streams play (staged by "ctl records"
    // together with those of the record queries).
    RecordSegmentStore &recordSegments();

    // What a stream of the channel looks like, as the fixture says.
    StreamProfile profile(const QString &channelUid, int streamId) const;

    // For the control commands. The sessions streaming a channel (and stream
    // id, unless 0) get the event code through their frame callback; returns
    // how many.
    int sendEvent(const QString &channelUid, int streamId, int code);
    // Drops the connections of the sessions streaming a channel (socket
    // event 4 on the client); returns how many.
    int drop(const QString &channelUid);
    // The next `times` opens of the channel's streams fail with code.
    void failOpens(const QString &channelUid, int code, int times);
    // The live streams being served: one per viewing session.
    struct LiveRelay {
        QString channelUid;
        QString ip;
        int port = 0;
        int bitRateKbps = 0; // on average since the stream opened
        QDateTime requestTime;
    };
    QVector<LiveRelay> liveRelays() const;
    // The channel's latest talk, as TalkLog::report gives it.
    QJsonObject talkReport(const QString &channelUid) const { return m_talk.report(channelUid); }

private:
    struct Viewer;
    int openLive(PlatformSession *session, const QString &channelUid, int streamId, QJsonObject *stated);
    int openPlayback(
        PlatformSession *session, const OstrelPlayBackOpenRequestMessage &request, QJsonObject *stated);
    // Queues one frame (or, without one, the event) for the session; any thread.
    void post(const QPointer<PlatformSession> &target, const MediaFrame *frame, int eventCode,
        const std::shared_ptr<std::atomic<int>> &framesInFlight);
    void stopViewing(PlatformSession *session);
    int openTalk(PlatformSession *session, int encoderType);
    void closeTalk(PlatformSession *session);
    // The code of an injected failure for the channel's next open, or 0.
    int takeOpenFailure(const QString &channelUid);
    // 0 when the session logged in with a grant for this kind of stream of
    // the channel, else -6047.
    static int grantCode(PlatformSession *session, SessionGrant::Kind kind, const QString &channelUid);
    void journalOpen(PlatformSession *session, const RoutedRequest &request, int code);
    void journal(PlatformSession *session, const QString &function, const QJsonObject &fields);

    PlatformStore &m_store;
    const Journal m_journal;
    const StreamOptions m_options;
    bool m_isClosing = false; // the engine goes: no more journal lines
    std::map<QString, std::unique_ptr<LiveStream>> m_live; // by "uid/stream id"
    QHash<PlatformSession *, std::shared_ptr<Viewer>> m_viewers;
    QHash<PlatformSession *, std::shared_ptr<RecordPlayback>> m_playbacks;
    struct Watched {
        QString channelUid;
        int streamId = 0;
    };
    QHash<PlatformSession *, Watched> m_watched; // what each streaming session shows
    QHash<PlatformSession *, QString> m_talking; // sessions with talk open, to their channel
    TalkLog m_talk;
    struct OpenFailure {
        int code = 0;
        int timesLeft = 0;
    };
    QHash<QString, OpenFailure> m_openFailures; // by channel uid
    RecordQueries m_records;
};

} // namespace demo

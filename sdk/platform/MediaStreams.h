#pragma once

#include "RecordQueries.h"
#include "RequestRouter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <map>
#include <memory>

class LiveStream;
class OstrelPlayBackOpenRequestMessage;
struct MediaFrame;

namespace demo {

class PlatformSession;
class PlatformStore;
class RecordPlayback;

// The media server's streams: a live-open request on a media-server session
// makes the session a viewer of the channel's live stream (one encoder per
// channel and stream id, shared by every viewer); a playback-open request
// gives it a record stream of its own, which playback requests control. The
// frames go to the session as stream envelopes until the session closes.
// Engine thread only; the streams' threads reach it through queued calls.
class MediaStreams : public QObject
{
    Q_OBJECT
public:
    MediaStreams(PlatformStore &store, QObject *parent = nullptr);
    ~MediaStreams() override;

    static bool handles(const QString &className);
    // The answer to a stream request of the session, and its code: -7014
    // unknown channel, -6004 offline channel, -7013 a channel that never
    // recorded, -5021 a range without records, -7009 not a media-server
    // session or no record stream to control, -6048 times that do not read.
    QCborValue answer(
        PlatformSession *session, const RoutedRequest &request, RequestRouter &router, int &code);
    void onSessionClosed(PlatformSession *session);

    // For the control commands. The sessions streaming a channel (and stream
    // id, unless 0) get the event code through their frame callback; returns
    // how many.
    int sendEvent(const QString &channelUid, int streamId, int code);
    // Drops the connections of the sessions streaming a channel (socket
    // event 4 on the client); returns how many.
    int drop(const QString &channelUid);

private:
    struct Viewer;
    int openLive(PlatformSession *session, const QString &channelUid, int streamId, QJsonObject *stated);
    int openPlayback(
        PlatformSession *session, const OstrelPlayBackOpenRequestMessage &request, QJsonObject *stated);
    // Queues one frame (or, without one, the event) for the session; any thread.
    void post(const QPointer<PlatformSession> &target, const MediaFrame *frame, int eventCode,
        const std::shared_ptr<std::atomic<int>> &framesInFlight);
    void stopViewing(PlatformSession *session);

    PlatformStore &m_store;
    std::map<QString, std::unique_ptr<LiveStream>> m_live; // by "uid/stream id"
    QHash<PlatformSession *, std::shared_ptr<Viewer>> m_viewers;
    QHash<PlatformSession *, std::shared_ptr<RecordPlayback>> m_playbacks;
    struct Watched {
        QString channelUid;
        int streamId = 0;
    };
    QHash<PlatformSession *, Watched> m_watched; // what each streaming session shows
    RecordQueries m_records;
};

} // namespace demo

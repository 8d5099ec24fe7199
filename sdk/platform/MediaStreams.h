#pragma once

#include "RequestRouter.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class LiveStream;

namespace demo {

class PlatformSession;
class PlatformStore;

// The media server's streams: a live-open request on a media-server session
// makes the session a viewer of the channel's live stream (one encoder per
// channel and stream id, shared by every viewer); its frames then go to the
// session as stream envelopes until the session closes. Engine thread only;
// the live streams' threads reach it through queued calls.
class MediaStreams : public QObject
{
    Q_OBJECT
public:
    MediaStreams(PlatformStore &store, QObject *parent = nullptr);
    ~MediaStreams() override;

    static bool handles(const QString &className);
    // The answer to a stream request of the session, and its code: -7014
    // unknown channel, -6004 offline channel, -7009 not a media-server session.
    QCborValue answer(
        PlatformSession *session, const RoutedRequest &request, RequestRouter &router, int &code);
    void onSessionClosed(PlatformSession *session);

private:
    struct Viewer;
    int openLive(PlatformSession *session, const QString &channelUid, int streamId, QJsonObject *stated);
    void stopViewing(PlatformSession *session);

    PlatformStore &m_store;
    std::map<QString, std::unique_ptr<LiveStream>> m_live; // by "uid/stream id"
    QHash<PlatformSession *, std::shared_ptr<Viewer>> m_viewers;
};

} // namespace demo

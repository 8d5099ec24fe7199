// The stream functions of the SDK: each stream is a session of its own on the
// media server; its frames and events arrive as stream envelopes on the
// session's dispatcher thread and go to the stream's callbacks there.

#include "KptMediaFrame.h"
#include "SdkCore.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QCborMap>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

using zizari::SdkCore;
using zizari::WireEnvelope;

namespace {

// The callbacks of one stream. The delivery mutex is held while a callback
// runs, so a close from another thread waits for it; a close from inside a
// callback takes it again on the same thread (it is recursive) and only marks
// the stream closed.
struct StreamCallbacks {
    KPT_AVFrameCallBack onFrame = nullptr;
    KPT_SocketEventCallBack onSocketEvent = nullptr;
    void *user = nullptr;

    bool isLive = false; // talk is for live streams only
    std::atomic<bool> isTalking { false };

    // Recursive because a callback may call KPT_LiveClose on its own stream, which locks this
    // mutex again on the same thread.
    std::recursive_mutex deliveryMutex;
    bool isClosed = false; // guarded by deliveryMutex
    // Both state types that mean a loss can arrive for one session; this flag keeps the user to a
    // single report.
    bool isLossReported = false; // guarded by deliveryMutex
};

// Held just for the lookup, insert or erase, never while a request is sent or a callback runs.
std::mutex tableMutex; // guards streams
std::map<int, std::shared_ptr<StreamCallbacks>> streams;

// The frame borrows the buffer of data, so data must outlive it. A field absent from the map reads
// as 0, and an absent "key" gives a predicted frame. Members not set here stay zero.
ST_SDKAVFrameInfo frameOf(const QCborMap &msg, const QByteArray &data)
{
    ST_SDKAVFrameInfo frame {};
    frame.streamFormat = 1;
    frame.mediaType = PEMQ_MEDIA_VIDEO;
    frame.codecType = int32_t(msg.value(QStringLiteral("codec")).toInteger());
    frame.sequenceId = int32_t(msg.value(QStringLiteral("seq")).toInteger());
    frame.frameType = msg.value(QStringLiteral("key")).toBool() ? PEMQ_FRAME_KEY : PEMQ_FRAME_PREDICTED;
    frame.timeStampUs = msg.value(QStringLiteral("ts")).toInteger();
    frame.frameRate = int32_t(msg.value(QStringLiteral("rate")).toInteger());
    frame.width = int32_t(msg.value(QStringLiteral("w")).toInteger());
    frame.height = int32_t(msg.value(QStringLiteral("h")).toInteger());
    frame.data = reinterpret_cast<const uint8_t *>(data.constData());
    frame.dataLength = data.size();
    return frame;
}

// Turns one envelope into one onFrame call. A negative code becomes an event frame with the code
// in sequenceId and no data, so a callback must look at these before it treats the frame as a
// picture.
void deliverEnvelope(const std::shared_ptr<StreamCallbacks> &stream, int handle, const WireEnvelope &envelope)
{
    std::lock_guard<std::recursive_mutex> lock(stream->deliveryMutex);
    // Tested under the mutex: once a close has set isClosed, envelopes still queued for this
    // stream are dropped here.
    if (stream->isClosed || !stream->onFrame)
        return;
    if (envelope.code < 0) {
        ST_SDKAVFrameInfo event {};
        event.sequenceId = envelope.code;
        stream->onFrame(handle, &event, stream->user);
    } else {
        const QCborMap msg = envelope.msg.toMap();
        // Owns the bytes the frame points to and dies with this block, so a callback that needs
        // them later has to copy them.
        const QByteArray data = msg.value(QStringLiteral("data")).toByteArray();
        ST_SDKAVFrameInfo frame = frameOf(msg, data);
        stream->onFrame(handle, &frame, stream->user);
    }
}

void deliverLoss(const std::shared_ptr<StreamCallbacks> &stream, int handle)
{
    std::lock_guard<std::recursive_mutex> lock(stream->deliveryMutex);
    if (stream->isClosed || stream->isLossReported || !stream->onSocketEvent)
        return;
    // Set before the call, so a loss that arrives while the callback runs on this thread is not
    // reported again.
    stream->isLossReported = true;
    stream->onSocketEvent(handle, 4, stream->user);
}

// Returns a shared copy, so the stream stays alive for the caller even if another thread closes it
// and erases the entry meanwhile.
std::shared_ptr<StreamCallbacks> findStream(int handle)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = streams.find(handle);
    return it == streams.end() ? nullptr : it->second;
}

// Logs in to the media server with the stream's own sinks. Returns the code.
int openSession(const char *address, int port, const char *user, const char *password,
    const std::shared_ptr<StreamCallbacks> &stream, int *handle)
{
    zizari::SessionSinks sinks;
    // The sinks own a share of the stream, which keeps the callbacks alive as long as the session
    // can deliver. The handle comes with each call because it is not known yet when the lambda is
    // made.
    sinks.onStream = [stream](int h, const WireEnvelope &envelope) { deliverEnvelope(stream, h, envelope); };
    sinks.onState = [stream](int type, int h) {
        // Types 4 and 5 are both passed to the user as event 4; other states are ignored.
        if (type == 4 || type == 5)
            deliverLoss(stream, h);
    };
    SdkCore::LoginResult result;
    const int code = SdkCore::instance().login(
        QString::fromUtf8(address), port, QString::fromUtf8(user), QByteArray(password), sinks, result);
    *handle = result.handle;
    return code;
}

// Opens a media-server session for a stream and sends it the open request.
int openStream(bool isLive, const char *address, int port, const char *user, const char *password,
    KPT_AVFrameCallBack frameCallback, KPT_SocketEventCallBack socketCallback, void *userData,
    OstrelRequestMessage &request, OstrelResponseMessage &answer, int *handle)
{
    // The handle is written just on success, so a caller can set it to 0 beforehand and tell later
    // whether a stream is open. Null callbacks are accepted; their deliveries are dropped.
    if (!address || !user || !password || !handle)
        return -7009;
    auto stream = std::make_shared<StreamCallbacks>();
    stream->onFrame = frameCallback;
    stream->onSocketEvent = socketCallback;
    stream->user = userData;
    stream->isLive = isLive;
    int session = 0;
    if (const int code = openSession(address, port, user, password, stream, &session))
        return code;
    const int code = KPT_SendReqAndRecvResp(session, request, answer);
    if (code != 0) {
        {
            // The session is already live, so frames or a loss may be arriving. Marking the stream
            // closed before the logout keeps them from a user whose open failed. The lock ends
            // before the logout, so no delivery waits on it during the teardown.
            std::lock_guard<std::recursive_mutex> lock(stream->deliveryMutex);
            stream->isClosed = true;
        }
        SdkCore::instance().logout(session);
        return code;
    }
    {
        // The stream enters the table once the server has accepted it. Frames do not wait for
        // this, since the sinks hold the stream themselves, so the first callback can run before
        // the open returns.
        std::lock_guard<std::mutex> lock(tableMutex);
        streams[session] = stream;
    }
    *handle = session;
    return 0;
}

} // namespace

int KPT_LiveOpen(const char *address, int port, const char *user, const char *password,
    const char *channelUid, int streamId, KPT_AVFrameCallBack frameCallback,
    KPT_SocketEventCallBack socketCallback, void *userData, int *handle, long long)
{
    // Checked here because openStream never sees the channel.
    if (!channelUid)
        return -7009;
    OstrelLiveOpenRequestMessage request;
    request.setChannelUID(channelUid);
    request.stream_id = streamId;
    OstrelLiveOpenResponseMessage answer;
    return openStream(true, address, port, user, password, frameCallback, socketCallback, userData, request,
        answer, handle);
}

int KPT_PlayBackOpen(const char *address, int port, const char *user, const char *password,
    const char *channelUid, int streamId, int downloadFlag, KPT_AVFrameCallBack frameCallback,
    KPT_SocketEventCallBack socketCallback, const char *startTime, const char *endTime,
    const char *playRecordTime, void *userData, int *handle, long long)
{
    if (!channelUid || !startTime || !endTime)
        return -7009;
    OstrelPlayBackOpenRequestMessage request;
    request.setChannelUID(channelUid);
    request.stream_id = streamId;
    request.download = downloadFlag;
    request.start_time = startTime;
    request.end_time = endTime;
    // The one optional text: null is sent as an empty string, while a null start or end time is
    // refused above.
    request.play_rec_time = playRecordTime ? playRecordTime : "";
    OstrelPlayBackOpenResponseMessage answer;
    return openStream(false, address, port, user, password, frameCallback, socketCallback, userData, request,
        answer, handle);
}

int KPT_PlayBackClose(int handle, bool flag)
{
    // Live and playback streams share one table and end the same way.
    return KPT_LiveClose(handle, flag);
}

int KPT_PlayBackCtrl(
    int handle, OstrelPlayBackRequestMessage &request, OstrelPlayBackResponseMessage &response)
{
    // Refuses a handle that is not an open stream before any request is sent.
    if (!findStream(handle))
        return -7021;
    return KPT_SendReqAndRecvResp(handle, request, response);
}

int KPT_TalkOpen(int handle, int encoderType)
{
    const std::shared_ptr<StreamCallbacks> stream = findStream(handle);
    if (!stream)
        return -7021;
    if (!stream->isLive)
        return -7009;
    OstrelTalkOpenRequestMessage request;
    request.encoder_type = encoderType;
    OstrelTalkOpenResponseMessage answer;
    const int code = KPT_SendReqAndRecvResp(handle, request, answer);
    // Set after the server has agreed; until then KPT_SendMediaData refuses with -7009.
    if (code == 0)
        stream->isTalking = true;
    return code;
}

int KPT_TalkClose(int handle, bool)
{
    const std::shared_ptr<StreamCallbacks> stream = findStream(handle);
    if (!stream)
        return -7021;
    // Clears and reads the flag in one step, so of two closes at once just one sends the request
    // and the other returns 0. The flag stays cleared even if the request fails.
    if (!stream->isTalking.exchange(false))
        return 0;
    OstrelTalkCloseRequestMessage request;
    OstrelTalkCloseResponseMessage answer;
    return KPT_SendReqAndRecvResp(handle, request, answer);
}

int KPT_SendMediaData(int handle, const ST_SDKAVFrameInfo *frame)
{
    const std::shared_ptr<StreamCallbacks> stream = findStream(handle);
    if (!stream)
        return -7021;
    if (!stream->isTalking || !frame || !frame->data || frame->dataLength <= 0)
        return -7009;
    QCborMap item;
    item.insert(QStringLiteral("seq"), frame->sequenceId);
    item.insert(QStringLiteral("codec"), frame->codecType);
    item.insert(QStringLiteral("ts"), qint64(frame->timeStampUs));
    // This constructor copies the bytes, so the caller may reuse its buffer after the call.
    item.insert(
        QStringLiteral("data"), QByteArray(reinterpret_cast<const char *>(frame->data), frame->dataLength));
    return SdkCore::instance().sendStream(handle, item);
}

int KPT_LiveClose(int handle, bool)
{
    std::shared_ptr<StreamCallbacks> stream;
    {
        // The table lock is released before the delivery mutex is taken. A running callback holds
        // the delivery mutex and may call a stream function that needs the table, so nesting the
        // two here could deadlock. Erasing first also makes a second close return -7021.
        std::lock_guard<std::mutex> lock(tableMutex);
        const auto it = streams.find(handle);
        if (it == streams.end())
            return -7021;
        stream = it->second;
        streams.erase(it);
    }
    {
        // Waits for a callback running on another thread; after this block no further callback
        // starts.
        std::lock_guard<std::recursive_mutex> lock(stream->deliveryMutex);
        stream->isClosed = true;
    }
    SdkCore::instance().logout(handle);
    return 0;
}

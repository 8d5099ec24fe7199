/*
 * Turns a play URL into a stream controller and passes the player's operations on to it. parseUrl
 * has to run first, because it picks the controller that open, close, playback control and talk
 * all need. openDataSource hands the SDK this object as user data, and the static callbacks cast
 * it back to reach the current listener. play() only ticks that listener; frames arrive through
 * the callbacks, independent of its loop.
 */
#include "ParseKPTFile.h"

#include "AVStreamListener.h"
#include "KPTLiveStreamControler.h"
#include "KPTRecordStreamControler.h"
#include "KptClient.h"
#include "KptMediaFrame.h"
#include "TimeConvert.h"

#include "OstrelMessages.h"

#include <QDateTime>
#include <QDebug>
#include <QMap>
#include <QThread>

namespace {
// An invalid time formats as an empty text, and playbackControl then sets no time in the request.
QString timeText(quint32 seconds)
{
    QDateTime time;
    TimeConvert::getInstance()->secondsToDateTime(seconds, time);
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

ParseKPTFile::ParseKPTFile()
{
    char clientId[17] = {};
    KPT_GenerateUID(clientId, int(sizeof clientId));
    KPT_SDKInit(clientId, nullptr, nullptr);
}

// Defined here because the header only forward-declares KPTStreamControler, and unique_ptr needs
// the complete type to delete it. closeDataSource must have returned before destruction, since the
// SDK's callbacks hold a plain pointer to this object.
ParseKPTFile::~ParseKPTFile() = default;

bool ParseKPTFile::parseUrl(const std::string &path)
{
    QMap<QString, QString> fields;
    if (!KptClient::getInstance()->parsePlayUrl(QString::fromStdString(path), fields))
        return false;
    if (fields.value(QStringLiteral("scheme")) != QLatin1String("kpt")) {
        qWarning() << "ParseKPTFile::parseKPTUrl invalidate kpt url!! miss kpt"
                   << " winId" << m_nWinId;
        // A refused path leaves the fields and controller of an earlier successful parse in place.
        return false;
    }
    m_strServerIp = fields.value(QStringLiteral("serverIp"));
    m_nServerPort = fields.value(QStringLiteral("serverPort")).toInt();
    m_strUserName = fields.value(QStringLiteral("username"));
    m_strPassword = fields.value(QStringLiteral("password"));
    m_strChannelUid = fields.value(QStringLiteral("channelUid"));
    m_nStreamId = fields.value(QStringLiteral("streamId")).toInt();
    m_strStartTime = fields.value(QStringLiteral("startTime"));
    m_strEndTime = fields.value(QStringLiteral("endTime"));
    m_strPlayRecTime = fields.value(QStringLiteral("playRecTime"));
    // toInt gives 0 for a missing or non-numeric text, so a URL without a type plays live.
    m_nPlayType = fields.value(QStringLiteral("type")).toInt();

    // Dropping the old controller first leaves none for a type outside 0 to 2. The parse still
    // returns true then, and the open reports kNoController.
    m_pControler.reset();
    if (m_nPlayType == 0) {
        m_pControler = std::make_unique<KPTLiveStreamControler>();
    } else if (m_nPlayType == 1 || m_nPlayType == 2) {
        auto record = std::make_unique<KPTRecordStreamControler>();
        record->m_strStartTime = m_strStartTime.toStdString();
        record->m_strEndTime = m_strEndTime.toStdString();
        record->m_strPlayRecTime = m_strPlayRecTime.toStdString();
        record->m_nDownloadFlag = m_nPlayType != 1 ? 1 : 0;
        m_pControler = std::move(record);
    }
    return true;
}

int ParseKPTFile::openDataSource()
{
    if (!m_pControler)
        return kNoController;
    KPTStreamControler::OpenArgs args;
    args.address = m_strServerIp.toStdString();
    args.port = m_nServerPort;
    args.user = m_strUserName.toStdString();
    args.password = m_strPassword.toStdString();
    args.channelUid = m_strChannelUid.toStdString();
    args.streamId = m_nStreamId;
    args.frameCallback = &ParseKPTFile::avStreamCallBack;
    args.socketCallback = &ParseKPTFile::socketEventCallBack;
    // The callbacks get this address back, so the object must neither move nor go away while the
    // stream is open.
    args.userData = this;
    // The controller gets the member's address rather than a copy, because close, playback
    // control, talk and send all pass m_hStream later.
    args.handle = &m_hStream;
    args.windowId = m_nWinId;
    const int result = m_pControler->open(args);
    if (result != 0)
        qWarning() << "KPT_LiveOpen error, nRet = " << result << " winId" << m_nWinId;
    return result;
}

int ParseKPTFile::play()
{
    // The atomic listener is read anew each round, so clearing it ends the loop just as
    // isStopped() does. Either is noticed only after the current tick and the 100 ms sleep.
    while (AVStreamListener *listener = m_pListener.load()) {
        if (listener->isStopped())
            break;
        listener->handleTick();
        QThread::msleep(100);
    }
    qDebug() << "ParseKPTFile::play play thread stopped!"
             << " winId" << m_nWinId;
    return 0;
}

int ParseKPTFile::closeDataSource()
{
    if (!m_pControler)
        return kNoController;
    const int result = m_pControler->close(m_hStream, true);
    if (result != 0)
        qWarning() << "KPT_LiveClose error, nRet = " << result << " winId" << m_nWinId;
    return result;
}

// Shared path of the playback operations, which differ in control code, time and speed. An empty
// time leaves the request's time untouched, as for pause() or continuePlay() with an empty text;
// operations without a speed send 0.
int ParseKPTFile::playbackControl(int ctrlCode, const std::string &playRecTime, int speed)
{
    if (!m_pControler)
        return kNoController;
    OstrelPlayBackRequestMessage request;
    OstrelPlayBackResponseMessage response;
    request.ctrl_code = ctrlCode;
    request.speed = speed;
    if (!playRecTime.empty())
        request.setPlayRecTime(playRecTime);
    return m_pControler->playbackControl(m_hStream, request, response);
}

int ParseKPTFile::pause()
{
    return playbackControl(12);
}

int ParseKPTFile::continuePlay(const QString &time)
{
    return playbackControl(13, time.toStdString());
}

int ParseKPTFile::singleFrame(bool isForward)
{
    return playbackControl(isForward ? 18 : 19);
}

int ParseKPTFile::singleFrame()
{
    return playbackControl(19);
}

int ParseKPTFile::setSpeed(int speedCode)
{
    // The speed code selects the control code and is also sent unchanged: 8 goes out as control 16
    // with speed 8, 9 as control 17 with speed 9.
    return playbackControl(speedCode <= 8 ? 16 : 17, std::string(), speedCode);
}

int ParseKPTFile::locate(quint32 time)
{
    return playbackControl(14, timeText(time).toStdString());
}

int ParseKPTFile::drag(quint32 time)
{
    const QString text = timeText(time);
    qDebug() << "------drag time = " << text << time;
    return playbackControl(15, text.toStdString());
}

int ParseKPTFile::gridLocate(quint32 time)
{
    const QString text = timeText(time);
    qDebug() << "------locateGridPixmap = " << text << time;
    return playbackControl(20, text.toStdString());
}

int ParseKPTFile::openTalk(int encoderType)
{
    if (!m_pControler)
        return kNoController;
    return m_pControler->openTalk(m_hStream, encoderType);
}

int ParseKPTFile::closeTalk()
{
    if (!m_pControler)
        return kNoController;
    return m_pControler->closeTalk(m_hStream, false);
}

int ParseKPTFile::sendMediaData(const ST_AVFrameData &frame)
{
    if (!m_pControler)
        return kNoController;
    const ST_SDKAVFrameInfo sdkFrame = toSdkFrame(frame);
    const int result = m_pControler->sendMedia(m_hStream, sdkFrame);
    if (result != 0)
        qWarning() << "--------sendMediaData failed, nRet = " << result << " winId" << m_nWinId;
    return result;
}

int ParseKPTFile::avStreamCallBack(int handle, ST_SDKAVFrameInfo *frame, void *user)
{
    auto *source = static_cast<ParseKPTFile *>(user);
    if (!frame || !source) {
        qWarning() << "avStreamCallBack !!!! failed!";
        return 0;
    }
    // Loaded once, so the null test and the calls below use the same pointer even if the listener
    // is changed meanwhile.
    AVStreamListener *listener = source->m_pListener.load();
    if (!listener)
        return 0;
    // A negative sequence id marks an event and is itself the event code. It is tested before the
    // data, so an event needs no payload, while a frame without data is dropped.
    if (frame->sequenceId < 0) {
        listener->handleAVEvent(frame->sequenceId);
    } else if (frame->data) {
        // The converted record lives only until handleAVFrame returns, so a listener must not keep
        // its address.
        const ST_AVFrameData converted = toPlayerFrame(*frame);
        listener->handleAVFrame(converted);
    }
    return 0;
}

int ParseKPTFile::socketEventCallBack(int handle, int eventType, void *user)
{
    auto *source = static_cast<ParseKPTFile *>(user);
    if (!source)
        return 0;
    // Socket events reach the same handler as the negative sequence ids above, so the listener
    // sees both as plain event codes.
    if (AVStreamListener *listener = source->m_pListener.load())
        listener->handleAVEvent(eventType);
    return 0;
}

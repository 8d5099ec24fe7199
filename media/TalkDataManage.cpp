/*
 * Sets up talk with a device and spreads the captured audio over the talking sources. startTalk
 * opens the device's talk and then the capture on the gateway; stopTalk closes them in the same
 * order. In between, audioCaptureCallBack passes captured frames to the process's instance, where
 * inputAudioFrame gathers bytes in m_block until 800 are there and sends them to the sources in
 * m_sources. m_isActive follows that list: it is true while the list has an entry.
 */
#include "TalkDataManage.h"

#include "ParseFile.h"
#include "PemqPlayerSDK.h"
#include "ZqPlayer.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

namespace {
// The stream format the talk capture is set to.
constexpr int kTalkStreamFormat = 1;

// Logs a failed talk step and closes the device's talk again.
int failStart(ParseFile *source, const char *what, int result)
{
    qWarning().noquote() << QStringLiteral("%1 failed, nRet = %2").arg(QLatin1String(what)).arg(result);
    source->closeTalk();
    return result;
}
} // namespace

TalkDataManage *TalkDataManage::getInstance()
{
    // Never freed: capture callbacks may arrive until the process ends.
    static TalkDataManage *instance = new TalkDataManage;
    return instance;
}

TalkDataManage::TalkDataManage(QObject *parent)
    : QObject(parent)
    , m_block(kFrameBytes, '\0')
{
}

TalkDataManage::~TalkDataManage() = default;

int TalkDataManage::startTalk(ParseFile *source, ZqPlayer *gateway, int encoderType)
{
    if (!source)
        return kNotTalking;
    if (!gateway) {
        qWarning() << "call setPlayer first!";
        return -1;
    }
    int result = source->openTalk(encoderType);
    if (result != 0) {
        qWarning().noquote() << QStringLiteral("m_pParseFile->openTalk failed, nRet = %1").arg(result);
        return result;
    }
    // From here on the device's talk is open, so a failing set-up step goes through failStart,
    // which closes it.
    if ((result = gateway->setAudioStreamFormat(kTalkStreamFormat)) != 0)
        return failStart(source, "setAudioStreamFormat", result);
    if ((result = gateway->setAudioEncoderType(encoderType)) != 0)
        return failStart(source, "setAudioEncoderType", result);
    if ((result = gateway->audioStart()) != 0)
        return failStart(source, "audioStart", result);
    if ((result = gateway->playSound()) != 0) {
        // audioStart has already succeeded, so the capture is stopped before the device's talk is
        // closed.
        gateway->audioStop();
        return failStart(source, "playSound", result);
    }
    // Added before the callback is set, so the first captured frame already finds the source.
    getInstance()->addSource(source);
    if ((result = gateway->setAudioCaptureCallback(&TalkDataManage::audioCaptureCallBack, nullptr)) != 0) {
        // Talk stays open: the device still plays to the operator.
        qWarning().noquote() << QStringLiteral("setAudioCaptureCallback failed, nRet = %1").arg(result);
        return result;
    }
    return 0;
}

int TalkDataManage::stopTalk(ParseFile *source, ZqPlayer *gateway)
{
    if (!source)
        return kNotTalking;
    const int result = source->closeTalk();
    // Out of the distributor whatever happens below: a source whose talk is
    // closed must get no more frames.
    getInstance()->removeSource(source);
    // The gateway's capture and sound are left alone when closing the device's talk failed.
    if (result != 0 || !gateway)
        return result;
    if (const int stopped = gateway->audioStop(); stopped != 0) {
        qWarning().noquote() << QStringLiteral("audioStop failed, nRet = %1").arg(stopped);
        return stopped;
    }
    if (const int stopped = gateway->stopSound(); stopped != 0) {
        qWarning().noquote() << QStringLiteral("stopSound failed, nRet = %1").arg(stopped);
        return stopped;
    }
    return result;
}

void TalkDataManage::addSource(ParseFile *source)
{
    QMutexLocker lock(&m_mutex);
    if (!m_sources.contains(source))
        m_sources.append(source);
    m_isActive = !m_sources.isEmpty();
}

void TalkDataManage::removeSource(ParseFile *source)
{
    QMutexLocker lock(&m_mutex);
    // Bytes gathered so far are thrown away, so the next talk does not begin with the end of this
    // one.
    m_block.fill('\0');
    m_fill = 0;
    m_sequence = 1;
    m_sources.removeAll(source);
    m_isActive = !m_sources.isEmpty();
}

bool TalkDataManage::isActive() const
{
    QMutexLocker lock(&m_mutex);
    return m_isActive;
}

int TalkDataManage::heldBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_fill;
}

void TalkDataManage::inputAudioFrame(const ST_AVFrameData *frame)
{
    if (!frame || !frame->data || frame->dataLength <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_isActive)
        return;
    const int length = frame->dataLength;
    // With 700 bytes held, a frame of 60 only adds to the block (760). One of 160 makes 860, so
    // 100 bytes complete the block and 60 wait as the start of the next.
    if (m_fill + length < kFrameBytes) {
        std::memcpy(m_block.data() + m_fill, frame->data, size_t(length));
        m_fill += length;
        return;
    }
    const int spare = m_fill + length - kFrameBytes;
    // The rest must fit into one block. A frame of 1600 bytes on an empty block still passes, with
    // 800 sent and 800 held until the next frame; a longer one is dropped whole and the held bytes
    // stay.
    if (spare > kFrameBytes) {
        qWarning().noquote() << QStringLiteral(
            "------The data length flowed, m_nDataLen = %1, nDataLength = %2, nSpareDataLen = %3")
                                    .arg(m_fill)
                                    .arg(length)
                                    .arg(spare);
        return;
    }
    const int taken = kFrameBytes - m_fill;
    std::memcpy(m_block.data() + m_fill, frame->data, size_t(taken));
    const QByteArray full(m_block.constData(), kFrameBytes); // the block is refilled below
    m_block.fill('\0');
    std::memcpy(m_block.data(), frame->data + taken, size_t(spare));
    m_fill = spare;

    for (ParseFile *source : qAsConst(m_sources)) {
        ST_AVFrameData out {};
        out.streamFormat = frame->streamFormat;
        out.mediaType = frame->mediaType;
        out.codecType = frame->codecType;
        // The counter steps with each send: two sources get the first block as 1 and 2, the next
        // as 3 and 4.
        out.sequenceId = m_sequence++;
        out.data = reinterpret_cast<const uint8_t *>(full.constData());
        out.dataLength = kFrameBytes;
        source->sendMediaData(out);
    }
}

int TalkDataManage::audioCaptureCallBack(int, const ST_AVFrameData *frame, void *)
{
    if (frame)
        getInstance()->inputAudioFrame(frame);
    return 0;
}

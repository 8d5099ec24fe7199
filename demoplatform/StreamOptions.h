#pragma once

#include "StreamProfile.h"

#include <QJsonObject>
#include <QString>

namespace demo {

// The fixture's "streams" member: what each channel's streams look like and
// whether the channel talks. Channels not named take "default"; a channel's
// entry may give, all optional:
//   "codec": "H.265"            the channel's streams use H.265
//   "frameRateField": 0 or -1   the frame rate its frames state
//   "keyFrames": false          no frame is marked as a key frame
//   "fillerKbps": N             filler data up to N kbit/s
//   "sequenceJumpEvery": N      the sequence id jumps by 11 every N frames
//   "talk": bool                whether talk may be opened on its live streams
//                               (also the audio-encode ability it reports)
//   "streamCount": 1 to 4       how many streams the channel has (3 when absent)
//   "1"/"2"/"3": {"width", "height", "frameRate"}  size and rate of a stream id
class StreamOptions
{
public:
    explicit StreamOptions(const QJsonObject &document = QJsonObject());

    StreamProfile profile(const QString &channelUid, int streamId) const;
    bool isTalkAllowed(const QString &channelUid) const;
    // How many streams (1 to 4) the channel has.
    int streamCount(const QString &channelUid) const;

    // What an encode write set for the channels' streams lives in the store
    // document of this name: channel uid -> stream id -> the entry
    // writtenProfile makes. A stream started after the write uses it.
    static QString writtenDocumentName() { return QStringLiteral("writtenStreams"); }
    // The entry of one written stream; encode codes 7 to 9 are H.265, any
    // other H.264.
    static QJsonObject writtenProfile(int width, int height, int frameRate, int encodeType);
    // The profile with a written entry laid over it (sizes and rates an
    // encoder cannot take are left as they were).
    static void applyWritten(StreamProfile &profile, const QJsonObject &written);

private:
    // The channel's entry laid over the default one.
    QJsonObject entryOf(const QString &channelUid) const;

    QJsonObject m_default;
    QJsonObject m_channels;
};

} // namespace demo

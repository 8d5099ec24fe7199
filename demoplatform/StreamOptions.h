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
//   "streamCount": 1 or 2       the channel has only stream 1, or 1 and 2 (3 when absent)
//   "1"/"2"/"3": {"width", "height", "frameRate"}  size and rate of a stream id
class StreamOptions
{
public:
    explicit StreamOptions(const QJsonObject &document = QJsonObject());

    StreamProfile profile(const QString &channelUid, int streamId) const;
    bool isTalkAllowed(const QString &channelUid) const;
    // How many streams (1 to 3) the channel has.
    int streamCount(const QString &channelUid) const;

private:
    // The channel's entry laid over the default one.
    QJsonObject entryOf(const QString &channelUid) const;

    QJsonObject m_default;
    QJsonObject m_channels;
};

} // namespace demo

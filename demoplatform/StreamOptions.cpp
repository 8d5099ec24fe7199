/*
 * Turns the fixture's stream settings, and later the written ones, into the StreamProfile of one
 * stream. Lookups go through entryOf, which merges the default entry with the channel's own, and
 * profile then replaces the built-in defaults where the merged entry gives usable values.
 * applyWritten is a separate, later step on a finished profile. Nothing here changes after
 * construction.
 */
#include "StreamOptions.h"

namespace demo {

StreamOptions::StreamOptions(const QJsonObject &document)
    : m_default(document.value(QLatin1String("default")).toObject())
    , m_channels(document.value(QLatin1String("channels")).toObject())
{
}

// The merge goes one level deep: a channel's "1" replaces the default "1" whole. If it gives just
// a frameRate, the default entry's width and height are lost and the built-in size applies.
QJsonObject StreamOptions::entryOf(const QString &channelUid) const
{
    QJsonObject entry = m_default;
    const QJsonObject own = m_channels.value(channelUid).toObject();
    for (auto it = own.begin(); it != own.end(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

StreamProfile StreamOptions::profile(const QString &channelUid, int streamId) const
{
    const QJsonObject entry = entryOf(channelUid);
    StreamProfile profile = StreamProfile::defaultFor(streamId);
    const QJsonObject size = entry.value(QString::number(streamId)).toObject();
    const int width = size.value(QLatin1String("width")).toInt(profile.size.width());
    const int height = size.value(QLatin1String("height")).toInt(profile.size.height());
    // Encoders take even sizes and a rate of at least one frame a second.
    if (width >= 16 && height >= 16 && width % 2 == 0 && height % 2 == 0)
        profile.size = QSize(width, height);
    // A rate out of range is pulled to the nearest limit here, so 0 becomes 1 and 100 becomes 60;
    // applyWritten ignores such a rate instead.
    profile.frameRate = qBound(1, size.value(QLatin1String("frameRate")).toInt(profile.frameRate), 60);
    if (entry.value(QLatin1String("codec")).toString() == QLatin1String("H.265"))
        profile.codec = StreamProfile::Codec::H265;
    // Zero is a meaningful value to state, so the member's presence decides and not its number.
    if (entry.contains(QLatin1String("frameRateField")))
        profile.statedFrameRate = entry.value(QLatin1String("frameRateField")).toInt();
    profile.hasKeyFrames = entry.value(QLatin1String("keyFrames")).toBool(true);
    profile.fillerBitRateKbps = qMax(0, entry.value(QLatin1String("fillerKbps")).toInt());
    profile.sequenceJumpEvery = qMax(0, entry.value(QLatin1String("sequenceJumpEvery")).toInt());
    return profile;
}

bool StreamOptions::isTalkAllowed(const QString &channelUid) const
{
    return entryOf(channelUid).value(QLatin1String("talk")).toBool(false);
}

int StreamOptions::streamCount(const QString &channelUid) const
{
    return qBound(1, entryOf(channelUid).value(QLatin1String("streamCount")).toInt(3), 4);
}

QJsonObject StreamOptions::writtenProfile(int width, int height, int frameRate, int encodeType)
{
    const bool isH265 = encodeType >= 7 && encodeType <= 9;
    return { { QStringLiteral("width"), width }, { QStringLiteral("height"), height },
        { QStringLiteral("frameRate"), frameRate },
        { QStringLiteral("codec"), isH265 ? QStringLiteral("H.265") : QStringLiteral("H.264") } };
}

void StreamOptions::applyWritten(StreamProfile &profile, const QJsonObject &written)
{
    if (written.isEmpty())
        return;
    const int width = written.value(QLatin1String("width")).toInt();
    const int height = written.value(QLatin1String("height")).toInt();
    if (width >= 16 && height >= 16 && width % 2 == 0 && height % 2 == 0)
        profile.size = QSize(width, height);
    const int frameRate = written.value(QLatin1String("frameRate")).toInt();
    if (frameRate >= 1 && frameRate <= 60)
        profile.frameRate = frameRate;
    // Set both ways, so a written H.264 also undoes an H.265 that came from the fixture.
    profile.codec = written.value(QLatin1String("codec")).toString() == QLatin1String("H.265")
        ? StreamProfile::Codec::H265
        : StreamProfile::Codec::H264;
}

} // namespace demo

/*
 * Keeps one tally per channel, begun by open, filled by add and read by report. Frames that arrive
 * before open or after close are not counted. close keeps the numbers, so a finished talk can
 * still be reported until the next open clears them.
 */
#include "TalkLog.h"

#include <QJsonArray>

namespace demo {

void TalkLog::open(const QString &channelUid, int encoderType)
{
    Tally &tally = m_tallies[channelUid];
    tally = Tally();
    tally.isOpen = true;
    tally.encoderType = encoderType;
}

void TalkLog::add(const QString &channelUid, int sequenceId, int size)
{
    const auto it = m_tallies.find(channelUid);
    if (it == m_tallies.end() || !it->isOpen)
        return;
    ++it->frames;
    it->bytes += size;
    ++it->framesBySize[size];
    // Drops the oldest id first, so the list never grows past kIdsKept.
    if (it->lastIds.size() == kIdsKept)
        it->lastIds.removeFirst();
    it->lastIds.append(sequenceId);
}

QJsonObject TalkLog::report(const QString &channelUid, bool withIds) const
{
    // value() gives an empty tally for an unknown channel, so the report then shows zeros and adds
    // no entry to the hash.
    const Tally tally = m_tallies.value(channelUid);
    QJsonObject sizes;
    for (auto it = tally.framesBySize.begin(); it != tally.framesBySize.end(); ++it)
        sizes.insert(QString::number(it.key()), it.value());
    QJsonObject out { { QStringLiteral("channel"), channelUid }, { QStringLiteral("open"), tally.isOpen },
        { QStringLiteral("encoder"), tally.encoderType }, { QStringLiteral("frames"), tally.frames },
        { QStringLiteral("bytes"), tally.bytes }, { QStringLiteral("sizes"), sizes } };
    if (withIds) {
        QJsonArray ids;
        for (const int id : tally.lastIds)
            ids.append(id);
        out.insert(QStringLiteral("ids"), ids);
    }
    return out;
}

void TalkLog::close(const QString &channelUid)
{
    const auto it = m_tallies.find(channelUid);
    if (it != m_tallies.end())
        it->isOpen = false;
}

} // namespace demo

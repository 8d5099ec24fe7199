#pragma once

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>

namespace demo {

// What the platform received of each channel's latest talk: frame count,
// bytes, how many frames of each size and the last 1,000 sequence ids.
// Opening talk on a channel starts its tally anew. Engine thread only.
class TalkLog
{
public:
    static constexpr int kIdsKept = 1000;

    void open(const QString &channelUid, int encoderType);
    void add(const QString &channelUid, int sequenceId, int size);
    // {"channel", "open", "encoder", "frames", "bytes", "sizes": {"800": n},
    // "ids": [...]}; without "ids" for the journal's summary line.
    QJsonObject report(const QString &channelUid, bool withIds = true) const;
    void close(const QString &channelUid);

private:
    struct Tally {
        bool isOpen = false;
        int encoderType = 0;
        qint64 frames = 0;
        qint64 bytes = 0;
        QMap<int, qint64> framesBySize;
        QVector<int> lastIds; // oldest first
    };
    QHash<QString, Tally> m_tallies;
};

} // namespace demo

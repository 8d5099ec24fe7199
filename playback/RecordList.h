#pragma once

#include <QMetaType>
#include <QString>

// One recorded segment of one channel, as the playback pages hold it. Time
// texts are "yyyy-MM-dd HH:mm:ss". A new segment is empty texts and zeros.
struct RecordList {
    QString beginTime;
    QString endTime;
    QString channelUid;
    int platformValue1 = 0; // copied unchanged from the platform's record
    int recordType = 0; // colour on the time bar: 1 green, 2 red, 3 yellow, other blue
    int platformValue2 = 0; // copied unchanged from the platform's record
    int platformValue3 = 0; // filled from the query's queryOption by the platform
};

Q_DECLARE_METATYPE(RecordList)

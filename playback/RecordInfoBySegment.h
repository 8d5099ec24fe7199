#pragma once

#include "RecordList.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// The record-segment query of one channel for one time window, and its
// answer: the segments of page pageNo. It crosses from the query thread to
// the GUI thread in queued signals, hence the meta-type.
struct RecordInfoBySegment {
    int queryOption = 0; // sent; 1 in every query of this program
    int granularity = 0; // seconds; sent
    QString beginTime; // window, "yyyy-MM-dd HH:mm:ss"
    QString endTime;
    QString channelUid; // a query with an empty uid is dropped
    QVector<int> recordTypes;
    QVector<int> alarmTypes;
    int pageNo = 0; // sent (at least 1) and returned
    int pageCount = 0; // returned
    int pageSize = 0; // sent and returned
    int totalCount = 0; // returned
    QVector<RecordList> segments; // the answer

    // Registers the type under the name "RecordInfoBySegment", and the
    // vectors "QVector<RecordInfoBySegment>" (download requests) and
    // "QVector<RecordList>". Idempotent and thread-safe.
    static void registerMetaType();
};

Q_DECLARE_METATYPE(RecordInfoBySegment)

/*
 * Registers the playback record types and their vectors with Qt's meta-type system, once per
 * process through a function-local static.
 */
#include "RecordInfoBySegment.h"

void RecordInfoBySegment::registerMetaType()
{
    static const int ids[] = { qRegisterMetaType<RecordInfoBySegment>("RecordInfoBySegment"),
        qRegisterMetaType<QVector<RecordInfoBySegment>>("QVector<RecordInfoBySegment>"),
        qRegisterMetaType<RecordList>("RecordList"),
        qRegisterMetaType<QVector<RecordList>>("QVector<RecordList>") };
    Q_UNUSED(ids)
}

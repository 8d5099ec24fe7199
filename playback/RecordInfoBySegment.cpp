#include "RecordInfoBySegment.h"

void RecordInfoBySegment::registerMetaType()
{
    static const int id = qRegisterMetaType<RecordInfoBySegment>("RecordInfoBySegment");
    Q_UNUSED(id)
}

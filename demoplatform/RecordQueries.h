#pragma once

#include <memory>

class OstrelQueryRecordDateRequestMessage;
class OstrelQueryRecordDateResponseMessage;
class OstrelRecordQueryRequestMessage;
class OstrelRecordQueryResponseMessage;
class RecordSegmentStore;

namespace demo {

class PlatformStore;

// The platform's answers to the record-date and record-segment queries, from
// the record segments its channels' record plans make (the fixture's
// "records" document: a default plan and plans per channel uid). Record
// streams read the same segments. Engine thread only.
class RecordQueries
{
public:
    explicit RecordQueries(PlatformStore &store);
    ~RecordQueries();

    // -7014 for an unknown channel.
    int queryDates(
        const OstrelQueryRecordDateRequestMessage &request, OstrelQueryRecordDateResponseMessage &answer);
    // -7014 for an unknown channel, -6048 for times that are not
    // "yyyy-MM-dd HH:mm:ss".
    int querySegments(
        const OstrelRecordQueryRequestMessage &request, OstrelRecordQueryResponseMessage &answer);

    RecordSegmentStore &segments();

private:
    PlatformStore &m_store;
    std::unique_ptr<RecordSegmentStore> m_segments; // made on first use, from the seeded fixture
};

} // namespace demo

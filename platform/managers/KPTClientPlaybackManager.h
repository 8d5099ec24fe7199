#pragma once

#include "CuKPTClientManager.h"

#include <QString>

class OstrelChannel;
class OstrelDevice;
class RecordDateQueryParam;
struct RecordInfoBySegment;

// Record queries of playback: the days of a month that hold recordings of a
// channel (asynchronously, answered to the page as an event of type 1003,
// or synchronously) and the record segments of a channel in a time window.
//
// Threads: the segment query runs on the record-query threads as well as on
// the GUI thread. It reads the client object's caches only through the
// copying look-ups, and callers use its returned value: the last result is
// shared by every thread.
class KPTClientPlaybackManager : public CuKPTClientManager
{
public:
    // The one manager, made by its first user on any thread (a function-local
    // static, so two first users cannot make two) and never freed.
    static KPTClientPlaybackManager *getInstance();

    // Sends the date query to the parameter's receiver (default time-out).
    // False, sending nothing, when the channel or its device is not cached.
    bool queryRecordDateAsync(const RecordDateQueryParam &param);
    // The same query, waiting for the answer: the dates ("yyyy-MM-dd") of
    // the answer replace the parameter's when there are any. 0, or -1 when
    // the channel or device is unknown or the request failed.
    int queryRecordByDate(RecordDateQueryParam &param);
    // Fills the query's segments and paging from page max(1, pageNo). 0 on
    // success (also when nothing was found: the segments are then emptied
    // and the paging kept), the SDK's code on failure, -1 when the channel
    // or its device is not cached.
    int queryRecordBySegment(RecordInfoBySegment &query);
    // The playback page calls it for each selected channel when it asks for
    // the channels' record devices; the platform keeps no such list, so it
    // does nothing.
    void queryVideoDevice(const QString &channelUid);

private:
    KPTClientPlaybackManager() = default;
    // The cached channel and its device; false, with the log line of the
    // one that is missing, when either is not cached.
    static bool lookUp(const QString &channelUid, OstrelChannel &channel, OstrelDevice &device);
};

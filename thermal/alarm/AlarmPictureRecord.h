#pragma once

#include <OstrelMessages.h>

// The two pictures of one over-temperature alarm on their way to the local
// disk: the listed alarm with its snapshot and person picture paths replaced
// by the local copies (or by the no-data picture where nothing is fetched).
// One per queued transfer, owned by the page that queued it and freed when
// the transfer's final event (100 or -1) was handled or the page cancelled
// it.
struct AlarmPictureRecord {
    OstrelQueryOverTemperatureAlarm alarm;
    int alarmId = 0;
};

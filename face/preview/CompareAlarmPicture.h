#pragma once

#include <QuorRecords.h>

// What one picture download of the comparison alarm page owns: copies of
// the alarm's person and snapshot parts, their picture fields holding the
// local paths, and the alarm id.
struct CompareAlarmPicture {
    OstrelCompareResultPersonInfo person;
    OstrelCompareResultSnapFaceInfo snap;
    int alarmId = -99999;
};

#pragma once

#include <QuorRecords.h>

#include <string>

// One comparison alarm as the platform lists it: the analysis server that
// holds its two pictures, the alarm, the library person that matched (id
// below 0: a stranger; the third integer is the gender) and the snapped face
// (similarity below 0 when nothing matched). The over-temperature lists
// read the same record and its temperature.
struct CompareAlarmRecord {
    std::string serverUid;
    OstrelAlarmMessage alarm;
    OstrelCompareResultPersonInfo person;
    OstrelCompareResultSnapFaceInfo snap;

    static CompareAlarmRecord fromQuery(const OstrelQueryOverTemperatureAlarm &row)
    {
        CompareAlarmRecord record;
        record.serverUid = row.get_server_uid();
        record.alarm = row.get_alarm();
        record.person.set_person_id(row.get_person_id());
        record.person.set_name(row.get_person_name());
        record.person.set_gender(row.get_gender());
        record.person.set_person_picture_url(row.get_person_picture_url());
        record.person.set_library_id(row.get_person_group_id());
        record.snap.set_snap_url(row.get_snap_picture_url());
        record.snap.set_similarity(row.get_similarity());
        record.snap.set_temperature(row.get_measured_temperature());
        return record;
    }
};

#pragma once

#include <QJsonObject>
#include <QString>

namespace demo {

class PlatformStore;

// The pictures of an over-temperature or comparison alarm as an analysis
// server keeps them: a snapshot and the matched person's library picture,
// drawn here and written into that server's file store under
// "alarms/<alarm id>/" (a folder every user of the alarm pages may read).
// Engine thread.
class AlarmPictures
{
public:
    // The remote names of the two pictures of an alarm.
    static QString snapshotName(int alarmId);
    static QString personName(int alarmId);

    // Draws a picture titled `caption` and writes it as `remoteName` below
    // the store root `filesDir`; false and the reason when it cannot.
    static bool write(const QString &filesDir, const QString &remoteName, const QString &caption, int seed,
        QString *errorText);

    // The person of the face library with that id, as a row's person part
    // (person_id, person_name, gender, person_group_id); empty when the
    // library has no such person.
    static QJsonObject person(const PlatformStore &store, int personId);
    // The first person of the face library (the lowest id); empty when none.
    static QJsonObject firstPerson(const PlatformStore &store);
};

} // namespace demo

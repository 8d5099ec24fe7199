#pragma once

#include <QString>

// What one cell of the comparison result grid shows: the snapshot with its
// camera and temperature, the similarity with the capture time, and the
// registered face with name, gender and library. A plain value; the page
// fills it, the grid keeps copies. A picture still coming has an empty path
// (its card shows the placeholder until the page gives the path).
struct CompareUnitInfo {
    int row = 0;
    int column = 0;
    int similarity = 0; // percent; 0 for an unregistered person
    bool isOverTemperature = false;
    QString captureTime; // "yyyy-MM-dd", a line break, "hh:mm:ss"
    QString personPicture; // local file, or the no-data picture; empty while it comes
    QString nameAndGender; // empty for an unregistered person
    bool isRegistered = true;
    QString personName; // the parts of nameAndGender, for a language change
    int gender = 0; // 1 male, 2 female, 0 not known
    QString libraryPath; // "parent/library", "library" or "TK_unregistered"
    QString libraryFullName; // tool tip of the person card
    int personCardKind = 1;
    QString snapPicture; // local file, or the no-data picture; empty while it comes
    QString channelName;
    QString temperatureText; // e.g. 36.5°C
    int snapCardKind = 1;
};

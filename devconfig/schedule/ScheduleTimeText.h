#pragma once

#include <QString>

// Devices exchange schedule times as "HH-MM" texts, "00-00" to "24-00".

// Hours are not limited to 24 (90000 gives "25-00"); seconds within the
// minute are dropped.
QString secondsToTimeString(int seconds);

// The hours before the first "-" and the minutes after it; a part that is not
// a number counts as 0, and a text without "-" is whole hours.
int timeStringToSeconds(const QString &text);

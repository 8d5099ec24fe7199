#include "ScheduleTimeText.h"

QString secondsToTimeString(int seconds)
{
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    return QStringLiteral("%1-%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

int timeStringToSeconds(const QString &text)
{
    const int dash = text.indexOf(QLatin1Char('-'));
    // A text without a dash would otherwise read its number as both hours and
    // minutes (8 as 08:08) and arm the wrong time.
    const int hours = (dash < 0 ? text : text.left(dash)).trimmed().toInt();
    const int minutes = dash < 0 ? 0 : text.mid(dash + 1).trimmed().toInt();
    return hours * 3600 + minutes * 60;
}

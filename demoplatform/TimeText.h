#pragma once

#include <QString>

namespace demo {

// Times as requests and answers write them, in the platform's local time.
class TimeText
{
public:
    // Reads "yyyy-MM", "yyyy-MM-dd", "yyyy-MM-dd H", "yyyy-MM-dd H:mm" or
    // "yyyy-MM-dd H:mm:ss" (hours with or without a leading zero). A start
    // is the first second of what the text names, an end its last second
    // (so "2026-05" ends at 2026-05-31 23:59:59). False for any other text.
    static bool toSeconds(const QString &text, bool isEnd, qint64 &seconds);
    // "yyyy-MM-dd HH:mm:ss".
    static QString fromSeconds(qint64 seconds);
};

} // namespace demo

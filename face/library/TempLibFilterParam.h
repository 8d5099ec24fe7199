#pragma once

#include <QMetaType>
#include <QString>

#include <string>
#include <vector>

// The temporary library's filter as the filter window hands it to its page:
// the chosen cameras' channel uids, the least number of occurrences, and a
// capture time range ("yyyy-MM-dd HH:mm:ss"; both empty for all times).
struct TempLibFilterParam {
    std::vector<std::string> channelUids;
    int occurs = 0;
    QString startTime;
    QString endTime;
};

Q_DECLARE_METATYPE(TempLibFilterParam)

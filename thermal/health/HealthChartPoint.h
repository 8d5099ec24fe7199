#pragma once

#include <QList>
#include <QString>

// One point of the trend chart: "MM-dd" for a day, "MM-dd#HH" for an hour,
// and its average; 35.0 means no data.
struct HealthChartPoint {
    static constexpr double kNoData = 35.0;

    QString label;
    double value = kNoData;
};

using HealthChartPoints = QList<HealthChartPoint>;

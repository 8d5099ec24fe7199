#pragma once

#include <QList>
#include <QString>

#include <cmath>
#include <limits>

// One point of the trend chart: "MM-dd" for a day, "MM-dd#HH" for an hour,
// and its average; kNoData (not a number) means no reading, so that every
// temperature, 35.0 among them, is a value of its own.
struct HealthChartPoint {
    static constexpr double kNoData = std::numeric_limits<double>::quiet_NaN();

    QString label;
    double value = kNoData;

    bool hasData() const { return !std::isnan(value); }
};

using HealthChartPoints = QList<HealthChartPoint>;

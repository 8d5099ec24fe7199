#pragma once

#include <QString>

// The data of one diagnosis card: temperature, illness text, handler,
// "MM-dd" time and the local snapshot file.
struct HealthDynamicInfo {
    float temperature = 0;
    QString illnessReason;
    QString handler;
    QString time;
    QString picturePath = QStringLiteral(":/images/default/ai/image_nodate.png");
};

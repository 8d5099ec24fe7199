#pragma once

#include <QCoreApplication>
#include <QString>

// The data of one diagnosis card: temperature, illness text, handler,
// "MM-dd" time and the local snapshot file.
struct HealthDynamicInfo {
    float temperature = 0;
    QString illnessReason;
    // The illness text's key when the text is the program's own: cards and
    // their dialog translate it again on a language switch.
    const char *illnessKey = nullptr;
    QString handler;
    QString time;
    QString picturePath = QStringLiteral(":/images/default/ai/image_nodate.png");

    QString illnessText() const
    {
        return illnessKey ? QCoreApplication::translate("QObject", illnessKey) : illnessReason;
    }
};

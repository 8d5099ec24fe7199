#pragma once

#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVector>

// The saved state of one preview-like tab, as the last-layout file keeps it.
struct PreviewConfigParam {
    // "1".."4" a live-view window number, "-1" the AI preview, "-2" the map.
    QString id;
    QString layoutId;
    QString layoutMode;
    // (channelId, winId) pairs of the windows that play a channel.
    QVector<QPair<int, int>> channels;
};

Q_DECLARE_METATYPE(PreviewConfigParam)

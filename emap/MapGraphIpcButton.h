#pragma once

#include "MapGraphButton.h"

// The icon of a camera on a map: a picture chosen by the channel's type,
// stepped through its two alarm pictures while the camera blinks.
class MapGraphIpcButton : public MapGraphButton
{
    Q_OBJECT

public:
    MapGraphIpcButton(QGraphicsView *view, int x, int y, int channelId, const QString &name);

    // Normal, alarm and second alarm picture of a channel type.
    static QStringList picturesOfType(int channelType);

    QString currentPicture() const { return m_strCurrent; }
    QString normalPicture() const { return m_strNormal; }

    void blinkAlarm() override;
    void resetAlarm() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return UserType + 2; }

private:
    QString m_strNormal;
    QString m_strAlarm;
    QString m_strAlarm2;
    QString m_strCurrent;
};

#pragma once

#include <QObject>
#include <QPoint>

class QGraphicsTextItem;
class QGraphicsView;
class MapGraphButton;
class MapGraphIpcButton;
class MapMonitorArea;

// One camera on a map: its icon, the two handles of its view sector, the
// sector and its name, five items of the view's scene. Dragging the icon
// moves the whole camera; dragging a handle turns or widens the sector, the
// other handle keeping the same distance from the centre. Alarms make it
// blink. It only reports changes (signalIpcInfoChanged); the owner stores
// them. Deleting it leaves its items on the scene: call removeItems first.
// GUI thread only.
class MapItemIpc : public QObject
{
    Q_OBJECT

public:
    MapItemIpc(QGraphicsView *view, int centerX, int centerY, int firstX, int firstY, int secondX,
        int secondY, int channelId, const QString &name);

    // The blink's tick; tests shorten it.
    static int blinkIntervalMs();
    static void setBlinkIntervalMsForTest(int ms);

    int getChannelId() const { return m_nChannelId; }
    QPoint center() const { return QPoint(m_nCenterX, m_nCenterY); }
    QPoint firstPoint() const { return QPoint(m_nFirstX, m_nFirstY); }
    QPoint secondPoint() const { return QPoint(m_nSecondX, m_nSecondY); }
    void getInfo(QPoint &center, int &channelId) const;

    MapGraphIpcButton *icon() const { return m_pIcon; }
    MapGraphButton *firstHandle() const { return m_pFirst; }
    MapGraphButton *secondHandle() const { return m_pSecond; }
    MapMonitorArea *area() const { return m_pArea; }
    QGraphicsTextItem *text() const { return m_pText; }
    bool isBlinking() const { return m_nTimerId != 0; }

    void removeItems();
    void setMovable(bool isMovable);
    void startAlarm(int toggles);
    void stopAlarm();

signals:
    void signalIpcDoubleClicked(int channelId);
    void signalIpcButtonPress(int channelId);
    void signalIpcInfoChanged(int channelId, QPoint center, QPoint first, QPoint second);

public slots:
    void slotRightButtonDoubleClicked(int id);
    void slotCenterPositionChanged(QPoint pos);
    void slotButtonPress(int id);
    void slotFirstPointPositionChanged(QPoint pos);
    void slotSecondPointPositionChanged(QPoint pos);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // The point on the ray from the centre through `through` at `length`;
    // a point on the centre stays there.
    QPoint alongRay(QPoint through, double length) const;
    void emitChanged();

    QGraphicsView *m_pView;
    MapGraphIpcButton *m_pIcon = nullptr;
    MapGraphButton *m_pFirst = nullptr;
    MapGraphButton *m_pSecond = nullptr;
    MapMonitorArea *m_pArea = nullptr;
    QGraphicsTextItem *m_pText = nullptr;
    int m_nCenterX;
    int m_nCenterY;
    int m_nFirstX;
    int m_nFirstY;
    int m_nSecondX;
    int m_nSecondY;
    int m_nChannelId;
    int m_nTimerId = 0;
    int m_nTogglesLeft = 0;
};

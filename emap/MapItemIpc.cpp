/*
 * Keeps one camera's whole-number coordinates and its five scene items in step. A drag arrives as
 * a position signal from one of the three buttons; the matching slot works out the points that
 * must follow, moves their items, refreshes the sector and reports the new set of points. The
 * stored coordinates are the reference for each move, so a slot uses the old ones before it
 * overwrites them. Blinking runs apart from this, on an object timer that counts its toggles down.
 */
#include "MapItemIpc.h"

#include "MapGraphIpcButton.h"
#include "MapMonitorArea.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QTextDocument>
#include <QTextOption>
#include <QTimerEvent>

#include <cmath>

namespace {
int blinkMs = 500;
} // namespace

int MapItemIpc::blinkIntervalMs()
{
    return blinkMs;
}

void MapItemIpc::setBlinkIntervalMsForTest(int ms)
{
    blinkMs = ms;
}

MapItemIpc::MapItemIpc(QGraphicsView *view, int centerX, int centerY, int firstX, int firstY, int secondX,
    int secondY, int channelId, const QString &name)
    : m_pView(view)
    , m_nCenterX(centerX)
    , m_nCenterY(centerY)
    , m_nFirstX(firstX)
    , m_nFirstY(firstY)
    , m_nSecondX(secondX)
    , m_nSecondY(secondY)
    , m_nChannelId(channelId)
{
    // The sector is built from the three buttons, so they have to exist before it.
    m_pIcon = new MapGraphIpcButton(view, centerX, centerY, channelId, name);
    m_pFirst = new MapGraphButton(view, firstX, firstY, 0, QString());
    m_pSecond = new MapGraphButton(view, secondX, secondY, 0, QString());
    m_pArea = new MapMonitorArea(view, m_pIcon, m_pFirst, m_pSecond);
    m_pText = new QGraphicsTextItem;
    m_pText->setPlainText(name);
    QTextOption option = m_pText->document()->defaultTextOption();
    option.setAlignment(Qt::AlignCenter);
    m_pText->document()->setDefaultTextOption(option);
    // Laying the text out again at every repaint of a map of hundreds of
    // cameras costs more than everything else: draw it from a pixmap.
    m_pText->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    if (view && view->scene())
        view->scene()->addItem(m_pText);
    // The same offset as in slotCenterPositionChanged, so the name keeps its place under the icon:
    // centre (100, 100) puts it at (68, 125).
    m_pText->setPos(centerX - 32, centerY + 25);
    connect(m_pIcon, &MapGraphButton::signalRightButtonDoubleClicked, this,
        &MapItemIpc::slotRightButtonDoubleClicked);
    connect(m_pIcon, &MapGraphButton::signalPositionChanged, this, &MapItemIpc::slotCenterPositionChanged);
    connect(m_pIcon, &MapGraphButton::signalButtonPress, this, &MapItemIpc::slotButtonPress);
    connect(
        m_pFirst, &MapGraphButton::signalPositionChanged, this, &MapItemIpc::slotFirstPointPositionChanged);
    connect(
        m_pSecond, &MapGraphButton::signalPositionChanged, this, &MapItemIpc::slotSecondPointPositionChanged);
}

void MapItemIpc::getInfo(QPoint &center, int &channelId) const
{
    center = this->center();
    channelId = m_nChannelId;
}

void MapItemIpc::slotRightButtonDoubleClicked(int)
{
    emit signalIpcDoubleClicked(m_nChannelId);
}

void MapItemIpc::slotButtonPress(int)
{
    emit signalIpcButtonPress(m_nChannelId);
}

void MapItemIpc::emitChanged()
{
    emit signalIpcInfoChanged(m_nChannelId, center(), firstPoint(), secondPoint());
}

void MapItemIpc::slotCenterPositionChanged(QPoint pos)
{
    // Taken before the stored centre changes, or the shift would be zero. Moving the centre from
    // (100, 100) to (110, 95) shifts both handles by (10, -5), so the sector keeps its shape.
    const QPoint d = pos - center();
    m_nFirstX += d.x();
    m_nFirstY += d.y();
    m_nSecondX += d.x();
    m_nSecondY += d.y();
    m_pFirst->setPos(firstPoint());
    m_pSecond->setPos(secondPoint());
    m_nCenterX = pos.x();
    m_nCenterY = pos.y();
    // The sector reads the positions of the items, not the stored numbers, so this follows the
    // setPos calls.
    m_pArea->updateArea();
    m_pText->setPos(pos.x() - 32, pos.y() + 25);
    emitChanged();
}

QPoint MapItemIpc::alongRay(QPoint through, double length) const
{
    if (through == center())
        return through;
    // Keeps the direction and replaces the length: centre (0, 0), through (30, 40) and length 100
    // give (60, 80), rounded to whole pixels.
    QLineF ray(center(), through);
    ray.setLength(length);
    return ray.p2().toPoint();
}

void MapItemIpc::slotFirstPointPositionChanged(QPoint pos)
{
    // The dragged handle sets the radius; the other keeps its direction and takes the same length,
    // so both stay on one circle.
    const double length = QLineF(center(), pos).length();
    const QPoint second = alongRay(secondPoint(), length);
    m_nSecondX = second.x();
    m_nSecondY = second.y();
    m_pSecond->setPos(second);
    m_nFirstX = pos.x();
    m_nFirstY = pos.y();
    m_pArea->updateArea();
    emitChanged();
}

void MapItemIpc::slotSecondPointPositionChanged(QPoint pos)
{
    const double length = QLineF(center(), pos).length();
    // The sector takes its radius from the first handle alone, so that handle must follow when the
    // second is dragged.
    const QPoint first = alongRay(firstPoint(), length);
    m_nFirstX = first.x();
    m_nFirstY = first.y();
    m_pFirst->setPos(first);
    m_nSecondX = pos.x();
    m_nSecondY = pos.y();
    m_pArea->updateArea();
    emitChanged();
}

namespace {

// Takes the pointer by reference so that the member itself becomes null; the null checks in
// stopAlarm, timerEvent and setMovable depend on it, and a second removeItems finds nothing to do.
template <typename Item> void takeOff(Item *&item)
{
    if (!item)
        return;
    if (item->scene())
        item->scene()->removeItem(item);
    delete item;
    item = nullptr;
}

} // namespace

void MapItemIpc::removeItems()
{
    if (!m_pView)
        return;
    // The sector paints from the buttons: it goes first.
    takeOff(m_pArea);
    takeOff(m_pText);
    // Disconnected before any button is removed, so that a position signal sent meanwhile cannot
    // reach a slot that uses the sector and text already deleted.
    for (MapGraphButton *button : { static_cast<MapGraphButton *>(m_pIcon), m_pFirst, m_pSecond }) {
        if (button)
            button->disconnect(this);
    }
    takeOff(m_pIcon);
    takeOff(m_pFirst);
    takeOff(m_pSecond);
}

void MapItemIpc::setMovable(bool isMovable)
{
    if (!m_pIcon)
        return;
    if (isMovable) {
        m_pIcon->setCursor(Qt::PointingHandCursor);
        m_pIcon->setToolTip(QString());
    } else {
        m_pIcon->setCursor(Qt::ForbiddenCursor);
        m_pIcon->setToolTip(tr("TK_CannotMoveIPC"));
    }
    for (MapGraphButton *button : { static_cast<MapGraphButton *>(m_pIcon), m_pFirst, m_pSecond })
        button->setFlag(QGraphicsItem::ItemIsMovable, isMovable);
}

void MapItemIpc::startAlarm(int toggles)
{
    // A running blink is replaced, so a new alarm restarts the count rather than adding to it.
    // With 6 toggles and a 500 ms tick the sector changes colour six times, from blue back to
    // blue, and the seventh tick, after about 3.5 s, ends the blink.
    if (m_nTimerId != 0)
        killTimer(m_nTimerId);
    m_nTimerId = startTimer(blinkMs, Qt::CoarseTimer);
    m_nTogglesLeft = toggles;
}

void MapItemIpc::stopAlarm()
{
    if (m_nTimerId != 0)
        killTimer(m_nTimerId);
    m_nTimerId = 0;
    // The blink may be stopped while the sector is red, so blue is set outright instead of
    // toggled.
    if (m_pArea) {
        m_pArea->setColor(QColor(QStringLiteral("blue")));
        m_pArea->updateArea();
    }
    if (m_pIcon)
        m_pIcon->resetAlarm();
}

void MapItemIpc::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_nTimerId)
        return QObject::timerEvent(event);
    if (m_nTogglesLeft <= 0) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
        if (m_pIcon)
            m_pIcon->resetAlarm();
        return;
    }
    if (m_pArea) {
        const bool isBlue = m_pArea->color() == QColor(QStringLiteral("blue"));
        m_pArea->setColor(QColor(isBlue ? QStringLiteral("red") : QStringLiteral("blue")));
        m_pArea->updateArea();
    }
    if (m_pIcon)
        m_pIcon->blinkAlarm();
    --m_nTogglesLeft;
}

#pragma once

#include "BaseWidget.h"
#include "DrawDoubleLineInfo.h"
#include "DrawLineInfo.h"

#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <QVector>

class QMouseEvent;

// The base of the overlays laid over a configuration video picture (the
// rule-drawing overlay, the motion-detection grid): the interface the
// configuration video window forwards to, and the machinery that lets the
// video show through.
//
// The video is written straight into the native play window by the player,
// and X11 without a compositing manager draws a translucent window opaque,
// so the overlay is a native child window of its host, raised above its
// siblings and shaped to exactly what it paints: a subclass returns that
// from paintedRegion(), and refreshShape() applies it. The shape is set on
// the native window (QWindow::setMask), not as the widget's mask: Qt would
// clip every paint and every flush to a region of thousands of rectangles
// (a slanted stroke has one per row), and the X server clips to the window
// shape anyway. Mouse
// input outside the shape falls through to the widgets below, so the
// overlay watches the host and the host's widgets under its rectangle
// (installed at every placement, with mouse tracking on) and handles their
// mouse events as its own, mapped into its coordinates. Forwarded events
// inside the rectangle, and the release ending a forwarded press, are
// consumed, as the whole-picture window they stand in for would have taken
// them. GUI thread only.
class BaseTransParentRect : public BaseWidget
{
    Q_OBJECT

public:
    explicit BaseTransParentRect(QWidget *parent = nullptr);

    void doAfterWidgetShow() override { }

    // The overlay interface, in the configuration window's order. Figures
    // cross it in percent of the overlay's current size. Empty here.
    virtual void getMotionArea(QVector<int> &area) { }
    virtual void setMotionArea(QVector<int> area) { }
    virtual void setDrawMode(int mode) { }
    virtual void clearArea(bool all) { }
    virtual void setDoubleLines(const QVector<DrawDoubleLineInfo> &lines) { }
    virtual void setLines(const QVector<DrawLineInfo> &lines) { }
    virtual void setPolygons(const QVector<QPolygonF> &polygons) { }
    virtual void getDoubleLines(QVector<DrawDoubleLineInfo> &lines) { }
    virtual void getLines(QVector<DrawLineInfo> &lines) { }
    virtual void getPolygons(QVector<QPolygonF> &polygons) { }
    // Whether the direction was taken; the base takes none.
    virtual bool setDirection(int direction) { return false; }
    virtual void setLineDirection(int shapeId, int direction) { }
    virtual void setMaxShapeCount(int count) { }
    virtual void setMaxPointCount(int count) { }
    // Places the overlay over rect, given in screen coordinates: mapped
    // into the parent, raised above the siblings, and the widgets under it
    // watched. The host chooses the parent; any works.
    virtual void setGeometry(QRect screenRect);

    // The window's shape as last applied, in the overlay's coordinates.
    QRegion windowShape() const { return m_shape; }

signals:
    // A rule line was hit, drawn, loaded or newly selected; -1 after a left
    // press that hit none.
    void selectLine(int shapeId);

protected:
    // What the overlay paints now, in its own coordinates; nothing here.
    virtual QRegion paintedRegion() { return QRegion(); }
    // What the last paintedRegion() found changed since the one before, to
    // be repainted; the whole overlay here.
    virtual QRect changedArea() const { return rect(); }
    // Shapes the window to paintedRegion(), clipped to the overlay.
    void refreshShape();
    // refreshShape() and a repaint of the changed area: every change of
    // what is painted.
    void repaintOverlay();

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyShape();
    void watchWidgetsBelow();
    bool forwardMouseEvent(QWidget *source, QMouseEvent *event);

    // A press on a widget below started inside the overlay: its release
    // belongs to the overlay too, wherever it happens.
    bool m_bForwardedPress = false;
    bool m_bWarnedNoUpdates = false;
    QRegion m_shape;
};

#pragma once

#include "BaseTransParentRect.h"
#include "DrawPainter.h"
#include "DrawShapeManager.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPoint>

class QRubberBand;

// The overlay in which the operator draws rule figures over the
// configuration video: it hands the mouse to its DrawShapeManager, paints
// through it, converts the pages' figures through it and reports the rule
// line concerned with selectLine. Its window is shaped to the strokes,
// vertex discs, arrows, connectors and the rubber band's outline, each
// widened by 2 pixels (see BaseTransParentRect). GUI thread only.
class DrawTransParentRect : public BaseTransParentRect
{
    Q_OBJECT

public:
    explicit DrawTransParentRect(QWidget *parent = nullptr);
    ~DrawTransParentRect() override;

    void initForm() override { }
    void initTranslation() override { }

    void getMotionArea(QVector<int> &area) override { }
    void setMotionArea(QVector<int> area) override { }
    void setDrawMode(int mode) override;
    void clearArea(bool all) override;
    // setDoubleLines and setPolygons do not repaint: the host asks for a
    // refresh (a placement) after loading.
    void setDoubleLines(const QVector<DrawDoubleLineInfo> &lines) override;
    void setLines(const QVector<DrawLineInfo> &lines) override;
    void setPolygons(const QVector<QPolygonF> &polygons) override;
    void getDoubleLines(QVector<DrawDoubleLineInfo> &lines) override;
    void getLines(QVector<DrawLineInfo> &lines) override;
    void getPolygons(QVector<QPolygonF> &polygons) override;
    bool setDirection(int direction) override;
    void setLineDirection(int shapeId, int direction) override;
    void setMaxShapeCount(int count) override;
    void setMaxPointCount(int count) override;
    // Places the overlay and rescales the figures to its new size.
    void setGeometry(QRect screenRect) override;

    // For the host and the tests: the editor and the rubber band (null
    // before the first press in mode 103).
    DrawShapeManager &manager() { return m_manager; }
    QRubberBand *rubberBand() const { return m_pRubberBand; }

protected:
    QRegion paintedRegion() override;
    QRect changedArea() const override { return m_changed; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupForm();
    // Keeps the editor's reference size equal to the overlay's, also when a
    // layout resized the overlay while it was hidden.
    void syncSize();
    bool isInside(const QPoint &pos) const;

    QPoint m_bandOrigin;
    QRubberBand *m_pRubberBand = nullptr;
    DrawPainter m_drawPainter;
    DrawShapeManager m_manager;
    int m_nMode = DrawShapeManager::PolygonMode;
    // Paints the given parts grown into the coverage image within area
    // (cleared first) and returns what they cover there.
    QRegion coverageOf(int parts, const QRect &area);
    // What decides the finished figures' painting: mode, size and figures.
    quint64 finishedFiguresKey();

    // The grown painting that shapes the window, reused between rebuilds.
    // The finished figures' part of the shape is kept until they change; a
    // mouse move rebuilds only the working figure's part.
    DrawPainter m_shapePainter;
    QImage m_coverage;
    quint64 m_nFinishedKey = 0;
    QRegion m_finishedRegion;
    QRect m_workingArea;
    QRect m_bandArea;
    QRect m_changed;
    QRect m_shapeBounds;

    // The finished figures painted once into a layer that paints reuse
    // while the figures stay as they are; figures that change from one
    // paint to the next (a drag) are painted directly, as is everything
    // in double-line mode, whose connectors tie the figures together.
    // Returns false when this paint has to draw the figures itself.
    bool prepareLayer(const QPen &startPen, const QBrush &startBrush);
    // What decides the layer: the finished figures' key with the colours
    // of their points.
    quint64 layerKey();
    QImage m_layer;
    quint64 m_nLayerKey = 0;
    quint64 m_nLastPaintKey = 0;
    QPen m_layerStartPen;
    QBrush m_layerStartBrush;
    // The pen and brush the figures' painting leaves, which the working
    // figure's painting starts from, as when it follows them directly.
    QPen m_layerEndPen;
    QBrush m_layerEndBrush;
    // Runs of the layer's 32-pixel tiles that hold painted pixels.
    QVector<QRect> m_layerSpans;
};

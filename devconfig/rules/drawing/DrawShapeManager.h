#pragma once

#include "DrawDoubleLineInfo.h"
#include "DrawLineInfo.h"
#include "DrawShape.h"
#include "DrawShapeList.h"

#include <QPolygonF>
#include <QRectF>
#include <QVector>

class DrawPainter;

// The editor behind the rule-drawing overlay: it turns the overlay's mouse
// events (float pixels of the overlay) into figures under the current edit
// mode, checks them, keeps the finished ones in its list, lets the operator
// drag their vertices, keeps the selected rule line, paints everything
// through the overlay's DrawPainter, and loads and reads back figures in
// percent of the overlay's size. Results go back as return values; the
// overlay turns them into its selectLine signal. GUI thread only.
class DrawShapeManager
{
public:
    // Edit modes. Any other value behaves as NoNewFigures.
    enum Mode {
        PointMode = 101, // one point; a new click replaces it
        LineMode = 102, // one line, pressed at one end and released at the other
        RectangleMode = 103, // one rectangle, dragged corner to corner
        PolygonMode = 104, // polygons clicked vertex by vertex, closed by a right click
        DirectionLineMode = 105, // selectable rule lines with a direction, dragged
        DoubleLineMode = 106, // one line and its parallel copy 60 pixels beside it
        NoNewFigures = 112, // vertices of existing figures can still be dragged
    };
    // How far the second line of a double line lies from the first.
    static constexpr float kDoubleLineOffset = 60.0f;

    // Returns the id of a line hit (modes 105 and 106), 0, or DrawShape::kNone.
    int mousePress(float x, float y);
    // Returns the number of figures after a new line in mode 105, else 0.
    int mouseRelease(float x, float y);
    void mouseMove(float x, float y, int width);
    void mouseReleaseOutside();
    void rightPress(float x, float y);
    void rightRelease(float x, float y);

    void setDrawMode(int mode) { m_nMode = mode; }
    int drawMode() const { return m_nMode; }
    // all: forget every figure, 0. Otherwise, in mode 105, removes the
    // selected line, selects the first one left and returns its id (0 when
    // none is left); else 0.
    int clearArea(bool all);
    // Kept for the pages; false in modes 104 and 112.
    bool setDirection(int direction);
    int direction() const { return m_nDirection; }
    bool setLineDirection(int id, int direction);
    void setMaxShapeCount(int count) { m_shapes.setLimit(count); }
    // The point limit of every figure drawn by hand from now on.
    void setMaxPointCount(int count) { m_current.setPointLimit(quint32(qMax(0, count))); }

    // Loading in percent. setLines returns the selected line's id, -1 for an
    // empty list. A figure that does not convert takes no id.
    int setLines(const QVector<DrawLineInfo> &lines, int width, int height);
    // A pair loads only when both of its lines convert.
    void setDoubleLines(const QVector<DrawDoubleLineInfo> &lines, int width, int height);
    void setPolygons(const QVector<QPolygonF> &polygons, int width, int height);
    // Reading back in percent; an empty list leaves out untouched.
    void getLines(QVector<DrawLineInfo> &out, int width, int height);
    void getDoubleLines(QVector<DrawDoubleLineInfo> &out, int width, int height);
    void getPolygons(QVector<QPolygonF> &out, int width, int height);

    // Rescales every figure to a new overlay size. A size without area is
    // ignored: scaling down to it and back would lose every figure.
    void resize(int width, int height);

    // The overlay's painter holder, lent for one paint event; paint draws
    // nothing without one.
    void setPainter(DrawPainter *painter) { m_pPainter = painter; }
    // The parts of a paint; the overlay paints them apart to rebuild its
    // shape for the working figure alone while the finished figures stay.
    enum PaintPart { FinishedFigures = 1, WorkingFigure = 2, Connectors = 4, AllParts = 7 };
    void paint(int parts = AllParts);
    // Where painting the working figure can reach; empty without points.
    QRectF workingBounds() const;

    // What the overlay and the tests read.
    QVector<DrawShape> shapes();
    const DrawShape &current() const { return m_current; }
    int selectedId() const { return m_nSelectedId; }
    bool isDragging() const { return m_bDragging; }
    float referenceWidth() const { return m_fReferenceWidth; }
    float referenceHeight() const { return m_fReferenceHeight; }

    // The mode the rules follow: unknown values act as NoNewFigures.
    int effectiveMode() const;

private:
    void resetEditor();
    void endDrag();
    // A dragged vertex that leaves the figure crossing springs back.
    void checkDraggedFigure();
    void appendCurrent();

    void drawShape(const DrawShape &shape);
    void drawDirectionLine(const DrawShape &shape);
    void drawVertex(const DrawPoint &point);
    void drawArrow(const DrawPoint &tip, const DrawPoint &mid, const QPointF &along);
    void drawConnectors();

    bool m_bDragging = false;
    int m_nNextPointIndex = 1;
    int m_nNextShapeId = 1;
    int m_nSelectedId = 0;
    int m_nDragPointIndex = 0;
    int m_nDragShapeId = 0;
    int m_nMode = NoNewFigures;
    DrawPoint m_dragOrigin;
    DrawShape m_current;
    DrawPainter *m_pPainter = nullptr;
    DrawShapeList m_shapes;
    QVector<DrawShape> m_snapshot;
    int m_nDirection = DrawShape::DirectionLeft;
    float m_fReferenceWidth = 100.0f;
    float m_fReferenceHeight = 100.0f;
};

#pragma once

#include <QBrush>
#include <QPointF>
#include <QVector>

class QPainter;

// The brushes and primitives rule figures are drawn with, half transparent
// over the video. The overlay owns it and lends it to its editor while it
// paints; the QPainter is valid only during that paint event. Each
// primitive starts from a copy of the painter's current pen, changes it and
// installs it; no pens are kept here. A grown painter (setStrokeGrowth)
// widens every stroke and disc, which is how the overlay computes the
// window shape that must hold everything painted. GUI thread only.
class DrawPainter
{
public:
    enum BrushSlot { VertexBrush = 1, LineBrush = 2 };
    static constexpr quint32 kLineColour = 0x7cfc00;
    static constexpr quint32 kVertexColour = 0x0000ff;
    static constexpr int kAlpha = 127;

    DrawPainter();

    QPainter *painter() const { return m_pPainter; }
    void setPainter(QPainter *painter) { m_pPainter = painter; }
    // Pixels added to every stroke's width and to every disc's diameter.
    void setStrokeGrowth(qreal pixels) { m_growth = pixels; }

    // Brush slot which takes the colour at alpha 127; other slots: nothing.
    void setColour(quint32 colour, int which);
    // Two 18-px strokes crossing at the point.
    void cross(const QPointF &point);
    // style 0 solid, 4 dash-dot-dot (Qt's pen style minus one).
    void line(const QPointF &from, const QPointF &to, int style, float width);
    void circle(const QPointF &centre, qreal radius);
    // An outline, its points truncated to integer pixels, width truncated.
    void polygon(const QVector<QPointF> &points, float width);

    const QBrush &vertexBrush() const { return m_vertexBrush; }
    const QBrush &lineBrush() const { return m_lineBrush; }

private:
    QPainter *m_pPainter = nullptr;
    QBrush m_vertexBrush;
    QBrush m_lineBrush;
    qreal m_growth = 0.0;
};

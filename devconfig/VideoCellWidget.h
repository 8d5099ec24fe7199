#pragma once

#include "BaseWidget.h"

class QPainter;

// One cell of the motion-detection grid. It shows its state by its style
// sheet and, when selected, by a border and a diagonal hatch that the grid
// also uses as its window shape, so that the picture stays visible between
// the strokes.
class VideoCellWidget : public BaseWidget
{
    Q_OBJECT

public:
    static const char kSelectedStyle[];
    static const char kUnselectedStyle[];

    explicit VideoCellWidget(QWidget *parent = nullptr);

    void setSelected();
    void setUnselected(bool selected = false);
    bool isSelected() const { return m_isSelected; }

    // The strokes of a selected cell of the size, in its own coordinates:
    // the 1-pixel border and the hatch. Painted with the painter's pen.
    static void drawSelectedStrokes(QPainter &painter, const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isSelected = false;
};

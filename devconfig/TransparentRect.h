#pragma once

#include "BaseTransParentRect.h"

#include <QMap>
#include <QPoint>

class QRubberBand;
class VideoCellWidget;

// The motion-detection area over a configuration preview: 18 rows of 22
// cells, cell number = row * 22 + column. A left-button drag selects the
// covered cells unless all of them are selected already, in which case it
// clears them; a click toggles one cell. The window is shaped to the
// selected cells' strokes and the rubber band's outline, so the picture
// shows between them. GUI thread only.
class TransparentRect : public BaseTransParentRect
{
    Q_OBJECT

public:
    static constexpr int kRows = 18;
    static constexpr int kColumns = 22;
    static constexpr int kCellCount = kRows * kColumns;

    explicit TransparentRect(QWidget *parent = nullptr);

    // The selected cell numbers, ascending.
    void getMotionArea(QVector<int> &area) override;
    // Selects exactly the listed numbers from 0 to 395, whatever their order
    // and repetitions; other numbers are ignored, every other cell shows as
    // unselected.
    void setMotionArea(QVector<int> area) override;

    void initForm() override;
    void initTranslation() override { }

    VideoCellWidget *cell(int number) const { return m_cells.value(number); }
    QRubberBand *rubberBand() const { return m_rubberBand; }

protected:
    QRegion paintedRegion() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMap<int, VideoCellWidget *> m_cells;
    QRubberBand *m_rubberBand = nullptr;
    QPoint m_pressPoint;
    // A press that landed on the overlay itself (a painted stroke): its
    // moves and release belong to it also where they reach the picture.
    bool m_bDirectPress = false;
};

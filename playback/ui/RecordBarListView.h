#pragma once

#include <QGraphicsView>

// The view of the time-bar rows on "#1e2027". Presses reach the scene (the
// check boxes) and the parent list; moves and releases only the parent
// list, which scrubs. GUI thread only.
class RecordBarListView : public QGraphicsView
{
    Q_OBJECT

public:
    RecordBarListView(QGraphicsScene *scene, QWidget *parent = nullptr);

    void setRowCount(int count);
    int rowCount() const { return m_nRowCount; }

signals:
    void verticalScroll(int distance);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int m_nRowCount = 0;
    bool m_bPressed = false;
};

#pragma once

#include <QPoint>
#include <QTabBar>

// The tab bar of a tab frame: movable tabs, and a drag out of the bar that
// starts moving the current tab to another window.
class TabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TabBar(QWidget *parent = nullptr);

    void clearPressed() { m_isPressed = false; }

signals:
    void starDragTab(const int &index);
    void endDragTab(const int &index, const QPoint &pos);
    // The tabs were laid out again: added, removed, retitled or restyled.
    void tabsLaidOut();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabLayoutChange() override;

private:
    bool m_isPressed = false;
    QPoint m_pressPos;
};

#pragma once

#include <QHash>
#include <QObject>

class FramelessWidgetState;
class QWidget;

// Gives frameless top-level windows back what the system frame offered:
// resizing at the edges and corners (live or through a rubber band that the
// window takes on release) and moving by the title area. It watches the
// mouse events of the registered windows and never consumes one.
// GUI thread only. The border width and title height are process-wide.
class FramelessHelper : public QObject
{
    Q_OBJECT

public:
    explicit FramelessHelper(QObject *parent = nullptr);
    // Restores every registered window's flags and attributes.
    ~FramelessHelper() override;

    // Registers a top-level window once; a second call does nothing.
    void registerWidget(QWidget *widget);
    void setMovable(bool isMovable) { m_isMovable = isMovable; }
    bool isMovable() const { return m_isMovable; }
    void setResizable(bool isResizable) { m_isResizable = isResizable; }
    bool isResizable() const { return m_isResizable; }
    void setMoveRubberBand(bool isOn);
    bool isMoveRubberBand() const { return m_isMoveRubberBand; }
    void setResizeRubberBand(bool isOn);
    bool isResizeRubberBand() const { return m_isResizeRubberBand; }

    // Depth of the resize margin in pixels (5 at start); 0 keeps the value.
    static void setEdgeMargin(int pixels);
    static int edgeMargin();
    // Height of the move area from the top in pixels (30 at start); 0 keeps
    // the value.
    static void setDragAreaHeight(int pixels);
    static int dragAreaHeight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncRubberBands();

    bool m_isMovable = true;
    bool m_isResizable = true;
    bool m_isMoveRubberBand = false;
    bool m_isResizeRubberBand = false;
    QHash<QWidget *, FramelessWidgetState *> m_states;
};

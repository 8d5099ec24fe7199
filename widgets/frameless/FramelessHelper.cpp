/*
 * Keeps one FramelessWidgetState per registered window in m_states and feeds it that window's
 * events through an event filter. The filter returns QObject's own answer, false, so the window
 * still gets its event afterwards. The rubber band setters store their flag before calling
 * syncRubberBands(), because the states read the flags back from the helper. Margin and title
 * height sit in file-level variables shared by all helpers.
 */
#include "FramelessHelper.h"

#include "FramelessWidgetState.h"

#include <QEvent>
#include <QWidget>

namespace {

int s_edgeMargin = 5;
int s_dragAreaHeight = 30;

} // namespace

FramelessHelper::FramelessHelper(QObject *parent)
    : QObject(parent)
{
}

FramelessHelper::~FramelessHelper()
{
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        it.key()->removeEventFilter(this);
        delete it.value();
    }
    m_states.clear();
}

void FramelessHelper::registerWidget(QWidget *widget)
{
    if (!widget || m_states.contains(widget))
        return;
    m_states.insert(widget, new FramelessWidgetState(this, widget));
    // A window that dies before the helper leaves no dangling state.
    connect(widget, &QObject::destroyed, this, [this, widget] {
        // The entry leaves the hash first; forgetWidget() then makes the state's destructor skip
        // restoring a window that is already being destroyed.
        FramelessWidgetState *state = m_states.take(widget);
        if (state)
            state->forgetWidget();
        delete state;
    });
    widget->installEventFilter(this);
}

void FramelessHelper::syncRubberBands()
{
    for (FramelessWidgetState *state : qAsConst(m_states))
        state->syncRubberBand();
}

void FramelessHelper::setMoveRubberBand(bool isOn)
{
    m_isMoveRubberBand = isOn;
    syncRubberBands();
}

void FramelessHelper::setResizeRubberBand(bool isOn)
{
    m_isResizeRubberBand = isOn;
    syncRubberBands();
}

void FramelessHelper::setEdgeMargin(int pixels)
{
    if (pixels > 0)
        s_edgeMargin = pixels;
}

int FramelessHelper::edgeMargin()
{
    return s_edgeMargin;
}

void FramelessHelper::setDragAreaHeight(int pixels)
{
    if (pixels > 0)
        s_dragAreaHeight = pixels;
}

int FramelessHelper::dragAreaHeight()
{
    return s_dragAreaHeight;
}

bool FramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    // An object that was never registered yields null here and is passed over.
    if (FramelessWidgetState *state = m_states.value(static_cast<QWidget *>(watched)))
        state->handleEvent(event);
    return QObject::eventFilter(watched, event);
}

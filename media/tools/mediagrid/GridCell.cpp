/*
 * Shows one player's output window and writes the player's state and time events as text lines to
 * the shared stream. Both event types are consumed here; everything else goes on to QWidget.
 */
#include "GridCell.h"

#include "PlayStateChangeEvent.h"
#include "PlayTimeChangeEvent.h"

#include <QDateTime>

GridCell::GridCell(const QString &uid, QTextStream *out, QWidget *parent)
    : QWidget(parent)
    , m_uid(uid)
    , m_out(out)
{
    setAttribute(Qt::WA_NativeWindow);
    // Goes with the null paintEngine: Qt neither buffers nor paints this widget.
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setMinimumSize(160, 90);
}

bool GridCell::event(QEvent *event)
{
    if (event->type() == PlayStateChangeEvent::EventType) {
        const auto *state = static_cast<PlayStateChangeEvent *>(event);
        *m_out << m_uid << ": state " << state->m_nPlayState << " code " << state->m_nValue;
        // The bit rate is printed for state 6 only.
        if (state->m_nPlayState == 6)
            *m_out << " bit rate " << state->m_nBitRate << " kbit/s";
        *m_out << Qt::endl;
        return true;
    }
    if (event->type() == PlayTimeChangeEvent::EventType) {
        // Seconds since the epoch, printed in UTC: 0 gives 1970-01-01 00:00:00.
        const qint64 second = static_cast<PlayTimeChangeEvent *>(event)->m_playTime.playTime;
        *m_out << m_uid << ": play time "
               << QDateTime::fromSecsSinceEpoch(second, Qt::UTC).toString("yyyy-MM-dd hh:mm:ss") << Qt::endl;
        return true;
    }
    return QWidget::event(event);
}

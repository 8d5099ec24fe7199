/*
 * Turns change reports into a stale flag and a single-shot timer; the flag outlasts a timeout
 * while the view is hidden, and the next show starts the timer again.
 */
#include "ReloadOnChange.h"

#include <QEvent>
#include <QWidget>

ReloadOnChange::ReloadOnChange(QWidget *view, std::function<void()> reload)
    : QObject(view)
    , m_view(view)
    , m_reload(std::move(reload))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ReloadOnChange::reloadIfShown);
    view->installEventFilter(this);
}

void ReloadOnChange::changed()
{
    m_isStale = true;
    // A running timer is not restarted: changes at 0, 300 and 900 ms give one reload at about 1000
    // ms, and a steady stream cannot postpone it.
    if (!m_settle.isActive())
        m_settle.start();
}

void ReloadOnChange::reloadIfShown()
{
    // A hidden view is read again when it is shown.
    if (!m_isStale || !m_view->isVisible())
        return;
    // Cleared first, so a change reported during the reload marks the view stale again.
    m_isStale = false;
    m_reload();
}

bool ReloadOnChange::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show && m_isStale && !m_settle.isActive())
        m_settle.start();
    return QObject::eventFilter(watched, event);
}

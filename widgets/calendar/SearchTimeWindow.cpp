/*
 * Keeps the two edits of a time range in step. A change of either edit runs adjust, which moves
 * the other to a month away when the two are out of order or too far apart. setRange writes both
 * under m_isSetting, which tells adjust that the operator did not make the change.
 */
#include "SearchTimeWindow.h"

#include <QDateTimeEdit>

SearchTimeWindow::SearchTimeWindow(QDateTimeEdit *start, QDateTimeEdit *end, QObject *parent)
    : QObject(parent)
    , m_start(start)
    , m_end(end)
{
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, &SearchTimeWindow::adjust);
    connect(m_end, &QDateTimeEdit::dateTimeChanged, this, &SearchTimeWindow::adjust);
    reset();
}

void SearchTimeWindow::reset()
{
    const QDateTime end = now();
    setRange(end.addDays(-1), end);
    m_isFollowingClock = true;
}

void SearchTimeWindow::refresh()
{
    if (m_isFollowingClock)
        reset();
}

void SearchTimeWindow::setRange(const QDateTime &start, const QDateTime &end)
{
    if (!m_start || !m_end)
        return;
    m_isSetting = true;
    // The limit must rise first: an edit cuts a value to its maximum, and the old one ages while
    // the page stays open.
    const QDateTime limit = now().addDays(1);
    m_start->setMaximumDateTime(limit);
    m_end->setMaximumDateTime(limit);
    m_start->setDateTime(start);
    m_end->setDateTime(end);
    m_isSetting = false;
}

void SearchTimeWindow::adjust(const QDateTime &changed)
{
    if (!m_start || !m_end)
        return;
    if (!m_isSetting)
        m_isFollowingClock = false;
    // Moving the other edit runs adjust again, so the earlier value is restored rather than false.
    const bool wasSetting = m_isSetting;
    m_isSetting = true;
    const QDateTime limit = now().addDays(1);
    m_start->setMaximumDateTime(limit);
    m_end->setMaximumDateTime(limit);
    if (sender() == m_start.data()) {
        const qint64 days = changed.daysTo(m_end->dateTime());
        if (days < 0 || days > kMaxDays)
            m_end->setDateTime(changed.addMonths(1));
    } else if (sender() == m_end.data()) {
        const qint64 days = m_start->dateTime().daysTo(changed);
        if (days < 0 || days > kMaxDays)
            m_start->setDateTime(changed.addMonths(-1));
    }
    m_isSetting = wasSetting;
}

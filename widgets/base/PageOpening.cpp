/*
 * Pairs one pushed override cursor with one restore. After begin, watch leaves the end to
 * whichever comes first: the page's signal, its destruction or the deadline.
 */
#include "PageOpening.h"

#include "BaseWidget.h"

#include <QApplication>
#include <QTimer>

PageOpening *PageOpening::begin()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return new PageOpening(qApp);
}

void PageOpening::watch(BaseWidget *page)
{
    m_page = page;
    if (!m_page || !m_page->isVisible() || !m_page->isAfterShowPending()) {
        finish();
        return;
    }
    connect(page, &BaseWidget::afterShowDone, this, &PageOpening::finish);
    connect(page, &QObject::destroyed, this, &PageOpening::finish);
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &PageOpening::finish);
    m_deadline->start(kLongestMs);
}

void PageOpening::finish()
{
    // Deletion is deferred, so a second call can still arrive; restoring twice would pop a cursor
    // that someone else pushed.
    if (m_isFinished)
        return;
    m_isFinished = true;
    if (m_deadline)
        m_deadline->stop();
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    QApplication::restoreOverrideCursor();
    deleteLater();
}

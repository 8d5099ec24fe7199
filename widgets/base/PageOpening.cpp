#include "PageOpening.h"

#include "BaseWidget.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

PageOpening *PageOpening::begin()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *opening = new PageOpening(qApp);
    qApp->installEventFilter(opening);
    return opening;
}

bool PageOpening::eventFilter(QObject *watched, QEvent *event)
{
    // The operator's own input only, and only while the queue of the busy
    // time is delivered: what the program sends itself passes.
    if (!m_isDropping || !event->spontaneous())
        return false;
    if (m_page) {
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() != m_page->window())
            return false;
        if (watched->isWindowType() && watched != m_page->window()->windowHandle())
            return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

void PageOpening::dropQueuedInput()
{
    m_isDropping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_isDropping = false;
}

void PageOpening::watch(BaseWidget *page)
{
    m_page = page;
    dropQueuedInput();
    if (!m_page || !m_page->isVisible() || !m_page->isAfterShowPending()) {
        finish();
        return;
    }
    // Emitted right after the step, before the event loop delivers what
    // queued up while it ran.
    connect(page, &BaseWidget::afterShowDone, this, &PageOpening::finish);
    connect(page, &QObject::destroyed, this, &PageOpening::finish);
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &PageOpening::finish);
    m_deadline->start(kLongestMs);
}

void PageOpening::finish()
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    if (m_deadline)
        m_deadline->stop();
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    dropQueuedInput();
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    deleteLater();
}

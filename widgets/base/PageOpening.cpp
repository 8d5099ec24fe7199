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
    // The operator's own input only: what the program sends itself passes.
    if (!event->spontaneous())
        return false;
    // Once the page is placed, only its own window is held: a dialog or the
    // lock screen over it takes input as ever.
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

void PageOpening::watch(BaseWidget *page)
{
    m_page = page;
    // The after-show step runs from a timer of the page's show: looked for
    // here, as the page tells nobody when it has run.
    m_look = new QTimer(this);
    connect(m_look, &QTimer::timeout, this, &PageOpening::look);
    m_look->start(kLookMs);
}

void PageOpening::look()
{
    m_lookedMs += kLookMs;
    if (!m_page || !m_page->isVisible() || !m_page->isAfterShowPending() || m_lookedMs >= kLongestMs)
        finish();
}

void PageOpening::finish()
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    if (m_look)
        m_look->stop();
    // What came while the program was busy is handled now, and dropped.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    deleteLater();
}

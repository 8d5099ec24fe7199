#include "BackgroundTabTranslation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

BackgroundTabTranslation::BackgroundTabTranslation(QWidget *page)
    : QObject(page)
    , m_page(page)
{
    setObjectName(QStringLiteral("BackgroundTabTranslation"));
    page->installEventFilter(this);
}

void BackgroundTabTranslation::install(QWidget *page)
{
    if (page && !page->findChild<BackgroundTabTranslation *>(QString(), Qt::FindDirectChildrenOnly))
        new BackgroundTabTranslation(page);
}

bool BackgroundTabTranslation::isPending(const QWidget *page)
{
    const auto *watch
        = page ? page->findChild<BackgroundTabTranslation *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return watch && watch->m_isPending;
}

bool BackgroundTabTranslation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_page)
        return false;
    if (event->type() == QEvent::LanguageChange) {
        // Visible: the page takes it now (also the one sent below).
        m_isPending = !m_page->isVisible();
        return m_isPending;
    }
    // The page is visible when its show event comes: it and its children
    // retranslate before the show is handled and the page is painted.
    if (event->type() == QEvent::Show && m_isPending) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(m_page, &change);
    }
    return false;
}

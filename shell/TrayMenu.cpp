#include "TrayMenu.h"

#include <QEvent>

TrayMenu::TrayMenu(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("TrayMenu"));
}

void TrayMenu::initActions()
{
    if (!m_showAction) {
        m_showAction = new QAction(tr("TK_ShowWindow"), this);
        addAction(m_showAction);
        connect(m_showAction, &QAction::triggered, this, &TrayMenu::showWindow);
    }
    if (!m_quitAction) {
        m_quitAction = new QAction(tr("TK_Quit"), this);
        addSeparator();
        addAction(m_quitAction);
        connect(m_quitAction, &QAction::triggered, this, &TrayMenu::quitApp);
    }
}

void TrayMenu::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::LanguageChange) {
        // Font, style and palette changes still reach the menu's own handling.
        QMenu::changeEvent(event);
        return;
    }
    delete m_showAction;
    delete m_quitAction;
    m_showAction = nullptr;
    m_quitAction = nullptr;
    // The separator goes too, so that rebuilding never piles separators up
    // in front of the entries.
    clear();
    initActions();
}

/*
 * Hosts the user and role widgets as two tabs of one page. The constructor adds the tabs without
 * captions, then calls initTranslation, which sets the captions by position and can run again to
 * replace them.
 */
#include "UserAndRoleManager.h"

#include "RoleWidget.h"
#include "UserWidget.h"

#include <QTabWidget>
#include <QVBoxLayout>

UserAndRoleManager::UserAndRoleManager(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("UserAndRoleManager"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setTabShape(QTabWidget::Rounded);
    m_tabWidget->setUsesScrollButtons(true);
    m_userWidget = new UserWidget(m_tabWidget);
    m_roleWidget = new RoleWidget(m_tabWidget);
    // The order is fixed by initTranslation, which captions index 0 as users and index 1 as roles.
    m_tabWidget->addTab(m_userWidget, QString());
    m_tabWidget->addTab(m_roleWidget, QString());
    m_tabWidget->setCurrentIndex(0);
    layout->addWidget(m_tabWidget);
    initTranslation();
}

void UserAndRoleManager::initTranslation()
{
    // A call before the tab widget exists does nothing.
    if (!m_tabWidget)
        return;
    m_tabWidget->setTabText(0, tr("TK_User"));
    m_tabWidget->setTabText(1, tr("TK_Role"));
}

void UserAndRoleManager::doAfterWidgetShow()
{
    setFocus();
}

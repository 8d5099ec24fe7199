/*
 * Declares a page that holds its two tab widgets through Qt's parent chain and gives callers
 * access to them.
 */
#pragma once

#include "BaseWidget.h"

class QTabWidget;
class RoleWidget;
class UserWidget;

// The users-and-roles page (function 10): the user tab and the role tab.
class UserAndRoleManager : public BaseWidget
{
    Q_OBJECT

public:
    explicit UserAndRoleManager(QWidget *parent = nullptr);

    // Borrowed pointers: both widgets are destroyed with the page, so callers must not delete
    // them.
    UserWidget *userWidget() const { return m_userWidget; }
    RoleWidget *roleWidget() const { return m_roleWidget; }

protected:
    void initTranslation() override;
    void doAfterWidgetShow() override;

private:
    QTabWidget *m_tabWidget = nullptr;
    UserWidget *m_userWidget = nullptr;
    RoleWidget *m_roleWidget = nullptr;
};

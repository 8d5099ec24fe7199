#pragma once

#include "AdminTablePage.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <vector>

class RoleEditWidegt;

// The role tab of the users-and-roles page: the roles the operator can see,
// with Edit and Delete per row, Add, and the deletion of the checked roles.
// Roles 1 and 2 cannot be checked. A role still held by a user is never
// sent for deletion, and a failed look-up of its users stops the deletion.
// GUI thread; requests are synchronous.
class RoleWidget : public AdminTablePage
{
    Q_OBJECT

public:
    explicit RoleWidget(QWidget *parent = nullptr);

    RoleEditWidegt *editor() const { return m_editor; }
    const OstrelRole *getRoleById(int id) const;

public slots:
    void slotGoToPage(int page, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotEditFinised(bool added);
    void on_pushButtonAdd_clicked();
    void on_pushButtonDelete_clicked();
    void on_pushButtonSearch_clicked() { }
    void slotConfirmToDeleteRole();
    void slotConfirmToDeleteRoles();

protected:
    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

private:
    // The table rows of the loaded records in the current language.
    QList<ZqTableDataList> shownRows() const;
    QList<ZqTableColumn> columns() const;
    // -1 when the look-up failed, else the number of users holding the role.
    int usersOfRole(int roleId) const;
    QString roleName(int roleId) const; // as the table shows it
    // Asks to delete the roles of these row keys, naming them; the roles in
    // use are named as kept, and when all are, it only says so.
    void askToDeleteRoles(const QStringList &keys, void (RoleWidget::*confirmed)());
    void deleteRoles(const std::vector<int32_t> &ids, const QStringList &names);

    std::vector<OstrelRole> m_roles;
    int m_firstNumber = 1; // the running number of m_roles' first row
    QString m_currentKey;
    RoleEditWidegt *m_editor = nullptr;
};

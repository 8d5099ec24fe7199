#pragma once

#include "AdminTablePage.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <vector>

class UserEditWidget;

// The user tab of the users-and-roles page: the users the platform returns
// for the operator, page by page, with their role, organization and note,
// Edit and Delete per row, Add, and the deletion of the checked users. User
// 1 cannot be checked. One look-up of the operator's roles serves every row
// of a page. GUI thread; requests are synchronous.
class UserWidget : public AdminTablePage
{
    Q_OBJECT

public:
    explicit UserWidget(QWidget *parent = nullptr);

    UserEditWidget *editor() const { return m_editor; }
    const OstrelUser *getUserById(int id) const;

public slots:
    void slotGoToPage(int page, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void on_pushButtonAdd_clicked();
    void on_pushButtonDelete_clicked();
    void on_pushButtonSearch_clicked() { }
    void slotConfirmToDeleteUser();
    void slotConfirmToDeleteUsers();
    void slotEditUserFinised(bool added);

protected:
    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

private:
    // The table rows of the loaded records in the current language.
    QList<ZqTableDataList> shownRows() const;
    QList<ZqTableColumn> columns() const;
    void reloadCurrentPage();
    void deleteUsers(const std::vector<int32_t> &ids, const QString &names);

    std::vector<OstrelUser> m_users;
    std::vector<OstrelRole> m_roles; // the roles the shown users' names come from
    int m_firstNumber = 1; // the running number of m_users' first row
    QString m_currentKey;
    int m_nPage = 1;
    UserEditWidget *m_editor = nullptr;
};

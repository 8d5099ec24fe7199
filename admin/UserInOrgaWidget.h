#pragma once

#include "OrgaMemberTab.h"

#include <OstrelMessages.h>

#include <vector>

// The users of the current organization: one request for all of them; the
// page and size only number the rows, and the page bar stays hidden.
class UserInOrgaWidget : public OrgaMemberTab
{
    Q_OBJECT

public:
    explicit UserInOrgaWidget(QWidget *parent = nullptr);

public slots:
    void slotGoToPage(int page, int pageSize) override;

protected:
    void initForm() override;
    void doAfterWidgetShow() override;
    QList<ZqTableColumn> columns() const override;
    QList<ZqTableDataList> shownRows() const override;

private:
    std::vector<OstrelUser> m_users;
    std::vector<OstrelRole> m_roles;
    int m_firstNumber = 1; // the row number of m_users' first user
};

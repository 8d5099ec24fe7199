#pragma once

#include "OrgaMemberTab.h"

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
};

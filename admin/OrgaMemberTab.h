#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"

struct PageInfo;
class ZqPageToolView;
class ZqTableView;

// The frame of the two tabs under an organization's details: a read-only
// table with a page bar, the current organization's id, the loads the page
// starts, and the page bar answered only once a load succeeded. Each tab
// fills its rows from the records it keeps, and makes them again in the new
// language on a language change (no new load).
class OrgaMemberTab : public BaseWidget
{
    Q_OBJECT

public:
    explicit OrgaMemberTab(const char *tableName, QWidget *parent = nullptr);

    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    int orgaId() const { return m_nOrgaId; }
    void reloadFirstPage();

public slots:
    void slotCurOrgaChanged(int orgaId);
    virtual void slotGoToPage(int page, int pageSize) = 0;

protected:
    void initTranslation() override;
    void doAfterWidgetHide() override { setFirstShowFlag(true); }
    virtual QList<ZqTableColumn> columns() const = 0;
    // The rows of the loaded records in the current language.
    virtual QList<ZqTableDataList> shownRows() const = 0;
    // Whether the tab loads for the organization with no id yet.
    virtual bool loadsWithoutOrga() const { return false; }
    void initHeaders();
    void setPaging(const PageInfo &paging);

    static constexpr int kOrgaPageSize = 50;

private:
    int m_nOrgaId = 0;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
};

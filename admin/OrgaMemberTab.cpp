/*
 * Keeps a paged table in step with the organization id it is given: a new id empties the table at
 * once, and a visible tab then asks the subclass for page 1. The subclass supplies columns, rows
 * and the load itself, and passes the paging data of a load to setPaging.
 */
#include "OrgaMemberTab.h"

#include "CuKPTClientManager.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDebug>
#include <QVBoxLayout>

OrgaMemberTab::OrgaMemberTab(const char *tableName, QWidget *parent)
    : BaseWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_table = new ZqTableView(this);
    m_table->setObjectName(QLatin1String(tableName));
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    layout->addWidget(m_table, 1);
    layout->addWidget(m_pageTool);
}

// Kept out of the constructor because columns() is still pure virtual there.
void OrgaMemberTab::initHeaders()
{
    m_table->initHeaders(columns(), false, OperatorNone, true);
}

void OrgaMemberTab::reloadFirstPage()
{
    slotGoToPage(1, m_pageTool->getPageSize());
}

void OrgaMemberTab::slotCurOrgaChanged(int orgaId)
{
    m_nOrgaId = orgaId;
    m_table->clearTable();
    // A hidden tab stores the id and loads nothing here.
    if (isVisible() && (orgaId > 0 || loadsWithoutOrga()))
        slotGoToPage(1, kOrgaPageSize);
}

void OrgaMemberTab::initTranslation()
{
    if (!m_table)
        return;
    m_table->updateHeaders(columns());
    if (m_table->rowCount() > 0)
        m_table->retranslateRows(shownRows());
}

void OrgaMemberTab::setPaging(const PageInfo &paging)
{
    qDebug() << "slotGoToPage resp: pageNum " << paging.pageNum << " pageSize " << paging.pageSize << " pageCount "
             << paging.pageCount;
    // Disconnected first so that signals from setPageInfo cannot start another load, and repeated
    // calls leave one connection.
    disconnect(m_pageTool, nullptr, this, nullptr);
    m_pageTool->setPageInfo(paging.pageCount, paging.pageNum, paging.pageSize, paging.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &OrgaMemberTab::slotGoToPage);
}

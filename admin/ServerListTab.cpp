/*
 * Runs the shared load cycle of a paged table: a page request is clamped, the subclass reads the
 * records through readPage, and showRows fills the table and the page bar. The subclass supplies
 * the columns and the cells, and decides whether a failure empties the table. The server id is
 * only stored here for the subclass to use. Paging figures come from the server manager's shared
 * page info, so they must be current when readPage returns.
 */
#include "ServerListTab.h"

#include "KPTClientServerManager.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDebug>
#include <QVBoxLayout>

ServerListTab::ServerListTab(const char *formName, const char *tableName, const char *title, QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QLatin1String(formName));
    setWindowTitle(QLatin1String(title));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_table = new ZqTableView(this);
    m_table->setObjectName(QLatin1String(tableName));
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    layout->addWidget(m_table);
    layout->addWidget(m_pageTool);
}

// Kept out of the constructor's work because columns() is pure virtual there: the subclass part
// does not exist until the base constructor has finished.
void ServerListTab::initForm()
{
    m_table->initHeaders(columns(), false, OperatorNone, true);
}

void ServerListTab::initTranslation()
{
    m_table->updateHeaders(columns());
    m_pageTool->initTranslation();
}

QString ServerListTab::address(const std::string &ip, int port)
{
    return QString::fromStdString(ip) + QLatin1Char(':') + QString::number(port);
}

void ServerListTab::slotServerUIDChanged(const QString &uid)
{
    m_strServerUID = uid;
}

void ServerListTab::refresh()
{
    // The page bar counts from 0 and slotGoToPage from 1, so index 0 asks for page 1.
    slotGoToPage(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
}

void ServerListTab::slotGoToPage(int page, int pageSize)
{
    // Guards against a page bar that has no values yet: page 0 becomes 1 and a size of 5 becomes
    // 10, while a size of 50 stays.
    page = qMax(1, page);
    pageSize = qMax(10, pageSize);
    if (isEmptiedOnFailure())
        qDebug() << "slotGoToPage req: pageNum " << page << " pageSize " << pageSize;
    QList<QStringList> rows;
    bool isRead = false;
    {
        // The inner block ends the loading animation before an error message is shown over the
        // tab.
        ZqLoaddingWidget loading(this);
        loading.startLoadding(0);
        isRead = readPage(page, pageSize, rows);
        loading.stopLoadding();
    }
    if (!isRead) {
        ZqMessageBoxFlowDownWidget::showMessage(KPTClientServerManager::getInstance()->getLastErrorString(), this,
            ZqMessageBoxFlowDownWidget::Error);
        // Leaving here keeps the old rows together with the page bar that belongs to them.
        if (!isEmptiedOnFailure())
            return;
        rows.clear();
    }
    showRows(page, pageSize, rows);
}

void ServerListTab::showRows(int page, int pageSize, const QList<QStringList> &rows)
{
    QList<ZqTableDataList> table;
    for (int i = 0; i < rows.size(); ++i) {
        ZqTableDataList cells;
        ZqTableData number;
        // Numbers run on across pages: the first row of page 3 with 20 per page is (3 - 1) * 20 +
        // 0 + 1 = 41.
        number.text = QString::number((page - 1) * pageSize + i + 1);
        cells.append(number);
        for (const QString &text : rows.at(i)) {
            ZqTableData cell;
            cell.text = text;
            cells.append(cell);
        }
        table.append(cells);
    }
    m_table->setTableData(table);
    const PageInfo &paging = KPTClientServerManager::getInstance()->m_objPageInfo;
    qDebug() << "slotGoToPage resp: pageNum " << paging.pageNum << " pageSize " << paging.pageSize << " pageCount "
             << paging.pageCount;
    // Disconnecting first keeps a signal raised while the bar is being set from starting another
    // load, and stops connections piling up, which would load a page several times per click. The
    // first pass through here is also what connects the bar at all.
    disconnect(m_pageTool, nullptr, this, nullptr);
    m_pageTool->setPageInfo(paging.pageCount, paging.pageNum, paging.pageSize, paging.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &ServerListTab::slotGoToPage);
}

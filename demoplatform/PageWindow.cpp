/*
 * Turns a requested page number and size into usable bounds, then derives from the row total which
 * rows the page covers and what the answer's paging block says.
 */
#include "PageWindow.h"

#include <OstrelMessages.h>

#include <QtGlobal>

namespace demo {

PageWindow::PageWindow(int pageNum, int pageSize, int defaultSize, int maxSize)
    : m_pageNum(qMax(1, pageNum))
    , m_pageSize(qMin(pageSize < 1 ? qMax(defaultSize, 1) : pageSize, qMax(maxSize, 1)))
{
}

PageWindow PageWindow::sqlPage(int totalCount, int pageNum, int pageSize, OstrelPaging &paging)
{
    const PageWindow page(pageNum, pageSize, 100);
    page.fill(paging, totalCount);
    return page;
}

PageWindow PageWindow::listPage(int totalCount, int pageNum, int pageSize, OstrelPaging &paging)
{
    // With 2,500 rows and size 0 the default is 2,500, which the constructor cuts to 1,000.
    const PageWindow page(pageNum, pageSize, qMax(totalCount, 1));
    page.fill(paging, totalCount);
    return page;
}

int PageWindow::firstRow(int totalCount) const
{
    // The product is 64-bit so a huge page number cannot overflow. A page past the end starts at
    // totalCount, giving rowCount() zero.
    return int(qMin<qint64>(totalCount, qint64(m_pageNum - 1) * m_pageSize));
}

int PageWindow::rowCount(int totalCount) const
{
    return qMin(m_pageSize, totalCount - firstRow(totalCount));
}

void PageWindow::fill(OstrelPaging &paging, int totalCount) const
{
    paging.page_num = m_pageNum;
    paging.page_size = m_pageSize;
    paging.total_count = totalCount;
    // Rounds up: 45 rows at size 20 make 3 pages, and no rows make 0.
    paging.page_count = int((qint64(totalCount) + m_pageSize - 1) / m_pageSize);
}

} // namespace demo

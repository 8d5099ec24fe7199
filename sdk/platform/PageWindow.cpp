/*
 * Limits a requested page once, in the constructor, so that fill can divide by a page size that is
 * at least 1.
 */
#include "PageWindow.h"

#include <OstrelMessages.h>

#include <QtGlobal>

namespace demo {

PageWindow::PageWindow(int pageNum, int pageSize)
    : m_pageNum(qMax(1, pageNum))
    , m_pageSize(pageSize < 1 ? kDefaultSize : qMin(pageSize, kMaxSize))
{
}

void PageWindow::fill(OstrelPaging &paging, int totalCount) const
{
    paging.page_num = m_pageNum;
    paging.page_size = m_pageSize;
    paging.total_count = totalCount;
    // Rounds up: 41 rows at size 20 give 60 / 20 = 3 pages, and 0 rows give 0 pages.
    paging.page_count = (totalCount + m_pageSize - 1) / m_pageSize;
}

} // namespace demo

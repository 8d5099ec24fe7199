#pragma once

#include <climits>

class OstrelPaging;

namespace demo {

// The page a list request asks for: a page number below 1 means page 1, a
// size below 1 the default size; no page holds more than the limit (1,000
// rows), whatever size was asked or defaulted; the page count follows the
// size answered.
class PageWindow
{
public:
    static constexpr int kDefaultSize = 20;
    static constexpr int kMaxSize = 1000;
    static constexpr int kNoLimit = INT_MAX;

    PageWindow(int pageNum, int pageSize, int defaultSize = kDefaultSize, int maxSize = kMaxSize);

    // The page over totalCount rows with the answer's paging block filled:
    // for LIMIT and OFFSET queries a size below 1 means 100 rows; for lists
    // already in memory it means one page holding every row up to
    // kMaxSize. Both hold at most kMaxSize rows.
    static PageWindow sqlPage(int totalCount, int pageNum, int pageSize, OstrelPaging &paging);
    static PageWindow listPage(int totalCount, int pageNum, int pageSize, OstrelPaging &paging);

    int pageNum() const { return m_pageNum; }
    int pageSize() const { return m_pageSize; }
    int offset() const { return (m_pageNum - 1) * m_pageSize; }
    // The page's first row and its number of rows within totalCount rows.
    int firstRow(int totalCount) const;
    int rowCount(int totalCount) const;
    // The paging block of an answer over totalCount rows.
    void fill(OstrelPaging &paging, int totalCount) const;

private:
    int m_pageNum;
    int m_pageSize;
};

} // namespace demo

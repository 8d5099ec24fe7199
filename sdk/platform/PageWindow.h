#pragma once

class OstrelPaging;

namespace demo {

// The page a list request asks for: a page number below 1 means page 1, a
// size below 1 the default size, a size above the limit the limit.
class PageWindow
{
public:
    static constexpr int kDefaultSize = 20;
    static constexpr int kMaxSize = 1000;

    PageWindow(int pageNum, int pageSize);

    int pageNum() const { return m_pageNum; }
    int pageSize() const { return m_pageSize; }
    int offset() const { return (m_pageNum - 1) * m_pageSize; }
    // The paging block of an answer over totalCount rows.
    void fill(OstrelPaging &paging, int totalCount) const;

private:
    int m_pageNum;
    int m_pageSize;
};

} // namespace demo

#pragma once

#include <OstrelPaging.h>

#include <algorithm>

namespace demo {

// The rows of one page of a list of total rows, for LIMIT and OFFSET.
// Pages count from 1; a page size of 0 or less means a page of
// kDefaultPageSize. Fills the answer's paging block on the way.
struct PagedRows {
    static constexpr int kDefaultPageSize = 100;

    int offset = 0;
    int limit = 0;

    static PagedRows of(int total, int pageNum, int pageSize, OstrelPaging &paging)
    {
        const int size = pageSize > 0 ? pageSize : kDefaultPageSize;
        const int page = std::max(pageNum, 1);
        paging.page_num = page;
        paging.page_size = size;
        paging.page_count = (total + size - 1) / size;
        paging.total_count = total;
        PagedRows rows;
        rows.offset = int(std::min<qint64>(total, qint64(page - 1) * size));
        rows.limit = size;
        return rows;
    }
};

} // namespace demo

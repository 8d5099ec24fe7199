#pragma once

#include "RequestRouter.h"

#include <OstrelJson.h>
#include <OstrelMessage.h>
#include <OstrelPaging.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <vector>

namespace demo {

// A handler entry whose function receives the request and the answer as
// their own classes; the class name is the request's. The router creates
// the answer from the request's answer class, so the casts always hold.
template <typename Request, typename Answer, typename Run>
HandlerEntry typedHandler(const AccessRule &access, Run run)
{
    return HandlerEntry { QString::fromStdString(Request().getClassName()), access,
        [run](const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context) {
            return run(static_cast<const Request &>(request), static_cast<Answer &>(answer), context);
        } };
}

// One page of a list of total rows. Pages count from 1; a page size of 0 or
// less means one page holding everything. Sets the paging block and the
// rows [first, first + count) to answer.
struct PageWindow {
    int first = 0;
    int count = 0;

    static PageWindow of(int total, int pageNum, int pageSize, OstrelPaging &paging)
    {
        const int size = pageSize > 0 ? pageSize : std::max(total, 1);
        const int page = std::max(pageNum, 1);
        paging.page_num = page;
        paging.page_size = size;
        paging.page_count = (total + size - 1) / size;
        paging.total_count = total;
        PageWindow window;
        window.first = std::min(total, (page - 1) * size);
        window.count = std::min(size, total - window.first);
        return window;
    }
};

// The request's page of rows (its page_num and page_size); sets the
// answer's paging block.
template <typename Row, typename Request, typename Answer>
std::vector<Row> pageOf(const std::vector<Row> &rows, const Request &request, Answer &answer)
{
    const PageWindow window
        = PageWindow::of(int(rows.size()), request.page_num, request.page_size, answer.paging);
    return std::vector<Row>(rows.begin() + window.first, rows.begin() + window.first + window.count);
}

// Records kept as JSON text in a module's table.
inline QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline QJsonObject jsonObjectOf(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

// The rows that decode as Record; others are left out.
template <typename Record> std::vector<Record> recordsFromJson(const QVector<QJsonObject> &rows)
{
    std::vector<Record> records;
    for (const QJsonObject &row : rows) {
        Record record;
        ostrel::WireError error;
        if (ostrel::recordFromJson(row, record, &error))
            records.push_back(record);
    }
    return records;
}

} // namespace demo

#pragma once

#include "PageWindow.h"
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
HandlerEntry typedHandler(Run run)
{
    return HandlerEntry { QString::fromStdString(Request().getClassName()),
        [run](const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context) {
            return run(static_cast<const Request &>(request), static_cast<Answer &>(answer), context);
        } };
}

// The request's page of rows (its page_num and page_size); sets the
// answer's paging block.
template <typename Row, typename Request, typename Answer>
std::vector<Row> pageOf(const std::vector<Row> &rows, const Request &request, Answer &answer)
{
    const int total = int(rows.size());
    const PageWindow window = PageWindow::listPage(total, request.page_num, request.page_size, answer.paging);
    const auto first = rows.begin() + window.firstRow(total);
    return std::vector<Row>(first, first + window.rowCount(total));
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

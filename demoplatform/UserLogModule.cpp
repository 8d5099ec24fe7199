/*
 * Keeps user log records in one table, added under the session's user and read back in pages by
 * ascending id. A read runs the same filter twice, first to count the matches and then to fetch
 * one page, and bindFilter supplies the values for both. The placeholders in kFilter and the order
 * in bindFilter must therefore change together. Handlers return 0 on success and a negative code
 * when a statement fails.
 */
#include "UserLogModule.h"

#include "MenuIds.h"
#include "PageWindow.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"

#include <OstrelMessages.h>

#include <QSqlQuery>
#include <QVariant>

namespace demo {

namespace {

// Every filter is off when its value is empty; option ids are matched in a
// text ",1,16,30," so that one statement serves every list.
const char kFilter[] = " FROM userlog_entries WHERE (? = '' OR user_name = ?)"
                       " AND (? = '' OR instr(note, ?) > 0)"
                       " AND (? = '' OR create_time >= ?) AND (? = '' OR create_time <= ?)"
                       " AND (? = '' OR instr(?, ',' || option_id || ',') > 0)";

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// The user name reads as the requester: the asking session's own name (or
// none) asks for every user's logs; another name filters by that user.
void bindFilter(QSqlQuery &query, const OstrelGetUserLogRequestMessage &request, const QString &requester)
{
    // For a session of "op1", both "op1" and an empty name switch this filter off, while "op2"
    // selects the rows of op2.
    const QString user = text(request.getUserName()) == requester ? QString() : text(request.getUserName());
    QString ids;
    // Ids 1 and 16 build ",1,16" and the closing comma follows below. With commas on both sides,
    // option 6 looks for ",6," and does not match inside 16.
    for (int id : request.getLogTypeOptionIDList())
        ids += QStringLiteral(",%1").arg(id);
    if (!ids.isEmpty())
        ids += QLatin1Char(',');
    // The order follows the placeholders in kFilter. Each value is bound twice, once for the test
    // on empty and once for the comparison, so five values fill ten places.
    for (const QString &value : { user, text(request.getKeyword()),
             text(request.getBeginTime()), text(request.getEndTime()), ids }) {
        // A null text would bind as NULL, which no filter compares equal to "".
        const QString bound = value.isNull() ? QStringLiteral("") : value;
        query.addBindValue(bound);
        query.addBindValue(bound);
    }
}

} // namespace

bool UserLogModule::createTables(QString *errorText)
{
    // Times are stored as fixed-width text, so comparing them as text also orders them by time;
    // filter bounds need the same form for that to hold.
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS userlog_entries (id INTEGER PRIMARY KEY,"
                                    " create_time TEXT NOT NULL, user_name TEXT NOT NULL,"
                                    " option_id INTEGER NOT NULL, note TEXT NOT NULL)") },
        errorText);
}

QVector<HandlerEntry> UserLogModule::handlers()
{
    using namespace std::placeholders;
    // Each name must stay paired with the method that casts to that message type, because the
    // static_casts there check nothing at run time.
    return {
        { QStringLiteral("OstrelAddUserLogRequestMessage"), 
            std::bind(&UserLogModule::addLog, this, _1, _2, _3) },
        { QStringLiteral("OstrelGetUserLogRequestMessage"), 
            std::bind(&UserLogModule::getLogs, this, _1, _2, _3) },
    };
}

// A record is the session's user's, stamped by the platform's clock; a
// client that names another user (or another time) is journaled beside it.
int UserLogModule::addLog(
    const OstrelMessage &request, OstrelResponseMessage &, const RequestContext &context)
{
    const OstrelLog &log = static_cast<const OstrelAddUserLogRequestMessage &>(request).getUserLog();
    const QString sentUser = text(log.get_user_name());
    // An empty name is no mismatch. A differing one is only journaled, and the record is still
    // stored under the session's user.
    if (!sentUser.isEmpty() && sentUser != context.userName) {
        engine().journalBeside(context, QStringLiteral("UserLogOtherUser"),
            { { QStringLiteral("sent"), sentUser }, { QStringLiteral("stored"), context.userName } });
    }
    // The id is left out, so SQLite assigns it.
    QSqlQuery insert = store().query(QStringLiteral(
        "INSERT INTO userlog_entries (create_time, user_name, option_id, note) VALUES (?, ?, ?, ?)"));
    insert.addBindValue(engine().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    insert.addBindValue(context.userName);
    insert.addBindValue(log.get_log_type_option_id());
    insert.addBindValue(text(log.get_log_note()));
    return insert.exec() ? 0 : -3220;
}

int UserLogModule::getLogs(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &get = static_cast<const OstrelGetUserLogRequestMessage &>(request);
    auto &page = static_cast<OstrelGetUserLogResponseMessage &>(answer);
    // Counted first because the page size below can depend on the total.
    QSqlQuery count = store().query(QStringLiteral("SELECT COUNT(*)") + QLatin1String(kFilter));
    bindFilter(count, get, context.userName);
    if (!count.exec() || !count.next())
        return -3006;
    const int total = count.value(0).toInt();
    count.finish();
    // Without a requested size the page takes all matches, up to kMaxSize. The lower bound of 1
    // keeps the page count's division valid when nothing matches.
    const int pageSize = qMin(get.page_size > 0 ? get.page_size : qMax(total, 1), PageWindow::kMaxSize);
    const int pageNum = qMax(get.page_num, 1);

    QSqlQuery rows = store().query(QStringLiteral("SELECT id, create_time, user_name, option_id, note")
        + QLatin1String(kFilter) + QStringLiteral(" ORDER BY id LIMIT ? OFFSET ?"));
    bindFilter(rows, get, context.userName);
    rows.addBindValue(pageSize);
    // Bound last, as LIMIT and OFFSET follow the filter. Page 3 of size 20 skips 40 rows; the
    // product is taken in 64 bits so that a large page number cannot overflow int.
    rows.addBindValue(qint64(pageNum - 1) * pageSize);
    if (!rows.exec())
        return -3006;
    while (rows.next()) {
        OstrelLog log;
        log.set_id(rows.value(0).toInt());
        log.set_create_time(rows.value(1).toString().toStdString());
        log.set_user_name(rows.value(2).toString().toStdString());
        log.set_log_type_option_id(rows.value(3).toInt());
        log.set_log_note(rows.value(4).toString().toStdString());
        page.logs.push_back(log);
    }
    rows.finish();
    // Reports the page number and size actually used, which can differ from those requested. A
    // page past the end has no logs but still carries the totals.
    page.paging.page_num = pageNum;
    page.paging.page_size = pageSize;
    page.paging.total_count = total;
    // Rounds up: 41 matches at size 20 give 60 / 20 = 3 pages, and no matches give 0.
    page.paging.page_count = (total + pageSize - 1) / pageSize;
    return 0;
}

} // namespace demo

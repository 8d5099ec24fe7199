#include "StoreTransaction.h"

#include <QSqlQuery>

namespace demo {

namespace {

// A savepoint, not BEGIN: one inside another transaction (a helper's inside
// a handler's, a handler's inside a test's) nests instead of failing.
// SQLite names the innermost of several equal names.
constexpr char kSavepoint[] = "store_transaction";

bool execute(QSqlDatabase &db, const char *statement)
{
    QSqlQuery q(db);
    return q.exec(QString::fromLatin1(statement) + QLatin1Char(' ') + QLatin1String(kSavepoint));
}

} // namespace

int StoreTransaction::run(QSqlDatabase db, const std::function<bool()> &work)
{
    StoreTransaction transaction(db);
    return transaction.isBegun() && work() && transaction.commit() ? 0 : kFailedCode;
}

StoreTransaction::StoreTransaction(QSqlDatabase db)
    : m_db(db)
    , m_isBegun(execute(m_db, "SAVEPOINT"))
{
}

StoreTransaction::~StoreTransaction()
{
    if (m_isBegun)
        rollBack();
}

bool StoreTransaction::commit()
{
    if (!m_isBegun)
        return false;
    m_isBegun = false;
    // The outermost release is the commit.
    if (execute(m_db, "RELEASE"))
        return true;
    rollBack();
    return false;
}

void StoreTransaction::rollBack()
{
    execute(m_db, "ROLLBACK TO");
    execute(m_db, "RELEASE");
    m_isBegun = false;
}

} // namespace demo

/*
 * Implements a QSqlResult that forwards to a shared prepared statement, so a caller can use it
 * through an ordinary QSqlQuery. The constructor marks the entry lent, exec() copies the handle's
 * bound values over and runs the statement, the fetch methods step it forward while the handle
 * counts its own position, and the destructor finishes it and clears the mark.
 */
#include "CachedStatement.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>

namespace demo {

// Nothing here checks that the entry is free: the lender must look at isLent first, or two handles
// would step one statement.
CachedStatement::CachedStatement(const std::shared_ptr<Entry> &entry)
    : QSqlResult(entry->statement.driver())
    , m_entry(entry)
{
    m_entry->isLent = true;
    // Gives the handle the statement's text, which noteRefusal() later logs.
    setQuery(m_entry->statement.lastQuery());
    setForwardOnly(true);
}

CachedStatement::~CachedStatement()
{
    m_entry->statement.finish();
    m_entry->isLent = false;
}

QSqlQuery CachedStatement::lend(const std::shared_ptr<Entry> &entry)
{
    return QSqlQuery(new CachedStatement(entry));
}

QVariant CachedStatement::handle() const
{
    const QSqlResult *result = m_entry->statement.result();
    return result ? result->handle() : QVariant();
}

bool CachedStatement::exec()
{
    QSqlQuery &statement = m_entry->statement;
    if (!m_entry->isPrepared) {
        setLastError(statement.lastError());
        setActive(false);
        noteRefusal();
        return false;
    }
    const QVector<QVariant> &values = boundValues();
    // Value i goes to placeholder i, so the binds must come in the order of the question marks.
    for (int i = 0; i < values.size(); ++i)
        statement.bindValue(i, values.at(i));
    const bool isDone = statement.exec();
    setLastError(statement.lastError());
    if (!isDone)
        noteRefusal();
    setSelect(statement.isSelect());
    setAt(QSql::BeforeFirstRow);
    setActive(isDone);
    return isDone;
}

// Every refusal of the database is logged here, with the statement (never
// its values, which may be secrets); what the refusal means for the request
// is its handler's to say.
void CachedStatement::noteRefusal()
{
    const QString reason = lastError().text();
    qWarning().noquote() << "platform: the database refused" << lastQuery().simplified() << "-" << reason;
    // An entry without a shared counter has its refusals logged only.
    if (m_entry->refusals) {
        ++m_entry->refusals->count;
        m_entry->refusals->last = reason;
    }
}

bool CachedStatement::prepare(const QString &)
{
    setLastError(QSqlError(QString(), QStringLiteral("a lent statement runs its own text only"),
        QSqlError::StatementError));
    return false;
}

bool CachedStatement::reset(const QString &query)
{
    return prepare(query);
}

QVariant CachedStatement::data(int i)
{
    return m_entry->statement.value(i);
}

bool CachedStatement::isNull(int i)
{
    return m_entry->statement.isNull(i);
}

bool CachedStatement::fetch(int i)
{
    // Only the current row and the next can be reached: at row 4, fetch(5) steps on and fetch(3)
    // fails.
    if (i == at())
        return true;
    return i == at() + 1 && fetchNext();
}

bool CachedStatement::fetchNext()
{
    if (!m_entry->statement.next())
        return false;
    // Both off-row positions are negative, so the first row becomes 0 and not "position + 1".
    setAt(at() < 0 ? 0 : at() + 1);
    return true;
}

bool CachedStatement::fetchFirst()
{
    return at() == QSql::BeforeFirstRow && fetchNext();
}

bool CachedStatement::fetchLast()
{
    return false; // forward only: the last row is gone once passed
}

int CachedStatement::size()
{
    return m_entry->statement.size();
}

int CachedStatement::numRowsAffected()
{
    return m_entry->statement.numRowsAffected();
}

QSqlRecord CachedStatement::record() const
{
    return m_entry->statement.record();
}

QVariant CachedStatement::lastInsertId() const
{
    return m_entry->statement.lastInsertId();
}

void CachedStatement::detachFromResultSet()
{
    // Ends the read but not the loan: the handle can be executed again.
    m_entry->statement.finish();
}

} // namespace demo

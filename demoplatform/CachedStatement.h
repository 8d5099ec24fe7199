#pragma once

#include <QSqlQuery>
#include <QSqlResult>

#include <memory>

namespace demo {

// A prepared statement the store keeps for reuse, lent to one QSqlQuery at
// a time. The query a caller holds is a handle of its own (this result):
// its binds and position are its own, and when its last copy goes the
// statement is reset. SQLite keeps a read transaction open while any
// statement has a row pending; a reused statement that kept its last row
// held that read across requests, and with it a snapshot so old that any
// write after another connection's (a second program, a sqlite3 shell)
// failed for good ("database is locked"). Reset on release, no read
// outlives the code that made it.
//
// Forward-only, positional binding (addBindValue or bindValue by index),
// exec() of the prepared text; what else a QSqlQuery does (exec of another
// text, prepare, moving back) this handle refuses.
class CachedStatement : public QSqlResult
{
public:
    // The refusals of one connection's statements: how many, and the
    // database's reason for the latest.
    struct Refusals {
        quint64 count = 0;
        QString last;
    };
    // The statement kept in the store's cache; isLent while a handle holds
    // it. One that did not prepare fails each exec with the prepare's error.
    struct Entry {
        QSqlQuery statement;
        bool isPrepared = false;
        bool isLent = false;
        std::shared_ptr<Refusals> refusals;
    };

    // A handle on entry, which it marks lent until it goes. The entry
    // outlives the store's cache if the handle does (the cache dropping it
    // on close).
    static QSqlQuery lend(const std::shared_ptr<Entry> &entry);

    ~CachedStatement() override;

protected:
    QVariant handle() const override;
    bool exec() override;
    bool prepare(const QString &query) override;
    bool reset(const QString &query) override;
    QVariant data(int i) override;
    bool isNull(int i) override;
    bool fetch(int i) override;
    bool fetchNext() override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    void detachFromResultSet() override;

private:
    explicit CachedStatement(const std::shared_ptr<Entry> &entry);
    void noteRefusal();

    std::shared_ptr<Entry> m_entry;
};

} // namespace demo

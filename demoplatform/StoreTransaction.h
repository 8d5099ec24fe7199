#pragma once

#include <QSqlDatabase>

#include <functional>

namespace demo {

// All or nothing for a handler's writes: one transaction of the database,
// committed when the work succeeded and rolled back otherwise. It nests:
// inside another transaction it is a part of that one, taken back alone when
// it fails and committed with it.
class StoreTransaction
{
public:
    // What a request answers when the database refused a write of it: the
    // platform's "could not process".
    static constexpr int kFailedCode = -6048;

    // work runs inside the transaction, committed when it returns true.
    // 0 when committed; kFailedCode when work failed or the commit did.
    static int run(QSqlDatabase db, const std::function<bool()> &work);

    // A transaction the caller holds: begun here, rolled back when it goes
    // without a commit (a return on failure leaves nothing stored).
    explicit StoreTransaction(QSqlDatabase db);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;

    bool isBegun() const { return m_isBegun; }
    // False, rolled back, when the commit failed.
    bool commit();

private:
    void rollBack();

    QSqlDatabase m_db;
    bool m_isBegun = false;
};

} // namespace demo

#pragma once

#include <QSqlDatabase>

#include <functional>

namespace demo {

// All or nothing for a handler's writes: work runs inside one transaction of
// the database, committed when it returns true and rolled back otherwise.
class StoreTransaction
{
public:
    // 0 when committed; -6048 (the platform's "could not process") when work
    // failed or the commit did.
    static int run(QSqlDatabase db, const std::function<bool()> &work);
};

} // namespace demo

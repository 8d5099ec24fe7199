#pragma once

#include <QSqlDatabase>

#include <functional>

namespace demo {

// All or nothing for a handler's writes: work runs inside one transaction of
// the database, committed when it returns true and rolled back otherwise.
class StoreTransaction
{
public:
    // What a request answers when the database refused a write of it: the
    // platform's "could not process".
    static constexpr int kFailedCode = -6048;

    // 0 when committed; kFailedCode when work failed or the commit did.
    static int run(QSqlDatabase db, const std::function<bool()> &work);
};

} // namespace demo

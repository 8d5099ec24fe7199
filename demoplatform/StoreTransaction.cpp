#include "StoreTransaction.h"

namespace demo {

int StoreTransaction::run(QSqlDatabase db, const std::function<bool()> &work)
{
    if (!db.transaction())
        return kFailedCode;
    if (!work() || !db.commit()) {
        db.rollback();
        return kFailedCode;
    }
    return 0;
}

} // namespace demo

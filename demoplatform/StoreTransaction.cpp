#include "StoreTransaction.h"

namespace demo {

int StoreTransaction::run(QSqlDatabase db, const std::function<bool()> &work)
{
    if (!db.transaction())
        return -6048;
    if (!work() || !db.commit()) {
        db.rollback();
        return -6048;
    }
    return 0;
}

} // namespace demo

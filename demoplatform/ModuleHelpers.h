#pragma once

#include "PlatformStore.h"
#include "RequestRouter.h"
#include "StoreTransaction.h"
#include "TimeText.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace demo {

// Binds values in order to a prepared statement and runs it.
inline bool execBound(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

// Where the start-up catch-up of one channel's snapshots begins: the time of
// its newest snapshot, which `newest` (prepared and bound) selects, but at
// most a day before now.
inline QDateTime catchUpFrom(QSqlQuery &newest, const QDateTime &now)
{
    QDateTime from = now.addSecs(-24 * 3600);
    qint64 seconds = 0;
    if (newest.exec() && newest.next() && TimeText::toSeconds(newest.value(0).toString(), false, seconds)) {
        const QDateTime last = QDateTime::fromSecsSinceEpoch(seconds);
        if (last > from)
            from = last;
    }
    return from;
}

// Runs every statement, each bound to one id, for every id, all in one
// transaction; the store's role counts are forgotten afterwards. The result
// is StoreTransaction's.
inline int execForEachId(
    PlatformStore &store, const std::vector<int32_t> &ids, std::initializer_list<const char *> statements)
{
    const int code = StoreTransaction::run(store.database(), [&] {
        for (int32_t id : ids) {
            for (const char *sql : statements) {
                QSqlQuery q = store.query(QLatin1String(sql));
                if (!execBound(q, { id }))
                    return false;
            }
        }
        return true;
    });
    store.forgetRoleCounts();
    return code;
}

// A handler entry that runs a member function of a module.
template <typename Module>
HandlerEntry memberHandler(Module *module, const char *className,
    int (Module::*run)(const OstrelMessage &, OstrelResponseMessage &, const RequestContext &))
{
    return HandlerEntry { QLatin1String(className),
        [module, run](const OstrelMessage &request, OstrelResponseMessage &answer,
            const RequestContext &context) { return (module->*run)(request, answer, context); } };
}

} // namespace demo

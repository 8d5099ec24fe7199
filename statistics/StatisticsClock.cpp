/*
 * Serves the time from a replaceable function kept in a function-local static, or from the system
 * clock while none is set.
 */
#include "StatisticsClock.h"

namespace {

std::function<QDateTime()> &provider()
{
    static std::function<QDateTime()> instance;
    return instance;
}

} // namespace

QDateTime StatisticsClock::now()
{
    return provider() ? provider()() : QDateTime::currentDateTime();
}

void StatisticsClock::setProvider(std::function<QDateTime()> newProvider)
{
    provider() = std::move(newProvider);
}

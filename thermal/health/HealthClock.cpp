/*
 * Takes the time from a provider if one is set, otherwise from the system's local clock.
 */
#include "HealthClock.h"

namespace {

std::function<QDateTime()> &provider()
{
    static std::function<QDateTime()> instance;
    return instance;
}

} // namespace

QDateTime HealthClock::now()
{
    return provider() ? provider()() : QDateTime::currentDateTime();
}

void HealthClock::setProvider(std::function<QDateTime()> provider)
{
    ::provider() = std::move(provider);
}

/*
 * Stamps every event with its creation time, taken from the current local clock.
 */
#include "TavrelEvent.h"

#include "TimeConvert.h"

#include <QDateTime>

TavrelEvent::TavrelEvent(QEvent::Type type)
    : QEvent(type)
{
    unsigned long seconds = 0;
    m_nCreateTime = int(TimeConvert::getInstance()->dateTimeToSeconds(seconds, QDateTime::currentDateTime()));
}

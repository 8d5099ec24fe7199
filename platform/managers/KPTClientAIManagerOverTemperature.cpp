// Over-temperature reasons and alarms of the analysis request manager.

#include "KPTClientAIManager.h"
#include "KptClientAlarmManager.h"

#include <QDebug>

// The answer counts as the complete list: the cache is emptied before it is refilled, so a reason
// no longer on the server disappears here too. A failed request returns before the lock and leaves
// the old reasons in place.
bool KPTClientAIManager::getOverTempReason(OstrelGetOverTemperatureReasonRequestMessage &request,
    OstrelGetOverTemperatureReasonResponseMessage &response)
{
    if (!send(request, response, "getOverTempReason failed! "))
        return false;
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashOverTempReason.clear();
    for (const auto &reason : response.reasons)
        m_hashOverTempReason.insert(reason.first, reason.second);
    return true;
}

// Builds the cache entry from both sides, the id from the answer and the text from the request, so
// no reload is needed after adding.
bool KPTClientAIManager::addOverTempReason(OstrelAddOverTemperatureReasonRequestMessage &request,
    OstrelAddOverTemperatureReasonResponseMessage &response)
{
    if (!send(request, response, "addOverTempReason failed! "))
        return false;
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashOverTempReason.insert(response.id, request.reason_text);
    return true;
}

bool KPTClientAIManager::deleteOverTempReason(OstrelDeleteOverTemperatureReasonRequestMessage &request,
    OstrelDeleteOverTemperatureReasonResponseMessage &response)
{
    if (!send(request, response, ""))
        return false;
    // The text is taken out of the cache in a block of its own, so the mutex is released before
    // the log entry is written. For an id that is not cached, take() yields an empty string and
    // the entry is logged with that.
    std::string text;
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        text = m_hashOverTempReason.take(request.reason_id);
    }
    writeUserLog(kLogDelete, text);
    return true;
}

// Page figures are copied as soon as send() succeeds, even when the response code then turns the
// result into false.
bool KPTClientAIManager::getOverTemperatureAlarmMessage(OstrelGetOverTemperatureAlarmRequestMessage &request,
    OstrelGetOverTemperatureAlarmResponseMessage &response)
{
    if (!send(request, response, "getOverTemperatureAlarmMessage failed! "))
        return false;
    copyPaging(response.paging);
    return response.getCode() == 0;
}

bool KPTClientAIManager::processOverTempAlarm(const std::vector<OstrelProcessOverTemperatureAlarm> &alarms)
{
    OstrelSetOverTemperatureAlarmRequestMessage request;
    request.setListAlarmMessage(alarms);
    OstrelSetOverTemperatureAlarmResponseMessage response;
    const bool isTaken = send(request, response, "") && response.getCode() == 0;
    // Alarms processed before keep their first processing: they are
    // processed all the same, and the alarm manager says by whom.
    if (!isTaken && m_nLastResult != KptClientAlarmManager::kProcessedBefore)
        return false;
    QVector<int> ids;
    for (const OstrelProcessOverTemperatureAlarm &alarm : alarms)
        ids.append(alarm.get_alarm_id());
    // Hands over every id of the batch, with the answer's processed_before to tell the earlier
    // ones apart. When the last result is kProcessedBefore the alarm manager is still updated, yet
    // the caller gets false.
    KptClientAlarmManager::getInstance()->takeProcessed(ids, response.processed_before);
    return isTaken;
}

QHash<int, std::string> KPTClientAIManager::getOverTempReasons() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashOverTempReason;
}

/*
 * Keeps the list of pushed alarms, sends the requests about alarms, and remembers a limited number
 * of processings. A pushed alarm enters at the front of m_listRealAlarms; it leaves when the cap
 * drops the oldest or through takeProcessed, in which both updateProcessedAlarms and
 * slotAlarmsProcessedElsewhere end. Those two store what they know with remember() first, and
 * takeProcessed emits its signals last, so connected slots find the shortened list and the stored
 * processings. The requests share exchange() and with it m_nLastResult, while listRealAlarms and
 * getAlarmMessage share m_objPageInfo.
 */
#include "KptClientAlarmManager.h"

#include "KptClient.h"

#include <ZizariSdk.h>

#include <QDebug>

namespace {
// Stands in for any page size below 1 in listRealAlarms; the stored alarm search sends its size
// unchanged.
constexpr int kDefaultPageSize = 10;
} // namespace

KptClientAlarmManager *KptClientAlarmManager::getInstance()
{
    // The object is never deleted, so the connections its constructor makes to the client last as
    // long as the program runs.
    static KptClientAlarmManager *instance = new KptClientAlarmManager;
    return instance;
}

KptClientAlarmManager::KptClientAlarmManager()
{
    connect(KptClient::getInstance(), &KptClient::signalAlarmNotifyReceived, this,
        &KptClientAlarmManager::slotAlarmNotifyReceived);
    connect(KptClient::getInstance(), &KptClient::signalAlarmsProcessedElsewhere, this,
        &KptClientAlarmManager::slotAlarmsProcessedElsewhere);
}

OstrelAlarmMessage KptClientAlarmManager::toAlarmMessage(const OstrelAlarmInfo &info)
{
    // Processing fields (status, accepter, accept time, note, location) keep
    // their defaults: a pushed alarm is not processed yet.
    OstrelAlarmMessage alarm;
    alarm.set_id(info.get_id());
    alarm.set_uid(info.get_uid());
    alarm.set_device_type_code(info.get_device_type_code());
    alarm.set_rank_code(info.get_rank_code());
    alarm.set_alarm_type_code(info.get_alarm_type_code());
    alarm.set_alarm_time(info.get_alarm_time());
    alarm.set_device_name(info.get_device_name());
    alarm.set_channel_name(info.get_channel_name());
    alarm.set_preset_id(info.get_preset_id());
    alarm.set_max_temperature(info.get_max_temperature());
    alarm.set_max_temperature_x(info.get_max_temperature_x());
    alarm.set_max_temperature_y(info.get_max_temperature_y());
    alarm.set_min_temperature(info.get_min_temperature());
    alarm.set_area_id(info.get_area_id());
    alarm.set_temperature_threshold(info.get_temperature_threshold());
    return alarm;
}

void KptClientAlarmManager::slotAlarmNotifyReceived(OstrelAlarmInfo info)
{
    const OstrelAlarmMessage alarm = toAlarmMessage(info);
    m_listRealAlarms.prepend(alarm);
    // One alarm comes in per call, so dropping one is enough to keep the cap: a full list of 500
    // grows to 501, loses its oldest entry, and the signal reports 500 again.
    if (m_listRealAlarms.size() > kMaxRealAlarms)
        m_listRealAlarms.removeLast();
    emit signalAlarmNotifyReceived(alarm, m_listRealAlarms.size());
}

bool KptClientAlarmManager::listRealAlarms(int pageNum, int pageSize, QVector<OstrelAlarmMessage> &alarms)
{
    const int page = pageNum < 1 ? 1 : pageNum;
    // A size of 0 would divide by zero below; it is read like a negative one.
    const int size = pageSize < 1 ? kDefaultPageSize : pageSize;
    const int count = m_listRealAlarms.size();
    // Computed in 64 bits because the product can exceed int: page 300000001 with size 10 starts
    // at 3000000000, which must compare as larger than count instead of wrapping.
    const qint64 start = qint64(page - 1) * size;
    m_objPageInfo.pageNum = page;
    m_objPageInfo.pageSize = size;
    m_objPageInfo.totalCount = 0;
    if (count == 0 || start > count) {
        qCritical() << "KptClientAlarmManager::listRealAlarms listRealAlarms row num error!";
        m_objPageInfo.pageCount = 1;
        return false;
    }
    // The last page may be short. With 25 alarms, size 10 and page 3, start is 20 and end is
    // min(30, 25) = 25, so five alarms are appended; the page count below rounds up to (25 + 9) /
    // 10 = 3.
    const int end = int(qMin<qint64>(qint64(page) * size, count));
    for (int i = int(start); i < end; ++i)
        alarms.append(m_listRealAlarms.at(i));
    m_objPageInfo.pageCount = (count + size - 1) / size;
    return true;
}

bool KptClientAlarmManager::updateProcessedAlarms(const QVector<OstrelAlarmMessage> &alarms)
{
    // Emptied before the request, so that after any failure processedBefore() doesn't still name
    // alarms from an earlier call.
    m_processedBefore.clear();
    OstrelSetAlarmMessageRequestMessage request;
    request.setListAlarmMessage(std::vector<OstrelAlarmMessage>(alarms.begin(), alarms.end()));
    OstrelSetAlarmMessageResponseMessage response;
    const bool isTaken = exchange(request, response);
    // The platform must take the processing first: alarms it refused for
    // any other reason stay in the list, so that the operator can process
    // them again.
    if (!isTaken && m_nLastResult != kProcessedBefore)
        return false;
    QVector<int> ids;
    ids.reserve(alarms.size());
    for (const OstrelAlarmMessage &processed : alarms) {
        ids.append(processed.get_id());
        // Our own processing is stored for each alarm first. takeProcessed then overwrites it with
        // the platform's record for those processed before, so the order of these two steps makes
        // the first accepter the one that processedByText names.
        remember(processed);
    }
    // Runs for a full success and for kProcessedBefore alike, since in both cases none of these
    // alarms waits any longer; only the return value tells the two apart.
    takeProcessed(ids, response.processed_before);
    return isTaken;
}

void KptClientAlarmManager::takeProcessed(
    const QVector<int> &alarmIds, const std::vector<OstrelAlarmMessage> &processedBefore)
{
    // Set before the signals below, so a slot that asks processedBefore() or processedByText()
    // gets the new answer.
    m_processedBefore = QVector<OstrelAlarmMessage>(processedBefore.begin(), processedBefore.end());
    for (const OstrelAlarmMessage &kept : processedBefore)
        remember(kept);
    QVector<int> ids = alarmIds;
    // The platform may name alarms the caller didn't, so both sets are merged without duplicates:
    // ids 7 and 8 with kept records 8 and 9 give 7, 8, 9.
    for (const OstrelAlarmMessage &kept : processedBefore) {
        if (!ids.contains(kept.get_id()))
            ids.append(kept.get_id());
    }
    for (const int id : qAsConst(ids)) {
        const auto it = std::find_if(m_listRealAlarms.begin(), m_listRealAlarms.end(),
            [id](const OstrelAlarmMessage &alarm) { return alarm.get_id() == id; });
        // An id that isn't in the list is skipped here but stays in the signal, because a receiver
        // can hold a copy of an alarm that the capped list has already dropped.
        if (it != m_listRealAlarms.end())
            m_listRealAlarms.erase(it);
    }
    emit signalAlarmsProcessed(ids);
    announceHead();
}

void KptClientAlarmManager::slotAlarmsProcessedElsewhere(const QVector<OstrelAlarmMessage> &alarms)
{
    QVector<int> ids;
    ids.reserve(alarms.size());
    for (const OstrelAlarmMessage &alarm : alarms) {
        remember(alarm);
        ids.append(alarm.get_id());
    }
    // What this program's own last processing found stays as it was.
    const QVector<OstrelAlarmMessage> ownBefore = m_processedBefore;
    // Called without kept records, takeProcessed empties m_processedBefore, which is why the value
    // is saved before and put back after. While its signals are being delivered, processedBefore()
    // is therefore empty.
    takeProcessed(ids);
    m_processedBefore = ownBefore;
}

void KptClientAlarmManager::remember(const OstrelAlarmMessage &processing)
{
    const int id = processing.get_id();
    // Only a new id joins the order list; a repeated one just gets its record replaced and keeps
    // its old place. The order list and the hash thus hold the same ids, and what gets dropped at
    // the cap is the id learnt first, not the one updated least recently.
    if (!m_knownProcessings.contains(id)) {
        m_knownOrder.append(id);
        // With 1000 ids known, the next new one makes the order list 1001 long and its first id is
        // removed from both containers. The new record is inserted afterwards, so it can't be the
        // one dropped.
        if (m_knownOrder.size() > kMaxKnownProcessings)
            m_knownProcessings.remove(m_knownOrder.takeFirst());
    }
    m_knownProcessings.insert(id, processing);
}

bool KptClientAlarmManager::knownProcessing(int alarmId, OstrelAlarmMessage &alarm) const
{
    const auto found = m_knownProcessings.constFind(alarmId);
    if (found == m_knownProcessings.constEnd())
        return false;
    alarm = found.value();
    return true;
}

QString KptClientAlarmManager::processedByText(int alarmId) const
{
    OstrelAlarmMessage alarm;
    // A known processing without an accepter can't say who did it, so it gets the same text as an
    // unknown alarm.
    if (!knownProcessing(alarmId, alarm) || alarm.get_accepter().empty())
        return tr("TK_AlarmProcessedElsewhere").arg(alarmId);
    // The name and the time go in with one two-argument arg() call, which fills both places in a
    // single pass; a name that contains something like %3 is then not mistaken for a placeholder.
    return tr("TK_AlarmProcessedBy")
        .arg(alarmId)
        .arg(QString::fromStdString(alarm.get_accepter()), QString::fromStdString(alarm.get_accept_time()));
}

QString KptClientAlarmManager::processedByText(const QVector<int> &alarmIds) const
{
    constexpr int kNamed = 3;
    QStringList sentences;
    // Five ids give three sentences and a closing one that counts the other 2; no ids give an
    // empty string.
    for (int i = 0; i < alarmIds.size() && i < kNamed; ++i)
        sentences << processedByText(alarmIds.at(i));
    if (alarmIds.size() > kNamed)
        sentences << tr("TK_AndMoreProcessedBefore").arg(alarmIds.size() - kNamed);
    return sentences.join(QLatin1Char(' '));
}

void KptClientAlarmManager::announceHead()
{
    // The empty message stands for an empty list, so receivers must check the count before using
    // the alarm. takeProcessed calls this even when no entry was erased.
    emit signalRealAlarmsChanged(
        m_listRealAlarms.isEmpty() ? OstrelAlarmMessage() : m_listRealAlarms.first(),
        m_listRealAlarms.size());
}

bool KptClientAlarmManager::exchange(OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    // The login handle is read anew for each request, so a changed handle takes effect with the
    // next one.
    m_nLastResult = keepingResults(
        [&] { return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response); });
    return m_nLastResult == 0;
}

// Sends the same request as updateProcessedAlarms but does nothing to the local state: the
// real-time list, the known processings and processedBefore() stay as they are, and no signal is
// emitted.
bool KptClientAlarmManager::setAlarmMessages(const QVector<OstrelAlarmMessage> &alarms)
{
    OstrelSetAlarmMessageRequestMessage request;
    request.setListAlarmMessage(std::vector<OstrelAlarmMessage>(alarms.begin(), alarms.end()));
    OstrelSetAlarmMessageResponseMessage response;
    return exchange(request, response);
}

bool KptClientAlarmManager::getAlarmMessage(int pageNum, int pageSize, QVector<OstrelAlarmMessage> &alarms,
    const QString &keyword, const QString &startTime, const QString &endTime, const QVector<int> &alarmTypes,
    int state, const QVector<int> &alarmIds)
{
    OstrelGetAlarmMessageRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.page_num = pageNum;
    request.page_size = pageSize;
    request.state = state;
    request.setlistAlarmType(std::vector<int32_t>(alarmTypes.begin(), alarmTypes.end()));
    request.setKeyword(keyword.toStdString());
    request.setStartTime(startTime.toStdString());
    request.setEndTime(endTime.toStdString());
    request.setIDList(std::vector<int32_t>(alarmIds.begin(), alarmIds.end()));
    OstrelGetAlarmMessageResponseMessage response;
    // On failure neither the caller's list nor the page figures have been touched.
    if (!exchange(request, response))
        return false;
    const std::vector<OstrelAlarmMessage> &found = response.getAlarmList();
    alarms = QVector<OstrelAlarmMessage>(found.begin(), found.end());
    // These figures overwrite those of the last listRealAlarms call and the reverse, so a caller
    // has to read them before either method runs again.
    m_objPageInfo.pageNum = response.paging.page_num;
    m_objPageInfo.pageCount = response.paging.page_count;
    m_objPageInfo.pageSize = response.paging.page_size;
    m_objPageInfo.totalCount = response.paging.total_count;
    return true;
}

bool KptClientAlarmManager::getAlarmTypes(QVector<OstrelAlarmType> &types)
{
    // Cleared before the request, unlike the result of getAlarmMessage, so a failure leaves the
    // caller with no types instead of old ones.
    types.clear();
    OstrelGetOstrelTypeRequestMessage request;
    OstrelGetOstrelTypeResponseMessage response;
    if (!exchange(request, response))
        return false;
    types = QVector<OstrelAlarmType>(response.alarm_types.begin(), response.alarm_types.end());
    return true;
}

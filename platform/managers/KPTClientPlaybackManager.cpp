/*
 * Answers the playback page's questions about recordings by turning its parameters into platform
 * requests and the answers back into Qt values. Each query first resolves the channel uid to the
 * cached channel and its device, and sends nothing when that fails. The two date queries share one
 * request builder and differ in how they send: one hands the request to the base with a receiver,
 * the other waits for the answer. The waiting queries decide by a local copy of the code, because
 * the stored last result can be overwritten by another thread.
 */
#include "KPTClientPlaybackManager.h"

#include "KptClient.h"
#include "RecordDateQueryParam.h"
#include "RecordInfoBySegment.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QDate>
#include <QDebug>

namespace {

std::vector<int32_t> toStd(const QVector<int> &values)
{
    return std::vector<int32_t>(values.begin(), values.end());
}

OstrelQueryRecordDateRequestMessage dateRequest(const RecordDateQueryParam &param, const OstrelDevice &device)
{
    OstrelQueryRecordDateRequestMessage request;
    request.device_id = device.get_id();
    request.setChannelUID(param.getChannelUid().toStdString());
    request.query_mode = param.getQueryMode();
    request.year = param.getYear();
    request.month = param.getMonth();
    request.setListRecordType(toStd(param.getRecordTypes()));
    return request;
}

// Copies one record of the answer. The times stay text exactly as the platform wrote them; nothing
// here parses or checks them.
RecordList toSegment(const OstrelRecord &record)
{
    RecordList segment;
    segment.beginTime = QString::fromStdString(record.getBeginTime());
    segment.endTime = QString::fromStdString(record.getEndTime());
    segment.channelUid = QString::fromStdString(record.getChannelUID());
    segment.platformValue1 = record.device_id;
    segment.recordType = record.record_type;
    segment.platformValue2 = record.search_mode;
    segment.platformValue3 = record.stream_type;
    return segment;
}

} // namespace

KPTClientPlaybackManager *KPTClientPlaybackManager::getInstance()
{
    static KPTClientPlaybackManager *instance = new KPTClientPlaybackManager;
    return instance;
}

// Goes from uid to channel, then from the channel's device id to the device. Use the outputs only
// after true: when just the device is missing, the channel has already been filled.
bool KPTClientPlaybackManager::lookUp(const QString &channelUid, OstrelChannel &channel, OstrelDevice &device)
{
    const KptClient *client = KptClient::getInstance();
    if (!client->copyChannelByUid(channelUid.toStdString(), channel)) {
        qDebug() << "The value of getChannelByUid is NULL";
        return false;
    }
    if (!client->copyDeviceById(channel.get_device_id(), device)) {
        qDebug() << "The value of getDevicesByUid is NULL";
        return false;
    }
    return true;
}

bool KPTClientPlaybackManager::queryRecordDateAsync(const RecordDateQueryParam &param)
{
    OstrelChannel channel;
    OstrelDevice device;
    if (!lookUp(param.getChannelUid(), channel, device))
        return false;
    OstrelQueryRecordDateRequestMessage request = dateRequest(param, device);
    // The true below says only that both look-ups succeeded; the outcome of the send is not known
    // here and reaches the receiver later.
    sendAsyncMessage(request, param.getReceiver());
    return true;
}

int KPTClientPlaybackManager::queryRecordByDate(RecordDateQueryParam &param)
{
    OstrelChannel channel;
    OstrelDevice device;
    if (!lookUp(param.getChannelUid(), channel, device))
        return -1;
    OstrelQueryRecordDateRequestMessage request = dateRequest(param, device);
    OstrelQueryRecordDateResponseMessage response;
    const int code = keepingResults(
        [&] { return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response); });
    m_nLastResult = code;
    if (code != 0) {
        qDebug() << "queryRecordByDate error " << code;
        // The caller sees -1 whatever went wrong; the platform's own code is kept only in the last
        // result and the log.
        return -1;
    }
    QVector<QString> dates;
    for (const int day : response.record_days) {
        // Year and month come from the answer, not from the request. For 2023 and 2, day 9 gives
        // "2023-02-09", while day 30 is no valid date and is dropped.
        const QDate date(response.year, response.month, day);
        if (date.isValid())
            dates.append(date.toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (!dates.isEmpty())
        param.setDates(dates);
    return 0;
}

int KPTClientPlaybackManager::queryRecordBySegment(RecordInfoBySegment &query)
{
    OstrelChannel channel;
    OstrelDevice device;
    // Nothing was sent on this path, so the last result still belongs to an earlier request and
    // does not explain the -1.
    if (!lookUp(query.channelUid, channel, device))
        return -1;
    OstrelRecord record;
    record.setChannelUID(query.channelUid.toStdString());
    record.setBeginTime(query.beginTime.toStdString());
    record.setEndTime(query.endTime.toStdString());
    record.setListRecordType(toStd(query.recordTypes));
    record.setListAlarmType(toStd(query.alarmTypes));
    record.device_id = device.get_id();
    // The platform hands the first integer back in each segment's last one.
    record.search_mode = query.queryOption;
    record.stream_type = query.granularity;
    OstrelRecordQueryRequestMessage request;
    request.setRecord(record);
    // Pages count from 1: a pageNo of 0 or -3 asks for page 1, while 4 stays 4.
    request.page_num = qMax(1, query.pageNo);
    request.page_size = query.pageSize;
    OstrelRecordQueryResponseMessage response;
    const int code = keepingResults(
        [&] { return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response); });
    m_nLastResult = code;
    if (code != 0) {
        qDebug() << "queryRecordBySegment error " << code;
        return code;
    }
    // A reference into the response, which must therefore outlive the loop below.
    const std::vector<OstrelRecord> &found = response.get();
    if (found.empty()) {
        query.segments.clear();
        return 0;
    }
    // The answer's paging overwrites what the caller asked for, page size included, so a following
    // query starts from the platform's figures.
    query.pageNo = response.paging.page_num;
    query.pageCount = response.paging.page_count;
    query.pageSize = response.paging.page_size;
    query.totalCount = response.paging.total_count;
    QVector<RecordList> segments;
    segments.reserve(int(found.size()));
    for (const OstrelRecord &entry : found)
        segments.append(toSegment(entry));
    // Assigned once the list is complete, replacing the segments of an earlier page instead of
    // adding to them.
    query.segments = segments;
    return 0;
}

void KPTClientPlaybackManager::queryVideoDevice(const QString &) { }

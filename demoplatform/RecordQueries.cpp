/*
 * Answers which days of a month hold recordings and which segments lie in a time range. Both
 * queries look the channel up in the platform store first and then ask one shared segment store,
 * which is built from the fixture's plans when first needed. Results go into the answer message
 * passed in, and the return value is 0 or a negative code.
 */
#include "RecordQueries.h"

#include "PlatformStore.h"
#include "RecordSegmentStore.h"

#include <OstrelMessages.h>

#include <QJsonObject>

namespace demo {

namespace {
// A plan as the fixture writes it: {"kind": "recording" | "never" |
// "previousMonth", "continuousDays": n, "historyDays": n}.
RecordPlan planOf(const QJsonObject &json, const RecordPlan &fallback)
{
    // Starts from the fallback, so a missing or unknown kind and missing day counts keep the
    // fallback's values.
    RecordPlan plan = fallback;
    const QString kind = json.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("never"))
        plan.kind = RecordPlan::Kind::Never;
    else if (kind == QLatin1String("previousMonth"))
        plan.kind = RecordPlan::Kind::PreviousMonthOnly;
    else if (kind == QLatin1String("recording"))
        plan.kind = RecordPlan::Kind::Recording;
    plan.continuousDays = json.value(QLatin1String("continuousDays")).toInt(plan.continuousDays);
    plan.historyDays = json.value(QLatin1String("historyDays")).toInt(plan.historyDays);
    return plan;
}

QVector<int> typesOf(const std::vector<int32_t> &types)
{
    return QVector<int>(types.begin(), types.end());
}
} // namespace

RecordQueries::RecordQueries(PlatformStore &store)
    : m_store(store)
{
}

// Defined here because the header knows RecordSegmentStore by name alone, and unique_ptr needs the
// complete type to delete it.
RecordQueries::~RecordQueries() = default;

RecordSegmentStore &RecordQueries::segments()
{
    if (!m_segments) {
        m_segments = std::make_unique<RecordSegmentStore>();
        const QJsonObject records = m_store.document(QStringLiteral("records")).toObject();
        // The default plan must be set before the channel plans, which fall back to it. With a
        // default of 30 continuousDays, a channel given as {"kind": "never"} keeps the 30 and
        // changes its kind.
        m_segments->setDefaultPlan(planOf(records.value(QLatin1String("default")).toObject(), RecordPlan {}));
        const QJsonObject channels = records.value(QLatin1String("channels")).toObject();
        for (auto it = channels.begin(); it != channels.end(); ++it)
            m_segments->setPlan(it.key(), planOf(it.value().toObject(), m_segments->defaultPlan()));
    }
    return *m_segments;
}

int RecordQueries::queryDates(
    const OstrelQueryRecordDateRequestMessage &request, OstrelQueryRecordDateResponseMessage &answer)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    ChannelRow channel;
    if (!m_store.channelByUid(uid, channel))
        return -7014;
    answer.year = request.year;
    answer.month = request.month;
    // The answer names its channel, so that a page asking for several
    // channels can tell the answers apart.
    answer.setChannelUID(request.getChannelUID());
    for (const QString &day :
        segments().recordDays(uid, request.year, request.month, typesOf(request.getListRecordType())))
        answer.record_days.push_back(day.rightRef(2).toInt());
    return 0;
}

int RecordQueries::querySegments(
    const OstrelRecordQueryRequestMessage &request, OstrelRecordQueryResponseMessage &answer)
{
    const OstrelRecord &asked = request.getRecord();
    const QString uid = QString::fromStdString(asked.getChannelUID());
    ChannelRow channel;
    if (!m_store.channelByUid(uid, channel))
        return -7014;
    const QDateTime begin = recordtime::fromText(QString::fromStdString(asked.getBeginTime()));
    const QDateTime end = recordtime::fromText(QString::fromStdString(asked.getEndTime()));
    // One unreadable time refuses the whole query before the segment store is asked.
    if (!begin.isValid() || !end.isValid())
        return -6048;
    const RecordSegmentStore::Page page = segments().page(
        uid, begin, end, typesOf(asked.getListRecordType()), request.page_num, request.page_size);
    // The paging describes the page the segment store returned, not the numbers the request asked
    // for.
    answer.paging.page_num = page.pageNo;
    answer.paging.page_count = page.pageCount;
    answer.paging.page_size = page.pageSize;
    answer.paging.total_count = page.totalCount;
    for (const RecordSegment &segment : page.segments) {
        OstrelRecord record;
        record.setBeginTime(recordtime::toText(segment.begin).toStdString());
        record.setEndTime(recordtime::toText(segment.end).toStdString());
        record.setChannelUID(asked.getChannelUID());
        record.device_id = channel.deviceId;
        record.record_type = segment.recordType;
        // The two integers come back crossed: a query with search_mode 1 and stream_type 2 gets
        // records with search_mode 2 and stream_type 1.
        record.search_mode = asked.stream_type;
        // The query's first integer comes back in the record's last one.
        record.stream_type = asked.search_mode;
        answer.records.push_back(record);
    }
    return 0;
}

} // namespace demo

// The chart lists from the answers' records: bars with the key behind each
// bar, line points and pie slices.
#include "BasicChart.h"

#include "KptClient.h"
#include "PlatformValueTexts.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Adds value to the pair with exactly that label, or appends the pair.
void addByLabel(BasicChart::ChartList &list, const QString &label, int value)
{
    // A linear scan keeps the pairs in order of first appearance and each added label unique. A
    // value of 0 still appends a missing label, which fillEmptySteps uses to create its empty
    // points.
    for (auto &pair : list) {
        if (pair.first == label) {
            pair.second += value;
            return;
        }
    }
    list.append({ label, value });
}

// Compares whole labels, case included. appendDeviceBar uses it to notice that a display name is
// already taken by an earlier bar.
bool hasLabel(const BasicChart::KeyList &list, const QString &label)
{
    return std::any_of(list.cbegin(), list.cend(), [&label](const auto &pair) { return pair.first == label; });
}

// Only image types 4 and 2 are counted; samples of other types are ignored. The outputs are reset
// first, so an empty vector gives 0 and 0. Samples (type 4, count 3), (type 2, count 5), (type 4,
// count 1) and (type 1, count 9) give 4 vehicles and 5 pedestrians.
void trafficSums(const std::vector<ST_TrafficSample> &samples, int &vehicles, int &pedestrians)
{
    vehicles = 0;
    pedestrians = 0;
    for (const ST_TrafficSample &sample : samples) {
        if (sample.image_type == 4)
            vehicles += sample.count;
        else if (sample.image_type == 2)
            pedestrians += sample.count;
    }
}

// An id for which the client returns no group is shown as its number, so the bar still gets a
// label.
QString orgaLabel(int orgaId)
{
    const OstrelGroup *orga = KptClient::getInstance()->getOrgaInfoById(orgaId);
    return orga ? PlatformValueTexts::translate(QString::fromStdString(orga->get_group_name()))
                : QString::number(orgaId);
}

} // namespace

// Must run after the lists are filled: it passes the key of the first devDataList pair, not its
// label, to getChartDataByBarId. A null emptyLine means an empty result is not logged.
void BasicChart::selectFirstBar(const char *emptyLine)
{
    if (!barDataList.isEmpty() && !devDataList.isEmpty())
        getChartDataByBarId(devDataList.first().second);
    else if (emptyLine)
        qDebug() << emptyLine;
}

// Appends without merging, so two entries for one organization give two bars. Both lists grow
// together here, which keeps a bar and its key at the same position.
void BasicChart::appendOrgaBar(int orgaId, int count)
{
    const QString label = orgaLabel(orgaId);
    barDataList.append({ label, count });
    devDataList.append({ label, QString::number(orgaId) });
}

// The uid is tried as a channel first and as a device only if no channel is found. A uid matching
// neither adds nothing to the lists and is only logged, so there can be fewer bars than entries.
void BasicChart::appendDeviceBar(const std::string &uid, int count)
{
    KptClient *client = KptClient::getInstance();
    const QString key = QString::fromStdString(uid);
    if (const OstrelChannel *channel = client->getChannelByUid(uid)) {
        QString label = client->getDisplayName(uid);
        // Bars are told apart by label, so a repeated display name is replaced by the address, or
        // by the channel name if there is no address. With two channels displayed as "Gate", the
        // first keeps "Gate" and the second shows its address.
        if (hasLabel(devDataList, label)) {
            label = QString::fromStdString(channel->get_channel_ip());
            if (label.isEmpty())
                label = QString::fromStdString(channel->get_channel_name());
        }
        barDataList.append({ label, count });
        devDataList.append({ label, key });
        barTypeList.append({ label, channel->get_channel_type_id() });
    } else if (const OstrelDevice *device = client->getDevicesByUid(uid)) {
        QString label = QString::fromStdString(device->get_device_name());
        if (hasLabel(devDataList, label))
            label = QString::fromStdString(device->get_device_ip());
        barDataList.append({ label, count });
        devDataList.append({ label, key });
        barTypeList.append({ label, device->get_device_type_id() });
    } else {
        qDebug().noquote() << "uid  is invalid" << key;
    }
}

// m_serviceType decides whether org_id or uid of an entry is read. With any other service type the
// loop appends nothing.
void BasicChart::setBarList(const std::vector<ST_AlarmStatistics> &entries)
{
    qDebug() << "BasicChart::setBarList";
    clearBarChartData();
    for (const ST_AlarmStatistics &entry : entries) {
        if (m_serviceType == AlarmStatisticsOfOrgas)
            appendOrgaBar(entry.org_id, entry.count);
        else if (m_serviceType == AlarmStatisticsOfDevices)
            appendDeviceBar(entry.uid, entry.count);
    }
    if (m_serviceType == AlarmStatisticsOfOrgas)
        qDebug() << "type AlarmStatisticsOfOrgas bardatalist " << barDataList << "\n devDataList" << devDataList;
    else if (m_serviceType == AlarmStatisticsOfDevices)
        qDebug() << "type AlarmStatisticsOfDevices  bardatalist " << barDataList << "\n devDataList" << devDataList;
    selectFirstBar(" BasicChart::setBarList  barDataList is empty");
}

// Works like setBarList but tests the online service types, so m_serviceType has to be set before
// the answer is handed in.
void BasicChart::setOnlineBarList(const std::vector<ST_OnlineStatistics> &entries)
{
    clearBarChartData();
    for (const ST_OnlineStatistics &entry : entries) {
        if (m_serviceType == OnlineStatisticsOfOrgas)
            appendOrgaBar(entry.org_id, entry.count);
        else if (m_serviceType == OnlineStatisticsOfDevices)
            appendDeviceBar(entry.uid, entry.count);
    }
    if (m_serviceType == OnlineStatisticsOfOrgas)
        qDebug() << "type OnlineStatisticsOfOrgas bardatalist " << barDataList << "\n devDataList" << devDataList;
    else if (m_serviceType == OnlineStatisticsOfDevices)
        qDebug() << "type OnlineStatisticsOfDevices bardatalist " << barDataList << "\n devDataList" << devDataList;
    selectFirstBar(" setOnlineBarList  barDataList is empty");
}

// The entries carry their own group names, so no client lookup is needed and m_serviceType plays
// no part. The name is translated for display while the key stays the plain id.
void BasicChart::setGroupsBarList(const std::vector<ST_GroupTemperatureStatistics> &entries)
{
    clearBarChartData();
    for (const ST_GroupTemperatureStatistics &entry : entries) {
        const QString label = PlatformValueTexts::translate(QString::fromStdString(entry.group_name));
        barDataList.append({ label, entry.count });
        devDataList.append({ label, QString::number(entry.group_id) });
    }
    selectFirstBar("setGroupsBarList is empty");
}

// Names are shown untranslated. Two persons with the same name keep separate bars, because pairs
// are appended rather than added by label, and the keys tell them apart.
void BasicChart::setPersonsBarList(const std::vector<ST_PersonTemperatureStatistics> &entries)
{
    clearBarChartData();
    for (const ST_PersonTemperatureStatistics &entry : entries) {
        const QString name = QString::fromStdString(entry.person_name);
        barDataList.append({ name, entry.count });
        devDataList.append({ name, QString::number(entry.person_id) });
    }
    selectFirstBar("setPersonsBarList is empty");
}

// May be called repeatedly for one organization: its key is stored once while the counts add up.
// Two entries for organization 7 with 3 and 2 vehicles leave one key and one bar of 5. Sums of 0
// are added too, so both bar lists take the same labels in the same order.
void BasicChart::appendOrgaTraffic(int orgaId, const std::vector<ST_TrafficSample> &samples)
{
    const QString label = orgaLabel(orgaId);
    const QString key = QString::number(orgaId);
    if (std::none_of(devDataList.cbegin(), devDataList.cend(), [&key](const auto &pair) { return pair.second == key; }))
        devDataList.append({ label, key });
    int vehicles = 0;
    int pedestrians = 0;
    trafficSums(samples, vehicles, pedestrians);
    addByLabel(barDataList, label, vehicles);
    addByLabel(barDataList2, label, pedestrians);
}

void BasicChart::setTrafficOrgasBarList(const std::vector<ST_OrgaTraffic> &entries)
{
    clearBarChartData();
    for (const ST_OrgaTraffic &entry : entries)
        appendOrgaTraffic(entry.org_id, entry.samples);
    // The groups' line, as the page has always logged it.
    selectFirstBar("setGroupsBarList is empty");
}

// Does the merging of appendOrgaTraffic for channels, but through hash lookups in index instead of
// scanning the lists for every sample set. The index describes the current list contents, so it
// must start empty together with them, and the lists must not be reordered or shortened while it
// is in use. A uid without a channel is skipped.
void BasicChart::appendChannelTraffic(
    const std::string &channelUid, const std::vector<ST_TrafficSample> &samples, TrafficBarIndex &index)
{
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelByUid(channelUid);
    if (!channel)
        return;
    const QString key = QString::fromStdString(channelUid);
    QString label = index.labelByKey.value(key);
    // The label is chosen once per channel and reused later. Choosing again would find the
    // channel's own name in devLabels and split its counts over two bars. Testing contains, not
    // the label, also tells an unknown key from a stored empty label.
    if (!index.labelByKey.contains(key)) {
        label = client->getDisplayName(channelUid);
        if (index.devLabels.contains(label)) {
            label = QString::fromStdString(channel->get_channel_ip());
            if (label.isEmpty())
                label = QString::fromStdString(channel->get_channel_name());
        }
        devDataList.append({ label, key });
        barTypeList.append({ label, channel->get_channel_type_id() });
        index.labelByKey.insert(key, label);
        index.devLabels.insert(label);
    }
    int vehicles = 0;
    int pedestrians = 0;
    trafficSums(samples, vehicles, pedestrians);
    // Adding by label, with the position of each label kept beside the list.
    const auto addTo = [&label](ChartList &list, QHash<QString, int> &positions, int value) {
        const auto at = positions.constFind(label);
        if (at != positions.cend()) {
            list[*at].second += value;
        } else {
            // The position is taken before the append, when the size equals the index of the new
            // pair: with 2 pairs in the list, the new one is stored as 2. Swapping the two lines
            // would make each stored position one too high.
            positions.insert(label, list.size());
            list.append({ label, value });
        }
    };
    addTo(barDataList, index.barPositions, vehicles);
    addTo(barDataList2, index.bar2Positions, pedestrians);
}

// Channels are merged across all records, so a channel that occurs in several records gets one bar
// per list with the summed counts.
void BasicChart::setTrafficDevicesBarList(const std::vector<ST_DeviceTraffic> &records)
{
    clearBarChartData();
    TrafficBarIndex index;
    for (const ST_DeviceTraffic &record : records) {
        for (const ST_ChannelTraffic &channel : record.channels)
            appendChannelTraffic(channel.channel_uid, channel.samples, index);
    }
    selectFirstBar(nullptr);
}

// Adds one count to the line and, unless it is 0, to the pie: the line keeps empty points, the pie
// gets no empty slices. The mutex is held for this one point and released on both return paths.
void BasicChart::appendLineAndPiePoint(const QString &label, int count, int alarmTypeCode)
{
    QMutexLocker lock(&m_dataMutex);
    addByLabel(lineDataList, label, count);
    if (count == 0)
        return;
    QString pieLabel = label;
    // The code -1 means there is no alarm type, and the slice then keeps the line's label. A code
    // the client does not know is shown as its number.
    if (alarmTypeCode != -1) {
        const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(alarmTypeCode);
        pieLabel = type ? PlatformValueTexts::translate(QString::fromStdString(type->get_alarm_type_name()))
                        : QString::number(alarmTypeCode);
    }
    addByLabel(pieDataList, pieLabel, count);
}

// Entries with the same time but different alarm types share a line point and get separate slices.
// Counts 4 and 2 for two types at one time give a point of 6 and slices of 4 and 2.
void BasicChart::setAlarmPieAndLineList(const std::vector<ST_AlarmStatistics> &entries)
{
    clearPieAndLineChartData();
    for (const ST_AlarmStatistics &entry : entries)
        appendLineAndPiePoint(QString::fromStdString(entry.time), entry.count, entry.alarm_type);
}

// Passing -1 makes the slices follow the times, so the pie shows the same nonzero sums as the
// line.
void BasicChart::setOnlinePieAndLineList(const std::vector<ST_OnlineStatistics> &entries)
{
    clearPieAndLineChartData();
    for (const ST_OnlineStatistics &entry : entries)
        appendLineAndPiePoint(QString::fromStdString(entry.time), entry.count, -1);
}

// Fills the line only; no slices are added for a group.
void BasicChart::setGroupLineList(const std::vector<ST_TemperatureStatisticsDetail> &entries)
{
    clearPieAndLineChartData();
    for (const ST_TemperatureStatisticsDetail &entry : entries)
        addByLabel(lineDataList, QString::fromStdString(entry.time), entry.count);
}

static QString reasonLabel(int reasonId)
{
    const OstrelOverTemperatureReason *reason = KptClient::getInstance()->getOverTmpReasonById(reasonId);
    return reason ? PlatformValueTexts::translate(QString::fromStdString(reason->get_reason_type_name()))
                  : QString::number(reasonId);
}

// Every entry adds to its time on the line, while the slices are grouped by reason. A reason_id of
// -1 puts the count under the time instead, and counts of 0 stay out of the pie.
void BasicChart::setPersonPieAndLineList(const std::vector<ST_TemperatureStatisticsDetail> &entries)
{
    clearPieAndLineChartData();
    for (const ST_TemperatureStatisticsDetail &entry : entries) {
        const QString time = QString::fromStdString(entry.time);
        addByLabel(lineDataList, time, entry.count);
        if (entry.count != 0)
            addByLabel(pieDataList, entry.reason_id == -1 ? time : reasonLabel(entry.reason_id), entry.count);
    }
}

// Only time and samples are used, not org_id, so entries of several organizations at the same time
// are summed into one point.
void BasicChart::setTrafficOrgaLineList(const std::vector<ST_OrgaTraffic> &entries)
{
    clearPieAndLineChartData();
    for (const ST_OrgaTraffic &entry : entries)
        appendTrafficLinePoint(QString::fromStdString(entry.time), entry.samples);
}

// Both lines receive each label even when a sum is 0, so vehicles and pedestrians have points for
// the same times.
void BasicChart::appendTrafficLinePoint(const QString &label, const std::vector<ST_TrafficSample> &samples)
{
    int vehicles = 0;
    int pedestrians = 0;
    trafficSums(samples, vehicles, pedestrians);
    addByLabel(lineDataList, label, vehicles);
    addByLabel(lineDataList2, label, pedestrians);
}

// Here first is a reason id and second its count. The id -1 is not looked up, and repeated reasons
// are summed into one slice.
void BasicChart::setReasonPieList(const std::vector<ST_TempDistribution> &distribution)
{
    clearPieChartData();
    for (const ST_TempDistribution &entry : distribution)
        addByLabel(pieDataList, entry.first == -1 ? QString() : reasonLabel(entry.first), entry.second);
}

// Here first is an abnormal count and second the total that includes it, unlike in
// setReasonPieList. Pairs (2, 10) and (1, 5) give 3 abnormal and 12 normal. Both slices are
// appended even for an empty distribution, with 0 each.
void BasicChart::setAbnormalPieList(const std::vector<ST_TempDistribution> &distribution)
{
    clearPieChartData();
    int abnormal = 0;
    int total = 0;
    for (const ST_TempDistribution &entry : distribution) {
        abnormal += entry.first;
        total += entry.second;
    }
    pieDataList.append({ tr("TK_Abnormal"), abnormal });
    pieDataList.append({ tr("TK_Normal"), total - abnormal });
}

// Uses only the first sample with the wanted major type; without one the pie stays empty.
void BasicChart::setSnapDetailPieList(const std::vector<ST_SnapDetailSample> &details, int majorType)
{
    pieDataList.clear();
    const auto detail = std::find_if(details.cbegin(), details.cend(),
        [majorType](const ST_SnapDetailSample &sample) { return sample.major_type == majorType; });
    if (detail == details.cend())
        return;
    int unnamed = 0;
    for (const ST_SnapAttributeCount &attribute : detail->attributes) {
        const QString label = PlatformValueTexts::getSnapDetailText(majorType, attribute.value);
        // Attribute values without a display text are collected into one slice, appended last.
        // Counts 4 with a text, and 1 and 2 without, give slices of 4 and 3.
        if (label.isEmpty())
            unnamed += attribute.count;
        else
            pieDataList.append({ label, attribute.count });
    }
    if (unnamed > 0)
        pieDataList.append({ tr("TK_other"), unnamed });
}

// Compares labels as text. That equals time order for labels in the formats of fillEmptySteps,
// which run from year to hour with leading zeros.
void BasicChart::sortLineLists()
{
    const auto byLabel = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (!lineDataList.isEmpty())
        std::stable_sort(lineDataList.begin(), lineDataList.end(), byLabel);
    if (!lineDataList2.isEmpty())
        std::stable_sort(lineDataList2.begin(), lineDataList2.end(), byLabel);
}

void BasicChart::fillEmptySteps()
{
    // The labels of the platform's answers and of the range field share
    // these formats, by query type.
    static const char *const kFormats[] = { "", "yyyy-MM", "yyyy-MM-dd", "yyyy-MM-dd HH" };
    // More than any range the calendar allows (a day of hours, 7 days, 6
    // months): a range typed by hand cannot make the line unbounded.
    constexpr int kMaxSteps = 400;
    // m_queryType indexes kFormats below, so this check keeps the access in bounds. The values
    // from Month to Hour must keep matching the array's positions.
    if (m_queryType < Month || m_queryType > Hour)
        return;
    const QString format = QLatin1String(kFormats[m_queryType]);
    const QStringList parts = rangeParts();
    // value() returns an empty string for a missing part, which does not parse, so an incomplete
    // range ends at the check below with the lists unchanged.
    QDateTime step = QDateTime::fromString(parts.value(0).trimmed(), format);
    const QDateTime last = QDateTime::fromString(parts.value(1).trimmed(), format);
    if (!step.isValid() || !last.isValid() || last < step)
        return;
    QStringList labels;
    // Both ends are included: hours 08 to 10 give the labels 08, 09 and 10. A range of 500 hours
    // stops after the first 400 labels; counts already in the lists are kept.
    while (step <= last && labels.size() < kMaxSteps) {
        labels.append(step.toString(format));
        // Months and days differ in length, so they are stepped by calendar. A month parsed
        // without a day starts on the 1st, so addMonths never has to shorten the day.
        step = m_queryType == Hour ? step.addSecs(3600) : m_queryType == Day ? step.addDays(1) : step.addMonths(1);
    }
    const auto fill = [&labels](ChartList &list) {
        // Adding 0 leaves existing counts alone and appends the missing labels at the end, which
        // is why the sort has to follow.
        for (const QString &label : qAsConst(labels))
            addByLabel(list, label, 0);
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    };
    // Taken only once the labels are ready, and held over both fills.
    QMutexLocker lock(&m_dataMutex);
    fill(lineDataList);
    // Only the traffic statistics have a second line; filling it for other types would add a line
    // of zeros.
    if (m_serviceType == TrafficsStatisticsOfOrgas || m_serviceType == TrafficsStatisticsOfDevices)
        fill(lineDataList2);
}

// The page's queries: the selection tree, the list fetch of each service
// type with its paging, and the detail fetch of one bar.
#include "BasicChart.h"

#include "KPTClientAIManager.h"
#include "KPTClientStatisticsManager.h"
#include "KptClient.h"
#include "ZqChartView.h"
#include "ZqTreeView.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

KPTClientStatisticsManager *manager()
{
    return KPTClientStatisticsManager::getInstance();
}

// The callers in these queries read this right after the call that failed and before sending
// another request, so the text belongs to that failure.
QString lastError()
{
    return manager()->getLastErrorString();
}

} // namespace

// Splits the range text at '~' without trimming. Empty parts are kept, so "a~" gives "a" and an
// empty end, while text without any '~' comes back as one part. Callers that need a real pair must
// check for a size of exactly 2.
QStringList BasicChart::rangeParts() const
{
    return m_lineEdit->text().split(QLatin1Char('~'), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// Copies the span and query type into a request that has setStartTime, setEndTime and query_type.
// QStringList::value() yields an empty string for an index out of range, so text without '~' sends
// an empty end time instead of reading past the list. The template body lives in this source file,
// so other source files cannot instantiate it.
template <typename Request> void BasicChart::fillSpan(Request &request) const
{
    const QStringList parts = rangeParts();
    request.setStartTime(parts.value(0).toStdString());
    request.setEndTime(parts.value(1).toStdString());
    request.query_type = m_queryType;
}

// Id of the tree's current item, or 0 when there is no tree, no current index or no data for the
// item. The paged list fetches send that 0 as it is, without treating it as a missing selection.
int BasicChart::getOrgaID() const
{
    Node node;
    // The order matters: the null test has to come before the two uses of the tree, and node is
    // only read once getCurrentItemData() has reported success.
    if (!m_orgaTreeView || !m_orgaTreeView->currentIndex().isValid() || !m_orgaTreeView->getCurrentItemData(node))
        return 0;
    return node.id;
}

// Same lookup as getOrgaID(), but a missing selection gives an empty list instead of 0, which lets
// the organization and group fetches stop with NoSelection. The list holds one id at most, that of
// the current item.
QVector<int> BasicChart::getOrgaIDList() const
{
    Node node;
    if (!m_orgaTreeView || !m_orgaTreeView->currentIndex().isValid() || !m_orgaTreeView->getCurrentItemData(node))
        return {};
    return { node.id };
}

bool BasicChart::comboDataExists() const
{
    return m_comboBox->count() > 0;
}

// Empties the four lists under one lock, so code that takes m_dataMutex cannot see some of them
// cleared and others still filled.
void BasicChart::clearBarChartData()
{
    QMutexLocker lock(&m_dataMutex);
    barDataList.clear();
    barDataList2.clear();
    devDataList.clear();
    barTypeList.clear();
}

// Run at the start of a bar's detail fetch. The line lists are appended to later, so points of the
// bar shown before would otherwise mix with the new ones.
void BasicChart::clearPieAndLineChartData()
{
    QMutexLocker lock(&m_dataMutex);
    lineDataList.clear();
    lineDataList2.clear();
    pieDataList.clear();
}

void BasicChart::clearPieChartData()
{
    QMutexLocker lock(&m_dataMutex);
    pieDataList.clear();
}

// Builds a fresh selection tree and makes its root the current item, so that getOrgaID() and
// getOrgaIDList() have a selection to read. On false the new tree is already in m_orgaTreeView but
// has no current item set here.
bool BasicChart::addTreeView()
{
    // The combo shows the old view as its pop-up; it goes with the combo's
    // own view once replaced.
    if (m_orgaTreeView && m_comboBox->view() != m_orgaTreeView)
        delete m_orgaTreeView;
    m_orgaTreeView = new ZqTreeView;
    const QVector<Node> nodes = selectionNodes();
    // An empty node set is reported to the user, while a root that cannot be read further down is
    // only logged.
    if (nodes.isEmpty()) {
        setTips(tr("TK_orgNotExist"), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    m_orgaTreeView->appendItemData(nodes, true);
    m_orgaTreeView->expandAllNodes();
    Node root;
    if (!m_orgaTreeView->getRootItemData(root)) {
        qDebug() << "get current orga failed!";
        return false;
    }
    m_orgaTreeView->setRootAsCurrentItem();
    return true;
}

// Sends the paged fetches back to page 1 of 1 when the user, span, organization or query type
// differs from the last call. If the user was on page 3 and picks another organization, page 3 may
// not exist there. With an unchanged condition the current page stays, which is what makes paging
// work. The sort order is not recorded in the condition, so changing it does not reset the page
// here.
void BasicChart::compareCondition()
{
    const QStringList parts = rangeParts();
    Condition condition;
    condition.userId = m_curUser.get_id();
    // A range that is not exactly two parts leaves start and end at their default values.
    if (parts.size() == 2) {
        condition.start = parts.at(0);
        condition.end = parts.at(1);
    }
    condition.orgaId = getOrgaID();
    condition.queryType = m_queryType;
    if (condition == m_lastCondition)
        return;
    m_lastCondition = condition;
    m_currentPage = 1;
    m_pageCount = 1;
}

// Brings the page to its empty look after a list fetch that did not end in Filled: titles cleared,
// paging and pie controls hidden, charts hidden. It also drops the cached answers behind the
// detail charts. The bar and line lists are not touched here.
void BasicChart::resetCharts()
{
    m_labelBarChartTitle->clear();
    m_labelLineChartTitle->clear();
    m_labelPieChartTitle->clear();
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it. Each pointer is tested because a page may lack some of these widgets.
    for (QWidget *widget : { static_cast<QWidget *>(m_pushButtonPrevious), static_cast<QWidget *>(m_pushButtonNext),
             static_cast<QWidget *>(m_labelPiecount), static_cast<QWidget *>(m_comboBoxPie) }) {
        if (widget)
            widget->hide();
    }
    for (ZqChartView *view : qAsConst(m_chartViews)) {
        if (view->chart())
            view->chart()->hide();
    }
    m_deviceTraffic.clear();
    m_snapDetails.clear();
    m_distributionByReason.clear();
    m_distributionByNumber.clear();
    // The lock is taken only now because pieDataList is the one list cleared here that the other
    // clear methods also guard with m_dataMutex.
    QMutexLocker lock(&m_dataMutex);
    pieDataList.clear();
}

// Runs the list fetch that matches the service type and passes its result on. Whatever the reason,
// a result other than Filled also resets the charts, so the fetches themselves can return early
// without tidying up.
int BasicChart::getChartData()
{
    qDebug() << "BasicChart::getChartData serviceType" << m_serviceType;
    int result = NoSelection;
    switch (m_serviceType) {
    case AlarmStatisticsOfDevices:
        result = getAlarmOfDevices();
        break;
    case OnlineStatisticsOfOrgas:
        result = getOnlineOfOrgas();
        break;
    case OnlineStatisticsOfDevices:
        result = getOnlineOfDevices();
        break;
    case TemperatureStatisticsOfGroups:
        result = getTemperatureOfGroups();
        break;
    case TemperatureStatisticsOfPersons:
        result = getTemperatureOfPersons();
        break;
    case TrafficsStatisticsOfOrgas:
        result = getTrafficsStatisticsOfOrgas();
        break;
    case TrafficsStatisticsOfDevices:
        result = getTrafficsStatisticsOfDevice();
        break;
    // Organization alarms are handled here, together with any value that has no case of its own.
    default:
        result = getAlarmOfOrgas();
        break;
    }
    if (result != Filled)
        resetCharts();
    return result;
}

// The organization and group list fetches share their steps.
#define CORVANE_ORGA_LIST_FETCH(fetch, stem, managerCall, setList, builder)                                  \
    int BasicChart::fetch()                                                                                  \
    {                                                                                                        \
        stem##RequestMessage request;                                                                        \
        stem##ResponseMessage response;                                                                      \
        request.user_id = m_curUser.get_id();                                                                \
        fillSpan(request);                                                                                   \
        request.sort = m_isDescending ? 1 : 2;                                                               \
        request.scope = m_comboBoxOrgType->currentData().toInt();                                            \
        const QVector<int> ids = getOrgaIDList();                                                            \
        if (ids.isEmpty()) {                                                                                 \
            qDebug().noquote() << "BasicChart::" #fetch " No Suborganization";                               \
            return NoSelection;                                                                              \
        }                                                                                                    \
        request.setList(std::vector<int32_t>(ids.cbegin(), ids.cend()));                                     \
        if (!manager()->managerCall(request, response)) {                                                    \
            qDebug().noquote() << "BasicChart::" #fetch " fail" << lastError();                              \
            return FetchFailed;                                                                              \
        }                                                                                                    \
        if (response.entries.empty()) {                                                                      \
            qDebug() << "records is empty";                                                                  \
            return NoRecords;                                                                                \
        }                                                                                                    \
        builder(response.entries);                                                                           \
        return Filled;                                                                                       \
    }
// Each use defines one member function, and the stem is pasted into the names of both messages.
// This one defines getAlarmOfOrgas() with OstrelGetAlarmStatisticsOfOrgasRequestMessage and its
// response, then hands the entries to setBarList(). A missing selection returns NoSelection before
// any request is sent. The sort field is 1 when m_isDescending is set and 2 otherwise.
CORVANE_ORGA_LIST_FETCH(getAlarmOfOrgas, OstrelGetAlarmStatisticsOfOrgas, getAlarmStatisticsOfOrgas, setListOrg,
    setBarList)
CORVANE_ORGA_LIST_FETCH(getOnlineOfOrgas, OstrelGetOnlineStatisticsOfOrgas, getOnlineStatisticsOfOrgas,
    setListOrg, setOnlineBarList)
CORVANE_ORGA_LIST_FETCH(getTemperatureOfGroups, OstrelGetTemperatureStatisticsOfGroups,
    getTemperatureStatisticsOfGroups, setPersonGorupIDList, setGroupsBarList)
#undef CORVANE_ORGA_LIST_FETCH

// The paged list fetches share theirs; the id field is named per request.
#define CORVANE_PAGED_LIST_FETCH(fetch, stem, managerCall, idField, builder)                                 \
    int BasicChart::fetch()                                                                                  \
    {                                                                                                        \
        compareCondition();                                                                                  \
        stem##RequestMessage request;                                                                        \
        stem##ResponseMessage response;                                                                      \
        request.user_id = m_curUser.get_id();                                                                \
        fillSpan(request);                                                                                   \
        request.idField = getOrgaID();                                                                       \
        request.page_num = m_currentPage;                                                                    \
        request.page_size = kPageSize;                                                                       \
        request.sort = m_isDescending ? 1 : 2;                                                               \
        if (!manager()->managerCall(request, response)) {                                                    \
            qDebug().noquote() << "BasicChart::" #fetch " fail" << lastError();                              \
            return FetchFailed;                                                                              \
        }                                                                                                    \
        if (response.entries.empty()) {                                                                      \
            qDebug() << "records is empty";                                                                  \
            return NoRecords;                                                                                \
        }                                                                                                    \
        setPageInfo(response.paging.page_count, response.paging.page_num);                                   \
        builder(response.entries);                                                                           \
        return Filled;                                                                                       \
    }
CORVANE_PAGED_LIST_FETCH(getAlarmOfDevices, OstrelGetAlarmStatisticsOfDevices, getAlarmStatisticsOfDevices, org_id,
    setBarList)
CORVANE_PAGED_LIST_FETCH(getOnlineOfDevices, OstrelGetOnlineStatisticsOfDevices, getOnlineStatisticsOfDevices,
    org_id, setOnlineBarList)
CORVANE_PAGED_LIST_FETCH(getTemperatureOfPersons, OstrelGetTemperatureStatisticsOfPersons,
    getTemperatureStatisticsOfPersons, group_id, setPersonsBarList)
#undef CORVANE_PAGED_LIST_FETCH

int BasicChart::getTrafficsStatisticsOfOrgas()
{
    OstrelGetSnapDetailSamplesOfOrgasRequestMessage request;
    OstrelGetSnapDetailSamplesOfOrgasResponseMessage response;
    fillSpan(request);
    request.sort = m_isDescending ? 1 : 2;
    // The list is sent even when it is empty, so this fetch ends in FetchFailed, NoRecords or
    // Filled and does not return NoSelection.
    const QVector<int> ids = getOrgaIDList();
    request.setListOrg(std::vector<int32_t>(ids.cbegin(), ids.cend()));
    request.scope = m_comboBoxOrgType->currentData().toInt();
    if (!manager()->getTrafficsStatisticsOfOrgas(request, response)) {
        qDebug().noquote() << "BasicChart::getTrafficsStatisticsOfOrgas fail" << lastError();
        return FetchFailed;
    }
    if (response.entries.empty()) {
        qDebug() << "records is empty";
        return NoRecords;
    }
    setTrafficOrgasBarList(response.entries);
    return Filled;
}

// Asks for the samples of the whole span without naming a device, and keeps the answer in
// m_deviceTraffic. A later click on a bar is served from that copy by getChannelTrafficSums(), so
// the list fetch has to come first.
int BasicChart::getTrafficsStatisticsOfDevice()
{
    OstrelGetSnapSamplesRequestMessage request;
    OstrelGetSnapSamplesResponseMessage response;
    request.setCmd("get_snap_samples");
    fillSpan(request);
    if (!manager()->getSnapSamplesResource(request, response)) {
        qDebug().noquote() << "BasicChart::getTrafficsStatisticsOfDevice fail" << lastError();
        return FetchFailed;
    }
    m_deviceTraffic = response.entries;
    if (m_deviceTraffic.empty()) {
        qDebug() << "records is empty";
        return NoRecords;
    }
    // Entries may arrive whose channels hold no samples at all, and those count as no records. The
    // first channel with a sample settles it: the bars are then built once from the full list, not
    // just from that entry.
    for (const ST_DeviceTraffic &entry : m_deviceTraffic) {
        for (const ST_ChannelTraffic &channel : entry.channels) {
            if (!channel.samples.empty()) {
                setTrafficDevicesBarList(m_deviceTraffic);
                return Filled;
            }
        }
    }
    return NoRecords;
}

// Shows one tip at most. A failed call takes precedence over an empty answer, because the response
// of a failed call says nothing about whether records exist.
void BasicChart::showDetailOutcome(bool isOk, bool hasRecords)
{
    if (!isOk)
        setTips(tr("TK_GetFailed") + lastError(), ZqMessageBoxFlowDownWidget::Warning);
    else if (!hasRecords)
        setTips(tr("TK_NoRecords"), ZqMessageBoxFlowDownWidget::Warning);
}

// Fetches the detail behind one bar and fills the line and pie data from it. The key is a number
// in text form for organizations, groups and persons, and a UID string for devices and channels.
// Each case leaves through break, never return, so the two closing steps run after a failure too.
// The lists are cleared first, which means a failed fetch does not leave the previous bar's lines
// behind.
void BasicChart::getChartDataByBarId(const QString &key)
{
    clearPieAndLineChartData();
    const QStringList parts = rangeParts();
    switch (m_serviceType) {
    case TemperatureStatisticsOfGroups:
        getTemperatureOfGroupDetail(key);
        break;
    case TrafficsStatisticsOfOrgas: {
        m_trafficKindNames = QStringList { tr("TK_Car"), tr("TK_Pedestrian") };
        OstrelGetSnapDetailSamplesOfOrgaRequestMessage request;
        OstrelGetSnapDetailSamplesOfOrgaResponseMessage response;
        request.user_id = m_curUser.get_id();
        fillSpan(request);
        // QString::toInt() gives 0 for text that is not a decimal number, and the result is not
        // checked before it is sent.
        request.org_id = key.toInt(nullptr, 10);
        request.scope = m_comboBoxOrgType->currentData().toInt();
        // A failure and an empty answer are treated alike here: both are only logged, without a
        // tip, and the snap details are not requested.
        if (!manager()->getTrafficsStatisticsOfOrga(request, response) || response.entries.empty()) {
            qDebug() << "BasicChart::getChartDataByBarId organization traffic: nothing";
            break;
        }
        setTrafficOrgaLineList(response.entries);
        // getSnapDetails() inserts a kind only when its call succeeds. Without this clear, a kind
        // that fails would keep the samples of the bar shown before.
        m_snapDetails.clear();
        getSnapDetails(key, false);
        break;
    }
    case TrafficsStatisticsOfDevices:
        clearPieAndLineChartData();
        m_snapDetails.clear();
        // The lines come from the cached list answer and need no request, whereas getSnapDetails()
        // asks the manager for the pie's data. The key is a channel UID here, hence the true in
        // the next call.
        getChannelTrafficSums(key);
        getSnapDetails(key, true);
        break;
    case AlarmStatisticsOfDevices: {
        OstrelGetAlarmStatisticsOfDeviceRequestMessage request;
        OstrelGetAlarmStatisticsOfDeviceResponseMessage response;
        fillSpan(request);
        request.setUID(key.toStdString());
        const bool isOk = manager()->getAlarmStatisticsOfDevice(request, response);
        // Reports a failure or an empty answer first. The charts are built only when the call
        // succeeded and returned entries, so the builder is not given an empty list.
        showDetailOutcome(isOk, !response.entries.empty());
        if (isOk && !response.entries.empty())
            setAlarmPieAndLineList(response.entries);
        break;
    }
    case OnlineStatisticsOfOrgas: {
        OstrelGetOnlineStatisticsOfOrgaRequestMessage request;
        OstrelGetOnlineStatisticsOfOrgaResponseMessage response;
        request.user_id = m_curUser.get_id();
        fillSpan(request);
        request.org_id = key.toInt(nullptr, 10);
        request.scope = m_comboBoxOrgType->currentData().toInt();
        const bool isOk = manager()->getOnlineStatisticsOfOrga(request, response);
        showDetailOutcome(isOk, !response.entries.empty());
        if (isOk && !response.entries.empty())
            setOnlinePieAndLineList(response.entries);
        break;
    }
    case OnlineStatisticsOfDevices: {
        // Only this case insists on a complete range. With one part, or with three as in "a~b~c",
        // nothing is requested and no tip appears.
        if (parts.size() != 2)
            break;
        OstrelGetOnlineStatisticsOfDeviceRequestMessage request;
        OstrelGetOnlineStatisticsOfDeviceResponseMessage response;
        fillSpan(request);
        request.setUID(key.toStdString());
        const bool isOk = manager()->getOnlineStatisticsOfDevice(request, response);
        showDetailOutcome(isOk, !response.entries.empty());
        if (isOk && !response.entries.empty())
            setOnlinePieAndLineList(response.entries);
        break;
    }
    case TemperatureStatisticsOfPersons: {
        OstrelGetTemperatureStatisticsOfPersonRequestMessage request;
        OstrelGetTemperatureStatisticsOfPersonResponseMessage response;
        fillSpan(request);
        request.person_id = key.toInt(nullptr, 10);
        const bool isOk = manager()->getTemperatureStatisticsOfPerson(request, response);
        showDetailOutcome(isOk, !response.entries.empty());
        if (isOk && !response.entries.empty())
            setPersonPieAndLineList(response.entries);
        break;
    }
    // Matches the default of getChartData(): organization alarms and service types without a case
    // of their own.
    default: {
        OstrelGetAlarmStatisticsOfOrgaRequestMessage request;
        OstrelGetAlarmStatisticsOfOrgaResponseMessage response;
        request.user_id = m_curUser.get_id();
        fillSpan(request);
        request.org_id = key.toInt(nullptr, 10);
        request.scope = m_comboBoxOrgType->currentData().toInt();
        const bool isOk = manager()->getAlarmStatisticsOfOrga(request, response);
        showDetailOutcome(isOk, !response.entries.empty());
        if (isOk && !response.entries.empty())
            setAlarmPieAndLineList(response.entries);
        break;
    }
    }
    // Reached from every case, including those that left early with nothing fetched, so both steps
    // have to cope with empty lists.
    sortLineLists();
    fillEmptySteps();
}

// Sends three requests for one group: its statistics for the line chart, then two distributions
// for the pie. They do not depend on each other. If one fails, its own tip is shown and the next
// is still sent.
void BasicChart::getTemperatureOfGroupDetail(const QString &key)
{
    OstrelGetTemperatureStatisticsOfGroupRequestMessage request;
    OstrelGetTemperatureStatisticsOfGroupResponseMessage response;
    request.user_id = m_curUser.get_id();
    fillSpan(request);
    request.group_id = key.toInt(nullptr, 10);
    request.scope = m_comboBoxOrgType->currentData().toInt();
    const bool isOk = manager()->getTemperatureStatisticsOfGroup(request, response);
    showDetailOutcome(isOk, !response.entries.empty());
    if (isOk && !response.entries.empty())
        setGroupLineList(response.entries);

    // The kind decides where the answer is kept: 2 goes to m_distributionByReason and 1 to
    // m_distributionByNumber. An empty distribution is only logged, because the other one may
    // still have entries.
    for (int kind : { 2, 1 }) {
        OstrelGetTempStatisticsDistributionOfGroupsRequestMessage distribution;
        OstrelGetTempStatisticsDistributionOfGroupsResponseMessage answer;
        distribution.user_id = m_curUser.get_id();
        fillSpan(distribution);
        distribution.kind = kind;
        distribution.setPersonGorupIDList({ key.toInt(nullptr, 10) });
        distribution.scope = m_comboBoxOrgType->currentData().toInt();
        if (!manager()->getTempStatisticsDistributionOfGroups(distribution, answer)) {
            setTips(tr("TK_GetFailed") + lastError(), ZqMessageBoxFlowDownWidget::Warning);
        } else if (answer.entries.empty()) {
            qDebug() << "BasicChart::getTempStatisticsDistributionOfGroups kind" << kind << "is empty";
        } else if (kind == 2) {
            m_distributionByReason = answer.entries;
        } else {
            m_distributionByNumber = answer.entries;
        }
    }
    // Entries in either distribution are enough to avoid the tip, and the pie is first built from
    // the one by reason.
    if (!m_distributionByReason.empty() || !m_distributionByNumber.empty())
        setReasonPieList(m_distributionByReason);
    else
        setTips(tr("TK_NoRecords"), ZqMessageBoxFlowDownWidget::Warning);
}

// Adds up one channel's samples per time label from m_deviceTraffic. Vehicles go to lineDataList
// and pedestrians to lineDataList2. Samples of (type 4, count 3), (type 2, count 5) and (type 4,
// count 1) give 4 vehicles and 5 pedestrians. Both lists are appended to, so the caller must have
// cleared them.
void BasicChart::getChannelTrafficSums(const QString &key)
{
    m_trafficKindNames = QStringList { tr("TK_Car"), tr("TK_Pedestrian") };
    const std::string uid = key.toStdString();
    for (const ST_DeviceTraffic &entry : m_deviceTraffic) {
        int vehicles = 0;
        int pedestrians = 0;
        for (const ST_ChannelTraffic &channel : entry.channels) {
            if (channel.channel_uid != uid)
                continue;
            for (const ST_TrafficSample &sample : channel.samples) {
                if (sample.image_type == 4)
                    vehicles += sample.count;
                else if (sample.image_type == 2)
                    pedestrians += sample.count;
            }
            // The first channel with this UID ends the search, so a second one with the same UID
            // in the same entry would not be counted.
            break;
        }
        const QString label = QString::fromStdString(entry.time);
        // Entries with the same time text share one point: values 3 and 5 for one label end as a
        // single pair with 8. A new label is appended, which keeps the order of the entries.
        const auto addTo = [&label](ChartList &list, int value) {
            for (auto &pair : list) {
                if (pair.first == label) {
                    pair.second += value;
                    return;
                }
            }
            list.append({ label, value });
        };
        // Called even when the entry lacks the channel. The sums are then 0, and the time label
        // still gets a point in both lists.
        addTo(lineDataList, vehicles);
        addTo(lineDataList2, pedestrians);
    }
}

// Fetches the samples of both image types up front and keeps them by type in m_snapDetails, then
// builds the pie for the type whose radio button is checked. A failed call leaves its type out of
// the map and shows no tip.
void BasicChart::getSnapDetails(const QString &key, bool isChannel)
{
    for (int kind : { 4, 2 }) {
        OstrelGetSnapDetailSamplesRequestMessage request;
        OstrelGetSnapDetailSamplesResponseMessage response;
        request.query_type = m_queryType;
        // The answer is asked for either by channel UID or by organization id. For a channel,
        // org_id carries a fixed negative number in place of a real id.
        if (isChannel) {
            request.setChannelUid(key.toStdString());
            request.org_id = -99999;
        } else {
            request.org_id = key.toInt(nullptr, 10);
        }
        request.scope = m_comboBoxOrgType->currentData().toInt();
        const QStringList parts = rangeParts();
        // The span is set by hand because this request names its setters setBeginTime and
        // setEndTIme, which fillSpan() does not call.
        request.setBeginTime(parts.value(0).toStdString());
        request.setEndTIme(parts.value(1).toStdString());
        request.image_type = kind;
        if (manager()->getSnapDetailSamples(request, response))
            m_snapDetails.insert(kind, response.samples);
    }
    const QList<int> majors = majorTypesOf(checkedTrafficKind());
    // The pie opens on the first major type. The check above is needed because first() must not be
    // called on an empty list, which is what a failed fetch or an answer without samples leads to.
    if (!majors.isEmpty())
        setSnapDetailPieList(m_snapDetails.value(checkedTrafficKind()), majors.first());
}

// Returns the same 4 and 2 that getSnapDetails() uses as map keys, so the three places that name
// these codes have to change together.
int BasicChart::checkedTrafficKind() const
{
    return m_carRadio->isChecked() ? 4 : 2;
}

// Major types of one image type in sample order, with repeats kept. The result is empty when
// nothing was stored for that type.
QList<int> BasicChart::majorTypesOf(int kind) const
{
    QList<int> majors;
    if (!m_snapDetails.contains(kind))
        return majors;
    for (const ST_SnapDetailSample &sample : m_snapDetails.value(kind))
        majors.append(sample.major_type);
    return majors;
}

/*
 * Turns two rows of filter widgets into one synchronous history query and shows the page that
 * comes back. Showing the page refills the filters and searches at once; later the search button
 * checks the text fields and hands over to slotGoToPage, which the page bar also calls directly.
 * No query is kept between calls: slotGoToPage reads the widgets anew, parses the time span back
 * out of its text field and takes the channel from the tree inside the device combo. The filters
 * must therefore be filled before a search, and a change of device refills the area list.
 */
#include "ThermalHistoryTemperatureWidget.h"

#include <InputValidators.h>
#include <KPTClientThermalHistoryManager.h>
#include <KptClient.h>
#include <Node.h>
#include <WholeTextWidth.h>
#include <ZqCalendarWidget.h>
#include <ZqLoaddingWidget.h>
#include <ZqPageToolView.h>
#include <ZqTableView.h>
#include <ZqTreeView.h>

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The two ends of the time span are written with this pattern and joined by '~'. The pattern must
// not contain '~' itself, or splitting the field would give more than two parts.
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int kThermalFilterKind = 4;
constexpr int kFoldedChannelType = 14;
constexpr int kRootType = 1000;
constexpr int kMaxKeywordLength = 20;

QString temperatureText(float value)
{
    return QString::number(double(value), 'g', 6);
}

} // namespace

// The order is fixed: translateForm and initForm use the widgets that buildForm creates. The combo
// boxes stay empty at this point and are filled by initFilters. A virtual call made in a
// constructor runs this class's initForm, not that of a subclass.
ThermalHistoryTemperatureWidget::ThermalHistoryTemperatureWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    translateForm();
    initForm();
}

void ThermalHistoryTemperatureWidget::buildForm()
{
    setObjectName(QStringLiteral("ThermalHistoryTemperatureWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1137, 504);
    auto *layout = new QVBoxLayout(this);
    // A label is as wide as its words in the language shown, at least width.
    const auto label = [this](const char *name, int width) {
        auto *created = new QLabel(this);
        created->setObjectName(QLatin1String(name));
        created->setFixedHeight(25);
        created->setMinimumWidth(width);
        created->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return created;
    };
    const auto combo = [this](const char *name, int width) {
        auto *created = new QComboBox(this);
        created->setObjectName(QLatin1String(name));
        created->setFixedSize(width, 25);
        return created;
    };
    const auto edit = [this](const char *name, int width) {
        auto *created = new QLineEdit(this);
        created->setObjectName(QLatin1String(name));
        created->setFixedSize(width, 25);
        return created;
    };
    auto *row1 = new QHBoxLayout;
    row1->setSpacing(12);
    row1->setContentsMargins(9, 0, 0, 0);
    m_labelDevice = label("labelDevice", 45);
    m_comboBoxDevice = combo("comboBoxDevice", 200);
    m_labelArea = label("labelArea", 35);
    m_comboBoxArea = combo("comboBoxArea", 160);
    m_label3 = label("label_3", 60);
    m_lineEditMinTemp = edit("lineEditMinTemp", 140);
    m_lineEditMinTemp->setAlignment(Qt::AlignCenter);
    m_label4 = label("label_4", 20);
    // A bare sign between the two limits, the same in each language, so translateForm leaves this
    // label out.
    m_label4->setText(QStringLiteral("-"));
    m_lineEditMaxTemp = edit("lineEditMaxTemp", 140);
    m_lineEditMaxTemp->setAlignment(Qt::AlignCenter);
    m_label5 = label("label_5", 35);
    m_comboBoxTempType = combo("comboBoxTempType", 150);
    for (QWidget *widget : std::initializer_list<QWidget *> { m_labelDevice, m_comboBoxDevice, m_labelArea,
             m_comboBoxArea, m_label3, m_lineEditMinTemp, m_label4, m_lineEditMaxTemp, m_label5, m_comboBoxTempType })
        row1->addWidget(widget);
    row1->addStretch(1);
    auto *row2 = new QHBoxLayout;
    row2->setSpacing(12);
    row2->setContentsMargins(9, 0, 0, 0);
    m_labelTime = label("labelTime", 45);
    m_lineEditTime = edit("lineEditTime", 300);
    m_label7 = label("label_7", 55);
    m_comboBoxInterval = combo("comboBoxInterval", 130);
    m_label8 = label("label_8", 50);
    m_lineEditKeyword = edit("lineEditKeyword", 250);
    m_pushButtonSearch = new QPushButton(this);
    m_pushButtonSearch->setObjectName(QStringLiteral("pushButtonSearch"));
    m_pushButtonSearch->setFixedHeight(25);
    m_pushButtonSearch->setMinimumWidth(60);
    m_pushButtonSearch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pushButtonSearch->setFocusPolicy(Qt::NoFocus);
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_labelTime, m_lineEditTime, m_label7, m_comboBoxInterval, m_label8, m_lineEditKeyword })
        row2->addWidget(widget);
    row2->addStretch(1);
    row2->addWidget(m_pushButtonSearch);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("thermalHistoryTable"));
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    layout->addLayout(row1);
    layout->addLayout(row2);
    // The stretch of 1 gives the table the spare height; the filter rows and the page bar keep
    // theirs.
    layout->addWidget(m_table, 1);
    layout->addWidget(m_pageTool);
    connect(m_pushButtonSearch, &QPushButton::clicked, this,
        &ThermalHistoryTemperatureWidget::on_pushButtonSearch_clicked);
}

void ThermalHistoryTemperatureWidget::translateForm()
{
    m_labelDevice->setText(tr("TK_Device"));
    m_labelArea->setText(tr("TK_Area"));
    m_label3->setText(tr("TK_TmpRange"));
    m_label5->setText(tr("TK_Type"));
    m_labelTime->setText(tr("TK_Time"));
    m_label7->setText(tr("TK_Interval"));
    m_label8->setText(tr("TK_Keyword"));
    m_pushButtonSearch->setText(tr("TK_Search"));
}

// The columns stand in the order in which rowsOf appends its cells, so a column added or moved
// here needs the same change there. The width shares add up to 1: 0.05 + 3 x 0.15 + 5 x 0.10.
QList<ZqTableColumn> ThermalHistoryTemperatureWidget::organizeHeaders()
{
    return { { tr("TK_Id"), 0.05, SortInt }, { tr("TK_Time"), 0.15, SortDateTime },
        { tr("TK_DevName"), 0.15, SortText }, { tr("TK_Preset"), 0.10, SortInt }, { tr("TK_Area"), 0.15, SortText },
        { tr("TK_MaxTemp"), 0.10, SortReal }, { tr("TK_MinTemp"), 0.10, SortReal },
        { tr("TK_AverageTemp"), 0.10, SortReal }, { tr("TK_AlarmTemp"), 0.10, SortReal } };
}

// Needs to run once per object, because each call adds another calendar button, another calendar
// and another set of connections.
void ThermalHistoryTemperatureWidget::initForm()
{
    m_table->initHeaders(organizeHeaders(), false, OperatorNone, true);
    m_lineEditTime->setReadOnly(true);
    QAction *calendarAction = m_lineEditTime->addAction(
        QIcon(QStringLiteral(":/images/default/charts/calendar.svg")), QLineEdit::TrailingPosition);
    // The sample has the length of a real span, two stamps of 19 characters and the '~', 39 in
    // all.
    WholeTextWidth::keep(m_lineEditTime, QStringLiteral("2088-08-28 08:08:08~2088-08-28 08:08:08"));
    connect(calendarAction, &QAction::triggered, this, &ThermalHistoryTemperatureWidget::showZqCalendarWidget);
    m_calendar = new ZqCalendarWidget(this);
    connect(m_calendar, &ZqCalendarWidget::signalDataTimeChanged, this,
        &ThermalHistoryTemperatureWidget::slotCalendarChanged);
    showDefaultRange();
    connect(m_comboBoxDevice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ThermalHistoryTemperatureWidget::devTreeItemClicked);
}

void ThermalHistoryTemperatureWidget::initTranslation()
{
    translateForm();
    m_table->updateHeaders(organizeHeaders());
    m_pageTool->initTranslation();
    translateFilters();
}

void ThermalHistoryTemperatureWidget::translateFilters()
{
    // The filters keep what the operator chose; only their words change.
    if (m_comboBoxTempType->count() == 0) {
        initFilters(); // not filled yet
        return;
    }
    m_lineEditKeyword->setPlaceholderText(tr("TK_ThermalKeyWordTip"));
    // Items are renamed in place, not cleared and added again, which would lose the current index.
    // The positions are those in which initFilters adds them.
    if (m_comboBoxTempType->count() == 2) {
        m_comboBoxTempType->setItemText(0, tr("TK_AllTemperature"));
        m_comboBoxTempType->setItemText(1, tr("TK_AlarmTemp"));
    }
    // Only the first interval is a translated word; the others, such as "30s", read the same in
    // each language.
    if (m_comboBoxInterval->count() > 0)
        m_comboBoxInterval->setItemText(0, tr("TK_No"));
    // The entries after the first are area names from the thermal manager and are not translated.
    if (m_comboBoxArea->count() > 0)
        m_comboBoxArea->setItemText(0, tr("TK_AllArea"));
    if (m_deviceTree) {
        // The root is identified by its key alone, so this key must stay equal to the one
        // buildDeviceTree gives it.
        Node root;
        root.key = QStringLiteral("001");
        root.name = tr("TK_AllDevice");
        m_deviceTree->renameItems({ root });
    }
}

// Qt sends LanguageChange when a translator is installed or removed, so an existing page changes
// its words without being told by its owner.
void ThermalHistoryTemperatureWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        initTranslation();
    BaseWidget::changeEvent(event);
}

void ThermalHistoryTemperatureWidget::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    // Recorded before it is shown, so tipsAsked lists the texts in the order they were asked for,
    // repeats included.
    m_tipsAsked.append(text);
    BaseWidget::setTips(text, kind);
}

// The filters come first because the search reads them: before initFilters has run, the device
// combo is empty and the search would stop with the no-device tip.
void ThermalHistoryTemperatureWidget::doAfterWidgetShow()
{
    initFilters();
    on_pushButtonSearch_clicked();
}

void ThermalHistoryTemperatureWidget::doAfterWidgetHide()
{
    setFirstShowFlag(true);
}

// Puts each filter back to its default and reads the user's devices again, so a device added or
// removed since the last show is taken into account. The time span goes back to the last day as
// well.
void ThermalHistoryTemperatureWidget::initFilters()
{
    m_lineEditKeyword->setPlaceholderText(tr("TK_ThermalKeyWordTip"));
    m_comboBoxTempType->clear();
    // The number stored with each item, not its text or position, is what the query carries as
    // temperature_type.
    m_comboBoxTempType->addItem(tr("TK_AllTemperature"), 1);
    m_comboBoxTempType->addItem(tr("TK_AlarmTemp"), 2);
    m_comboBoxInterval->clear();
    m_comboBoxInterval->addItem(tr("TK_No"), 0);
    // The stored number is the interval in seconds that goes into the query; 300 is shown as
    // "300s".
    for (int seconds : { 5, 10, 30, 60, 300, 600 })
        m_comboBoxInterval->addItem(QStringLiteral("%1s").arg(seconds), seconds);
    showDefaultRange();
    m_lineEditMinTemp->setText(QStringLiteral("35.8"));
    m_lineEditMaxTemp->setText(QStringLiteral("55.8"));
    m_comboBoxArea->clear();
    m_comboBoxArea->addItem(tr("TK_AllArea"));
    // Clearing the combo would emit currentIndexChanged and run devTreeItemClicked in the middle
    // of the refill. The block lasts to the end of the method and so covers buildDeviceTree too.
    const QSignalBlocker blocker(m_comboBoxDevice);
    m_comboBoxDevice->clear();
    std::vector<OstrelDevice> devices = KptClient::getInstance()->getCurUserDevices();
    KptClient::filterDevices(devices, kThermalFilterKind);
    buildDeviceTree(devices);
}

// Replaces the model and the view of the device combo with a new tree, then selects its root. With
// no nodes it returns before touching the combo, which initFilters has left empty, and a search
// then reports that there is no device.
void ThermalHistoryTemperatureWidget::buildDeviceTree(const std::vector<OstrelDevice> &devices)
{
    KptClient *client = KptClient::getInstance();
    ClientCache::ChannelVectors channels = client->getCurUserChannels();
    // A device with two or more channels is folded into one entry: its first channel, given the
    // folded type. Devices with no channel or one pass unchanged. The first channel is copied out
    // beforehand because the assignment replaces the list it sits in.
    for (auto &entry : channels) {
        if (entry.second.size() < 2)
            continue;
        OstrelChannel first = entry.second.front();
        first.set_channel_type_id(kFoldedChannelType);
        entry.second = { first };
    }
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, channels, 1);
    if (nodes.isEmpty())
        return;
    // Needed for direct calls. When initFilters calls, its own block is already on, and this one
    // leaves it on when it ends.
    const QSignalBlocker blocker(m_comboBoxDevice);
    auto *tree = new ZqTreeView;
    // The model has to be set before the view: setView puts the combo's current model on the view
    // it receives, which would otherwise cut the tree off from its own model.
    m_comboBoxDevice->setModel(tree->model());
    // The combo box owns the view and deletes the one it replaces.
    m_comboBoxDevice->setView(tree);
    m_deviceTree = tree;
    tree->clearItemData();
    Node root;
    root.id = 1;
    root.key = QStringLiteral("001");
    root.name = tr("TK_AllDevice");
    root.icon = QStringLiteral(":/images/default/liveview/dvr.png");
    root.type = kRootType;
    tree->appendItemData({ root });
    tree->setDragEnable(false);
    tree->setMultiSelection(false);
    tree->appendItemData(nodes, true);
    tree->expandAllNodes();
    // Starting on the root means that no channel is selected, so the area combo offers only the
    // entry for all areas.
    selectDeviceNode(root.key);
}

// Returns false when there is no tree or when the tree has no valid current item after the lookup;
// the combo is then left as it was.
bool ThermalHistoryTemperatureWidget::selectDeviceNode(const QString &key)
{
    if (!m_deviceTree)
        return false;
    m_deviceTree->setCurrentIndexByKey(key);
    const QModelIndex current = m_deviceTree->currentIndex();
    if (!current.isValid())
        return false;
    // A combo box counts rows below its root index only, so the root is moved to the node's parent
    // first. For a channel at row 3 under a device, setCurrentIndex(3) would otherwise pick the
    // fourth top-level node.
    m_comboBoxDevice->setRootModelIndex(current.parent());
    m_comboBoxDevice->setCurrentIndex(current.row());
    // The popup closes back onto the top level.
    m_comboBoxDevice->setRootModelIndex(QModelIndex());
    // Moving the root index acts on the view as well, so the tree's current item is set again;
    // getSelectedChannel reads the tree, not the combo.
    m_deviceTree->setCurrentIndex(current);
    // Called directly because the combo's signal may be blocked, as it is during initFilters, or
    // may not fire when the index stays the same.
    devTreeItemClicked(m_comboBoxDevice->currentIndex());
    return true;
}

// The two outputs are written only when the result is 3 and keep the caller's values otherwise.
// Either pointer may be null.
int ThermalHistoryTemperatureWidget::getSelectedChannel(QString *channelUid, int *channelId) const
{
    if (!m_deviceTree)
        return -1;
    Node node;
    if (!m_deviceTree->getCurrentItemData(node))
        return -1;
    if (node.type == kRootType)
        return 1;
    // A node of type 13 counts as a device only with more than one channel. With a count of 1 it
    // falls through to the channel lookup below, which goes by the node's id.
    const bool isDevice = node.type == 5 || (node.type == 13 && node.count > 1);
    if (isDevice)
        return 2;
    // A channel node, or a camera shown as its one channel.
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(node.id);
    if (!channel)
        return -1;
    if (channelUid)
        *channelUid = QString::fromStdString(channel->get_channel_uid());
    if (channelId)
        *channelId = channel->get_id();
    return 3;
}

// The index is ignored, since a row number is ambiguous in a tree; the choice is read from the
// tree itself. The list is emptied before the request, so after a failure only the entry for all
// areas remains and no area of the previous channel can be picked.
void ThermalHistoryTemperatureWidget::devTreeItemClicked(int)
{
    m_comboBoxArea->clear();
    m_comboBoxArea->addItem(tr("TK_AllArea"));
    QString uid;
    if (getSelectedChannel(&uid) != 3)
        return;
    OstrelGetThermalAreaInfoRequestMessage request;
    request.setChannelUID(uid.toStdString());
    request.setAreaIDList({});
    request.info_kind = 3;
    request.detail_kind = 2;
    qCritical() << "ThermalHistoryTemperatureWidget::devTreeItemClicked getThermalAreaInfo()";
    KPTClientThermalHistoryManager *manager = KPTClientThermalHistoryManager::getInstance();
    QMap<int, QString> areas;
    if (!manager->getThermalAreaInfo(request, areas)) {
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // The map is in ascending id.
    for (auto it = areas.cbegin(); it != areas.cend(); ++it)
        m_comboBoxArea->addItem(it.value(), it.key());
}

bool ThermalHistoryTemperatureWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    if (lineEdit == m_lineEditMinTemp || lineEdit == m_lineEditMaxTemp) {
        const bool isMin = lineEdit == m_lineEditMinTemp;
        if (lineEdit->text().isEmpty()) {
            error = isMin ? tr("TK_MinTempEmpty") : tr("TK_MaxTempEmpty");
            return false;
        }
        if (!checkTemperature(lineEdit->text(), error))
            return false;
        // Equal limits are accepted. The other field may not have been checked yet; text that is
        // no number counts as 0 here and gets its own error at its own turn.
        if (m_lineEditMinTemp->text().toDouble() > m_lineEditMaxTemp->text().toDouble()) {
            error = tr("TK_InvalidRange");
            return false;
        }
        return true;
    }
    if (lineEdit == m_lineEditKeyword)
        return lineEdit->text().isEmpty() || checkStringLength(lineEdit->text(), error, 0, kMaxKeywordLength);
    return BaseWidget::checkLineEdit(lineEdit, error);
}

void ThermalHistoryTemperatureWidget::on_pushButtonSearch_clicked()
{
    // All three are checked every time, the maximum first.
    bool isValid = verifyLineEdit(m_lineEditMaxTemp);
    // The call stands left of && so that it runs even after an earlier failure, and each wrong
    // field gets its check in the same click.
    isValid = verifyLineEdit(m_lineEditMinTemp) && isValid;
    isValid = verifyLineEdit(m_lineEditKeyword) && isValid;
    if (!isValid)
        return;
    if (m_comboBoxDevice->count() == 0) {
        setTips(tr("TK_NoDevice"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Until the operator picks a range, a search covers the last 24 hours
    // up to this moment.
    if (!m_isRangeChosen)
        showDefaultRange();
    // A new search starts at page 1 because the old page number may not exist in the new result;
    // the page size is kept.
    slotGoToPage(1, m_pageTool->getPageSize());
}

QList<ZqTableDataList> ThermalHistoryTemperatureWidget::rowsOf(
    const std::vector<ST_HistAreaTemperature> &entries, int page, int size)
{
    QList<ZqTableDataList> rows;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ST_HistAreaTemperature &entry = entries[i];
        ZqTableDataList cells;
        const auto cell = [&cells](const QString &text) {
            ZqTableData data;
            data.text = text;
            cells << data;
        };
        // The number runs on across pages: with 20 rows a page, the first row of page 3 is (3 - 1)
        // x 20 + 0 + 1 = 41.
        cell(QString::number((page - 1) * size + int(i) + 1));
        cell(QString::fromStdString(entry.record_time));
        cell(QString::fromStdString(entry.device_name));
        cell(QString::number(entry.preset_number));
        cell(QString::fromStdString(entry.area_name));
        // With an alarm value of 50, a maximum of 50 is red and 49.9 is plain. The red cell fills
        // label instead of text because its content is markup.
        if (entry.max_temperature >= entry.alarm_temperature) {
            ZqTableData red;
            red.label = QStringLiteral("<font color=\"red\" size= \"3\">%1</font>")
                            .arg(temperatureText(entry.max_temperature));
            cells << red;
        } else {
            cell(temperatureText(entry.max_temperature));
        }
        cell(temperatureText(entry.min_temperature));
        cell(temperatureText(entry.ave_temperature));
        cell(temperatureText(entry.alarm_temperature));
        rows << cells;
    }
    return rows;
}

// Runs for a new search and for each page turn. The default span is not renewed here, so the pages
// of one search share the same start and end even while time moves on.
void ThermalHistoryTemperatureWidget::slotGoToPage(int page, int pageSize)
{
    // Both arguments are raised to a minimum: a call with (0, 10) asks for page 1 with 20 rows.
    page = qMax(1, page);
    pageSize = qMax(20, pageSize);
    OstrelQueryHistAreaTemp query;
    QString uid;
    int channelId = 0;
    if (getSelectedChannel(&uid, &channelId) == 3) {
        ST_HistChannel channel;
        channel.cmu_id = KptClient::getInstance()->getLoginCMUID().toStdString();
        channel.channel_uid = uid.toStdString();
        channel.channel_id = channelId;
        query.setChannelUidList({ channel });
    }
    // Index 0 is the entry for all areas and carries no id. Leaving the list unset there keeps an
    // id of 0 out of the query.
    if (m_comboBoxArea->currentIndex() > 0)
        query.setAreaIdList({ m_comboBoxArea->currentData().toInt() });
    query.max_temperature = m_lineEditMaxTemp->text().toFloat();
    query.min_temperature = m_lineEditMinTemp->text().toFloat();
    query.temperature_type = m_comboBoxTempType->currentData().toInt();
    const QStringList range = m_lineEditTime->text().split(QLatin1Char('~'), Qt::SkipEmptyParts);
    if (range.size() < 2) {
        setTips(tr("TK_TimeRangeInvalidate"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    query.setStartTime(range.at(0).toStdString());
    query.setEndTime(range.at(1).toStdString());
    query.interval = m_comboBoxInterval->currentData().toInt();
    if (!m_lineEditKeyword->text().isEmpty())
        query.setKeyWord(m_lineEditKeyword->text().toStdString());
    OstrelGetThermalHistoryAreaTemperatureRequestMessage request;
    request.setQueryInfo(query);
    request.page_num = page;
    request.page_size = pageSize;

    // A local object, so the indicator is destroyed on each way out, the failure return included.
    // It is created after the span check, which needs no waiting.
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    KPTClientThermalHistoryManager *manager = KPTClientThermalHistoryManager::getInstance();
    std::vector<ST_HistAreaTemperature> entries;
    // On failure the table, m_rows and the page bar keep the previous result.
    if (!manager->getThermalHistoryAreaTemperature(request, entries)) {
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    m_rows = rowsOf(entries, page, pageSize);
    setTips(tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
    m_table->setTableData(m_rows);
    const PageInfo &paging = manager->m_objPageInfo;
    qDebug() << "slotGoToPage resp: pageNum " << paging.pageNum << " pageSize " << paging.pageSize << " pageCount "
             << paging.pageCount;
    // The page bar is disconnected while it is updated, so a signalGoToPage sent by setPageInfo
    // cannot start another query from inside this one. Connecting again afterwards also keeps it
    // at one connection, however many searches have run.
    m_pageTool->disconnect(this);
    m_pageTool->setPageInfo(paging.pageCount, paging.pageNum, paging.pageSize, paging.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &ThermalHistoryTemperatureWidget::slotGoToPage);
}

// The flag is cleared last because slotCalendarChanged, used here to write the text, sets it. At
// 14:05:00 the span starts at 14:05:00 the day before.
void ThermalHistoryTemperatureWidget::showDefaultRange()
{
    const QDateTime now = QDateTime::currentDateTime();
    slotCalendarChanged(now.addDays(-1), now);
    m_isRangeChosen = false;
}

// The text field is the only place where the span is stored; slotGoToPage and showZqCalendarWidget
// both read it back from there.
void ThermalHistoryTemperatureWidget::slotCalendarChanged(const QDateTime &start, const QDateTime &end)
{
    m_isRangeChosen = true;
    m_lineEditTime->setText(
        start.toString(QLatin1String(kTimeFormat)) + QLatin1Char('~') + end.toString(QLatin1String(kTimeFormat)));
}

void ThermalHistoryTemperatureWidget::showZqCalendarWidget(bool)
{
    const QStringList range = m_lineEditTime->text().split(QLatin1Char('~'), Qt::SkipEmptyParts);
    if (range.size() != 2)
        return;
    // Without an AM/PM mark in the pattern Qt reads hh as 0 to 23, so it matches the HH the text
    // was written with.
    m_calendar->showCalendar(QDateTime::fromString(range.at(0), QStringLiteral("yyyy-MM-dd hh:mm:ss")),
        QDateTime::fromString(range.at(1), QStringLiteral("yyyy-MM-dd hh:mm:ss")), m_lineEditTime);
}

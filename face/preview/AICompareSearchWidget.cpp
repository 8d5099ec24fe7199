/*
 * Searches the platform's face comparison records by library or by camera, shows them page by page
 * as cards with two pictures, and exports them to a workbook. The filters become a request in
 * fillRequest, which the search and the export share. slotGoToPage asks for one page, lays out its
 * cells and starts a download task per record; transfer events then fill in the pictures through
 * processTransEvent and pictureEnded. m_objTasks and m_taskCells hold the pending tasks, and
 * paging and searching stay disabled until they are empty. The filter lists and library groups are
 * loaded in doAfterWidgetShow, before the first search.
 */
#include "AICompareSearchWidget.h"

#include "CompareTableWidget.h"
#include "FaceFileChooser.h"
#include "PagedExport.h"
#include "WholeTextWidth.h"

#include <AppTranslationHelper.h>
#include <ExcelHelper.h>
#include <FileTransStateChangedEvent.h>
#include <InputValidators.h>
#include <KPTClientAIManager.h>
#include <KPTClientFileTranser.h>
#include <KptClient.h>
#include <StyleType.h>
#include <TransTaskInfo.h>
#include <ZqCalendarWidget.h>
#include <ZqCheckboxComboBox.h>
#include <ZqLoaddingWidget.h>
#include <ZqMessageBoxFlowDownWidget.h>
#include <ZqPageToolView.h>
#include <ZqTreeView.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Parses what kTimeFormat wrote: without an AM/PM marker Qt reads hh as hours 0 to 23, so 17:05:00
// comes back unchanged.
constexpr char kCalendarFormat[] = "yyyy-MM-dd hh:mm:ss";
// Id of the top library. A library search without a chosen entry falls back to it, and its name is
// the one that goes through the translation helper.
constexpr int kRootLibrary = 1;
// These two are the item data of the search type box and are also sent as the request's
// search_kind, so changing them changes the request.
constexpr int kByLibrary = 1;
constexpr int kByDevice = 2;
// Device type that the camera list is limited to, and the channel type given to a camera whose
// channels are merged into one.
constexpr int kBodyTemperatureType = 14;
constexpr int kFilterKind = 11;

QString genderText(int gender)
{
    if (gender == 1)
        return QObject::tr("TK_Male");
    if (gender == 2)
        return QObject::tr("TK_female");
    return QObject::tr("TK_Unknown");
}

// A record without a person picture address is no registered person,
// whatever its person id says: its person card shows the no-data picture.
bool isRegistered(const OstrelSnapCompareResult &record)
{
    return record.get_person().get_person_id() >= 0 && !record.get_person().get_person_picture_url().empty();
}

// Splits the range text that slotCalendarChanged writes. Callers must check for exactly two parts,
// since an empty field still gives one.
QStringList timeParts(const QLineEdit *edit)
{
    return edit->text().split(QLatin1Char('~'));
}

// A face compared without a measurement (a face camera's) has no
// temperature to show, as the live card shows none.
QString temperatureText(const OstrelCompareResultSnapFaceInfo &snap)
{
    return snap.get_temperature() > 0 ? KPTClientAIManager::convertTemperature(float(snap.get_temperature()), true)
                                      : QString();
}

} // namespace

// The order is fixed: initForm connects and fills the widgets that buildForm creates.
AICompareSearchWidget::AICompareSearchWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

AICompareSearchWidget::~AICompareSearchWidget()
{
    // Each transfer task was given this widget as its receiver, so pending ones are cancelled
    // before it goes.
    cancelTasks();
    if (m_libTreeView)
        m_libTreeView->deleteLater();
}

// Creates the widgets and layouts without data. The object names are more than labels:
// connectSlotsByName finds the buttons by them, so renaming pushButtonSearch or pushButtonExport
// cuts its click slot off without a compile error.
void AICompareSearchWidget::buildForm()
{
    setObjectName(QStringLiteral("AICompareSearchWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1425, 422);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->addLayout(column);

    auto *conditions = new QHBoxLayout;
    conditions->setObjectName(QStringLiteral("horizontalLayout_3"));
    conditions->setSpacing(18);
    conditions->setContentsMargins(12, 6, conditions->contentsMargins().right(), 6);
    auto *kindRow = new QHBoxLayout;
    kindRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_labelSearchType = new QLabel(this);
    m_labelSearchType->setObjectName(QStringLiteral("labelSearchType"));
    m_comboBoxSearchType = new QComboBox(this);
    m_comboBoxSearchType->setObjectName(QStringLiteral("comboBoxSearchType"));
    m_comboBoxSearchType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    kindRow->addWidget(m_labelSearchType);
    kindRow->addWidget(m_comboBoxSearchType);
    conditions->addLayout(kindRow, 2);

    // A field is at least as wide as its text needs (a combo box as its
    // longest entry in the shown language) and as the given minimum.
    const auto fixedHeight = [](QWidget *widget, int minimum, int maximum) {
        widget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        widget->setMinimumWidth(minimum);
        // The maximum holds only for widgets that are not combo boxes. The person type box passes
        // 80 for both limits and can still grow to its longest entry, while the time field, with
        // 300 for both, has a fixed width.
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        else
            widget->setMaximumWidth(maximum);
    };
    m_comboBoxOrg = new ZqCheckboxComboBox(this);
    m_comboBoxOrg->setObjectName(QStringLiteral("comboBoxOrg"));
    fixedHeight(m_comboBoxOrg, 120, 250);
    conditions->addWidget(m_comboBoxOrg, 2);
    m_comboBoxChannel = new QComboBox(this);
    m_comboBoxChannel->setObjectName(QStringLiteral("comboBoxChannel"));
    fixedHeight(m_comboBoxChannel, 200, 250);
    conditions->addWidget(m_comboBoxChannel, 2);
    m_lineEditTime = new QLineEdit(this);
    m_lineEditTime->setObjectName(QStringLiteral("lineEditTime"));
    fixedHeight(m_lineEditTime, 300, 300);
    conditions->addWidget(m_lineEditTime, 2);
    conditions->addStretch(1);
    column->addLayout(conditions);
    // The person filters and the buttons take a second row: with the first
    // they are wider than a 1280-pixel screen.
    auto *filters = new QHBoxLayout;
    filters->setObjectName(QStringLiteral("horizontalLayout_4"));
    filters->setSpacing(18);
    filters->setContentsMargins(12, 0, conditions->contentsMargins().right(), 6);
    m_comboBoxType = new QComboBox(this);
    m_comboBoxType->setObjectName(QStringLiteral("comboBoxType"));
    fixedHeight(m_comboBoxType, 80, 80);
    filters->addWidget(m_comboBoxType, 2);
    m_comboBoxTemperature = new QComboBox(this);
    m_comboBoxTemperature->setObjectName(QStringLiteral("comboBoxTemperature"));
    fixedHeight(m_comboBoxTemperature, 120, 140);
    filters->addWidget(m_comboBoxTemperature, 1);
    m_lineEditId = new QLineEdit(this);
    m_lineEditId->setObjectName(QStringLiteral("lineEditId"));
    fixedHeight(m_lineEditId, 130, 150);
    filters->addWidget(m_lineEditId, 0);
    filters->addSpacerItem(new QSpacerItem(13, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The stretch belongs to the spacer just added, found as the last item, so this line has to
    // follow it directly.
    filters->setStretch(filters->count() - 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pushButtonSearch = new QPushButton(this);
    m_pushButtonSearch->setObjectName(QStringLiteral("pushButtonSearch"));
    m_pushButtonSearch->setMinimumWidth(80);
    m_pushButtonSearch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pushButtonExport = new QPushButton(this);
    m_pushButtonExport->setObjectName(QStringLiteral("pushButtonExport"));
    m_pushButtonExport->setMinimumWidth(80);
    m_pushButtonExport->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(m_pushButtonSearch);
    buttons->addWidget(m_pushButtonExport);
    m_labelPictures = new QLabel(this);
    m_labelPictures->setObjectName(QStringLiteral("labelPictures"));
    m_labelPictures->hide();
    buttons->addSpacing(12);
    buttons->addWidget(m_labelPictures);
    filters->addLayout(buttons, 2);
    column->addLayout(filters);

    m_grid = new CompareTableWidget(this);
    m_grid->setObjectName(QStringLiteral("widgetTableStudent"));
    m_grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_grid->setMinimumSize(0, 0);
    column->addWidget(m_grid, 1);
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    column->addWidget(m_pageTool);
    // Looks through the children that exist at this moment, so it comes after the last button is
    // created and named.
    QMetaObject::connectSlotsByName(this);
}

void AICompareSearchWidget::initForm()
{
    setWidgetStyle(m_pushButtonSearch, ButtonLight);
    setWidgetStyle(m_pushButtonExport, ButtonLight);
    m_grid->initTable(kDefaultPageSize, CompareTableWidget::kWideColumns, 220);
    // The arguments are page count, page number, page size and total. The size set here is what
    // the first search reads back through getPageSize.
    m_pageTool->setPageInfo(1, 1, kDefaultPageSize, 0);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AICompareSearchWidget::slotGoToPage);
    m_pushButtonSearch->setIcon(QIcon(QStringLiteral(":images/default/ai/search.png")));

    // The text can change only through the calendar, which keeps it in the form that timeParts and
    // the calendar's parsing expect.
    m_lineEditTime->setReadOnly(true);
    m_lineEditTime->installEventFilter(this);
    QAction *calendar = m_lineEditTime->addAction(
        QIcon(QStringLiteral(":/images/default/charts/calendar.svg")), QLineEdit::TrailingPosition);
    connect(calendar, &QAction::triggered, this, &AICompareSearchWidget::showZqCalendarWidget);
    // The sample has the full shape of a range, 19 characters on each side of the tilde, so the
    // width is measured for a complete text.
    WholeTextWidth::keep(m_lineEditTime, QStringLiteral("2088-08-28 08:08:08~2088-08-28 08:08:08"));
    m_calendarWidget = new ZqCalendarWidget(this);
    m_calendarWidget->hide();
    connect(m_calendarWidget, &ZqCalendarWidget::signalDataTimeChanged, this,
        &AICompareSearchWidget::slotCalendarChanged);
    QDateTime end = QDateTime::currentDateTime();
    // Drops the seconds, so 14:37:52 becomes 14:37:00. The default range is the 24 hours before
    // that minute, written by the same slot the calendar uses.
    end.setTime(QTime(end.time().hour(), end.time().minute()));
    slotCalendarChanged(end.addDays(-1), end);

    connect(KptClient::getInstance(), &KptClient::signalPersonTypeChanged, this,
        &AICompareSearchWidget::getPersonType);
    // Connected before the entries are added on purpose: the first addItem moves the current index
    // from -1 to 0, and that signal runs slotSearchTypeChanged, which shows the library box, hides
    // the camera box and fills the person types.
    connect(m_comboBoxSearchType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AICompareSearchWidget::slotSearchTypeChanged);
    m_comboBoxSearchType->addItem(tr("TK_SearchByLib"), kByLibrary);
    m_comboBoxSearchType->addItem(tr("TK_SearchByDev"), kByDevice);
    m_labelSearchType->setText(tr("TK_SearchType"));
    m_pushButtonSearch->setText(tr("TK_Search"));
    m_pushButtonExport->setText(QObject::tr("TK_Export"));
    m_pushButtonExport->setIcon(QIcon(QStringLiteral(":images/default/ai/export.svg")));
}

// The parameters are ignored; the call leaves only a log line.
void AICompareSearchWidget::processSpecialParam(ParamMap)
{
    qDebug() << "AICompareSearchWidget::processSpecialParam()";
}

// Loads what the filters and the cells need, then searches once. The search comes last because
// fillRequest reads the filled boxes and getLibraryPath looks names up in m_vecPersonGroups; with
// an empty group list registered persons would show an unknown library.
void AICompareSearchWidget::doAfterWidgetShow()
{
    initSearchCondition();
    const QList<OstrelPersonGroup> groups = KPTClientAIManager::getInstance()->getPersonGroups();
    m_vecPersonGroups.assign(groups.begin(), groups.end());
    std::vector<OstrelDevice> devices = KptClient::getInstance()->getCurUserDevices();
    KptClient::filterDevices(devices, kFilterKind);
    // remove_if only moves the devices to keep to the front; erase then cuts off the rest, leaving
    // those of type 14.
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                      [](const OstrelDevice &device) { return device.get_device_type_id() != kBodyTemperatureType; }),
        devices.end());
    setDeviceList(devices);
    on_pushButtonSearch_clicked();
}

// Fills the filter boxes anew, so earlier choices in them are lost. If the platform has no library
// nodes, no tree is set and the library box stays empty.
void AICompareSearchWidget::initSearchCondition()
{
    m_lineEditId->setPlaceholderText(QObject::tr("TK_IdInputTip"));
    m_comboBoxChannel->clear();
    m_comboBoxChannel->setMaxVisibleItems(25);
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    if (!nodes.isEmpty()) {
        auto *tree = new ZqTreeView;
        // The tree fills a model of its own, and the combo must get that model before the view:
        // setView gives the view the combo's current model, which would replace the tree's
        // entries.
        tree->appendItemData(nodes, true);
        // The combo owns its view and releases the one it replaces.
        m_comboBoxChannel->setModel(tree->model());
        m_comboBoxChannel->setView(tree);
        tree->expandToDepth(0);
        m_libTreeView = tree;
    }
    getPersonType();
    m_comboBoxTemperature->clear();
    // The numbers 1 to 3 are sent as temperature_condition, and initTranslation picks each entry's
    // words by them, so the two places must agree.
    m_comboBoxTemperature->addItem(QObject::tr("TK_AllTemperature"), 1);
    m_comboBoxTemperature->addItem(tr("TK_OverTemperature"), 2);
    m_comboBoxTemperature->addItem(QObject::tr("TK_NormalTemperature"), 3);
}

// Refills the person types and so goes back to the first entry. That entry carries no data and
// means no restriction; strangers, with data 0, are offered only in a search by device. It runs on
// a change of the search type and whenever the client reports changed types.
void AICompareSearchWidget::getPersonType()
{
    m_comboBoxType->clear();
    m_comboBoxType->addItem(QObject::tr("TK_AllPerson"));
    if (m_comboBoxSearchType->currentData().toInt() == kByDevice)
        m_comboBoxType->addItem(QObject::tr("TK_Stranger"), 0);
    QVector<Node> types;
    KptClient::getInstance()->getPersonTypeList(types);
    for (const Node &type : types)
        m_comboBoxType->addItem(type.name, type.id);
}

void AICompareSearchWidget::slotSearchTypeChanged(int)
{
    const bool byLibrary = m_comboBoxSearchType->currentData().toInt() == kByLibrary;
    m_comboBoxChannel->setVisible(byLibrary);
    m_comboBoxOrg->setVisible(!byLibrary);
    // The stranger entry depends on the search type, so the list is built again after the switch.
    getPersonType();
}

// Builds the camera list from the given devices and the user's channels, working on copies, so the
// merging of channels stays inside this list. With no channel to show it warns and leaves the box
// as it was.
void AICompareSearchWidget::setDeviceList(std::vector<OstrelDevice> devices)
{
    KptClient *client = KptClient::getInstance();
    ClientCache::ChannelVectors channels = client->getCurUserChannels();
    for (const OstrelDevice &device : devices) {
        auto found = channels.find(device.get_id());
        // Devices without channels or with a single one need no merging. One with two keeps only
        // its first channel, set to type 14, and so gives one entry.
        if (found == channels.end() || found->second.size() <= 1)
            continue;
        // A visual and a thermal channel: one camera in the list.
        OstrelChannel first = found->second.front();
        first.set_channel_type_id(kBodyTemperatureType);
        found->second = { first };
    }
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, channels, 1);
    QVector<Node> channelNodes;
    for (const Node &node : nodes) {
        // The parts of a key are separated by '#', and only keys of three parts are taken: "a#b#c"
        // stays, while "a" and "a#b" are dropped.
        if (node.key.split(QLatin1Char('#')).size() == 3)
            channelNodes.append(node);
    }
    if (channelNodes.isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(QObject::tr("TK_NoDevice"), this, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_comboBoxOrg->setNodes(channelNodes);
    m_comboBoxOrg->AllCheckBoxState(true);
    m_comboBoxOrg->setCurrentIndex(0);
    m_comboBoxOrg->setStyleSheet(QStringLiteral("background-color: #14171C;"));
}

bool AICompareSearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEditTime && event->type() == QEvent::MouseButtonPress) {
        showZqCalendarWidget(true);
        // The press is consumed here, so the field itself does not handle it; all other events
        // take the base class's way.
        return true;
    }
    return BaseWidget::eventFilter(watched, event);
}

// The parameter is not used; it is there so that the calendar action's triggered(bool) can connect
// to it.
void AICompareSearchWidget::showZqCalendarWidget(bool)
{
    const QStringList parts = timeParts(m_lineEditTime);
    // Without two ends there is nothing to preset, so the calendar does not open.
    if (parts.size() != 2)
        return;
    m_calendarWidget->showCalendar(QDateTime::fromString(parts.at(0), QLatin1String(kCalendarFormat)),
        QDateTime::fromString(parts.at(1), QLatin1String(kCalendarFormat)), m_lineEditTime);
}

void AICompareSearchWidget::slotCalendarChanged(QDateTime start, QDateTime end)
{
    m_lineEditTime->setText(start.toString(QLatin1String(kTimeFormat)) + QLatin1Char('~')
        + end.toString(QLatin1String(kTimeFormat)));
}

// Checks the conditions before anything is sent and then starts at page 1 with the current page
// size. An empty id means no id filter and skips the checks.
void AICompareSearchWidget::on_pushButtonSearch_clicked()
{
    const QString id = m_lineEditId->text();
    if (!id.isEmpty()) {
        QString error;
        if (!checkNormalString(id, error) || !checkStringLength(id, error, 0, kMaxIdLength)) {
            // The field is emptied because a placeholder shows only in an empty one; the reason
            // then stands where the id was. The second check runs only if the first passed, so the
            // text is that of the first failure.
            m_lineEditId->clear();
            m_lineEditId->setPlaceholderText(error);
            return;
        }
    }
    // A device search needs at least one checked camera. A library search needs no such check,
    // since fillRequest has the top library to fall back on.
    if (m_comboBoxSearchType->currentData().toInt() == kByDevice) {
        QVector<Node> checked;
        m_comboBoxOrg->getCheckedNodes(checked);
        if (checked.isEmpty()) {
            setTips(QObject::tr("TK_NoDevice"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
    }
    slotGoToPage(1, m_pageTool->getPageSize());
}

// Turns the filters as they stand now into a request, without changing the page. Page number and
// size are left to the caller, because the search and the export use different ones.
void AICompareSearchWidget::fillRequest(OstrelGetSnapCompareResultRequestMessage &request) const
{
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    request.user_id = user.get_id();
    const QStringList parts = timeParts(m_lineEditTime);
    if (parts.size() == 2) {
        request.setStartTime(parts.at(0).toStdString());
        request.setEndTime(parts.at(1).toStdString());
    }
    if (m_comboBoxSearchType->currentData().toInt() == kByLibrary) {
        Node current;
        // Without a tree or a current entry in it the search covers library 1.
        request.library_id = m_libTreeView && m_libTreeView->getCurrentItemData(current) ? current.id : kRootLibrary;
        request.search_kind = kByLibrary;
    } else {
        QVector<Node> checked;
        m_comboBoxOrg->getCheckedNodes(checked);
        std::vector<std::string> uids;
        for (const Node &node : checked) {
            // A checked entry whose channel the client does not know is left out of the list.
            if (const OstrelChannel *channel = KptClient::getInstance()->getChannelById(node.id))
                uids.push_back(channel->get_channel_uid());
        }
        request.setDevUidList(uids);
        request.search_kind = kByDevice;
    }
    // Index 0 is the entry for all persons and has no data, so person_type keeps the request's own
    // default. Converting it would give 0, which is the stranger entry's value.
    if (m_comboBoxType->currentIndex() > 0)
        request.person_type = m_comboBoxType->currentData().toInt();
    request.temperature_condition = m_comboBoxTemperature->currentData().toInt();
    if (!m_lineEditId->text().isEmpty())
        request.setCertificateNo(m_lineEditId->text().toStdString());
}

// Fetches and shows one page. The request is made in the call itself, while the pictures follow
// later through transfer events. Out-of-range arguments are raised: page 0 becomes 1 and a size of
// 5 becomes 10.
void AICompareSearchWidget::slotGoToPage(int pageNum, int pageSize)
{
    pageNum = qMax(1, pageNum);
    pageSize = qMax(10, pageSize);
    // A new page: the downloads of the one before end here.
    cancelTasks();
    m_grid->setUnitCount(pageSize);
    qDebug() << "AICompareSearchWidget::slotGoToPage req: pageNum " << pageNum << " pageSize " << pageSize;
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);

    OstrelGetSnapCompareResultRequestMessage request;
    fillRequest(request);
    request.page_num = pageNum;
    request.page_size = pageSize;
    OstrelGetSnapCompareResultResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->getSnapCompareResult(request, response)) {
        m_grid->clearUnitCache();
        // The reason is this request's, taken now: the manager's last result
        // belongs to whichever request ran last by the time the toast shows.
        const QString reason = manager->getLastErrorString();
        // Bound to this widget, so the delayed message is dropped if the page is destroyed within
        // the 100 ms.
        QTimer::singleShot(100, this, [this, reason] { slotSearchFailed(reason); });
        return;
    }
    const OstrelPaging &paging = response.paging;
    qDebug() << "AICompareSearchWidget::slotGoToPage pageNum " << paging.page_num << " pageSize "
             << paging.page_size << " pageCount " << paging.page_count;
    // Cuts every connection of the page tool, so that setting the new page info cannot call back
    // into this slot and send another request. The connect below restores the one link; any other
    // connection added to the page tool would be lost here and must be renewed as well.
    m_pageTool->disconnect();
    m_pageTool->setPageInfo(
        paging.page_count, paging.page_num, paging.page_size, paging.total_count);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AICompareSearchWidget::slotGoToPage);
    m_grid->clearUnitCache();
    m_vecRecords = response.results;
    if (m_vecRecords.empty()) {
        setTips(QObject::tr("TK_DataError"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Every record's cell at once, its pictures filled in as they arrive.
    m_pictureCount = 0;
    m_picturesEnded = 0;
    m_picturesFailed = 0;
    // Painting is held back while the cells are added, so the grid is drawn once rather than per
    // cell.
    m_grid->setUpdatesEnabled(false);
    // Runs parallel to m_vecRecords: indexes.at(i) is the cell of record i. The cells must exist
    // before the downloads start, because a record that cannot be fetched gets its no-data
    // pictures during startDownloadPic.
    QList<int> indexes;
    for (const OstrelSnapCompareResult &record : m_vecRecords)
        indexes.append(m_grid->appendUnit(cellOf(record)));
    m_grid->setUpdatesEnabled(true);
    // Disabled before the first task is added. If no task was started at all, no transfer event
    // will come to undo it, which is why enableNavigationWhenDone is also called right after the
    // loop.
    setNavigationEnabled(false);
    // A set, so ten records from one unreachable server give one message.
    QSet<QString> unreachable;
    for (size_t i = 0; i < m_vecRecords.size(); ++i) {
        const OstrelSnapCompareResult &record = m_vecRecords[i];
        if (!startDownloadPic(record, indexes.at(int(i))))
            unreachable.insert(QString::fromStdString(record.get_server_uid()));
    }
    // One toast per server the client has no session with.
    for (const QString &serverUid : qAsConst(unreachable))
        setTips(QObject::tr("TK_ConnectYXAFaile! ") + serverUid, ZqMessageBoxFlowDownWidget::Warning);
    showPictureProgress();
    enableNavigationWhenDone();
    // The success message is left out when a server could not be reached, so it does not follow
    // the warnings.
    if (unreachable.isEmpty())
        QTimer::singleShot(100, this, &AICompareSearchWidget::slotSearchSuccess);
}

// Starts one task for a record's pictures, or ends them at once as failed. False means only that
// the server has no valid handle; a missing local path also ends the pictures but returns true,
// since the caller uses the result to name unreachable servers.
bool AICompareSearchWidget::startDownloadPic(const OstrelSnapCompareResult &record, int index)
{
    const OstrelCompareResultSnapFaceInfo &snap = record.get_snap();
    const OstrelCompareResultPersonInfo &person = record.get_person();
    const QString snapUrl = QString::fromStdString(snap.get_snap_url());
    const QString personUrl = QString::fromStdString(person.get_person_picture_url());
    // An unregistered person's card shows the no-data picture (set with its
    // cell): only the snapshot is fetched.
    const bool hasPerson = isRegistered(record);
    // Counted before either picture can end, so the ended count never passes the total. Ten
    // records with four registered persons make 14 pictures.
    m_pictureCount += hasPerson ? 2 : 1;
    const QString snapLocal = KPTClientAIManager::getUniqueLocalPicPath(snapUrl, false);
    const QString personLocal
        = hasPerson ? KPTClientAIManager::getUniqueLocalPicPath(personUrl, false) : QString();
    const int handle
        = KPTClientAIManager::getInstance()->getYXAServerHandle(QString::fromStdString(record.get_server_uid()));
    if (snapLocal.isEmpty() || (hasPerson && personLocal.isEmpty()) || handle <= 0) {
        qWarning() << "AICompareSearchWidget::startDownloadPic cannot fetch" << snapUrl << personUrl << "from"
                   << QString::fromStdString(record.get_server_uid());
        // The pictures were already counted, so each must also be reported as ended, or the
        // progress text would wait for them for ever.
        pictureEnded(index, true, QString(), true);
        if (hasPerson)
            pictureEnded(index, false, QString(), true);
        return handle > 0;
    }
    // The order matters: the snapshot is file 1 and the person picture file 2, and
    // processTransEvent tells them apart by that number alone.
    QList<QPair<QString, QString>> files { { snapLocal, snapUrl } };
    if (hasPerson)
        files.append({ personLocal, personUrl });
    // The transfer service writes into existing folders only.
    for (const auto &file : files)
        QDir().mkpath(QFileInfo(file.first).absolutePath());
    TransTaskInfo task;
    task.init(handle, files, 0, this, nullptr);
    const int taskId = KPTClientFileTranser::getInstance()->addTransTask(task);
    m_objTasks.append(taskId);
    // Keeps what the events do not bring along: which cell the task belongs to and where its files
    // are stored.
    m_taskCells.insert(taskId, { index, snapLocal, personLocal });
    return true;
}

bool AICompareSearchWidget::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return BaseWidget::event(event);
    // The cast relies on the type check above. The event is used up here and does not reach the
    // base class.
    processTransEvent(*static_cast<FileTransStateChangedEvent *>(event));
    event->accept();
    return true;
}

// Handles the end of one file of a task. Progress in between, such as 40, is ignored, and so is an
// event whose task id is no longer in m_taskCells.
void AICompareSearchWidget::processTransEvent(const FileTransStateChangedEvent &event)
{
    // Only pending tasks count: a cancelled task's late event is dropped.
    const auto found = m_taskCells.constFind(event.m_nTaskId);
    if (found == m_taskCells.constEnd() || (event.m_nProgress != 100 && event.m_nProgress != -1))
        return;
    const PictureTask task = found.value();
    // A file's final event: 100 when it is on disk, -1 when it failed for
    // good. A task whose file failed and is tried again sends none for it.
    const bool isSnapshot = event.m_nFileIndex == 1;
    pictureEnded(task.index, isSnapshot, isSnapshot ? task.snapshot : task.person, event.m_nProgress == -1);
    // File numbers start at 1. With two files the first one's end returns here and the second
    // closes the task; with a single file, 1 is not below 1 and the task closes at once.
    if (event.m_nFileIndex < event.m_nFileCount)
        return;
    m_taskCells.remove(event.m_nTaskId);
    m_objTasks.removeAll(event.m_nTaskId);
    enableNavigationWhenDone();
}

// The single place where a picture is counted as ended, whether it arrived, failed or was never
// requested. The path is ignored on failure, so an empty one may be passed then.
void AICompareSearchWidget::pictureEnded(int index, bool isSnapshot, const QString &path, bool isFailed)
{
    ++m_picturesEnded;
    if (isFailed)
        ++m_picturesFailed;
    m_grid->setUnitPicture(index, isSnapshot, isFailed ? QLatin1String(kNoDataPicture) : path);
    showPictureProgress();
}

// Shows one of three states. With 3 of 14 ended it gives the progress; with all ended and some
// failed it gives the failures in orange; otherwise the label is hidden, also at 0 of 0.
void AICompareSearchWidget::showPictureProgress()
{
    if (m_picturesEnded < m_pictureCount) {
        m_labelPictures->setText(
            QObject::tr("TK_PicturesLoading").arg(m_picturesEnded).arg(m_pictureCount));
        // Takes off the orange that the failures of an earlier page may have left.
        m_labelPictures->setStyleSheet(QString());
    } else if (m_picturesFailed > 0) {
        m_labelPictures->setText(QObject::tr("TK_PicturesFailed").arg(m_picturesFailed).arg(m_pictureCount));
        m_labelPictures->setStyleSheet(QStringLiteral("color:rgb(255,160,0);"));
    }
    m_labelPictures->setVisible(m_picturesEnded < m_pictureCount || m_picturesFailed > 0);
}

// Gives paging and searching back once no task is pending. Failed tasks leave the list as well, so
// they do not block it.
void AICompareSearchWidget::enableNavigationWhenDone()
{
    if (m_objTasks.isEmpty())
        setNavigationEnabled(true);
}

// Ends the current page's downloads and resets the progress. Emptying m_taskCells is what makes
// late events of cancelled tasks harmless to the next page, whose cells may use the same indexes.
void AICompareSearchWidget::cancelTasks()
{
    if (!m_objTasks.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_objTasks);
    m_objTasks.clear();
    m_taskCells.clear();
    m_pictureCount = 0;
    m_picturesEnded = 0;
    m_picturesFailed = 0;
    m_labelPictures->hide();
}

void AICompareSearchWidget::setNavigationEnabled(bool isEnabled)
{
    m_pageTool->setPageEnabled(isEnabled);
    m_pushButtonSearch->setEnabled(isEnabled);
}

bool AICompareSearchWidget::isSearchEnabled() const
{
    return m_pushButtonSearch->isEnabled();
}

// Turns a record into the data of its card. Name, gender and the registered flag are kept beside
// the finished texts because initTranslation builds the words again from them, without the record.
CompareUnitInfo AICompareSearchWidget::cellOf(const OstrelSnapCompareResult &record) const
{
    const OstrelCompareResultPersonInfo &person = record.get_person();
    const OstrelCompareResultSnapFaceInfo &snap = record.get_snap();
    CompareUnitInfo info;
    // The conversion cuts the decimals off and does not round: 0.876 becomes 87.
    info.similarity = int(snap.get_similarity() * 100);
    info.personCardKind = 1;
    info.snapCardKind = 1;
    info.personName = QString::fromStdString(person.get_name());
    info.gender = person.get_gender();
    info.nameAndGender = info.personName + QLatin1Char(' ') + genderText(info.gender);
    // Overrides the values set above: a card without a registered person shows no name line and a
    // similarity of 0, whatever the record holds.
    if (!isRegistered(record)) {
        info.isRegistered = false;
        info.personPicture = QLatin1String(kNoDataPicture);
        info.libraryPath = QObject::tr("TK_unregistered");
        info.nameAndGender.clear();
        info.similarity = 0;
        info.libraryFullName.clear();
    } else {
        QString name;
        QString parentName;
        getLibraryPath(person.get_library_id(), name, parentName);
        // The top library has no parent name and stands alone; others read "parent/name".
        info.libraryPath = parentName.isEmpty() ? name : parentName + QLatin1Char('/') + name;
        info.libraryFullName = KPTClientAIManager::getInstance()->getPersonGroupFullName(person.get_library_id());
    }
    info.channelName = KptClient::getInstance()->getDisplayName(record.get_channel_uid());
    info.temperatureText = temperatureText(snap);
    info.isOverTemperature = snap.get_over_temperature() == 1;
    const QString time = QString::fromStdString(record.get_capture_time());
    // From a text of the form yyyy-MM-dd HH:mm:ss the first 10 characters make the upper line and
    // the last 8 the lower one; the blank between them is dropped.
    info.captureTime = time.left(10) + QLatin1Char('\n') + time.right(8);
    return info;
}

// Finds a library's name and its parent's in the groups loaded when the page was shown. Both start
// as unknown, so a missing group gives unknown for both and a missing parent only for the parent.
// For the top library the parent is empty, which the caller takes as "no prefix".
void AICompareSearchWidget::getLibraryPath(int groupId, QString &name, QString &parentName) const
{
    name = QObject::tr("TK_Unknown");
    parentName = QObject::tr("TK_Unknown");
    const auto group = std::find_if(m_vecPersonGroups.begin(), m_vecPersonGroups.end(),
        [groupId](const OstrelPersonGroup &g) { return g.get_id() == groupId; });
    if (group == m_vecPersonGroups.end())
        return;
    // Only the top library's name is put through translation; the others are shown as stored.
    const auto named = [](const OstrelPersonGroup &g) {
        const QString text = QString::fromStdString(g.get_group_name());
        return g.get_id() == kRootLibrary ? AppTranslationHelper::translate(text) : text;
    };
    if (group->get_id() == kRootLibrary) {
        name = named(*group);
        parentName.clear();
        return;
    }
    name = named(*group);
    const auto parent = std::find_if(m_vecPersonGroups.begin(), m_vecPersonGroups.end(),
        [&](const OstrelPersonGroup &g) { return g.get_id() == group->get_parent_id(); });
    if (parent != m_vecPersonGroups.end())
        parentName = named(*parent);
}

void AICompareSearchWidget::slotSearchSuccess()
{
    setTips(QObject::tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
}

void AICompareSearchWidget::slotSearchFailed(const QString &reason)
{
    setTips(QObject::tr("TK_SearchFailed") + reason, ZqMessageBoxFlowDownWidget::Warning);
}

void AICompareSearchWidget::initTranslation()
{
    m_labelSearchType->setText(tr("TK_SearchType"));
    m_pushButtonSearch->setText(tr("TK_Search"));
    m_lineEditId->setPlaceholderText(QObject::tr("TK_IdInputTip"));
    // The conditions and the results stay as they are: the lists keep their
    // entries and choices, only their words change, and nothing is searched.
    const auto rename = [](QComboBox *combo, const std::function<QString(const QVariant &)> &textOf) {
        const QSignalBlocker blocker(combo);
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, textOf(combo->itemData(i)));
    };
    rename(m_comboBoxSearchType, [this](const QVariant &data) {
        return data.toInt() == kByLibrary ? tr("TK_SearchByLib") : tr("TK_SearchByDev");
    });
    rename(m_comboBoxTemperature, [this](const QVariant &data) {
        switch (data.toInt()) {
        case 1: return QObject::tr("TK_AllTemperature");
        case 2: return tr("TK_OverTemperature");
        default: return QObject::tr("TK_NormalTemperature");
        }
    });
    QVector<Node> types;
    KptClient::getInstance()->getPersonTypeList(types);
    rename(m_comboBoxType, [&types](const QVariant &data) {
        // Must come before the test for 0: the entry for all persons has no data, and an invalid
        // value converts to 0 as well, so it would be named stranger.
        if (!data.isValid())
            return QObject::tr("TK_AllPerson");
        if (data.toInt() == 0)
            return QObject::tr("TK_Stranger");
        for (const Node &type : qAsConst(types))
            if (type.id == data.toInt())
                return type.name;
        return QString();
    });
    m_pushButtonExport->setText(QObject::tr("TK_Export"));
    m_pageTool->initTranslation();
    // Writes the progress or failure text again from the counters, now in the new language.
    showPictureProgress();
    // The cards' own words (gender, "unregistered") in the new language.
    if (m_grid->cacheSize() > 0) {
        // Works on the stored card data, so nothing is requested or downloaded. An unregistered
        // card has its name line empty and gets only its library words renewed; a registered one
        // keeps its library path.
        m_grid->rewriteCache([](CompareUnitInfo &info) {
            if (!info.isRegistered)
                info.libraryPath = QObject::tr("TK_unregistered");
            else
                info.nameAndGender = info.personName + QLatin1Char(' ') + genderText(info.gender);
        });
    }
}

// Appends one row per record, in the order of the header's eight columns. The header is written
// only when the list is empty, so further records can be added to the same list, and no records at
// all still give a sheet with its header.
void AICompareSearchWidget::buildExportRows(
    const std::vector<OstrelSnapCompareResult> &records, QList<QVariantList> &rows)
{
    if (rows.isEmpty()) {
        rows.append(QVariantList { QObject::tr("TK_Name"), QObject::tr("TK_Gender"), QObject::tr("TK_Libid"),
            QObject::tr("TK_ChannelName"), QObject::tr("TK_Temperature"), QObject::tr("TK_CaptureTime"),
            QObject::tr("TK_Similarity"), QObject::tr("TK_IsOverTemp") });
    }
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    for (const OstrelSnapCompareResult &record : records) {
        const OstrelCompareResultPersonInfo &person = record.get_person();
        const OstrelCompareResultSnapFaceInfo &snap = record.get_snap();
        const float similarity = snap.get_similarity() * 100.0f;
        rows.append(QVariantList { QString::fromStdString(person.get_name()), genderText(person.get_gender()),
            person.get_library_id() < 0 ? QObject::tr("TK_unregistered")
                                        : manager->getPersonGroupFullName(person.get_library_id()),
            KptClient::getInstance()->getDisplayName(record.get_channel_uid()),
            temperatureText(snap), QString::fromStdString(record.get_capture_time()),
            QString::number(similarity, 'g', 6),
            snap.get_over_temperature() == 1 ? QObject::tr("TK_DevYes") : QObject::tr("TK_DevNo") });
    }
}

// Exports every page of the current query, not only the one on screen. It asks for the target,
// tests that it can be written, then hands three steps to PagedExport: reading a page, building
// the rows and writing the workbook.
void AICompareSearchWidget::on_pushButtonExport_clicked()
{
    const QString defaultName = QStringLiteral("%1/AICompareSearchExport_%2.xlsx")
                                    .arg(QCoreApplication::applicationDirPath(),
                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    const QString path = FaceFileChooser::saveFile(
        this, QObject::tr("TK_SaveExportResult"), defaultName, QStringLiteral("*.xlsx"));
    if (path.isEmpty())
        return;
    // The folder must take a new file; the chosen file itself is replaced
    // only once the workbook is complete.
    const QFileInfo target(path);
    // Creating a file in the folder is the test of write access, and the target stays untouched by
    // it. The probe deletes its file when it goes out of scope. A target that exists but is
    // read-only is refused as well.
    QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.corvane-export-XXXXXX"));
    if (!probe.open() || (target.exists() && !target.isWritable())) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_ExportOpenFaile"), this, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    probe.close();

    // The query as the filters stand now is the export's own. Thousands of
    // records take hundreds of pages: the window is served between two, and
    // the operator may stop the export there, or close the page: nothing
    // below uses the page.
    OstrelGetSnapCompareResultRequestMessage query;
    // Taken once, before the first page is read, so changing the filters during the export does
    // not mix two queries in one file.
    fillRequest(query);
    query.page_size = kExportPageSize;
    std::vector<OstrelSnapCompareResult> records;
    // Holds its own copy of the query, which is why it is mutable: each call changes only the page
    // number. The records are captured by reference and gathered over the calls, so they must
    // outlive the run.
    auto readPage = [query, &records](int page) mutable {
        query.page_num = page;
        OstrelGetSnapCompareResultResponseMessage response;
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        if (!manager->getSnapCompareResult(query, response))
            return PagedExport::refused(manager->getLastErrorString());
        records.insert(records.end(), response.results.begin(), response.results.end());
        return PagedExport::read(int(response.results.size()), response.paging);
    };
    // Reads the same records that readPage gathers, so it gives the full table only after the last
    // page. Like the other two steps it captures no page pointer.
    const auto rows = [&records] {
        QList<QVariantList> rows;
        buildExportRows(records, rows);
        return rows;
    };
    const auto write = [path](const QList<QVariantList> &rows) {
        return ExcelHelper::getInstance()->setExcel(path, rows);
    };
    qDebug() << "AICompareSearchWidget export" << target.absoluteFilePath();
    // The steps refer to the local records, so the run has to finish before this function returns.
    PagedExport(this, QObject::tr("TK_Export")).run(readPage, rows, write);
}

/*
 * Searches the platform for plate snapshots by time, plate text and ticked cameras, shows them a
 * page at a time, and exports the whole result to a workbook. A query's answer goes to
 * downloadAllPic, finished transfers come back through event and processTransEvent, and
 * checkDownloadFinished then shows the page or, for an export, asks for the next page or starts
 * the writer thread. Search and export share m_tasks, m_lastResponse and the page counters, so
 * m_searching and m_exporting keep them apart. The export repeats m_searchCondition, the inputs of
 * the last answered search, not what the form holds now.
 */
#include "AiSearchWidget.h"

#include "AddLicensePlateInfo.h"
#include "BoundedImageReader.h"
#include "CarBigImageWidget.h"
#include "DevProgressDialog.h"
#include "FaceFileChooser.h"
#include "PlateValidity.h"
#include "TickedChannels.h"
#include "TimeConsumingWork.h"
#include "WorkbookTarget.h"

#include <AppTranslationHelper.h>
#include <FileTransStateChangedEvent.h>
#include <KPTClientAIManager.h>
#include <KPTClientFileTranser.h>
#include <KptClient.h>
#include <Node.h>
#include <SearchTimeWindow.h>
#include <StyleType.h>
#include <TransTaskInfo.h>
#include <ZqLoaddingWidget.h>
#include <ZqMessageBoxFlowDownWidget.h>
#include <ZqPageToolView.h>
#include <ZqTableView.h>
#include <ZqTreeView.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextCharFormat>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used for the display of the edits and for the time texts in the request. The case matters: MM is
// the month, mm the minute.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int kPlateImageType = 3;
constexpr int kPlatePicture = 0;
constexpr int kBigPicture = 1;

// Record texts: 0 server uid, 1 plate picture, 2 big picture, 3 camera, 4
// channel uid, 5 plate library, 6 time, 7 valid from, 8 valid until.
QString textAt(const OstrelSnapRetrieval &record, size_t index)
{
    // Texts missing at the end of a short record read as empty: with 5 texts, index 7 gives an
    // empty start of validity.
    return index < record.texts.size() ? QString::fromStdString(record.texts[index]) : QString();
}

void setTextAt(OstrelSnapRetrieval &record, size_t index, const QString &text)
{
    // A short record grows just as far as needed: writing index 7 into 3 texts makes 8, with 3 to
    // 6 left empty.
    if (record.texts.size() <= index)
        record.texts.resize(index + 1);
    record.texts[index] = text.toStdString();
}

} // namespace

// The timer has to exist before initForm, which connects its timeout.
AiSearchWidget::AiSearchWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(kStartDelayMs);
    m_serverHandle = -1;
    m_exportPage = 1;
    initForm();
}

// The tasks go first, since each transfer names this widget as its receiver. The three dialogs
// were created without a parent, so Qt does not delete them along with the widget.
AiSearchWidget::~AiSearchWidget()
{
    cancelTasks();
    delete m_addDialog;
    delete m_viewDialog;
    delete m_bigDialog;
}

void AiSearchWidget::buildForm()
{
    setObjectName(QStringLiteral("AiSearchWidget"));
    resize(612, 538);
    auto *top = new QHBoxLayout(this);
    top->setObjectName(QStringLiteral("horizontalLayout"));

    m_licensePlateSearchWidget = new QWidget(this);
    m_licensePlateSearchWidget->setObjectName(QStringLiteral("LicensePlateSearchWidget"));
    auto *left = new QVBoxLayout(m_licensePlateSearchWidget);
    left->setSpacing(20);
    auto *timeGroup = new QVBoxLayout;
    timeGroup->setSpacing(10);
    m_timeText = new QLabel(m_licensePlateSearchWidget);
    m_timeText->setObjectName(QStringLiteral("timeText"));
    timeGroup->addWidget(m_timeText);
    timeGroup->addSpacerItem(new QSpacerItem(20, 6, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_dateTimeEditStart = new QDateTimeEdit(m_licensePlateSearchWidget);
    m_dateTimeEditStart->setObjectName(QStringLiteral("dateTimeEditStart"));
    m_dateTimeEditEnd = new QDateTimeEdit(m_licensePlateSearchWidget);
    m_dateTimeEditEnd->setObjectName(QStringLiteral("dateTimeEditEnd"));
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        edit->setMinimumHeight(30);
        timeGroup->addWidget(edit);
    }
    left->addLayout(timeGroup);
    auto *plateGroup = new QVBoxLayout;
    plateGroup->setSpacing(10);
    m_label3 = new QLabel(m_licensePlateSearchWidget);
    m_label3->setObjectName(QStringLiteral("label_3"));
    m_lineEditName = new QLineEdit(m_licensePlateSearchWidget);
    m_lineEditName->setObjectName(QStringLiteral("lineEditName"));
    plateGroup->addWidget(m_label3);
    plateGroup->addWidget(m_lineEditName);
    left->addLayout(plateGroup);
    auto *deviceGroup = new QVBoxLayout;
    m_deviceText = new QLabel(m_licensePlateSearchWidget);
    m_deviceText->setObjectName(QStringLiteral("deviceText"));
    m_treeView = new ZqTreeView(m_licensePlateSearchWidget);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    deviceGroup->addWidget(m_deviceText);
    deviceGroup->addWidget(m_treeView, 1);
    left->addLayout(deviceGroup, 1);
    auto *buttons = new QHBoxLayout;
    m_pushButtonReset = new QPushButton(m_licensePlateSearchWidget);
    m_pushButtonReset->setObjectName(QStringLiteral("pushButtonReset"));
    m_pushButtonFind = new QPushButton(m_licensePlateSearchWidget);
    m_pushButtonFind->setObjectName(QStringLiteral("pushButtonFind"));
    for (QPushButton *button : { m_pushButtonReset, m_pushButtonFind }) {
        button->setFixedSize(80, 28);
        buttons->addWidget(button);
    }
    left->addLayout(buttons);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget_3"));
    auto *rightLayout = new QVBoxLayout(right);
    auto *header = new QHBoxLayout;
    m_label4 = new QLabel(right);
    m_label4->setObjectName(QStringLiteral("label_4"));
    m_pushButtonExport = new QPushButton(right);
    m_pushButtonExport->setObjectName(QStringLiteral("pushButtonExport"));
    m_pushButtonExport->setIcon(QIcon(QStringLiteral(":/images/default/ai/export_16.png")));
    header->addWidget(m_label4);
    header->addStretch(1);
    header->addWidget(m_pushButtonExport);
    rightLayout->addLayout(header);
    m_table = new ZqTableView(right);
    m_table->setObjectName(QStringLiteral("LicensePlateTable"));
    m_pageTool = new ZqPageToolView(right);
    m_pageTool->setObjectName(QStringLiteral("LicensePlatePage"));
    rightLayout->addWidget(m_table, 1);
    rightLayout->addWidget(m_pageTool);

    top->addWidget(m_licensePlateSearchWidget, 1);
    top->addWidget(right, 6);

    // The slot and object names also fit Qt's connectSlotsByName. Calling that on this widget in
    // addition would run the slots twice for one click.
    connect(m_pushButtonReset, &QPushButton::clicked, this, &AiSearchWidget::on_pushButtonReset_clicked);
    connect(m_pushButtonFind, &QPushButton::clicked, this, &AiSearchWidget::on_pushButtonFind_clicked);
}

// Can run again on the same widget: Qt::UniqueConnection prevents doubled signals, and the test of
// m_timeWindow prevents a second window object on the same edits.
void AiSearchWidget::initForm()
{
    m_pushButtonExport->setEnabled(false);
    m_shownResults.clear();
    m_shownRemoteBig.clear();
    m_lastResponse.clear();
    m_exportList.clear();
    m_table->initHeaders(organizeHeaders(), true,
        OperatorReviewImages | OperatorAddLicensePlateLib | OperatorReviewLicensePlateLib, true);
    m_table->setRowHeight(30);
    m_table->setPictureMaxWidth(150);
    setWidgetStyle(m_pushButtonReset, ButtonDefault);
    setWidgetStyle(m_pushButtonFind, ButtonDefault);
    setWidgetStyle(m_label4, LabelTitleLevel2);
    connect(m_startTimer, &QTimer::timeout, this, &AiSearchWidget::slotFuzzyQuery, Qt::UniqueConnection);
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &AiSearchWidget::slot_OperatorButtonClicked,
        Qt::UniqueConnection);
    connect(m_pushButtonExport, &QPushButton::clicked, this, &AiSearchWidget::slot_ExportLicensePlateInfo,
        Qt::UniqueConnection);
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        edit->setDisplayFormat(QLatin1String(kTimeFormat));
        edit->setCalendarPopup(true);
        // Saturday and Sunday start from Monday's format and change only its colour, which
        // replaces the red Qt gives weekends by default.
        QTextCharFormat weekend = edit->calendarWidget()->weekdayTextFormat(Qt::Monday);
        weekend.setForeground(QColor(QStringLiteral("#CCCCCC")));
        edit->calendarWidget()->setWeekdayTextFormat(Qt::Saturday, weekend);
        edit->calendarWidget()->setWeekdayTextFormat(Qt::Sunday, weekend);
    }
    if (!m_timeWindow)
        m_timeWindow = new SearchTimeWindow(m_dateTimeEditStart, m_dateTimeEditEnd, this);
    m_timeWindow->reset();
    initTranslation();
}

// searchRows has to deliver its cells in this order. It adds none for the last column: the buttons
// of a row are described by operatorType in its first cell.
QList<ZqTableColumn> AiSearchWidget::organizeHeaders() const
{
    // The time sorts as date and time, the library as text.
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_VideoCamera"), 0.15, SortText },
        { tr("TK_Time"), 0.15, SortDateTime }, { tr("TK_LicensePlate"), 0.1, SortText },
        { tr("TK_LicensePlateImage"), 0.25, SortText }, { tr("TK_LicensePlateLib"), 0.15, SortText },
        { tr("TK_ValidTime"), 0.2, SortText }, { tr("TK_Operation"), 0.1, SortText } };
}

// Also fits a language change in the middle of work: the Find button keeps its stop text while a
// search runs, and the rows are rebuilt from m_shownResults without a new query.
void AiSearchWidget::initTranslation()
{
    m_pushButtonExport->setText(tr("TK_Export"));
    setDateTimeLocale();
    m_table->updateHeaders(organizeHeaders());
    m_pageTool->initTranslation();
    setWindowTitle(QStringLiteral("Form"));
    m_timeText->setText(tr("TK_Time"));
    m_label3->setText(tr("TK_LicensePlateOptional"));
    m_deviceText->setText(tr("TK_Device"));
    m_pushButtonReset->setText(tr("TK_Reset"));
    m_pushButtonFind->setText(m_searching ? tr("TK_StopSearch") : tr("TK_Search"));
    m_label4->setText(tr("TK_SearchResult"));
    // The tree keeps its ticks; names and tips follow in place.
    KptClient *client = KptClient::getInstance();
    client->updateOrgaTree(m_treeView);
    client->showDeviceTree(m_treeView);
    // The found plates' library and validity words in the new language.
    if (m_table->rowCount() > 0 && !m_shownResults.isEmpty())
        m_table->retranslateRows(searchRows());
}

void AiSearchWidget::setDateTimeLocale()
{
    const QLocale locale(QLocale::Language(AppTranslationHelper::getInstance()->getLanguageId()));
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        edit->setLocale(locale);
        edit->calendarWidget()->setLocale(locale);
    }
}

void AiSearchWidget::doAfterWidgetShow()
{
    initDeviceTree();
}

// Setting the flag again makes the next show count as a first one, in keeping with initDeviceTree,
// which is meant to rebuild the tree at every show.
void AiSearchWidget::doAfterWidgetHide()
{
    setFirstShowFlag(true);
}

void AiSearchWidget::initDeviceTree()
{
    KptClient *client = KptClient::getInstance();
    // Built anew at every show (devices may have come and gone): the
    // cameras the operator ticked stay ticked.
    const QVector<Node> ticked = m_treeView->tickedItems();
    // The ticks were read above because clearing drops them. They can be set again only after the
    // organisation and device nodes are back in the tree.
    m_treeView->clearItemData();
    m_treeView->setShowToolTip(true);
    m_treeView->setItemCheckable(true);
    client->addOrgNodesToTree(m_treeView);
    std::vector<OstrelDevice> devices;
    for (const OstrelDevice &device : client->getCurUserDevices()) {
        if (device.get_device_type_id() == 16 || device.get_device_type_id() == 18)
            devices.push_back(device);
    }
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), 0);
    for (Node &node : nodes) {
        node.topLevel = false;
        // The nodes go in unticked, so that after tickItems only the operator's earlier ticks are
        // set.
        node.checked = false;
    }
    if (!nodes.isEmpty())
        m_treeView->appendItemData(nodes, true);
    m_treeView->tickItems(ticked);
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeView->expandNodes(codes);
    m_treeView->setDragEnable(false);
    m_treeView->setMultiSelection(false);
}

void AiSearchWidget::setStartDelayForTest(int ms)
{
    m_startTimer->setInterval(ms);
}

// Resets only the conditions: plate text, time range and ticks. Rows already found stay in the
// table.
void AiSearchWidget::on_pushButtonReset_clicked()
{
    m_lineEditName->clear();
    m_pushButtonFind->setEnabled(true);
    m_timeWindow->reset();
    m_treeView->setRootCheckState(Qt::Checked);
}

// Does not search itself but starts the single-shot timer. Starting a running timer begins its
// interval anew, so several quick clicks lead to one slotFuzzyQuery. The lists behind the rows are
// emptied together with the table because the row keys are positions in them.
void AiSearchWidget::on_pushButtonFind_clicked()
{
    if (m_exporting)
        return;
    m_shownResults.clear();
    m_shownRemoteBig.clear();
    m_table->clearTable();
    m_startTimer->start();
}

// One slot both starts and stops. While m_searching is set it cancels the downloads and returns,
// so a click during a search ends that search and does not begin a second one.
void AiSearchWidget::slotFuzzyQuery()
{
    m_startTimer->stop();
    if (m_searching) {
        cancelTasks();
        m_searching = false;
        m_pushButtonFind->setEnabled(true);
        m_pushButtonFind->setText(tr("TK_Search"));
        setTips(tr("TK_StopSearch"), ZqMessageBoxFlowDownWidget::Warning);
        updateControls();
        return;
    }
    m_pushButtonFind->setText(tr("TK_StopSearch"));
    // The default range ends at this search, not when the tab opened.
    m_timeWindow->refresh();
    if (preStartSearch()) {
        ZqLoaddingWidget loading(this, false);
        loading.startLoadding(0);
        slot_GetSnapInfo(1, kPageSize);
        loading.stopLoadding();
    } else {
        m_pushButtonFind->setText(tr("TK_Search"));
    }
}

// Returns true only when channels were collected; every other code leaves m_searching as it was.
// Downloads left from before are cancelled first, so that late pictures are not counted for the
// new search.
bool AiSearchWidget::preStartSearch()
{
    qDebug() << "AiSearchWidget::preStartSearch  begin";
    cancelTasks();
    const int code = getYXAAndChannelsSelected();
    qDebug() << "AiSearchWidget::preStartSearch  mid" << code;
    if (code == TickedChannels::NothingTicked)
        setTips(tr("TK_NoDeviceSelected"), ZqMessageBoxFlowDownWidget::Warning);
    else if (code == TickedChannels::NoServer)
        setTips(tr("TK_NoYXAConfig"), ZqMessageBoxFlowDownWidget::Warning);
    else if (code == TickedChannels::TimedOut)
        setTips(tr("TK_TimeOut"), ZqMessageBoxFlowDownWidget::Warning);
    if (code == TickedChannels::Collected) {
        // Set before the query goes out, so updateControls blocks the export from here on. Find
        // stays disabled during the synchronous request, and slot_GetSnapInfo enables it again,
        // then as the stop button.
        m_searching = true;
        m_pushButtonFind->setEnabled(false);
        updateControls();
    }
    qDebug() << "AiSearchWidget::preStartSearch end";
    return code == TickedChannels::Collected;
}

// Fills m_channelMap besides returning the code. Page turns reuse that map, so ticks changed after
// a search take effect at the next Find.
int AiSearchWidget::getYXAAndChannelsSelected()
{
    QVector<Node> nodes;
    m_treeView->getCheckedItemData(nodes, false);
    return TickedChannels::collect(nodes, m_channelMap);
}

// Search and export both build their requests here, so the export asks for the same records the
// search found. A new condition belongs in Condition and in this method.
OstrelGetSnapInfoRequestMessage AiSearchWidget::buildRequest(const Condition &condition, int page, int pageSize)
{
    OstrelGetSnapInfoRequestMessage request;
    request.setBeginTime(condition.begin.toStdString());
    request.setEndTime(condition.end.toStdString());
    // The plate as typed, an empty text included.
    request.image_name = condition.plate.toStdString();
    request.setImageTypeList({ kPlateImageType });
    // The channel groups are flattened into one list and the keys of the map are not sent: groups
    // of 3 and 2 channels give 5 uids.
    std::vector<std::string> uids;
    for (auto it = condition.channelMap.constBegin(); it != condition.channelMap.constEnd(); ++it)
        uids.insert(uids.end(), it.value().begin(), it.value().end());
    request.setChannelUIDList(uids);
    request.page_num = page;
    request.page_size = pageSize;
    return request;
}

void AiSearchWidget::slot_GetSnapInfo(int pageNum, int pageSize)
{
    // Held in a local first and stored in m_searchCondition only once the platform has answered.
    // After a failed query the export still repeats the last search that worked.
    Condition condition { m_dateTimeEditStart->dateTime().toString(QLatin1String(kTimeFormat)),
        m_dateTimeEditEnd->dateTime().toString(QLatin1String(kTimeFormat)), m_lineEditName->text(), m_channelMap };
    OstrelGetSnapInfoRequestMessage request = buildRequest(condition, pageNum, pageSize);
    OstrelGeSnapInfoResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->searchSnapFace(KptClient::getInstance()->getLoginHandle(), request, response)) {
        setTips(tr("TK_GetFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        m_pushButtonFind->setText(tr("TK_Search"));
        m_searching = false;
        m_pushButtonFind->setEnabled(true);
        updateControls();
        return;
    }
    m_total = response.paging.total_count;
    // searchRows numbers from (page - 1) * size. An answered page 0 would give negative numbers,
    // and an answered size of 0 would start each page at 1 again, hence the two fallbacks.
    m_answeredPage = qMax(1, response.paging.page_num);
    m_answeredPageSize = response.paging.page_size > 0 ? response.paging.page_size : pageSize;
    m_searchCondition = condition;
    m_pushButtonExport->setEnabled(true);
    m_lastResponse = QVector<OstrelSnapRetrieval>(response.records.begin(), response.records.end());
    // A running search can be stopped by Find while its pictures arrive.
    m_pushButtonFind->setEnabled(true);
    downloadAllPic();
    // Disconnected while setPageInfo runs, so a page signal it might send cannot start another
    // query. Connecting afterwards also leaves just one connection, however many pages were
    // fetched.
    disconnect(m_pageTool, nullptr, this, nullptr);
    m_pageTool->setPageInfo(
        response.paging.page_count, response.paging.page_num, response.paging.page_size, response.paging.total_count);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AiSearchWidget::slot_GoToPage);
    updateControls();
}

void AiSearchWidget::downloadAllPic()
{
    // A copy, because m_lastResponse can be replaced during the loop: when the last record fails
    // at once, checkDownloadFinished runs inside downloadPic and an export already fetches its
    // next page.
    const QVector<OstrelSnapRetrieval> records = m_lastResponse;
    if (records.isEmpty()) {
        if (m_exporting) {
            // Dry before the total: what was collected is written.
            m_exportRanDry = m_exported < m_total;
            // Example: the total is 45 but the page after the first 40 records comes back empty.
            // The 40 are written, and the closing message shows 40/45.
            startWriteFile();
            return;
        }
        endSearch(true);
        return;
    }
    // Set to the full page before the first download starts. Failures and pictures can be reported
    // while the loop still runs, and with 20 expected, 2 early reports do not pass for a finished
    // page.
    m_expected = records.size();
    m_done = 0;
    m_failed = 0;
    int queued = 0;
    for (const OstrelSnapRetrieval &record : records) {
        // An export stopped meanwhile (the pauses below let events through)
        // starts no further download.
        if (m_exporting && m_exportStopped)
            break;
        downloadPic(record, kPlatePicture);
        // Pending events are handled after every fifth record, for 12 records after the 5th and
        // the 10th, so the window keeps reacting while a page is queued.
        if (++queued % 5 == 0)
            QCoreApplication::processEvents();
    }
}

// Puts the local path in place of the remote address in a copy of the record, so later steps find
// the file in the same text. A plate picture counts toward its page and reports to
// checkDownloadFinished even when it fails at once. A big picture is a single wish of the operator
// and touches no counter.
void AiSearchWidget::downloadPic(const OstrelSnapRetrieval &original, int mode)
{
    OstrelSnapRetrieval record = original;
    const size_t field = mode == kPlatePicture ? 1 : 2;
    const QString remote = textAt(record, field);
    // Read before setTextAt below overwrites text 2 in big picture mode; the big picture dialog
    // still needs the remote address.
    const QString remoteBig = textAt(record, 2);
    // A name that would leave the picture folder counts as a failed download.
    const QString local = KPTClientAIManager::getLocalPicPath(remote);
    const int handle = local.isEmpty() ? -1 : KPTClientAIManager::getInstance()->getYXAServerHandle(textAt(record, 0));
    setTextAt(record, field, local);
    if (handle <= 0) {
        qDebug() << "AiSearchWidget::downloadPic ConnectYXAFaile!" << textAt(record, 0);
        if (mode == kBigPicture) {
            setTips(tr("TK_DownloadFailed"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
        // An export keeps a record whose picture cannot be fetched. Its row goes into the workbook
        // with an empty picture path, and the closing message counts it.
        if (m_exporting) {
            ++m_exportFailed;
            ++m_exportPictureMissing;
            setTextAt(record, 1, QString());
            m_exportList.append(record);
        }
        ++m_failed;
        checkDownloadFinished();
        return;
    }
    m_serverHandle = handle;
    QDir().mkpath(QFileInfo(local).absolutePath());
    // Belongs to m_tasks from the insert below until processTransEvent takes it over or
    // cancelTasks deletes it. The transfer only carries the pointer.
    auto *download = new Download { record, remoteBig, mode };
    TransTaskInfo task;
    task.init(handle, { { local, remote } }, 0, this, download);
    m_tasks.insert(KPTClientFileTranser::getInstance()->addTransTask(task), download);
}

// Transfer reports arrive as events of their own type and stop here; other events go to the base
// class. The cast is checked, so an event that has the type number but another class is accepted
// without being used.
bool AiSearchWidget::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return BaseWidget::event(event);
    if (auto *state = dynamic_cast<FileTransStateChangedEvent *>(event))
        processTransEvent(state);
    event->accept();
    return true;
}

void AiSearchWidget::processTransEvent(FileTransStateChangedEvent *event)
{
    if (event->m_nTransType != 0)
        return;
    // A task the page no longer holds (a stopped search's) is dropped; its
    // record copy went with it.
    const auto found = m_tasks.find(event->m_nTaskId);
    if (found == m_tasks.end())
        return;
    // Progress 100 on the last file is success and -1 is failure. Anything else, such as 40, is an
    // intermediate report that leaves the task in m_tasks.
    const bool isDone = event->m_nProgress == 100 && event->m_nFileIndex == event->m_nFileCount;
    if (event->m_nProgress != -1 && !isDone)
        return;
    // Takes ownership before the entry is erased, so each return below frees the record copy.
    std::unique_ptr<Download> download(found.value());
    m_tasks.erase(found);
    OstrelSnapRetrieval &record = download->record;
    if (download->mode == kBigPicture) {
        // Text 2 now holds the local path. The file must also read as an image, since a completed
        // transfer alone does not prove that there is a picture to show.
        if (!isDone || BoundedImageReader::read(textAt(record, 2)).isNull()) {
            qDebug() << "AiSearchWidget pixmap is null url" << textAt(record, 2);
            setTips(tr("TK_DownloadFailed"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
        showBigPicture(*download);
        return;
    }
    if (!isDone) {
        qDebug() << "AiSearchWidget::processTransEvent  download pic fail " << textAt(record, 2);
        ++m_failed;
        if (m_exporting) {
            ++m_exportFailed;
            ++m_exportPictureMissing;
            setTextAt(record, 1, QString());
            m_exportList.append(record);
        }
    } else {
        ++m_done;
        // A transfer can succeed and still deliver no readable image. The search leaves such a
        // record out of its rows, while the export keeps it with the picture path emptied and
        // counts it as missing.
        const bool isPicture = !BoundedImageReader::read(textAt(record, 1)).isNull();
        if (m_exporting) {
            ++m_exportDone;
            if (!isPicture) {
                ++m_exportPictureMissing;
                setTextAt(record, 1, QString());
            }
            m_exportList.append(record);
        } else if (!isPicture) {
            qDebug() << "AiSearchWidget pixmap is null url" << textAt(record, 1) << "\r\n " << textAt(record, 2);
        } else {
            // The two lists grow together, so one index finds a record and its remote big picture.
            // The rows follow the order in which the pictures arrive.
            m_shownResults.append(record);
            m_shownRemoteBig.append(download->remoteBig);
        }
    }
    checkDownloadFinished();
}

void AiSearchWidget::checkDownloadFinished()
{
    if (m_exporting && m_exportStopped)
        return; // its workbook is being written

    if (m_done + m_failed == m_expected) {
        if (m_exporting) {
            // Failed pictures count too, or the sum would not reach the total. With a total of 45
            // and pages of 20 it runs 20, 40, 45, and the writer starts after the third page.
            m_exported += m_expected;
            // m_done and m_failed still hold this page's counts until downloadAllPic resets them.
            // With 0 expected, another check in between does not match them a second time.
            m_expected = 0;
            ++m_exportPage;
            if (m_exported < m_total)
                exprotLogicProcessing(m_exportPage, kPageSize);
            else
                startWriteFile();
        } else if (m_searching) {
            m_expected = 0;
            showSearchResult();
            endSearch(true);
        }
    }
    showDownloadProgress();
}

// Created at the first report of an export. The test of m_exportWriting keeps a late report from
// bringing the dialog back after the writer's progress has replaced it.
void AiSearchWidget::showDownloadProgress()
{
    if (!m_exporting || m_exportWriting || m_exportStopped)
        return;
    if (!m_downloadProgress) {
        m_downloadProgress = new DevProgressDialog(this, true);
        m_downloadProgress->setTipText(tr("TK_DownloadingPic"));
        // m_total comes from the last answered search. The export's own page queries do not update
        // it, so the range stays fixed for the whole export.
        m_downloadProgress->startProgress(0, m_total);
        // Cancel, Escape or closing stops the downloads: the records that
        // came are written.
        m_downloadProgress->setCancellable(true);
        connect(m_downloadProgress, &DevProgressDialog::cancelRequested, this, &AiSearchWidget::stopExportDownloads);
    }
    m_downloadProgress->updateProgress(m_total, m_exportFailed, m_exportDone);
}

void AiSearchWidget::stopExportDownloads()
{
    // Once the last picture came, the writer holds the whole result: a
    // Cancel then (before the writer's first progress replaced this dialog)
    // must not start a second writer on the same file.
    if (!m_exporting || m_exportWriting || m_exportStopped)
        return;
    qInfo() << "AiSearchWidget export stopped by the operator";
    // Set ahead of the rest, so that checkDownloadFinished and the loop in downloadAllPic stop
    // asking for more. cancelTasks then frees the records still on their way, and m_exportList
    // holds exactly those that were reported.
    m_exportStopped = true;
    cancelTasks();
    // The closing message says how many of how many were written.
    m_exportRanDry = true;
    startWriteFile();
}

void AiSearchWidget::endSearch(bool isFinished)
{
    m_pushButtonFind->setText(tr("TK_Search"));
    if (isFinished)
        setTips(tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
    m_searching = false;
    m_pushButtonFind->setEnabled(true);
    updateControls();
}

void AiSearchWidget::showSearchResult()
{
    m_table->setTableData(searchRows());
}

QList<ZqTableDataList> AiSearchWidget::searchRows() const
{
    // The shown number runs on across pages, while the key is the position on this page counted
    // from 1. On page 3 with 20 per page the first row shows 41 and has the key 1.
    int serial = (m_answeredPage - 1) * m_answeredPageSize;
    QList<ZqTableDataList> rows;
    for (int i = 0; i < m_shownResults.size(); ++i) {
        const OstrelSnapRetrieval &record = m_shownResults.at(i);
        const QString library = textAt(record, 5);
        ZqTableDataList cells;
        ZqTableData first;
        first.checkable = true;
        first.text = QString::number(serial + i + 1);
        first.key = QString::number(i + 1);
        // Each row can open its big picture. The second button depends on the library text: empty
        // offers to add the plate, otherwise to view its entry.
        first.operatorType = OperatorReviewImages
            | (library.isEmpty() ? OperatorAddLicensePlateLib : OperatorReviewLicensePlateLib);
        cells << first;
        const auto plain = [&cells](const QString &value) {
            ZqTableData cell;
            cell.text = value;
            cell.toolTip = value.toHtmlEscaped();
            cells << cell;
        };
        plain(textAt(record, 3));
        plain(textAt(record, 6));
        plain(QString::fromStdString(record.vehicle.plate_number));
        ZqTableData picture;
        picture.picture = textAt(record, 1);
        cells << picture;
        plain(library.isEmpty() ? tr("TK_NoEnterLib") : AppTranslationHelper::translate(library));
        plain(library.isEmpty() ? QStringLiteral("---") : PlateValidity::text(textAt(record, 7), textAt(record, 8)));
        rows << cells;
    }
    return rows;
}

// Ignored during an export, which uses the same tasks and counters. Otherwise the downloads of the
// page being left are cancelled, and m_searching is set here because a page turn does not go
// through preStartSearch.
void AiSearchWidget::slot_GoToPage(int pageNum, int pageSize)
{
    if (m_exporting)
        return;
    m_shownResults.clear();
    m_shownRemoteBig.clear();
    cancelTasks();
    m_searching = true;
    m_pushButtonFind->setText(tr("TK_StopSearch"));
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    // A page number below 1 becomes page 1 with a size of 1, and a negative size becomes 1: (-1,
    // 20) asks for (1, 1).
    if (pageNum >= 1)
        slot_GetSnapInfo(pageNum, pageSize < 0 ? 1 : pageSize);
    else
        slot_GetSnapInfo(1, 1);
    loading.stopLoadding();
}

OstrelSnapRetrieval AiSearchWidget::getSnapInfoByRow(int row) const
{
    return row >= 0 && row < m_shownResults.size() ? m_shownResults.at(row) : OstrelSnapRetrieval();
}

void AiSearchWidget::slot_OperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    // Undoes the counting from 1 in searchRows. A key that is no number converts to 0 and gives
    // row -1, for which getSnapInfoByRow returns an empty record and downloadBigPic does nothing.
    const int row = key.toInt() - 1;
    const OstrelSnapRetrieval record = getSnapInfoByRow(row);
    OstrelArchive archive;
    archive.set_name(record.vehicle.plate_number);
    archive.set_valid_time_begin(textAt(record, 7).toStdString());
    archive.set_valid_time_end(textAt(record, 8).toStdString());
    if (type == OperatorReviewImages) {
        downloadBigPic(row);
    } else if (type == OperatorAddLicensePlateLib) {
        // Created at first use and kept for later clicks, so its signal is connected once. The
        // library choice and the data are set anew each time before it is shown.
        if (!m_addDialog) {
            m_addDialog = new AddLicensePlateInfo(nullptr, 0, false);
            m_addDialog->setTitleText(tr("TK_AddLicensePlateInfo"));
            m_addDialog->setWindowModality(Qt::ApplicationModal);
            connect(m_addDialog, &AddLicensePlateInfo::signalAddLicensePlateInfo, this,
                &AiSearchWidget::slot_addToLibSuccess);
        }
        // A found plate goes into the library the operator chooses.
        m_addDialog->setCurrentLibId(AddLicensePlateInfo::kNoLibrary);
        m_addDialog->setData(archive);
        m_addDialog->showInCenter();
    } else if (type == OperatorReviewLicensePlateLib) {
        if (!m_viewDialog) {
            m_viewDialog = new AddLicensePlateInfo(
                nullptr, AddLicensePlateInfo::ViewMode | AddLicensePlateInfo::NoSave | AddLicensePlateInfo::NoCancel,
                false);
            m_viewDialog->setTitleText(tr("TK_SeeLicensePlateInfo"));
            m_viewDialog->setWindowModality(Qt::ApplicationModal);
        }
        m_viewDialog->setData(archive);
        // The archive built above carries only the plate and its validity, so the library name is
        // handed over separately as text.
        m_viewDialog->setLibNameText(textAt(record, 5));
        m_viewDialog->showInCenter();
    }
}

void AiSearchWidget::downloadBigPic(int row)
{
    if (row < 0 || row >= m_shownResults.size()) {
        qWarning() << "downloadMaxPic:: Error";
        return;
    }
    OstrelSnapRetrieval record = m_shownResults.at(row);
    // The remote address kept beside the local copy.
    setTextAt(record, 2, m_shownRemoteBig.at(row));
    // The transfer joins m_tasks like the plate pictures, so a new search or a page turn cancels a
    // big picture that is still on its way.
    downloadPic(record, kBigPicture);
}

void AiSearchWidget::showBigPicture(const Download &download)
{
    if (!m_bigDialog)
        m_bigDialog = new CarBigImageWidget(nullptr);
    m_bigDialog->showInCenter();
    m_bigDialog->raise();
    // The handle is looked up again from the server uid in the record. The remote address travels
    // in the Download because text 2 of the record has become the local path.
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(textAt(download.record, 0));
    m_bigDialog->setSnapInfo(download.record, handle, download.remoteBig);
}

void AiSearchWidget::slot_addToLibSuccess()
{
    ZqMessageBoxFlowDownWidget::showMessage(m_addDialog->addedText(), this, ZqMessageBoxFlowDownWidget::Success);
}

QString AiSearchWidget::proposedExportPath()
{
    // Proposes the program's own folder if it can be written to, otherwise the user's documents.
    // The time in the name goes down to the second, so exports started at different seconds get
    // different names.
    QString folder = QCoreApplication::applicationDirPath();
    if (!QFileInfo(folder).isWritable())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QStringLiteral("%1/LicensePlateInfoExport_%2.xlsx")
        .arg(folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
}

void AiSearchWidget::slot_ExportLicensePlateInfo(bool)
{
    if (m_exporting || m_searching)
        return;
    const QString path
        = FaceFileChooser::saveFile(this, tr("TK_SaveExportResult"), proposedExportPath(), QStringLiteral("*.xlsx"));
    if (path.isEmpty())
        return;
    // Asked without touching what is there: the file is replaced only by a
    // complete workbook.
    if (!WorkbookTarget::isWritable(path)) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportOpenFaile"), this, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_exportPath = path;
    // Set before the first page is requested: the download steps look at this flag to decide
    // whether a record goes to the table or to the export list.
    m_exporting = true;
    resetExportState();
    updateControls();
    exprotLogicProcessing(1, kPageSize);
}

// Called when an export starts and not when it ends, because slot_writeFileFinished still reads
// m_exportRanDry and m_exportPictureMissing after endExport.
void AiSearchWidget::resetExportState()
{
    m_exportDone = 0;
    m_exportFailed = 0;
    m_exportPictureMissing = 0;
    m_exportRanDry = false;
    m_exportStopped = false;
    m_exportWriting = false;
    m_exported = 0;
    m_exportPage = 1;
    m_exportList.clear();
}

// Fetches one page and queues its pictures; checkDownloadFinished calls it again for the next. If
// a page cannot be fetched, the whole export ends, with the pages collected so far left unwritten.
void AiSearchWidget::exprotLogicProcessing(int page, int pageSize)
{
    OstrelGetSnapInfoRequestMessage request = buildRequest(m_searchCondition, page, pageSize);
    OstrelGeSnapInfoResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->searchSnapFace(KptClient::getInstance()->getLoginHandle(), request, response)) {
        const QString error = manager->getLastErrorString();
        qDebug() << "AiSearchWidget::exprotLogicProcessing error " << error;
        setTips(tr("TK_GetFailed") + error, ZqMessageBoxFlowDownWidget::Error);
        // Nothing is written: the target keeps what it held.
        endExport();
        return;
    }
    m_lastResponse = QVector<OstrelSnapRetrieval>(response.records.begin(), response.records.end());
    downloadAllPic();
    showDownloadProgress();
}

// Reached when all records are in, when a page comes back empty, or when the operator stops the
// downloads. m_exportWriting is set at once, so a Cancel arriving later finds the export already
// in its writing stage.
void AiSearchWidget::startWriteFile()
{
    m_exportWriting = true;
    // The downloads are over: their dialog keeps their last counts until the
    // writer's first progress, without a Cancel that could stop nothing now.
    if (m_downloadProgress) {
        m_downloadProgress->updateProgress(m_total, m_exportFailed, m_exportDone);
        m_downloadProgress->setCancellable(false);
    }
    // Created without a parent, since Qt does not move an object with a parent to another thread.
    // When the work is complete the worker deletes itself, its destruction quits the thread, and
    // the finished thread is deleted in turn. The slots of this widget run in the GUI thread,
    // where signal_complete is queued ahead of finished, so the result is stored before
    // slot_writeFileFinished reads it.
    auto *worker = new TimeConsumingWork;
    auto *thread = new QThread;
    worker->setFilePath(m_exportPath);
    worker->setSnapInfoList(m_exportList);
    connect(thread, &QThread::started, worker, &TimeConsumingWork::slot_doLongTimeWork);
    connect(worker, &TimeConsumingWork::signal_process, this, &AiSearchWidget::slot_writeFileResponse);
    connect(worker, &TimeConsumingWork::signal_complete, this, &AiSearchWidget::slot_writeFileResult);
    connect(worker, &TimeConsumingWork::signal_complete, worker, &QObject::deleteLater);
    connect(worker, &QObject::destroyed, thread, &QThread::quit);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, &AiSearchWidget::slot_writeFileFinished);
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
}

// The first progress report swaps the download dialog for the writing one. On later reports the
// pointer is null, and deleting it does nothing.
void AiSearchWidget::slot_writeFileResponse(int total, int current)
{
    delete m_downloadProgress;
    m_downloadProgress = nullptr;
    if (!m_writeProgress) {
        m_writeProgress = new DevProgressDialog(this, true);
        m_writeProgress->setTipText(tr("TK_WriteFile"));
        m_writeProgress->startProgress(0, total);
    }
    m_writeProgress->updateProgress(total, 0, current);
}

void AiSearchWidget::slot_writeFileResult(bool isSaved)
{
    m_lastSaveResult = isSaved;
}

void AiSearchWidget::slot_writeFileFinished()
{
    // These figures are taken for the message only; endExport keeps the list and the total but
    // resets the page counters and the dialogs.
    const int written = m_exportList.size();
    const int expected = m_total;
    endExport();
    // The most serious outcome wins and only one message appears: a failed save, then missing
    // records, then missing pictures, then success. With 40 of 45 records written and 3 pictures
    // missing, the operator reads 40/45.
    if (!m_lastSaveResult) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Error);
    } else if (m_exportRanDry) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportIncomplete") + QStringLiteral(" %1/%2").arg(written).arg(expected),
            this, ZqMessageBoxFlowDownWidget::Warning);
    } else if (m_exportPictureMissing > 0) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportPicturesMissing") + QStringLiteral(" %1").arg(m_exportPictureMissing),
            this, ZqMessageBoxFlowDownWidget::Warning);
    } else {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportSuccess"), this, ZqMessageBoxFlowDownWidget::Success);
    }
    emit exportEnded(m_lastSaveResult);
}

// Common ending for a finished writer and for a failed page query. The shown rows and
// m_searchCondition are left alone, so the same result can be exported again.
void AiSearchWidget::endExport()
{
    m_exporting = false;
    m_exportWriting = false;
    m_expected = 0;
    m_done = 0;
    m_failed = 0;
    delete m_downloadProgress;
    m_downloadProgress = nullptr;
    delete m_writeProgress;
    m_writeProgress = nullptr;
    cancelTasks();
    updateControls();
}

void AiSearchWidget::cancelTasks()
{
    if (m_tasks.isEmpty())
        return;
    // The transfers are cancelled before their Download objects are deleted, because they carry
    // pointers to them. A report that is already queued finds no entry in m_tasks and is dropped.
    KPTClientFileTranser::getInstance()->cancelTransTask(m_tasks.keys());
    qDeleteAll(m_tasks);
    m_tasks.clear();
}

void AiSearchWidget::updateControls()
{
    // An export blocks the search; a search's downloads block the export.
    m_pushButtonReset->setEnabled(!m_exporting);
    // While a search runs, Find is left as it is: preStartSearch and slot_GetSnapInfo switch it
    // themselves, off during the request and on as the stop button.
    if (m_exporting)
        m_pushButtonFind->setEnabled(false);
    else if (!m_searching)
        m_pushButtonFind->setEnabled(true);
    m_pageTool->setEnabled(!m_exporting);
    // The channel map of m_searchCondition is empty until a search has been answered, so there is
    // nothing to export before that.
    m_pushButtonExport->setEnabled(!m_exporting && !m_searching && !m_searchCondition.channelMap.isEmpty());
}


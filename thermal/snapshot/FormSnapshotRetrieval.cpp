/*
 * Searches thermal snapshots by camera and time range, shows them as cards and exports them to a
 * folder. Both uses share one path: searchSnapFaceFromCMU requests a page, downloadPic queues one
 * transfer per record, the transfer events come back through event to processTransEvent, and
 * checkDownloadFinished acts once the page's successes and failures add up to m_expected.
 * m_isExporting decides at each step whether a picture becomes a card or a file, and whether a
 * finished page leads to the next one. m_tasks owns a record copy for each running transfer;
 * dropping the entry makes later events of that transfer meaningless. Requests and pauses let
 * other events in, so state can change in the middle of a search.
 */
#include "FormSnapshotRetrieval.h"

#include "BoundedImageReader.h"
#include "CarBigImageWidget.h"
#include "LocalFileNames.h"
#include "Piclab.h"

#include <DevProgressDialog.h>
#include <FileTransStateChangedEvent.h>
#include <KPTClientAIManager.h>
#include <KPTClientFileTranser.h>
#include <KptClient.h>
#include <Node.h>
#include <StyleType.h>
#include <TransTaskInfo.h>
#include <ZqFlowView.h>
#include <ZqLoaddingWidget.h>
#include <ZqPageToolView.h>
#include <ZqTreeView.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDate>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// buildTree drops the devices of any other type before it fills the tree.
constexpr int kThermalDeviceType = 13;
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Longest span slot_AdjustDatetime accepts, counted in calendar days between the two dates.
constexpr int kMaxRangeDays = 28;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

QString channelNameOf(const std::string &uid)
{
    return text(KptClient::getInstance()->getChannelNameByUid(uid));
}

// calendarWidget returns null unless the calendar popup is switched on, so setCalendarPopup(true)
// has to come before this call.
void markWeekends(QDateTimeEdit *edit)
{
    QTextCharFormat weekend;
    weekend.setForeground(QColor(QStringLiteral("#CCCCCC")));
    edit->calendarWidget()->setWeekdayTextFormat(Qt::Saturday, weekend);
    edit->calendarWidget()->setWeekdayTextFormat(Qt::Sunday, weekend);
}

} // namespace

FormSnapshotRetrieval::FormSnapshotRetrieval(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

// Each running transfer was handed this form and a pointer to its record copy, so the transfers
// are cancelled before either goes away.
FormSnapshotRetrieval::~FormSnapshotRetrieval()
{
    cancelTasks();
    clearFlowLayout();
}

void FormSnapshotRetrieval::buildForm()
{
    setObjectName(QStringLiteral("FormSnapshotRetrieval"));
    resize(804, 494);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget"));
    auto *leftLayout = new QVBoxLayout(left);
    m_deviceText = new QLabel(left);
    m_deviceText->setObjectName(QStringLiteral("deviceText"));
    m_treeView = new ZqTreeView(left);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    auto *timeLayout = new QVBoxLayout;
    timeLayout->setSpacing(10);
    m_timeText = new QLabel(left);
    m_timeText->setObjectName(QStringLiteral("timeText"));
    m_dateTimeEditStart = new QDateTimeEdit(left);
    m_dateTimeEditStart->setObjectName(QStringLiteral("dateTimeEditStart"));
    m_dateTimeEditEnd = new QDateTimeEdit(left);
    m_dateTimeEditEnd->setObjectName(QStringLiteral("dateTimeEditEnd"));
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        edit->setMinimumHeight(30);
        edit->setDisplayFormat(QLatin1String(kTimeFormat));
        edit->setCalendarPopup(true);
        markWeekends(edit);
    }
    timeLayout->addWidget(m_timeText);
    timeLayout->addWidget(m_dateTimeEditStart);
    timeLayout->addWidget(m_dateTimeEditEnd);
    auto *buttons = new QHBoxLayout;
    m_pushButtonReset = new QPushButton(left);
    m_pushButtonReset->setObjectName(QStringLiteral("pushButtonReset"));
    m_pushButtonFind = new QPushButton(left);
    m_pushButtonFind->setObjectName(QStringLiteral("pushButtonFind"));
    for (QPushButton *button : { m_pushButtonReset, m_pushButtonFind }) {
        button->setFixedSize(80, 28);
        buttons->addWidget(button);
    }
    leftLayout->addWidget(m_deviceText);
    leftLayout->addWidget(m_treeView, 1);
    leftLayout->addLayout(timeLayout);
    leftLayout->addLayout(buttons);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget_2"));
    auto *rightLayout = new QVBoxLayout(right);
    auto *titleLayout = new QHBoxLayout;
    m_label = new QLabel(right);
    m_label->setObjectName(QStringLiteral("label"));
    setWidgetStyle(m_label, LabelTitleLevel2);
    m_pushButtonExport = new QPushButton(QIcon(QStringLiteral(":/images/default/ai/export_16.png")), QString(), right);
    m_pushButtonExport->setObjectName(QStringLiteral("pushButtonExport"));
    titleLayout->addWidget(m_label);
    titleLayout->addStretch(1);
    titleLayout->addWidget(m_pushButtonExport);
    m_widgetSnap = new ZqFlowView(right, QMargins(60, 30, 60, 10), 20, 20, 20);
    m_widgetSnap->setObjectName(QStringLiteral("widgetSnap"));
    m_snapPage = new ZqPageToolView(right);
    m_snapPage->setObjectName(QStringLiteral("snapPage"));
    rightLayout->addLayout(titleLayout);
    rightLayout->addWidget(m_widgetSnap, 1);
    rightLayout->addWidget(m_snapPage);

    layout->addWidget(left, 1);
    layout->addWidget(right, 6);
    for (QPushButton *button : { m_pushButtonReset, m_pushButtonFind, m_pushButtonExport })
        setWidgetStyle(button, ButtonDefault);
}

// The first times are set before the signals are connected, so slot_AdjustDatetime does not run on
// half-filled fields. The export button stays off until a search has returned records.
void FormSnapshotRetrieval::initForm()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_dateTimeEditStart->setDateTime(now.addDays(-1));
    m_dateTimeEditEnd->setDateTime(now);
    m_dateTimeEditStart->setMaximumDateTime(now.addDays(1));
    m_dateTimeEditEnd->setMaximumDateTime(now.addDays(1));
    m_pushButtonExport->setEnabled(false);
    connect(m_dateTimeEditStart, &QDateTimeEdit::dateTimeChanged, this, &FormSnapshotRetrieval::slot_AdjustDatetime);
    connect(m_dateTimeEditEnd, &QDateTimeEdit::dateTimeChanged, this, &FormSnapshotRetrieval::slot_AdjustDatetime);
    connect(m_pushButtonExport, &QPushButton::clicked, this, &FormSnapshotRetrieval::slot_ExportImage);
    connect(m_pushButtonReset, &QPushButton::clicked, this, &FormSnapshotRetrieval::slot_pushButtonReset_clicked);
    connect(m_pushButtonFind, &QPushButton::clicked, this, &FormSnapshotRetrieval::slot_pushButtonFind_clicked);
    initTranslation();
}

// Runs at start and again on each language change, so the find button takes its text from
// m_isSearching: a change of language during a search must still leave it offering the stop.
void FormSnapshotRetrieval::initTranslation()
{
    m_deviceText->setText(tr("TK_Device"));
    m_timeText->setText(tr("TK_Time"));
    m_pushButtonReset->setText(tr("TK_Reset"));
    m_pushButtonFind->setText(m_isSearching ? tr("TK_StopSearch") : tr("TK_search"));
    m_label->setText(tr("TK_SearchResult"));
    m_pushButtonExport->setText(tr("TK_Export"));
}

void FormSnapshotRetrieval::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        initTranslation();
    BaseWidget::changeEvent(event);
}

// Keeps each message asked for in m_tipsAsked before passing it on to the base class.
void FormSnapshotRetrieval::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    m_tipsAsked.append(text);
    BaseWidget::setTips(text, kind);
}

void FormSnapshotRetrieval::doAfterWidgetShow()
{
    buildTree();
}

void FormSnapshotRetrieval::doAfterWidgetHide()
{
    // The tree is built again after every show.
    setFirstShowFlag(true);
}

// The tree is emptied and filled anew from the client's current devices. Ticks are therefore read
// before clearItemData and put back after the nodes are in, since there is nothing to tick before
// that.
void FormSnapshotRetrieval::buildTree()
{
    KptClient *client = KptClient::getInstance();
    // The cameras the operator ticked stay ticked.
    const QVector<Node> ticked = m_treeView->tickedItems();
    m_treeView->clearItemData();
    m_treeView->setShowToolTip(true);
    m_treeView->setItemCheckable(true);
    client->addOrgNodesToTree(m_treeView);
    std::vector<OstrelDevice> devices = client->getCurUserDevices();
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                      [](const OstrelDevice &device) { return device.get_device_type_id() != kThermalDeviceType; }),
        devices.end());
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), 0);
    if (!nodes.isEmpty())
        m_treeView->appendItemData(nodes, true);
    m_treeView->tickItems(ticked);
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeView->expandNodes(codes);
    m_treeView->setDragEnable(false);
    m_treeView->setMultiSelection(false);
}

// The transfers are cancelled before their records are deleted, because each task was given a raw
// pointer to its record. After the map is cleared, processTransEvent finds no entry for a late
// event and ignores it.
void FormSnapshotRetrieval::cancelTasks()
{
    if (!m_tasks.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_tasks.keys());
    qDeleteAll(m_tasks);
    m_tasks.clear();
}

// Covers the inputs that define a search. The export button and the page tool are switched
// separately by the callers that need it.
void FormSnapshotRetrieval::setControlsEnabled(bool isEnabled)
{
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_dateTimeEditStart, m_dateTimeEditEnd, m_pushButtonReset, m_pushButtonFind })
        widget->setEnabled(isEnabled);
}

// One button both starts and stops. m_isSearching tells which is meant; it is set by
// preStartSearch and cleared when the page is finished, fails, comes back empty or is stopped.
void FormSnapshotRetrieval::slot_pushButtonFind_clicked()
{
    m_pushButtonExport->setEnabled(false);
    if (m_isSearching) {
        cancelTasks();
        m_isSearching = false;
        // Cancelling covers the transfers already queued. The flag is needed for a stop that
        // arrives while searchSnapFaceFromCMU is still queuing: its loop checks it before each
        // download. Cards already shown stay.
        m_isStopped = true;
        m_pushButtonFind->setText(tr("TK_Search"));
        setTips(tr("TK_StopSearch"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_pushButtonFind->setText(tr("TK_StopSearch"));
    slot_FuzzyQuery();
}

void FormSnapshotRetrieval::slot_FuzzyQuery()
{
    if (preStartSearch())
        searchSnapFaceFromCMU(1, kPageSize);
    else
        m_pushButtonFind->setText(tr("TK_Search"));
}

// Drops the cards and transfers of the previous search before reading the tree, so nothing from it
// can be counted in the new one. Returns true, with m_isSearching set, when at least one channel
// was found; otherwise the caller restores the button text.
bool FormSnapshotRetrieval::preStartSearch()
{
    qDebug() << "FormSnapshotRetrieval::preStartSearch  begin";
    clearFlowLayout();
    cancelTasks();
    const int result = getYXAAndChannelsSelected();
    qDebug() << "FormSnapshotRetrieval::preStartSearch  mid" << result;
    // A checked node that names no camera channel sends nothing either.
    const bool isReady = result == 0 && !m_channelUids.isEmpty();
    if (!isReady) {
        setTips(tr("TK_NoDeviceSelected"), ZqMessageBoxFlowDownWidget::Warning);
        setControlsEnabled(true);
    } else {
        m_isSearching = true;
    }
    qDebug() << "FormSnapshotRetrieval::preStartSearch end";
    return isReady;
}

// Fills m_channelUids from the checked nodes. The result is 1 when nothing is checked and 0
// otherwise, even if no checked node yields a channel, which is why preStartSearch looks at the
// list as well. The list stays as it is for later page changes and exports.
int FormSnapshotRetrieval::getYXAAndChannelsSelected()
{
    qDebug() << "FormSnapshotRetrieval::getYXAAndChannelsSelected ";
    m_channelUids.clear();
    QVector<Node> checked;
    m_treeView->getCheckedItemData(checked, false);
    if (checked.isEmpty())
        return 1;
    KptClient *client = KptClient::getInstance();
    for (const Node &node : checked) {
        // A camera standing for its one channel, or a channel of a camera
        // with several (the thermal channel's type is not a camera's).
        if (!KptClient::isChannelNode(node.key, node.type, node.count))
            continue;
        if (const OstrelChannel *channel = client->getChannelById(node.id))
            m_channelUids.append(text(channel->get_channel_uid()));
    }
    return 0;
}

// Requests one page for the current channels and time range and queues its pictures. It returns
// once they are queued; the page is completed later by transfer events, or at once if its last
// record fails without a transfer. The time fields are read on each request, so an export keeps
// them disabled to have all its pages cover the same range.
void FormSnapshotRetrieval::searchSnapFaceFromCMU(int page, int pageSize)
{
    m_isStopped = false;
    // An export stopped while this page was fetched leaves the page tool
    // to the search.
    const bool isExportPage = m_isExporting;
    ZqLoaddingWidget loading(this, false);
    // An export has its own progress dialog, so the loading display is started for searches alone.
    if (!m_isExporting)
        loading.startLoadding(0);
    OstrelGetThermalSnapRequestMessage request;
    request.setStartTime(m_dateTimeEditStart->dateTime().toString(QLatin1String(kTimeFormat)).toStdString());
    request.setEndTime(m_dateTimeEditEnd->dateTime().toString(QLatin1String(kTimeFormat)).toStdString());
    request.page_num = page;
    request.page_size = pageSize;
    std::vector<std::string> uids;
    for (const QString &uid : qAsConst(m_channelUids))
        uids.push_back(uid.toStdString());
    request.setChannelUIDList(uids);
    OstrelGetThermalSnapResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const bool isDone = manager->getThermalSnap(request, response);
    const int count = isDone ? response.record_count : 0;
    // The totals for the progress dialog and the page loop are taken from the first page of an
    // export and kept for the rest of it.
    if (isDone && isExportPage && page == 1) {
        m_exportTotal = qMax(0, response.paging.total_count);
        m_exportPageCount = qMax(0, response.paging.page_count);
    }
    if (isDone && count >= 1 && !response.snaps.empty()) {
        m_pushButtonExport->setEnabled(true);
        // Counts what can really be indexed: a record_count of 20 with 18 entries in the list
        // gives 18. The local copy matters too, because a failure on the last record can start the
        // next export page from inside the loop and overwrite m_expected.
        const int expected = int(qMin<size_t>(size_t(count), response.snaps.size()));
        // Set before any download is queued. With 20 expected, transfers that end during the
        // pauses leave the sum below 20 until the last record is accounted for, so the page cannot
        // finish early.
        m_expected = expected;
        m_succeeded = 0;
        m_failed = 0;
        qDebug() << "FormSnapshotRetrieval::searchSnapFaceFromCMU count " << count;
        for (int i = 0; i < expected; ++i) {
            const ST_MSGThermalSnapInfo &record = response.snaps[size_t(i)];
            // The first picture path is preferred and the second used when it is empty.
            // downloadPic writes the local path back by the same test, so later readers find it in
            // the same field.
            const QString remote = !record.picture_path.empty() ? text(record.picture_path)
                                                                 : text(record.second_picture_path);
            // A stop pressed meanwhile (the request and the pauses below
            // let events through) starts no further download.
            if (m_isStopped)
                break;
            downloadPic(remote, record);
            if ((i + 1) % 10 == 0)
                QCoreApplication::processEvents();
        }
    } else {
        // A failed request shows the error alone; "finished" appears just for a request that
        // succeeded but brought no records.
        if (!isDone) {
            setTips(tr("TK_GetFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            qDebug() << "FormSnapshotRetrieval::searchSnapFaceFromCMU error " << manager->getLastErrorString();
        }
        qDebug() << "FormSnapshotRetrieval::searchSnapFaceFromCMU download Finished" << count;
        if (m_isExporting) {
            // An export whose page failed or came back empty ends here.
            endExport();
            if (isDone)
                setTips(tr("TK_GetFailed") + tr("TK_NoRecords"), ZqMessageBoxFlowDownWidget::Error);
        } else {
            m_pushButtonFind->setText(tr("TK_Search"));
            m_isSearching = false;
            if (isDone)
                setTips(tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
        }
    }
    // The page tool follows searches, not export pages. Old connections to this form are removed
    // first: connecting again on each page would otherwise run slot_GoToPage several times per
    // click, and a signal sent during setPageInfo cannot reach the form.
    if (!isExportPage && isDone) {
        const OstrelPaging &paging = response.paging;
        m_snapPage->disconnect(this);
        m_snapPage->setPageInfo(paging.page_count, paging.page_num, paging.page_size, paging.total_count);
        connect(m_snapPage, &ZqPageToolView::signalGoToPage, this, &FormSnapshotRetrieval::slot_GoToPage);
    }
}

// Builds folder/channel/day/channel-time.jpg. With the channel part "Gate" and the time
// "2024-05-06 07:08:09" this gives Gate/2024-05-06/Gate-2024-05-06-07-08-09.jpg below the folder.
// A time without a blank gets no day folder. An empty result means the path would leave the chosen
// folder, and downloadPic then counts the picture as failed.
QString FormSnapshotRetrieval::exportPathOf(const QString &folder, const QString &channelName, const QString &snapTime)
{
    const QString channel = LocalFileNames::safeComponent(channelName, QStringLiteral("channel"));
    const int blank = snapTime.indexOf(QLatin1Char(' '));
    QString day = blank < 0 ? QString() : snapTime.left(blank);
    // The text before the blank becomes a folder name. A real date is used as it is; anything else
    // goes through safeComponent first.
    if (!day.isEmpty() && !QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid())
        day = LocalFileNames::safeComponent(day, QStringLiteral("day"));
    QString time;
    for (const QChar c : snapTime) {
        if (c == QLatin1Char(' ') || c == QLatin1Char(':') || c == QLatin1Char('-'))
            time += QLatin1Char('-');
        else if (c.isDigit() && c.unicode() < 128)
            time += c;
    }
    QString path = folder + QLatin1Char('/') + channel + QLatin1Char('/');
    if (!day.isEmpty())
        path += day + QLatin1Char('/');
    path += channel + QLatin1Char('-') + time + QStringLiteral(".jpg");
    return LocalFileNames::isInside(folder, path) ? QDir::cleanPath(path) : QString();
}

// Finds a free name by adding a number before the extension: if a.jpg and a_1.jpg are taken, the
// result is a_2.jpg. Names given out earlier are kept in m_exportPaths because their files may not
// be on disk yet, as with two snapshots of one channel in the same second.
QString FormSnapshotRetrieval::reserveExportPath(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts as the start of the extension only after the last slash; for "/x.y/pic" the
    // whole path is the base and the suffix is empty.
    const QString base = dot > path.lastIndexOf(QLatin1Char('/')) ? path.left(dot) : path;
    const QString suffix = path.mid(base.size());
    QString candidate = path;
    for (int n = 1; m_exportPaths.contains(candidate) || QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('_') + QString::number(n) + suffix;
    m_exportPaths.insert(candidate);
    return candidate;
}

// m_failed belongs to the current page, m_exportFailed to the whole export; the latter also rises
// during searches, but slot_ExportImage sets it back to zero. The call can finish the page and so
// request the next one before it returns.
void FormSnapshotRetrieval::countFailed()
{
    ++m_failed;
    ++m_exportFailed;
    checkDownloadFinished();
}

// Queues the transfer of one picture. Each way out without a transfer goes through countFailed,
// because a record that was neither queued nor counted would keep the page below m_expected and it
// would never finish.
void FormSnapshotRetrieval::downloadPic(const QString &remotePath, const ST_MSGThermalSnapInfo &record)
{
    if (remotePath.isEmpty()) {
        qDebug() << "FormSnapshotRetrieval::downloadPic Failed" << remotePath;
        countFailed();
        return;
    }
    QString local = m_isExporting
        ? exportPathOf(m_exportFolder, channelNameOf(record.channel_uid), text(record.snap_time))
        : KPTClientAIManager::getLocalPicPath(remotePath);
    // The transfer counts an existing file as done: an exported picture
    // never goes to a name already taken.
    if (m_isExporting && !local.isEmpty())
        local = reserveExportPath(local);
    if (local.isEmpty()) {
        qWarning() << "FormSnapshotRetrieval::downloadPic refused the path for" << remotePath;
        countFailed();
        return;
    }
    // The copy outlives the response it came from. Its remote path is replaced by the local one,
    // so once the transfer ends the record tells where the picture lies.
    auto copy = std::make_unique<ST_MSGThermalSnapInfo>(record);
    if (!copy->picture_path.empty())
        copy->picture_path = local.toStdString();
    else
        copy->second_picture_path = local.toStdString();
    const int handle = KptClient::getInstance()->getLoginHandle();
    if (handle <= 0) {
        qDebug() << "FormSnapshotRetrieval::downloadPic ConnectYXAFaile!" << text(record.second_picture_path);
        countFailed();
        return;
    }
    QDir().mkpath(QFileInfo(local).absolutePath());
    TransTaskInfo task;
    task.init(handle, { { local, remotePath } }, 0, this, copy.get());
    // From here m_tasks owns the copy under the id of its task. processTransEvent takes it back
    // when the transfer ends, cancelTasks deletes it if that does not happen.
    m_tasks.insert(KPTClientFileTranser::getInstance()->addTransTask(task), copy.release());
}

bool FormSnapshotRetrieval::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return QWidget::event(event);
    processTransEvent(*static_cast<FileTransStateChangedEvent *>(event));
    event->accept();
    return true;
}

// Acts on the end of a transfer only: progress 100 on the last file is success, -1 is failure, and
// any value between is ignored. Both ends count towards the page.
void FormSnapshotRetrieval::processTransEvent(const FileTransStateChangedEvent &event)
{
    if (event.m_nTransType != 0)
        return;
    // Tasks cancelled by a stop or a new search were forgotten with their
    // copies: their late events change nothing.
    const auto found = m_tasks.find(event.m_nTaskId);
    if (found == m_tasks.end())
        return;
    const bool isDone = event.m_nProgress == 100 && event.m_nFileIndex == event.m_nFileCount;
    if (!isDone && event.m_nProgress != -1)
        return;
    // The record is taken out of the map before anything is counted. Counting may start the next
    // page and let events through, and a stop arriving then must not delete the same record a
    // second time. It is freed on each return from here.
    std::unique_ptr<ST_MSGThermalSnapInfo> record(found.value());
    m_tasks.erase(found);
    const QString local
        = !record->picture_path.empty() ? text(record->picture_path) : text(record->second_picture_path);
    // Counted exported only when the picture is there.
    if (!isDone || (m_isExporting && QFileInfo(local).size() <= 0)) {
        countFailed();
        return;
    }
    ++m_succeeded;
    ++m_exportSucceeded;
    if (!m_isExporting)
        slot_AddWidget(record.get());
    checkDownloadFinished();
}

// Called after each success or failure. A finished export page asks for the next one until the
// page count is passed: with 3 pages, m_exportPage goes to 2 and 3 and the export ends when it
// reaches 4. A page reached through the page tool leaves m_isSearching unset and finishes without
// a message.
void FormSnapshotRetrieval::checkDownloadFinished()
{
    if (m_succeeded + m_failed == m_expected) {
        if (m_isExporting) {
            ++m_exportPage;
            if (m_exportPage <= m_exportPageCount) {
                searchSnapFaceFromCMU(m_exportPage, kPageSize);
            } else {
                const int failed = m_exportFailed;
                endExport();
                if (failed == 0)
                    setTips(tr("TK_ExportSuccess"), ZqMessageBoxFlowDownWidget::Success);
                else
                    setTips(tr("TK_ExportPartFailed") + QLatin1Char(' ') + QString::number(failed),
                        ZqMessageBoxFlowDownWidget::Warning);
            }
        } else if (m_isSearching) {
            m_pushButtonFind->setText(tr("TK_Search"));
            setTips(tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
            m_isSearching = false;
        }
    }
    showExportProgress();
}

// Creates the dialog on the first call of an export and updates it afterwards. It does nothing
// when no export is running, which covers the call made right after the last page has ended it.
void FormSnapshotRetrieval::showExportProgress()
{
    if (!m_isExporting)
        return;
    const int total = m_exportTotal;
    if (!m_progressDialog) {
        m_progressDialog = new DevProgressDialog(this, true);
        m_progressDialog->startProgress(0, total);
        // Cancel, Escape or closing stops the export: the pictures saved
        // stay, no further one is fetched.
        m_progressDialog->setCancellable(true);
        connect(m_progressDialog, &DevProgressDialog::cancelRequested, this, &FormSnapshotRetrieval::stopExport);
        m_progressDialog->show();
    }
    m_progressDialog->updateProgress(total, m_exportFailed, m_exportSucceeded);
}

void FormSnapshotRetrieval::stopExport()
{
    if (!m_isExporting)
        return;
    qInfo() << "FormSnapshotRetrieval export stopped by the operator";
    m_isStopped = true;
    // The names reserved for pictures still on their way are empty files:
    // they go with their downloads.
    QStringList reserved;
    // The local paths are collected before cancelTasks, which deletes the records that hold them.
    for (const ST_MSGThermalSnapInfo *record : qAsConst(m_tasks))
        reserved << (!record->picture_path.empty() ? text(record->picture_path) : text(record->second_picture_path));
    cancelTasks();
    for (const QString &path : qAsConst(reserved)) {
        // A size of 0 is also reported for a file that does not exist, and removing that changes
        // nothing. A file that already has content is left in place.
        if (QFileInfo(path).size() == 0)
            QFile::remove(path);
    }
    // The second number in the message is whatever was not saved, failures included: 50 in total
    // with 12 saved reports 12 and 38. It is held at 0 in case the total is lower, as when the
    // first page has not answered yet.
    const int saved = m_exportSucceeded;
    const int total = m_exportTotal;
    endExport();
    setTips(tr("TK_ExportStopped").arg(saved).arg(qMax(0, total - saved)), ZqMessageBoxFlowDownWidget::Warning);
}

// Shared end of an export, whether complete, stopped or broken off by a failed or empty page. It
// gives back the controls that slot_ExportImage disabled, so each way out of an export has to pass
// here.
void FormSnapshotRetrieval::endExport()
{
    m_isExporting = false;
    m_exportPage = 1;
    delete m_progressDialog;
    m_progressDialog = nullptr;
    setControlsEnabled(true);
    m_snapPage->setEnabled(true);
    m_pushButtonExport->setEnabled(true);
}

// Turns a downloaded picture into a card. A picture that cannot be read gets no card, although
// processTransEvent has already counted it as downloaded.
void FormSnapshotRetrieval::slot_AddWidget(ST_MSGThermalSnapInfo *record)
{
    const QString path = !record->picture_path.empty() ? text(record->picture_path) : text(record->second_picture_path);
    if (BoundedImageReader::read(path).isNull()) {
        qDebug() << "FormSnapshotRetrieval::slotAddWidget pixmap is null url " << path;
        return;
    }
    // Paths are local by now, so two records that lead to the same local file get a single card.
    for (const ST_MSGThermalSnapInfo &shown : qAsConst(m_cards)) {
        const bool isSame = !record->picture_path.empty() ? shown.picture_path == record->picture_path
                                                          : shown.second_picture_path == record->second_picture_path;
        if (isSame)
            return;
    }
    auto *card = new Piclab(this);
    card->setObjectName(QStringLiteral("SamplePiclab"));
    card->setType(12);
    card->setPicScaledContents(false);
    card->setFixedSize(m_widgetSnap->width() / 6, m_widgetSnap->height() / 3);
    card->setPicture(path);
    card->setSecondLabelText(text(record->snap_time));
    card->setThirdLabelText(channelNameOf(record->channel_uid));
    connect(card, &Piclab::singalEnlargePicture, this, &FormSnapshotRetrieval::slot_showPicBrowser);
    // The record is stored by value, since the caller frees its own copy after this call.
    m_cards.insert(card, *record);
    // Pictures arrive in the order their downloads end; the cards stand in
    // the order of their snapshot times, newest first, as the search lists
    // them.
    QList<Piclab *> ordered = m_cards.keys();
    std::stable_sort(ordered.begin(), ordered.end(), [this](Piclab *left, Piclab *right) {
        return snapTimeOf(m_cards.value(left)) > snapTimeOf(m_cards.value(right));
    });
    // The full sorted list is handed over each time, because a late download may belong anywhere
    // between the cards already shown.
    m_widgetSnap->setWidgets(QList<QWidget *>(ordered.cbegin(), ordered.cend()));
}

QDateTime FormSnapshotRetrieval::snapTimeOf(const ST_MSGThermalSnapInfo &record)
{
    // A time that does not read sorts last.
    const QDateTime time
        = QDateTime::fromString(text(record.snap_time), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The start of 1970 is older than any real snapshot, which puts such a card at the end of the
    // newest-first order.
    return time.isValid() ? time : QDateTime::fromMSecsSinceEpoch(0);
}

// The cards are deleted here and the map emptied straight after, so no key is left pointing to a
// deleted card.
void FormSnapshotRetrieval::clearFlowLayout()
{
    m_widgetSnap->clear();
    qDeleteAll(m_cards.keys());
    m_cards.clear();
    qDebug() << "FormSnapshotRetrieval::clearFlowLayout";
}

// Loads another page of the last search with the channels found then. m_isPaging turns away a
// second click that arrives while the request lets events through. A page of 0 or less becomes
// page 1 with the default size; a size below 10 also falls back to the default, so page 3 with
// size 5 is fetched as page 3 with kPageSize.
void FormSnapshotRetrieval::slot_GoToPage(int page, int pageSize)
{
    if (m_isPaging || m_isExporting)
        return;
    m_isPaging = true;
    setControlsEnabled(false);
    clearFlowLayout();
    const bool isBad = page <= 0;
    searchSnapFaceFromCMU(isBad ? 1 : page, isBad || pageSize < 10 ? kPageSize : pageSize);
    setControlsEnabled(true);
    m_isPaging = false;
}

// Keeps the end on or after the start and at most 28 days later by moving the field the user did
// not touch. With the start changed to 1 March and the end at 10 April, 40 days apart, the end
// becomes 1 April. That change calls the slot again, which sets the start to 1 March, the value it
// already has, so no further signal follows.
void FormSnapshotRetrieval::slot_AdjustDatetime(const QDateTime &)
{
    // The upper limit moves along with the clock, so a form left open for days still accepts
    // current times.
    const QDateTime latest = QDateTime::currentDateTime().addDays(1);
    m_dateTimeEditStart->setMaximumDateTime(latest);
    m_dateTimeEditEnd->setMaximumDateTime(latest);
    const QDateTime start = m_dateTimeEditStart->dateTime();
    const QDateTime end = m_dateTimeEditEnd->dateTime();
    const qint64 days = start.daysTo(end);
    if (days >= 0 && days <= kMaxRangeDays)
        return;
    if (sender() == m_dateTimeEditStart)
        m_dateTimeEditEnd->setDateTime(start.addMonths(1));
    else if (sender() == m_dateTimeEditEnd)
        m_dateTimeEditStart->setDateTime(end.addMonths(-1));
}

// Goes back to the starting range and checks the tree from its root, but starts no search. The
// channels of the last search stay in use until the find button reads the tree again.
void FormSnapshotRetrieval::slot_pushButtonReset_clicked()
{
    clearFlowLayout();
    const QDateTime now = QDateTime::currentDateTime();
    m_dateTimeEditStart->setDateTime(now.addDays(-1));
    m_dateTimeEditEnd->setDateTime(now);
    m_treeView->setRootCheckState(Qt::Checked);
    setControlsEnabled(true);
}

// One viewer is created on first use and reused for each later picture.
void FormSnapshotRetrieval::slot_showPicBrowser(const QString &path)
{
    if (!m_bigPicture) {
        m_bigPicture = new CarBigImageWidget(this);
        m_bigPicture->hidePlateInfo();
    }
    m_bigPicture->setImagePath(path);
    m_bigPicture->show();
    // Shown again over the page when it was left behind it.
    m_bigPicture->raise();
    m_bigPicture->activateWindow();
}

// Exports the result of the last search from page 1 on, not just the page on show. An empty folder
// means the dialog was cancelled, and nothing has been changed by then.
void FormSnapshotRetrieval::slot_ExportImage(bool)
{
    const QString folder = !m_folderForTest.isEmpty()
        ? m_folderForTest
        : QFileDialog::getExistingDirectory(this, tr("Open Directory"), QString(),
              QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    m_exportFolder = folder;
    // Counters and reserved names start afresh for each export. The total and page count stay 0
    // until the first page answers and fills them in.
    m_exportPaths.clear();
    m_isExporting = true;
    m_exportSucceeded = 0;
    m_exportFailed = 0;
    m_exportPage = 1;
    m_exportTotal = 0;
    m_exportPageCount = 0;
    // A search or a page change would mix with the export's pages.
    setControlsEnabled(false);
    m_snapPage->setEnabled(false);
    m_pushButtonExport->setEnabled(false);
    searchSnapFaceFromCMU(m_exportPage, kPageSize);
    // Shown from the first page on, also while its pictures are still on
    // their way.
    showExportProgress();
}

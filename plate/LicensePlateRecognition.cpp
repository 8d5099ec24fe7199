/*
 * Turns the platform's comparison notifications into a list of plate hits beside live video. A
 * vehicle hit is queued for download, its picture is decoded on a worker thread, and back on the
 * GUI thread the hit enters m_shownHits, the table and the detail panel. m_shownHits is what later
 * steps read: a language change rebuilds the rows from it, and a click on a row's button finds its
 * hit there by key. The play requests of the device tree pass through the page to the player, and
 * full screen lifts the main area out of the page and puts it back.
 */
#include "LicensePlateRecognition.h"

#include "AddLicensePlateInfo.h"
#include "BoundedImageReader.h"
#include "DeviceWidget.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "LicensePlateDetails.h"
#include "PlateValidity.h"
#include "SnapshotDownloads.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTableView.h"

#include <KPTClientAIManager.h>
#include <KptClient.h>
#include <Node.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QToolBox>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrent>

namespace {

constexpr int kPlayerKind = 1; // live windows
constexpr int kDeviceShowType = 7;
constexpr int kChannelShowType = 2;
constexpr int kVehicleTarget = 3;
// A hit whose match.person_id has this value counts as unmatched in rowOf, which decides its
// button, its library text and its validity text.
constexpr int kNoMatch = -99999;

} // namespace

LicensePlateRecognition::LicensePlateRecognition(QWidget *parent)
    : BaseWidget(parent)
{
    setFunctionWidget(LicensePlateDiscern);
    // Has to come first: the player and tree settings below and the connections in initForm
    // dereference the widgets made here.
    buildForm();
    // With two threads a small later picture could be decoded before a large earlier one, and its
    // row would then end up beneath the older hit.
    m_pictureWorker.setMaxThreadCount(1);
    m_downloads = new SnapshotDownloads(QStringLiteral("LicensePlateRecognition"), this);
    connect(m_downloads, &SnapshotDownloads::cardArrived, this, &LicensePlateRecognition::processTransEvent);
    connect(m_downloads, &SnapshotDownloads::transferProgressed, this,
        [] { qDebug() << "IntelligentPreview::event download not finished!"; });
    m_videoPlayWidget->setPlayerType(kPlayerKind);
    m_videoPlayWidget->hideSaveAndLoopButtons();
    m_pageDevice->setDeviceShowType(kDeviceShowType);
    m_pageDevice->setChannelShowType(kChannelShowType);
    // A virtual call in a constructor runs this class's version, even when a subclass overrides
    // it.
    initForm();
}

LicensePlateRecognition::~LicensePlateRecognition()
{
    // In full screen the main area has no parent, so Qt's deletion of child widgets would miss it.
    // As a child of the page it is left to Qt.
    if (m_widgetMain && m_widgetMain->parent() != this)
        delete m_widgetMain;
    // Both dialogs are made without a parent and so belong to the page. One that was not opened is
    // still null, which delete ignores.
    delete m_addDialog;
    delete m_viewDialog;
}

const QMap<int, CompareCardInfo *> &LicensePlateRecognition::pendingHits() const
{
    return m_downloads->pending();
}

void LicensePlateRecognition::buildForm()
{
    setObjectName(QStringLiteral("LicensePlateRecognition"));
    setWindowTitle(QStringLiteral("Form"));
    resize(949, 611);
    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout"));
    page->setContentsMargins(0, 0, 0, 0);
    m_toolBox = new QToolBox(this);
    m_toolBox->setObjectName(QStringLiteral("toolBox"));
    m_pageDevice = new DeviceWidget(m_toolBox);
    m_pageDevice->setObjectName(QStringLiteral("pageDevice"));
    m_pageDevice->setGeometry(0, 0, 154, 563);
    // The title stays empty here and is set by initTranslation, so that it follows the language.
    m_toolBox->addItem(m_pageDevice, QIcon(QStringLiteral(":/images/default/liveview/tree_hidden.png")), QString());
    page->addWidget(m_toolBox, 1);

    m_widgetMain = new QWidget(this);
    m_widgetMain->setObjectName(QStringLiteral("widgetMain"));
    auto *column = new QVBoxLayout(m_widgetMain);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_videoPlayWidget = new FormVideoPlayer(m_widgetMain);
    m_videoPlayWidget->setObjectName(QStringLiteral("videoPlayWidget"));
    m_videoPlayWidget->setMinimumSize(0, 0);
    top->addWidget(m_videoPlayWidget, 4);
    auto *side = new QVBoxLayout;
    side->setObjectName(QStringLiteral("verticalLayout_2"));
    side->setSpacing(0);
    m_licensePlateDetails = new LicensePlateDetails(m_widgetMain);
    m_licensePlateDetails->setObjectName(QStringLiteral("licensePlateDetails"));
    m_licensePlateDetails->setMaximumWidth(300);
    side->addWidget(m_licensePlateDetails);
    side->addSpacerItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Fixed));
    side->setStretch(1, 1);
    top->addLayout(side);
    column->addLayout(top);
    m_tableView = new ZqTableView(m_widgetMain);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFixedHeight(210);
    column->addWidget(m_tableView);
    // The main area is item 1 of the page layout, behind the tool box. The way back from full
    // screen appends it again and sets the stretch of index 1, so a widget added after it would
    // upset that.
    page->addWidget(m_widgetMain, 5);
    m_toolBox->setCurrentIndex(0);
}

// The first seven columns match the cells of rowOf in order: id, camera, time, plate, picture,
// library, validity. The operation column has no cell there; the button type travels in the first
// cell. A column added or moved here needs the same change in rowOf.
QList<ZqTableColumn> LicensePlateRecognition::columns()
{
    // The time sorts as date and time, the library as text.
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_VideoCamera"), 0.15, SortText },
        { tr("TK_Time"), 0.15, SortDateTime }, { tr("TK_LicensePlate"), 0.1, SortText },
        { tr("TK_LicensePlateImage"), 0.25, SortText }, { tr("TK_LicensePlateLib"), 0.15, SortText },
        { tr("TK_ValidTime"), 0.2, SortText }, { tr("TK_Operation"), 0.1, SortText } };
}

void LicensePlateRecognition::initForm()
{
    // Qt makes a second connection when the same connect runs twice. Without this guard a repeated
    // initForm would handle each notification twice and queue each hit's picture twice, while the
    // header setup below may be repeated.
    if (!m_isConnected) {
        m_isConnected = true;
        connect(m_pageDevice, &DeviceWidget::changeStream, this, &LicensePlateRecognition::slot_changeStream);
        connect(this, &LicensePlateRecognition::changeStream, m_videoPlayWidget, &FormVideoPlayer::changeStream);
        connect(m_pageDevice, &DeviceWidget::startPlay, this, &LicensePlateRecognition::slot_startPlay);
        connect(m_pageDevice, &DeviceWidget::stopPlay, m_videoPlayWidget, &FormVideoPlayer::stopPlay);
        connect(this, &LicensePlateRecognition::startPlay, m_videoPlayWidget, &FormVideoPlayer::startPlay);
        connect(m_pageDevice, &DeviceWidget::doubleClickedPlay, this, &LicensePlateRecognition::slot_doubleClickedPlay);
        connect(this, &LicensePlateRecognition::doubleClickedPlay, m_videoPlayWidget,
            &FormVideoPlayer::doubleClickedPlay);
        connect(m_videoPlayWidget, &FormVideoPlayer::winSelected, m_pageDevice, &DeviceWidget::slot_winSelected);
        // The grid's own full screen gives way to the page's.
        m_videoPlayWidget->detachMousePos(true);
        m_videoPlayWidget->detachFullScreen(true);
        connect(m_videoPlayWidget, &FormVideoPlayer::fullScreen, this, &LicensePlateRecognition::slot_FullScreenHandle);
        connect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this,
            &LicensePlateRecognition::slot_CompareNotifyReceived);
        connect(m_tableView, &ZqTableView::signalOperatorButtonClicked, this,
            &LicensePlateRecognition::slotOperatorButtonClicked);
    }
    m_tableView->initHeaders(columns(), true, OperatorAddLicensePlateLib, true);
    m_tableView->setPictureMaxWidth(150);
    m_tableView->setRowHeight(30);
    initTranslation();
}

void LicensePlateRecognition::initTranslation()
{
    // The tool box holds one page, so the current index is the device page.
    m_toolBox->setItemText(m_toolBox->currentIndex(), tr("TK_Device"));
    m_tableView->updateHeaders(columns());
    // The hits shown stay, in the new language: their libraries too.
    QList<ZqTableDataList> rows;
    // The entries are changed in place, since the button slot later passes shown.library on to the
    // signal and the view dialog. Keys and order stay, so the rebuilt rows still lead to their
    // hits.
    for (ShownHit &shown : m_shownHits) {
        shown.library = libraryOf(shown.hit);
        rows << rowOf(shown);
    }
    if (!rows.isEmpty())
        m_tableView->retranslateRows(rows);
}

// Looks the name up by the group id of the match. For an unmatched hit the result is stored too,
// but rowOf shows TK_NoEnterLib in its place.
QString LicensePlateRecognition::libraryOf(const CompareCardInfo &hit)
{
    return KPTClientAIManager::getArchiveGroupName(
        KPTClientAIManager::getInstance()->getLicensePlateGroups(), hit.match.group_id);
}

void LicensePlateRecognition::doAfterWidgetShow()
{
    // libraryOf takes its names from this manager's plate groups, whose initialisation hangs on
    // the page being shown and not on its construction.
    KPTClientAIManager::getInstance()->initLicensePlateGroup();
}

// This slot and the two after it relay the tree's requests to the player and add the bool that the
// tree's signals do not carry, fixed at false.
void LicensePlateRecognition::slot_changeStream(int p_nStreamId, int p_nChannelId)
{
    emit changeStream(p_nStreamId, p_nChannelId, false);
}

void LicensePlateRecognition::slot_startPlay(QVector<int> p_vecChannelId)
{
    emit startPlay(p_vecChannelId, false);
}

void LicensePlateRecognition::slot_doubleClickedPlay(int p_nChannelId)
{
    emit doubleClickedPlay(p_nChannelId, false);
}

// The order matters: the window handles are read before the move, while they still name the
// windows being played, and go to the player after show().
void LicensePlateRecognition::slot_FullScreenHandle(bool fullscreen)
{
    // Moving the main area between windows gives the play rectangles new
    // native windows; those windows are played again.
    const QMap<int, quint64> handles = m_videoPlayWidget->player()->playingWindowHandles();
    if (fullscreen) {
        m_savedGeometry = geometry();
        // Asked before setParent(nullptr), because afterwards window() would be the main area
        // itself and no longer the window the operator looks at. Without a native window the
        // primary screen is used.
        QWindow *shown = m_widgetMain->window()->windowHandle();
        QScreen *screen = shown ? shown->screen() : QGuiApplication::primaryScreen();
        m_widgetMain->setParent(nullptr);
        m_widgetMain->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        if (screen)
            m_widgetMain->setGeometry(screen->geometry());
    } else {
        m_widgetMain->setParent(this);
        m_widgetMain->setWindowFlags(Qt::Widget);
        // Taking the area out of the page also removed it from the layout, so it is added again
        // and gets back its share of 5 against the tool box's 1.
        layout()->addWidget(m_widgetMain);
        static_cast<QHBoxLayout *>(layout())->setStretch(1, 5);
        m_widgetMain->setGeometry(m_savedGeometry);
    }
    // setParent and setWindowFlags hide a widget, so it has to be shown again in both directions.
    m_widgetMain->show();
    if (fullscreen) {
        m_widgetMain->raise();
        m_widgetMain->activateWindow();
    }
    m_videoPlayWidget->player()->replayWindowsWithNewHandles(handles);
}

QVector<CompareCardInfo> LicensePlateRecognition::platesOf(const OstrelCompareNotifyInfo &element)
{
    // The target type belongs to the snapshot, so one test drops the element together with its
    // matches.
    if (element.snap.source.target_type != kVehicleTarget)
        return {};
    return cardsOf(element);
}

// The list is taken by value, so the loop runs over its own copy while downloadHitPicture lets
// other events in. An element with three matches gives three hits, each queued by itself.
void LicensePlateRecognition::slot_CompareNotifyReceived(OstrelCompareNotifyMessageList compareNotifys)
{
    for (const OstrelCompareNotifyInfo &element : compareNotifys) {
        for (const CompareCardInfo &hit : platesOf(element))
            downloadHitPicture(hit);
    }
}

void LicensePlateRecognition::downloadHitPicture(const CompareCardInfo &hit)
{
    // Hits that come while the page is hidden are dropped, not kept for later. The test is made
    // per hit: if the page is hidden while events are processed below, the rest of the same list
    // is dropped as well.
    if (!isVisible())
        return;
    // An address that would leave the picture folder counts as a failed
    // download.
    if (m_downloads->queue(hit, false) == SnapshotDownloads::NoServer)
        setTips(tr("TK_ConnectYXAFaile! ") + QString::fromStdString(hit.snap.source.server_uid),
            ZqMessageBoxFlowDownWidget::Warning);
    // Keeps the window responsive during a long list. Other slots can run in here, so members may
    // have changed when the call returns.
    QCoreApplication::processEvents();
}

// Runs when a hit's picture has arrived; snap_url then names the local file. The handler captures
// hit and path by value because it runs after this slot has returned.
void LicensePlateRecognition::processTransEvent(const CompareCardInfo &hit)
{
    // The snapshot is decoded once, on the page's picture thread, in the
    // order the hits arrive; a picture that does not load adds no row.
    const QString path = QString::fromStdString(hit.snap.source.snap_url);
    auto *watcher = new QFutureWatcher<QImage>(this);
    ++m_pendingPictures;
    // Connected before setFuture, so that a quickly finished decode cannot be missed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, hit, path] {
        // The watcher is still emitting its signal, so it is deleted later from the event loop;
        // result() below can still be read.
        watcher->deleteLater();
        // Counted down before the null test, so that unreadable pictures leave the count too.
        --m_pendingPictures;
        const QImage picture = watcher->result();
        if (picture.isNull()) {
            qDebug() << "LicensePlateRecognition pixmap is null url source.snapDetailImageURL" << path;
            return;
        }
        // The row comes first because addPlateHitRow sets m_lastCamera; the other way round the
        // panel would show the camera of the previous hit.
        addPlateHitRow(hit);
        m_licensePlateDetails->setPlateHitInfo(hit, m_lastCamera, picture);
    });
    // The worker gets just the path and returns a QImage, which unlike a QPixmap may be made
    // outside the GUI thread.
    watcher->setFuture(QtConcurrent::run(&m_pictureWorker, [path] { return BoundedImageReader::read(path); }));
}

// Searches the tree's nodes for the channel with this uid and returns the name of the first match,
// or an empty text when the tree has none.
QString LicensePlateRecognition::cameraNameOf(const QString &channelUid) const
{
    QVector<Node> nodes;
    m_pageDevice->getAllNodes(nodes);
    KptClient *client = KptClient::getInstance();
    for (const Node &node : qAsConst(nodes)) {
        if (!KptClient::isDeviceType18(node.type) && !KptClient::isDeviceType16(node.type))
            continue;
        // Channel nodes and one-channel cameras hold the cached channel.
        const OstrelChannel *channel = node.object ? client->getChannelById(node.id) : nullptr;
        // The node must hold the very object the client returns for its id. The uid is read from
        // the client's channel, so node.object needs no cast to a type it may not have.
        if (channel && channel == node.object && QString::fromStdString(channel->get_channel_uid()) == channelUid)
            return node.name;
    }
    return QString();
}

void LicensePlateRecognition::addPlateHitRow(const CompareCardInfo &hit)
{
    m_lastCamera = cameraNameOf(QString::fromStdString(hit.snap.source.channel_uid));
    // Keys count up from 1 and are not tied to a row's position, which shifts with each new hit.
    // After 51 hits the list holds keys 51 down to 2.
    const ShownHit shown { m_nextKey++, hit, m_lastCamera, libraryOf(hit) };
    m_shownHits.prepend(shown);
    while (m_shownHits.size() > kMaxRows)
        m_shownHits.removeLast();
    // The table gets the same limit as the list, so that a row on show still has its entry for the
    // button to find.
    m_tableView->pushRowsOnTop({ rowOf(shown) }, kMaxRows);
}

ZqTableDataList LicensePlateRecognition::rowOf(const ShownHit &shown) const
{
    const CompareCardInfo &hit = shown.hit;
    // With person_id -99999 the row offers adding the plate and shows TK_NoEnterLib and "---";
    // with another id it offers the review and shows library and validity.
    const bool isMatched = hit.match.person_id != kNoMatch;
    const QString begin = QString::fromStdString(hit.match.archive.get_valid_time_begin());
    const QString end = QString::fromStdString(hit.match.archive.get_valid_time_end());
    ZqTableDataList row;
    ZqTableData cell;
    cell.checkable = true;
    cell.text = QString::number(hit.snap.source.snap_id);
    // The button slot looks the hit up by this key. The snapshot id shown would not do, since
    // several matches of one snapshot share it.
    cell.key = QString::number(shown.key);
    cell.operatorType = isMatched ? OperatorReviewLicensePlateLib : OperatorAddLicensePlateLib;
    row << cell;
    const auto text = [&row](const QString &value) {
        ZqTableData plain;
        plain.text = value;
        // Qt can take a tool tip for rich text, so angle brackets in a name are escaped to appear
        // as typed.
        plain.toolTip = value.toHtmlEscaped();
        row << plain;
    };
    text(shown.camera);
    text(QString::fromStdString(hit.snap.source.snap_time));
    text(QString::fromStdString(hit.snap.extraInfo.plate_number));
    ZqTableData picture;
    picture.picture = QString::fromStdString(hit.snap.source.snap_url);
    row << picture;
    text(isMatched ? shown.library : tr("TK_NoEnterLib"));
    // Judged by the clock at the moment the row is built. A period that ends later shows as
    // expired once the row is rebuilt, for example on a language change.
    text(isMatched ? PlateValidity::text(begin, end) : QStringLiteral("---"));
    return row;
}

void LicensePlateRecognition::slotOperatorButtonClicked(ZqOperatorType type, const QString &userData)
{
    if (type != OperatorAddLicensePlateLib && type != OperatorReviewLicensePlateLib)
        return;
    bool isNumber = false;
    const int key = userData.toInt(&isNumber);
    // A key that is no number, or whose hit has dropped off the end of the list, matches nothing,
    // and the click has no effect.
    for (const ShownHit &shown : qAsConst(m_shownHits)) {
        if (!isNumber || shown.key != key)
            continue;
        const OstrelArchive &matched = shown.hit.match.archive;
        const QString plate = QString::fromStdString(shown.hit.snap.extraInfo.plate_number);
        const QString begin = QString::fromStdString(matched.get_valid_time_begin());
        const QString end = QString::fromStdString(matched.get_valid_time_end());
        emit plateRecordRequested(type, plate, begin, end, shown.library);
        // The dialog gets a fresh record with the plate as recognised and the period of the match;
        // the matched record's id and other fields are not carried over.
        OstrelArchive archive;
        archive.set_id(-99999);
        archive.set_name(plate.toStdString());
        archive.set_valid_time_begin(begin.toStdString());
        archive.set_valid_time_end(end.toStdString());
        const bool isAdd = type == OperatorAddLicensePlateLib;
        // A reference to the member pointer, so that the dialog made below is stored in the page.
        // With a plain copy each click would make another dialog, which the destructor could not
        // delete.
        AddLicensePlateInfo *&dialog = isAdd ? m_addDialog : m_viewDialog;
        if (!dialog) {
            const int flags = isAdd ? 0 : AddLicensePlateInfo::ViewMode | AddLicensePlateInfo::NoSave
                    | AddLicensePlateInfo::NoCancel;
            dialog = new AddLicensePlateInfo(nullptr, flags, false);
            dialog->setTitleText(isAdd ? tr("TK_AddLicensePlateInfo") : tr("TK_SeeLicensePlateInfo"));
            dialog->setWindowModality(Qt::ApplicationModal);
            // The page says where the plate went once the platform took it.
            if (isAdd) {
                // Connected where the dialog is made, thus once. Connecting at each opening would
                // show the message twice after the second one.
                connect(dialog, &AddLicensePlateInfo::signalAddLicensePlateInfo, this, [this] {
                    ZqMessageBoxFlowDownWidget::showMessage(
                        m_addDialog->addedText(), this, ZqMessageBoxFlowDownWidget::Success);
                });
            }
        }
        // A recognised plate goes into the library the operator chooses.
        if (isAdd)
            dialog->setCurrentLibId(AddLicensePlateInfo::kNoLibrary);
        // The dialogs are reused, so record and library are set at each opening; otherwise those
        // of the previous hit could remain.
        dialog->setData(archive);
        if (!isAdd)
            dialog->setLibNameText(shown.library);
        dialog->showInCenter();
        // Without a parent the dialog may open under the main window, which
        // it then blocks unseen.
        dialog->raise();
        dialog->activateWindow();
        return;
    }
}

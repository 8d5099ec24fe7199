/*
 * Runs the live page with a device tree, a video grid, a list of face comparisons and a strip of
 * other snapshots. Play requests go from the tree through the page to the grid. A comparison
 * notification is filtered against the snapshot settings, its cards are queued for download, and a
 * downloaded card has its pictures read and scaled on a worker thread before the GUI thread puts
 * it into the list or the strip. The constructor builds the form first, then the downloader and
 * the settings, and connects the signals after that. In full screen the main area leaves the page
 * and becomes a window of its own.
 */
#include "IntelligentPreview.h"

#include "BoundedImageReader.h"
#include "SnapshotDownloads.h"
#include "CompareWidget.h"
#include "CompareWidgetItem.h"
#include "DeviceWidget.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "IntelligentSnapConfigWidget.h"
#include "IntelligentSnapWidget.h"
#include "NeighbourRegistry.h"

#include <AppConfigHelper.h>
#include <AppGlobalCache.h>
#include <KPTClientAIManager.h>
#include <KptClient.h>
#include <StyleType.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBox>
#include <QVBoxLayout>
#include <QWindow>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kPlayerKind = 1; // live windows
constexpr int kDeviceShowType = 7; // types 18 and 16 and the recorders
constexpr int kChannelShowType = 3; // under recorders only channels of 16 and 18
constexpr int kRetryTimes = 3;
constexpr int kTimeoutSeconds = 3;

} // namespace

IntelligentPreview::IntelligentPreview(QWidget *parent)
    : BaseWidget(parent)
{
    setFunctionWidget(AIRecognition);
    // With one thread the cards are prepared one at a time, in the order their downloads are
    // handed over, so a small picture does not overtake a large one that came earlier.
    m_pictureWorker.setMaxThreadCount(1);
    buildForm();
    m_downloads = new SnapshotDownloads(QStringLiteral("IntelligentPreview"), this);
    m_downloads->setRetry(kRetryTimes, kTimeoutSeconds);
    // showFinishedCard writes into the face list and the snapshot strip, so buildForm has to run
    // before this.
    connect(m_downloads, &SnapshotDownloads::cardArrived, this, &IntelligentPreview::showFinishedCard);
    m_videoPlayWidget->setPlayerType(kPlayerKind);
    m_videoPlayWidget->hideSaveAndLoopButtons();
    m_pageDevice->setDeviceShowType(kDeviceShowType);
    m_pageDevice->setChannelShowType(kChannelShowType);
    // Loaded before initForm connects the notifications, because processCompareNotify decides by
    // this filter.
    m_snapConfig = AppConfigHelper::getInstance()->getIntelligentConfig();
    initForm();
}

const QMap<int, CompareCardInfo *> &IntelligentPreview::pendingCards() const
{
    // Waiting cards are kept by the downloader; the page has no list of its own that could differ
    // from it.
    return m_downloads->pending();
}

// A widget without a parent is not deleted along with the page, so in that state the main area is
// deleted by hand.
IntelligentPreview::~IntelligentPreview()
{
    // In full screen the main area is a window of its own.
    if (m_widgetMain && m_widgetMain->parent() != this)
        delete m_widgetMain;
}

// Other methods rely on the order in which things are added here. In the page's layout the tool
// box is item 0 with a share of 1 and the main area item 1 with a share of 5, which
// slot_FullScreenHandle restores. In the stack the faces are index 0 and the statistics index 1,
// which slot_switchTabWidget selects.
void IntelligentPreview::buildForm()
{
    setObjectName(QStringLiteral("IntelligentPreview"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1456, 888);
    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout_3"));
    page->setContentsMargins(0, 0, 0, 0);
    m_toolBox = new QToolBox(this);
    m_toolBox->setObjectName(QStringLiteral("toolBox"));
    m_pageDevice = new DeviceWidget(m_toolBox);
    m_pageDevice->setObjectName(QStringLiteral("pageDevice"));
    m_toolBox->addItem(m_pageDevice, QIcon(QStringLiteral(":/images/default/liveview/tree_hidden.png")), QString());
    page->addWidget(m_toolBox, 1);

    m_widgetMain = new QWidget(this);
    m_widgetMain->setObjectName(QStringLiteral("widgetMain"));
    auto *main = new QHBoxLayout(m_widgetMain);
    main->setObjectName(QStringLiteral("horizontalLayout_2"));
    main->setContentsMargins(2, 5, 5, 5);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    m_videoPlayWidget = new FormVideoPlayer(m_widgetMain);
    m_videoPlayWidget->setObjectName(QStringLiteral("VideoPlayWidget"));
    top->addWidget(m_videoPlayWidget, 1);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_4"));
    right->setSpacing(5);
    right->setContentsMargins(-1, 7, -1, -1);
    auto *tabs = new QVBoxLayout;
    tabs->setObjectName(QStringLiteral("verticalLayout_3"));
    tabs->setSpacing(0);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->setSpacing(30);
    buttons->setContentsMargins(10, -1, -1, -1);
    m_pushButtonFace = new QPushButton(m_widgetMain);
    m_pushButtonFace->setObjectName(QStringLiteral("pushButtonFace"));
    m_pushButtonStatisical = new QPushButton(m_widgetMain);
    m_pushButtonStatisical->setObjectName(QStringLiteral("pushButtonStatisical"));
    buttons->addWidget(m_pushButtonFace);
    buttons->addWidget(m_pushButtonStatisical);
    buttons->addStretch();
    tabs->addLayout(buttons);
    m_line = new QFrame(m_widgetMain);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    tabs->addWidget(m_line);
    right->addLayout(tabs);

    m_stackedWidget = new QStackedWidget(m_widgetMain);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_stackedWidget->setMaximumWidth(320);
    auto *page1 = new QWidget;
    page1->setObjectName(QStringLiteral("page1"));
    auto *faces = new QVBoxLayout(page1);
    faces->setObjectName(QStringLiteral("verticalLayout_5"));
    faces->setSpacing(0);
    faces->setContentsMargins(0, 0, 0, 0);
    m_widgetCompare = new CompareWidget(page1);
    m_widgetCompare->setObjectName(QStringLiteral("widgetCompare"));
    m_widgetCompare->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    faces->addWidget(m_widgetCompare);
    auto *stopRow = new QHBoxLayout;
    stopRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    stopRow->addStretch();
    m_stopRefreshCheckBox = new QCheckBox(page1);
    m_stopRefreshCheckBox->setObjectName(QStringLiteral("stopRefreshCheckBox"));
    stopRow->addWidget(m_stopRefreshCheckBox);
    faces->addLayout(stopRow);
    faces->addSpacerItem(new QSpacerItem(257, 45, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_stackedWidget->addWidget(page1);

    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page2"));
    page2->setMinimumWidth(260);
    page2->setMaximumWidth(400);
    auto *statistics = new QVBoxLayout(page2);
    statistics->setObjectName(QStringLiteral("verticalLayout_2"));
    statistics->setSpacing(0);
    statistics->setContentsMargins(0, 0, 0, 0);
    // The snapshot statistics belong to the statistics subsystem; without
    // it the tab and its button are not offered.
    QWidget *neighbour
        = NeighbourRegistry::createNeighbour(QLatin1String(NeighbourRegistry::StatisticsWidget), page2);
    // The page later calls BaseWidget methods on the statistics, so a widget of another class is
    // deleted and the page goes on as if none had been made.
    m_widgetStatisicalData = qobject_cast<BaseWidget *>(neighbour);
    if (neighbour && !m_widgetStatisicalData)
        delete neighbour;
    if (m_widgetStatisicalData) {
        m_widgetStatisicalData->setObjectName(QStringLiteral("widgetStatisicalData"));
        m_widgetStatisicalData->setMinimumWidth(320);
        statistics->addWidget(m_widgetStatisicalData);
    }
    statistics->addSpacerItem(new QSpacerItem(257, 45, QSizePolicy::Minimum, QSizePolicy::Fixed));
    // Added even without statistics, so the stack keeps the same two indexes; the button that
    // leads here is hidden in that case.
    m_stackedWidget->addWidget(page2);
    m_pushButtonStatisical->setVisible(m_widgetStatisicalData != nullptr);
    right->addWidget(m_stackedWidget);
    top->addLayout(right);
    column->addLayout(top);

    m_widgetSnapShot = new IntelligentSnapWidget(m_widgetMain);
    m_widgetSnapShot->setObjectName(QStringLiteral("widgetSnapShot"));
    m_widgetSnapShot->setFixedHeight(210);
    column->addWidget(m_widgetSnapShot);
    main->addLayout(column);
    page->addWidget(m_widgetMain, 5);
    m_toolBox->setCurrentIndex(0);
    m_stackedWidget->setCurrentIndex(0);
}

// Puts the page into its starting state: face tab chosen, refresh running, texts and styles set.
// The test on m_tabButtons and the one in initConnect let it run again without a second button
// group or doubled connections.
void IntelligentPreview::initForm()
{
    if (!m_tabButtons) {
        m_tabButtons = new QButtonGroup(this);
        // Exclusive group and checkable buttons together make the two act as tabs: checking one
        // unchecks the other.
        m_tabButtons->setExclusive(true);
        m_pushButtonFace->setCheckable(true);
        m_pushButtonStatisical->setCheckable(true);
        m_tabButtons->addButton(m_pushButtonFace);
        m_tabButtons->addButton(m_pushButtonStatisical);
        connect(m_tabButtons, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &IntelligentPreview::slot_switchTabWidget);
    }
    m_pushButtonFace->setChecked(true);
    // Set separately, because checking a button from code does not emit buttonClicked and so does
    // not reach slot_switchTabWidget.
    m_stackedWidget->setCurrentIndex(0);
    m_stopRefreshCheckBox->setChecked(false);
    initConnect();
    initTranslation();
    setWidgetStyle(m_pushButtonFace, ButtonRadio1);
    setWidgetStyle(m_pushButtonStatisical, ButtonRadio1);
    setWidgetStyle(m_line, FrameCutLine);
    // Comes after initConnect, so the grid is already connected when a saved layout starts to
    // play.
    restoreLayout();
}

// Stream, play and double-click requests reach the grid in two steps: the tree's signal calls a
// slot of the page, which emits the page's own signal of the same name with false as the last
// argument. stopPlay goes from the tree to the grid directly. A selected window is reported the
// other way, from the grid to the tree.
void IntelligentPreview::initConnect()
{
    // A second round of connects would run each slot twice for one signal.
    if (m_isConnected)
        return;
    m_isConnected = true;
    connect(m_pageDevice, &DeviceWidget::changeStream, this, &IntelligentPreview::slot_changeStream);
    connect(this, &IntelligentPreview::changeStream, m_videoPlayWidget, &FormVideoPlayer::changeStream);
    connect(m_pageDevice, &DeviceWidget::startPlay, this, &IntelligentPreview::slot_startPlay);
    connect(m_pageDevice, &DeviceWidget::stopPlay, m_videoPlayWidget, &FormVideoPlayer::stopPlay);
    connect(this, &IntelligentPreview::startPlay, m_videoPlayWidget, &FormVideoPlayer::startPlay);
    connect(m_pageDevice, &DeviceWidget::doubleClickedPlay, this, &IntelligentPreview::slot_doubleClickedPlay);
    connect(this, &IntelligentPreview::doubleClickedPlay, m_videoPlayWidget, &FormVideoPlayer::doubleClickedPlay);
    connect(m_videoPlayWidget, &FormVideoPlayer::winSelected, m_pageDevice, &DeviceWidget::slot_winSelected);
    connect(m_widgetSnapShot->getFilterButton(), &QPushButton::clicked, this,
        &IntelligentPreview::slot_OpenSnapConfigWidget);
    connect(m_widgetCompare, &CompareWidget::signalSearch, this, &IntelligentPreview::slot_Search);
    // The grid's own full screen gives way to the page's: the whole main
    // area goes to full screen.
    m_videoPlayWidget->detachFullScreen(true);
    connect(m_videoPlayWidget, &FormVideoPlayer::fullScreen, this, &IntelligentPreview::slot_FullScreenHandle);
    connect(this, &IntelligentPreview::fullScreen, m_videoPlayWidget, &FormVideoPlayer::slot_fullScreen);
    connect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this,
        &IntelligentPreview::slot_CompareNotifyReceived);
    m_videoPlayWidget->detachMousePos(true);
}

void IntelligentPreview::initTranslation()
{
    // The tool box has a single item, added without a text, so the current index is the device
    // page.
    m_toolBox->setItemText(m_toolBox->currentIndex(), tr("TK_Device"));
    m_pushButtonFace->setText(tr("TK_Face"));
    m_pushButtonStatisical->setText(tr("TK_StatisticsResource"));
    m_stopRefreshCheckBox->setText(tr("TK_StopRefresh"));
    if (m_widgetStatisicalData)
        m_widgetStatisicalData->initTranslation();
}

void IntelligentPreview::doAfterWidgetShow()
{
}

void IntelligentPreview::doBeforeWidgetClose()
{
    m_videoPlayWidget->doBeforeWidgetClose();
    if (m_widgetStatisicalData)
        m_widgetStatisicalData->doBeforeWidgetClose();
    // Cuts this one connection by naming sender, signal and slot; new notifications then no longer
    // reach the page and start no downloads.
    disconnect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this,
        &IntelligentPreview::slot_CompareNotifyReceived);
}

void IntelligentPreview::restoreLayout()
{
    // Nobody fills this record yet: the last-pages file keeps no entry of
    // this page. It is read once and stored back emptied.
    PreviewConfigParam saved = AppGlobalCache::getInstance()->getAIPreviewConfigParam();
    if (!saved.layoutId.isEmpty()) {
        bool isNumber = false;
        // toInt gives 0 for a text that is not a number, which would pass as a mode, so the flag
        // is tested as well as the value.
        const int mode = saved.layoutMode.toInt(&isNumber);
        if (isNumber && mode >= 0)
            m_videoPlayWidget->setLayoutAndPlay(mode, saved.channels);
    }
    saved.id.clear();
    saved.layoutId.clear();
    saved.layoutMode.clear();
    // Stored back without ids and mode, so a later call finds an empty layoutId and leaves the
    // current layout alone.
    AppGlobalCache::getInstance()->setAIPreviewConfigParam(saved);
}

void IntelligentPreview::slot_changeStream(int stream, int channel)
{
    emit changeStream(stream, channel, false);
}

void IntelligentPreview::slot_startPlay(QVector<int> channels)
{
    emit startPlay(channels, false);
}

void IntelligentPreview::slot_doubleClickedPlay(int channel)
{
    emit doubleClickedPlay(channel, false);
}

void IntelligentPreview::slot_switchTabWidget(QAbstractButton *button)
{
    // A button other than these two leaves the stack as it is.
    if (button == m_pushButtonFace)
        m_stackedWidget->setCurrentIndex(0);
    else if (button == m_pushButtonStatisical)
        m_stackedWidget->setCurrentIndex(1);
}

void IntelligentPreview::slot_Search(QString url)
{
    // The search page receives the picture's path as a parameter under the key url.
    emit gotoFunctionCard(AISearch, { { QStringLiteral("url"), url } });
}

void IntelligentPreview::slot_snapConfigParam(IntelligentSnapConfigParam param)
{
    // The filter applies at once; the toast tells whether it was also kept
    // for the next start.
    m_snapConfig = param;
    if (AppConfigHelper::getInstance()->setIntelligentConfig(param))
        setTips(tr("TK_SaveSuccess"), ZqMessageBoxFlowDownWidget::Success);
    else
        setTips(tr("TK_SaveFail"), ZqMessageBoxFlowDownWidget::Warning);
}

void IntelligentPreview::slot_OpenSnapConfigWidget()
{
    // The button comes from the signal's sender, so the slot does nothing when it is called
    // directly.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // Made at the first click and kept, so sendSnapParam is connected once.
    if (!m_snapConfigWidget) {
        m_snapConfigWidget = new IntelligentSnapConfigWidget(this);
        connect(m_snapConfigWidget, &IntelligentSnapConfigWidget::sendSnapParam, this,
            &IntelligentPreview::slot_snapConfigParam);
    }
    // Set at each opening, so the dialog starts from the filter in force and not from edits that
    // were never sent.
    m_snapConfigWidget->setSnapConfigParam(m_snapConfig);
    // To the left of the filter button, reaching above it.
    const QPoint p = m_widgetSnapShot->mapToGlobal(button->pos());
    // Shown before it is moved, because the width and height used for the position are settled
    // when the dialog is first shown.
    m_snapConfigWidget->show();
    // A dialog 300 wide and 240 high is placed 300 to the left of the point and 80 above it.
    m_snapConfigWidget->move(p.x() - m_snapConfigWidget->width(), p.y() - m_snapConfigWidget->height() / 3);
}

void IntelligentPreview::slot_FullScreenHandle(bool isOn)
{
    // Moving the main area between windows gives the play rectangles new
    // native windows; those windows are played again.
    const QMap<int, quint64> handles = m_videoPlayWidget->player()->playingWindowHandles();
    // Both directions keep one order: note the window handles, move the main area, show it,
    // replay. Once the area has been moved, the earlier handles can no longer be asked for.
    if (isOn) {
        m_savedGeometry = geometry();
        // Chosen while the area is still part of the page: the screen of its own native window if
        // it has one, else that of the enclosing window, else the primary screen.
        QScreen *screen = m_widgetMain->windowHandle() ? m_widgetMain->windowHandle()->screen()
                                                       : (window()->windowHandle() ? window()->windowHandle()->screen()
                                                                                   : QGuiApplication::primaryScreen());
        m_widgetMain->setParent(nullptr);
        // Without a parent the area is a top-level window; these flags take away its frame, so
        // that the geometry set below covers the screen.
        m_widgetMain->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        if (screen)
            m_widgetMain->setGeometry(screen->geometry());
    } else {
        m_widgetMain->setParent(this);
        m_widgetMain->setWindowFlags(Qt::Widget);
        // Leaving the page took the area out of the layout, so it is added again. It lands behind
        // the tool box as item 1, and its share of 5 has to be set anew because the old layout
        // item is gone.
        layout()->addWidget(m_widgetMain);
        static_cast<QHBoxLayout *>(layout())->setStretch(1, 5);
        m_widgetMain->setGeometry(m_savedGeometry);
    }
    // Changing the parent or the window flags hides a widget, so it is shown again in both
    // directions.
    m_widgetMain->show();
    if (isOn) {
        m_widgetMain->raise();
        m_widgetMain->activateWindow();
    }
    // Comes after show, when the play rectangles have their new native windows.
    m_videoPlayWidget->player()->replayWindowsWithNewHandles(handles);
}

// Turns one notification into its cards, or into an empty vector if it is filtered out. The tests
// run in this order: device type, target type with its switch in the filter, channel, and for type
// 0 the compare flag. It changes nothing in the page, so the filter can be altered between two
// calls and holds from the next one.
QVector<CompareCardInfo> IntelligentPreview::processCompareNotify(const OstrelCompareNotifyInfo &element) const
{
    QVector<CompareCardInfo> cards;
    const OstrelSnapTargetSource &source = element.snap.source;
    if (source.device_type != 18 && source.device_type != 16)
        return cards;
    const int type = source.target_type;
    if (type == 0) {
        // The stop box is asked for type 0 alone: it holds back new face cards, while the snapshot
        // strip goes on receiving types 2, 3 and 4.
        if (m_stopRefreshCheckBox->isChecked() || !m_snapConfig.showPerson)
            return cards;
    } else if (type == 2) {
        if (!m_snapConfig.showPerson)
            return cards;
    } else if (type == 3 || type == 4) {
        if (!m_snapConfig.showCar)
            return cards;
    } else {
        // Other target types, such as 1, make no card.
        return cards;
    }
    // With allCheck set the channel list is not looked at; without it an empty list lets nothing
    // through.
    if (!m_snapConfig.allCheck && !m_snapConfig.channelUids.contains(QString::fromStdString(source.channel_uid)))
        return cards;
    // A face needs a comparison result to be shown; the flag is not asked of the other types.
    if (type == 0 && source.compare_flag != 1)
        return cards;
    return cardsOf(element);
}

void IntelligentPreview::slot_CompareNotifyReceived(OstrelCompareNotifyMessageList list)
{
    // One message can hold several notifications, and each may give several cards or none; they
    // are queued in the order received.
    for (const OstrelCompareNotifyInfo &element : list) {
        for (const CompareCardInfo &card : processCompareNotify(element))
            queueCard(card);
    }
}

void IntelligentPreview::queueCard(const CompareCardInfo &card)
{
    // While the page is hidden a card is dropped before its download starts, and it is not kept
    // for later.
    if (!isVisible())
        return;
    // Face cards bring the matched person's picture too.
    if (m_downloads->queue(card, card.snap.source.target_type == 0) == SnapshotDownloads::NoServer)
        setTips(tr("TK_ConnectYXAFaile! ") + QString::fromStdString(card.snap.source.server_uid),
            ZqMessageBoxFlowDownWidget::Warning);
}

namespace {

// A downloaded card's pictures, read and scaled for where it shows.
struct PreparedPictures {
    // Stays false when a needed picture could not be read or scaled, and the result is then not
    // shown.
    bool isLoadable = false;
    CompareWidgetItem::Pictures face; // a face card
    QImage snapshot; // a pedestrian or a vehicle
};

// Any thread.
PreparedPictures preparePictures(const CompareCardInfo &card)
{
    // Works on the card passed in and on local values, not on widgets or page members, which lets
    // it run on the worker.
    PreparedPictures prepared;
    const int targetType = card.snap.source.target_type;
    const QImage snapshot = BoundedImageReader::read(QString::fromStdString(card.snap.source.snap_url));
    // Nothing can be shown without the snapshot, so the person's picture is not read in that case.
    if (snapshot.isNull())
        return prepared;
    if (targetType == 0) {
        prepared.face = CompareWidget::scalePictures(
            snapshot, BoundedImageReader::read(QString::fromStdString(card.match.person_url)));
        // A face card needs both pictures: with a readable snapshot but no person picture the
        // result is still not loadable.
        prepared.isLoadable = prepared.face.isComplete();
    } else {
        // The strip scales by target type, so the type goes along with the picture here and again
        // when it is appended.
        prepared.snapshot = IntelligentSnapWidget::scaledPicture(snapshot, targetType);
        prepared.isLoadable = !prepared.snapshot.isNull();
    }
    return prepared;
}

} // namespace

// Takes a card whose download has finished, has its pictures prepared on the worker and adds it to
// the list or the strip back on the GUI thread. It returns at once, so several cards can be
// waiting here, each with its own watcher.
void IntelligentPreview::showFinishedCard(const CompareCardInfo &card)
{
    // The watcher brings the result back to the GUI thread. It is a child of the page, and the
    // page is the context of the connection, so the handler does not run once the page is gone.
    auto *watcher = new QFutureWatcher<PreparedPictures>(this);
    connect(watcher, &QFutureWatcher<PreparedPictures>::finished, this, [this, watcher, card] {
        // deleteLater takes effect when control is back in the event loop, so the result can still
        // be read below.
        watcher->deleteLater();
        const PreparedPictures prepared = watcher->result();
        const QString path = QString::fromStdString(card.snap.source.snap_url);
        if (!prepared.isLoadable) {
            qDebug() << "IntelligentPreview pixmap is null url source.snapDetailImageURL" << path;
            return;
        }
        // The same test on type 0 as in preparePictures, so the field read here is the one that
        // was filled there.
        if (card.snap.source.target_type == 0)
            m_widgetCompare->addCompareItem(card, prepared.face);
        else
            m_widgetSnapShot->appendPersonInfo(path, card.snap.source.target_type, prepared.snapshot);
    });
    // Set after the connect, so that a task that ends quickly cannot finish before the handler is
    // attached. The card is copied into the task, as the reference received here need not outlive
    // this call.
    watcher->setFuture(QtConcurrent::run(&m_pictureWorker, &preparePictures, card));
}

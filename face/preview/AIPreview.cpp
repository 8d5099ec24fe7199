/*
 * Turns pushed comparison results into cards on the live preview page and keeps its full-screen
 * modes in step with the settings. A notification is filtered by processCompareNotify, queued in
 * m_downloads and comes back through processTransEvent, which hands the picture work to a
 * one-thread pool. The finished result waits in m_readyCards until m_showTimer runs
 * showReadyCards, which feeds the strip, the list and the carousel. The constructor builds the
 * widgets, while most connections and the saved settings wait for the first show. m_param decides
 * at several of these stages what is prepared and shown.
 */
#include "AIPreview.h"

#include "CompareWidget.h"
#include "CompareWidgetItem.h"
#include "DeviceWidget.h"
#include "BoundedImageReader.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "PreviewSettings.h"
#include "SnapWidget.h"
#include "SnapshotDownloads.h"

#include <AppConfigHelper.h>
#include <AppGlobalCache.h>
#include <AppTranslationHelper.h>
#include <KPTClientAIManager.h>
#include <KptClient.h>
#include <PictureFlow.h>
#include <SpeechHelper.h>
#include <StyleType.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHash>
#include <QMutex>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

constexpr int kPlayerKind = 14;
constexpr int kDeviceShowType = 10;
constexpr int kChannelShowType = 1;
constexpr int kRetryTimes = 3;
constexpr int kTimeoutSeconds = 3;
const char kTreeShown[] = ":/images/default/liveview/tree_show.png";
const char kTreeHidden[] = ":/images/default/liveview/tree_hidden.png";

// The carousel's backgrounds and borders, decoded once: a card is painted
// for every comparison, up to 50 a second.
QImage carouselPicture(const QString &path)
{
    // The lock covers both the lookup and the insertion, since the hash is shared by whichever
    // threads paint cards. Callers get a QImage that shares its pixels with the cached one;
    // painting on it detaches a copy first, so the cached picture stays clean for the next card.
    static QMutex mutex;
    static QHash<QString, QImage> pictures;
    const QMutexLocker locker(&mutex);
    auto found = pictures.find(path);
    // A picture that fails to load is stored as a null image as well, so it is not tried again and
    // later calls get the same null result.
    if (found == pictures.end())
        found = pictures.insert(path, QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return found.value();
}

// What a carousel card shows besides the snapshot, gathered on the GUI
// thread from the caches.
struct CarouselText {
    QString lineA;
    QString lineB;
    QString lineC;
    QString lineD;
    // Chooses between the temperature backgrounds and the plain one. processTransEvent sets
    // isAlarm only together with this flag, so an alarm card also has a temperature.
    bool hasTemperature = false;
    bool isAlarm = false;
};

// The outcome of a downloaded comparison, made on the picture worker: the
// pictures as the list, the strip and the carousel show them.
struct PreparedCard {
    // Stays false when a picture does not load or the scaled set is incomplete; the GUI side then
    // drops the whole card. A null slide does not count here, so a card whose carousel picture
    // failed still reaches the list.
    bool isLoadable = false;
    CompareWidgetItem::Pictures pictures;
    QImage stripPicture; // a measured over-temperature face only
    QImage slide; // card mode only
};

// Paints the 427 x 562 card into its 472 x 603 border. Any thread.
QImage paintCarouselCard(const QImage &snapshot, const CarouselText &text)
{
    // Three cases: no valid temperature takes the plain background, a valid one the normal or the
    // alarm background. Text colour and border depend on isAlarm alone.
    const QString background = !text.hasTemperature
        ? QStringLiteral(":/images/default/attendance/card_bg.png")
        : text.isAlarm ? QStringLiteral(":/images/default/attendance/card_temp_alarm_bg.png")
                       : QStringLiteral(":/images/default/attendance/card_temp_bg.png");
    const QColor colour = text.isAlarm ? QColor(210, 74, 74) : QColor(25, 246, 255);
    QImage cardImage = carouselPicture(background);
    // A null image tells addPictureFlowCard that there is no slide to add. Checking here also
    // keeps QPainter from being opened on a null image.
    if (cardImage.isNull() || snapshot.isNull())
        return QImage();
    QPainter painter(&cardImage);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The snapshot is stretched to exactly 258 x 311 whatever its shape, so it fills x 83 to 340
    // and y 31 to 341, above the text that starts at y 365.
    painter.drawImage(QPoint(83, 31), snapshot.scaled(258, 311, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.setPen(colour);
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    // The name is centred over the full card width; the three lines after it are placed by their
    // baseline and start at x 83, level with the snapshot's left edge.
    painter.drawText(QRect(0, 365, cardImage.width(), cardImage.height() - 365), Qt::AlignHCenter, text.lineB);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(QPoint(83, 446), text.lineA);
    painter.drawText(QPoint(83, 496), text.lineC);
    painter.drawText(QPoint(83, 539), text.lineD);
    painter.end();

    const QString borderPath = text.isAlarm ? QStringLiteral(":/images/default/attendance/card_alarm_border.png")
                                            : QStringLiteral(":/images/default/attendance/card_border.png");
    QImage bordered = carouselPicture(borderPath);
    if (bordered.isNull())
        return QImage();
    QPainter framer(&bordered);
    // An offset of 23 centres the 427 wide card in the 472 wide border: 23 + 427 leaves 22 on the
    // right.
    framer.drawImage(QPoint(23, 23), cardImage);
    framer.end();
    // The border's path travels inside the image as a text entry, so code that holds only the
    // slide can still tell an alarm border from a normal one.
    bordered.setText(QStringLiteral("bordeImage"), borderPath);
    return bordered;
}

// Decides whether a result belongs in the over-temperature strip: the temperature must be valid,
// the alarm flag set and the record final. The worker uses it to prepare stripPicture and
// showReadyCards to show it, so both must keep asking the same question or the strip would get an
// empty picture.
bool isStripped(const OstrelSnapTargetSource &source)
{
    return source.temperature_valid == 1 && source.alarm_flag == 1 && source.final_flag;
}

// Both pictures must load; each is read once for every place that shows it.
// Any thread.
PreparedCard prepareCard(const CompareCardInfo &card, bool withSlide, const CarouselText &text)
{
    PreparedCard prepared;
    const OstrelSnapTargetSource &source = card.snap.source;
    const QImage snapshot = BoundedImageReader::read(QString::fromStdString(source.snap_url));
    const QImage person = BoundedImageReader::read(QString::fromStdString(card.match.person_url));
    if (snapshot.isNull() || person.isNull())
        return prepared;
    prepared.pictures = CompareWidget::scalePictures(snapshot, person);
    prepared.isLoadable = prepared.pictures.isComplete();
    // The strip picture is made from the full snapshot, not from the already scaled list picture,
    // and is left null for results that do not go to the strip.
    if (isStripped(source))
        prepared.stripPicture = SnapWidget::scaledPicture(snapshot, source);
    if (withSlide)
        prepared.slide = paintCarouselCard(snapshot, text);
    return prepared;
}

} // namespace

AIPreview::AIPreview(QWidget *parent)
    : BaseWidget(parent)
{
    // The leading :: picks the global enumerator; inside the class the bare name means the class
    // itself.
    setFunctionWidget(::AIPreview);
    m_pictureWorker.setMaxThreadCount(1);
    buildForm();
    m_videoPlayWidget->setPlayerType(kPlayerKind);
    m_videoPlayWidget->hideSaveAndLoopButtons();
    m_pageDevice->setDeviceShowType(kDeviceShowType);
    m_pageDevice->setChannelShowType(kChannelShowType);
    m_downloads = new SnapshotDownloads(QStringLiteral("AIPreview"), this);
    m_downloads->setRetry(kRetryTimes, kTimeoutSeconds);
    connect(m_downloads, &SnapshotDownloads::cardArrived, this, &AIPreview::processTransEvent);
    // The clear and slide timers repeat by default, but their slots stop them on the first
    // timeout, so each start gives one action.
    m_clearTimer = new QTimer(this);
    m_clearTimer->setInterval(kClearDelayMs);
    m_slideTimer = new QTimer(this);
    m_slideTimer->setInterval(kSlideDelayMs);
    m_showTimer = new QTimer(this);
    // Single shot, because showReadyCards chooses the next delay itself: 0 within a round,
    // kShowIntervalMs between rounds, or none when nothing waits.
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &AIPreview::showReadyCards);
    initTranslation();
    setWidgetStyle(m_line, FrameCutLine);
}

int AIPreview::pendingDownloads() const
{
    return m_downloads->pending().size();
}

// Full screen gives the main area a null parent, which takes it out of this page's children, so Qt
// would not delete it along with the page.
AIPreview::~AIPreview()
{
    // The main area may be a window of its own in list-mode full screen.
    if (m_widgetMain && m_widgetMain->parent() != this)
        delete m_widgetMain;
}

// Creates the widgets that the rest of the constructor configures, so it has to run before them.
// The page layout holds the tool box at index 0 and the main area at index 1 with stretch 1 to 5;
// slotFullScreenButtonClicked relies on that order when it puts the main area back.
void AIPreview::buildForm()
{
    setObjectName(QStringLiteral("AILiveViewWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout_3"));
    page->setContentsMargins(2, 5, 5, 5);
    m_toolBox = new QToolBox(this);
    m_toolBox->setObjectName(QStringLiteral("toolBox"));
    m_toolBox->setMinimumSize(0, 0);
    m_pageDevice = new DeviceWidget(m_toolBox);
    m_pageDevice->setObjectName(QStringLiteral("pageDevice"));
    m_toolBox->addItem(m_pageDevice, QIcon(QLatin1String(kTreeHidden)), QString());
    m_toolBox->setCurrentIndex(0);
    page->addWidget(m_toolBox, 1);

    m_widgetMain = new QWidget(this);
    m_widgetMain->setObjectName(QStringLiteral("widgetMain"));
    auto *main = new QHBoxLayout(m_widgetMain);
    main->setObjectName(QStringLiteral("horizontalLayout_2"));
    main->setSpacing(5);
    main->setContentsMargins(0, 0, 0, 0);
    auto *video = new QVBoxLayout;
    video->setObjectName(QStringLiteral("verticalLayout"));
    m_videoPlayWidget = new FormVideoPlayer(m_widgetMain);
    m_videoPlayWidget->setObjectName(QStringLiteral("VideoPlayWidget"));
    m_videoPlayWidget->setMinimumSize(0, 0);
    m_widgetSnap = new SnapWidget(m_widgetMain);
    m_widgetSnap->setObjectName(QStringLiteral("widgetSnap"));
    m_widgetSnap->setFixedHeight(180);
    video->addWidget(m_videoPlayWidget);
    video->addWidget(m_widgetSnap);
    main->addLayout(video, 5);

    auto *compare = new QVBoxLayout;
    compare->setObjectName(QStringLiteral("verticalLayout_2"));
    compare->setSpacing(5);
    compare->setContentsMargins(-1, -1, -1, 0);
    auto *head = new QHBoxLayout;
    head->setObjectName(QStringLiteral("horizontalLayout_4"));
    head->setSpacing(0);
    head->setContentsMargins(0, 10, 0, 0);
    head->addSpacing(13);
    m_labelCompare = new QLabel(m_widgetMain);
    m_labelCompare->setObjectName(QStringLiteral("labelCompare"));
    head->addWidget(m_labelCompare);
    head->addStretch();
    m_pushButtonConfig = new QPushButton(m_widgetMain);
    m_pushButtonConfig->setObjectName(QStringLiteral("pushButtonConfig"));
    m_pushButtonConfig->setFixedSize(16, 16);
    m_pushButtonConfig->setIcon(QIcon(QStringLiteral(":/images/default/ai/setting.svg")));
    head->addWidget(m_pushButtonConfig);
    head->addSpacing(13);
    compare->addLayout(head);
    m_line = new QFrame(m_widgetMain);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    compare->addWidget(m_line);
    m_widgetCompare = new CompareWidget(m_widgetMain);
    m_widgetCompare->setObjectName(QStringLiteral("widgetCompare"));
    m_widgetCompare->setFixedWidth(320);
    m_widgetCompare->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    compare->addWidget(m_widgetCompare, 50);
    main->addLayout(compare, 1);
    page->addWidget(m_widgetMain, 5);

    connect(m_toolBox, &QToolBox::currentChanged, this, &AIPreview::on_toolBox_currentChanged);
    connect(m_pushButtonConfig, &QPushButton::clicked, this, &AIPreview::on_pushButtonConfig_clicked);
}

void AIPreview::initTranslation()
{
    m_toolBox->setItemText(0, tr("TK_Device"));
    m_labelCompare->setText(tr("TK_PersonGroup"));
}

void AIPreview::doAfterWidgetShow()
{
    // Later shows must not run initForm again: its plain connect calls would add second
    // connections, and each event would then be handled twice.
    if (m_isBuilt)
        return;
    m_isBuilt = true;
    initForm();
}

void AIPreview::initForm()
{
    setWidgetStyle(m_line, FrameCutLine);
    initConnect();
    // Comes after initConnect, so the player's signals already have their receivers when the saved
    // channels start to play.
    restoreLayout();
    m_param = AppConfigHelper::getInstance()->getAIPreviewFullScreenParam();
    // The carousel must be fetched before applyFullScreenParam, which sets the slide size on it
    // and skips that step while m_pictureFlow is null.
    initPictureFlow();
    applyFullScreenParam(m_param);
}

// Joins the device tree, the player, the strip and the list. Stream and play requests from the
// tree pass through slots of this page, which add a false flag and emit them again for the player,
// while stopPlay goes to the player directly.
void AIPreview::initConnect()
{
    connect(m_pageDevice, &DeviceWidget::changeStream, this, &AIPreview::slot_changeStream);
    connect(this, &AIPreview::changeStream, m_videoPlayWidget, &FormVideoPlayer::changeStream);
    connect(m_pageDevice, &DeviceWidget::startPlay, this, &AIPreview::slot_startPlay);
    connect(m_pageDevice, &DeviceWidget::stopPlay, m_videoPlayWidget, &FormVideoPlayer::stopPlay);
    connect(this, &AIPreview::startPlay, m_videoPlayWidget, &FormVideoPlayer::startPlay);
    connect(m_pageDevice, &DeviceWidget::doubleClickedPlay, this, &AIPreview::slot_doubleClickedPlay);
    connect(this, &AIPreview::doubleClickedPlay, m_videoPlayWidget, &FormVideoPlayer::doubleClickedPlay);
    connect(m_videoPlayWidget, &FormVideoPlayer::winSelected, m_pageDevice, &DeviceWidget::slot_winSelected);
    connect(m_widgetSnap, &SnapWidget::signalSearch, this, &AIPreview::slotSearch);
    connect(m_widgetSnap, &SnapWidget::stopRefresh, this, &AIPreview::slot_controllRefresh);
    connect(m_widgetCompare, &CompareWidget::signalSearch, this, &AIPreview::slotSearch);
    connect(m_widgetCompare, &CompareWidget::faceRecognitionSuccess, this, &AIPreview::slot_FaceRecognitionSuccess);
    connect(m_videoPlayWidget, &FormVideoPlayer::fullScreen, this, &AIPreview::slotFullScreenButtonClicked);
    connect(this, &AIPreview::fullScreen, m_videoPlayWidget, &FormVideoPlayer::slot_fullScreen);
    // The member starts as true, and connectCompareNotify(true) does nothing when it believes the
    // signal is already connected. Without this reset the page would receive no comparisons.
    m_isRefreshing = false;
    connectCompareNotify(true);
    connect(m_clearTimer, &QTimer::timeout, this, &AIPreview::slot_clearPictrueFlow);
    connect(m_slideTimer, &QTimer::timeout, this, &AIPreview::slot_showSlice);
    connect(KptClient::getInstance(), &KptClient::signalProcessOverTemperatureAlarm, this,
        &AIPreview::slot_processOverTemperatureAlarm);
}

// Connects or disconnects only on a change of state, so repeated refresh requests cannot connect
// the signal twice and produce double cards. While disconnected, notifications are missed rather
// than stored.
void AIPreview::connectCompareNotify(bool isConnected)
{
    // The slot has two overloads; the cast selects the one that takes the whole message list.
    const auto slot = QOverload<OstrelCompareNotifyMessageList>::of(&AIPreview::slotCompareNotifyReceived);
    if (isConnected && !m_isRefreshing)
        connect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this, slot);
    else if (!isConnected && m_isRefreshing)
        disconnect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this, slot);
    m_isRefreshing = isConnected;
}

void AIPreview::restoreLayout()
{
    // The tab frame put this page's saved entry there at login; it is used
    // once and stored back emptied.
    PreviewConfigParam saved = AppGlobalCache::getInstance()->getPreviewConfigParam();
    if (saved.layoutId.isEmpty())
        return;
    bool isNumber = false;
    const int mode = saved.layoutMode.toInt(&isNumber);
    // The layout is applied only for a number of 0 or more. Text such as "abc" or a mode of "-1"
    // plays nothing, yet the entry is still emptied below.
    if (isNumber && mode >= 0)
        m_videoPlayWidget->setLayoutAndPlay(mode, saved.channels);
    saved.id.clear();
    saved.layoutId.clear();
    saved.layoutMode.clear();
    saved.channels.clear();
    AppGlobalCache::getInstance()->setPreviewConfigParam(saved);
}

void AIPreview::initPictureFlow()
{
    m_pictureFlow = m_videoPlayWidget->getPictureFlow();
    if (!m_pictureFlow)
        return;
    m_pictureFlow->hide();
    m_pictureFlow->setReflectionMode(0);
    m_pictureFlow->setSlideReverse(true);
    QScreen *screen = window()->windowHandle() ? window()->windowHandle()->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    area.setHeight(area.height() - 100);
    // setTop moves only the upper edge and so shortens the rectangle. On a 1920 x 1080 screen at
    // the origin the height becomes 980, then the top moves to 50, which leaves y 50 to 979: a
    // margin of 50 above and 100 below.
    area.setTop(50);
    m_pictureFlow->setGeometry(area);
}

// Display mode 0 is card mode, where the video player does its own full screen; mode 1 is list
// mode, where this page moves the main area instead and the player is detached. Other modes leave
// the player as it is.
void AIPreview::applyFullScreenParam(const AIPreviewFullScreenParam &param)
{
    if (param.displayMode == 0) {
        if (!m_isFullScreen) {
            m_videoPlayWidget->detachFullScreen(false);
            m_videoPlayWidget->detachMousePos(false);
        } else {
            // The main area may be in its own window right now, so the player is released only at
            // the next full-screen change, in slotFullScreenButtonClicked.
            m_isPendingRelease = true;
        }
    } else if (param.displayMode == 1) {
        m_videoPlayWidget->detachFullScreen(true);
        m_videoPlayWidget->detachMousePos(true);
    }
    if (!m_pictureFlow)
        return;
    // Size 2 is the painted size of 472 x 603; sizes 0 and 1 are about 80 and 70 percent of it, so
    // the proportions hold. An unknown value keeps the size set before.
    switch (param.cardSize) {
    case 0:
        m_pictureFlow->setSlideSize(QSize(378, 483));
        break;
    case 1:
        m_pictureFlow->setSlideSize(QSize(330, 422));
        break;
    case 2:
        m_pictureFlow->setSlideSize(QSize(472, 603));
        break;
    default:
        break;
    }
}

QVector<QPair<int, int>> AIPreview::getLayoutChannels()
{
    return m_videoPlayWidget->getLayoutChannels();
}

int AIPreview::getLayoutMode()
{
    return m_videoPlayWidget->getLayoutMode();
}

// Cuts off both sources of new events before the player is closed, then stops speech that may
// still be running.
void AIPreview::doBeforeWidgetClose()
{
    connectCompareNotify(false);
    disconnect(KptClient::getInstance(), &KptClient::signalProcessOverTemperatureAlarm, this,
        &AIPreview::slot_processOverTemperatureAlarm);
    m_videoPlayWidget->doBeforeWidgetClose();
    SpeechHelper::getInstance()->stopSpeech();
}

void AIPreview::setTimerIntervalsForTest(int clearMs, int slideMs)
{
    m_clearTimer->setInterval(clearMs);
    m_slideTimer->setInterval(slideMs);
}

void AIPreview::slot_changeStream(int p_nStreamId, int p_nChannelId)
{
    emit changeStream(p_nStreamId, p_nChannelId, false);
}

void AIPreview::slot_startPlay(QVector<int> p_vecChannelId)
{
    emit startPlay(p_vecChannelId, false);
}

void AIPreview::slot_doubleClickedPlay(int p_nChannelId)
{
    emit doubleClickedPlay(p_nChannelId, false);
}

void AIPreview::slot_fullScreen()
{
    // A request is passed on only while this page is visible in the active window, so a hidden
    // page does not react to it.
    if (isActiveWindow() && isVisible())
        emit fullScreen();
}

void AIPreview::slotSearch(QString url)
{
    emit gotoFunctionCard(AISearch, { { QStringLiteral("url"), url } });
}

void AIPreview::on_toolBox_currentChanged(int index)
{
    for (int i = 0; i < 3 && i < m_toolBox->count(); ++i)
        m_toolBox->setItemIcon(i, QIcon(QLatin1String(i == index ? kTreeShown : kTreeHidden)));
}

// Gives one card for each accepted match. With the stranger setting off, matches 12 and
// kStrangerId give one card; with it on, two. Elements from other device types, other target types
// or without the compare flag give none.
QVector<CompareCardInfo> AIPreview::processCompareNotify(const OstrelCompareNotifyInfo &element) const
{
    QVector<CompareCardInfo> cards;
    const OstrelSnapTargetSource &source = element.snap.source;
    if (!KptClient::isCompareDeviceType(source.device_type) || source.target_type != 0 || source.compare_flag != 1)
        return cards;
    // No match at all also counts as a stranger, and its card carries a default-constructed match.
    if (element.compareInfoVec.empty()) {
        if (m_param.stranger)
            cards.append(CompareCardInfo { element.snap, OstrelCompareInfo(), PicturePin() });
        return cards;
    }
    for (const OstrelCompareInfo &match : element.compareInfoVec) {
        if (match.person_id != kStrangerId || m_param.stranger)
            cards.append(CompareCardInfo { element.snap, match, PicturePin() });
    }
    return cards;
}

void AIPreview::slotCompareNotifyReceived(OstrelCompareNotifyMessageList compareNotifys)
{
    for (const OstrelCompareNotifyInfo &element : compareNotifys) {
        for (const CompareCardInfo &card : processCompareNotify(element))
            slotCompareNotifyReceived(card);
    }
}

void AIPreview::slotCompareNotifyReceived(CompareCardInfo card)
{
    // Tested before queueing, so a hidden page starts no downloads. A card queued while the page
    // was visible is still processed if the page is hidden later.
    if (!isVisible())
        return;
    if (m_downloads->queue(card, true) == SnapshotDownloads::NoServer)
        setTips(tr("TK_ConnectYXAFaile! ") + QString::fromStdString(card.snap.source.server_uid),
            ZqMessageBoxFlowDownWidget::Warning);
}

void AIPreview::processTransEvent(const CompareCardInfo &card)
{
    const QString snapshotPath = QString::fromStdString(card.snap.source.snap_url);
    const QString personPath = QString::fromStdString(card.match.person_url);
    // Decided once, when the downloads end. If the display mode changes before the card is shown,
    // the slide may be missing or unused, which showReadyCards and addPictureFlowCard both cope
    // with.
    const bool withSlide = m_param.displayMode == 0 && m_pictureFlow;
    CarouselText text;
    if (withSlide) {
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        const OstrelSnapTargetSource &source = card.snap.source;
        const bool isStranger = card.match.person_id == kStrangerId;
        text.hasTemperature = source.temperature_valid == 1;
        text.isAlarm = text.hasTemperature && source.alarm_flag == 1;
        // Without a valid temperature the line shows the last 8 characters of the snapshot time,
        // so a time ending in 08:15:30 shows just that.
        text.lineA = text.hasTemperature ? KPTClientAIManager::convertTemperature(float(source.temperature), true)
                                         : QString::fromStdString(source.snap_time).right(8);
        text.lineB = isStranger ? tr("TK_Stranger") : QString::fromStdString(card.match.archive.get_name());
        text.lineC = QStringLiteral("......");
        if (!isStranger) {
            const OstrelPersonGroup group = manager->getPersonGroupById(card.match.group_id);
            const OstrelPersonGroup parentGroup = manager->getPersonGroupById(group.get_parent_id());
            const QString name = AppTranslationHelper::translate(QString::fromStdString(group.get_group_name()));
            const QString parentName
                = AppTranslationHelper::translate(QString::fromStdString(parentGroup.get_group_name()));
            // A group whose parent has the same translated name is shown once; otherwise the line
            // reads parent/group. Strangers keep the dots set above.
            text.lineC = parentName == name ? name : parentName + QLatin1Char('/') + name;
        }
        text.lineD = KptClient::getInstance()->getDisplayName(source.channel_uid);
    }
    auto *watcher = new QFutureWatcher<PreparedCard>(this);
    // Connected before setFuture, so that even a job that ends at once is reported. The lambda
    // runs on the GUI thread and holds its own copy of the card, as the reference passed in may be
    // gone by then.
    connect(watcher, &QFutureWatcher<PreparedCard>::finished, this, [this, watcher, card, snapshotPath, personPath] {
        // Deletion waits for the event loop, so the result can still be read on the next line.
        watcher->deleteLater();
        const PreparedCard prepared = watcher->result();
        if (!prepared.isLoadable) {
            qDebug() << "AIPreview::processTransEvent a picture does not load" << snapshotPath << personPath;
            return;
        }
        // Shown with the others that are ready by the next round: the older
        // ones of a round longer than the list would only pass through it.
        m_readyCards.append({ card, prepared.pictures, prepared.stripPicture, prepared.slide });
        // When results arrive faster than they are shown, the oldest waiting one is dropped, which
        // bounds the memory its pictures take.
        if (m_readyCards.size() > CompareWidget::kMaxCount)
            m_readyCards.removeFirst();
        // An active timer already leads to a round that will take this card, and a running round
        // starts the timer again at its end. Restarting it here for each card would keep pushing
        // the round back in a steady stream.
        if (!m_showTimer->isActive() && m_round.isEmpty())
            m_showTimer->start(kShowIntervalMs);
    });
    watcher->setFuture(QtConcurrent::run(&m_pictureWorker, &prepareCard, card, withSlide, text));
}

void AIPreview::showReadyCards()
{
    // A round shows the cards ready at its start, a few each turn of the
    // event loop so that input and the other windows are served between
    // them, and lets the list paint once at its end.
    if (m_round.isEmpty()) {
        // Moves the waiting cards into the round and leaves m_readyCards empty, so cards that
        // finish meanwhile gather for the next round and cannot lengthen this one.
        m_round = std::exchange(m_readyCards, {});
        m_roundShown = 0;
        m_widgetCompare->holdPainting(true);
    }
    // With kCardsPerTurn at 2, a round of 5 takes three turns: cards 0 and 1, then 2 and 3, then
    // 4.
    const int end = qMin(m_round.size(), m_roundShown + kCardsPerTurn);
    for (; m_roundShown < end; ++m_roundShown) {
        const ReadyCard &card = m_round.at(m_roundShown);
        const OstrelSnapTargetSource &source = card.info.snap.source;
        if (isStripped(source))
            m_widgetSnap->appendPersonInfo(QString::fromStdString(source.snap_url), source, card.stripPicture);
        m_widgetCompare->addCompareItem(card.info, card.pictures);
        // The carousel keeps its newest kMaxSlides; older ones would only
        // pass through it.
        if (m_param.displayMode == 0 && m_roundShown >= m_round.size() - kMaxSlides)
            addPictureFlowCard(card.slide);
    }
    if (m_roundShown < m_round.size()) {
        // A delay of 0 returns to the event loop first and comes back here with m_round still
        // filled, which marks the round as unfinished.
        m_showTimer->start(0);
        return;
    }
    // Pairs with holdPainting(true) at the start of the round. Any new early exit must still reach
    // this, or the list would stay unpainted.
    m_widgetCompare->holdPainting(false);
    m_round.clear();
    if (!m_readyCards.isEmpty())
        m_showTimer->start(kShowIntervalMs);
}

void AIPreview::addPictureFlowCard(const QImage &slide)
{
    if (!m_pictureFlow)
        return;
    if (!slide.isNull()) {
        // The slides move one place back; moving shares their pictures, so
        // the carousel keeps what it rendered of them.
        if (m_pictureFlow->slideCount() >= kMaxSlides) {
            // Runs from the last place down, so each slide is copied before it is overwritten: 3
            // to 4, 2 to 3, 1 to 2, 0 to 1. Place 0 is then free for the newest.
            for (int index = kMaxSlides - 1; index > 0; --index)
                m_pictureFlow->setSlide(index, m_pictureFlow->slideImage(index - 1));
            m_pictureFlow->setSlide(0, slide);
        } else {
            m_pictureFlow->addSlide(slide);
        }
    }
    // Centres on slide 1 first; kSlideDelayMs later slot_showSlice moves to slide 0, so the change
    // is seen as a movement.
    m_pictureFlow->setCenterIndex(1);
    m_slideTimer->start();
    // Starting a running timer begins its interval again, so the carousel is cleared kClearDelayMs
    // after the latest card, not after the first.
    m_clearTimer->start();
}

void AIPreview::slot_processOverTemperatureAlarm(std::vector<int> p_AlarmIdList)
{
    QVector<OstrelSnapTargetSource> processed;
    for (int id : p_AlarmIdList) {
        OstrelSnapTargetSource record;
        // Only the alarm id is filled in; the other fields keep their defaults, so the strip has
        // nothing but the id to match on.
        record.alarm_id = id;
        processed.append(record);
    }
    m_widgetSnap->slotOverTempAlarmProcessFinished(processed);
}

void AIPreview::slot_controllRefresh(bool p_bFlag)
{
    // The flag means "stop": true disconnects the comparisons, false connects them again.
    if (p_bFlag)
        slotStopRefresh();
    else
        slotRefresh();
}

void AIPreview::slotStopRefresh()
{
    connectCompareNotify(false);
}

void AIPreview::slotRefresh()
{
    connectCompareNotify(true);
}

// Handles the player's full-screen change. In plain card mode it only records the state. In list
// mode it moves the main area into its own window or back, and it also does so when card mode was
// chosen during list-mode full screen, since the main area would otherwise stay in the separate
// window.
void AIPreview::slotFullScreenButtonClicked(bool fullscreen)
{
    m_isFullScreen = fullscreen;
    const bool wasPending = m_isPendingRelease;
    if (wasPending) {
        m_videoPlayWidget->detachFullScreen(false);
        m_videoPlayWidget->detachMousePos(false);
    }
    if (!wasPending && m_param.displayMode == 0)
        return;
    m_isPendingRelease = false;
    // Moving the main area between windows gives the play rectangles new
    // native windows; those windows are played again.
    const QMap<int, quint64> handles = m_videoPlayWidget->player()->playingWindowHandles();
    if (fullscreen) {
        m_savedGeometry = geometry();
        m_widgetMain->setParent(nullptr);
        m_widgetMain->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
        if (screen)
            m_widgetMain->setGeometry(screen->geometry());
    } else {
        m_widgetMain->setParent(this);
        m_widgetMain->setWindowFlags(Qt::Widget);
        // Reparenting took the main area out of the page layout, so it is added again behind the
        // tool box and its stretch of 5 is set anew.
        layout()->addWidget(m_widgetMain);
        static_cast<QHBoxLayout *>(layout())->setStretch(1, 5);
        m_widgetMain->setGeometry(m_savedGeometry);
    }
    // Changing the parent or window flags hides a widget in Qt, so it has to be shown again in
    // both directions.
    m_widgetMain->show();
    if (fullscreen) {
        // Without a window manager a new window is mapped where it stands.
        m_widgetMain->raise();
        m_widgetMain->activateWindow();
    }
    m_videoPlayWidget->player()->replayWindowsWithNewHandles(handles);
}

void AIPreview::slot_showSlice()
{
    m_slideTimer->stop();
    if (m_pictureFlow)
        m_pictureFlow->showSlide(0);
}

void AIPreview::slot_clearPictrueFlow()
{
    m_clearTimer->stop();
    if (m_pictureFlow)
        m_pictureFlow->clear();
}

void AIPreview::on_pushButtonConfig_clicked()
{
    // The dialog is made on first use and then reused, so its signal is connected only once.
    if (!m_settings) {
        m_settings = new PreviewSettings(this);
        connect(m_settings, &PreviewSettings::ParmChanged, this, &AIPreview::slotPreviewParmChanged);
    }
    m_settings->showInCenter();
}

void AIPreview::slotPreviewParmChanged(AIPreviewFullScreenParam parm)
{
    m_param = parm;
    applyFullScreenParam(parm);
    // Turning speech off also silences what is being spoken or queued, not just later names.
    if (!parm.speech)
        SpeechHelper::getInstance()->stopSpeech();
}

// Speaks a recognised name when speech is on. For an over-temperature face the translated warning,
// the temperature and the unit are appended to the name, so all of it is spoken as one text.
void AIPreview::slot_FaceRecognitionSuccess(QString name, QString temp, bool p_bOverTemp)
{
    if (!m_param.speech || name.isEmpty())
        return;
    QString text = name;
    if (p_bOverTemp)
        text += tr("TK_OverTemperature1") + temp + tr("TK_Degrees");
    SpeechHelper::getInstance()->addSpeech(text);
}

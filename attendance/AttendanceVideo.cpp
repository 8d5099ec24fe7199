/*
 * Shows live video beside a list of attendance cards, with a carousel of slides over the video and
 * a spoken greeting. A comparison notice becomes zero or more cards in processCompareNotify;
 * SnapshotDownloads fetches their pictures, and processTransEvent then adds each card to the list
 * and the carousel. The list reports a success back through slotAttendanceSuccess, which builds
 * the speech text. m_parm decides what is shown and said, and changes when the settings dialog
 * reports new values. The carousel exists for this page only after the first show, so code using
 * it checks for null.
 */
#include "AttendanceVideo.h"

#include "AttendanceCard.h"
#include "AttendanceNotify.h"
#include "AttendancePreviewSettings.h"

#include <AppConfigHelper.h>
#include <AppTranslationHelper.h>
#include <BoundedImageReader.h>
#include <CompareWidget.h>
#include <DeviceWidget.h>
#include <FormVideoPlayer.h>
#include <KPTClientAIManager.h>
#include <KptClient.h>
#include <PictureFlow.h>
#include <SnapshotDownloads.h>
#include <SpeechHelper.h>
#include <StyleType.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStyle>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kLivePlayer = 1;
constexpr int kAttendanceDevices = 5;
constexpr int kRetryTimes = 3;
constexpr int kTimeoutSeconds = 3;
const char kSoundOn[] = ":/images/default/liveview/video_audioS.png";
const char kSoundOff[] = ":/images/default/liveview/video_audio.png";
const char kCardBackground[] = ":/images/default/attendance/card_bg.png";
const char kCardBorder[] = ":/images/default/attendance/card_border.png";
const QColor kSlideText(25, 246, 255);

// The carousel's background and border, decoded once.
const QImage &slidePicture(const char *path)
{
    // Kept for the life of the program. A picture that does not load is stored as a null image and
    // not tried again; paintSlide checks for that. The premultiplied format is the one QPainter
    // blends fastest.
    static QMap<QString, QImage> pictures;
    const QString key = QLatin1String(path);
    auto found = pictures.find(key);
    if (found == pictures.end())
        found = pictures.insert(key, QImage(key).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return found.value();
}

} // namespace

AttendanceVideo::AttendanceVideo(QWidget *parent)
    : BaseWidget(parent)
{
    // Everything below works on the widgets this creates, so it stays first.
    buildForm();
    m_downloads = new SnapshotDownloads(QStringLiteral("AttendanceVideo"), this);
    m_downloads->setRetry(kRetryTimes, kTimeoutSeconds);
    // The second half of a notice's way: compareFaceNotifyReceived queues the card, and this
    // signal brings it back with its pictures.
    connect(m_downloads, &SnapshotDownloads::cardArrived, this, &AttendanceVideo::processTransEvent);
    connect(m_downloads, &SnapshotDownloads::transferProgressed, this, [](int task, int index, int, int progress) {
        qDebug() << "AttendanceVideo::event transfer" << task << index << progress;
    });
    m_clearTimer = new QTimer(this);
    // Both timers fire once and are started again with each new card, so they count from the
    // latest one.
    m_clearTimer->setSingleShot(true);
    m_clearTimer->setInterval(kClearDelayMs);
    m_slideTimer = new QTimer(this);
    m_slideTimer->setSingleShot(true);
    m_slideTimer->setInterval(kSlideDelayMs);
    m_videoPlayWidget->setPlayerType(kLivePlayer);
    m_videoPlayWidget->hideSaveAndLoopButtons();
    m_pageDevice->setDeviceShowType(kAttendanceDevices);
    m_widgetCompare->setHorizontalScrollEnabled(false);
    m_parm = AppConfigHelper::getInstance()->getAttendanceConfig();
    // The cards name each person's group and its parent from the cache.
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // The groups are loaded when the cache is empty, so opening another page does not load them
    // again.
    if (manager->getPersonGroups().isEmpty())
        manager->initPersonGroup();
    initConnections();
    setWidgetStyle(m_pushButtonSound, ButtonLight);
    // Reaches the card list alone, since m_pictureFlow is still null; doAfterWidgetShow repeats
    // the call for the slides.
    applyCardSize(m_parm.cardSize);
    initTranslation();
}

AttendanceVideo::~AttendanceVideo()
{
    // Done while the page's members still exist; the downloads object is a child and is deleted
    // later, by the QObject base.
    m_downloads->cancelAll();
}

int AttendanceVideo::pendingDownloads() const
{
    return m_downloads->pending().size();
}

void AttendanceVideo::buildForm()
{
    setObjectName(QStringLiteral("AttendanceVideo"));
    setWindowTitle(QStringLiteral("Form"));
    resize(917, 437);
    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout"));
    page->setContentsMargins(-1, -1, 1, -1);
    m_toolBox = new QToolBox(this);
    m_toolBox->setObjectName(QStringLiteral("toolBox"));
    m_pageDevice = new DeviceWidget(m_toolBox);
    m_pageDevice->setObjectName(QStringLiteral("pageDevice"));
    m_pageDevice->setGeometry(0, 0, 150, 389);
    // Added without a text; initTranslation sets it, at the start and after a language change.
    m_toolBox->addItem(m_pageDevice, QIcon(QStringLiteral(":/images/default/liveview/tree_hidden.png")), QString());
    m_toolBox->setCurrentIndex(0);
    page->addWidget(m_toolBox, 1);

    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("widgetMain"));
    auto *mainLayout = new QHBoxLayout(main);
    mainLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    mainLayout->setContentsMargins(5, 5, 5, 1);
    auto *video = new QVBoxLayout;
    video->setObjectName(QStringLiteral("verticalLayout"));
    m_videoPlayWidget = new FormVideoPlayer(main);
    m_videoPlayWidget->setObjectName(QStringLiteral("VideoPlayWidget"));
    m_videoPlayWidget->setMinimumSize(0, 0);
    video->addWidget(m_videoPlayWidget);
    mainLayout->addLayout(video, 5);

    auto *cards = new QVBoxLayout;
    cards->setObjectName(QStringLiteral("verticalLayout_2"));
    m_widgetCompare = new CompareWidget(main);
    m_widgetCompare->setObjectName(QStringLiteral("widgetCompare"));
    m_widgetCompare->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // These limits hold until applyCardSize sets the width from the card size.
    m_widgetCompare->setMinimumWidth(280);
    m_widgetCompare->setMaximumWidth(448);
    cards->addWidget(m_widgetCompare, 10);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setContentsMargins(-1, 10, -1, 10);
    m_pushButtonSound = new QPushButton(main);
    m_pushButtonSound->setObjectName(QStringLiteral("pushButtonSound"));
    m_pushButtonSound->setFixedSize(30, 30);
    m_pushButtonSound->setIcon(QIcon(QLatin1String(kSoundOn)));
    m_pushButtonSound->setIconSize(QSize(30, 30));
    m_pushButtonSet = new QPushButton(main);
    m_pushButtonSet->setObjectName(QStringLiteral("pushButtonSet"));
    m_pushButtonSet->setFixedSize(30, 30);
    m_pushButtonSet->setIcon(QIcon(QStringLiteral(":/images/default/ai/setting.svg")));
    buttons->addWidget(m_pushButtonSound);
    buttons->addWidget(m_pushButtonSet);
    buttons->addStretch();
    cards->addLayout(buttons, 1);
    mainLayout->addLayout(cards, 1);
    page->addWidget(main, 5);

    connect(m_pushButtonSound, &QPushButton::clicked, this, &AttendanceVideo::on_pushButtonSound_clicked);
    connect(m_pushButtonSet, &QPushButton::clicked, this, &AttendanceVideo::on_pushButtonSet_clicked);
}

// Links device tree, player, card list and client. Stream, start and double-click requests from
// the tree take a detour: this page's slots add a last argument, false, and send them on as its
// own signals to the player. Stopping goes straight across, and the player reports its selected
// window back to the tree.
void AttendanceVideo::initConnections()
{
    connect(m_pageDevice, &DeviceWidget::changeStream, this, &AttendanceVideo::slot_changeStream);
    connect(this, &AttendanceVideo::changeStream, m_videoPlayWidget, &FormVideoPlayer::changeStream);
    connect(m_pageDevice, &DeviceWidget::startPlay, this, &AttendanceVideo::slot_startPlay);
    connect(m_pageDevice, &DeviceWidget::stopPlay, m_videoPlayWidget, &FormVideoPlayer::stopPlay);
    connect(this, &AttendanceVideo::startPlay, m_videoPlayWidget, &FormVideoPlayer::startPlay);
    connect(m_pageDevice, &DeviceWidget::doubleClickedPlay, this, &AttendanceVideo::slot_doubleClickedPlay);
    connect(this, &AttendanceVideo::doubleClickedPlay, m_videoPlayWidget, &FormVideoPlayer::doubleClickedPlay);
    connect(m_videoPlayWidget, &FormVideoPlayer::winSelected, m_pageDevice, &DeviceWidget::slot_winSelected);
    connect(m_widgetCompare, &CompareWidget::attendanceSuccess, this, &AttendanceVideo::slotAttendanceSuccess);
    connect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this,
        &AttendanceVideo::slotCompareNotifyReceived);
    connect(m_clearTimer, &QTimer::timeout, this, &AttendanceVideo::slot_clearPictrueFlow);
    connect(m_slideTimer, &QTimer::timeout, this, &AttendanceVideo::slot_showSlice);
    connect(KptClient::getInstance(), &KptClient::signalUpdateDeviceTree, m_pageDevice,
        QOverload<OstrelDeviceShowType>::of(&DeviceWidget::slot_updateDeviceTree));
}

void AttendanceVideo::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    m_toolBox->setItemText(0, tr("TK_Device"));
    m_pushButtonSound->setText(QString());
    m_pushButtonSet->setText(QString());
    // The slides still shown carry their texts in their pictures.
    if (m_pictureFlow) {
        // m_slides holds the data behind each carousel image at the same index, so a slide can be
        // painted again with new texts. Both counts limit the loop.
        for (int index = 0; index < m_slides.size() && index < m_pictureFlow->slideCount(); ++index)
            m_pictureFlow->setSlide(index, slideOf(m_slides.at(index)));
    }
}

// Prepares the carousel once, at the first show. The flag is set before the carousel is looked up,
// so a player without one is not asked again.
void AttendanceVideo::doAfterWidgetShow()
{
    if (m_isShown)
        return;
    m_isShown = true;
    m_pictureFlow = m_videoPlayWidget->getPictureFlow();
    if (!m_pictureFlow)
        return;
    m_pictureFlow->hide();
    m_pictureFlow->setReflectionMode(0);
    applyCardSize(m_parm.cardSize);
    m_pictureFlow->setSlideReverse(true);
    // The native window may not exist yet; then the primary screen serves, and without a screen a
    // fixed 1920 by 1080 area.
    QScreen *screen = window()->windowHandle() ? window()->windowHandle()->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    // The height is cut first, then the top edge moves while the bottom stays. On a screen 1080
    // high that starts at 0, the area ends at 979 and, from 50 on, is 930 high.
    area.setHeight(area.height() - 100);
    area.setTop(50);
    m_pictureFlow->setGeometry(area);
}

// The notices are cut off first, so no new card starts while the player closes. The constructor
// alone makes that connection, so it does not come back when the page is shown again.
void AttendanceVideo::doBeforeWidgetClose()
{
    disconnect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this,
        &AttendanceVideo::slotCompareNotifyReceived);
    m_videoPlayWidget->doBeforeWidgetClose();
    SpeechHelper::getInstance()->stopSpeech();
}

QVector<QPair<int, int>> AttendanceVideo::getLayoutChannels()
{
    return m_videoPlayWidget->getLayoutChannels();
}

int AttendanceVideo::getLayoutMode()
{
    return m_videoPlayWidget->getLayoutMode();
}

void AttendanceVideo::setTimerIntervalsForTest(int clearMs, int slideMs)
{
    m_clearTimer->setInterval(clearMs);
    m_slideTimer->setInterval(slideMs);
}

// Sets the size of cards and slides for one of the kinds 0 to 2; another number still reaches the
// card list but changes neither the column nor the slides. Called at the start, at the first show
// and after a settings change.
void AttendanceVideo::applyCardSize(int kind)
{
    m_widgetCompare->setCardSizeType(kind);
    // The column is as wide as a card with the list's frame and scroll bar,
    // so a card is never cut off.
    static const int kCardWidths[] = { 336, 280, 448 };
    if (kind >= 0 && kind <= 2) {
        QListWidget *list = m_widgetCompare->listWidget();
        // With a scroll bar of 17 and a frame of 1, kind 0 needs 336 + 17 + 2 = 355.
        const int width = kCardWidths[kind] + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
            + 2 * list->frameWidth();
        m_widgetCompare->setMinimumWidth(width);
        // At 355 the column can still grow to 448. Kind 2 needs 467 with the same style, which
        // becomes both minimum and maximum, so the width is fixed.
        m_widgetCompare->setMaximumWidth(qMax(448, width));
    }
    if (!m_pictureFlow)
        return;
    switch (kind) {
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

void AttendanceVideo::slot_changeStream(int stream, int channel)
{
    emit changeStream(stream, channel, false);
}

void AttendanceVideo::slot_startPlay(QVector<int> channels)
{
    emit startPlay(channels, false);
}

void AttendanceVideo::slot_doubleClickedPlay(int channel)
{
    emit doubleClickedPlay(channel, false);
}

// Turns one notice into the cards to show. Device type, state and kind are checked first, and a
// notice that fails gives none. With showStranger off, three matches of which one is the stranger
// give two cards.
QVector<CompareCardInfo> AttendanceVideo::processCompareNotify(const OstrelCompareNotifyInfo &element) const
{
    QVector<CompareCardInfo> cards;
    const OstrelSnapTargetSource &source = element.snap.source;
    if (!KptClient::isCompareDeviceType(source.device_type) || AttendanceNotify::stateValue(source) != 0)
        return cards;
    if (AttendanceNotify::notificationKind(source) != AttendanceNotify::Attendance) {
        qDebug() << "AttendanceVideo::processCompareNotify   type ignore ";
        return cards;
    }
    // A notice without a match gives one card with an empty compare result when strangers are
    // shown, otherwise none.
    if (element.compareInfoVec.empty()) {
        if (m_parm.showStranger)
            cards.append(CompareCardInfo { element.snap, OstrelCompareInfo(), PicturePin() });
        else
            qDebug() << "AttendanceVideo::processCompareNotify   compareInfoVec.empty ";
        return cards;
    }
    for (const OstrelCompareInfo &match : element.compareInfoVec) {
        if (match.person_id != kStrangerId || m_parm.showStranger)
            cards.append(CompareCardInfo { element.snap, match, PicturePin() });
    }
    return cards;
}

void AttendanceVideo::slotCompareNotifyReceived(OstrelCompareNotifyMessageList list)
{
    for (const OstrelCompareNotifyInfo &element : list) {
        for (const CompareCardInfo &card : processCompareNotify(element))
            compareFaceNotifyReceived(card);
    }
}

void AttendanceVideo::compareFaceNotifyReceived(const CompareCardInfo &card)
{
    // Cards that arrive while the page is hidden are dropped, not kept for later; nothing is
    // downloaded for them.
    if (!isVisible())
        return;
    if (m_downloads->queue(card, true) == SnapshotDownloads::NoServer)
        setTips(tr("TK_ConnectYXAFaile! ") + QString::fromStdString(card.snap.source.server_uid),
            ZqMessageBoxFlowDownWidget::Warning);
}

// Runs when a card's download is done; its two picture addresses are read as file paths here. Both
// pictures have to load, or neither the list nor the carousel gets the card. The person's picture
// is read just for this check, while the snapshot goes on to the slide.
void AttendanceVideo::processTransEvent(const CompareCardInfo &card)
{
    qDebug() << "AttendanceVideo::processTransEvent" << QString::fromStdString(card.match.archive.get_name());
    const QString snapshotPath = QString::fromStdString(card.snap.source.snap_url);
    const QString personPath = QString::fromStdString(card.match.person_url);
    const QImage snapshot = BoundedImageReader::read(snapshotPath);
    if (snapshot.isNull() || BoundedImageReader::read(personPath).isNull()) {
        qDebug() << "AttendanceVideo::processTransEvent a picture does not load" << snapshotPath << personPath;
        return;
    }
    m_widgetCompare->addAttendanceCard(card);
    addPictureFlowSlide(card, snapshot);
}

// Paints in two layers: snapshot and texts onto the background, then the result into the border. A
// missing picture gives a null image, which addPictureFlowSlide leaves out.
QImage AttendanceVideo::paintSlide(const QImage &snapshot, const QString &name, const QString &time,
    const QString &group, const QString &device)
{
    // A copy that shares its pixels with the cached background until the painter writes to it, so
    // the cache stays unpainted. The border is copied the same way below.
    QImage card = slidePicture(kCardBackground);
    const QImage &border = slidePicture(kCardBorder);
    if (card.isNull() || border.isNull() || snapshot.isNull())
        return QImage();
    QPainter painter(&card);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Stretched to the frame's exact size, whatever the snapshot's own proportions.
    painter.drawImage(QPoint(83, 31), snapshot.scaled(258, 311, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.setPen(kSlideText);
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    // The rectangle reaches below the card, but the text sits at its top edge, 365, because only
    // horizontal centring is asked for.
    painter.drawText(QRect(0, 365, card.width(), card.height()), Qt::AlignHCenter, name);
    font.setPixelSize(20);
    painter.setFont(font);
    // With a point, drawText takes the baseline of the text, not its top.
    painter.drawText(QPoint(83, 446), time);
    painter.drawText(QPoint(83, 496), group);
    painter.drawText(QPoint(83, 539), device);
    // Painting has to be finished before the image is used as the source of the next painter.
    painter.end();
    QImage slide = border;
    QPainter framer(&slide);
    framer.drawImage(QPoint(23, 23), card);
    framer.end();
    return slide;
}

// Makes the slide from the stored card and snapshot, looking up name, group and device texts each
// time. That lets initTranslation repaint slides in a new language.
QImage AttendanceVideo::slideOf(const Slide &slide)
{
    const OstrelSnapTargetSource &source = slide.card.snap.source;
    const bool isStranger = slide.card.match.person_id == kStrangerId;
    const QString device = KptClient::getInstance()->getDisplayName(source.channel_uid);
    // Keeps the last eight characters: a text ending in 08:30:05 shows just that, and a shorter
    // one stays whole.
    const QString time = QString::fromStdString(source.snap_time).right(8);
    const QString name
        = isStranger ? tr("TK_Stranger") : QString::fromStdString(slide.card.match.archive.get_name());
    const QString group = isStranger ? QStringLiteral("......") : AttendanceCard::groupPath(slide.card.match.group_id);
    return paintSlide(slide.snapshot, name, time, group, device);
}

// Adds a slide at the end until kMaxSlides is reached; from then on the newest goes to the front
// and the oldest drops out. Before the first show there is no carousel and the card appears in the
// list alone.
void AttendanceVideo::addPictureFlowSlide(const CompareCardInfo &card, const QImage &snapshot)
{
    if (!m_pictureFlow)
        return;
    const Slide shown { card, snapshot };
    const QImage slide = slideOf(shown);
    if (!slide.isNull()) {
        if (m_pictureFlow->slideCount() >= kMaxSlides) {
            // Runs from the back so that an image is copied before it is overwritten. With A, B, C
            // and room for three, C becomes B, B becomes A, and the new slide takes the first
            // place.
            for (int index = kMaxSlides - 1; index > 0; --index)
                m_pictureFlow->setSlide(index, m_pictureFlow->slideImage(index - 1));
            m_pictureFlow->setSlide(0, slide);
            m_slides.prepend(shown);
        } else {
            m_pictureFlow->addSlide(slide);
            m_slides.append(shown);
        }
        // Cuts off the entry whose image was just pushed out and keeps the data in step with the
        // carousel.
        m_slides.resize(m_pictureFlow->slideCount());
    }
    m_pictureFlow->setCenterIndex(1);
    // Starting a running timer begins its time anew, so in a quick run of cards the carousel is
    // cleared after the last one.
    m_slideTimer->start();
    m_clearTimer->start();
}

void AttendanceVideo::slot_showSlice()
{
    m_slideTimer->stop();
    if (m_pictureFlow)
        m_pictureFlow->showSlide(0);
}

void AttendanceVideo::slot_clearPictrueFlow()
{
    m_clearTimer->stop();
    // Emptied together with the carousel, as the two are matched by index.
    m_slides.clear();
    if (m_pictureFlow)
        m_pictureFlow->clear();
}

// Joins the parts the settings switch on, each followed by a blank: name "Li" and time "08:30"
// without a suffix give "Li 08:30 ". Kind 2 uses the sign-in settings, 3 the sign-out and 1 the
// other ones; an unknown kind, or all parts off, gives an empty text.
QString AttendanceVideo::buildSpeechText(
    const AttendancePreviewParm &parm, const QString &name, const QString &time, int kind)
{
    const AttendanceTextSetting *setting = nullptr;
    QString fallback;
    switch (kind) {
    case 2:
        setting = &parm.library.signIn;
        fallback = tr("TK_AttendanceSuccess");
        break;
    case 3:
        setting = &parm.library.signOut;
        fallback = tr("TK_AttendanceSuccess");
        break;
    case 1:
        setting = &parm.library.other;
        fallback = tr("TK_Hello");
        break;
    default:
        return QString();
    }
    QString text;
    if (setting->showName)
        text += name + QLatin1Char(' ');
    if (setting->showTime)
        text += time + QLatin1Char(' ');
    // A stored text may be the key written before a language was chosen:
    // it is spoken translated, as the settings dialog shows it.
    if (setting->showSuffix)
        text += (setting->suffixText.isEmpty() ? fallback : AppTranslationHelper::translate(setting->suffixText))
            + QLatin1Char(' ');
    return text;
}

// An empty name means a stranger. For a known person, period 0 speaks for sign-in and sign-out but
// not for kind 1, and period 1 speaks for all three kinds. A stranger hears something in period 1
// alone, and then just the suffix, without name or time. An empty result means silence.
QString AttendanceVideo::greetingText(
    const AttendancePreviewParm &parm, const QString &name, const QString &time, int kind)
{
    if (!name.isEmpty()) {
        switch (parm.library.period) {
        case 0:
            if (kind == 1) {
                qDebug() << "AttendanceVideo::slotAttendanceSuccess library Invaite Period";
                return QString();
            }
            return buildSpeechText(parm, name, time, kind);
        case 1:
            return buildSpeechText(parm, name, time, kind);
        default:
            return QString();
        }
    }
    switch (parm.periodStranger) {
    case 0:
        qDebug() << "AttendanceVideo::slotAttendanceSuccess stranger Invaite Period";
        return QString();
    case 1:
        if (!parm.stranger.showSuffix)
            return QString();
        return (parm.stranger.suffixText.isEmpty() ? tr("TK_Welcome")
                                                   : AppTranslationHelper::translate(parm.stranger.suffixText))
            + QLatin1Char(' ');
    default:
        return QString();
    }
}

void AttendanceVideo::slotAttendanceSuccess(QString name, QString time, int kind)
{
    // With the sound off the greeting is dropped, not saved up for when it is turned on again.
    if (!m_isSoundOn)
        return;
    const QString text = greetingText(m_parm, name, time, kind);
    if (!text.isEmpty())
        SpeechHelper::getInstance()->addSpeech(text);
}

// The new settings count for notices and greetings from now on; cards already in the list are not
// filtered again.
void AttendanceVideo::slotPreviewParmChanged(AttendancePreviewParm parm)
{
    qDebug() << "AttendanceVideo::slotPreviewParmChanged ";
    m_parm = parm;
    applyCardSize(parm.cardSize);
}

void AttendanceVideo::on_pushButtonSound_clicked()
{
    m_isSoundOn = !m_isSoundOn;
    m_pushButtonSound->setIcon(QIcon(QLatin1String(m_isSoundOn ? kSoundOn : kSoundOff)));
    // Switching off also ends speech that is already under way.
    if (!m_isSoundOn)
        SpeechHelper::getInstance()->stopSpeech();
}

void AttendanceVideo::on_pushButtonSet_clicked()
{
    // Created at the first click and reused. The connection is made in the same block, so one
    // change in the dialog runs the slot once, however often the dialog was opened.
    if (!m_settings) {
        m_settings = new AttendancePreviewSettings(this);
        connect(m_settings, &AttendancePreviewSettings::ParmChanged, this, &AttendanceVideo::slotPreviewParmChanged);
    }
    m_settings->showInCenter();
}

/*
 * Searches recorded face snapshots by time, camera and optionally a sample picture, and shows the
 * hits as cards. A click leads through a short timer to slotFuzzyQuery; without a sample the
 * platform answers one request, with a sample the picture is uploaded to each analysis server and
 * hits arrive as notifications. Both ways meet in downloadPic, then a worker thread scales the
 * face and a timer builds the card. Successes and failures are counted against the announced
 * total, and a match ends the run. m_searching marks a live run; m_bAddWidget says whether cards
 * are accepted.
 */
#include "SearchWidget.h"

#include "EnterPerson.h"
#include "FaceFileChooser.h"
#include "TickedChannels.h"
#include "BoundedImageReader.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KPTClientMapManager.h"
#include "KptClient.h"
#include "MapIpcInfo.h"
#include "NeighbourRegistry.h"
#include "CuKPTClientUserManager.h"
#include "Piclab.h"
#include "PictureBrowser.h"
#include "PromptWidget.h"
#include "TransTaskInfo.h"
#include "YXASearch.h"
#include "ZqFlowView.h"
#include "ZqLoaddingWidget.h"
#include "ZqTreeView.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr int kDeviceFilterKind = 10;
constexpr int kChannelPrivilege = 1;
constexpr int kMapPrivilege = 7;
constexpr int kPersonPrivilege = 13;
constexpr int kNodeTimeLimitMs = 3000;
constexpr int kRetryTimes = 3;
constexpr int kTimeoutSeconds = 3;
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// The attribute filters of a face search: -99999 stands for any value.
constexpr int kAttributeFilters[16]
    = { -99999, 0, 0, -99999, -99999, -99999, -99999, 0, 0, 0, 0, 0, -99999, 0, -99999, 0 };

// Shared by all pages of this class and read when a timer is started, so a change leaves a timer
// that is already running as it is.
int g_startMs = SearchWidget::kStartDelayMs;
int g_platformMs = SearchWidget::kPlatformLimitMs;
int g_pictureMs = SearchWidget::kPictureLimitMs;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// The parent owns the button, the layout merely places it. Without a focus policy a click leaves
// the keyboard focus where it was.
QPushButton *makeButton(QWidget *parent, const char *name, QLayout *layout)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(80, 30);
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    return button;
}

} // namespace

void SearchWidget::setTimerScale(int startMs, int platformMs, int pictureMs)
{
    // Zero or a negative value brings back the default: (10, 0, -1) gives a start delay of 10 ms
    // and the two normal limits.
    g_startMs = startMs > 0 ? startMs : kStartDelayMs;
    g_platformMs = platformMs > 0 ? platformMs : kPlatformLimitMs;
    g_pictureMs = pictureMs > 0 ? pictureMs : kPictureLimitMs;
}

SearchWidget::SearchWidget(QWidget *parent)
    : BaseWidget(parent)
    , m_searchTimer(new QTimer(this))
    , m_startTimer(new QTimer(this))
    , m_cardTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("SearchWidget"));
    m_searchTimer->setSingleShot(true);
    m_startTimer->setSingleShot(true);
    // The widgets and the list of key labels must exist before initTranslation can give them text.
    initForm();
    initTranslation();
    KptClient *client = KptClient::getInstance();
    // The client is one shared object and reports hits regardless of what this page is doing, so
    // the slot itself drops whatever comes while no search runs.
    connect(client, &KptClient::signalSearchSnapFaceNotifyReceived, this,
        &SearchWidget::slotSearchSnapFaceNotifyReceived);
    connect(m_searchTimer, &QTimer::timeout, this, &SearchWidget::slotSearchOutTime);
    // An interval of 0 fires on each turn of the event loop. The timer therefore runs only while
    // faces wait: prepareCard's finished handler starts it, buildReadyCards stops it.
    m_cardTimer->setInterval(0);
    connect(m_cardTimer, &QTimer::timeout, this, &SearchWidget::buildReadyCards);
    connect(m_startTimer, &QTimer::timeout, this, &SearchWidget::slotFuzzyQuery);
}

SearchWidget::~SearchWidget()
{
    // The face records are plain heap objects, not children of the page, so Qt's parent ownership
    // would not free them.
    dropPendingDownloads();
}

void SearchWidget::initForm()
{
    auto *row = new QHBoxLayout(this);
    // Left: the inputs.
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget"));
    left->setFixedWidth(240);
    auto *leftColumn = new QVBoxLayout(left);
    // The translation key stays on the label as a property and the label goes into m_keyLabels, so
    // initTranslation can look the text up again after a language change. QT_TRANSLATE_NOOP marks
    // the literal for the translation tools and returns it unchanged.
    auto addKeyLabel = [this](QWidget *parent, const char *name, const char *key, QLayout *layout) {
        auto *label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        label->setProperty("textKey", QLatin1String(key));
        m_keyLabels.append(label);
        layout->addWidget(label);
        return label;
    };
    addKeyLabel(left, "samplePictureLabel", QT_TRANSLATE_NOOP("QObject", "TK_Samplepicture"), leftColumn);
    m_sampleWidget = new Piclab(left);
    m_sampleWidget->setObjectName(QStringLiteral("sampleWidget"));
    m_sampleWidget->setType(7);
    // The filter turns a press on the empty frame into the file chooser, see eventFilter.
    m_sampleWidget->installEventFilter(this);
    connect(m_sampleWidget, &Piclab::signalDelete, this, &SearchWidget::slot_deletePicOperate);
    leftColumn->addWidget(m_sampleWidget, 0, Qt::AlignHCenter);
    addKeyLabel(left, "similarityLabel", QT_TRANSLATE_NOOP("QObject", "TK_Similarity"), leftColumn);
    auto *similarityRow = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, left);
    m_slider->setObjectName(QStringLiteral("horizontalSlider"));
    m_spinBox = new QSpinBox(left);
    m_spinBox->setObjectName(QStringLiteral("spinBox"));
    m_spinBox->setFixedSize(45, 30);
    for (auto *box : std::initializer_list<QAbstractSlider *> { m_slider })
        box->setRange(0, 100);
    m_spinBox->setRange(0, 100);
    m_slider->setValue(kDefaultSimilarity);
    m_spinBox->setValue(kDefaultSimilarity);
    // The two controls drive each other without looping, because setValue with an unchanged value
    // emits nothing: the slider moves to 80, the box follows to 80, and the slider is already
    // there.
    connect(m_slider, &QSlider::valueChanged, m_spinBox, &QSpinBox::setValue);
    connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), m_slider, &QSlider::setValue);
    // The enabled state is more than looks: fillRequest sends the similarity when the box is
    // enabled and 0 otherwise. It goes on with a sample picture and off when the sample is
    // removed.
    m_slider->setEnabled(false);
    m_spinBox->setEnabled(false);
    similarityRow->addWidget(m_slider, 4);
    similarityRow->addWidget(m_spinBox, 1);
    leftColumn->addLayout(similarityRow);
    addKeyLabel(left, "timeLabel", QT_TRANSLATE_NOOP("QObject", "TK_Time"), leftColumn);
    const QDateTime now = QDateTime::currentDateTime();
    m_startEdit = new QDateTimeEdit(left);
    m_startEdit->setObjectName(QStringLiteral("dateTimeEditStart"));
    m_endEdit = new QDateTimeEdit(left);
    m_endEdit->setObjectName(QStringLiteral("dateTimeEditEnd"));
    for (QDateTimeEdit *edit : { m_startEdit, m_endEdit }) {
        edit->setDisplayFormat(QLatin1String(kTimeFormat));
        edit->setCalendarPopup(true);
        edit->setMaximumDateTime(now.addDays(1));
        leftColumn->addWidget(edit);
    }
    m_startEdit->setDateTime(now.addDays(-1));
    m_endEdit->setDateTime(now);
    // Connected after the first values are set, so building the page does not run the correction.
    connect(m_startEdit, &QDateTimeEdit::dateTimeChanged, this, &SearchWidget::slotAdjustDatetime);
    connect(m_endEdit, &QDateTimeEdit::dateTimeChanged, this, &SearchWidget::slotAdjustDatetime);
    addKeyLabel(left, "deviceLabel", QT_TRANSLATE_NOOP("QObject", "TK_Device"), leftColumn);
    m_treeView = new ZqTreeView(left);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    leftColumn->addWidget(m_treeView, 1);
    auto *buttons = new QHBoxLayout;
    m_resetButton = makeButton(left, "resetPushButton", buttons);
    m_searchButton = makeButton(left, "searchPushButton", buttons);
    leftColumn->addLayout(buttons);
    row->addWidget(left);

    // Middle: the results.
    auto *middle = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    m_sequenceButton = makeButton(this, "sequencePushButton", tools);
    m_similarityButton = makeButton(this, "similarityPushButton", tools);
    m_sequenceButton->setIcon(QIcon(QStringLiteral(":/images/default/ai/filter_down.png")));
    m_similarityButton->setIcon(QIcon(QStringLiteral(":/images/default/ai/filter_up.png")));
    tools->addStretch();
    m_selectButton = makeButton(this, "selectPushButton", tools);
    m_trackButton = makeButton(this, "trackPushButton", tools);
    middle->addLayout(tools);
    m_stacked = new QStackedWidget(this);
    m_stacked->setObjectName(QStringLiteral("stackedWidgetTable"));
    m_flowView = new ZqFlowView(m_stacked, QMargins(60, 30, 60, 10), 20, 20, 20);
    m_flowView->setObjectName(QStringLiteral("stackedLayoutWidget"));
    m_prompt = new PromptWidget(m_stacked);
    m_prompt->setObjectName(QStringLiteral("tipWidget"));
    // The order fixes the page numbers used throughout: 0 is the card view, 1 the prompt.
    m_stacked->addWidget(m_flowView);
    m_stacked->addWidget(m_prompt);
    m_stacked->setCurrentIndex(1);
    m_prompt->setPromptText(QLatin1String(QT_TRANSLATE_NOOP("QObject", "TK_FaceSearch")));
    middle->addWidget(m_stacked, 1);
    row->addLayout(middle, 1);

    // Right: the detail panel.
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget_2"));
    right->setFixedWidth(288);
    auto *rightColumn = new QVBoxLayout(right);
    addKeyLabel(right, "detailslabel", QT_TRANSLATE_NOOP("QObject", "TK_details"), rightColumn);
    m_bigPicLabel = new QLabel(right);
    m_bigPicLabel->setObjectName(QStringLiteral("BigPiclabel"));
    m_bigPicLabel->setMinimumHeight(280);
    m_bigPicLabel->setAlignment(Qt::AlignCenter);
    rightColumn->addWidget(m_bigPicLabel);
    m_picBrowserBtn = new QPushButton(m_bigPicLabel);
    m_picBrowserBtn->setObjectName(QStringLiteral("m_picBrowserBtn"));
    m_picBrowserBtn->setFixedSize(24, 24);
    m_picBrowserBtn->setIcon(QIcon(QStringLiteral(":/images/default/ai/search.png")));
    m_picBrowserBtn->hide();
    connect(m_picBrowserBtn, &QPushButton::clicked, this, &SearchWidget::slot_showBigPicBrowser);
    addKeyLabel(right, "pictimeLabel", QT_TRANSLATE_NOOP("QObject", "TK_Time"), rightColumn);
    m_timeInfoLabel = new QLabel(right);
    m_timeInfoLabel->setObjectName(QStringLiteral("pictimeinfoLabel"));
    // Plain text keeps Qt from reading a value as rich text, so a camera name with angle brackets
    // appears as it was entered.
    m_timeInfoLabel->setTextFormat(Qt::PlainText);
    rightColumn->addWidget(m_timeInfoLabel);
    addKeyLabel(right, "picdeviceLabel", QT_TRANSLATE_NOOP("QObject", "TK_Device"), rightColumn);
    m_deviceInfoLabel = new QLabel(right);
    m_deviceInfoLabel->setObjectName(QStringLiteral("deviceinfoLabel"));
    m_deviceInfoLabel->setTextFormat(Qt::PlainText);
    rightColumn->addWidget(m_deviceInfoLabel);
    auto *actions = new QHBoxLayout;
    m_imageSearchButton = makeButton(right, "imageSearchPushButton", actions);
    m_addToLibButton = makeButton(right, "addtoLibPushButton", actions);
    rightColumn->addLayout(actions);
    rightColumn->addStretch();
    row->addWidget(right);

    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    offerTrack();
    m_trackButton->setEnabled(false);
    m_addToLibButton->setVisible(users->hasMenuPrivilege(kPersonPrivilege));
    // The first card built switches this on, in slotAddWidget.
    m_selectButton->setEnabled(false);
    m_loading = new ZqLoaddingWidget(this);

    connect(m_resetButton, &QPushButton::clicked, this, &SearchWidget::on_resetPushButton_clicked);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchWidget::on_searchPushButton_clicked);
    connect(m_sequenceButton, &QPushButton::clicked, this, &SearchWidget::on_sequencePushButton_clicked);
    connect(m_similarityButton, &QPushButton::clicked, this, &SearchWidget::on_similarityPushButton_clicked);
    connect(m_selectButton, &QPushButton::clicked, this, &SearchWidget::on_selectPushButton_clicked);
    connect(m_trackButton, &QPushButton::clicked, this, &SearchWidget::on_trackPushButton_clicked);
    connect(m_imageSearchButton, &QPushButton::clicked, this, &SearchWidget::on_imageSearchPushButton_clicked);
    connect(m_addToLibButton, &QPushButton::clicked, this, &SearchWidget::on_addtoLibPushButton_clicked);
}

void SearchWidget::initTranslation()
{
    for (QLabel *label : qAsConst(m_keyLabels))
        label->setText(QObject::tr(label->property("textKey").toByteArray().constData()));
    m_resetButton->setText(QObject::tr("TK_Reset"));
    // The label follows the run, so a language change in the middle of a search still offers to
    // stop it.
    m_searchButton->setText(m_searching ? QObject::tr("TK_StopQuery") : QObject::tr("TK_search"));
    m_sequenceButton->setText(QObject::tr("TK_sequence"));
    m_similarityButton->setText(QObject::tr("TK_Similarity"));
    m_selectButton->setText(QObject::tr("TK_select"));
    m_trackButton->setText(QObject::tr("TK_track"));
    m_imageSearchButton->setText(QObject::tr("TK_SearchbyImage"));
    m_addToLibButton->setText(QObject::tr("TK_AddtoLib"));
    // The tree keeps its ticks; names and tips follow in place.
    if (m_isTreeBuilt) {
        KptClient *client = KptClient::getInstance();
        client->updateOrgaTree(m_treeView);
        client->showDeviceTree(m_treeView);
    }
}

void SearchWidget::doAfterWidgetShow()
{
    offerTrack();
    // The tree is built on the first show and kept from then on, with the user's ticks; later
    // language changes update it in place.
    if (!m_isTreeBuilt)
        organizeDeviceTree();
}

void SearchWidget::setTips(const QString &message, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    // Text and kind are kept before the base class shows the message, so the last one can be read
    // back.
    m_lastTip = message;
    m_lastTipKind = int(kind);
    BaseWidget::setTips(message, kind);
}

void SearchWidget::processSpecialParam(ParamMap params)
{
    qInfo() << "SearchWidget::processSpecialParam";
    if (params.isEmpty())
        return;
    // One value of the map is used, as the path of a sample picture. The search itself is left for
    // the user to start.
    setSamplePicture(params.first());
}

void SearchWidget::setSamplePicture(const QString &path)
{
    // The picture is decoded here just to learn whether it can be read. An unreadable file gives a
    // warning and leaves the earlier sample in place.
    if (path.isEmpty() || BoundedImageReader::read(path).isNull()) {
        setTips(QObject::tr("TK_LoadFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_sampleWidget->setPicture(path);
    m_samplePicPath = path;
    m_slider->setEnabled(true);
    m_spinBox->setEnabled(true);
}

void SearchWidget::slot_deletePicOperate()
{
    m_samplePicPath.clear();
    m_slider->setEnabled(false);
    m_spinBox->setEnabled(false);
}

void SearchWidget::on_uploadPushButton_clicked()
{
    QString path = FaceFileChooser::openFile(
        this, QObject::tr("Open File"), QDir::currentPath(), QStringLiteral("*.png *.jpg *.bmp"));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path leaves the present sample untouched and raises no warning.
    if (!path.isEmpty())
        setSamplePicture(path);
}

bool SearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    // One filter serves the sample frame and the result cards; membership in m_cardInfos tells a
    // card from other Piclab widgets. Returning true consumes the press, so the widget does not
    // handle it as well.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_sampleWidget && !m_sampleWidget->hasPicture()) {
            on_uploadPushButton_clicked();
            return true;
        }
        auto *card = qobject_cast<Piclab *>(watched);
        if (card && m_cardInfos.contains(card)) {
            slotShowPicLab(card);
            return true;
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void SearchWidget::organizeDeviceTree()
{
    KptClient *client = KptClient::getInstance();
    m_treeView->clearItemData();
    m_treeView->setShowToolTip(true);
    m_treeView->setItemCheckable(true);
    client->addOrgNodesToTree(m_treeView);
    std::vector<OstrelDevice> devices = client->getCurUserDevices();
    // The list is narrowed before the nodes are made, so devices filtered out here get no place in
    // the tree.
    KptClient::filterDevices(devices, kDeviceFilterKind);
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), kChannelPrivilege);
    if (!nodes.isEmpty())
        m_treeView->appendItemData(nodes, true);
    m_treeView->expandAllNodes();
    m_treeView->setDragEnable(false);
    m_isTreeBuilt = true;
}

void SearchWidget::slotAdjustDatetime(const QDateTime &changed)
{
    const QDateTime limit = QDateTime::currentDateTime().addDays(1);
    // Changing a maximum or a value below can emit dateTimeChanged and enter this slot again. The
    // flag turns those nested calls away, so one edit by the user gives one correction.
    if (m_isAdjusting)
        return;
    m_isAdjusting = true;
    // The limit moves with the clock; a page left open for days would otherwise refuse the current
    // date.
    m_startEdit->setMaximumDateTime(limit);
    m_endEdit->setMaximumDateTime(limit);
    // sender() tells which edit the user moved. That one keeps its value and the other follows, so
    // the slot has to be reached through a signal.
    const bool isStart = sender() == m_startEdit;
    const qint64 days = m_startEdit->dateTime().daysTo(m_endEdit->dateTime());
    // daysTo counts dates, not hours. With the end on 5 March, moving the start to 10 March gives
    // -5, and the end is set to 10 April, or to the maximum set above if that is earlier. A window
    // longer than kMaxWindowDays is corrected the same way.
    if (days < 0 || days > kMaxWindowDays) {
        if (isStart)
            m_endEdit->setDateTime(changed.addMonths(1));
        else
            m_startEdit->setDateTime(changed.addMonths(-1));
    }
    m_isAdjusting = false;
}

void SearchWidget::slotPicWidgetClear()
{
    m_bAddWidget = false;
    // The view lets go of the cards before they are deleted, so it never lays out a dead widget.
    // The pointers in the shown, selected and current card are dropped along with them.
    m_flowView->clear();
    m_shownCards.clear();
    for (Piclab *card : m_cardInfos.keys())
        delete card;
    m_cardInfos.clear();
    m_selectedCards.clear();
    m_duplicateCount = 0;
    m_currentCard = nullptr;
    // Cards are accepted again from here on. preStartSearch relies on this, since stopping the
    // previous run switched it off.
    m_bAddWidget = true;
    qInfo() << "SearchWidget::slotPicWidgetClear  end";
}

void SearchWidget::on_resetPushButton_clicked()
{
    qInfo() << "SearchWidget::on_resetPushButton_clicked ";
    m_slider->setEnabled(false);
    m_spinBox->setEnabled(false);
    m_spinBox->setValue(kDefaultSimilarity);
    m_sampleWidget->slotDeletePic();
    m_samplePicPath.clear();
    const QDateTime now = QDateTime::currentDateTime();
    // Held while both edits are set, so that the new start does not make slotAdjustDatetime move
    // the old end.
    m_isAdjusting = true;
    m_startEdit->setDateTime(now.addDays(-1));
    m_endEdit->setDateTime(now);
    m_isAdjusting = false;
    m_bigPicPath.clear();
    m_curChannelUid.clear();
    // This must come before stopAnimation, which clears m_searching: stopSearch returns at once
    // without that flag, and the servers would not be told to stop.
    stopAllSearch();
    stopAnimation();
    slotPicWidgetClear();
    m_bigPicLabel->clear();
    m_picBrowserBtn->hide();
    m_timeInfoLabel->clear();
    m_deviceInfoLabel->clear();
    m_trackButton->setEnabled(false);
    m_selectButton->setEnabled(false);
    m_stacked->setCurrentIndex(1);
    m_prompt->setPromptText(QLatin1String(QT_TRANSLATE_NOOP("QObject", "TK_FaceSearch")));
    m_treeView->setRootCheckState(Qt::Checked);
    // Set this late on purpose of order: stopAllSearch above reads the old value to decide whether
    // servers have to be stopped.
    m_noSample = true;
    dropPendingDownloads();
}

// --- The run ---------------------------------------------------------------

void SearchWidget::on_searchPushButton_clicked()
{
    qInfo() << "SearchWidget::on_searchPushButton_clicked ";
    // The search button keeps its own state in setButtonEnable, so it can be clicked again during
    // the delay. That restarts the single-shot timer, and two quick clicks still give one call of
    // slotFuzzyQuery.
    setButtonEnable(false);
    m_startTimer->start(g_startMs);
}

void SearchWidget::setButtonEnable(bool on)
{
    // These three buttons follow rules of their own: a card exists, two cards are chosen, a run
    // may be stopped. Their states are saved before the sweep and put back after it.
    const bool select = m_selectButton->isEnabled();
    const bool track = m_trackButton->isEnabled();
    const bool search = m_searchButton->isEnabled();
    // findChildren goes down through the nested widgets, so the buttons inside the panels and
    // other child widgets are switched too.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setEnabled(on);
    m_startEdit->setEnabled(on);
    m_endEdit->setEnabled(on);
    m_treeView->setEnabled(on);
    m_selectButton->setEnabled(select);
    m_trackButton->setEnabled(track);
    m_searchButton->setEnabled(search);
}

void SearchWidget::slotFuzzyQuery()
{
    m_startTimer->stop();
    // The same button starts and stops, and m_searching decides which. Stopping keeps what has
    // arrived so far and shows it.
    if (m_searching) {
        KPTClientFileTranser::getInstance()->cancelTransTask(m_downloadTaskIds);
        m_downloadTaskIds.clear();
        // Faces already downloaded become cards now, because dropPendingDownloads would discard
        // them and stopAllSearch switches m_bAddWidget off. stopAnimation comes after
        // stopAllSearch, since it clears the m_searching flag that stopSearch checks.
        cardPreparedFaces();
        dropPendingDownloads();
        stopAllSearch();
        stopAnimation();
        loadPicWidget();
        setTips(QObject::tr("TK_StopQuery"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_searchButton->setText(QObject::tr("TK_StopQuery"));
    // Decides the route of the whole run: the time limit, the visible similarity tags, the first
    // sort order and how the end is recognised all depend on it. It must be set before
    // preStartSearch.
    m_noSample = !m_sampleWidget->hasPicture() || m_samplePicPath.isEmpty();
    if (!preStartSearch()) {
        m_searchButton->setText(QObject::tr("TK_Search"));
        return;
    }
    // Zeroed before a request goes out, because a hit can be refused and counted while the answer
    // is still being handled.
    m_totalCount = 0;
    m_successCount = 0;
    m_failCount = 0;
    if (m_noSample)
        searchSnapFaceFromCMU();
    else
        uploadPic(m_samplePicPath);
}

bool SearchWidget::preStartSearch()
{
    qInfo() << "SearchWidget::preStartSearch  begin";
    m_stacked->setCurrentIndex(0);
    m_loading->startLoadding(0);
    // Results of the last run go first, cards before downloads. Tasks are then cancelled and their
    // records freed, so a late event finds no id and cannot put an old face among the new ones.
    slotPicWidgetClear();
    m_bigPicLabel->clear();
    m_picBrowserBtn->hide();
    m_bigPicPath.clear();
    m_timeInfoLabel->clear();
    m_deviceInfoLabel->clear();
    KPTClientFileTranser::getInstance()->cancelTransTask(m_downloadTaskIds);
    m_downloadTaskIds.clear();
    dropPendingDownloads();
    // The call also fills m_yxaChannelMap, on which both search routes run. Code 0 means ready; 1
    // to 3 index the warnings below, so a new code needs a new text there.
    const int code = getYXAAndChannelsSelected();
    qInfo() << "SearchWidget::preStartSearch  mid" << code;
    if (code == 0) {
        startAnimation();
        return true;
    }
    m_loading->stopLoadding();
    static const char *const warnings[] = { "", QT_TRANSLATE_NOOP("QObject", "TK_NoDeviceSelected"),
        QT_TRANSLATE_NOOP("QObject", "TK_NoYXAConfig"), QT_TRANSLATE_NOOP("QObject", "TK_TimeOut") };
    setTips(QObject::tr(warnings[code]), ZqMessageBoxFlowDownWidget::Warning);
    m_stacked->setCurrentIndex(1);
    setButtonEnable(true);
    m_searchButton->setEnabled(true);
    qInfo() << "SearchWidget::preStartSearch end";
    return false;
}

int SearchWidget::getYXAAndChannelsSelected()
{
    QVector<Node> nodes;
    // The ticked nodes are grouped into server handle and channel uids; the result code is passed
    // on for preStartSearch to turn into a warning.
    m_treeView->getCheckedItemData(nodes, false);
    return TickedChannels::collect(nodes, m_yxaChannelMap, kNodeTimeLimitMs);
}

void SearchWidget::startAnimation()
{
    m_searchButton->setText(QObject::tr("TK_StopQuery"));
    m_searching = true;
    // Everything goes off and the search button comes back on the next line, now as the way to
    // stop.
    setButtonEnable(false);
    m_searchButton->setEnabled(true);
    m_selectButton->setText(QObject::tr("TK_select"));
    m_sampleWidget->setAnimationEnabled(true);
    m_sequenceButton->setIcon(QIcon(QStringLiteral(":/images/default/ai/filter_down.png")));
    m_similarityButton->setIcon(QIcon(QStringLiteral(":/images/default/ai/filter_down.png")));
    m_loading->startLoadding(0);
    // The limit covers the whole run and depends on m_noSample. Running out is not a failure:
    // slotSearchOutTime shows the cards that made it.
    m_searchTimer->start(m_noSample ? g_platformMs : g_pictureMs);
    qInfo() << "SearchWidget::startAnimation ";
}

void SearchWidget::stopAnimation()
{
    m_searchButton->setText(QObject::tr("TK_Search"));
    // From here on late notifications, a time-out or a finished download no longer affect the run,
    // because their handlers check this flag.
    m_searching = false;
    m_searchTimer->stop();
    m_sampleWidget->setAnimationEnabled(false);
    setButtonEnable(true);
    // Needed in addition, as setButtonEnable puts the search button back to the state it had.
    m_searchButton->setEnabled(true);
    m_loading->stopLoadding();
    qInfo() << "SearchWidget::stopAnimation ";
}

void SearchWidget::fillRequest(OstrelSearchSnapFaceRequestMessage &request) const
{
    request.start_time = m_startEdit->dateTime().toString(QLatin1String(kTimeFormat)).toStdString();
    request.end_time = m_endEdit->dateTime().toString(QLatin1String(kTimeFormat)).toStdString();
    // One page is asked for and no further one follows, so kPageSize caps what a single request
    // can ask for.
    request.page_num = 1;
    request.page_size = kPageSize;
    // A disabled box means there is no sample to compare with, and 0 is sent in place of the
    // number it shows.
    request.similarity = m_spinBox->isEnabled() ? m_spinBox->value() : 0;
    request.attributes.assign(std::begin(kAttributeFilters), std::end(kAttributeFilters));
}

void SearchWidget::uploadPic(const QString &path)
{
    // A local failure ends the search at once: no server could ever answer.
    QString fullPath;
    QString relativePath;
    if (path.isEmpty()
        || !KPTClientAIManager::copyToLocalRegistDir(path, QStringLiteral("tmp"), fullPath, relativePath)) {
        qWarning() << "SearchWidget::uploadPic copy failed" << path;
        stopAnimation();
        m_stacked->setCurrentIndex(1);
        m_prompt->setPromptText(QLatin1String(QT_TRANSLATE_NOOP("QObject", "TK_Norecords")));
        setTips(QObject::tr("TK_UploadFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The relative path is both the target name of the upload and the name sent in the search
    // request, which is how a server finds the sample.
    m_remotePicName = relativePath;
    // The tasks of the previous run are deleted before new ones are stored under the same uids.
    qDeleteAll(m_yxaSearches);
    m_yxaSearches.clear();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    for (auto it = m_yxaChannelMap.constBegin(); it != m_yxaChannelMap.constEnd(); ++it) {
        auto *task = new YXASearch(this);
        // Each server gets a task and a map with its single entry, so its upload, answer and
        // failure are tracked apart from the others.
        auto *small = new YXAChannelMap;
        small->insert(it.key(), it.value());
        task->setYXAChannelMap(small);
        // The key has to match the uid that slotSearchSnapFaceFromYXA and the notifications look
        // up. If the task has none yet, the manager supplies it from the handle.
        QString uid = task->getUid();
        if (uid.isEmpty())
            uid = manager->getYXAServerUid(it.key());
        m_yxaSearches.insert(uid, task);
        // Connected before the transfer is queued, so the outcome cannot arrive unheard.
        connect(task, &YXASearch::upLoadSuccess, this, &SearchWidget::slotSearchSnapFaceFromYXA);
        connect(task, &YXASearch::upLoadFail, this, &SearchWidget::uploadFailed);
        TransTaskInfo transfer;
        // Direction 1 is the upload, while downloadPic uses 0. The events go to the task object,
        // not to this page.
        transfer.init(it.key(), { { fullPath, relativePath } }, 1, task, small);
        KPTClientFileTranser::getInstance()->addTransTask(transfer);
    }
}

void SearchWidget::uploadFailed(const QString &uid)
{
    qWarning() << "SearchWidget upload failed on" << uid;
    if (!m_searching)
        return;
    // The uid is merely logged; the tasks' own states decide. With one server failed and another
    // still searching, isYXASearchFinished returns false and the run goes on. The comma expression
    // calls it and returns nothing.
    for (YXASearch *task : qAsConst(m_yxaSearches)) {
        if (task->getState() != YXASearch::Failed)
            return isYXASearchFinished(), void();
    }
    // Every upload failed: nothing can come back.
    stopAnimation();
    m_stacked->setCurrentIndex(1);
    m_prompt->setPromptText(QLatin1String(QT_TRANSLATE_NOOP("QObject", "TK_Norecords")));
    setTips(QObject::tr("TK_UploadFailed"), ZqMessageBoxFlowDownWidget::Warning);
}

void SearchWidget::slotSearchSnapFaceFromYXA(YXAChannelMap *map)
{
    // An upload can complete after the user has stopped; the search request is then not sent.
    if (!map || map->isEmpty() || !m_searching)
        return;
    const int handle = map->firstKey();
    OstrelSearchSnapFaceRequestMessage request;
    fillRequest(request);
    request.setChannelUIDList(map->first());
    request.setFaceUrlList({ m_remotePicName.toStdString() });
    OstrelSearchSnapFaceResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const bool isSent = manager->searchSnapFace(handle, request, response) && response.getCode() == 0;
    if (isSent) {
        qInfo() << "SearchWidget::slotSearchSnapFaceFromYXA: search finish  " << response.total;
        // With hits to come, the task stays in the searching state and the notifications finish
        // it. Zero hits or an error bring no notification, so the task is settled below instead.
        if (response.total > 0) {
            m_bAddWidget = true;
            m_stacked->setCurrentIndex(0);
            m_prompt->setPromptText(QLatin1String(QT_TRANSLATE_NOOP("QObject", "TK_Searching")));
            return;
        }
    }
    // Matched by the server's uid: the small map is freed after this call.
    YXASearch *task = m_yxaSearches.value(manager->getYXAServerUid(handle));
    if (task) {
        task->setState(isSent ? YXASearch::Answered : YXASearch::Failed);
        task->stopTimer();
    }
    qInfo() << "SearchWidget::slotSearchSnapFaceFromYXA " << isSent
            << (isSent ? QStringLiteral("TK_Empty") : manager->getLastErrorString());
    // This server may have been the last one open, in which case the run ends here.
    isYXASearchFinished();
}

void SearchWidget::slotSearchSnapFaceNotifyReceived(OstrelSearchSnapFaceInfoList list, int total, bool isEnd)
{
    if (!m_searching) {
        qInfo() << " SearchWidget::slotSearchSnapFaceNotifyReceived  already stop search! drop msg";
        return;
    }
    // Messages before the last carry the hits, and each hit starts a download. Handling events in
    // between keeps the window alive, but also lets the user stop, hence the check of m_searching
    // after every hit.
    if (!isEnd) {
        const OstrelSearchSnapFaceInfoList hits = list;
        for (const OstrelSearchSnapFaceInfo &hit : hits) {
            downloadPic(text(hit.face_url), text(hit.image_url), hit);
            QCoreApplication::processEvents();
            if (!m_searching)
                return;
        }
        return;
    }
    qInfo() << " SearchWidget::slotSearchSnapFaceNotifyReceived  size" << list.size() << " total " << total
            << " end " << isEnd;
    if (list.empty()) {
        qInfo() << "SearchWidget::slotSearchSnapFaceNotifyReceived  faceInfoList is empty";
    } else {
        // In the last message the final record merely names the server. Its task receives the
        // announced total, which is what the counted downloads must add up to.
        const QString uid = text(list.back().server_uid);
        YXASearch *task = m_yxaSearches.value(uid);
        if (task && task->getUid() == uid) {
            task->setTotal(total);
            task->setState(YXASearch::Answered);
            task->stopTimer();
        }
    }
    isYXASearchFinished();
}

void SearchWidget::downloadPic(const QString &faceUrl, const QString &sceneUrl, const OstrelSearchSnapFaceInfo &info)
{
    // Each way out of this method without a task goes through countFailure. A hit that was skipped
    // without being counted would keep the sum below the total, and the run would last until the
    // time limit.
    if (faceUrl.isEmpty()) {
        qWarning() << "SearchWidget::downloadPic Failed" << text(info.server_uid);
        countFailure();
        return;
    }
    const QString faceLocal = KPTClientAIManager::getLocalPicPath(faceUrl);
    const QString sceneLocal = KPTClientAIManager::getUniqueLocalPicPath(sceneUrl, false);
    // The scene picture is optional: an empty address is accepted and the face is fetched alone. A
    // given address that yields no local path refuses the whole hit.
    if (faceLocal.isEmpty() || (!sceneUrl.isEmpty() && sceneLocal.isEmpty())) {
        qWarning() << "SearchWidget::downloadPic refused a path outside the picture folder" << faceUrl << sceneUrl;
        countFailure();
        return;
    }
    QList<QPair<QString, QString>> files { { faceLocal, faceUrl } };
    if (!sceneUrl.isEmpty())
        files.append({ sceneLocal, sceneUrl });
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(text(info.server_uid));
    if (handle <= 0) {
        qWarning() << "SearchWidget::downloadPic ConnectYXAFaile!" << text(info.server_uid);
        countFailure();
        return;
    }
    // The target folders are created first, as the two files may belong in different ones.
    for (const auto &file : files)
        QDir().mkpath(QFileInfo(file.first).absolutePath());
    // The caller's record goes away with its list, so the download gets a copy. m_pendingDownloads
    // owns it until processTransEvent or dropPendingDownloads takes it out.
    auto *copy = new OstrelSearchSnapFaceInfo(info);
    TransTaskInfo task;
    task.init(handle, files, 0, this, copy);
    task.retryTimes = kRetryTimes;
    task.timeout = kTimeoutSeconds;
    // Entered before the task is queued, because an event whose id is not in the map is ignored.
    m_pendingDownloads.insert(task.taskId, copy);
    m_downloadTaskIds.append(task.taskId);
    KPTClientFileTranser::getInstance()->addTransTask(task);
}

bool SearchWidget::event(QEvent *event)
{
    // Transfer progress arrives as a custom event sent to this page, as named in the task's init
    // call.
    if (event->type() == FileTransStateChangedEvent::EventType) {
        processTransEvent(static_cast<FileTransStateChangedEvent *>(event));
        event->accept();
        return true;
    }
    return BaseWidget::event(event);
}

void SearchWidget::processTransEvent(FileTransStateChangedEvent *event)
{
    // Only the page's own downloads; a task it no longer holds was
    // cancelled or belongs to an earlier search.
    auto found = m_pendingDownloads.find(event->m_nTaskId);
    if (found == m_pendingDownloads.end() || event->m_nTransType != 0)
        return;
    // The file index counts from 1. For a face with its scene, 100 percent at file 1 of 2 is not
    // the end; 100 at file 2 of 2 is. A progress of -1 ends the task at any file.
    const bool isLast = event->m_nFileIndex == event->m_nFileCount;
    if (event->m_nProgress != -1 && !(event->m_nProgress == 100 && isLast))
        return;
    OstrelSearchSnapFaceInfo *info = found.value();
    // Taken out before anything is counted, so the record has one owner: it is deleted here on
    // failure or handed to prepareCard.
    m_pendingDownloads.erase(found);
    m_downloadTaskIds.removeAll(event->m_nTaskId);
    if (event->m_nProgress == -1) {
        delete info;
        countFailure();
        return;
    }
    prepareCard(info);
}

void SearchWidget::prepareCard(OstrelSearchSnapFaceInfo *info)
{
    // Reading and scaling a face takes longer than building its card, and
    // the downloads end in bursts: the GUI thread only builds the card.
    auto *watcher = new QFutureWatcher<QImage>(this);
    // The watcher is the key under which the record is owned while its face is read.
    m_preparing.insert(watcher, info);
    // Connected before setFuture, since a read that finishes quickly could otherwise signal before
    // anyone listens.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        // The faces are ready in bursts: the cards are built a slice of the
        // event loop's time at a time.
        m_readyFaces.append(watcher);
        if (!m_cardTimer->isActive())
            m_cardTimer->start();
    });
    // The worker receives a path and a size, never the record or a widget. The record can
    // therefore be freed in the GUI thread while a read is still running.
    watcher->setFuture(QtConcurrent::run(&Piclab::loadScaled,
        KPTClientAIManager::getLocalPicPath(text(info->face_url)), QSize(Piclab::kFixedWidth, Piclab::kFixedHeight),
        4));
}

void SearchWidget::buildReadyCards()
{
    QElapsedTimer slice;
    slice.start();
    // The clock is checked before each card, so a slice overruns by one card at most. Faces left
    // over wait for the next turn of the event loop.
    while (!m_readyFaces.isEmpty() && slice.elapsed() < kCardSliceMs)
        cardPrepared(m_readyFaces.takeFirst(), true);
    if (m_readyFaces.isEmpty())
        m_cardTimer->stop();
}

void SearchWidget::cardPrepared(QFutureWatcher<QImage> *watcher, bool isCounted)
{
    // When called from cardPreparedFaces the watcher may also be waiting in the ready queue; it is
    // removed there so that buildReadyCards does not meet it again.
    m_readyFaces.removeOne(watcher);
    OstrelSearchSnapFaceInfo *info = m_preparing.take(watcher);
    // Without this, a finished signal still to be delivered would put the watcher back into the
    // ready queue.
    watcher->disconnect(this);
    watcher->deleteLater();
    if (!info)
        return;
    // Counts finished downloads, not cards. slotAddWidget may turn a duplicate or an unreadable
    // face away, yet it belongs to the announced total and has to be counted.
    ++m_successCount;
    slotAddWidget(info, watcher->result());
    delete info;
    // False while a run is being stopped: the caller ends it and must not have the normal finish
    // run in between.
    if (isCounted)
        downloadFinished();
}

void SearchWidget::cardPreparedFaces()
{
    // keys() returns a copy, which is needed because cardPrepared removes entries from the map.
    // Waiting blocks the GUI thread until the reads already started are through.
    for (QFutureWatcher<QImage> *watcher : m_preparing.keys()) {
        watcher->waitForFinished();
        cardPrepared(watcher, false);
    }
}

void SearchWidget::countFailure()
{
    ++m_failCount;
    downloadFinished();
}

void SearchWidget::downloadFinished()
{
    if (!m_searching)
        return;
    // The platform's total is known before the first download, so the sum alone decides: of 20
    // hits, 18 successes and 2 failures end the run. With a sample, each server must have reported
    // first.
    if (m_noSample) {
        if (m_successCount + m_failCount == m_totalCount)
            afterStopSearch(m_totalCount);
        return;
    }
    isYXASearchFinished();
}

bool SearchWidget::isYXASearchFinished()
{
    int sum = 0;
    for (YXASearch *task : qAsConst(m_yxaSearches)) {
        if (!task) {
            qWarning() << "SearchWidget::isYXASearchFinished  search  is nullptr";
            continue;
        }
        // One server still searching keeps the run open, whatever has been downloaded so far,
        // because its total is not known.
        if (task->getState() == YXASearch::Searching) {
            m_bAddWidget = true;
            return false;
        }
        sum += task->getTotal();
    }
    m_totalCount = sum;
    // Totals of 12 and 8 make 20, so 17 successes and 3 failures finish the run. A return of true
    // means that no server is searching any more; downloads may still be open.
    if (m_searching && sum == m_successCount + m_failCount) {
        qInfo() << "SearchWidget::isYXASearchFinished Finished " << sum;
        afterStopSearch(sum);
    }
    return true;
}

void SearchWidget::afterStopSearch(int total)
{
    if (!m_searching)
        return;
    // Clears m_searching, so a second call for the same run returns at the check above.
    stopAnimation();
    ++m_finishedCount;
    setTips(QObject::tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
    qInfo() << "SearchWidget::afterStopSearch  total piclabcount success fail" << total << m_flowView->count()
            << m_successCount << m_failCount;
    m_flowView->clear();
    m_shownCards.clear();
    // Hits without a single card, for instance when every download failed, are shown as no
    // records.
    if (total > 0 && !m_cardInfos.isEmpty()) {
        loadPicWidget();
    } else {
        m_prompt->setPromptText(QLatin1String(QT_TRANSLATE_NOOP("QObject", "TK_Norecords")));
        m_stacked->setCurrentIndex(1);
    }
}

void SearchWidget::searchSnapFaceFromCMU()
{
    qInfo() << "SearchWidget::searchSnapFaceFromCMU";
    OstrelSearchSnapFaceRequestMessage request;
    fillRequest(request);
    // The platform takes the channels of all servers in one request, sent on the login handle, and
    // its answer contains the hits directly.
    for (auto it = m_yxaChannelMap.constBegin(); it != m_yxaChannelMap.constEnd(); ++it) {
        for (const std::string &uid : it.value())
            request.addChannelUID(uid);
    }
    OstrelSearchSnapFaceResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->searchSnapFace(KptClient::getInstance()->getLoginHandle(), request, response)
        || response.getCode() != 0) {
        const QString error = manager->getLastErrorString();
        m_stacked->setCurrentIndex(1);
        m_bAddWidget = false;
        stopAnimation();
        setTips(QObject::tr("TK_GetFailed") + error, ZqMessageBoxFlowDownWidget::Error);
        qWarning() << "SearchWidget::searchSnapFaceFromCMU error " << error;
        m_prompt->setPromptText(QLatin1String(QT_TRANSLATE_NOOP("QObject", "TK_Norecords")));
        return;
    }
    m_stacked->setCurrentIndex(0);
    const OstrelSearchSnapFaceInfoList hits = response.snaps;
    const int count = int(hits.size());
    // An empty result has to finish here, since no download will ever end and trigger the count.
    if (count == 0) {
        qInfo() << "SearchWidget::searchSnapFaceFromCMU download Finished" << 0;
        afterStopSearch(0);
        return;
    }
    // Set before the first download is requested: a refused hit is counted inside the loop and
    // compared with this total.
    m_totalCount = count;
    m_successCount = 0;
    m_failCount = 0;
    qInfo() << "SearchWidget::searchSnapFaceFromCMU count " << count;
    for (int i = 0; i < count; ++i) {
        downloadPic(text(hits[i].face_url), text(hits[i].image_url), hits[i]);
        // A refused hit may be the one that completes the count and ends the run within
        // downloadPic.
        if (!m_searching)
            return;
        if ((i + 1) % 10 == 0)
            QCoreApplication::processEvents();
    }
}

void SearchWidget::stopSearch(long handle)
{
    // A call after stopAnimation does nothing, so the servers are stopped while the flag is still
    // set.
    if (!m_searching)
        return;
    OstrelStopSearchSnapFaceRequestMessage request;
    OstrelStopSearchSnapFaceResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (manager->stopSearchSnapFace(int(handle), request, response)) {
        YXASearch *task = m_yxaSearches.value(manager->getYXAServerUid(int(handle)));
        if (task) {
            // Settles the task and stops its timer once the server has accepted the stop. If the
            // request fails, the task keeps its state and the reason is logged.
            task->setState(YXASearch::Answered);
            task->stopTimer();
        }
    } else {
        qWarning() << "SearchWidget::stopSearch" << manager->getLastErrorString();
    }
}

void SearchWidget::stopAllSearch()
{
    // Cards are refused from here on, so faces worth keeping must be built before this call. Only
    // a sample search leaves servers at work; the platform has already answered its single
    // request.
    m_bAddWidget = false;
    if (!m_noSample) {
        for (int handle : m_yxaChannelMap.keys())
            stopSearch(handle);
    }
    qInfo() << "SearchWidget::stopAllSearch";
}

void SearchWidget::dropPendingDownloads()
{
    // The transfers are cancelled before their records are freed. An event already on its way then
    // finds no id in the map and is ignored.
    if (!m_pendingDownloads.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_pendingDownloads.keys());
    qDeleteAll(m_pendingDownloads);
    m_pendingDownloads.clear();
    // A face still being read is dropped with its watcher; the worker's
    // result goes nowhere.
    for (auto it = m_preparing.begin(); it != m_preparing.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->deleteLater();
        delete it.value();
    }
    m_preparing.clear();
    m_readyFaces.clear();
    m_cardTimer->stop();
}

void SearchWidget::slotSearchOutTime()
{
    if (!m_searching)
        return;
    qInfo() << "SearchWidget::slotSearchOutTime ";
    // The same order as a stop by the user: cancel the transfers, build the faces that are ready,
    // drop the rest, stop the servers, then show the cards.
    KPTClientFileTranser::getInstance()->cancelTransTask(m_downloadTaskIds);
    m_downloadTaskIds.clear();
    cardPreparedFaces();
    dropPendingDownloads();
    stopAllSearch();
    stopAnimation();
    loadPicWidget();
    setTips(QObject::tr("TK_Timeout"), ZqMessageBoxFlowDownWidget::Warning);
}

// --- Results ---------------------------------------------------------------

void SearchWidget::slotAddWidget(OstrelSearchSnapFaceInfo *info)
{
    // This form reads the face itself, in the calling thread. When cards are not accepted the
    // reading is skipped and an empty image passed on, which the other form never looks at.
    slotAddWidget(info,
        m_bAddWidget ? Piclab::loadScaled(KPTClientAIManager::getLocalPicPath(text(info->face_url)),
                           QSize(Piclab::kFixedWidth, Piclab::kFixedHeight), 4)
                     : QImage());
}

void SearchWidget::slotAddWidget(OstrelSearchSnapFaceInfo *info, const QImage &face)
{
    if (!m_bAddWidget) {
        qInfo() << "SearchWidget::slotAddWidget  bAddWidget  total" << m_totalCount << "current"
                << m_flowView->count();
        return;
    }
    const QString facePath = KPTClientAIManager::getLocalPicPath(text(info->face_url));
    if (face.isNull()) {
        qWarning() << "SearchWidget::slotAddWidget pixmap is null url " << facePath;
        return;
    }
    // The face address identifies a hit, so the same face reported twice gives one card. The
    // record stays with the caller in every case; the map below stores a copy.
    for (const OstrelSearchSnapFaceInfo &shown : qAsConst(m_cardInfos)) {
        if (shown.face_url == info->face_url) {
            qInfo() << "SearchWidget::slotAddWidget url compare   " << text(shown.face_url) << "new"
                    << text(info->face_url);
            ++m_duplicateCount;
            return;
        }
    }
    // Made where the view keeps its cards, hidden until the search ends.
    auto *card = new Piclab(m_flowView->contentWidget());
    card->setType(4);
    card->setScaledPicture(facePath, face);
    // sortByType reads this text back as the sort key. int() cuts the decimals, so 87.9 would read
    // 87%, and cards that show the same number rank as equal.
    card->setTagText(QString::number(int(info->similarity)) + QLatin1Char('%'));
    card->setTagVisible(!m_noSample);
    card->setSecondLabelText(text(info->snap_time));
    card->setThirdLabelText(KptClient::getInstance()->getDisplayName(info->channel_uid));
    card->hide();
    connect(card, &Piclab::signalTopCheck, this, &SearchWidget::slotSelectPicChanged);
    // The path is asked for at the time of the click, and the connection ends with the card.
    connect(card, &Piclab::signalTopAdd, this, [this, card] { slotAddPersonInfo(card->getPicPath()); });
    connect(card, &Piclab::signalAdd, this, [this, card] { slotAddPersonInfo(card->getPicPath()); });
    card->installEventFilter(this);
    m_cardInfos.insert(card, *info);
    m_selectButton->setEnabled(true);
}

QList<Piclab *> SearchWidget::sortByType(int type, QList<Piclab *> cards) const
{
    // Both directions are sorted ascending here; showSorted reverses the list for the descending
    // ones.
    if (type == SimilarityAscending || type == SimilarityDescending) {
        QList<QPair<float, Piclab *>> keyed;
        for (Piclab *card : cards) {
            bool isNumber = false;
            // The part before the percent sign is the key, 87 for 87%. A card whose tag is not a
            // number is left out of the result, and so out of the view.
            const float value = card->getTagText().section(QLatin1Char('%'), 0, 0).toFloat(&isNumber);
            if (!isNumber) {
                qWarning() << "similarList is empty" << card->getTagText();
                continue;
            }
            keyed.append({ value, card });
        }
        std::stable_sort(keyed.begin(), keyed.end(),
            [](const QPair<float, Piclab *> &a, const QPair<float, Piclab *> &b) { return a.first < b.first; });
        QList<Piclab *> sorted;
        for (const auto &pair : keyed)
            sorted.append(pair.second);
        return sorted;
    }
    // The times are compared as text, which gives the right order as long as they run from year to
    // second with leading zeros.
    std::stable_sort(cards.begin(), cards.end(),
        [](Piclab *a, Piclab *b) { return a->getSecondLabelText() < b->getSecondLabelText(); });
    return cards;
}

void SearchWidget::clearFlowLayout()
{
    m_flowView->clear();
    m_shownCards.clear();
}

void SearchWidget::showSorted(int type)
{
    // Remembered so that the next click on a sort button knows which direction to turn to.
    m_sortType = type;
    QList<Piclab *> sorted = sortByType(type, m_cardInfos.keys());
    if (type == TimeDescending || type == SimilarityDescending)
        std::reverse(sorted.begin(), sorted.end());
    m_shownCards = sorted;
    m_flowView->setWidgets(QList<QWidget *>(sorted.begin(), sorted.end()));
    // Cards are created hidden and first appear here, after the view has them in order.
    for (Piclab *card : qAsConst(sorted))
        card->show();
    if (!sorted.isEmpty())
        m_stacked->setCurrentIndex(0);
}

void SearchWidget::loadPicWidget()
{
    QElapsedTimer elapsed;
    elapsed.start();
    // A run without a sample starts with the oldest snapshot, one with a sample starts with the
    // best match.
    showSorted(m_noSample ? TimeAscending : SimilarityDescending);
    qInfo() << "SearchWidget::loadPicWidget" << m_shownCards.size() << "cards in" << elapsed.elapsed() << "ms";
}

void SearchWidget::on_sequencePushButton_clicked()
{
    if (m_cardInfos.isEmpty())
        return;
    // After a platform search, sorted by ascending time, the first click turns the order round.
    // Coming from a similarity order, it starts with ascending time.
    const int type = m_sortType == TimeAscending ? TimeDescending : TimeAscending;
    m_sequenceButton->setIcon(QIcon(QLatin1String(
        type == TimeDescending ? ":/images/default/ai/filter_down_hover.png" : ":/images/default/ai/filter_up_hover.png")));
    showSorted(type);
}

void SearchWidget::on_similarityPushButton_clicked()
{
    if (m_cardInfos.isEmpty())
        return;
    const int type = m_sortType == SimilarityAscending ? SimilarityDescending : SimilarityAscending;
    m_similarityButton->setIcon(QIcon(QLatin1String(type == SimilarityDescending
            ? ":/images/default/ai/filter_down_hover.png"
            : ":/images/default/ai/filter_up_hover.png")));
    showSorted(type);
}

void SearchWidget::on_selectPushButton_clicked()
{
    if (m_cardInfos.isEmpty())
        return;
    // The button's text is the mode flag, so whatever sets the text also decides what the next
    // click does; startAnimation sets it back for a new run.
    const bool toSelection = m_selectButton->text().trimmed() == QObject::tr("TK_select");
    m_selectButton->setText(toSelection ? QObject::tr("TK_deselection") : QObject::tr("TK_select"));
    // Type 4 is what slotAddWidget gives a new card, 3 is the type for choosing cards.
    const int kind = toSelection ? 3 : 4;
    for (Piclab *card : m_cardInfos.keys()) {
        if (card->getType() != kind)
            card->setType(kind);
    }
}

void SearchWidget::slotSelectPicChanged(bool checked)
{
    // The card is known through sender(), so this works as a slot of the card's signal, not as a
    // direct call.
    auto *card = qobject_cast<Piclab *>(sender());
    if (!card)
        return;
    if (checked && !m_selectedCards.contains(card))
        m_selectedCards.append(card);
    else if (!checked)
        m_selectedCards.removeAll(card);
    // Two chosen cards enable the track. Whether they come from different cameras is checked when
    // it is requested.
    m_trackButton->setEnabled(m_selectedCards.size() > 1);
}

void SearchWidget::slotShowPicLab(Piclab *card)
{
    m_currentCard = card;
    card->setFocus();
    const OstrelSearchSnapFaceInfo hit = m_cardInfos.value(card);
    const QString scenePath = KPTClientAIManager::getUniqueLocalPicPath(text(hit.image_url), false);
    QImage image;
    // The scene may be absent or unreadable. The picture is then blank, while time and camera are
    // still shown from the record.
    if (!scenePath.isEmpty() && !(image = BoundedImageReader::read(scenePath)).isNull()) {
        m_bigPicLabel->setPixmap(QPixmap::fromImage(
            image.scaled(m_bigPicLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_bigPicLabel->clear();
    }
    m_timeInfoLabel->setText(text(hit.snap_time));
    m_deviceInfoLabel->setText(KptClient::getInstance()->getDisplayName(hit.channel_uid));
    m_bigPicPath = scenePath;
    m_curChannelUid = text(hit.channel_uid);
    m_picBrowserBtn->setVisible(!scenePath.isEmpty());
    // The button sits on the label without a layout and is placed in its lower right corner by
    // hand: on a label of 280 by 280 the 24 pixel button goes to 256, 256.
    m_picBrowserBtn->move(m_bigPicLabel->width() - m_picBrowserBtn->width(),
        m_bigPicLabel->height() - m_picBrowserBtn->height());
}

void SearchWidget::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    // Neither the loading sign nor the browse button is held by a layout, so both have to be moved
    // after each change of size.
    m_loading->moveToCenter();
    m_picBrowserBtn->move(m_bigPicLabel->width() - m_picBrowserBtn->width(),
        m_bigPicLabel->height() - m_picBrowserBtn->height());
}

void SearchWidget::slot_showBigPicBrowser()
{
    if (m_bigPicPath.isEmpty() || !m_currentCard)
        return;
    // Created at the first use and kept, so the signal is connected once.
    if (!m_pictureBrowser) {
        m_pictureBrowser = new PictureBrowser(this);
        QScreen *screen = this->screen();
        // A screen 1080 high gives a height of 930 and a width of 930 * 16 / 9 = 1653. Multiplying
        // first keeps the integer division from losing more than a fraction.
        const int height = (screen ? screen->geometry().height() : 1080) - 150;
        m_pictureBrowser->resize(height * 16 / 9, height);
        connect(m_pictureBrowser, &PictureBrowser::searchByImage, this, &SearchWidget::searchByImage);
    }
    const OstrelSearchSnapFaceInfo hit = m_cardInfos.value(m_currentCard);
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(text(hit.server_uid));
    // Browse type 0 lists the faces found on the scene. A server that is not connected is passed
    // as handle 0.
    m_pictureBrowser->showPicture(m_bigPicPath, 0, handle > 0 ? handle : 0);
}

void SearchWidget::on_imageSearchPushButton_clicked()
{
    if (!m_currentCard) {
        setTips(QObject::tr("TK_SelectImage"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    searchByImage(m_currentCard->getPicPath());
}

void SearchWidget::searchByImage(const QString &path)
{
    if (!m_currentCard) {
        setTips(QObject::tr("TK_SelectImage"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // A result becomes the next sample and the search starts through the button's own slot, with
    // the same delay and checks.
    setSamplePicture(path);
    on_searchPushButton_clicked();
}

void SearchWidget::on_addtoLibPushButton_clicked()
{
    if (!m_currentCard) {
        setTips(QObject::tr("TK_NO_Picture"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    slotAddPersonInfo(m_currentCard->getPicPath());
}

void SearchWidget::slotAddPersonInfo(const QString &path)
{
    if (!m_enterPerson)
        m_enterPerson = new EnterPerson(this);
    // The dialog is reused, so the previous connection is removed first. Otherwise each opening
    // would add one more, and a single new person would raise several messages.
    disconnect(m_enterPerson, &EnterPerson::signalAddPerson, nullptr, nullptr);
    connect(m_enterPerson, &EnterPerson::signalAddPerson, this,
        [this] { setTips(QObject::tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success); });
    m_enterPerson->setPicture(path);
    m_enterPerson->setPersonId(-1, QString());
}

// --- Track on the map --------------------------------------------------------

void SearchWidget::offerTrack()
{
    // The replay dialog belongs to the e-map; without it there is no track.
    m_trackButton->setVisible(CuKPTClientUserManager::getInstance()->hasMenuPrivilege(kMapPrivilege)
        && NeighbourRegistry::hasNeighbour(QLatin1String(NeighbourRegistry::TrackReplayDialog)));
}

QPoint SearchWidget::parsePoint(const std::string &value)
{
    // "120,45" gives (120, 45). Fewer than two parts give the origin, a part that is not a number
    // counts as 0, and further parts are ignored.
    const QStringList parts = text(value).split(QLatin1Char(','));
    if (parts.size() < 2)
        return QPoint(0, 0);
    return QPoint(parts.at(0).toInt(), parts.at(1).toInt());
}

void SearchWidget::on_trackPushButton_clicked()
{
    const std::vector<OstrelLocalMap> maps = KPTClientMapManager::getInstance()->getMapList();
    if (maps.empty()) {
        setTips(QObject::tr("TK_HaveNoMap"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    KptClient *client = KptClient::getInstance();
    // Map id -> the ids of the channels placed on it, by ascending map id.
    QMap<int, QSet<int>> placed;
    bool anyPlaced = false;
    for (const OstrelLocalMap &map : maps) {
        QMap<int, OstrelChannel> channels;
        client->getChannelsByMapId(map.get_id(), channels);
        const QList<int> ids = channels.keys();
        placed[map.get_id()] = QSet<int>(ids.begin(), ids.end());
        // Tells two cases apart for the user: no camera stands on any map, or the chosen cameras
        // do not share one.
        anyPlaced = anyPlaced || !ids.isEmpty();
    }
    if (!anyPlaced) {
        setTips(QObject::tr("TK_MapHaveNoDevicep"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }

    // The track follows the snapshot times, not the order in which the cards were ticked.
    m_selectedCards = sortByType(TimeAscending, m_selectedCards);
    QVector<OstrelChannel> route;
    QSet<int> routeIds;
    QStringList pictures;
    for (Piclab *card : qAsConst(m_selectedCards)) {
        auto found = m_cardInfos.constFind(card);
        if (found == m_cardInfos.constEnd()) {
            qCritical() << "SearchWidget::on_trackPushButton_clicked piclab miss!";
            continue;
        }
        const OstrelChannel *channel = client->getChannelByUid(found->channel_uid);
        // A hit whose channel the client no longer knows is passed over together with its picture.
        if (!channel)
            continue;
        route.append(*channel);
        routeIds.insert(channel->get_id());
        pictures.append(card->getPicPath());
    }

    int mapId = 0;
    bool isFound = false;
    for (auto it = placed.constBegin(); it != placed.constEnd(); ++it) {
        // The first map holding every camera of the route wins, which is the lowest id. For
        // cameras 3 and 7, map 1 with 3 and 5 is passed over and map 2 with 3, 7 and 9 is taken.
        // An empty route matches any map and is stopped by the point count below.
        if (it.value().contains(routeIds)) {
            mapId = it.key();
            isFound = true;
            break;
        }
    }
    if (!isFound) {
        setTips(QObject::tr("TK_DifferentMap"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelLocalMap map;
    if (!KPTClientMapManager::getInstance()->getMapInfoById(mapId, map))
        return;

    QVector<MapIpcInfo> points;
    for (const OstrelChannel &channel : qAsConst(route)) {
        // Snapshots in a row from one camera make one point, but a later return to it counts
        // again: A, A, B, A becomes A, B, A.
        if (!points.isEmpty() && points.last().channelId == channel.get_id())
            continue;
        const QPoint center = parsePoint(channel.get_position());
        const QPoint first = parsePoint(channel.get_point1());
        const QPoint second = parsePoint(channel.get_point2());
        points.append({ channel.get_id(), text(channel.get_channel_name()), center.x(), center.y(), first.x(),
            first.y(), second.x(), second.y() });
    }
    // A track runs from one camera to another: snapshots of one camera
    // alone (or in a row) have nowhere to go, and the replay is not opened.
    if (points.size() < 2) {
        setTips(QObject::tr("TK_SelectMoreIpc"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (!m_trackDialog) {
        // The dialog is created by name through the registry and kept for the next track. If none
        // can be created, the page stays as it is.
        m_trackDialog = NeighbourRegistry::createNeighbour(
            QLatin1String(NeighbourRegistry::TrackReplayDialog), this);
        if (!m_trackDialog)
            return;
    }
    // The order of these values is the agreement with setTrackInfoArgs: map address, points,
    // pictures and two numbers. The method is found by name at run time, so the compiler will not
    // notice a change on either side.
    const QVariantList args { text(map.get_local_map_url()), QVariant::fromValue(points), pictures, 5, 1 };
    bool isShown = false;
    // A direct call is needed to get the return value back. invokeMethod itself returns false if
    // the dialog has no such method, and both cases end in the warning.
    if (!QMetaObject::invokeMethod(m_trackDialog, "setTrackInfoArgs", Qt::DirectConnection,
            Q_RETURN_ARG(bool, isShown), Q_ARG(QVariantList, args))
        || !isShown)
        qWarning() << "SearchWidget::on_trackPushButton_clicked the track dialog took no track";
}

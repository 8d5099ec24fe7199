/*
 * Searches an analysis server for snapshots of vehicles or pedestrians and shows them as cards,
 * with details, full picture and clip for the chosen one. A search click waits a short delay, then
 * slot_FuzzyQuery collects the ticked cameras and runs one query. Thumbnails are fetched as
 * transfer tasks whose events come back through event() and turn into cards; a click on a card
 * fetches the full picture the same way. m_downloadJobs ties task ids to records, while
 * m_searching and three counters decide when a search is over. Old downloads and cards must be
 * dropped before a new page fills.
 */
#include "PersonCarSearchWidget.h"

#include "BoundedImageReader.h"
#include "FormAlarmVideoWidget.h"
#include "Piclab.h"
#include "PictureBrowser.h"
#include "SnapAttributeCodes.h"
#include "TickedChannels.h"

#include <AppTranslationHelper.h>
#include <FileTransStateChangedEvent.h>
#include <KPTClientAIManager.h>
#include <KPTClientFileTranser.h>
#include <KptClient.h>
#include <Node.h>
#include <SearchTimeWindow.h>
#include <StyleType.h>
#include <TransTaskInfo.h>
#include <ZqFlowView.h>
#include <ZqLoaddingWidget.h>
#include <ZqPageToolView.h>
#include <ZqTreeView.h>

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The two kinds of SnapDownloadJob. Thumbnails become cards and count towards the end of a search;
// full pictures fill the detail panel and stay out of the counters.
constexpr int kThumbnail = 0;
constexpr int kFullPicture = 1;
constexpr int kMultiObjectFilter = 6; // type-18 cameras only
constexpr int kClipPlayerType = 16;
constexpr int kRetryTimes = 3;
constexpr int kTimeoutSeconds = 3;
// Serves both as the display format of the time edits and as the text form of the begin and end
// times in the request, so a change here alters what is sent as well as what is shown.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// Condition boxes: object name, first code, last code, text of a code.
struct ConditionBox {
    // Must equal the object name set in buildForm: fillConditionBoxes finds the box by it and uses
    // the result without a null check.
    const char *name;
    // Codes run without gaps from first to last. One entry for any value stands in front of them,
    // so a box holds last - first + 2 entries: codes 0 to 6 give 8.
    int first;
    int last;
    // Asked for one code at a time, and again when the language changes, so that entries can be
    // relabelled in place.
    QString (*text)(int);
};

// Texts are numbered from 1, so number 2 reads index 1. A record with fewer texts gives an empty
// string. The number must be at least 1: 0 would pass the size test and make at() throw.
std::string textAt(const OstrelSnapRetrieval &record, int number)
{
    return int(record.texts.size()) >= number ? record.texts.at(size_t(number - 1)) : std::string();
}

// Numbers used by this widget: 1 is the server uid, 2 the thumbnail address, 3 the full picture
// address, 5 the channel uid and 7 the snapshot time.
QString qtext(const OstrelSnapRetrieval &record, int number)
{
    return QString::fromStdString(textAt(record, number));
}

// The captions, boxes and tool tips of the form, translated in the general
// context (their keys are shared with the other snapshot pages).
[[maybe_unused]] const char *const kFormKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "TK_Type"),
    QT_TRANSLATE_NOOP("QObject", "TK_Car"),
    QT_TRANSLATE_NOOP("QObject", "TK_Pedestrian"),
    QT_TRANSLATE_NOOP("QObject", "TK_Time"),
    QT_TRANSLATE_NOOP("QObject", "TK_Device"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.CarColor"),
    QT_TRANSLATE_NOOP("QObject", "TK_SelectAll"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.CarBrand"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.CarType"),
    QT_TRANSLATE_NOOP("QObject", "TK_MoveDirect"),
    QT_TRANSLATE_NOOP("QObject", "TK_Orientation"),
    QT_TRANSLATE_NOOP("QObject", "TK_LicensePlate"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.PersonSex"),
    QT_TRANSLATE_NOOP("QObject", "TK_AgeGroup"),
    QT_TRANSLATE_NOOP("QObject", "TK_Cycling"),
    QT_TRANSLATE_NOOP("QObject", "TK_Reset"),
    QT_TRANSLATE_NOOP("QObject", "TK_SearchResult"),
    QT_TRANSLATE_NOOP("QObject", "TK_details"),
    QT_TRANSLATE_NOOP("QObject", "TK_Face"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.PersonAge"),
    QT_TRANSLATE_NOOP("QObject", "TK_video"),
    QT_TRANSLATE_NOOP("QObject", "TK_Bicycle"),
    QT_TRANSLATE_NOOP("QObject", "TK_Motorcycle"),
    QT_TRANSLATE_NOOP("QObject", "TK_Noncycle"),
    QT_TRANSLATE_NOOP("QObject", "TK_Black"),
    QT_TRANSLATE_NOOP("QObject", "TK_Grey"),
    QT_TRANSLATE_NOOP("QObject", "TK_White"),
    QT_TRANSLATE_NOOP("QObject", "TK_Red"),
    QT_TRANSLATE_NOOP("QObject", "TK_Pink"),
    QT_TRANSLATE_NOOP("QObject", "TK_Brown"),
    QT_TRANSLATE_NOOP("QObject", "TK_Yellow"),
    QT_TRANSLATE_NOOP("QObject", "TK_Green"),
    QT_TRANSLATE_NOOP("QObject", "TK_Cyan"),
    QT_TRANSLATE_NOOP("QObject", "TK_Blue"),
    QT_TRANSLATE_NOOP("QObject", "TK_Purple"),
    QT_TRANSLATE_NOOP("QObject", "TK_other"),
};

} // namespace

// What a running transfer needs when it ends. The jobs are owned by m_downloadJobs through raw
// pointers and freed in processTransEvent or cancelDownloads.
struct PersonCarSearchWidget::SnapDownloadJob {
    // A copy, because the response that held the record is local to slot_GetSnapInfo and is gone
    // by the time the transfer ends.
    OstrelSnapRetrieval record;
    int kind = kThumbnail;
    bool isVehicle = true; // the kind of the search that found the record
};

// The order matters: initForm works on the widgets that buildForm creates, and the signals are
// connected last, so no device change or timeout reaches a half-built form.
PersonCarSearchWidget::PersonCarSearchWidget(QWidget *parent)
    : BaseWidget(parent)
{
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    buildForm();
    initForm();
    connect(KptClient::getInstance(), &KptClient::signalDeviceInfoChanged, this,
        &PersonCarSearchWidget::slot_DeviceInfoChanged);
    connect(m_searchTimer, &QTimer::timeout, this, &PersonCarSearchWidget::slot_SearchOutTime);
    connect(m_startTimer, &QTimer::timeout, this, &PersonCarSearchWidget::slot_FuzzyQuery);
}

// Running transfer tasks carry this widget as their receiver and point to its jobs, so they are
// cancelled before the members go away.
PersonCarSearchWidget::~PersonCarSearchWidget()
{
    cancelDownloads();
}

// Creates the widgets and layouts, but leaves captions empty: they are noted in m_texts with their
// keys, and initTranslation sets them. The object names are part of the logic, since detailLabel,
// nonMotorBox, fillConditionBoxes and the automatic slot connection at the end all rely on them.
void PersonCarSearchWidget::buildForm()
{
    setObjectName(QStringLiteral("PersonCarSearchWidget"));
    resize(1387, 814);
    // Registers the label in m_texts as it is created, so a caption made through this helper
    // follows a language change without further code.
    const auto text = [this](QWidget *parent, const char *name, const char *key) {
        auto *label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        m_texts.append({ label, key });
        return label;
    };
    const auto line = [](QWidget *parent, const char *name, bool isVertical = false) {
        auto *frame = new QFrame(parent);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(isVertical ? QFrame::VLine : QFrame::HLine);
        frame->setFrameShadow(QFrame::Sunken);
        setWidgetStyle(frame, FrameCutLine);
        return frame;
    };
    const auto combo = [](QWidget *parent, const char *name) {
        auto *box = new QComboBox(parent);
        box->setObjectName(QLatin1String(name));
        box->setMinimumHeight(30);
        return box;
    };
    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout_2"));
    page->setContentsMargins(2, 5, -1, 0);

    // --- Conditions ---
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget"));
    left->setFixedWidth(240);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setObjectName(QStringLiteral("verticalLayout_21"));
    leftLayout->setContentsMargins(6, 9, 3, -1);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(text(left, "snapTypeText", "TK_Type"));
    kindRow->addStretch();
    auto *kindButtons = new QHBoxLayout;
    kindButtons->setSpacing(0);
    m_carRadio = new QPushButton(left);
    m_carRadio->setObjectName(QStringLiteral("carRadio"));
    m_carRadio->setMaximumHeight(32);
    m_personRadio = new QPushButton(left);
    m_personRadio->setObjectName(QStringLiteral("personRadio"));
    m_personRadio->setMaximumHeight(32);
    m_texts.append({ m_carRadio, "TK_Car" });
    m_texts.append({ m_personRadio, "TK_Pedestrian" });
    kindButtons->addWidget(m_carRadio);
    kindButtons->addWidget(m_personRadio);
    kindRow->addLayout(kindButtons);
    leftLayout->addLayout(kindRow);
    leftLayout->addWidget(line(left, "line_5"));
    auto *scroll = new QScrollArea(left);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // Created without a parent because the scroll area takes ownership in setWidget further down.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setMaximumWidth(215);
    auto *conditions = new QVBoxLayout(contents);
    conditions->setObjectName(QStringLiteral("verticalLayout_20"));
    conditions->setContentsMargins(1, -1, 1, -1);
    conditions->addWidget(text(contents, "timeText", "TK_Time"));
    m_dateTimeEditStart = new QDateTimeEdit(contents);
    m_dateTimeEditStart->setObjectName(QStringLiteral("dateTimeEditStart"));
    m_dateTimeEditEnd = new QDateTimeEdit(contents);
    m_dateTimeEditEnd->setObjectName(QStringLiteral("dateTimeEditEnd"));
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        edit->setMinimumHeight(30);
        conditions->addWidget(edit);
    }
    conditions->addWidget(text(contents, "deviceText", "TK_Device"));
    m_treeView = new ZqTreeView(contents);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    // The conditions scroll on a low screen: the tree keeps room for a few
    // rows instead of shrinking to one.
    m_treeView->setMinimumHeight(160);
    m_treeView->setMaximumHeight(200);
    conditions->addWidget(m_treeView);

    m_carPropertyWidget = new QWidget(contents);
    m_carPropertyWidget->setObjectName(QStringLiteral("carPropertyWidget"));
    auto *car = new QVBoxLayout(m_carPropertyWidget);
    car->setContentsMargins(0, -1, 0, -1);
    car->addWidget(text(m_carPropertyWidget, "carColorText", "DB.SnapDetail.MajorType.CarColor"));
    m_checkBox_all_color = new QCheckBox(m_carPropertyWidget);
    m_checkBox_all_color->setObjectName(QStringLiteral("checkBox_all_color"));
    m_texts.append({ m_checkBox_all_color, "TK_SelectAll" });
    car->addWidget(m_checkBox_all_color);
    auto *colours = new QGridLayout;
    colours->setObjectName(QStringLiteral("gridLayout"));
    for (const auto &colour : SnapAttributeCodes::kColourButtons) {
        auto *button = new QPushButton(m_carPropertyWidget);
        button->setObjectName(QStringLiteral("btn_color_%1").arg(colour.button));
        button->setCheckable(true);
        button->setFixedSize(24, 24);
        button->setIcon(QIcon(SnapAttributeCodes::getColorPicPath(colour.code)));
        // Button numbers start at 1 and fill rows of six: button 6 lands in row 0, column 5, and
        // button 7 in row 1, column 0.
        colours->addWidget(button, (colour.button - 1) / 6, (colour.button - 1) % 6);
        // Kept twice on purpose: by colour code for the search request, and by button number for
        // the tool tips that initTranslation looks up.
        m_colorButtons.append({ colour.code, button });
        m_colourButtonsByNumber.insert(colour.button, button);
    }
    car->addLayout(colours);
    car->addWidget(text(m_carPropertyWidget, "carBrandText", "DB.SnapDetail.MajorType.CarBrand"));
    m_carBrandComboBox = combo(m_carPropertyWidget, "carBrandComboBox");
    car->addWidget(m_carBrandComboBox);
    car->addWidget(text(m_carPropertyWidget, "carTypeText", "DB.SnapDetail.MajorType.CarType"));
    m_carTypeComboBox = combo(m_carPropertyWidget, "carTypeComboBox");
    car->addWidget(m_carTypeComboBox);
    // The direction and orientation controls are created but hidden and put in no layout.
    // buildRequest still reads both boxes; with the first entry selected they ask for any value.
    QLabel *moveDirectText = text(m_carPropertyWidget, "moveDirectText", "TK_MoveDirect");
    m_moveDirectComboBox = combo(m_carPropertyWidget, "moveDirectComboBox");
    QLabel *orientationText = text(m_carPropertyWidget, "orientationText", "TK_Orientation");
    m_orientationComboBox = combo(m_carPropertyWidget, "orientationComboBox");
    for (QWidget *hidden : std::initializer_list<QWidget *> {
             moveDirectText, m_moveDirectComboBox, orientationText, m_orientationComboBox })
        hidden->hide();
    car->addWidget(text(m_carPropertyWidget, "carLincenseText", "TK_LicensePlate"));
    m_carLincenseLineEdit = new QLineEdit(m_carPropertyWidget);
    m_carLincenseLineEdit->setObjectName(QStringLiteral("carLincenseLineEdit"));
    m_carLincenseLineEdit->setMinimumHeight(30);
    car->addWidget(m_carLincenseLineEdit);
    conditions->addWidget(m_carPropertyWidget);

    m_personPropertyWidget = new QWidget(contents);
    m_personPropertyWidget->setObjectName(QStringLiteral("personPropertyWidget"));
    auto *person = new QVBoxLayout(m_personPropertyWidget);
    person->setContentsMargins(0, -1, 0, -1);
    person->addWidget(text(m_personPropertyWidget, "sexText", "DB.SnapDetail.MajorType.PersonSex"));
    m_SexComboBox = combo(m_personPropertyWidget, "SexComboBox");
    person->addWidget(m_SexComboBox);
    person->addWidget(text(m_personPropertyWidget, "ageText", "TK_AgeGroup"));
    m_AgeComboBox = combo(m_personPropertyWidget, "AgeComboBox");
    person->addWidget(m_AgeComboBox);
    person->addWidget(text(m_personPropertyWidget, "cyclingText", "TK_Cycling"));
    auto *cycling = new QGridLayout;
    cycling->setObjectName(QStringLiteral("gridLayout_2"));
    for (const auto &box : SnapAttributeCodes::kNonMotorBoxes) {
        auto *check = new QCheckBox(m_personPropertyWidget);
        check->setObjectName(QStringLiteral("checkBox_Cycling_%1").arg(box.box));
        m_texts.append({ check, box.textKey });
        // Two boxes to a row, numbered from 1: box 3 goes to row 1, column 0.
        cycling->addWidget(check, (box.box - 1) / 2, (box.box - 1) % 2);
        m_nonMotorChecks.append({ box.code, check });
    }
    person->addLayout(cycling);
    conditions->addWidget(m_personPropertyWidget);
    conditions->addStretch();
    scroll->setWidget(contents);
    leftLayout->addWidget(scroll);
    auto *buttons = new QHBoxLayout;
    m_pushButtonReset = new QPushButton(left);
    m_pushButtonReset->setObjectName(QStringLiteral("pushButtonReset"));
    m_texts.append({ m_pushButtonReset, "TK_Reset" });
    m_pushButtonsearch = new QPushButton(left);
    m_pushButtonsearch->setObjectName(QStringLiteral("pushButtonsearch"));
    for (QPushButton *button : { m_pushButtonReset, m_pushButtonsearch }) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMinimumSize(80, 30);
        buttons->addWidget(button);
    }
    leftLayout->addLayout(buttons);
    page->addWidget(left);
    page->addWidget(line(this, "line", true));

    // --- Results ---
    auto *result = new QWidget(this);
    result->setObjectName(QStringLiteral("widgetResult"));
    auto *resultLayout = new QVBoxLayout(result);
    resultLayout->setContentsMargins(0, -1, 0, -1);
    resultLayout->addWidget(text(result, "searchResultText", "TK_SearchResult"));
    resultLayout->addWidget(line(result, "line_4"));
    auto *stacked = new QStackedWidget(result);
    stacked->setObjectName(QStringLiteral("stackedWidget"));
    m_marginWidget = new ZqFlowView(stacked, QMargins(9, 9, 9, 9), 20, 20, 20);
    m_marginWidget->setObjectName(QStringLiteral("marginWidget"));
    stacked->addWidget(m_marginWidget);
    resultLayout->addWidget(stacked, 1);
    m_widgetPageTool = new ZqPageToolView(result);
    m_widgetPageTool->setObjectName(QStringLiteral("widgetPageTool"));
    resultLayout->addWidget(m_widgetPageTool);
    page->addWidget(result, 1);
    page->addWidget(line(this, "line_2", true));

    // --- Details ---
    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("widgetDetails"));
    details->setFixedWidth(288);
    auto *detailLayout = new QVBoxLayout(details);
    detailLayout->setSpacing(10);
    detailLayout->setContentsMargins(-1, 10, -1, 0);
    QLabel *detailsText = text(details, "detailsText", "TK_details");
    detailLayout->addWidget(detailsText);
    detailLayout->addWidget(line(details, "line_3"));
    m_BigPiclabel = new QLabel(details);
    m_BigPiclabel->setObjectName(QStringLiteral("BigPiclabel"));
    m_BigPiclabel->setMinimumHeight(180);
    m_BigPiclabel->setAlignment(Qt::AlignCenter);
    detailLayout->addWidget(m_BigPiclabel);
    auto *infoScroll = new QScrollArea(details);
    infoScroll->setObjectName(QStringLiteral("scrollArea_2"));
    infoScroll->setWidgetResizable(true);
    auto *info = new QWidget;
    info->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    auto *infoLayout = new QVBoxLayout(info);
    // Numbers the separator lines so that their object names stay unique. It is set anew before
    // some groups: 6 and 7 go to device and time, 13 to 16 to the person rows, 8 to 12 and then 17
    // to the car rows.
    int lineNumber = 6;
    // Adds a caption, a value and a separator. Rows that are not shown still get their labels, so
    // clearDetails and fillDetailLabels can write to every value label without asking whether it
    // is visible. The row layout is returned so that a caller can add to it.
    const auto row = [&](QWidget *parent, QVBoxLayout *layout, const char *caption, const char *key,
                         const char *value, bool isShown = true) {
        auto *rowLayout = new QHBoxLayout;
        QLabel *captionLabel = text(parent, caption, key);
        auto *valueLabel = new QLabel(parent);
        valueLabel->setObjectName(QLatin1String(value));
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The values come from records and device names. Without this, QLabel would guess the
        // format and could render text that looks like markup instead of showing it as it is.
        valueLabel->setTextFormat(Qt::PlainText);
        rowLayout->addWidget(captionLabel);
        rowLayout->addWidget(valueLabel, 1);
        layout->addLayout(rowLayout);
        QFrame *separator = line(parent, qPrintable(QStringLiteral("line_%1").arg(lineNumber++)));
        layout->addWidget(separator);
        if (!isShown) {
            captionLabel->hide();
            valueLabel->hide();
            separator->hide();
        }
        return rowLayout;
    };
    row(info, infoLayout, "picDeviceText", "TK_Device", "deviceinfoLabel");
    row(info, infoLayout, "picTimeText", "TK_Time", "pictimeinfoLabel");
    m_personInfoWidget = new QWidget(info);
    m_personInfoWidget->setObjectName(QStringLiteral("personInfoWidget"));
    auto *personInfo = new QVBoxLayout(m_personInfoWidget);
    personInfo->setContentsMargins(0, 0, 0, 0);
    lineNumber = 13;
    row(m_personInfoWidget, personInfo, "faceInfoText", "TK_Face", "faceInfoLabel", false);
    row(m_personInfoWidget, personInfo, "sexInfoText", "DB.SnapDetail.MajorType.PersonSex", "sexInfoLabel");
    row(m_personInfoWidget, personInfo, "ageInfoText", "DB.SnapDetail.MajorType.PersonAge", "ageInfoLabel");
    row(m_personInfoWidget, personInfo, "cyclingInfoText", "TK_Cycling", "cyclingInfoLabel");
    infoLayout->addWidget(m_personInfoWidget);
    m_carInfoWidget = new QWidget(info);
    m_carInfoWidget->setObjectName(QStringLiteral("carInfoWidget"));
    auto *carInfo = new QVBoxLayout(m_carInfoWidget);
    carInfo->setContentsMargins(0, 0, 0, 0);
    lineNumber = 8;
    row(m_carInfoWidget, carInfo, "carLincenseInfoText", "TK_LicensePlate", "carLincenseInfoLabel");
    QHBoxLayout *colourRow
        = row(m_carInfoWidget, carInfo, "carColorInfoText", "DB.SnapDetail.MajorType.CarColor", "carColorInfoLabel");
    auto *logo = new QLabel(m_carInfoWidget);
    logo->setObjectName(QStringLiteral("carColorLogoLabel"));
    logo->setMinimumSize(16, 16);
    // Index 1 puts the colour picture between the caption at 0 and the value label, which moves to
    // 2.
    colourRow->insertWidget(1, logo);
    row(m_carInfoWidget, carInfo, "carBrandInfoText", "DB.SnapDetail.MajorType.CarBrand", "carBrandInfoLabel");
    row(m_carInfoWidget, carInfo, "carTypeInfoText", "DB.SnapDetail.MajorType.CarType", "carTypeInfoLabel");
    row(m_carInfoWidget, carInfo, "moveDirectInfoText", "TK_MoveDirect", "moveDirectInfoLabel", false);
    lineNumber = 17;
    row(m_carInfoWidget, carInfo, "orientationInfoText", "TK_Orientation", "orientationInfoLabel", false);
    infoLayout->addWidget(m_carInfoWidget);
    infoLayout->addStretch();
    infoScroll->setWidget(info);
    detailLayout->addWidget(infoScroll, 1);
    QLabel *videoText = text(details, "videoText", "TK_video");
    detailLayout->addWidget(videoText);
    detailLayout->addWidget(line(details, "line_18"));
    m_videoArea = new QWidget(details);
    m_videoArea->setObjectName(QStringLiteral("videoWidget"));
    m_videoArea->setMinimumHeight(210);
    detailLayout->addWidget(m_videoArea);
    page->addWidget(details);
    for (QLabel *title : { detailsText, videoText }) {
        QFont font = title->font();
        font.setPointSize(12);
        font.setBold(true);
        title->setFont(font);
    }
    // Connects the slots named on_<object name>_<signal>, such as on_pushButtonsearch_clicked. It
    // looks through the existing children, so it has to run after they are created and named;
    // renaming an object silently cuts its slot off.
    QMetaObject::connectSlotsByName(this);
}

// Finds captions as well as values, at any depth below the widget. An unknown name gives null, and
// the callers use the result unchecked, so a name passed here must match one set in buildForm.
QLabel *PersonCarSearchWidget::detailLabel(const char *objectName) const
{
    return findChild<QLabel *>(QLatin1String(objectName));
}

// Takes the box number from the object name, counted from 1, not the code that is sent in a
// request.
QCheckBox *PersonCarSearchWidget::nonMotorBox(int number) const
{
    return findChild<QCheckBox *>(QStringLiteral("checkBox_Cycling_%1").arg(number));
}

void PersonCarSearchWidget::initStyle()
{
    setWidgetStyle(m_pushButtonReset, ButtonDefault);
    // The kind buttons show the chosen kind in the accent colour.
    setWidgetStyle(m_carRadio, ButtonRadio1);
    setWidgetStyle(m_personRadio, ButtonRadio1);
    setWidgetStyle(m_pushButtonsearch, ButtonDefault);
    for (const char *name : { "detailsText", "searchResultText", "snapTypeText", "timeText", "deviceText" })
        setWidgetStyle(detailLabel(name), LabelTitleLevel2);
}

// Brings the built form to its starting state. The overlay, time window, button group, video
// player and picture button are created just once, behind null checks, so another call resets
// values without doubling objects or connections.
void PersonCarSearchWidget::initForm()
{
    initStyle();
    if (!m_loading)
        m_loading = new ZqLoaddingWidget(this, false);
    m_carRadio->setChecked(true);
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        edit->setDisplayFormat(QLatin1String(kTimeFormat));
        edit->setCalendarPopup(true);
        QTextCharFormat weekend;
        weekend.setForeground(QColor(QStringLiteral("#CCCCCC")));
        edit->calendarWidget()->setWeekdayTextFormat(Qt::Saturday, weekend);
        edit->calendarWidget()->setWeekdayTextFormat(Qt::Sunday, weekend);
    }
    // Has to follow the loop above, so that the edits already have their format and calendar when
    // the window sets their times.
    if (!m_timeWindow)
        m_timeWindow = new SearchTimeWindow(m_dateTimeEditStart, m_dateTimeEditEnd, this);
    m_timeWindow->reset();
    if (!m_kindButtons) {
        m_kindButtons = new QButtonGroup(this);
        m_kindButtons->setExclusive(true);
        // A button that is not checkable ignores setChecked, so the car button can be selected as
        // the default only after this has run.
        m_carRadio->setCheckable(true);
        m_personRadio->setCheckable(true);
        m_kindButtons->addButton(m_carRadio);
        m_kindButtons->addButton(m_personRadio);
        connect(m_kindButtons, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &PersonCarSearchWidget::slot_switchPropertyWidget);
    }
    m_carRadio->setChecked(true);
    // buttonClicked is emitted for clicks and not for setChecked, so slot_switchPropertyWidget has
    // not run for the default kind. The person parts are hidden by hand to match the selected car
    // button.
    m_personPropertyWidget->hide();
    m_personInfoWidget->hide();
    initVideoWidget();
    if (!m_picBrowserBtn) {
        // A child of the picture label, so it floats over the picture. It stays hidden until
        // doAfterWidgetShow can place it from the label's real size.
        m_picBrowserBtn = new QPushButton(m_BigPiclabel);
        m_picBrowserBtn->setObjectName(QStringLiteral("m_picBrowserBtn"));
        m_picBrowserBtn->setFixedSize(20, 20);
        m_picBrowserBtn->setIcon(QIcon(QStringLiteral(":/images/default/ai/search.png")));
        connect(m_picBrowserBtn, &QPushButton::clicked, this, &PersonCarSearchWidget::slot_showPicBrowser);
        m_picBrowserBtn->hide();
    }
    fillConditionBoxes();
    m_carBrandComboBox->setEditable(true);
    // Works on the box's own model, so suggestions follow when fillConditionBoxes changes the
    // entry texts.
    auto *completer = new QCompleter(m_carBrandComboBox->model(), m_carBrandComboBox);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_carBrandComboBox->setCompleter(completer);
    // The entry for any brand plus brand codes 1 to 64. A longer code range in fillConditionBoxes
    // needs a higher limit here, or the last entries are dropped.
    m_carBrandComboBox->setMaxCount(65);
    // Text typed by the user must not become an entry: fillConditionBoxes compares the entry count
    // and maps codes to positions.
    m_carBrandComboBox->setInsertPolicy(QComboBox::NoInsert);
    m_checkBox_all_color->setChecked(true);
    // Called directly because toggled is emitted on a change alone; a box that was already ticked
    // would leave the colour buttons as they are.
    on_checkBox_all_color_toggled(true);
    for (const auto &check : qAsConst(m_nonMotorChecks))
        check.second->setChecked(true);
    initTranslation();
}

// Fills a box on the first call and merely renames its entries later, so the user's selection
// survives a language change. The entry count tells the two cases apart: the age box with codes 1
// to 4 is filled when it holds 5 entries.
void PersonCarSearchWidget::fillConditionBoxes()
{
    const ConditionBox boxes[] = { { "carTypeComboBox", 0, 6, &AppTranslationHelper::getCarTypeText },
        { "SexComboBox", 1, 2, &AppTranslationHelper::getGenderText },
        { "AgeComboBox", 1, 4, &AppTranslationHelper::getAgeText },
        { "moveDirectComboBox", 0, 3, &AppTranslationHelper::getTargetDirectionText },
        { "orientationComboBox", 0, 2, &AppTranslationHelper::getTargetOrientationText },
        { "carBrandComboBox", 1, 64, &AppTranslationHelper::getCarBrandText } };
    for (const ConditionBox &box : boxes) {
        auto *combo = findChild<QComboBox *>(QLatin1String(box.name));
        const bool isFilled = combo->count() == box.last - box.first + 2;
        if (!isFilled) {
            combo->clear();
            combo->addItem(tr("TK_ALL"), kAny);
            // The code is stored as item data, which buildRequest reads; the visible text is not
            // used to derive it.
            for (int code = box.first; code <= box.last; ++code)
                combo->addItem(box.text(code), code);
            combo->setCurrentIndex(0);
            continue;
        }
        combo->setItemText(0, tr("TK_ALL"));
        // Entry 0 is the one for any value, so a code sits at code - first + 1: car type 0 is
        // entry 1, and age code 4 is entry 4.
        for (int code = box.first; code <= box.last; ++code)
            combo->setItemText(code - box.first + 1, box.text(code));
    }
}

// Builds the clip player once and places it in the area reserved for it in buildForm; later calls
// return at once.
void PersonCarSearchWidget::initVideoWidget()
{
    if (m_videoWidget)
        return;
    m_videoWidget = new FormAlarmVideoWidget(this);
    m_videoWidget->setShowMode(0);
    m_videoWidget->setControlLayout(1);
    m_videoWidget->setKeepVideoAtEnd(false);
    m_videoWidget->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QHBoxLayout(m_videoArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_videoWidget);
    // Changing its window flags hid it.
    m_videoWidget->show();
}

// Sets every text of the form and can run at any time, also during a search or with a picture
// open. It changes texts in place and leaves conditions, cards and ticks alone.
void PersonCarSearchWidget::initTranslation()
{
    for (const auto &text : qAsConst(m_texts)) {
        if (auto *label = qobject_cast<QLabel *>(text.first))
            label->setText(QObject::tr(text.second));
        else if (auto *button = qobject_cast<QAbstractButton *>(text.first))
            button->setText(QObject::tr(text.second));
    }
    m_carLincenseLineEdit->setPlaceholderText(tr("TK_Optional"));
    // The caption depends on m_searching, because the same button starts and stops a search.
    m_pushButtonsearch->setText(m_searching ? tr("TK_StopSearch") : tr("TK_Search"));
    for (const auto &colour : SnapAttributeCodes::kColourButtons)
        m_colourButtonsByNumber.value(colour.button)->setToolTip(QObject::tr(colour.toolTipKey));
    fillConditionBoxes();
    m_widgetPageTool->initTranslation();
    // Finds the record shown in the detail panel by its id and writes its labels again, since they
    // hold translated values such as colour and gender. kAny means that no record is shown.
    for (auto it = m_cardRecords.constBegin(); it != m_cardRecords.constEnd(); ++it) {
        if (m_curRecordId != kAny && it.value().id == m_curRecordId) {
            fillDetailLabels(it.value(), m_isCurRecordVehicle);
            break;
        }
    }
    // The tree keeps its ticks; names and tips follow in place.
    KptClient *client = KptClient::getInstance();
    client->updateOrgaTree(m_treeView);
    client->showDeviceTree(m_treeView);
    updateDateTimeLocale();
}

// Covers the pop-up calendars too, so that month and day names follow the chosen language and not
// the system's.
void PersonCarSearchWidget::updateDateTimeLocale()
{
    const QLocale locale(QLocale::Language(AppTranslationHelper::getInstance()->getLanguageId()));
    for (QDateTimeEdit *edit : { m_dateTimeEditStart, m_dateTimeEditEnd }) {
        edit->setLocale(locale);
        edit->calendarWidget()->setLocale(locale);
    }
}

// Runs its work on the first show alone. The flag guards the device tree as well as the button: a
// second pass would append the device nodes again.
void PersonCarSearchWidget::doAfterWidgetShow()
{
    if (m_isBrowserButtonPlaced)
        return;
    m_isBrowserButtonPlaced = true;
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    initDeviceTree();
    m_picBrowserBtn->show();
    // Placed here because the label has its laid-out size by now. The button is 20 by 20, so it
    // ends 6 pixels from the right edge and 15 from the bottom: in a label 180 high, it spans 145
    // to 165.
    m_picBrowserBtn->move(m_BigPiclabel->width() - 26, m_BigPiclabel->height() - 35);
}

// Adds the organisation nodes first and then the devices that pass the filter. The branches of the
// user's organisations are expanded at the end, once the nodes are there.
void PersonCarSearchWidget::initDeviceTree()
{
    KptClient *client = KptClient::getInstance();
    m_treeView->setShowToolTip(true);
    m_treeView->setItemCheckable(true);
    client->addOrgNodesToTree(m_treeView);
    std::vector<OstrelDevice> devices = client->getCurUserDevices();
    KptClient::filterDevices(devices, kMultiObjectFilter);
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), 0);
    // Devices start ticked, so a search without any change to the tree covers all of them.
    for (Node &node : nodes) {
        node.topLevel = false;
        node.checked = true;
    }
    if (!nodes.isEmpty())
        m_treeView->appendItemData(nodes, true);
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeView->expandNodes(codes);
    m_treeView->setDragEnable(false);
    m_treeView->setMultiSelection(false);
}

// Keeps the tree in step with one added, removed or changed device. The device is put in a list of
// its own so that the filter of initDeviceTree can judge it: an empty list afterwards means the
// tree does not show that kind, and the change is ignored.
void PersonCarSearchWidget::slot_DeviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    std::vector<OstrelDevice> devices { device };
    KptClient::filterDevices(devices, kMultiObjectFilter);
    if (devices.empty())
        return;
    KptClient *client = KptClient::getInstance();
    // The change is applied only if the client can still look the device up by id; otherwise it is
    // logged and dropped.
    if (!client->getDevicesById(device.get_id())) {
        qCritical() << "PersonCarSearchWidget::slotDeviceInfoChanged slotDeviceInfoChanged failed! device not find!"
                    << QString::fromStdString(device.get_device_name());
        return;
    }
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), 1);
    if (nodes.isEmpty())
        return;
    if (type == OstrelOperatorAdd)
        m_treeView->appendItemData(nodes, true);
    else if (type == OstrelOperatorDelete)
        m_treeView->removeItemData(nodes);
    else if (type == OstrelOperatorChange)
        m_treeView->updateItemData(nodes);
}

// Shows the conditions and the detail rows of the chosen kind and hides those of the other.
// Existing cards stay, and fillDetailLabels later sets the detail rows again by the kind of the
// record.
void PersonCarSearchWidget::slot_switchPropertyWidget(QAbstractButton *button)
{
    if (button != m_carRadio && button != m_personRadio)
        return;
    const bool isCar = button == m_carRadio;
    m_carPropertyWidget->setVisible(isCar);
    m_carInfoWidget->setVisible(isCar);
    m_personPropertyWidget->setVisible(!isCar);
    m_personInfoWidget->setVisible(!isCar);
}

// Passes the state of the box on to all colour buttons, so unticking it clears them and the user
// can pick single colours from none.
void PersonCarSearchWidget::on_checkBox_all_color_toggled(bool isChecked)
{
    for (const auto &colour : qAsConst(m_colorButtons))
        colour.second->setChecked(isChecked);
}

// Shortens the waits for tests. A start delay of 0 cannot be set this way:
// on_pushButtonsearch_clicked takes an interval of 0 as unset and puts kStartDelayMs in its place.
void PersonCarSearchWidget::setTimingForTest(int startDelayMs, int searchLimitMs)
{
    m_startTimer->setInterval(startDelayMs);
    m_searchLimitMs = searchLimitMs;
}

void PersonCarSearchWidget::on_pushButtonsearch_clicked()
{
    if (m_startTimer->interval() == 0)
        m_startTimer->setInterval(kStartDelayMs);
    // Starting a running timer begins its wait again, so several quick clicks lead to one call of
    // slot_FuzzyQuery instead of starting and stopping the search in turn.
    m_startTimer->start();
}

// Starts a search, or stops the one that is running. m_searching decides which, and it is set in
// preStartSearch, not here.
void PersonCarSearchWidget::slot_FuzzyQuery()
{
    m_startTimer->stop();
    m_loading->startLoadding(0);
    if (m_searching) {
        // Stopping ends the outstanding transfers but keeps the cards that are already shown.
        cancelDownloads();
        m_searchTimer->stop();
        m_searching = false;
        m_loading->stopLoadding();
        m_pushButtonsearch->setText(tr("TK_Search"));
        setTips(tr("TK_StopSearch"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_pushButtonsearch->setText(tr("TK_StopSearch"));
    // The default range ends at this search, not when the tab opened.
    m_timeWindow->refresh();
    // When no usable camera is ticked, preStartSearch has already shown the reason, so just the
    // caption has to be put back.
    if (preStartSearch())
        slot_GetSnapInfo(1, kDefaultPageSize);
    else
        m_pushButtonsearch->setText(tr("TK_Search"));
    m_loading->stopLoadding();
}

// Empties the value labels, picture and player, and leaves the captions. A new value label in the
// detail panel must be named here too, or it keeps the text of the last record.
void PersonCarSearchWidget::clearDetails()
{
    m_BigPiclabel->clear();
    for (const char *name : { "pictimeinfoLabel", "deviceinfoLabel", "ageInfoLabel", "sexInfoLabel",
             "carLincenseInfoLabel", "carTypeInfoLabel", "carColorInfoLabel", "carColorLogoLabel", "faceInfoLabel",
             "moveDirectInfoLabel", "orientationInfoLabel", "carBrandInfoLabel", "cyclingInfoLabel" })
        detailLabel(name)->clear();
    m_videoWidget->initCtrlState();
}

// Clears the last results and collects the ticked cameras. Returns true when a query may follow;
// the search timer is then running and m_searching is set. The old cards are gone even when it
// returns false.
bool PersonCarSearchWidget::preStartSearch()
{
    qDebug() << "PersonCarSearchWidget::preStartSearch  begin";
    clearFlowLayout();
    clearDetails();
    cancelDownloads();
    // 0 means cameras were found; 1 to 3 name the reason why no query can be made, and each has
    // its own tip.
    const int result = getYXAAndChannelsSelected();
    qDebug() << "PersonCarSearchWidget::preStartSearch  mid" << result;
    if (result == 1)
        setTips(tr("TK_NoDeviceSelected"), ZqMessageBoxFlowDownWidget::Warning);
    else if (result == 2)
        setTips(tr("TK_NoYXAConfig"), ZqMessageBoxFlowDownWidget::Warning);
    else if (result == 3)
        setTips(tr("TK_TimeOut"), ZqMessageBoxFlowDownWidget::Warning);
    if (result != 0) {
        setSearchCtrlEnabled(true);
    } else {
        m_searchTimer->start(m_searchLimitMs);
        // Must be set before the query: a thumbnail can fail inside slot_GetSnapInfo, and
        // checkSearchFinished ignores anything counted while this is false.
        m_searching = true;
        // One query reaches one analysis server: say so when the cameras
        // belong to several.
        if (m_serverChannels.size() > 1)
            setTips(tr("TK_OnlyOneServerSearched"), ZqMessageBoxFlowDownWidget::Warning);
    }
    qDebug() << "PersonCarSearchWidget::preStartSearch end";
    return result == 0;
}

// Fills m_serverChannels, which maps a server handle to the uids of its ticked cameras, and
// returns the result code that preStartSearch interprets. Later page changes use the same map
// without reading the tree again.
int PersonCarSearchWidget::getYXAAndChannelsSelected()
{
    QVector<Node> nodes;
    m_treeView->getCheckedItemData(nodes, false);
    return TickedChannels::collect(nodes, m_serverChannels);
}

// Turns the form into a request for one page. It changes no state, but relies on m_serverChannels
// having been filled by getYXAAndChannelsSelected. kAny stands for a condition that does not
// narrow the search.
OstrelGetSnapInfoRequestMessage PersonCarSearchWidget::buildRequest(int page, int pageSize) const
{
    OstrelGetSnapInfoRequestMessage request;
    request.setBeginTime(m_dateTimeEditStart->dateTime().toString(QLatin1String(kTimeFormat)).toStdString());
    request.setEndTime(m_dateTimeEditEnd->dateTime().toString(QLatin1String(kTimeFormat)).toStdString());
    request.page_num = page;
    request.page_size = pageSize;
    std::vector<int> types;
    if (m_carRadio->isChecked()) {
        types = { 4 };
        OstrelRetrievalVehicle vehicle;
        vehicle.vehicle_type = m_carTypeComboBox->currentData().toInt();
        vehicle.direction = m_moveDirectComboBox->currentData().toInt();
        vehicle.orientation = m_orientationComboBox->currentData().toInt();
        const QString plate = m_carLincenseLineEdit->text();
        if (!plate.isEmpty())
            vehicle.plate_number = plate.toUtf8().toStdString();
        // With the box for all colours ticked, the single buttons are not read. The list is then
        // empty, as it is when no button is pressed, and both cases end up as kAny below.
        if (!m_checkBox_all_color->isChecked()) {
            for (const auto &colour : m_colorButtons) {
                if (colour.second->isChecked())
                    vehicle.colors.push_back(colour.first);
            }
        }
        if (vehicle.colors.empty())
            vehicle.colors = { kAny };
        // A typed brand that is no entry of the list asks for any brand.
        const int typed = m_carBrandComboBox->findText(m_carBrandComboBox->currentText(), Qt::MatchFixedString);
        vehicle.brand = typed >= 0 ? m_carBrandComboBox->itemData(typed).toInt() : kAny;
        request.setVehicle(vehicle);
    } else {
        types = { 2 };
        OstrelRetrievalPerson person;
        person.age_group = m_AgeComboBox->currentData().toInt();
        person.gender = m_SexComboBox->currentData().toInt();
        for (const auto &check : m_nonMotorChecks) {
            if (check.second->isChecked())
                person.non_motor.push_back(check.first);
        }
        // No box ticked and all boxes ticked both mean no restriction, so both are sent as the
        // single code kAny instead of an empty or complete list.
        if (person.non_motor.empty() || int(person.non_motor.size()) == m_nonMotorChecks.size())
            person.non_motor = { kAny };
        request.setPerson(person);
    }
    request.setImageTypeList(types);
    // The uids of all servers go into one flat list, in the order of the server handles.
    std::vector<std::string> uids;
    for (auto it = m_serverChannels.constBegin(); it != m_serverChannels.constEnd(); ++it)
        uids.insert(uids.end(), it.value().begin(), it.value().end());
    request.setChannelUIDList(uids);
    return request;
}

// Runs one query and queues a thumbnail download for each record returned. With records, the
// search stays open until the downloads have been counted; with none, or after an error, it ends
// here.
void PersonCarSearchWidget::slot_GetSnapInfo(int page, int pageSize)
{
    m_lastPage = page;
    m_lastSize = pageSize;
    // Read once and passed along with every download, because the user may switch the kind while
    // thumbnails are still arriving.
    const bool isVehicle = m_carRadio->isChecked();
    m_isLastQueryVehicle = isVehicle;
    OstrelGetSnapInfoRequestMessage request = buildRequest(page, pageSize);
    // The lowest server handle in the map, or 0 when the map is empty.
    const int handle = m_serverChannels.isEmpty() ? 0 : m_serverChannels.firstKey();
    OstrelGeSnapInfoResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const bool isOk = manager->searchSnapFace(handle, request, response);
    const int count = isOk ? response.record_count : 0;
    if (isOk && count > 0) {
        // The counters must be ready before the first downloadPic, which can report a failure at
        // once. With 5 records of which one has no address, the failed count is 1 straight away,
        // and the search ends after 4 more results.
        m_expectedCount = count;
        m_finishedCount = 0;
        m_failedCount = 0;
        qDebug() << "PersonCarSearchWidget::searchSnapFaceFromCMU count " << count;
        int queued = 0;
        for (const OstrelSnapRetrieval &record : response.records) {
            downloadPic(qtext(record, 2), record, kThumbnail, isVehicle);
            // Lets the window react while a long page is queued: with 24 records, events are
            // handled after the 10th and the 20th. Other slots can therefore run in the middle of
            // this loop, which is why slot_GoToPage guards itself against nested calls.
            if (++queued % 10 == 0)
                QCoreApplication::processEvents();
        }
        updatePageTool(response.paging);
        return;
    }
    if (!isOk) {
        const QString error = manager->getLastErrorString();
        setTips(tr("TK_GetFailed") + error, ZqMessageBoxFlowDownWidget::Error);
        qDebug() << "PersonCarSearchWidget::searchSnapFaceFromCMU error " << error;
    }
    qDebug() << "PersonCarSearchWidget::searchSnapFaceFromCMU download Finished" << count;
    m_pushButtonsearch->setText(tr("TK_Search"));
    if (isOk)
        setTips(tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
    m_searching = false;
    m_searchTimer->stop();
    // A failed query leaves the bar as it was.
    if (isOk)
        updatePageTool(response.paging);
}

// Disconnects first, so that a signal sent while the page numbers are being set cannot start
// another query. It also keeps a single connection, however often pages are loaded; otherwise one
// click would call slot_GoToPage several times.
void PersonCarSearchWidget::updatePageTool(const OstrelPaging &paging)
{
    disconnect(m_widgetPageTool, nullptr, this, nullptr);
    m_widgetPageTool->setPageInfo(paging.page_count, paging.page_num, paging.page_size, paging.total_count);
    connect(m_widgetPageTool, &ZqPageToolView::signalGoToPage, this, &PersonCarSearchWidget::slot_GoToPage);
}

// Queues the transfer of one picture to its local path. If the address, local path, server uid or
// server connection is missing, no task is made and a thumbnail is counted as failed right away.
void PersonCarSearchWidget::downloadPic(
    const QString &address, const OstrelSnapRetrieval &record, int kind, bool isVehicle)
{
    // Every thumbnail must end up in one of the two counters, or the sum would not reach
    // m_expectedCount and the search would run into its timeout.
    const auto failed = [this, kind] {
        if (kind == kThumbnail) {
            ++m_failedCount;
            checkSearchFinished();
        }
    };
    if (address.isEmpty()) {
        qDebug() << "PersonCarSearchWidget::downloadPic Failed" << address;
        failed();
        return;
    }
    const QString local = KPTClientAIManager::getLocalPicPath(address);
    const QString serverUid = qtext(record, 1);
    if (local.isEmpty() || serverUid.isEmpty()) {
        qDebug() << "PersonCarSearchWidget::downloadPic Failed" << address;
        failed();
        return;
    }
    // The server is taken from the record itself, not from the handle used for the query. A handle
    // of 0 or less means there is no connection to it.
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(serverUid);
    if (handle <= 0) {
        qDebug() << "PersonCarSearchWidget::downloadPic ConnectYXAFaile!" << serverUid;
        failed();
        return;
    }
    auto *job = new SnapDownloadJob { record, kind, isVehicle };
    // The local path may lie in a folder that does not exist yet.
    QDir().mkpath(QFileInfo(local).absolutePath());
    TransTaskInfo task;
    task.init(handle, { { local, address } }, 0, this, job);
    task.retryTimes = kRetryTimes;
    task.timeout = kTimeoutSeconds;
    // The task id is the key by which processTransEvent finds the job again. From here on, the map
    // owns the job.
    m_downloadJobs.insert(KPTClientFileTranser::getInstance()->addTransTask(task), job);
}

// Cancels the tasks before deleting the jobs, because the tasks were given pointers to them. With
// the map empty, events that are still on their way find no job and are ignored. The counters and
// m_searching are left to the caller.
void PersonCarSearchWidget::cancelDownloads()
{
    if (m_downloadJobs.isEmpty())
        return;
    KPTClientFileTranser::getInstance()->cancelTransTask(m_downloadJobs.keys());
    qDeleteAll(m_downloadJobs);
    m_downloadJobs.clear();
}

// Picks out the state events of the transfers and hands all others to the base class. A null event
// counts as handled.
bool PersonCarSearchWidget::event(QEvent *event)
{
    if (!event)
        return true;
    if (event->type() != FileTransStateChangedEvent::EventType)
        return QWidget::event(event);
    if (auto *state = dynamic_cast<FileTransStateChangedEvent *>(event))
        processTransEvent(state);
    event->accept();
    return true;
}

// Handles the end of a transfer. Progress reports in between leave the job in place, so one job is
// settled exactly once.
void PersonCarSearchWidget::processTransEvent(FileTransStateChangedEvent *event)
{
    // Only the tasks this page still holds: a cancelled page's late events
    // change nothing.
    const auto found = m_downloadJobs.find(event->m_nTaskId);
    if (found == m_downloadJobs.end() || event->m_nTransType != 0)
        return;
    // Progress -1 reports a failure. Success needs both 100 percent and the last file of the task;
    // 100 on an earlier file is just another progress report.
    const bool isDone = event->m_nProgress == 100 && event->m_nFileIndex == event->m_nFileCount;
    if (event->m_nProgress != -1 && !isDone)
        return;
    SnapDownloadJob *job = found.value();
    // Taken out of the map before the result is used, so that a cancelDownloads call from now on
    // cannot delete the job a second time.
    m_downloadJobs.erase(found);
    if (event->m_nProgress == -1) {
        qDebug() << "PersonCarSearchWidget::processTransEvent  download pic fail " << qtext(job->record, 3);
        if (job->kind == kThumbnail)
            ++m_failedCount;
    } else if (job->kind == kThumbnail) {
        // Counted before addCard, which may refuse an unreadable or repeated picture. The download
        // still counts, so the search can end.
        ++m_finishedCount;
        addCard(job->record, job->isVehicle);
    } else {
        showRawPicture(job->record, job->isVehicle);
    }
    // Saved because the job, whose record was in use up to here, is deleted on the next line.
    const bool isThumbnail = job->kind == kThumbnail;
    delete job;
    if (isThumbnail)
        checkSearchFinished();
}

// Ends the search once all expected thumbnails are settled, whether loaded or failed: 8 loaded and
// 2 failed complete a page of 10. After a stop or timeout m_searching is false, so late results
// show no second message.
void PersonCarSearchWidget::checkSearchFinished()
{
    if (!m_searching || m_failedCount + m_finishedCount != m_expectedCount)
        return;
    m_pushButtonsearch->setText(tr("TK_Search"));
    setTips(tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
    m_searching = false;
}

// Adds a card for a thumbnail that is already on disk. A file that cannot be read as an image
// gives no card, and neither does a thumbnail address that a shown card already has.
void PersonCarSearchWidget::addCard(const OstrelSnapRetrieval &record, bool isVehicle)
{
    const QString local = KPTClientAIManager::getLocalPicPath(qtext(record, 2));
    if (BoundedImageReader::read(local).isNull()) {
        qDebug() << "PersonCarSearchWidget::slotAddWidget pixmap is null url " << local;
        return;
    }
    for (auto it = m_cardRecords.constBegin(); it != m_cardRecords.constEnd(); ++it) {
        if (textAt(it.value(), 2) == textAt(record, 2)) {
            qDebug() << "PersonCarSearchWidget::slotAddWidget url compare   " << qtext(it.value(), 2) << "new"
                     << qtext(record, 2);
            return;
        }
    }
    auto *card = new Piclab(this);
    card->setObjectName(QStringLiteral("SamplePiclab"));
    card->setType(9);
    connect(card, &Piclab::singalClieck, this, &PersonCarSearchWidget::slot_showPicInfo);
    card->setPicScaledContents(false);
    card->setFixedSize(isVehicle ? QSize(130, 160) : QSize(130, 170));
    card->setPicture(local);
    card->setSecondLabelText(qtext(record, 7));
    card->setThirdLabelText(
        QString::fromStdString(KptClient::getInstance()->getChannelNameByUid(textAt(record, 5))));
    m_marginWidget->addWidget(card);
    // Holds a copy of the record for the click and for translation. The map is also the list from
    // which clearFlowLayout deletes the cards, so a card left out of it would outlive its page.
    m_cardRecords.insert(card, record);
    if (isVehicle)
        m_vehicleCards.insert(card);
}

// Takes a record without its kind, so the kind of the last query is assumed. The record is copied
// and stays with the caller; null is ignored.
void PersonCarSearchWidget::slot_AddWidget(OstrelSnapRetrieval *record)
{
    if (record)
        addCard(*record, m_isLastQueryVehicle);
}

void PersonCarSearchWidget::slot_ShowRawPIC(OstrelSnapRetrieval *record)
{
    if (record)
        showRawPicture(*record, m_isLastQueryVehicle);
}

// Task ids with the address each one is loading: text 2 for a thumbnail, text 3 for a full
// picture.
QMap<int, QString> PersonCarSearchWidget::pendingDownloads() const
{
    QMap<int, QString> tasks;
    for (auto it = m_downloadJobs.constBegin(); it != m_downloadJobs.constEnd(); ++it)
        tasks.insert(it.key(), qtext(it.value()->record, it.value()->kind == kThumbnail ? 2 : 3));
    return tasks;
}

// Points into m_cardRecords, so the result must not be kept beyond the next change of the cards. A
// card that is not listed gives null.
const OstrelSnapRetrieval *PersonCarSearchWidget::recordOf(Piclab *card) const
{
    const auto found = m_cardRecords.constFind(card);
    return found == m_cardRecords.constEnd() ? nullptr : &found.value();
}

// Takes the cards out of the view before deleting them, then forgets all that referred to them.
// Leaving m_curCard set would make slot_closePicBrowser focus a deleted card.
void PersonCarSearchWidget::clearFlowLayout()
{
    m_marginWidget->clear();
    qDeleteAll(m_cardRecords.keys());
    m_cardRecords.clear();
    m_vehicleCards.clear();
    m_curRecordId = kAny;
    m_curCard = nullptr;
    qDebug() << "PersonCarSearchWidget::clearFlowLayout";
}

// Relies on sender(), so it has to be called through a card's signal; a direct call finds no card
// and returns. The details appear later, when the full picture has arrived and showRawPicture
// runs.
void PersonCarSearchWidget::slot_showPicInfo()
{
    auto *card = qobject_cast<Piclab *>(sender());
    if (!card)
        return;
    m_curCard = card;
    card->setFocus();
    const auto found = m_cardRecords.constFind(card);
    if (found != m_cardRecords.constEnd())
        downloadPic(qtext(found.value(), 3), found.value(), kFullPicture, m_vehicleCards.contains(card));
}

// Shows the full picture, fills the detail rows and starts the clip. If the file cannot be read as
// an image, the panel keeps what it showed before.
void PersonCarSearchWidget::showRawPicture(const OstrelSnapRetrieval &record, bool isVehicle)
{
    m_rawPicPath = KPTClientAIManager::getLocalPicPath(qtext(record, 3));
    m_curChannelUid = qtext(record, 5);
    const QImage image = BoundedImageReader::read(m_rawPicPath);
    if (image.isNull())
        return;
    // A wide picture is fitted to the label's width, any other to its height. For 1920 by 1080 in
    // a label 270 wide, the ratio is 1.78 and the height 151; for 1080 by 1920 in one 180 high,
    // the width is 101.
    const float ratio = float(image.width()) / float(image.height());
    int width = 0;
    int height = 0;
    if (image.height() < image.width()) {
        width = m_BigPiclabel->width();
        height = int(float(width) / ratio);
    } else {
        height = m_BigPiclabel->height();
        width = int(ratio * float(height));
    }
    m_BigPiclabel->setPixmap(QPixmap::fromImage(
        image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    fillDetailLabels(record, isVehicle);
    // Without a channel uid there is no camera to take a clip from, so the player is left alone.
    // Otherwise it is reset first, and the snapshot time selects the clip.
    if (!m_curChannelUid.isEmpty()) {
        m_videoWidget->initCtrlState();
        m_videoWidget->showAlarmVideo(kClipPlayerType, m_curChannelUid, qtext(record, 7), QString(), false);
    }
    // Remembered together with the kind, so that initTranslation can find the record and rewrite
    // its labels in a new language.
    m_curRecordId = record.id;
    m_isCurRecordVehicle = isVehicle;
}

// Writes the values of one record, either after its picture has loaded or again after a language
// change.
void PersonCarSearchWidget::fillDetailLabels(const OstrelSnapRetrieval &record, bool isVehicle)
{
    detailLabel("deviceinfoLabel")
        ->setText(QString::fromStdString(KptClient::getInstance()->getChannelNameByUid(textAt(record, 5))));
    detailLabel("pictimeinfoLabel")->setText(qtext(record, 7));
    // The panel shows the kind of the search that found the record.
    m_carInfoWidget->setVisible(isVehicle);
    m_personInfoWidget->setVisible(!isVehicle);
    if (isVehicle) {
        const OstrelSnapExtraInfo &vehicle = record.vehicle;
        detailLabel("carTypeInfoLabel")->setText(AppTranslationHelper::getCarTypeText(vehicle.vehicle_type));
        // A record may list several colours or none. The first one is shown, and the test is
        // needed because front() must not be called on an empty list.
        if (!vehicle.colors.empty()) {
            const QString picture = SnapAttributeCodes::getColorPicPath(vehicle.colors.front());
            detailLabel("carColorLogoLabel")->setPixmap(picture.isEmpty() ? QPixmap() : QPixmap(picture));
            detailLabel("carColorInfoLabel")->setText(AppTranslationHelper::getColorText(vehicle.colors.front()));
        }
        detailLabel("carLincenseInfoLabel")->setText(QString::fromStdString(vehicle.plate_number));
        detailLabel("moveDirectInfoLabel")
            ->setText(AppTranslationHelper::getTargetDirectionText(vehicle.direction));
        detailLabel("orientationInfoLabel")
            ->setText(AppTranslationHelper::getTargetOrientationText(vehicle.orientation));
        detailLabel("carBrandInfoLabel")->setText(AppTranslationHelper::getCarBrandText(vehicle.brand));
    } else {
        detailLabel("ageInfoLabel")->setText(QString::number(record.age));
        detailLabel("sexInfoLabel")->setText(AppTranslationHelper::getGenderText(record.gender));
        if (!record.non_motor.empty())
            detailLabel("cyclingInfoLabel")
                ->setText(AppTranslationHelper::getNonMotorVehicleText(record.non_motor.front()));
    }
}

// Opens the full picture in a large viewer, which is created on first use and kept. Nothing is
// shown until a picture has been loaded and can be read.
void PersonCarSearchWidget::slot_showPicBrowser()
{
    if (!m_picBrowser) {
        m_picBrowser = new PictureBrowser(this);
        QScreen *screen = window()->windowHandle() ? window()->windowHandle()->screen()
                                                   : QGuiApplication::primaryScreen();
        const int h = screen ? screen->geometry().height() : 1080;
        // A 16:9 window that leaves 150 pixels of the screen height free: a screen 1080 high gives
        // 930 high and 1653 wide.
        m_picBrowser->resize((h - 150) * 16 / 9, h - 150);
        connect(m_picBrowser, &PictureBrowser::closeDialog, this, &PersonCarSearchWidget::slot_closePicBrowser);
    }
    if (m_rawPicPath.isEmpty() || BoundedImageReader::read(m_rawPicPath).isNull())
        return;
    // Finds the server whose ticked cameras include the one that took the picture. The handle
    // stays 0 if none of them does.
    int handle = 0;
    const std::string uid = m_curChannelUid.toStdString();
    for (auto it = m_serverChannels.constBegin(); it != m_serverChannels.constEnd(); ++it) {
        if (std::find(it.value().begin(), it.value().end(), uid) != it.value().end()) {
            handle = it.key();
            break;
        }
    }
    m_picBrowser->showPicture(m_rawPicPath, 1, handle);
}

// Gives the keyboard focus back to the card last clicked. There is none after the cards have been
// cleared.
void PersonCarSearchWidget::slot_closePicBrowser()
{
    if (m_curCard)
        m_curCard->setFocus();
}

void PersonCarSearchWidget::slot_GoToPage(int page, int pageSize)
{
    m_loading->startLoadding(0);
    if (m_pagingBusy)
        return;
    // slot_GetSnapInfo handles events while it queues downloads, so a page click could arrive
    // inside this call. The flag turns it away, and the disabled controls keep a new search or
    // reset from cutting in.
    m_pagingBusy = true;
    setSearchCtrlEnabled(false);
    // The previous page's downloads end here: none of them becomes a card
    // of this page.
    cancelDownloads();
    clearFlowLayout();
    // A page below 1 falls back to the first page with the default size. A page size below 10 is
    // replaced by the default: page 3 with size 5 asks for page 3 with kDefaultPageSize.
    if (page < 1)
        slot_GetSnapInfo(1, kDefaultPageSize);
    else
        slot_GetSnapInfo(page, pageSize < 10 ? kDefaultPageSize : pageSize);
    m_loading->stopLoadding();
    m_pagingBusy = false;
    setSearchCtrlEnabled(true);
}

// Ends a search that has taken longer than m_searchLimitMs. Downloads that are still held go on
// and can add cards afterwards.
void PersonCarSearchWidget::slot_SearchOutTime()
{
    // checkSearchFinished leaves the timer running, so it can fire after a search that ended well;
    // the user must not see a timeout then.
    if (!m_searching)
        return;
    qDebug() << "PersonCarSearchWidget::slotSearchOutTime ";
    m_searchTimer->stop();
    m_searching = false;
    m_loading->stopLoadding();
    m_pushButtonsearch->setText(tr("TK_Search"));
    setTips(tr("TK_Timeout"), ZqMessageBoxFlowDownWidget::Warning);
}

// Clears the results and sets conditions back to their defaults. The ticks in the device tree stay
// as the user left them.
void PersonCarSearchWidget::on_pushButtonReset_clicked()
{
    clearFlowLayout();
    m_timeWindow->reset();
    for (QComboBox *box : { m_carBrandComboBox, m_carTypeComboBox, m_moveDirectComboBox, m_AgeComboBox, m_SexComboBox })
        box->setCurrentIndex(0);
    m_carLincenseLineEdit->clear();
    m_checkBox_all_color->setChecked(true);
    // The call is needed when the box was already ticked: setChecked then changes nothing and
    // emits no signal, while single colour buttons may have been released.
    on_checkBox_all_color_toggled(true);
    for (const auto &check : qAsConst(m_nonMotorChecks))
        check.second->setChecked(true);
    clearDetails();
    // Without a path, the viewer button does nothing until another picture has been loaded.
    m_rawPicPath.clear();
    m_curChannelUid.clear();
    m_pushButtonsearch->setEnabled(true);
    m_pushButtonsearch->setText(tr("TK_Search"));
    m_loading->stopLoadding();
}

// Locks the time range and the two buttons while a page is loading. The other conditions stay
// usable.
void PersonCarSearchWidget::setSearchCtrlEnabled(bool isEnabled)
{
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_dateTimeEditStart, m_dateTimeEditEnd, m_pushButtonReset, m_pushButtonsearch })
        widget->setEnabled(isEnabled);
}

void PersonCarSearchWidget::resizeEvent(QResizeEvent *event)
{
    // The overlay is created in initForm, so there may be none yet when a resize arrives. It is
    // not part of a layout and has to be centred by hand.
    if (m_loading)
        m_loading->moveToCenter();
    QWidget::resizeEvent(event);
}

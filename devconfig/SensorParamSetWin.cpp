/*
 * Shows a camera's picture settings as a scrolling form and writes changes to the device as they
 * are made. showSensorParam copies a record into m_saved and m_current and fills the controls
 * group by group, with each group's signals disconnected meanwhile. After that a changed control
 * ends in sendGroup or sendTimeSegment, which send values held in m_current; slider moves first
 * wait for their group's timer. Saving makes m_current the new m_saved, and cancelling writes
 * m_saved back to the device. Without a channel and a device nothing is sent.
 */
#include "SensorParamSetWin.h"

#include "KPTClientDeviceParamManager.h"
#include "SensorSchemeWidget.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

using Param = OstrelGetSensorParamResponseMessage;
using Ranged = OstrelRangedValue &(*)(Param &);

// Shared by all windows of this class and read when a timer is made or started, so a changed delay
// takes effect from the next start.
int s_groupDelayMs = SensorParamSetWin::kGroupDelayMs;

// The twenty ranged values: slider, value box, group and record field.
struct RangedMember {
    const char *slider;
    const char *edit;
    int group;
    // Returns a reference into the record it is given, so one table entry serves to fill the
    // controls, to collect from them and to compare two records.
    Ranged field;
};

// The lambda captures nothing, so it converts to the plain function pointer type Ranged. expr is a
// member path inside the record, such as imageParam.brightness.
#define RANGED(slider, edit, group, expr)                                                                    \
    { slider, edit, SensorParamSetWin::group, [](Param &p) -> OstrelRangedValue & { return p.expr; } }
// The names must match those given in buildForm: control() returns null for an unknown name, and
// the loops over this table use the result unchecked. A new ranged value needs a row here and a
// slider row in the form; filling, collecting, comparing and clearing then follow from the table.
const RangedMember kRanged[] = {
    RANGED("BrightnessSlider", "BrightnessValue", ImageGroup, imageParam.brightness),
    RANGED("SharpnessSlider", "SharpnessValue", ImageGroup, imageParam.sharpness),
    RANGED("SaturationSlider", "SaturationValue", ImageGroup, imageParam.saturation),
    RANGED("ContrastSlider", "ContrastValue", ImageGroup, imageParam.contrast),
    RANGED("GainSlider", "GainValue", ExposureGroup, exposureParam.maxGain),
    RANGED("IrisSpeedSlider", "IrisSpeedValue", ExposureGroup, exposureParam.irisSpeed),
    RANGED("RedGainSlider", "RedGainValue", WhiteBalanceGroup, whiteBalanceParam.redGain),
    RANGED("BlueGainSlider", "BlueGainValue", WhiteBalanceGroup, whiteBalanceParam.blueGain),
    RANGED("TransiDNSlider", "TransiDNValue", DayNightGroup, dayNightParam.dayToNightThreshold),
    RANGED("TransiNDSlider", "TransiNDValue", DayNightGroup, dayNightParam.nightToDayThreshold),
    RANGED("DelaySlider", "DelayValue", DayNightGroup, dayNightParam.delay),
    RANGED("StrengthSlider", "StrengthValue", DayNightGroup, dayNightParam.irLedStrength),
    RANGED("TwoDMaxStrengthSlider", "TwoDMaxStrengthValue", NoiseReductionGroup,
        noiseReductionParam.twoDMaxStrength),
    RANGED("TwoDManStrengthSlider", "TwoDManStrengthValue", NoiseReductionGroup,
        noiseReductionParam.twoDManualStrength),
    RANGED("ThreeDMaxStrengthSlider", "ThreeDMaxStrengthValue", NoiseReductionGroup,
        noiseReductionParam.threeDMaxStrength),
    RANGED("ThreeDManStrengthSlider", "ThreeDManStrengthValue", NoiseReductionGroup,
        noiseReductionParam.threeDManualStrength),
    RANGED("WDRSlider", "WDRValue", EnhanceGroup, enhanceImageParam.wdr),
    RANGED("HLCSlider", "HLCValue", EnhanceGroup, enhanceImageParam.hlc),
    RANGED("BLCSlider", "BLCValue", EnhanceGroup, enhanceImageParam.blc),
    RANGED("DeFogSlider", "DeFogValue", EnhanceGroup, enhanceImageParam.defog),
};
#undef RANGED

// The combo boxes and check boxes of each group; a change sends the group.
struct Choice {
    const char *name;
    int group;
    // Decides the static_cast in attachGroup, so it has to agree with the kind of widget that
    // buildForm made under this name.
    bool isCheckBox;
};
const Choice kChoices[] = {
    { "StartHour", SensorParamSetWin::TimeSegmentGroup, false },
    { "StartMinute", SensorParamSetWin::TimeSegmentGroup, false },
    { "EndHour", SensorParamSetWin::TimeSegmentGroup, false },
    { "EndMinute", SensorParamSetWin::TimeSegmentGroup, false },
    { "TimeUse", SensorParamSetWin::TimeSegmentGroup, true },
    { "SceneComboBox", SensorParamSetWin::SceneGroup, false },
    { "MirrorComboBox", SensorParamSetWin::SceneGroup, false },
    { "AisleModeEnable", SensorParamSetWin::SceneGroup, true },
    { "ExposureComboBox", SensorParamSetWin::ExposureGroup, false },
    { "MererComboBox", SensorParamSetWin::ExposureGroup, false },
    { "ShutterComboBox", SensorParamSetWin::ExposureGroup, false },
    { "IrisComboBox", SensorParamSetWin::ExposureGroup, false },
    { "WBModeComboBox", SensorParamSetWin::WhiteBalanceGroup, false },
    { "DNSetComboBox", SensorParamSetWin::DayNightGroup, false },
    { "DNTimeHour", SensorParamSetWin::DayNightGroup, false },
    { "DNTimeMinute", SensorParamSetWin::DayNightGroup, false },
    { "NDTimeHour", SensorParamSetWin::DayNightGroup, false },
    { "NDTimeMinute", SensorParamSetWin::DayNightGroup, false },
    { "IRLedCheckBox", SensorParamSetWin::DayNightGroup, true },
    { "IRLEDComboBox", SensorParamSetWin::DayNightGroup, false },
    { "TwoDCheckBox", SensorParamSetWin::NoiseReductionGroup, true },
    { "TwoDComboBox", SensorParamSetWin::NoiseReductionGroup, false },
    { "ThreeDCheckBox", SensorParamSetWin::NoiseReductionGroup, true },
    { "ThreeDComboBox", SensorParamSetWin::NoiseReductionGroup, false },
    { "WDRCheckBox", SensorParamSetWin::EnhanceGroup, true },
    { "HLCCheckBox", SensorParamSetWin::EnhanceGroup, true },
    { "BLCCheckBox", SensorParamSetWin::EnhanceGroup, true },
    { "DeFogCheckBox", SensorParamSetWin::EnhanceGroup, true },
    { "AntiCheckBox", SensorParamSetWin::EnhanceGroup, true },
};

// The groups in the order a load fills them and a cancel writes them.
const int kFillOrder[] = { SensorParamSetWin::ImageGroup, SensorParamSetWin::SceneGroup,
    SensorParamSetWin::DayNightGroup, SensorParamSetWin::EnhanceGroup, SensorParamSetWin::ExposureGroup,
    SensorParamSetWin::NoiseReductionGroup, SensorParamSetWin::WhiteBalanceGroup };
// TimeSegmentGroup is in neither order: showSensorParam fills it before the others, and
// cancelSensorParam writes it through sendTimeSegment.
const int kCancelOrder[] = { SensorParamSetWin::ImageGroup, SensorParamSetWin::SceneGroup,
    SensorParamSetWin::ExposureGroup, SensorParamSetWin::WhiteBalanceGroup, SensorParamSetWin::DayNightGroup,
    SensorParamSetWin::NoiseReductionGroup, SensorParamSetWin::EnhanceGroup };

// The section list's items and the panel each scrolls to.
const char *const kSections[][2] = {
    { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_TimeSegment"), "TimeSwitchWidget" },
    { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Image"), "ImageWidget" },
    { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Scene"), "SceneWidget" },
    { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Exposure"), "ExposureWidget" },
    { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_WhiteBalance"), "WhiteBalanceWidget" },
    { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_DayNight"), "DayNightWidget" },
    { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_NoiseReduction"), "NoiseReductionWidget" },
    { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ImageEnhance"), "ImageEnhanceWidget" },
};

// Controls and the keys of their texts.
const char *const kTexts[][2] = {
    { "SchemeSwitch", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_TimeSegment") },
    { "TimeSwitchText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_TimeSegment") },
    { "TimeUse", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Use") },
    { "StartTimeText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_StartTime") },
    { "EndTimeText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_EndTime") },
    { "ImageTitle", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Image") },
    { "BrightnessText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Brightness") },
    { "SharpnessText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Sharpness") },
    { "SaturationText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Saturation") },
    { "ContrastText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Contrast") },
    { "SceneTitle", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Scene") },
    { "SceneText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Scene") },
    { "MirrorText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Mirror") },
    { "AisleModeEnable", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_AisleMode") },
    { "CorridorInfo", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_CorridorInfo") },
    { "ExposureTitle", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Exposure") },
    { "ExposureText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ExposureMode") },
    { "MererText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Meter") },
    { "ShutterText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_MaxShutter") },
    { "IrisText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Iris") },
    { "GainText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_MaxGain") },
    { "IrisSpeedText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_IrisSpeed") },
    { "WhiteBalanceTitle", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_WhiteBalance") },
    { "WBModeText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Mode") },
    { "RedGainText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_RedGain") },
    { "BlueGainText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_BlueGain") },
    { "DayNightTitle", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_DayNight") },
    { "IRLedCheckBox", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_IRLED") },
    { "DNSetText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_DNSetting") },
    { "TransiDNText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_TransiDN") },
    { "TransiNDText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_TransiND") },
    { "DelayText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Delay") },
    { "StrengthText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Strength") },
    { "DNTimeText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_DNTime") },
    { "NDTimeText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_NDTime") },
    { "NoiseReductionTitle", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_NoiseReduction") },
    { "TwoDCheckBox", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_TwoDNr") },
    { "ThreeDCheckBox", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ThreeDNr") },
    { "TwoDMaxStrengthText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_MaxStrength") },
    { "ThreeDMaxStrengthText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_MaxStrength") },
    { "TwoDManStrengthText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ManualStrength") },
    { "ThreeDManStrengthText", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ManualStrength") },
    { "ImageEnhanceTitle", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ImageEnhance") },
    { "WDRCheckBox", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_WDR") },
    { "HLCCheckBox", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_HLC") },
    { "BLCCheckBox", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_BLC") },
    { "DeFogCheckBox", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_DeFog") },
    { "AntiCheckBox", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_AntiShake") },
    { "ZoomFocusingTitle", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ZoomFocusing") },
    { "DNAutoFpcusEnable", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_DNAutoFocus") },
    { "ZoomOut", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ZoomOut") },
    { "ZoomIn", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ZoomIn") },
    { "NearFocus", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_NearFocus") },
    { "FarFocus", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_FarFocus") },
    { "AutoFocusOne", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_AutoFocusOne") },
    { "Init", QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Iint") },
};

// The shutter value of a record is an index into this table: 3 shows "1/10" and 7 shows "1/25". An
// entry added in the middle would shift the texts of the values after it.
const char *const kShutterTexts[] = { "1/1", "1/2", "1/5", "1/10", "1/12.5", "1/15", "1/20", "1/25", "1/30",
    "1/50", "1/60", "1/100", "1/120", "1/125", "1/150", "1/200", "1/250", "1/500", "1/1000", "1/2000", "1/5000",
    "1/10000", "1/20000", "1/50000", "1/100000", "1/200000" };

QString tk(const char *key)
{
    // The key is a variable here, which lupdate cannot extract; that is why the tables mark their
    // keys with QT_TRANSLATE_NOOP. The context has to be the same in both places or the lookup
    // returns the key itself.
    return QCoreApplication::translate("SensorParamSetWin", key);
}

// The text of a value from a table of keys (null: no text).
QString keyText(const QVector<const char *> &keys, int value)
{
    // Values outside the table and holes in it both give an empty text, so an unknown value from
    // the device cannot index past the end.
    if (value < 0 || value >= keys.size() || !keys.at(value))
        return QString();
    return tk(keys.at(value));
}

QString twoDigits(int value)
{
    // Pads with a zero to two places: 7 gives "07" and 24 stays "24".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Fills a box from the device's list: each value's item goes to the
// position of the value (appended when the box is shorter). A value without
// a text gets an empty item, unless skipped.
void fillFromList(QComboBox *box, const std::vector<int32_t> &values, const std::function<QString(int)> &textOf,
    bool skipWithoutText = false)
{
    // Clearing and inserting change the current index and so emit signals; the callers run this
    // between detachGroup and attachGroup, so that a fill is not taken for a choice of the
    // operator.
    box->clear();
    for (int value : values) {
        const QString text = textOf(value);
        if (skipWithoutText && text.isEmpty())
            continue;
        // insertItem limits the position to the item count. With the values 0, 1 and 4 the last
        // one lands at position 2, so a setting with gaps in its values needs a mapping between
        // value and index, as metering mode and white balance have.
        box->insertItem(value, text);
    }
}

int minuteIndex(int minute)
{
    // Maps 10 to 50 in steps of ten to the items 1 to 5: 30 gives 3. Anything else, such as 25 or
    // 60, falls back to item 0, which stands for minute 0.
    return (minute >= 10 && minute <= 50 && minute % 10 == 0) ? minute / 10 : 0;
}

int indexMinute(int index)
{
    // The reverse of minuteIndex: 3 gives 30. An index of -1, which an empty box reports, gives 0.
    return (index >= 1 && index <= 5) ? index * 10 : 0;
}

} // namespace

void SensorParamSetWin::setGroupDelayForTest(int ms)
{
    s_groupDelayMs = ms;
}

SensorParamSetWin::SensorParamSetWin(QWidget *parent)
    : BaseWidget(parent)
{
    // buildForm fills m_controls, where initForm and the later methods look up their widgets, so
    // it has to run first.
    buildForm();
    initForm();
}

SensorParamSetWin::~SensorParamSetWin()
{
    // The editor is created without a parent, so Qt does not delete it along with this window.
    // Deleting null is harmless when it was never opened.
    delete m_schemeEditor;
}

template<typename T> T *SensorParamSetWin::control(const char *name) const
{
    // Gives null both for an unknown name and for a widget of another type. Most callers use the
    // result at once, so a renamed control shows up as a crash and not as a missing feature.
    return qobject_cast<T *>(m_controls.value(QLatin1String(name)));
}

// ---------------------------------------------------------------- the form

QWidget *SensorParamSetWin::addPanel(const char *name, const char *title, const char *line)
{
    // The panel is created without a parent and belongs to the caller until it is added to a
    // layout. Its own layout is a QVBoxLayout, which buildForm relies on when it casts
    // panel->layout().
    auto *panel = new QWidget;
    panel->setObjectName(QLatin1String(name));
    auto *column = new QVBoxLayout(panel);
    auto *titleRow = new QHBoxLayout;
    auto *titleLabel = new QLabel(panel);
    titleLabel->setObjectName(QLatin1String(title));
    auto *separator = new QFrame(panel);
    separator->setObjectName(QLatin1String(line));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // With stretch 1 against the title's 0, the line takes the rest of the row's width, while this
    // limit keeps it one pixel high.
    separator->setMaximumHeight(1);
    titleRow->addWidget(titleLabel, 0);
    titleRow->addWidget(separator, 1);
    column->addLayout(titleRow);
    m_controls.insert(QLatin1String(title), titleLabel);
    m_controls.insert(QLatin1String(line), separator);
    m_controls.insert(QLatin1String(name), panel);
    return panel;
}

void SensorParamSetWin::buildForm()
{
    resize(527, 1672);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(9, 0, 9, 0);
    // Names a widget and enters it in m_controls under the same name. It returns a plain QWidget
    // pointer, hence the casts where the real type is needed.
    auto make = [this](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        m_controls.insert(QLatin1String(name), w);
        return w;
    };

    auto *topBar = make(new QWidget(this), "widget");
    auto *topRow = new QHBoxLayout(topBar);
    topRow->setContentsMargins(0, 0, 0, 9);
    m_modeBox = static_cast<QComboBox *>(make(new QComboBox(topBar), "SensorModeCombox"));
    m_schemeBox = static_cast<QComboBox *>(make(new QComboBox(topBar), "SchemeComboBox"));
    auto *schemeButton = make(new QPushButton(topBar), "SchemeSwitch");
    schemeButton->setMaximumWidth(0);
    topRow->addWidget(m_modeBox, 1);
    topRow->addWidget(m_schemeBox, 1);
    topRow->addWidget(schemeButton);
    topRow->addStretch(2);
    page->addWidget(topBar);

    auto *framed = make(new QWidget(this), "widgetSensorParam");
    auto *framedColumn = new QVBoxLayout(framed);
    framedColumn->setContentsMargins(2, 2, 2, 2);
    auto *framedRow = new QHBoxLayout;
    framedColumn->addLayout(framedRow);
    m_listWidget = static_cast<QListWidget *>(make(new QListWidget(framed), "listWidget"));
    m_scrollArea = static_cast<QScrollArea *>(make(new QScrollArea(framed), "scrollArea"));
    // Lets the scroll area resize its contents to the width of the view, so the size set on the
    // contents below is just a starting size.
    m_scrollArea->setWidgetResizable(true);
    framedRow->addWidget(m_listWidget, 1);
    framedRow->addWidget(m_scrollArea, 3);
    page->addWidget(framed, 1);

    auto *contents = make(new QWidget, "scrollAreaWidgetContents");
    contents->setGeometry(0, 0, 371, 1624);
    auto *panels = new QVBoxLayout(contents);
    // The scroll area takes ownership of the contents here. The layout is already installed at
    // this point, because Qt does not show contents whose layout is added after setWidget.
    m_scrollArea->setWidget(contents);

    // A grid below a panel's title, its left margin 20.
    auto gridOf = [](QWidget *panel) {
        auto *grid = new QGridLayout;
        // A margin of -1 leaves that side at the style's default.
        grid->setContentsMargins(20, -1, -1, -1);
        static_cast<QVBoxLayout *>(panel->layout())->addLayout(grid);
        return grid;
    };
    auto label = [&](QWidget *panel, const char *name) { return make(new QLabel(panel), name); };
    auto combo = [&](QWidget *panel, const char *name) { return make(new QComboBox(panel), name); };
    auto check = [&](QWidget *panel, const char *name) { return make(new QCheckBox(panel), name); };
    auto sliderRow = [&](QWidget *panel, QGridLayout *grid, int row, const char *first, const char *slider,
                         const char *edit, bool isCheck, int sliderSpan = 1) {
        // Puts a label or check box in column 0, the slider from column 1 and the value box right
        // after the slider. With a span of 1 the value box is in column 2, with a span of 3 in
        // column 4.
        grid->addWidget(isCheck ? check(panel, first) : label(panel, first), row, 0);
        auto *s = static_cast<QSlider *>(make(new QSlider(Qt::Horizontal, panel), slider));
        s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(s, row, 1, 1, sliderSpan);
        auto *e = make(new QLineEdit(panel), edit);
        e->setFixedWidth(40);
        grid->addWidget(e, row, 1 + sliderSpan);
    };

    QWidget *time = addPanel("TimeSwitchWidget", "TimeSwitchText", "line");
    time->layout()->setContentsMargins(-1, 15, -1, -1);
    auto *useRow = new QHBoxLayout;
    useRow->setContentsMargins(20, 0, 0, 0);
    useRow->addWidget(check(time, "TimeUse"));
    useRow->addStretch();
    static_cast<QVBoxLayout *>(time->layout())->addLayout(useRow);
    QGridLayout *grid = gridOf(time);
    grid->addWidget(label(time, "StartTimeText"), 0, 0);
    grid->addWidget(combo(time, "StartHour"), 0, 1);
    grid->addWidget(label(time, "label"), 0, 2);
    grid->addWidget(combo(time, "StartMinute"), 0, 3);
    grid->addWidget(label(time, "EndTimeText"), 1, 0);
    grid->addWidget(combo(time, "EndHour"), 1, 1);
    grid->addWidget(label(time, "label_2"), 1, 2);
    grid->addWidget(combo(time, "EndMinute"), 1, 3);
    // These two colons need no translation and are set once; those of the day and night times are
    // set in initTranslation.
    control<QLabel>("label")->setText(QStringLiteral(":"));
    control<QLabel>("label_2")->setText(QStringLiteral(":"));
    // Adding the panel to the layout makes contents its parent, so it is deleted together with the
    // form. The same holds for the panels below.
    panels->addWidget(time);

    QWidget *image = addPanel("ImageWidget", "ImageTitle", "line_2");
    grid = gridOf(image);
    sliderRow(image, grid, 0, "BrightnessText", "BrightnessSlider", "BrightnessValue", false);
    sliderRow(image, grid, 1, "SharpnessText", "SharpnessSlider", "SharpnessValue", false);
    sliderRow(image, grid, 2, "SaturationText", "SaturationSlider", "SaturationValue", false);
    sliderRow(image, grid, 3, "ContrastText", "ContrastSlider", "ContrastValue", false);
    panels->addWidget(image);

    QWidget *scene = addPanel("SceneWidget", "SceneTitle", "line_3");
    grid = gridOf(scene);
    grid->addWidget(label(scene, "SceneText"), 0, 0);
    grid->addWidget(combo(scene, "SceneComboBox"), 0, 1);
    grid->addWidget(label(scene, "MirrorText"), 1, 0);
    grid->addWidget(combo(scene, "MirrorComboBox"), 1, 1);
    grid->addWidget(check(scene, "AisleModeEnable"), 2, 0);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    auto *corridor = static_cast<QLabel *>(label(scene, "CorridorInfo"));
    corridor->setWordWrap(true);
    corridor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    scene->layout()->addWidget(corridor);
    panels->addWidget(scene);

    QWidget *exposure = addPanel("ExposureWidget", "ExposureTitle", "line_4");
    grid = gridOf(exposure);
    grid->addWidget(label(exposure, "ExposureText"), 0, 0);
    grid->addWidget(combo(exposure, "ExposureComboBox"), 0, 1, 1, 2);
    grid->addWidget(label(exposure, "MererText"), 1, 0);
    grid->addWidget(combo(exposure, "MererComboBox"), 1, 1, 1, 2);
    grid->addWidget(label(exposure, "ShutterText"), 2, 0);
    grid->addWidget(combo(exposure, "ShutterComboBox"), 2, 1, 1, 2);
    sliderRow(exposure, grid, 3, "GainText", "GainSlider", "GainValue", false);
    grid->addWidget(label(exposure, "IrisText"), 4, 0);
    grid->addWidget(combo(exposure, "IrisComboBox"), 4, 1, 1, 2);
    sliderRow(exposure, grid, 5, "IrisSpeedText", "IrisSpeedSlider", "IrisSpeedValue", false);
    panels->addWidget(exposure);

    QWidget *balance = addPanel("WhiteBalanceWidget", "WhiteBalanceTitle", "line_5");
    grid = gridOf(balance);
    grid->addWidget(label(balance, "WBModeText"), 0, 0);
    grid->addWidget(combo(balance, "WBModeComboBox"), 0, 1, 1, 2);
    sliderRow(balance, grid, 1, "RedGainText", "RedGainSlider", "RedGainValue", false);
    sliderRow(balance, grid, 2, "BlueGainText", "BlueGainSlider", "BlueGainValue", false);
    panels->addWidget(balance);

    QWidget *dayNight = addPanel("DayNightWidget", "DayNightTitle", "line_6");
    grid = gridOf(dayNight);
    grid->addWidget(label(dayNight, "DNSetText"), 0, 0);
    grid->addWidget(combo(dayNight, "DNSetComboBox"), 0, 1, 1, 4);
    // A span of 3 carries the sliders across columns 1 to 3, which the hour, colon and minute of
    // the time rows share, and puts the value boxes in column 4.
    sliderRow(dayNight, grid, 1, "TransiDNText", "TransiDNSlider", "TransiDNValue", false, 3);
    sliderRow(dayNight, grid, 2, "TransiNDText", "TransiNDSlider", "TransiNDValue", false, 3);
    sliderRow(dayNight, grid, 3, "DelayText", "DelaySlider", "DelayValue", false, 3);
    const char *const timeRows[][4] = { { "DNTimeText", "DNTimeHour", "DNPunctuation", "DNTimeMinute" },
        { "NDTimeText", "NDTimeHour", "NDPunctuation", "NDTimeMinute" } };
    // The two switching times take the grid rows 4 and 5, directly below the three slider rows.
    // applyRules shows either the sliders or these times, so they appear as alternatives in the
    // same place.
    for (int row = 0; row < 2; ++row) {
        grid->addWidget(label(dayNight, timeRows[row][0]), 4 + row, 0);
        grid->addWidget(combo(dayNight, timeRows[row][1]), 4 + row, 1);
        QWidget *colon = label(dayNight, timeRows[row][2]);
        colon->setMaximumWidth(10);
        grid->addWidget(colon, 4 + row, 2);
        grid->addWidget(combo(dayNight, timeRows[row][3]), 4 + row, 3);
    }
    grid->addWidget(check(dayNight, "IRLedCheckBox"), 6, 0);
    grid->addWidget(combo(dayNight, "IRLEDComboBox"), 6, 1, 1, 4);
    sliderRow(dayNight, grid, 7, "StrengthText", "StrengthSlider", "StrengthValue", false, 3);
    panels->addWidget(dayNight);

    QWidget *noise = addPanel("NoiseReductionWidget", "NoiseReductionTitle", "line_7");
    grid = gridOf(noise);
    grid->addWidget(check(noise, "TwoDCheckBox"), 0, 0);
    grid->addWidget(combo(noise, "TwoDComboBox"), 0, 1, 1, 2);
    sliderRow(noise, grid, 1, "TwoDMaxStrengthText", "TwoDMaxStrengthSlider", "TwoDMaxStrengthValue", false);
    sliderRow(noise, grid, 2, "TwoDManStrengthText", "TwoDManStrengthSlider", "TwoDManStrengthValue", false);
    grid->addWidget(check(noise, "ThreeDCheckBox"), 3, 0);
    grid->addWidget(combo(noise, "ThreeDComboBox"), 3, 1, 1, 2);
    sliderRow(noise, grid, 4, "ThreeDMaxStrengthText", "ThreeDMaxStrengthSlider", "ThreeDMaxStrengthValue", false);
    sliderRow(noise, grid, 5, "ThreeDManStrengthText", "ThreeDManStrengthSlider", "ThreeDManStrengthValue", false);
    panels->addWidget(noise);

    QWidget *enhance = addPanel("ImageEnhanceWidget", "ImageEnhanceTitle", "line_8");
    grid = gridOf(enhance);
    // Here the check box stands in column 0 in place of a label, and applyRules uses it to enable
    // the slider and value box beside it.
    sliderRow(enhance, grid, 0, "WDRCheckBox", "WDRSlider", "WDRValue", true);
    sliderRow(enhance, grid, 1, "HLCCheckBox", "HLCSlider", "HLCValue", true);
    sliderRow(enhance, grid, 2, "BLCCheckBox", "BLCSlider", "BLCValue", true);
    sliderRow(enhance, grid, 4, "DeFogCheckBox", "DeFogSlider", "DeFogValue", true);
    grid->addWidget(check(enhance, "AntiCheckBox"), 5, 0);
    panels->addWidget(enhance);

    QWidget *zoom = addPanel("ZoomFocusingWidget", "ZoomFocusingTitle", "line_9");
    grid = gridOf(zoom);
    grid->addWidget(check(zoom, "DNAutoFpcusEnable"), 0, 0, 1, 2);
    const char *const zoomButtons[] = { "ZoomOut", "ZoomIn", "NearFocus", "FarFocus" };
    for (int i = 0; i < 4; ++i) {
        QWidget *button = make(new QPushButton(zoom), zoomButtons[i]);
        button->setMaximumWidth(30);
        grid->addWidget(button, 1, i);
    }
    grid->addWidget(make(new QPushButton(zoom), "AutoFocusOne"), 2, 0, 1, 2);
    grid->addWidget(make(new QPushButton(zoom), "Init"), 2, 2, 1, 2);
    panels->addWidget(zoom);
    // Takes up spare height below the last panel, so the panels are not pulled apart in a tall
    // window.
    panels->addStretch();
}

void SensorParamSetWin::initForm()
{
    // The zoom panel is built but stays hidden; it has no row in kSections, so the section list
    // does not lead to it.
    control<QWidget>("ZoomFocusingWidget")->hide();
    control<QWidget>("SchemeSwitch")->hide();
    if (!m_mask) {
        // The mask is a child of this window and not of the scrolled contents, so it stays in
        // place while the form scrolls beneath it.
        m_mask = new BaseWidget(this);
        m_mask->setObjectName(QStringLiteral("SensorMask"));
        // A QWidget subclass does not paint a style sheet background by itself unless this
        // attribute is set or it paints one in its own paintEvent.
        m_mask->setAttribute(Qt::WA_StyledBackground);
        m_mask->setStyleSheet(QStringLiteral("background-color: rgba(20, 23, 28, 80%)"));
        m_mask->hide();
    }
    const char *const lines[] = { "line", "line_2", "line_3", "line_4", "line_5", "line_6", "line_7", "line_8",
        "line_9" };
    for (const char *line : lines)
        setWidgetStyle(control<QWidget>(line), FrameCutLine);
    setWidgetStyle(control<QWidget>("CorridorInfo"), LabelContent);
    initTranslation();
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling by hand moves the highlight in the section list to the panel in view.
    // slot_itemClicked moves this same bar, so a click in the list also passes through that slot.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &SensorParamSetWin::slot_valueChanged);
    connect(control<QPushButton>("SchemeSwitch"), &QPushButton::clicked, this,
        &SensorParamSetWin::slot_createSchemeSwitchWin);
}

void SensorParamSetWin::initTranslation()
{
    for (const auto &entry : kTexts) {
        QWidget *w = control<QWidget>(entry[0]);
        // Labels and buttons have no common setText, so the type is tried in turn. QAbstractButton
        // covers both the check boxes and the push buttons.
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(tk(entry[1]));
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(tk(entry[1]));
    }
    control<QLabel>("DNPunctuation")->setText(QStringLiteral(":"));
    control<QLabel>("NDPunctuation")->setText(QStringLiteral(":"));
    control<QLabel>("CorridorInfo")->setWordWrap(true);
    initGroupList();
    // The texts inside the combo boxes are made during a fill, so a change of language needs the
    // whole record shown again. Before the first load there is no record to show.
    if (m_isLoaded)
        showSensorParam(Param(m_current));
}

void SensorParamSetWin::initGroupList()
{
    m_listWidget->setFocusPolicy(Qt::NoFocus);
    m_listWidget->setMovement(QListView::Static);
    m_listWidget->setSpacing(5);
    m_listWidget->clear();
    for (const auto &section : kSections) {
        // The item adds itself to the list through its parent argument. Its row is therefore its
        // index in kSections, which both slot_itemClicked and slot_valueChanged depend on.
        auto *item = new QListWidgetItem(tk(section[0]), m_listWidget);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setSizeHint(QSize(36, 36));
    }
    m_listWidget->clearSelection();
    m_listWidget->item(0)->setSelected(true);
    // This method runs again with each translation. Without the disconnect a second connection
    // would be added, and one click would run the slot twice.
    disconnect(m_listWidget, &QListWidget::itemClicked, this, &SensorParamSetWin::slot_itemClicked);
    connect(m_listWidget, &QListWidget::itemClicked, this, &SensorParamSetWin::slot_itemClicked);
}

// ---------------------------------------------------------------- loading

void SensorParamSetWin::setChannel(OstrelChannel *channel)
{
    // Null is ignored and the earlier channel stays in use. The pointer is not owned here and is
    // dereferenced at each write, so the channel has to outlive its use by this window.
    if (channel)
        m_channel = channel;
}

void SensorParamSetWin::setDevice(OstrelDevice *device)
{
    // As with the channel, null keeps the earlier device and the pointer is not owned.
    if (device)
        m_device = device;
}

void SensorParamSetWin::fillModeAndScheme()
{
    // Clearing and refilling the two boxes emits currentIndexChanged. With the handlers still
    // connected, a load would be taken for a change of mode or scheme and would send a request.
    for (const QMetaObject::Connection &c : qAsConst(m_modeHandlers))
        disconnect(c);
    m_modeHandlers.clear();
    m_modeBox->clear();
    m_modeBox->insertItem(0, tk(QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_DebugMode")));
    m_modeBox->insertItem(1, tk(QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_NormalMode")));
    m_modeBox->setCurrentIndex(m_current.sensorMode);
    // Schemes can be chosen in mode 0 alone; in the other mode the mask also covers the parameter
    // panels.
    m_schemeBox->setEnabled(m_current.sensorMode == 0);
    setMaskVisible(m_current.sensorMode != 0);
    if (m_schemeEditor)
        m_schemeEditor->setSensorMode(m_current.sensorMode);
    m_schemeBox->clear();
    const char *const schemes[] = { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_SchemeOne"),
        QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_SchemeTwo"),
        QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_SchemeThree"),
        QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_SchemeFour") };
    for (int i = 0; i < 4; ++i)
        m_schemeBox->insertItem(i, tk(schemes[i]));
    m_schemeBox->setCurrentIndex(m_current.schemeIndex);
    // The loaded scheme becomes the target of later group writes. Picking another item in the box
    // does not change this by itself: the window emits signal_SchemeSwitch, and the active scheme
    // follows with the next record shown.
    m_activeScheme = m_current.schemeIndex;
    m_modeHandlers << connect(m_modeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &SensorParamSetWin::slot_SensorModeChanged);
    m_modeHandlers << connect(m_schemeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &SensorParamSetWin::slot_SchemeSwitchChanged);
}

void SensorParamSetWin::showSensorParam(const OstrelGetSensorParamResponseMessage &param)
{
    m_isLoaded = true;
    // Both copies start out equal, so isSensorParamChanged reports no change right after a load.
    // From here on m_current follows the controls and m_saved is left for a cancel to return to.
    m_saved = param;
    m_current = param;
    fillModeAndScheme();
    fillGroup(TimeSegmentGroup);
    for (int group : kFillOrder)
        fillGroup(group);
}

QTimer *SensorParamSetWin::groupTimer(int group)
{
    // These two groups hold no ranged value and thus no slider. Their changes are sent directly,
    // and callers have to expect null here.
    if (group == TimeSegmentGroup || group == SceneGroup)
        return nullptr;
    QTimer *timer = m_timers.value(group);
    if (!timer) {
        timer = new QTimer(this);
        timer->setInterval(s_groupDelayMs);
        connect(timer, &QTimer::timeout, this, [this, timer, group] {
            // The timer repeats by default. Stopping it first gives one write per start, and the
            // next slider move finds it inactive and can start it again.
            timer->stop();
            sendGroup(group);
        });
        m_timers.insert(group, timer);
    }
    return timer;
}

void SensorParamSetWin::fillGroup(int group)
{
    // The order matters: handlers off, controls filled, rules applied, handlers on. Setting a
    // slider or combo box emits the same signals as the operator's action, so with the handlers
    // connected a load would write values back to the device.
    detachGroup(group);
    // Called for its side effect: the group's timer exists from the first fill on.
    groupTimer(group);
    Param &p = m_current;
    for (const RangedMember &member : kRanged) {
        if (member.group != group)
            continue;
        const OstrelRangedValue &ranged = member.field(p);
        auto *slider = control<QSlider>(member.slider);
        auto *edit = control<QLineEdit>(member.edit);
        // The range has to come before the value, since a slider limits its value to the current
        // range. After clearSensorParam the range is 0 to 0, and a value of 50 set first would
        // become 0.
        slider->setRange(ranged.minimum, ranged.maximum);
        slider->setValue(ranged.value);
        edit->setText(QString::number(ranged.value));
        // setValidator neither owns nor deletes the validator it replaces. As each is a child of
        // the edit, refills would otherwise pile them up for the life of the window.
        delete edit->validator();
        edit->setValidator(new QIntValidator(ranged.minimum, ranged.maximum, edit));
    }
    auto checked = [this](const char *name, bool on) { control<QCheckBox>(name)->setChecked(on); };
    auto box = [this](const char *name) { return control<QComboBox>(name); };
    switch (group) {
    case TimeSegmentGroup: {
        const OstrelTimeSegmentParam &t = p.timeSegmentParam;
        checked("TimeUse", t.get_enable() == 1);
        for (const char *name : { "StartHour", "EndHour" }) {
            box(name)->clear();
            // The hours run from 00 to 24, which makes 25 items, so a segment can end at 24:00.
            // Item index and hour are the same number.
            for (int hour = 0; hour <= 24; ++hour)
                box(name)->insertItem(hour, twoDigits(hour));
        }
        for (const char *name : { "StartMinute", "EndMinute" }) {
            box(name)->clear();
            // Six items, 00 to 50 in steps of ten. minuteIndex finds the item for a loaded minute,
            // and collectGroup multiplies the index by 10 to get it back.
            for (int i = 0; i < 6; ++i)
                box(name)->insertItem(i, twoDigits(i * 10));
        }
        box("StartHour")->setCurrentIndex(t.get_startHour());
        box("EndHour")->setCurrentIndex(t.get_endHour());
        box("StartMinute")->setCurrentIndex(minuteIndex(t.get_startMinute()));
        box("EndMinute")->setCurrentIndex(minuteIndex(t.get_endMinute()));
        break;
    }
    case SceneGroup: {
        const OstrelSceneParam &s = p.sceneParam;
        const QVector<const char *> scenes { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Indoor"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Outdoor") };
        fillFromList(box("SceneComboBox"), s.sceneVec, [&](int v) { return keyText(scenes, v); });
        const QVector<const char *> mirrors { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Normal"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Horizontal"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Vertical ") };
        fillFromList(box("MirrorComboBox"), s.mirrorVec, [&](int v) {
            // Value 3 is the combination of the two flips and has no key of its own, so its text
            // is joined from theirs. The trailing space in the vertical key belongs to the key and
            // has to be the same in each use.
            if (v == 3)
                return tk("TK_Horizontal") + QLatin1Char('+') + tk("TK_Vertical ");
            return keyText(mirrors, v);
        });
        box("SceneComboBox")->setCurrentIndex(s.scene);
        box("MirrorComboBox")->setCurrentIndex(s.mirror);
        checked("AisleModeEnable", s.corridorEnable != 0);
        break;
    }
    case ExposureGroup: {
        const OstrelExposureParam &e = p.exposureParam;
        const QVector<const char *> modes { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Auto"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Manual"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_ShutterPriority") };
        fillFromList(box("ExposureComboBox"), e.exposureModeVec, [&](int v) { return keyText(modes, v); });
        // The two nulls fill the gap between the values 1 and 4, so that value 4 finds its own
        // text.
        const QVector<const char *> meters { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_CenterPoint"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_CenterArea"), nullptr, nullptr,
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_OverallSituation") };
        fillFromList(box("MererComboBox"), e.meteringModeVec, [&](int v) { return keyText(meters, v); });
        fillFromList(box("ShutterComboBox"), e.maxShutterVec, [](int v) {
            return v >= 0 && v < int(std::size(kShutterTexts)) ? QString::fromLatin1(kShutterTexts[v]) : QString();
        });
        const QVector<const char *> irises { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_AllOpen"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Auto") };
        // Iris values without a text are left out here, whereas the other boxes keep an empty item
        // for them.
        fillFromList(box("IrisComboBox"), e.irisModeVec, [&](int v) { return keyText(irises, v); }, true);
        box("ExposureComboBox")->setCurrentIndex(e.exposureMode);
        // With the modes 0, 1 and 4 listed, mode 4 stands at item 2. collectGroup turns item 2
        // back into 4.
        box("MererComboBox")->setCurrentIndex(e.meteringMode == 4 ? 2 : e.meteringMode);
        box("ShutterComboBox")->setCurrentIndex(e.maxShutter);
        box("IrisComboBox")->setCurrentIndex(e.irisMode);
        break;
    }
    case WhiteBalanceGroup: {
        const OstrelWhiteBalanceParam &w = p.whiteBalanceParam;
        const QVector<const char *> modes { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Auto"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_TungstenLamp"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_FluorescentLamp"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Daylight"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Shadow"), nullptr, nullptr, nullptr, nullptr,
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Manual") };
        fillFromList(box("WBModeComboBox"), w.modeVec, [&](int v) { return keyText(modes, v); });
        // With the modes 0 to 4 and 9 listed, 9 is appended as item 5. The same pair of numbers is
        // used in collectGroup, and applyRules takes item 5 as the manual mode.
        box("WBModeComboBox")->setCurrentIndex(w.mode == 9 ? 5 : w.mode);
        break;
    }
    case DayNightGroup: {
        const OstrelDayNightParam &d = p.dayNightParam;
        const QVector<const char *> modes { QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Auto"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_DayMode"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_NightMode"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Timing") };
        fillFromList(box("DNSetComboBox"), d.modeVec, [&](int v) { return keyText(modes, v); });
        box("DNSetComboBox")->setCurrentIndex(d.mode);
        auto hourText = [](int v) { return v >= 0 && v <= 23 ? twoDigits(v) : QString(); };
        // The device lists minutes, not indexes. From 0, 10, 20 the first goes to item 0, while 10
        // and 20 lie past the end and are appended as items 1 and 2, which is where minuteIndex
        // looks for them.
        auto minuteText = [](int v) { return v >= 0 && v <= 50 && v % 10 == 0 ? twoDigits(v) : QString(); };
        fillFromList(box("DNTimeHour"), d.dayToNightHourVec, hourText);
        fillFromList(box("NDTimeHour"), d.nightToDayHourVec, hourText);
        fillFromList(box("DNTimeMinute"), d.dayToNightMinuteVec, minuteText);
        fillFromList(box("NDTimeMinute"), d.nightToDayMinuteVec, minuteText);
        box("DNTimeHour")->setCurrentIndex(d.dayToNightHour);
        box("NDTimeHour")->setCurrentIndex(d.nightToDayHour);
        box("DNTimeMinute")->setCurrentIndex(minuteIndex(d.dayToNightMinute));
        box("NDTimeMinute")->setCurrentIndex(minuteIndex(d.nightToDayMinute));
        const QVector<const char *> ledModes { nullptr, QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Auto"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Manual") };
        fillFromList(box("IRLEDComboBox"), d.irLedModeVec, [&](int v) { return keyText(ledModes, v); });
        // The modes start at 1: with 1 and 2 listed they stand at items 0 and 1. A mode of 0 gives
        // index -1, which leaves the box without a choice.
        box("IRLEDComboBox")->setCurrentIndex(d.irLedMode - 1);
        // A value of -1 marks a device without this light; applyRules then hides its controls. The
        // flag is set before applyRules runs at the end of this method, as that reads it.
        m_hasIrLed = d.irLedEnable != -1;
        checked("IRLedCheckBox", m_hasIrLed && d.irLedEnable != 0);
        break;
    }
    case NoiseReductionGroup: {
        const OstrelNoiseReductionParam &n = p.noiseReductionParam;
        const QVector<const char *> modes { nullptr, QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Auto"),
            QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Manual") };
        fillFromList(box("TwoDComboBox"), n.twoDModeVec, [&](int v) { return keyText(modes, v); });
        fillFromList(box("ThreeDComboBox"), n.threeDModeVec, [&](int v) { return keyText(modes, v); });
        // Both noise reduction modes start at 1 as well, so mode 2, manual, is item 1.
        box("TwoDComboBox")->setCurrentIndex(n.twoDMode - 1);
        box("ThreeDComboBox")->setCurrentIndex(n.threeDMode - 1);
        checked("TwoDCheckBox", n.twoDEnable != 0);
        checked("ThreeDCheckBox", n.threeDEnable != 0);
        break;
    }
    case EnhanceGroup: {
        const OstrelEnhanceImageParam &e = p.enhanceImageParam;
        checked("WDRCheckBox", e.wdrEnable != 0);
        checked("HLCCheckBox", e.hlcEnable != 0);
        checked("BLCCheckBox", e.blcEnable != 0);
        checked("DeFogCheckBox", e.defogEnable != 0);
        checked("AntiCheckBox", e.antiShakeEnable != 0);
        break;
    }
    default:
        break;
    }
    // The rules read the controls and not the record, so they have to wait until the controls are
    // filled.
    applyRules(group);
    attachGroup(group);
}

// Shows, hides, enables and disables a group's controls from what its
// controls hold.
void SensorParamSetWin::applyRules(int group)
{
    auto setEnabled = [this](std::initializer_list<const char *> names, bool on) {
        for (const char *name : names)
            control<QWidget>(name)->setEnabled(on);
    };
    auto setShown = [this](std::initializer_list<const char *> names, bool on) {
        for (const char *name : names)
            control<QWidget>(name)->setVisible(on);
    };
    auto isChecked = [this](const char *name) { return control<QCheckBox>(name)->isChecked(); };
    auto index = [this](const char *name) { return control<QComboBox>(name)->currentIndex(); };
    switch (group) {
    case ExposureGroup:
        // Item 1 is the automatic iris; with the iris fully open its speed is not adjustable.
        setEnabled({ "IrisSpeedText", "IrisSpeedSlider", "IrisSpeedValue" }, index("IrisComboBox") == 1);
        break;
    case WhiteBalanceGroup:
        // The two gains can be adjusted in manual mode alone, which is item 5 here and value 9 in
        // the record.
        setEnabled({ "RedGainText", "RedGainSlider", "RedGainValue", "BlueGainText", "BlueGainSlider",
                       "BlueGainValue" },
            index("WBModeComboBox") == 5);
        break;
    case DayNightGroup: {
        const int mode = index("DNSetComboBox");
        // Automatic switching, item 0, uses the thresholds and the delay; timed switching, item 3,
        // uses the two times. In the fixed day and night modes both sets are hidden.
        setShown({ "TransiDNText", "TransiDNSlider", "TransiDNValue", "TransiNDText", "TransiNDSlider",
                     "TransiNDValue", "DelayText", "DelaySlider", "DelayValue" },
            mode == 0);
        setShown({ "DNTimeText", "DNTimeHour", "DNPunctuation", "DNTimeMinute", "NDTimeText", "NDTimeHour",
                     "NDPunctuation", "NDTimeMinute" },
            mode == 3);
        setShown({ "IRLedCheckBox", "IRLEDComboBox" }, m_hasIrLed);
        // With the light on automatic, item 0, its strength is hidden. It shows in the other
        // modes, and the check box below then decides whether it can be changed.
        setShown({ "StrengthText", "StrengthSlider", "StrengthValue" },
            m_hasIrLed && index("IRLEDComboBox") != 0);
        setEnabled({ "StrengthText", "StrengthSlider", "StrengthValue" }, isChecked("IRLedCheckBox"));
        break;
    }
    case NoiseReductionGroup: {
        const char *const rows[2][2][3] = {
            { { "TwoDMaxStrengthText", "TwoDMaxStrengthSlider", "TwoDMaxStrengthValue" },
                { "TwoDManStrengthText", "TwoDManStrengthSlider", "TwoDManStrengthValue" } },
            { { "ThreeDMaxStrengthText", "ThreeDMaxStrengthSlider", "ThreeDMaxStrengthValue" },
                { "ThreeDManStrengthText", "ThreeDManStrengthSlider", "ThreeDManStrengthValue" } }
        };
        const char *const boxes[2][2] = { { "TwoDCheckBox", "TwoDComboBox" },
            { "ThreeDCheckBox", "ThreeDComboBox" } };
        for (int d = 0; d < 2; ++d) {
            const bool on = isChecked(boxes[d][0]);
            const int mode = index(boxes[d][1]);
            control<QWidget>(boxes[d][1])->setEnabled(on);
            for (int r = 0; r < 2; ++r) {
                // Row 0 is the maximum strength for automatic mode and row 1 the strength for
                // manual mode, so at most one of them shows. With no mode chosen, index -1, both
                // are hidden.
                const bool isShown = (r == 0 && mode == 0) || (r == 1 && mode == 1);
                setShown({ rows[d][r][0], rows[d][r][1], rows[d][r][2] }, isShown);
                setEnabled({ rows[d][r][0], rows[d][r][1], rows[d][r][2] }, on);
            }
        }
        break;
    }
    case EnhanceGroup:
        setEnabled({ "WDRSlider", "WDRValue" }, isChecked("WDRCheckBox"));
        setEnabled({ "HLCSlider", "HLCValue" }, isChecked("HLCCheckBox"));
        setEnabled({ "BLCSlider", "BLCValue" }, isChecked("BLCCheckBox"));
        setEnabled({ "DeFogSlider", "DeFogValue" }, isChecked("DeFogCheckBox"));
        // Ticking either box locks the other, so the operator cannot switch both on. The ticked
        // one has to be cleared before the other can be used.
        setEnabled({ "BLCCheckBox" }, !isChecked("HLCCheckBox"));
        setEnabled({ "HLCCheckBox" }, !isChecked("BLCCheckBox"));
        break;
    default:
        break;
    }
}

void SensorParamSetWin::attachGroup(int group)
{
    // The connections are kept per group, so that one group can be refilled while the others stay
    // live. Attaching twice without detachGroup in between would send each change twice.
    QVector<QMetaObject::Connection> &handlers = m_handlers[group];
    for (int i = 0; i < int(std::size(kRanged)); ++i) {
        if (kRanged[i].group != group)
            continue;
        // The handler carries the row's index in kRanged, from which onSliderMoved finds the edit,
        // the group and the threshold pair.
        handlers << connect(control<QSlider>(kRanged[i].slider), &QSlider::valueChanged, this,
            [this, i](int value) { onSliderMoved(i, value); });
        handlers << connect(control<QLineEdit>(kRanged[i].edit), &QLineEdit::editingFinished, this,
            [this, i] { onEditFinished(i); });
    }
    for (const Choice &choice : kChoices) {
        if (choice.group != group)
            continue;
        QWidget *w = control<QWidget>(choice.name);
        // clicked comes from the operator alone, not from setChecked. A combo box's
        // currentIndexChanged also follows changes made in code, which is why fills have to detach
        // first.
        if (choice.isCheckBox)
            handlers << connect(static_cast<QCheckBox *>(w), &QCheckBox::clicked, this,
                [this, group, w] { onGroupControlChanged(group, w); });
        else
            handlers << connect(static_cast<QComboBox *>(w), QOverload<int>::of(&QComboBox::currentIndexChanged),
                this, [this, group, w] { onGroupControlChanged(group, w); });
    }
}

void SensorParamSetWin::detachGroup(int group)
{
    // value() gives a copy of the list, or an empty one for a group that was never attached, so
    // detaching is harmless at any time.
    for (const QMetaObject::Connection &c : m_handlers.value(group))
        disconnect(c);
    m_handlers.remove(group);
}

// ---------------------------------------------------------------- live writes

void SensorParamSetWin::onSliderMoved(int member, int value)
{
    const RangedMember &m = kRanged[member];
    // The day-to-night threshold stays above the night-to-day one.
    const QByteArray name(m.slider);
    // A move that would break the order is held one step from the other slider. With night-to-day
    // at 40, moving day-to-night to 35 gives 41; with day-to-night at 45, moving night-to-day to
    // 50 gives 44.
    if (name == "TransiDNSlider" || name == "TransiNDSlider") {
        const bool isDayToNight = name == "TransiDNSlider";
        const int other = control<QSlider>(isDayToNight ? "TransiNDSlider" : "TransiDNSlider")->value();
        if (isDayToNight && other >= value)
            value = other + 1;
        else if (!isDayToNight && value >= other)
            value = other - 1;
        auto *slider = control<QSlider>(m.slider);
        if (slider->value() != value) {
            // The corrected value would emit valueChanged again and enter this method a second
            // time; the text and the timer are dealt with below anyway.
            const QSignalBlocker blocker(slider);
            slider->setValue(value);
        }
    }
    control<QLineEdit>(m.edit)->setText(QString::number(value));
    QTimer *timer = groupTimer(m.group);
    // A running timer is not restarted, so during a long drag the group goes out about once per
    // delay instead of after the drag ends. The write collects the slider's position at that
    // moment, so the values in between are skipped.
    if (timer && !timer->isActive())
        timer->start(s_groupDelayMs);
}

void SensorParamSetWin::onEditFinished(int member)
{
    const RangedMember &m = kRanged[member];
    // Setting a new value runs onSliderMoved, which applies the threshold rule and may correct the
    // text just typed. The validator lets editingFinished through for numbers inside the range, so
    // toInt has a valid number to read.
    control<QSlider>(m.slider)->setValue(control<QLineEdit>(m.edit)->text().toInt());
    // A typed value is sent without waiting for the group's timer.
    sendGroup(m.group);
}

void SensorParamSetWin::onGroupControlChanged(int group, const QObject *sender)
{
    // The rules come first, so the controls show or lock according to the new choice before the
    // write starts.
    applyRules(group);
    if (group == TimeSegmentGroup) {
        // sendTimeSegment sends what m_current holds and does not read the controls, so they are
        // collected beforehand.
        collectGroup(TimeSegmentGroup);
        sendTimeSegment(m_schemeBox->currentIndex());
        return;
    }
    // An iris change is written twice: as an exposure change and as the
    // iris's own.
    if (sender == control<QWidget>("IrisComboBox"))
        sendGroup(group);
    sendGroup(group);
}

// Writes the controls of a group into the current values.
void SensorParamSetWin::collectGroup(int group)
{
    // This reverses fillGroup, and each mapping between index and value has to match the one
    // there. Values that have no control, such as the ranges and the lists of modes, keep what the
    // record brought.
    Param &p = m_current;
    for (const RangedMember &member : kRanged) {
        // The slider is read and not the edit, whose text may be half typed; onEditFinished has
        // already carried a finished entry over to the slider.
        if (member.group == group)
            member.field(p).value = control<QSlider>(member.slider)->value();
    }
    auto index = [this](const char *name) { return control<QComboBox>(name)->currentIndex(); };
    auto isChecked = [this](const char *name) { return control<QCheckBox>(name)->isChecked(); };
    auto checkState = [this](const char *name) { return int(control<QCheckBox>(name)->checkState()); };
    switch (group) {
    case TimeSegmentGroup: {
        OstrelTimeSegmentParam &t = p.timeSegmentParam;
        t.set_enable(isChecked("TimeUse") ? 1 : 0);
        t.set_startHour(index("StartHour"));
        // Item 3 gives 30 minutes.
        t.set_startMinute(10 * index("StartMinute"));
        t.set_endHour(index("EndHour"));
        t.set_endMinute(10 * index("EndMinute"));
        break;
    }
    case SceneGroup:
        p.sceneParam.scene = index("SceneComboBox");
        p.sceneParam.mirror = index("MirrorComboBox");
        p.sceneParam.corridorEnable = checkState("AisleModeEnable");
        break;
    case ExposureGroup:
        // Item 2 is written as 4, as fillGroup shows mode 4 at item 2; items 0 and 1 are their own
        // values.
        p.exposureParam.meteringMode = index("MererComboBox") == 2 ? 4 : index("MererComboBox");
        p.exposureParam.exposureMode = index("ExposureComboBox");
        p.exposureParam.maxShutter = index("ShutterComboBox");
        p.exposureParam.irisMode = index("IrisComboBox");
        break;
    case WhiteBalanceGroup:
        p.whiteBalanceParam.mode = index("WBModeComboBox") == 5 ? 9 : index("WBModeComboBox");
        break;
    case DayNightGroup:
        p.dayNightParam.mode = index("DNSetComboBox");
        p.dayNightParam.irLedEnable = checkState("IRLedCheckBox");
        // Items count from 0 and modes from 1, so item 1 is written as mode 2.
        p.dayNightParam.irLedMode = index("IRLEDComboBox") + 1;
        p.dayNightParam.dayToNightHour = index("DNTimeHour");
        p.dayNightParam.nightToDayHour = index("NDTimeHour");
        p.dayNightParam.dayToNightMinute = indexMinute(index("DNTimeMinute"));
        p.dayNightParam.nightToDayMinute = indexMinute(index("NDTimeMinute"));
        break;
    case NoiseReductionGroup:
        p.noiseReductionParam.twoDMode = index("TwoDComboBox") + 1;
        p.noiseReductionParam.twoDEnable = checkState("TwoDCheckBox");
        p.noiseReductionParam.threeDMode = index("ThreeDComboBox") + 1;
        p.noiseReductionParam.threeDEnable = checkState("ThreeDCheckBox");
        break;
    case EnhanceGroup:
        p.enhanceImageParam.wdrEnable = isChecked("WDRCheckBox") ? 1 : 0;
        p.enhanceImageParam.hlcEnable = isChecked("HLCCheckBox") ? 1 : 0;
        p.enhanceImageParam.blcEnable = isChecked("BLCCheckBox") ? 1 : 0;
        p.enhanceImageParam.defogEnable = isChecked("DeFogCheckBox") ? 1 : 0;
        p.enhanceImageParam.antiShakeEnable = isChecked("AntiCheckBox") ? 1 : 0;
        break;
    default:
        break;
    }
}

bool SensorParamSetWin::initSetRequest(OstrelSetSensorParamRequestMessage &request) const
{
    // Both pointers are read below, so a window without a channel or a device sends nothing, and
    // the senders return without a message.
    if (!m_channel || !m_device)
        return false;
    request.setCmd("set_sensor_param");
    request.setChannelUID(m_channel->get_channel_uid());
    request.setCMUID(std::to_string(m_device->get_cmu_id()));
    request.deviceId = m_device->get_id();
    const int scheme = m_schemeBox->currentIndex();
    // The box decides whether a scheme is chosen; the index sent is that of the last loaded
    // scheme. The two differ after a new choice until the new scheme's record is shown.
    // sendTimeSegment replaces this index with its own.
    request.schemeIndex = (scheme >= 0 && scheme <= 3) ? m_activeScheme : 0;
    // The mode is taken from the box and not from m_current, so a change of mode has to reach the
    // box before the request is made.
    request.sensorMode = m_modeBox->currentIndex();
    return true;
}

bool SensorParamSetWin::writeRequest(OstrelSetSensorParamRequestMessage &request)
{
    // The single way out to the device: sendGroup, sendTimeSegment and sendMode all end here, and
    // its result decides whether sendGroup and the mode methods restore the former state.
    return KPTClientDeviceParamManager::getInstance()->setSensorParam(request);
}

// Sends a group from its controls. A refused write puts the group's values
// and controls back to what they were before it.
bool SensorParamSetWin::sendGroup(int group)
{
    OstrelSetSensorParamRequestMessage request;
    if (!initSetRequest(request))
        return false;
    // Taken before collectGroup, which overwrites the group's values in m_current. Taken any
    // later, the copy would already hold the refused values.
    const Param before = m_current;
    collectGroup(group);
    // The group's number goes out as the parameter type, so the values of the group enumeration
    // are part of the request and cannot be renumbered freely. The switch below has to fill in the
    // matching record.
    request.paramType = group;
    const Param &p = m_current;
    switch (group) {
    case TimeSegmentGroup:
        request.setTimeSegmentParam(p.timeSegmentParam);
        break;
    case ImageGroup:
        request.imageParam = p.imageParam;
        break;
    case SceneGroup:
        request.setSceneParam(p.sceneParam);
        break;
    case DayNightGroup:
        request.setDayNightParam(p.dayNightParam);
        break;
    case EnhanceGroup:
        request.setEnhanceImageParam(p.enhanceImageParam);
        break;
    case ExposureGroup:
        request.setExposureParam(p.exposureParam);
        break;
    case NoiseReductionGroup:
        request.setNoiseReductionParam(p.noiseReductionParam);
        break;
    case WhiteBalanceGroup:
        request.setWhiteBalanceParam(p.whiteBalanceParam);
        break;
    default:
        break;
    }
    if (writeRequest(request))
        return true;
    m_current = before;
    // A slider may have started the timer again while this write was on its way. The refill
    // discards that move, so its write has nothing left to send.
    if (QTimer *timer = m_timers.value(group))
        timer->stop();
    fillGroup(group);
    ZqMessageBoxFlowDownWidget::showMessage(tk(QT_TRANSLATE_NOOP("SensorParamSetWin", "TK_Fail")), this,
        ZqMessageBoxFlowDownWidget::Warning);
    return false;
}

void SensorParamSetWin::sendTimeSegment(int schemeIndex)
{
    OstrelSetSensorParamRequestMessage request;
    if (!initSetRequest(request))
        return;
    // Replaces the index from initSetRequest, because the editor can change the segment of a
    // scheme that is not the active one.
    request.schemeIndex = schemeIndex;
    request.paramType = TimeSegmentGroup;
    // The segment comes from m_current, so callers place it there first. After a refusal a message
    // is shown and nothing is put back.
    request.setTimeSegmentParam(m_current.timeSegmentParam);
    if (!writeRequest(request))
        ZqMessageBoxFlowDownWidget::showMessage(tk("TK_Fail"), this, ZqMessageBoxFlowDownWidget::Warning);
}

// The mode request: the common fields without a record.
bool SensorParamSetWin::sendMode()
{
    OstrelSetSensorParamRequestMessage request;
    if (!initSetRequest(request))
        return false;
    // Type 0 marks a request that carries the mode and scheme without a parameter record.
    request.paramType = 0;
    return writeRequest(request);
}

// ---------------------------------------------------------------- saving

bool SensorParamSetWin::isSensorParamChanged() const
{
    const Param &a = m_saved;
    const Param &b = m_current;
    for (const RangedMember &member : kRanged) {
        // field takes a non-const record because fillGroup and collectGroup share it; both calls
        // here read and change nothing. Only the values are compared, since ranges come from the
        // device and are not edited.
        if (member.field(const_cast<Param &>(a)).value != member.field(const_cast<Param &>(b)).value)
            return true;
    }
    const OstrelTimeSegmentParam &ta = a.timeSegmentParam;
    const OstrelTimeSegmentParam &tb = b.timeSegmentParam;
    if (ta.get_enable() != tb.get_enable() || ta.get_startHour() != tb.get_startHour()
        || ta.get_startMinute() != tb.get_startMinute() || ta.get_endHour() != tb.get_endHour()
        || ta.get_endMinute() != tb.get_endMinute())
        return true;
    const auto &sa = a.sceneParam, &sb = b.sceneParam;
    const auto &ea = a.exposureParam, &eb = b.exposureParam;
    const auto &da = a.dayNightParam, &db = b.dayNightParam;
    const auto &na = a.noiseReductionParam, &nb = b.noiseReductionParam;
    const auto &ia = a.enhanceImageParam, &ib = b.enhanceImageParam;
    // The mode and the scheme index are not compared, so switching either does not count as a
    // change of parameters.
    return sa.scene != sb.scene || sa.mirror != sb.mirror || sa.corridorEnable != sb.corridorEnable
        || ea.meteringMode != eb.meteringMode || ea.exposureMode != eb.exposureMode
        || ea.maxShutter != eb.maxShutter || ea.irisMode != eb.irisMode
        || a.whiteBalanceParam.mode != b.whiteBalanceParam.mode || da.mode != db.mode
        || da.irLedEnable != db.irLedEnable || da.irLedMode != db.irLedMode
        || da.dayToNightHour != db.dayToNightHour || da.dayToNightMinute != db.dayToNightMinute
        || da.nightToDayHour != db.nightToDayHour || da.nightToDayMinute != db.nightToDayMinute
        || na.twoDEnable != nb.twoDEnable || na.twoDMode != nb.twoDMode || na.threeDEnable != nb.threeDEnable
        || na.threeDMode != nb.threeDMode || ia.wdrEnable != ib.wdrEnable || ia.hlcEnable != ib.hlcEnable
        || ia.blcEnable != ib.blcEnable || ia.defogEnable != ib.defogEnable
        || ia.antiShakeEnable != ib.antiShakeEnable;
}

int SensorParamSetWin::getSensorMode() const
{
    // -1 while the box is empty, before the first load and after clearSensorParam.
    return m_modeBox->currentIndex();
}

void SensorParamSetWin::saveSensorParam()
{
    // Nothing is written here, as changes go to the device while they are made. Saving moves the
    // point to which a cancel returns.
    m_saved = m_current;
    if (m_schemeEditor) {
        // The editor counts the schemes from 1 and the array from 0, so scheme 4 is stored at
        // index 3.
        for (int scheme = 1; scheme <= 4; ++scheme)
            m_schemeEditor->getSchemeParam(m_schemeSegments[scheme - 1], scheme);
    }
}

void SensorParamSetWin::cancelSensorParam()
{
    // The device already holds the changed values, so showing the saved record is not enough and
    // each group is sent again. The controls have to be filled first, because sendGroup reads
    // them.
    showSensorParam(Param(m_saved));
    sendMode();
    sendTimeSegment(m_schemeBox->currentIndex());
    for (int group : kCancelOrder)
        sendGroup(group);
    // Each sendGroup collected its values from the controls, which may store a switch with another
    // number than the record did. Taking the result as saved keeps isSensorParamChanged from
    // reporting a difference after a cancel.
    m_saved = m_current;
}

void SensorParamSetWin::dropPendingWrites()
{
    // Stops the waiting writes without sending them. The moved values remain in the sliders, and
    // m_current does not have them yet.
    for (QTimer *timer : qAsConst(m_timers))
        timer->stop();
}

bool SensorParamSetWin::hasPendingWrites() const
{
    // An active timer means that a slider has moved and its group is still unsent, a change that
    // isSensorParamChanged cannot see yet.
    for (const QTimer *timer : m_timers) {
        if (timer->isActive())
            return true;
    }
    return false;
}

void SensorParamSetWin::clearSensorParam()
{
    // With both copies equal, the emptied form reports no unsaved change.
    m_saved = m_current;
    dropPendingWrites();
    // The handlers go first, so that emptying the boxes below is not taken for input and sent to
    // the device. The next showSensorParam connects them again.
    for (const QMetaObject::Connection &c : qAsConst(m_modeHandlers))
        disconnect(c);
    m_modeHandlers.clear();
    // Counts through the group numbers, so it relies on their being consecutive, with
    // TimeSegmentGroup first and WhiteBalanceGroup last.
    for (int group = TimeSegmentGroup; group <= WhiteBalanceGroup; ++group)
        detachGroup(group);
    m_modeBox->clear();
    m_schemeBox->clear();
    m_schemeSegments = {};
    if (m_schemeEditor) {
        m_schemeEditor->setScheme1Param(OstrelTimeSegmentParam());
        m_schemeEditor->setScheme2Param(OstrelTimeSegmentParam());
        m_schemeEditor->setScheme3Param(OstrelTimeSegmentParam());
        m_schemeEditor->setScheme4Param(OstrelTimeSegmentParam());
    }
    for (const RangedMember &member : kRanged) {
        // A range of 0 to 0 leaves nothing to drag until a load sets the real range.
        control<QSlider>(member.slider)->setRange(0, 0);
        control<QSlider>(member.slider)->setValue(0);
        control<QLineEdit>(member.edit)->setText(QStringLiteral("0"));
    }
    for (const Choice &choice : kChoices) {
        // The hour and minute boxes of the time segment keep their items, as these are fixed and
        // do not come from the device.
        if (choice.isCheckBox)
            control<QCheckBox>(choice.name)->setChecked(false);
        else if (choice.group != TimeSegmentGroup)
            control<QComboBox>(choice.name)->clear();
    }
    // Their check boxes were cleared above without a run of applyRules, so the matching state is
    // set by hand.
    for (const char *name : { "WDRSlider", "WDRValue", "HLCSlider", "HLCValue", "BLCSlider", "BLCValue",
             "DeFogSlider", "DeFogValue" })
        control<QWidget>(name)->setEnabled(false);
}

// ---------------------------------------------------------------- mode and schemes

void SensorParamSetWin::slot_SensorModeChanged(int index)
{
    // The scheme box, the mask and the editor follow the new mode before anything is sent; a
    // refused write puts the box and the mask back below.
    m_schemeBox->setEnabled(index == 0);
    setMaskVisible(index != 0);
    if (m_schemeEditor)
        m_schemeEditor->setSensorMode(index);
    // Mode 1 is not written from here: the signal leaves the decision to its receiver, and
    // switchSensorMode offers the write. m_current keeps its old mode.
    if (index == 1) {
        emit signal_SensorModeSwitch();
        return;
    }
    if (!sendMode()) {
        // The device keeps its mode: the box shows it again.
        const QSignalBlocker blocker(m_modeBox);
        m_modeBox->setCurrentIndex(m_current.sensorMode);
        m_schemeBox->setEnabled(m_current.sensorMode == 0);
        setMaskVisible(m_current.sensorMode != 0);
        // Without a channel or device sendMode fails too, but no request was made, so there is no
        // failure to report.
        if (m_channel && m_device)
            ZqMessageBoxFlowDownWidget::showMessage(tk("TK_Fail"), this, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_current.sensorMode = index;
    // Mode 0 works on a scheme, so an empty or unknown choice falls back to the first one, and the
    // signal lets the receiver react to it.
    if (index == 0 && (m_schemeBox->currentIndex() < 0 || m_schemeBox->currentIndex() > 3)) {
        m_schemeBox->setCurrentIndex(0);
        emit signal_SchemeSwitch(0);
    }
}

void SensorParamSetWin::switchSensorMode(int mode)
{
    // Kept so that a refused write can return the box, the scheme box and the mask to their former
    // state.
    const int before = m_modeBox->currentIndex();
    {
        // Without the blocker slot_SensorModeChanged would run and either send the mode itself or
        // ask for the switch again. The block ends before the write, when the box already holds
        // the mode that initSetRequest reads.
        const QSignalBlocker blocker(m_modeBox);
        m_modeBox->setCurrentIndex(mode);
    }
    m_schemeBox->setEnabled(false);
    setMaskVisible(mode != 0);
    if (sendMode())
        return;
    const QSignalBlocker blocker(m_modeBox);
    m_modeBox->setCurrentIndex(before);
    m_schemeBox->setEnabled(before == 0);
    setMaskVisible(before != 0);
}

void SensorParamSetWin::slot_SchemeSwitchChanged(int index)
{
    emit signal_SchemeSwitch(index);
}

void SensorParamSetWin::setScheme1TimeSegment(OstrelTimeSegmentParam segment)
{
    // Kept here as well because the editor may not exist yet; slot_createSchemeSwitchWin hands the
    // stored segments over when it makes one. The other three setters work the same way.
    m_schemeSegments[0] = segment;
    if (m_schemeEditor)
        m_schemeEditor->setScheme1Param(segment);
}

void SensorParamSetWin::setScheme2TimeSegment(OstrelTimeSegmentParam segment)
{
    m_schemeSegments[1] = segment;
    if (m_schemeEditor)
        m_schemeEditor->setScheme2Param(segment);
}

void SensorParamSetWin::setScheme3TimeSegment(OstrelTimeSegmentParam segment)
{
    m_schemeSegments[2] = segment;
    if (m_schemeEditor)
        m_schemeEditor->setScheme3Param(segment);
}

void SensorParamSetWin::setScheme4TimeSegment(OstrelTimeSegmentParam segment)
{
    m_schemeSegments[3] = segment;
    if (m_schemeEditor)
        m_schemeEditor->setScheme4Param(segment);
}

void SensorParamSetWin::slot_createSchemeSwitchWin(bool)
{
    // Made on first use and then kept, so closing and reopening it shows the same window. The
    // stored segments are passed in before the signal is connected, so that filling the editor
    // does not send them to the device.
    if (!m_schemeEditor) {
        m_schemeEditor = new SensorSchemeWidget(nullptr);
        m_schemeEditor->setSensorMode(m_modeBox->currentIndex());
        m_schemeEditor->setScheme1Param(m_schemeSegments[0]);
        m_schemeEditor->setScheme2Param(m_schemeSegments[1]);
        m_schemeEditor->setScheme3Param(m_schemeSegments[2]);
        m_schemeEditor->setScheme4Param(m_schemeSegments[3]);
        connect(m_schemeEditor, &SensorSchemeWidget::signal_TimeSegmentChanged, this,
            &SensorParamSetWin::slot_TimeSegmentChanged);
    }
    m_schemeEditor->show();
}

// A scheme's segment reported by the editor goes to that scheme; the current
// values follow only for the active scheme.
void SensorParamSetWin::slot_TimeSegmentChanged(int scheme, OstrelTimeSegmentParam segment)
{
    // The editor reports schemes as 0 to 3 here, while getSchemeParam counts them from 1 to 4.
    if (scheme < 0 || scheme > 3)
        return;
    m_schemeSegments[scheme] = segment;
    // sendTimeSegment reads the segment from m_current, so it is placed there for the write and
    // taken out again if it belongs to another scheme. Left in place, it would show up as a change
    // to the active scheme.
    const OstrelTimeSegmentParam kept = m_current.timeSegmentParam;
    m_current.timeSegmentParam = segment;
    sendTimeSegment(scheme);
    if (scheme != m_activeScheme)
        m_current.timeSegmentParam = kept;
}

// ---------------------------------------------------------------- list and mask

void SensorParamSetWin::slot_itemClicked(QListWidgetItem *item)
{
    m_listWidget->clearSelection();
    const int row = m_listWidget->row(item);
    // Row 0 and a row outside the table both lead to the first panel, so the index stays inside
    // kSections.
    const char *panel = (row >= 1 && row <= 7) ? kSections[row][1] : kSections[0][1];
    // The panel's y within the contents is the scroll position that brings it to the top. The bar
    // limits it to its maximum, so the last panels may stop lower in the view.
    m_scrollArea->verticalScrollBar()->setValue(control<QWidget>(panel)->y());
    // Selected last, because moving the bar runs slot_valueChanged, which highlights the first
    // panel in sight. Near the end of the form that may be a panel above the one clicked.
    item->setSelected(true);
}

void SensorParamSetWin::slot_valueChanged(int)
{
    m_listWidget->clearSelection();
    for (int row = 0; row < int(std::size(kSections)); ++row) {
        // The rows follow the panels from top to bottom, so the first panel with a visible part is
        // the uppermost in view, even if just its lower edge still shows.
        if (!control<QWidget>(kSections[row][1])->visibleRegion().isEmpty()) {
            m_listWidget->item(row)->setSelected(true);
            return;
        }
    }
}

void SensorParamSetWin::setMaskVisible(bool isVisible)
{
    if (!m_mask)
        return;
    if (!isVisible) {
        m_mask->hide();
        return;
    }
    // The geometry is relative to the frame, so it is moved into this window's coordinates. If the
    // scroll area then spans x 160 to 520 and the frame y 35 to 700, the mask covers exactly that:
    // the width of the one and the height of the other, leaving the section list free.
    QRect area = m_scrollArea->geometry();
    area.moveTopLeft(m_scrollArea->mapTo(this, QPoint(0, 0)));
    QWidget *framed = control<QWidget>("widgetSensorParam");
    area.setTop(framed->geometry().top());
    area.setBottom(framed->geometry().bottom());
    m_mask->setGeometry(area);
    m_mask->show();
    // Brings the mask above its siblings, or the frame could cover it.
    m_mask->raise();
}

void SensorParamSetWin::showEvent(QShowEvent *event)
{
    BaseWidget::showEvent(event);
    // The positions set before the window was laid out may be out of date, so the mask is placed
    // anew on showing. An empty box reports index -1, which is not 0 either; the count keeps the
    // mask away from a form without a record.
    setMaskVisible(m_modeBox->count() > 0 && m_modeBox->currentIndex() != 0);
}

void SensorParamSetWin::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    // The mask is not part of a layout, so it has to be fitted again whenever the window changes
    // its size.
    setMaskVisible(m_modeBox->count() > 0 && m_modeBox->currentIndex() != 0);
}

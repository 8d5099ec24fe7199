/*
 * Builds a settings form in code and keeps its values in the controls themselves: setParam fills
 * them and the getters parse them back. Sensitivity stands in both a slider and a text field, and
 * a pair of slots carries each change across. The schedule is held in m_schedule and, once its
 * button has been clicked, in a dialog too. buildForm has to run before initForm, which styles,
 * translates and connects the widgets that buildForm creates.
 */
#include "DetectionParamConfig.h"

#include "ScheduleTimeWidget.h"
#include "StyleType.h"

#include <OstrelMessages.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Both ends are inclusive. They set the slider's range and also the check on typed text, so the
// two controls accept the same values.
constexpr int kMinSensitivity = 1;
constexpr int kMaxSensitivity = 10;

} // namespace

// initForm is virtual, but a call made during construction reaches this class's version and not
// one in a subclass. Qt hides a widget whose window flags change, so the flags are set here,
// before the first show.
DetectionParamConfig::DetectionParamConfig(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    initForm();
}

// The dialog is created with a null parent, so Qt's parent-child cleanup does not reach it and it
// is deleted here. If the button was never clicked the pointer is null and the delete does
// nothing.
DetectionParamConfig::~DetectionParamConfig()
{
    delete m_pScheduleDialog;
}

// The line is a child of this widget and goes with it. It has no place in the form until the
// caller adds it to a layout.
QFrame *DetectionParamConfig::makeLine(const char *name)
{
    auto *line = new QFrame(this);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(39, 42, 51);\ncolor: rgb(39, 42, 51);"));
    return line;
}

// Captions stay empty here; initTranslation fills them in. The layout tree hangs under the one
// QVBoxLayout set on this widget, so the order of the addLayout and addWidget calls on main is the
// order on screen from top to bottom.
void DetectionParamConfig::buildForm()
{
    setObjectName(QStringLiteral("DetectionParamConfig"));
    setWindowTitle(QStringLiteral("Form"));
    resize(388, 480);
    auto *main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("verticalLayout_2"));

    auto *usingRow = new QHBoxLayout;
    usingRow->setObjectName(QStringLiteral("horizontalLayout_10"));
    m_usingCheckBox = new QCheckBox(this);
    m_usingCheckBox->setObjectName(QStringLiteral("UsingCheckBox"));
    usingRow->addWidget(m_usingCheckBox);
    usingRow->addStretch();
    main->addLayout(usingRow);
    m_line = makeLine("line");
    main->addWidget(m_line);

    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setContentsMargins(20, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_intervalLabel = new QLabel(this);
    m_intervalLabel->setObjectName(QStringLiteral("AlmIntervalLabel"));
    m_intervalValue = new QLineEdit(this);
    m_intervalValue->setObjectName(QStringLiteral("AlmIntervalValue"));
    m_unitLabel = new QLabel(this);
    m_unitLabel->setObjectName(QStringLiteral("unitLabel"));
    m_unitLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_intervalLabel, 0, 0);
    grid->addWidget(m_intervalValue, 0, 1);
    grid->addWidget(m_unitLabel, 0, 2);
    grid->addItem(new QSpacerItem(98, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    m_outputLabel = new QLabel(this);
    m_outputLabel->setObjectName(QStringLiteral("AlmOutputLabel"));
    // With a maximum height of 0 the label and the box below take no height even when shown.
    // initForm hides them as well, so bringing the row back takes both show() and a new maximum
    // height.
    m_outputLabel->setMaximumHeight(0);
    m_outputValue = new QComboBox(this);
    m_outputValue->setObjectName(QStringLiteral("AlmOutputValue"));
    m_outputValue->setMaximumHeight(0);
    grid->addWidget(m_outputLabel, 1, 0);
    grid->addWidget(m_outputValue, 1, 1);
    m_sensitivityLabel = new QLabel(this);
    m_sensitivityLabel->setObjectName(QStringLiteral("SensitivityLabel"));
    m_sensitivitySlider = new QSlider(Qt::Horizontal, this);
    m_sensitivitySlider->setObjectName(QStringLiteral("SensitivitySlider"));
    m_sensitivitySlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sensitivityValue = new QLineEdit(this);
    m_sensitivityValue->setObjectName(QStringLiteral("SensitivityValue"));
    m_sensitivityValue->setMaximumWidth(30);
    grid->addWidget(m_sensitivityLabel, 2, 0);
    grid->addWidget(m_sensitivitySlider, 2, 1);
    grid->addWidget(m_sensitivityValue, 2, 2);
    grid->addItem(new QSpacerItem(68, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3);
    inner->addLayout(grid);
    main->addLayout(inner);

    // Creates one row of check boxes, writing each new box through the address of its member.
    // Boxes and names are walked in step, so names needs at least as many entries as boxes: in the
    // FTP row m_ftpUpload gets "FtpUpload" and m_almMail gets "AlmMail".
    auto addCheckRow = [this, main](const char *layoutName, std::initializer_list<QCheckBox **> boxes,
                           std::initializer_list<const char *> names, int spacing) {
        auto *row = new QHBoxLayout;
        row->setObjectName(QLatin1String(layoutName));
        // A negative spacing, as the one-box rows pass, keeps the layout's default.
        if (spacing >= 0)
            row->setSpacing(spacing);
        auto name = names.begin();
        for (QCheckBox **box : boxes) {
            *box = new QCheckBox(this);
            (*box)->setObjectName(QLatin1String(*name++));
            (*box)->setMaximumHeight(0);
            row->addWidget(*box);
        }
        main->addLayout(row);
    };
    addCheckRow("horizontalLayout_8", { &m_almOutput }, { "AlmOutput" }, -1);
    m_line2 = makeLine("line_2");
    main->addWidget(m_line2);
    addCheckRow("horizontalLayout_9", { &m_almVideotape }, { "AlmVideotape" }, -1);
    addCheckRow("horizontalLayout_6", { &m_ftpUpload, &m_almMail }, { "FtpUpload", "AlmMail" }, 20);
    m_line3 = makeLine("line_3");
    main->addWidget(m_line3);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    m_clearAreaButton = new QPushButton(this);
    m_clearAreaButton->setObjectName(QStringLiteral("ClearAreaButton"));
    m_clearAreaButton->setMinimumSize(80, 28);
    m_scheduleButton = new QPushButton(this);
    m_scheduleButton->setObjectName(QStringLiteral("BFTimeButton"));
    m_scheduleButton->setMinimumSize(80, 28);
    buttons->addWidget(m_clearAreaButton);
    buttons->addWidget(m_scheduleButton);
    buttons->addItem(new QSpacerItem(118, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    main->addLayout(buttons);
    // Takes up the spare height below the buttons, so the rows stay together at the top when the
    // panel grows.
    main->addItem(new QSpacerItem(20, 194, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Meant to run once, from the constructor: the connections are not unique, so a second call would
// make one click emit signal_ClearArea twice.
void DetectionParamConfig::initForm()
{
    // An explicit hide() outlasts a later show() of the parent, so these stay out of sight when
    // the panel appears. The element type is spelled out because the pointers are of different
    // classes.
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_outputLabel, m_outputValue, m_almOutput,
             m_almVideotape, m_ftpUpload, m_almMail, m_line3 })
        hidden->hide();
    for (QFrame *line : { m_line, m_line2, m_line3 })
        setWidgetStyle(line, FrameCutLine);
    setWidgetStyle(m_clearAreaButton, ButtonDefault);
    setWidgetStyle(m_scheduleButton, ButtonDefault);
    initTranslation();
    // The range is set before the slider is connected. It lifts the slider's initial 0 to 1 and
    // emits valueChanged, which would otherwise write "1" into the still empty sensitivity field.
    m_sensitivitySlider->setRange(kMinSensitivity, kMaxSensitivity);
    connect(m_scheduleButton, &QPushButton::clicked, this, &DetectionParamConfig::scheduleTimeSlot);
    // Signal to signal: the panel holds no area of its own, so the click is only passed on to
    // whoever listens.
    connect(m_clearAreaButton, &QPushButton::clicked, this, &DetectionParamConfig::signal_ClearArea);
    connect(m_sensitivitySlider, &QSlider::valueChanged, this, &DetectionParamConfig::sensitivitySliderChangeSlot);
    connect(m_sensitivityValue, &QLineEdit::editingFinished, this, &DetectionParamConfig::slot_SensitivityTextEdit);
}

// Touches captions only, so it can run again after a change of language without losing entered
// values.
void DetectionParamConfig::initTranslation()
{
    m_usingCheckBox->setText(tr("TK_Use"));
    m_intervalLabel->setText(tr("TK_AlmInterval"));
    m_unitLabel->setText(tr("TK_Second"));
    m_outputLabel->setText(tr("TK_AlmOutput"));
    m_sensitivityLabel->setText(tr("TK_Sensitivity"));
    m_almOutput->setText(tr("TK_AlmOutput"));
    m_almVideotape->setText(tr("TK_AlmVideotape"));
    m_ftpUpload->setText(tr("TK_FtpUpload"));
    m_almMail->setText(tr("TK_AlmMail"));
    m_clearAreaButton->setText(tr("TK_ClearArea"));
    m_scheduleButton->setText(tr("TK_BFTime"));
}

void DetectionParamConfig::setParam(OstrelGetVideoMotionResponseMessage param)
{
    m_intervalValue->setText(QString::number(param.alarm_interval));
    // The slider clamps a value out of its range; the field shows the
    // device's value as it came, and Apply sends that back.
    m_sensitivitySlider->setValue(param.sensitivity);
    // Has to follow the slider. For a sensitivity of 15 the slider stops at 10 and its slot may
    // write "10" here; this line then puts "15" back, which is what getSensitivity returns.
    m_sensitivityValue->setText(QString::number(param.sensitivity));
    m_usingCheckBox->setChecked(param.enable);
}

// Both copies are updated: getScheduleTime reads the dialog when there is one, while the next
// dialog is filled from m_schedule.
void DetectionParamConfig::setScheduleTime(ScheduleTimeParam schedule)
{
    m_schedule = schedule;
    if (m_pScheduleDialog)
        m_pScheduleDialog->setScheduleTime(schedule);
}

// The pointer stays set after the first click on the schedule button, so from then on the dialog
// is asked and m_schedule is not read here.
void DetectionParamConfig::getScheduleTime(ScheduleTimeParam &schedule) const
{
    if (m_pScheduleDialog)
        m_pScheduleDialog->getScheduleTime(schedule);
    else
        schedule = m_schedule;
}

bool DetectionParamConfig::isMotionEnabled() const
{
    return m_usingCheckBox->isChecked();
}

int DetectionParamConfig::getAlarmInterval() const
{
    return m_intervalValue->text().toInt();
}

// Reads the field and not the slider, so a device value outside 1 to 10 comes back unchanged. An
// empty text gives 0.
int DetectionParamConfig::getSensitivity() const
{
    return m_sensitivityValue->text().toInt();
}

// Each click replaces the dialog with a fresh one filled from m_schedule, the schedule last loaded
// or saved. Edits in the old dialog that never arrived through signal_SaveTime are dropped with
// it.
void DetectionParamConfig::scheduleTimeSlot(bool)
{
    if (m_pScheduleDialog) {
        // The null arguments cut all connections from the dialog's signals, so nothing it emits
        // while being destroyed can reach slot_SaveTime.
        disconnect(m_pScheduleDialog, nullptr, nullptr, nullptr);
        delete m_pScheduleDialog;
    }
    m_pScheduleDialog = new ScheduleTimeWidget(nullptr);
    connect(m_pScheduleDialog, &ScheduleTimeWidget::signal_SaveTime, this, &DetectionParamConfig::slot_SaveTime);
    m_pScheduleDialog->setScheduleTime(m_schedule);
    m_pScheduleDialog->showInCenter();
}

void DetectionParamConfig::almIntervalValueChangeSlot(QString)
{
}

// QLineEdit::setText does not emit editingFinished, so this write does not bounce back into
// slot_SensitivityTextEdit.
void DetectionParamConfig::sensitivitySliderChangeSlot(int value)
{
    m_sensitivityValue->setText(QString::number(value));
}

// Keeps the saved schedule as the starting point of the next dialog.
void DetectionParamConfig::slot_SaveTime(ScheduleTimeParam schedule)
{
    m_schedule = schedule;
}

// Runs when editing ends, not on each key. "7" moves the slider to 7; "07" also parses to 7 and
// the field is rewritten as "7".
void DetectionParamConfig::slot_SensitivityTextEdit()
{
    bool isNumber = false;
    const int value = m_sensitivityValue->text().toInt(&isNumber);
    if (isNumber && value >= kMinSensitivity && value <= kMaxSensitivity) {
        m_sensitivitySlider->setValue(value);
        // The slider emits nothing when it stands there already.
        m_sensitivityValue->setText(QString::number(value));
    } else {
        // "abc", "0", "11" or an empty text ends here and gives way to the slider's value. An
        // out-of-range number left by setParam is replaced in the same way once editingFinished
        // fires.
        m_sensitivityValue->setText(QString::number(m_sensitivitySlider->value()));
    }
}

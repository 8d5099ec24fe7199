/*
 * Builds, fills and reads back the parameter form that the rule kinds share. The constructor
 * stacks label-and-control rows; initForm, called once afterwards, adds validators, styles, texts
 * and signal connections. setParam then applies the camera's ability to the row visibility, stores
 * the number ranges and loads the first rule. getParam checks the fields against those stored
 * ranges, so its result depends on the last setParam. Choices in the direction list and clicks on
 * the two buttons leave as signals; the form does not act on them itself.
 */
#include "FormIntelligentWidget.h"

#include "InputValidators.h"
#include "StyleType.h"
#include "ZqSwitchControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Only the geometry is set here; initForm applies the line's style later.
QFrame *separator(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

// Appends one row to the layout: a label that takes the spare width, with the control to its
// right. The label comes back through the reference without text, to be filled on translation. The
// returned widget lets callers hide label and control together. The control may arrive without a
// parent, because the row adopts it.
QWidget *row(QWidget *parent, QVBoxLayout *into, const char *name, QLabel *&label, const char *labelName,
    QWidget *control)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    label = new QLabel(widget);
    label->setObjectName(QLatin1String(labelName));
    control->setParent(widget);
    layout->addWidget(label, 1);
    layout->addWidget(control);
    into->addWidget(widget);
    return widget;
}

// Created without a parent, so the result has to go through row(), which takes ownership.
ZqSwitchControl *switchControl(const char *name)
{
    auto *control = new ZqSwitchControl;
    control->setObjectName(QLatin1String(name));
    control->setFixedHeight(20);
    control->setMaximumWidth(50);
    return control;
}

QLineEdit *numberEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(150);
    return edit;
}

// For 1 and 100 this gives the translated text followed by "1-100".
QString rangeMessage(int minimum, int maximum)
{
    return QObject::tr("TK_NumberRand") + QLatin1Char(' ') + QString::number(minimum) + QLatin1Char('-')
        + QString::number(maximum);
}

} // namespace

FormIntelligentWidget::FormIntelligentWidget(QWidget *parent)
    : BaseWidget(parent)
{
    resize(401, 603);
    auto *layout = new QVBoxLayout(this);
    m_checkBox = new QCheckBox;
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    // The opening row lies outside m_widget, so a form can hide the whole panel and still keep it.
    auto *top = new QVBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    m_widgetOpen = row(this, top, "widgetOpen", m_labelOpening, "labelOpening", m_checkBox);
    m_line = separator(this, "line");
    layout->addWidget(m_line);

    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    // Rows appear in the order of the row() calls below, since each call appends to this layout.
    auto *panel = new QVBoxLayout(m_widget);
    panel->setContentsMargins(0, 0, 0, 0);
    m_widgetLimitType = switchControl("widgetLimitType");
    m_widgetType = row(m_widget, panel, "widgetType", m_labelLimitType, "labelLimitType", m_widgetLimitType);
    m_comboBoxLimitTargetType = new QComboBox;
    m_comboBoxLimitTargetType->setObjectName(QStringLiteral("comboBoxLimitTargetType"));
    m_comboBoxLimitTargetType->setMinimumWidth(150);
    m_widgetTargetType = row(m_widget, panel, "widgetTargetType", m_label5, "label_5", m_comboBoxLimitTargetType);
    m_widgetLimitSize = switchControl("widgetLimitSize");
    m_widgetSize = row(m_widget, panel, "widgetSize", m_labelLimitSize, "labelLimitSize", m_widgetLimitSize);
    m_lineEditMinSize = numberEdit("lineEditMinSize");
    m_widgetMinSize = row(m_widget, panel, "widgetMinSize", m_label3, "label_3", m_lineEditMinSize);
    m_lineEditMaxSize = numberEdit("lineEditMaxSize");
    m_widgetMaxSize = row(m_widget, panel, "widgetMaxSize", m_label4, "label_4", m_lineEditMaxSize);
    m_widgetLimitPeoples = switchControl("widgetLimitPeoples");
    m_widgetPeoples
        = row(m_widget, panel, "widgetPeoples", m_labelLimitPeoples, "labelLimitPeoples", m_widgetLimitPeoples);
    m_lineEditMinPeoples = numberEdit("lineEditMinPeoples");
    m_widgetMinPeople = row(m_widget, panel, "widgetMinPeople", m_label, "label", m_lineEditMinPeoples);
    m_lineEditMaxPeoples = numberEdit("lineEditMaxPeoples");
    m_widgetMaxPeople = row(m_widget, panel, "widgetMaxPeople", m_label2, "label_2", m_lineEditMaxPeoples);
    m_lineEditTime = numberEdit("lineEditTime");
    m_widgetTime = row(m_widget, panel, "widgetTime", m_labelTime, "labelTime", m_lineEditTime);
    m_widgetPathJudgment = switchControl("widgetPathJudgment");
    m_widgetPath = row(m_widget, panel, "widgetPath", m_labelPathJudgment, "labelPathJudgment", m_widgetPathJudgment);
    // m_widgetUploadInfo is the switch and m_widgetUpLoadInfo, with a capital L, is the row around
    // it. Hiding the switch instead of the row would leave its label standing alone.
    m_widgetUploadInfo = switchControl("widgetUploadInfo");
    m_widgetUpLoadInfo
        = row(m_widget, panel, "widgetUpLoadInfo", m_labelUploadInfo, "labelUploadInfo", m_widgetUploadInfo);
    m_lineEditCrossingTime = numberEdit("lineEditCrossingTime");
    m_widgetCrossingTime = row(
        m_widget, panel, "widgetCrossingTime", m_labelCrossingTime, "labelCrossingTime", m_lineEditCrossingTime);
    layout->addWidget(m_widget);
    m_line2 = separator(this, "line_2");
    layout->addWidget(m_line2);

    m_widgetCtrl = new QWidget(this);
    m_widgetCtrl->setObjectName(QStringLiteral("widgetCtrl"));
    auto *ctrl = new QHBoxLayout(m_widgetCtrl);
    ctrl->setContentsMargins(0, 0, 0, 0);
    m_comboBox = new QComboBox(m_widgetCtrl);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_pushButtonClearRegion = new QPushButton(m_widgetCtrl);
    m_pushButtonClearRegion->setObjectName(QStringLiteral("pushButtonClearRegion"));
    m_pushButtonClearRegion->setMinimumWidth(80);
    m_pushButtonDeployed = new QPushButton(m_widgetCtrl);
    m_pushButtonDeployed->setObjectName(QStringLiteral("pushButtonDeployed"));
    m_pushButtonDeployed->setMinimumWidth(80);
    ctrl->addWidget(m_comboBox);
    ctrl->addWidget(m_pushButtonClearRegion);
    ctrl->addWidget(m_pushButtonDeployed);
    layout->addWidget(m_widgetCtrl);
    // Takes up the spare height, so the remaining rows stay together at the top when others are
    // hidden.
    layout->addStretch(1);
}

// Sets the starting visibility and wires up what the constructor built. Nothing here shows a row,
// so subclasses can hide further rows before calling it, but a row hidden here has to be shown
// after the call. A second call would repeat the connections and run each slot twice per signal.
void FormIntelligentWidget::initForm()
{
    m_widgetTargetType->hide();
    m_widgetMinPeople->hide();
    m_widgetMaxPeople->hide();
    m_widgetMinSize->hide();
    m_widgetMaxSize->hide();
    m_labelCrossingTime->setText(tr("TK_CrossingTime"));
    // Digits only, so a minus sign cannot be typed, and the largest entry, 999999999, still fits a
    // 32-bit int.
    const QRegularExpression digits(QStringLiteral("[0-9]{1,9}"));
    for (QLineEdit *edit : { m_lineEditMinSize, m_lineEditMaxSize, m_lineEditMinPeoples, m_lineEditMaxPeoples,
             m_lineEditTime, m_lineEditCrossingTime })
        edit->setValidator(new QRegularExpressionValidator(digits, this));
    setWidgetStyle(m_line, FrameCutLine);
    setWidgetStyle(m_line2, FrameCutLine);
    setWidgetStyle(m_pushButtonClearRegion, ButtonDefault);
    setWidgetStyle(m_pushButtonDeployed, ButtonDefault);
    // Virtual, so a subclass's override runs here and can set the time row's label, which the base
    // leaves blank.
    initTranslation();
    connect(m_widgetLimitType, &ZqSwitchControl::toggled, this, &FormIntelligentWidget::slot_switchLimitType);
    connect(m_widgetLimitSize, &ZqSwitchControl::toggled, this, &FormIntelligentWidget::slot_switchLimitSize);
    connect(m_widgetLimitPeoples, &ZqSwitchControl::toggled, this, &FormIntelligentWidget::slot_switchLimitPeoples);
    // activated fires only when the user picks an entry, so setCurrentIndex calls do not come back
    // as a direction change.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::activated), this, &FormIntelligentWidget::slot_activated);
    connect(m_pushButtonClearRegion, &QPushButton::clicked, this, &FormIntelligentWidget::clearRegion);
    connect(m_pushButtonDeployed, &QPushButton::clicked, this, &FormIntelligentWidget::deployed);
}

// Can be run again after a language change. It leaves the time row's label alone, because that
// text depends on the subclass.
void FormIntelligentWidget::initTranslation()
{
    m_labelOpening->setText(tr("TK_Opening"));
    m_labelLimitType->setText(tr("TK_LimitType"));
    m_label5->setText(tr("TK_LimitTargetType"));
    m_labelLimitSize->setText(tr("TK_LimitSize"));
    m_label3->setText(tr("TK_MinSize"));
    m_label4->setText(tr("TK_MaxSize"));
    m_labelLimitPeoples->setText(tr("TK_LimitPeoples"));
    m_label->setText(tr("TK_MinPeoples"));
    m_label2->setText(tr("TK_MaxPeoples"));
    m_labelPathJudgment->setText(tr("TK_PathJudgment"));
    m_labelUploadInfo->setText(tr("TK_UploadInfo"));
    m_labelCrossingTime->setText(tr("TK_CrossingTime"));
    m_pushButtonDeployed->setText(tr("TK_DefenceTime"));
    m_pushButtonClearRegion->setText(tr("TK_ClearArea"));
    // The entries hold translated text, so the list is rebuilt. Clearing it loses the selection,
    // which is then put back by index.
    if (m_targetType.min >= 0 && m_targetType.max >= 0) {
        const int current = m_comboBoxLimitTargetType->currentIndex();
        refillTargetTypes();
        if (current < m_comboBoxLimitTargetType->count())
            m_comboBoxLimitTargetType->setCurrentIndex(current);
    }
}

// Both bounds are included: 0 to 2 gives three entries, each with its number as item data. A
// minimum above the maximum leaves the list empty.
void FormIntelligentWidget::refillTargetTypes()
{
    m_comboBoxLimitTargetType->clear();
    for (int value = m_targetType.min; value <= m_targetType.max; ++value)
        m_comboBoxLimitTargetType->addItem(targetTypeText(value), value);
}

// A value outside 0 to 2 gives an empty text.
QString FormIntelligentWidget::targetTypeText(int value)
{
    switch (value) {
    case 0:
        return tr("TK_PersonOrCar");
    case 1:
        return tr("TK_Person");
    case 2:
        return tr("TK_Car");
    default:
        return QString();
    }
}

// Works in a fixed order: visibility, ranges and list entries from the ability, then the values of
// the rule. Without rules it returns before either step, so the previous ability and its ranges
// stay in force.
void FormIntelligentWidget::setParam(
    const IntelligentAnalysisAbility &ability, const QVector<IntelligentAnalysisParam> &rules)
{
    if (rules.isEmpty()) {
        qDebug() << "Get param isNULL";
        return;
    }
    m_widgetOpen->setVisible(ability.openingSupported);
    m_line->setVisible(ability.openingSupported);
    m_widgetType->setVisible(ability.limitType.supported);
    m_widgetTargetType->setVisible(ability.targetType.supported);
    m_widgetSize->setVisible(ability.limitSizeSupported);
    // Remembered for slot_switchLimitSize: without a size switch, the minimum and maximum rows
    // follow the ability alone.
    m_isLimitSizeSupported = ability.limitSizeSupported;
    m_widgetMinSize->setVisible(ability.minSize.supported);
    m_widgetMaxSize->setVisible(ability.maxSize.supported);
    m_widgetPeoples->setVisible(ability.limitPeoplesSupported);
    m_widgetMinPeople->setVisible(ability.minPeoples.supported);
    m_widgetMaxPeople->setVisible(ability.maxPeoples.supported);
    m_widgetTime->setVisible(ability.time.supported);
    m_widgetPath->setVisible(ability.pathJudgmentSupported);
    m_widgetUpLoadInfo->setVisible(ability.uploadInfoSupported);
    m_widgetCrossingTime->setVisible(ability.crossingTime.supported);
    // getParam checks against these copies later; a maximum of 0 turns off the matching check
    // there.
    m_minSize = ability.minSize;
    m_maxSize = ability.maxSize;
    m_minPeoples = ability.minPeoples;
    m_maxPeoples = ability.maxPeoples;
    m_time = ability.time;
    m_crossingTime = ability.crossingTime;
    m_targetType = ability.targetType;
    // This line closes off the panel, so it shows as soon as the ability supports at least one of
    // the panel's rows.
    m_line2->setVisible(ability.limitType.supported || ability.targetType.supported || ability.minSize.supported
        || ability.maxSize.supported || ability.minPeoples.supported || ability.maxPeoples.supported
        || ability.time.supported || ability.crossingTime.supported || ability.limitSizeSupported
        || ability.limitPeoplesSupported || ability.pathJudgmentSupported || ability.uploadInfoSupported);
    // Has to come after m_targetType is set and before the rule's target type is selected, because
    // refilling resets the selection.
    refillTargetTypes();

    const IntelligentAnalysisParam &rule = rules.first();
    m_widgetUploadInfo->setToggled(rule.uploadInfo);
    // A rule without shapes (signal abnormality never has any) still shows
    // whether it is on: left unchecked, Apply would switch it off.
    m_checkBox->setChecked(rule.common.opening);
    // The number fields keep their earlier contents in this case.
    if (rule.shapes.isEmpty())
        return;
    const IntelligentAnalysisShape &shape = rule.shapes.first();
    m_widgetLimitType->setToggled(shape.limitTargetType);
    m_comboBoxLimitTargetType->setCurrentIndex(shape.targetType);
    m_widgetLimitSize->setToggled(shape.limitSize);
    m_lineEditMinSize->setText(QString::number(shape.minSize));
    m_lineEditMaxSize->setText(QString::number(shape.maxSize));
    m_widgetLimitPeoples->setToggled(shape.limitPeoples);
    m_lineEditMinPeoples->setText(QString::number(shape.minPeoples));
    m_lineEditMaxPeoples->setText(QString::number(shape.maxPeoples));
    m_lineEditTime->setText(QString::number(shape.time));
    m_widgetPathJudgment->setToggled(shape.pathJudgment);
    m_lineEditCrossingTime->setText(QString::number(shape.crossingTime));
}

// Reads one field into value and reports a problem in the field itself, through its placeholder,
// so the caller needs no message for it. False means the field was empty or its number was
// rejected.
bool FormIntelligentWidget::checkNumber(QLineEdit *edit, int minimum, int maximum, qint32 &value)
{
    if (edit->text().isEmpty()) {
        edit->clear();
        edit->setPlaceholderText(rangeMessage(minimum, maximum));
        return false;
    }
    // The validator allows nine digits at most, so the value fits.
    value = edit->text().toInt();
    QString error;
    // value already holds the rejected number here, so callers must not use it after false.
    // Clearing the field is what makes the placeholder visible.
    if (!checkIntRange(minimum, maximum, value, error)) {
        edit->clear();
        edit->setPlaceholderText(error);
        return false;
    }
    return true;
}

// Collects the limits in a local shape and appends it only after the checks have passed. On
// failure the rule therefore gains no shape, though its upload flag and opening are already
// overwritten. Checking stops at the first bad field, so only one field is marked per call.
bool FormIntelligentWidget::getParam(IntelligentAnalysisParam &rule, QString &error)
{
    rule.uploadInfo = m_widgetUploadInfo->isToggled();
    rule.common.opening = m_checkBox->isChecked();
    IntelligentAnalysisShape shape;
    shape.limitTargetType = m_widgetLimitType->isToggled();
    shape.targetType = m_comboBoxLimitTargetType->currentIndex();
    shape.limitSize = m_widgetLimitSize->isToggled();
    // Depends on the ranges, not on the switch: when both maxima are above 0, both fields must
    // hold valid numbers even with the limit off. Otherwise neither is read and the shape keeps
    // its default sizes.
    if (m_minSize.max > 0 && m_maxSize.max > 0) {
        if (!checkNumber(m_lineEditMinSize, m_minSize.min, m_minSize.max, shape.minSize)
            || !checkNumber(m_lineEditMaxSize, m_maxSize.min, m_maxSize.max, shape.maxSize))
            return false;
        if (shape.minSize > shape.maxSize) {
            error = tr("TK_MinSizeBigMaxSize");
            return false;
        }
    }
    shape.limitPeoples = m_widgetLimitPeoples->isToggled();
    // Same scheme as for the sizes. With both ranges at 1-50, 10 and 5 pass one by one but fail
    // together, while 5 and 5 is accepted.
    if (m_minPeoples.max > 0 && m_maxPeoples.max > 0) {
        if (!checkNumber(m_lineEditMinPeoples, m_minPeoples.min, m_minPeoples.max, shape.minPeoples)
            || !checkNumber(m_lineEditMaxPeoples, m_maxPeoples.min, m_maxPeoples.max, shape.maxPeoples))
            return false;
        if (shape.minPeoples > shape.maxPeoples) {
            error = tr("TK_MinPersonBigMaxPerson");
            return false;
        }
    }
    // With a maximum of 0 the field is not read and shape.time keeps its default.
    if (m_time.max > 0 && !checkNumber(m_lineEditTime, m_time.min, m_time.max, shape.time))
        return false;
    shape.pathJudgment = m_widgetPathJudgment->isToggled();
    if (m_crossingTime.max > 0
        && !checkNumber(m_lineEditCrossingTime, m_crossingTime.min, m_crossingTime.max, shape.crossingTime))
        return false;
    // Appends rather than replaces, so the caller has to pass a rule without shapes to end up with
    // exactly one.
    rule.shapes.append(shape);
    return true;
}

// Rebuilds the list from scratch, so repeated calls do not pile up entries. Each entry's index
// equals its data: 0 reverse, 1 forward, 2 both ways. When hidden, the list keeps its old entries
// and selection.
void FormIntelligentWidget::setDirectionOptions(bool isShown, bool hasBothWays)
{
    m_comboBox->setVisible(isShown);
    if (!isShown)
        return;
    m_comboBox->clear();
    m_comboBox->addItem(tr("TK_Reverse"), 0);
    m_comboBox->addItem(tr("TK_Forward"), 1);
    if (hasBothWays)
        m_comboBox->addItem(tr("TK_Bidirectional"), 2);
    m_comboBox->setCurrentIndex(0);
    m_comboBox->setEnabled(false);
}

void FormIntelligentWidget::setDirectionEnabled(bool isEnabled)
{
    m_comboBox->setEnabled(isEnabled);
}

// The bound follows the current list: 2 is accepted only when the both-ways entry was added, and
// is otherwise ignored.
void FormIntelligentWidget::setDirectionIndex(int index)
{
    if (index >= 0 && index < m_comboBox->count())
        m_comboBox->setCurrentIndex(index);
}

// Gives -1 while the list is still empty, that is, before setDirectionOptions has filled it.
int FormIntelligentWidget::directionIndex() const
{
    return m_comboBox->currentIndex();
}

void FormIntelligentWidget::setClearButtonVisible(bool isVisible)
{
    m_pushButtonClearRegion->setVisible(isVisible);
}

// initTranslation writes the standard text back, so a custom text has to be set again after it.
void FormIntelligentWidget::setClearButtonText(const QString &text)
{
    m_pushButtonClearRegion->setText(text);
}

// setParam decides both lines anew from the ability, so this lasts only until the next call with a
// rule.
void FormIntelligentWidget::setSeparatorsVisible(bool isVisible)
{
    m_line->setVisible(isVisible);
    m_line2->setVisible(isVisible);
}

void FormIntelligentWidget::slot_switchLimitType()
{
    m_widgetTargetType->setVisible(m_widgetLimitType->isToggled());
}

// Without the guard, a toggle could hide size rows that the ability shows without offering a
// switch for them.
void FormIntelligentWidget::slot_switchLimitSize()
{
    if (!m_isLimitSizeSupported)
        return;
    m_widgetMinSize->setVisible(m_widgetLimitSize->isToggled());
    m_widgetMaxSize->setVisible(m_widgetLimitSize->isToggled());
}

void FormIntelligentWidget::slot_switchLimitPeoples()
{
    m_widgetMinPeople->setVisible(m_widgetLimitPeoples->isToggled());
    m_widgetMaxPeople->setVisible(m_widgetLimitPeoples->isToggled());
}

// Passes the user's choice on as the form's own signal, which keeps the combo box private to the
// form and its subclasses.
void FormIntelligentWidget::slot_activated(int index)
{
    emit currentIndexChanged(index);
}

/*
 * Edits the basic temperature measuring settings of a thermal device. setParam loads an answer
 * into the fields, verifyParam checks what was entered, and getParam then reads the fields back
 * into the same structure. Combo items carry the device's value as item data, while their words
 * are set separately by position, so a language change leaves values and choices alone. The
 * temperatures exist only as text in the unit shown, and a change of the unit box rewrites them in
 * place, which is why loading has to set the unit first.
 */
#include "ThermalParameterWidget.h"

#include "InputValidators.h"
#include "StyleType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kCelsius = 0;
constexpr int kFahrenheit = 1;

// The limits must be whole numbers, because checkRule casts them to int for the error text. The
// length counts all characters, sign and decimal point included.
struct EditRule {
    double minimum;
    double maximum;
    int maxLength;
};

const EditRule kAmbientRule { -273, 10000, 6 };
const EditRule kCorrectionRule { -99999, 999999, 6 };
const EditRule kIntervalRule { 1, 1800, 4 };

// The range first, the length only when the range holds; the errors are
// those of the shared input checks.
bool checkRule(const QString &text, double value, const EditRule &rule, QString &error)
{
    // checkIntRange is called only for its error text and gets a whole number just outside the
    // range. For -273.5 it gets -274; a plain cast would give -273, which is inside the range and
    // would leave no error.
    if (value < rule.minimum || value > rule.maximum) {
        checkIntRange(int(rule.minimum), int(rule.maximum),
            value < rule.minimum ? int(rule.minimum) - 1 : int(rule.maximum) + 1, error);
        return false;
    }
    // A value can be in range and still too long: "1000.25" is a valid ambient temperature but has
    // 7 characters where 6 are allowed.
    return checkStringLength(text, error, 0, rule.maxLength);
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

// initComboBox adds the items without words and initTranslation names them, so it has to come
// second; both need the widgets from buildForm.
ThermalParameterWidget::ThermalParameterWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("ThermalParameterWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(378, 443);
    buildForm();
    initComboBox();
    initTranslation();
}

void ThermalParameterWidget::buildForm()
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    m_enableCheckBox = new QCheckBox(this);
    m_enableCheckBox->setObjectName(QStringLiteral("enableCheckBox"));
    top->addWidget(m_enableCheckBox);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(top);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(1);
    setWidgetStyle(line, FrameCutLine);
    column->addWidget(line);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(18);
    grid->setContentsMargins(20, 0, 0, 0);
    auto label = [this](const char *name) {
        auto *text = new QLabel(this);
        text->setObjectName(QLatin1String(name));
        return text;
    };
    auto edit = [this](const char *name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QLatin1String(name));
        return field;
    };
    auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    m_unitText = label("TemperatureUintText");
    m_unitBox = combo("TemperatureUintBox");
    m_ambientText = label("AmbientTemperatureText");
    m_ambientEdit = edit("AmbientTemperatureEdit");
    m_internalText = label("IntraTemperatureText");
    m_internalEdit = edit("IntraTemperatureEdit");
    m_internalEdit->setFocusPolicy(Qt::NoFocus); // the device's value
    m_correctionText = label("ConrrectionFactorText");
    m_correctionEdit = edit("ConrrectionFactorEdit");
    m_displayModeText = label("TemperatureDisplayModeText");
    m_displayModeBox = combo("TemperatureDisplayModeBox");
    m_measureText = label("TemperatureMeasureText");
    m_measureBox = combo("TempratureMeasureBox");
    m_measureModeText = label("MeasureModeText");
    m_measureModeBox = combo("MeasureModeBox");
    m_displayAlarmBox = new QCheckBox(this);
    m_displayAlarmBox->setObjectName(QStringLiteral("DisplayAlarmBox"));
    m_intervalText = label("RegionAlarmIntervalText");
    m_intervalEdit = edit("RegionAlarmIntervalEdit");
    // One pair per grid row, label on the left and field on the right. The check box carries its
    // own words and has no second widget, hence the null test in the loop.
    const QList<QPair<QWidget *, QWidget *>> rows { { m_unitText, m_unitBox }, { m_ambientText, m_ambientEdit },
        { m_internalText, m_internalEdit }, { m_correctionText, m_correctionEdit },
        { m_displayModeText, m_displayModeBox }, { m_measureText, m_measureBox },
        { m_measureModeText, m_measureModeBox }, { m_displayAlarmBox, nullptr },
        { m_intervalText, m_intervalEdit } };
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows.at(row).first, row, 0);
        if (rows.at(row).second)
            grid->addWidget(rows.at(row).second, row, 1);
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 2);
    }
    column->addLayout(grid);
    column->addItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Refilling the combo boxes puts each of them back on its first item, so settings have to be
// loaded after this call, not before.
void ThermalParameterWidget::initForm()
{
    initComboBox();
    initTranslation();
}

void ThermalParameterWidget::initComboBox()
{
    // On a repeated call the slot is already connected, and clearing the box would emit an index
    // change that converts the temperatures on show.
    const QSignalBlocker blocker(m_unitBox);
    m_unitBox->clear();
    for (int data : { kCelsius, kFahrenheit })
        m_unitBox->addItem(QIcon(), QString(), data);
    m_displayModeBox->clear();
    for (int data : { 0, 1, 2, 3, 4 })
        m_displayModeBox->addItem(QIcon(), QString(), data);
    // The device's values are 0, 2 and 5.
    m_measureBox->clear();
    // Position and value differ here: the third item holds 5. Loading and saving therefore go
    // through the item data and never through the index.
    for (int data : { 0, 2, 5 })
        m_measureBox->addItem(QIcon(), QString(), data);
    m_measureModeBox->clear();
    for (int data : { 0, 1, 2 })
        m_measureModeBox->addItem(QIcon(), QString(), data);
    // initComboBox runs more than once. A second connection would convert twice for each switch,
    // turning 0 into 32.00 and then into 89.60.
    connect(m_unitBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ThermalParameterWidget::slot_SwitchemperatureUint, Qt::UniqueConnection);
}

void ThermalParameterWidget::initTranslation()
{
    m_enableCheckBox->setText(tr("TK_OpenThermometry"));
    m_ambientText->setText(tr("TK_AmbientTemperature"));
    m_correctionText->setText(tr("TK_ConrrectionFactor"));
    m_displayAlarmBox->setText(tr("TK_DisplayAlarm"));
    m_internalText->setText(tr("TK_IntraTemperature"));
    m_unitText->setText(tr("TK_TemperatureUint"));
    m_displayModeText->setText(tr("TK_TemperatureDisplayMode"));
    m_intervalText->setText(tr("TK_RegionAlarmInterval"));
    m_measureText->setText(tr("TK_TemperatureMeasure"));
    m_measureModeText->setText(tr("TK_MeasureMode"));
    const QStringList units { tr("TK_Centigrade"), tr("TK_Fahrenheit") };
    const QStringList positions { tr("TK_HiddenAreaAndTemp"), tr("TK_LowLeft"), tr("TK_LowRight"),
        tr("TK_UpperRight"), tr("TK_DisplayAreaOnly") };
    const QString highest = tr("TK_HighestTemp");
    const QString lowest = tr("TK_LowestTemp");
    const QStringList shown { highest, highest + QStringLiteral(" & ") + lowest,
        highest + QStringLiteral(" & ") + lowest + QStringLiteral(" & ") + tr("TK_AverageTemp") };
    const QStringList modes { tr("TK_General"), tr("TK_PresetTemp"), tr("TK_FaceTemp") };
    const QList<QPair<QComboBox *, QStringList>> boxes { { m_unitBox, units }, { m_displayModeBox, positions },
        { m_measureBox, shown }, { m_measureModeBox, modes } };
    for (const auto &box : boxes) {
        // Words are matched to items by position, so the lists above must keep the order used in
        // initComboBox. The double limit copes with a list and a box of different length.
        for (int i = 0; i < box.second.size() && i < box.first->count(); ++i)
            box.first->setItemText(i, box.second.at(i));
    }
}

// Empties the text fields and unticks the measuring box; the combo boxes and the alarm display box
// keep their state. Until the fields are filled again, verifyParam returns false.
void ThermalParameterWidget::clearParam()
{
    m_enableCheckBox->setChecked(false);
    for (QLineEdit *edit : { m_ambientEdit, m_internalEdit, m_correctionEdit, m_intervalEdit })
        edit->clear();
}

// A value that no item carries leaves the current choice as it is. In the measure box 5 selects
// the third item and 3 changes nothing.
void ThermalParameterWidget::selectData(QComboBox *box, int data)
{
    const int index = box->findData(data);
    if (index >= 0)
        box->setCurrentIndex(index);
}

void ThermalParameterWidget::setParam(const OstrelGetThermalBaseParamResponseMessage &response)
{
    const ST_ThermalBaseParam &param = response.getThermalBaseParam();
    clearParam();
    m_enableCheckBox->setChecked(param.enabled);
    // Comes before the temperatures because a change of unit converts the fields. In the other
    // order, 77 already given in Fahrenheit would be converted once more and show as 170.60.
    selectData(m_unitBox, param.temperature_unit);
    selectData(m_displayModeBox, param.display_position);
    selectData(m_measureBox, param.temperatures_shown);
    selectData(m_measureModeBox, param.measure_mode);
    m_ambientEdit->setText(twoDecimals(param.ambient_temperature));
    m_internalEdit->setText(twoDecimals(param.internal_temperature));
    m_correctionEdit->setText(twoDecimals(param.correction));
    m_displayAlarmBox->setChecked(param.alarm_display);
    // Written without decimals for a whole number, because it is read back with toInt: "30" gives
    // 30, while "30.00" would give 0 and fail the range check.
    m_intervalEdit->setText(QString::number(double(param.region_alarm_interval), 'g', 6));
}

// Reads without checking, so verifyParam has to succeed first; text that is no number would be
// stored as 0. The temperatures are in the unit that is stored with them.
void ThermalParameterWidget::getParam(ST_ThermalBaseParam &param) const
{
    param.enabled = m_enableCheckBox->isChecked();
    param.temperature_unit = m_unitBox->currentData().toInt();
    param.display_position = m_displayModeBox->currentData().toInt();
    param.temperatures_shown = m_measureBox->currentData().toInt();
    param.measure_mode = m_measureModeBox->currentData().toInt();
    param.ambient_temperature = m_ambientEdit->text().toFloat();
    param.internal_temperature = m_internalEdit->text().toFloat();
    param.correction = m_correctionEdit->text().toFloat();
    param.alarm_display = m_displayAlarmBox->isChecked();
    param.region_alarm_interval = float(m_intervalEdit->text().toInt());
}

bool ThermalParameterWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const QString text = lineEdit->text();
    if (text.isEmpty()) {
        // The internal temperature cannot be typed in, so when it is empty the check fails without
        // an error text to act on.
        error = lineEdit == m_internalEdit ? QString() : tr("TK_Empty");
        return false;
    }
    if (lineEdit == m_ambientEdit)
        return checkRule(text, text.toDouble(), kAmbientRule, error);
    if (lineEdit == m_correctionEdit)
        return checkRule(text, text.toDouble(), kCorrectionRule, error);
    if (lineEdit == m_intervalEdit)
        return checkRule(text, text.toInt(), kIntervalRule, error); // "1.5" reads as 0
    return true;
}

bool ThermalParameterWidget::verifyParam()
{
    bool isValid = true;
    // The check stands left of && so that each field is verified even after one has failed.
    for (QLineEdit *edit : { m_ambientEdit, m_internalEdit, m_correctionEdit, m_intervalEdit })
        isValid = verifyLineEdit(edit) && isValid;
    return isValid && m_unitBox->currentIndex() >= 0 && m_displayModeBox->currentIndex() >= 0
        && m_measureBox->currentIndex() >= 0;
}

// Expects the fields to hold values in the other unit, which is true when it runs on a real change
// of the box. Calling it again for the same unit would convert a second time.
void ThermalParameterWidget::slot_SwitchemperatureUint(int index)
{
    const int unit = m_unitBox->itemData(index).toInt();
    auto convert = [unit](QLineEdit *edit) {
        // 25 becomes 25 x 1.8 + 32 = 77.00, and 77 becomes (77 - 32) / 1.8 = 25.00. The result is
        // rounded to two decimals at each switch, so 98.61 turns into 37.01 and comes back as
        // 98.62.
        const double value = double(edit->text().toFloat());
        edit->setText(twoDecimals(unit == kFahrenheit ? value * 1.8 + 32 : (value - 32) / 1.8));
    };
    convert(m_internalEdit);
    convert(m_ambientEdit);
}

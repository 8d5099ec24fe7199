/*
 * Edits one preset's number and name on a row with a combo box and a text field. setActionData()
 * loads the preset list and fills the combo with entries such as "5 Gate"; getActionData() writes
 * the typed name into the list and returns all of it. m_presets is the working copy between the
 * two, and setMaxCount() has to come before setActionData(), which reads the count when it builds
 * the entries.
 */
#include "PresetActionListWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>

PresetActionListWidget::PresetActionListWidget(QWidget *parent)
    : PTZActionWidget(parent)
{
    setObjectName(QStringLiteral("PresetActionListWidget"));
    m_nActionType = 0;
    resize(284, 39);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_pComboPreset = new QComboBox(this);
    m_pComboPreset->setObjectName(QStringLiteral("comboBoxPreset"));
    m_pLineEditName = new QLineEdit(this);
    m_pLineEditName->setObjectName(QStringLiteral("lineEditPresetName"));
    layout->addWidget(m_pComboPreset);
    layout->addWidget(m_pLineEditName, 1);
    initForm();
}

void PresetActionListWidget::initForm()
{
    registerPtzMetaTypes();
    initTranslation();
    connect(m_pComboPreset, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PresetActionListWidget::slot_presetIndexChanged, Qt::UniqueConnection);
    connect(m_pLineEditName, &QLineEdit::editingFinished, this, &PresetActionListWidget::slot_getPresetName,
        Qt::UniqueConnection);
}

void PresetActionListWidget::initTranslation() { }

// key is a position in the list, not a preset number: if m_presets[0] has number 5, key 0 selects
// index 4. A key outside the list selects the first entry, and invalid data leaves the row as it
// was.
void PresetActionListWidget::setActionData(const int &key, QVariant data)
{
    if (!data.isValid())
        return;
    m_presets = data.value<PtzPresetList>();
    const QSignalBlocker blocker(m_pComboPreset);
    m_pComboPreset->clear();
    m_pLineEditName->clear();
    // Every stored preset shows its name, whichever entry is selected.
    const bool isKeyInList = key >= 0 && key < m_presets.size();
    const int selected = isKeyInList ? m_presets[key].presetNumber - 1 : 0;
    for (int n = 1; n <= m_nMaxCount; ++n) {
        QString text = QString::number(n);
        for (const PtzPresetItem &p : qAsConst(m_presets)) {
            if (p.presetNumber == n) {
                text += QLatin1Char(' ') + p.presetName;
                break;
            }
        }
        m_pComboPreset->addItem(QIcon(), text);
    }
    m_pComboPreset->setCurrentIndex(selected);
    // The blocker silenced the combo while it was refilled, so the name field is filled by a
    // direct call.
    slot_presetIndexChanged(m_pComboPreset->currentIndex());
}

void PresetActionListWidget::slot_presetIndexChanged(int p_nIndex)
{
    m_pLineEditName->clear();
    // The number ends at the first space and the rest is joined again, so "5 Main gate" gives
    // "Main gate" and a bare "7" gives an empty name.
    const QStringList parts = m_pComboPreset->itemText(p_nIndex).split(QLatin1Char(' '));
    if (!parts.isEmpty())
        m_pLineEditName->setText(parts.mid(1).join(QLatin1Char(' ')));
}

void PresetActionListWidget::slot_getPresetName() { }

QVariant PresetActionListWidget::getActionData(int *number)
{
    const QString name = m_pLineEditName->text();
    if (number)
        *number = m_pComboPreset->currentIndex() + 1;
    PtzPresetItem item;
    item.presetId = 1;
    item.presetNumber = m_pComboPreset->currentText().split(QLatin1Char(' ')).value(0).toInt();
    item.presetName = name;
    bool isKnown = false;
    // A stored preset gets the new name and keeps its other fields; an unknown number is appended.
    // As m_presets itself changes, a second call finds the number and adds no duplicate.
    for (PtzPresetItem &p : m_presets) {
        if (p.presetNumber == item.presetNumber) {
            p.presetName = name;
            isKnown = true;
            break;
        }
    }
    if (!isKnown)
        m_presets.append(item);
    return QVariant::fromValue(m_presets);
}

void PresetActionListWidget::clearActionData()
{
    // Empties the name alone; the combo and m_presets stay.
    m_pLineEditName->clear();
}

void PresetActionListWidget::setMaxCount(int count)
{
    m_nMaxCount = count;
}

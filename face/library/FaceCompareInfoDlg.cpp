/*
 * Shows and edits one face comparison strategy: person groups, similarity, linkage actions, alarm
 * outputs with their durations, mail strategy and weekly schedule. setParam spreads a stored
 * strategy over the widgets and keeps a copy, and getParam builds a new one from the widgets.
 * Output count and mail list arrive through their own calls, before or after setParam; whichever
 * side comes last applies the stored selection, and getParam falls back to the stored copy for
 * what could not be shown. The group ids travel apart from getParam, through groupIdsToSave. The
 * strategy kind decides which stored flags the check boxes stand for and how the group tree
 * behaves, so setStrategyKind belongs before setParam.
 */
#include "FaceCompareInfoDlg.h"

#include "CellWidget.h"
#include "KPTClientAIManager.h"
#include "ScheduleSections.h"
#include "ScheduleTimeWidget.h"
#include "StyleType.h"
#include "ZqTreeViewSimplify.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Marks an output port that was not set in a stored strategy, and a duration sent while no
// durations are known. As a bit mask the number would select arbitrary outputs, so it is tested
// for before bits are read.
constexpr int kUnset = -99999;
// Upper bound in milliseconds, shared by the line edit's validator and the check in getParam.
constexpr int kMaxDurationMs = 999999;
constexpr int kDefaultSimilarity = 80;
constexpr int kDaysOfWeek = 7;
// Output cells per grid row. The mail combo box spans the same number of columns, and an output
// count above it gives the second row's spacer a size.
constexpr int kCellsPerRow = 8;

} // namespace

// The order matters: initForm sets values on the widgets that buildForm creates.
FaceCompareInfoDlg::FaceCompareInfoDlg(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

// Creates the widgets and layouts without any strategy data. Widgets get this form as parent and
// are deleted with it; the nested layouts are taken over by the outer one.
void FaceCompareInfoDlg::buildForm()
{
    resize(615, 596);
    auto *outer = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    groups->setObjectName(QStringLiteral("horizontalLayout_7"));
    groups->setSpacing(0);
    auto *groupLabelColumn = new QVBoxLayout;
    m_labelGroupPerson = new QLabel(this);
    m_labelGroupPerson->setObjectName(QStringLiteral("labelGroupPerson"));
    m_labelGroupPerson->setFixedWidth(130);
    groupLabelColumn->addWidget(m_labelGroupPerson);
    groupLabelColumn->addSpacerItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Expanding));
    groups->addLayout(groupLabelColumn);
    m_treeViewPersonGroup = new ZqTreeViewSimplify(this);
    m_treeViewPersonGroup->setObjectName(QStringLiteral("treeViewPersonGroup"));
    groups->addWidget(m_treeViewPersonGroup, 1);
    outer->addLayout(groups);

    auto *hint = new QHBoxLayout;
    hint->setContentsMargins(170, 0, 0, 0);
    m_labelTip = new QLabel(this);
    m_labelTip->setObjectName(QStringLiteral("labelTip"));
    m_labelTip->setEnabled(false);
    hint->addWidget(m_labelTip);
    outer->addLayout(hint);

    auto *similarity = new QHBoxLayout;
    similarity->setSpacing(30);
    m_labelSimilary = new QLabel(this);
    m_labelSimilary->setObjectName(QStringLiteral("labelSimilary"));
    m_labelSimilary->setFixedWidth(100);
    m_horizontalSlider = new QSlider(Qt::Horizontal, this);
    m_horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    m_horizontalSlider->setMinimumWidth(150);
    m_lineEditSimilary = new QLineEdit(this);
    m_lineEditSimilary->setObjectName(QStringLiteral("lineEditSimilary"));
    m_lineEditSimilary->setMaximumSize(60, 28);
    // The validator holds back editingFinished for empty text or 0, so such input does not reach
    // the slider. setText from code is not restrained by it.
    m_lineEditSimilary->setValidator(new QIntValidator(1, 100, m_lineEditSimilary));
    m_lineEditSimilary->setAlignment(Qt::AlignCenter);
    auto *unit = new QLabel(QStringLiteral("%"), this);
    unit->setObjectName(QStringLiteral("labelUnit"));
    similarity->addWidget(m_labelSimilary);
    similarity->addStretch();
    similarity->addWidget(m_horizontalSlider);
    auto *edit = new QHBoxLayout;
    edit->setSpacing(3);
    edit->addWidget(m_lineEditSimilary);
    edit->addWidget(unit);
    similarity->addLayout(edit);
    similarity->addSpacerItem(new QSpacerItem(15, 17));
    outer->addLayout(similarity);

    auto *linkage = new QHBoxLayout;
    linkage->setSpacing(30);
    m_labelLinkage = new QLabel(this);
    m_labelLinkage->setObjectName(QStringLiteral("label_4"));
    m_labelLinkage->setFixedWidth(100);
    auto check = [this](const char *name) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    m_checkBoxLibCompareResult = check("checkBoxLibCompareResult");
    m_checkBoxStrAlarmDlg = check("checkBoxStrAlarmDlg");
    m_checkBoxAppSubscribe = check("checkBoxAppSubscribe");
    linkage->addWidget(m_labelLinkage);
    linkage->addStretch();
    linkage->addWidget(m_checkBoxLibCompareResult);
    linkage->addWidget(m_checkBoxStrAlarmDlg);
    linkage->addWidget(m_checkBoxAppSubscribe);
    linkage->addStretch();
    outer->addLayout(linkage);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(170, 0, 0, 0);
    m_checkBoxMail = check("checkBoxMail_2");
    m_comboBoxMail = new QComboBox(this);
    m_comboBoxMail->setObjectName(QStringLiteral("comboBoxMail_2"));
    m_comboBoxMail->setMaximumHeight(28);
    grid->addWidget(m_checkBoxMail, 0, 0);
    grid->addWidget(m_comboBoxMail, 0, 1, 1, kCellsPerRow);
    m_checkBoxIOOutput = check("checkBoxIOOutput_2");
    grid->addWidget(m_checkBoxIOOutput, 1, 0);
    // Cells fill rows 1 and 2 from column 1 on, since column 0 holds the check box. Index 10, for
    // example, lands in row 1 + 10 / 8 = 2, column 1 + 10 % 8 = 3, and carries output number 11.
    // The duration widgets sit in row 3, so more than 16 cells would run into them.
    for (int i = 0; i < kMaxOutputs; ++i) {
        auto *cell = new CellWidget(this);
        cell->setObjectName(QStringLiteral("cellWidget%1").arg(i + 1));
        grid->addWidget(cell, 1 + i / kCellsPerRow, 1 + i % kCellsPerRow);
        m_cells.append(cell);
    }
    // Stands to the right of the eight cell columns in the second output row. It is sized to
    // nothing unless that row is in use.
    m_secondRowSpacer = new QWidget(this);
    grid->addWidget(m_secondRowSpacer, 2, 1 + kCellsPerRow);
    m_labelDuration = new QLabel(this);
    m_labelDuration->setObjectName(QStringLiteral("label"));
    m_labelDuration->setAlignment(Qt::AlignCenter);
    m_comboBoxDuration = new QComboBox(this);
    m_comboBoxDuration->setObjectName(QStringLiteral("comboBoxDuration"));
    m_lineEditDuration = new QLineEdit(this);
    m_lineEditDuration->setObjectName(QStringLiteral("lineEditDuration"));
    m_lineEditDuration->setValidator(new QIntValidator(1, kMaxDurationMs, m_lineEditDuration));
    m_labelMillisecond = new QLabel(this);
    m_labelMillisecond->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(m_labelDuration, 3, 0);
    grid->addWidget(m_comboBoxDuration, 3, 1, 1, 3);
    grid->addWidget(m_lineEditDuration, 3, 4, 1, 3);
    grid->addWidget(m_labelMillisecond, 3, 7, 1, 2);
    outer->addLayout(grid);

    auto *schedule = new QHBoxLayout;
    schedule->setSpacing(0);
    m_labelDefenceTime = new QLabel(this);
    m_labelDefenceTime->setObjectName(QStringLiteral("labelDefenceTime"));
    m_labelDefenceTime->setFixedWidth(130);
    m_pushButtonDefenceTime = new QPushButton(this);
    m_pushButtonDefenceTime->setObjectName(QStringLiteral("pushButtonDefenceTime"));
    m_pushButtonDefenceTime->setMinimumSize(90, 28);
    schedule->addWidget(m_labelDefenceTime);
    schedule->addStretch();
    schedule->addWidget(m_pushButtonDefenceTime);
    outer->addLayout(schedule);
    outer->addStretch();

    m_checkBoxStrAlarmDlg->setStyleSheet(QStringLiteral(
        "QCheckBox::disabled:unchecked{background-color:rgb(20, 23, 28);color:rgb(118, 121, 124)}"));
    m_treeViewPersonGroup->setStyleSheet(
        QStringLiteral("QTreeView::disabled{background-color:rgb(20, 23, 28);color:rgb(118, 121, 124)}"));
    // Connected by hand although the slot's name fits Qt's automatic pattern. Calling
    // connectSlotsByName as well would run the slot twice per click.
    connect(m_pushButtonDefenceTime, &QPushButton::clicked, this,
        &FaceCompareInfoDlg::on_pushButtonDefenceTime_clicked);
}

// Puts the form into the state of a new strategy: similarity 80, an all-day schedule, compare
// results shown, no outputs visible. setParam later replaces these values for a stored strategy.
void FaceCompareInfoDlg::initForm()
{
    setWidgetStyle(m_pushButtonDefenceTime, ButtonDefault);
    for (int i = 0; i < m_cells.size(); ++i) {
        m_cells[i]->hide();
        m_cells[i]->setSelected(false);
        m_cells[i]->setText(QString::number(i + 1));
    }
    m_secondRowSpacer->setFixedSize(0, 0);
    // Slider and line edit follow each other without a loop: setText does not emit
    // editingFinished, and the slider emits valueChanged only when its value really changes.
    connect(m_horizontalSlider, &QSlider::valueChanged, this, &FaceCompareInfoDlg::slot_similarySliderChanged);
    connect(m_lineEditSimilary, &QLineEdit::editingFinished, this,
        &FaceCompareInfoDlg::slot_lineEditSimilaryEditingFinished);
    m_horizontalSlider->setRange(1, 100);
    m_horizontalSlider->setValue(kDefaultSimilarity);
    // Called directly as well, because setValue emits nothing when the slider already stands at
    // the default, and the text would then not be written.
    slot_similarySliderChanged(kDefaultSimilarity);
    // Set before buildGroupTree below, which checks all groups for a new strategy.
    m_isNew = true;
    m_groupIds.clear();
    m_strategyId = 0;
    // The weekly arming sections: every day, all day.
    m_schedule.clear();
    // One section per day, numbered 0 to 6, with times written as "hh-mm"; "24-00" closes the day
    // at midnight.
    for (int day = 0; day < kDaysOfWeek; ++day) {
        OstrelCompareTimeSection section;
        section.day = day;
        section.start_time = "00-00";
        section.end_time = "24-00";
        m_schedule.push_back(section);
    }
    // The editor is created once and reused. It must exist before loadScheduleEditor, which hands
    // it the sections filled in above.
    if (!m_scheduleEditor) {
        m_scheduleEditor = new ScheduleTimeWidget(this);
        m_scheduleEditor->hide();
        connect(m_scheduleEditor, &ScheduleTimeWidget::signal_SaveTime, this, &FaceCompareInfoDlg::slot_SaveTime);
    }
    loadScheduleEditor();
    m_checkBoxLibCompareResult->setChecked(true);
    buildGroupTree();
    setDurationSignals(true);
    // The duration widgets stay hidden until setAlarmOutputCount reports at least one output.
    for (QWidget *w : { static_cast<QWidget *>(m_labelDuration), static_cast<QWidget *>(m_comboBoxDuration),
             static_cast<QWidget *>(m_lineEditDuration), static_cast<QWidget *>(m_labelMillisecond) })
        w->hide();
    initTranslation();
}

// Sets the texts again from the current language. The alarm check box is worded by strategy kind,
// which is why setStrategyKind calls this too.
void FaceCompareInfoDlg::initTranslation()
{
    m_labelSimilary->setText(tr("TK_Similarity"));
    m_labelGroupPerson->setText(tr("TK_PersonnelArchive"));
    m_labelTip->setText(tr("TK_RightClickMultiple"));
    m_labelLinkage->setText(tr("TK_LinkageScheme"));
    m_checkBoxLibCompareResult->setText(tr("TK_ShowCompareResult"));
    m_checkBoxStrAlarmDlg->setText(
        m_strategyKind == StrangerStrategy ? tr("TK_StrangersAlarm") : tr("TK_InLibAlm"));
    m_checkBoxAppSubscribe->setText(tr("TK_AppSubscribe"));
    m_checkBoxMail->setText(tr("TK_SendMail"));
    m_checkBoxIOOutput->setText(tr("TK_IOOutput"));
    m_labelDuration->setText(tr("TK_Duration"));
    m_lineEditDuration->setPlaceholderText(tr("TK_InvalidTime"));
    m_labelMillisecond->setText(tr("TK_Millisecond"));
    m_labelDefenceTime->setText(tr("TK_DefenceTime"));
    m_pushButtonDefenceTime->setText(tr("TK_DefenceTime"));
}

// Attaches or detaches the two duration handlers. Refilling the combo box emits currentTextChanged
// for intermediate states, so callers detach first and write the line edit themselves.
// UniqueConnection lets this be called with true repeatedly without a handler running twice.
void FaceCompareInfoDlg::setDurationSignals(bool isConnected)
{
    if (isConnected) {
        connect(m_comboBoxDuration, &QComboBox::currentTextChanged, this,
            &FaceCompareInfoDlg::slot_ioDurationComboxChanged, Qt::UniqueConnection);
        connect(m_lineEditDuration, &QLineEdit::editingFinished, this,
            &FaceCompareInfoDlg::slot_ioDurationLineEditFinished, Qt::UniqueConnection);
    } else {
        disconnect(m_comboBoxDuration, nullptr, this, nullptr);
        disconnect(m_lineEditDuration, nullptr, this, nullptr);
    }
}

// Rebuilds the tree and the texts, since both depend on the kind. The flag check boxes are not
// read again, so a kind set after setParam would leave them showing the other kind's flags.
void FaceCompareInfoDlg::setStrategyKind(int kind)
{
    m_strategyKind = kind;
    buildGroupTree();
    initTranslation();
}

// Turns a new strategy into a stored one under the given id: from here on getParam reports isNew
// as false and puts the id into the strategy.
void FaceCompareInfoDlg::markStored(int id)
{
    m_isNew = false;
    m_strategyId = id;
}

// Refills the tree from the manager's group nodes. A new strategy starts with each group checked
// and enabled; for a stored one the groups in m_groupIds are, while the others keep the flags the
// manager delivered. States set by updateGroupStates are lost here, so that call has to follow
// setParam and setStrategyKind.
void FaceCompareInfoDlg::buildGroupTree()
{
    m_treeViewPersonGroup->clearItemData();
    m_treeViewPersonGroup->setShowToolTip(true);
    m_treeViewPersonGroup->setItemCheckable(true);
    QVector<Node> nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    const QSet<int> ids(m_groupIds.begin(), m_groupIds.end());
    for (Node &node : nodes) {
        if (m_isNew) {
            node.checked = true;
            node.enabled = true;
        } else if (ids.contains(node.id)) {
            node.checked = true;
            node.enabled = true;
        }
        // Comes after the checks above so that it wins: for this kind the tree starts locked, and
        // updateGroupStates unlocks the nodes not in use.
        if (m_strategyKind == StrangerStrategy)
            node.enabled = false;
    }
    if (!nodes.isEmpty())
        m_treeViewPersonGroup->appendItemData(nodes, false);
    m_treeViewPersonGroup->expandFirstLevel();
    m_treeViewPersonGroup->setDragEnable(true);
    m_treeViewPersonGroup->setMultiSelection(false);
}

// Appends to the list without clearing it, so callers pass an empty one.
void FaceCompareInfoDlg::getCheckedGroupIds(QList<int> &ids) const
{
    QVector<Node> nodes;
    m_treeViewPersonGroup->getCheckedItemData(nodes);
    for (const Node &node : nodes)
        ids.append(node.id);
}

// Tells whether the outputs shown still equal the stored choice. An unset stored port counts as 0,
// and an output without a stored entry counts as unchanged while it is unselected and has the
// first duration. With nothing stored and four unselected outputs at 5000 ms the result is true;
// selecting output 1 makes the port 1 and the result false.
bool FaceCompareInfoDlg::isStoredOutputChoice(int port, const std::vector<OstrelCompareIoOutput> &shown,
    int storedPort, const std::vector<OstrelCompareIoOutput> &stored, int firstDuration)
{
    if (port != (storedPort == kUnset ? 0 : storedPort))
        return false;
    return std::all_of(shown.begin(), shown.end(), [&](const OstrelCompareIoOutput &o) {
        const auto it = std::find_if(stored.begin(), stored.end(),
            [&o](const OstrelCompareIoOutput &s) { return s.output == o.output; });
        return it == stored.end() ? o.selected == 0 && o.duration == firstDuration
                                  : it->selected == o.selected && it->duration == o.duration;
    });
}

// The group ids to send with the strategy. A new strategy sends what is checked; a stored one is
// first compared with what the tree could show, so that a save does not change groups the operator
// did not touch.
QList<int> FaceCompareInfoDlg::groupIdsToSave() const
{
    QList<int> checked;
    getCheckedGroupIds(checked);
    if (m_isNew)
        return checked;
    if (m_strategyKind != StrangerStrategy) {
        // A stored library the tree does not show (one added by another
        // session since the login, or not the operator's) stays: the
        // operator changed only what he was shown.
        QVector<Node> nodes;
        m_treeViewPersonGroup->getAllItemData(nodes);
        QSet<int> shown;
        for (const Node &node : qAsConst(nodes))
            shown.insert(node.id);
        for (int id : m_groupIds) {
            if (!shown.contains(id) && !checked.contains(id))
                checked.append(id);
        }
        return checked;
    }
    // updateGroupStates also checks groups held elsewhere, so an untouched tree shows the stored
    // and the held ids together. With 2 stored and 5 held, the tree has 2 and 5 checked, and
    // saving it unchanged returns just 2. Any other selection is returned as checked.
    const QSet<int> stored(m_groupIds.begin(), m_groupIds.end());
    const QSet<int> shown(checked.begin(), checked.end());
    return shown == (stored + m_heldGroupIds) ? m_groupIds : checked;
}

// Collects the groups that can be chosen but are not: enabled and unchecked. Appends to the list.
void FaceCompareInfoDlg::getFreeGroupIds(QList<int> &ids) const
{
    QVector<Node> nodes;
    m_treeViewPersonGroup->getAllItemData(nodes);
    for (const Node &node : nodes) {
        if (node.enabled && !node.checked)
            ids.append(node.id);
    }
}

void FaceCompareInfoDlg::getGroupNodes(QVector<Node> &nodes) const
{
    m_treeViewPersonGroup->getAllItemData(nodes);
}

// Applies to the tree which groups are in use and which have become free. The nodes are taken by
// value because their flags are changed here before being handed to the tree.
void FaceCompareInfoDlg::updateGroupStates(
    QVector<Node> nodes, const QList<int> &usedIds, const QList<int> &freeIds)
{
    const QSet<int> used(usedIds.begin(), usedIds.end());
    const QSet<int> free(freeIds.begin(), freeIds.end());
    // Remembered for groupIdsToSave, which has to tell these checked nodes from the operator's own
    // choice.
    if (m_strategyKind == StrangerStrategy)
        m_heldGroupIds = used;
    for (Node &node : nodes) {
        // For the stranger kind a used group is checked and locked, and the rest are unlocked with
        // their check mark kept. For the other kind a non-empty free list takes precedence: with 3
        // free and 4 used, 3 is enabled and 4 is left as it is. Used groups are unchecked and
        // locked only when nothing is reported free.
        if (m_strategyKind == StrangerStrategy) {
            node.enabled = !used.contains(node.id);
            if (used.contains(node.id))
                node.checked = true;
        } else if (!free.isEmpty()) {
            if (free.contains(node.id))
                node.enabled = true;
        } else if (used.contains(node.id)) {
            node.checked = false;
            node.enabled = false;
        }
    }
    m_treeViewPersonGroup->updateItemCheckState(nodes);
}

void FaceCompareInfoDlg::slot_similarySliderChanged(int value)
{
    m_lineEditSimilary->setText(QString::number(value));
}

// The slider clamps to 1..100 and, if its value changes, writes the number back into the line
// edit.
void FaceCompareInfoDlg::slot_lineEditSimilaryEditingFinished()
{
    m_horizontalSlider->setValue(m_lineEditSimilary->text().toInt());
}

// Shows as many output cells as the device has and rebuilds the duration list for them. It may
// come before or after setParam: known durations are carried over, and the stored selection is
// applied at the end.
void FaceCompareInfoDlg::setAlarmOutputCount(int count)
{
    // Kept even when out of range and the display is left alone; getParam tests the range again
    // before it builds output entries.
    m_alarmOutputCount = count;
    if (count > kMaxOutputs || count < 0)
        return;
    const bool isShown = count > 0;
    for (QWidget *w : { static_cast<QWidget *>(m_labelDuration), static_cast<QWidget *>(m_comboBoxDuration),
             static_cast<QWidget *>(m_lineEditDuration), static_cast<QWidget *>(m_labelMillisecond) })
        w->setVisible(isShown);
    for (int i = 0; i < kMaxOutputs; ++i) {
        m_cells[i]->setVisible(i < count);
        // Outputs the device does not have are neither shown nor sent.
        if (isShown && i >= count)
            m_cells[i]->setSelected(false);
    }
    if (!isShown)
        return;
    // Durations of outputs 1..count: kept where known, 5000 ms for new ones.
    QMap<int, QString> durations;
    // With 3000 known for output 1 and a count of 3, the map becomes 3000, 5000, 5000. Entries
    // above the count are dropped.
    for (int output = 1; output <= count; ++output)
        durations.insert(output, m_durations.value(output, QString::number(kDefaultDurationMs)));
    m_durations = durations;
    // Detached while the combo box is refilled; the text for output 1 is then set by hand.
    setDurationSignals(false);
    m_comboBoxDuration->clear();
    for (int output = 1; output <= count; ++output)
        m_comboBoxDuration->addItem(QString::number(output));
    m_comboBoxDuration->setCurrentIndex(0);
    m_lineEditDuration->setText(m_durations.value(1));
    setDurationSignals(true);
    if (count > kCellsPerRow)
        m_secondRowSpacer->setFixedSize(20, 20);
    else
        m_secondRowSpacer->setFixedSize(0, 0);
    selectLoadedOutputs();
}

// Selects the cells whose bit is set in the stored port: bit 0 is output 1, so port 5 selects
// outputs 1 and 3. It only adds selections and is limited to the outputs present. Does nothing
// until a strategy is loaded, so both setParam and setAlarmOutputCount can call it.
void FaceCompareInfoDlg::selectLoadedOutputs()
{
    if (!m_hasLoadedStrategy || m_loadedStrategy.get_io_port() == kUnset)
        return;
    const int port = m_loadedStrategy.get_io_port();
    for (int i = 0; i < qMin(m_alarmOutputCount, kMaxOutputs); ++i) {
        if (port & (1 << i))
            m_cells[i]->setSelected(true);
    }
}

// The combo box text is the output number and thereby the key into m_durations.
void FaceCompareInfoDlg::slot_ioDurationComboxChanged(const QString &text)
{
    if (m_durations.isEmpty())
        return;
    m_lineEditDuration->setText(m_durations.value(text.toInt()));
}

// Files the edited duration under the output currently chosen, so switching to another output and
// back shows it again.
void FaceCompareInfoDlg::slot_ioDurationLineEditFinished()
{
    m_durations.insert(m_comboBoxDuration->currentText().toInt(), m_lineEditDuration->text());
}

// Each entry's second part is shown and its first part, the id, is stored as item data. The first
// entry is the choice for a new strategy; a loaded one replaces it right after.
void FaceCompareInfoDlg::setMailStrategies(const MailChoices &strategies)
{
    m_hasMailList = true;
    m_comboBoxMail->clear();
    for (const auto &strategy : strategies)
        m_comboBoxMail->addItem(strategy.second, strategy.first);
    m_comboBoxMail->setCurrentIndex(0);
    selectLoadedMail();
}

// Without a list nothing can be chosen, and clearing the flag makes getParam return the loaded
// strategy's mail id instead of 0.
void FaceCompareInfoDlg::resetMailStrategies()
{
    m_hasMailList = false;
    m_comboBoxMail->clear();
}

// findData gives -1 for an id that is not listed, which leaves the combo box without a selection;
// getParam recognises that state.
void FaceCompareInfoDlg::selectLoadedMail()
{
    if (!m_hasLoadedStrategy)
        return;
    // A strategy stored without one of the offered mail strategies shows
    // none chosen rather than the first.
    m_comboBoxMail->setCurrentIndex(m_comboBoxMail->findData(m_loadedStrategy.get_mail_id()));
}

void FaceCompareInfoDlg::on_pushButtonDefenceTime_clicked()
{
    if (m_scheduleEditor->isHidden())
        m_scheduleEditor->showInCenter();
}

// Takes the edited times over into m_schedule. They leave the form with the next getParam.
void FaceCompareInfoDlg::slot_SaveTime(ScheduleTimeParam schedule)
{
    if (m_scheduleEditor->isVisible())
        m_scheduleEditor->hide();
    m_schedule = ScheduleSections::fromSchedule<std::vector<OstrelCompareTimeSection>>(schedule);
}

void FaceCompareInfoDlg::loadScheduleEditor()
{
    m_scheduleEditor->setScheduleTime(ScheduleSections::toSchedule(m_schedule));
}

// Shows a stored strategy. The copy and its flag are set first because the mail and output
// selections below read them, and the group tree is built last because it needs m_isNew and the
// new m_groupIds.
void FaceCompareInfoDlg::setParam(const OstrelArchiveCompareParam &param)
{
    m_isNew = false;
    m_strategyId = param.strategy.get_id();
    m_loadedStrategy = param.strategy;
    m_hasLoadedStrategy = true;
    m_loadedOutputs = param.io_outputs;
    // Cuts the fraction off: 79.9 is shown, and later sent, as 79.
    const int similarity = int(std::trunc(param.strategy.get_similarity()));
    m_horizontalSlider->setValue(similarity);
    m_lineEditSimilary->setText(QString::number(similarity));
    const OstrelAiCompareStrategy &s = param.strategy;
    // The same two check boxes stand for different stored flags depending on the kind; getParam
    // writes them back by the same split.
    if (m_strategyKind == StrangerStrategy) {
        m_checkBoxLibCompareResult->setChecked(s.get_show_stranger_info() != 0);
        m_checkBoxStrAlarmDlg->setChecked(s.get_trigger_stranger_alarm() != 0);
    } else {
        m_checkBoxLibCompareResult->setChecked(s.get_show_compare_info() != 0);
        m_checkBoxStrAlarmDlg->setChecked(s.get_trigger_compare_alarm() != 0);
    }
    m_checkBoxIOOutput->setChecked(s.get_trigger_io_alarm() == 1);
    m_checkBoxMail->setChecked(s.get_trigger_mail_alarm() == 1);
    m_checkBoxAppSubscribe->setChecked(s.get_trigger_app_push() == 1);
    selectLoadedMail();
    selectLoadedOutputs();
    if (!param.io_outputs.empty()) {
        // The list now holds the stored outputs and their durations. A later setAlarmOutputCount
        // extends or cuts it to the device's outputs and keeps the durations within that range.
        // Without stored outputs the list stays as it was.
        setDurationSignals(false);
        m_comboBoxDuration->clear();
        m_durations.clear();
        for (const OstrelCompareIoOutput &output : param.io_outputs) {
            m_comboBoxDuration->addItem(QString::number(output.output));
            // A duration below 1, the unset mark included, is shown as the default.
            m_durations.insert(output.output,
                QString::number(output.duration < 1 ? kDefaultDurationMs : output.duration));
        }
        m_comboBoxDuration->setCurrentIndex(0);
        m_lineEditDuration->setText(m_durations.value(m_comboBoxDuration->currentText().toInt()));
        setDurationSignals(true);
    }
    m_schedule = param.week_schedule;
    loadScheduleEditor();
    // Runs the group ids of all entries together into one list; which entry an id came from is not
    // kept.
    m_groupIds.clear();
    for (const auto &entry : param.channel_groups) {
        for (int id : entry.second)
            m_groupIds.append(id);
    }
    buildGroupTree();
}

// Builds the strategy from the widgets. Returns false, with isNew and param untouched, when the
// duration shown is not a number from 1 to 999999. On success it fills strategy, outputs and
// schedule but not param.channel_groups; the caller gets the ids from groupIdsToSave.
bool FaceCompareInfoDlg::getParam(bool &isNew, OstrelArchiveCompareParam &param)
{
    const bool isDurationShown = m_alarmOutputCount > 0 && m_alarmOutputCount <= kMaxOutputs;
    if (isDurationShown) {
        bool isNumber = false;
        const int duration = m_lineEditDuration->text().toInt(&isNumber);
        if (!isNumber || duration < 1 || duration > kMaxDurationMs)
            return false;
    }
    // Starts from a fresh strategy with the display and alarm flags at 0, so the flags belonging
    // to the other kind go out switched off.
    OstrelAiCompareStrategy strategy;
    strategy.set_show_stranger(0);
    strategy.set_show_stranger_info(0);
    strategy.set_trigger_compare_alarm(0);
    strategy.set_trigger_expired_alarm(0);
    strategy.set_show_compare_info(0);
    strategy.set_trigger_stranger_alarm(0);
    strategy.set_similarity(float(m_lineEditSimilary->text().toInt()));
    // A new strategy has no id yet; isNew tells the caller so.
    if (!m_isNew)
        strategy.set_id(m_strategyId);
    int port = 0;
    std::vector<OstrelCompareIoOutput> outputs;
    // Builds the port as the reverse of selectLoadedOutputs: cells 1 and 3 selected give 1 | 4 =
    // 5. An entry is added for each output present, selected or not, so durations of unselected
    // outputs are sent too.
    for (int i = 0; i < kMaxOutputs; ++i) {
        if (m_cells[i]->isSelected())
            port |= 1 << i;
        if (!isDurationShown || i >= m_alarmOutputCount)
            continue;
        OstrelCompareIoOutput output;
        output.output = i + 1;
        output.duration = m_durations.isEmpty() ? kUnset : m_durations.value(i + 1).toInt();
        output.selected = m_cells[i]->isSelected() ? 1 : 0;
        outputs.push_back(output);
    }
    // Without this, saving before the output count is known would overwrite the stored port with
    // 0. It also keeps an unset port unset when nothing was changed, where the cells alone would
    // yield 0.
    if (m_hasLoadedStrategy
        && (m_alarmOutputCount == 0
            || isStoredOutputChoice(
                port, outputs, m_loadedStrategy.get_io_port(), m_loadedOutputs, kDefaultDurationMs))) {
        // No outputs shown, or shown as stored: the stored choice goes back.
        port = m_loadedStrategy.get_io_port();
        outputs = m_loadedOutputs;
    }
    int mailId = m_comboBoxMail->currentIndex() >= 0 ? m_comboBoxMail->currentData().toInt() : 0;
    // No list, or a stored mail strategy the list does not offer (none):
    // the stored one goes back.
    if ((!m_hasMailList || m_comboBoxMail->currentIndex() < 0) && m_hasLoadedStrategy)
        mailId = m_loadedStrategy.get_mail_id();
    strategy.set_mail_id(mailId);
    strategy.set_io_port(port);
    strategy.set_trigger_mail_alarm(m_checkBoxMail->isChecked() ? 1 : 0);
    strategy.set_trigger_io_alarm(m_checkBoxIOOutput->isChecked() ? 1 : 0);
    // The recognition type follows the strategy kind, along with the pair of flags the two check
    // boxes fill.
    if (m_strategyKind == StrangerStrategy) {
        strategy.set_show_stranger_info(m_checkBoxLibCompareResult->isChecked() ? 1 : 0);
        strategy.set_trigger_stranger_alarm(m_checkBoxStrAlarmDlg->isChecked() ? 1 : 0);
        strategy.set_recognition_type(2);
    } else {
        strategy.set_show_compare_info(m_checkBoxLibCompareResult->isChecked() ? 1 : 0);
        strategy.set_trigger_compare_alarm(m_checkBoxStrAlarmDlg->isChecked() ? 1 : 0);
        strategy.set_recognition_type(1);
    }
    strategy.set_trigger_app_push(m_checkBoxAppSubscribe->isChecked() ? 1 : 0);
    param.strategy = strategy;
    param.io_outputs = outputs;
    param.week_schedule = m_schedule;
    isNew = m_isNew;
    return true;
}

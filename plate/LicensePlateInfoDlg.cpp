/*
 * Edits one plate strategy: its libraries, linkage actions, outputs with durations, mail choice
 * and schedule. It works in one of two modes, in-library or not-in-library, which decides the
 * strategy fields read and written, so the mode has to be set before a strategy is loaded. The
 * camera's output count and mail list may arrive before or after the strategy, because each setter
 * applies the loaded values it finds. On collecting, stored values that the tab could not show are
 * put back, so that saving does not lose them. Library ids are collected separately from the
 * strategy.
 */
#include "LicensePlateInfoDlg.h"

#include "CellWidget.h"
#include "FaceCompareInfoDlg.h"
#include "KPTClientAIManager.h"
#include "ScheduleSections.h"
#include "ScheduleTimeSegment.h"
#include "ScheduleTimeText.h"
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
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Stands for a value that was not set: an output mask to ignore when loading, and the duration
// sent when none are known.
constexpr int kUnset = -99999;
constexpr int kPlateStrategyType = 3;
constexpr int kDaysOfWeek = 7;
constexpr int kSecondsPerDay = 86400;
// The first row takes outputs 1 to 8, the second the rest.
constexpr int kCellsPerRow = 8;
// Plate strategies have no similarity field on the tab; this value goes out with each one.
constexpr float kPlateSimilarity = 80.0f;
} // namespace

// initForm fills and connects the widgets that buildForm makes, so the order is fixed.
LicensePlateInfoDlg::LicensePlateInfoDlg(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

// Creates and places all widgets without texts or state; those come from initForm and
// initTranslation.
void LicensePlateInfoDlg::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LicensePlateInfoDlg"));
    resize(558, 605);
    auto *outer = new QVBoxLayout(this);

    auto *libraries = new QHBoxLayout;
    libraries->setSpacing(0);
    auto *labelColumn = new QVBoxLayout;
    m_labelLicensePlate = new QLabel(this);
    m_labelLicensePlate->setObjectName(QStringLiteral("labelLicensePlate"));
    m_labelLicensePlate->setFixedWidth(130);
    labelColumn->addWidget(m_labelLicensePlate);
    labelColumn->addSpacerItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Expanding));
    libraries->addLayout(labelColumn);
    libraries->addSpacerItem(new QSpacerItem(10, 20));
    m_tree = new ZqTreeViewSimplify(this);
    m_tree->setObjectName(QStringLiteral("treeViewLicensePlateGroup"));
    libraries->addWidget(m_tree, 1);
    libraries->addSpacerItem(new QSpacerItem(10, 20));
    outer->addLayout(libraries, 1);

    auto *hint = new QHBoxLayout;
    hint->setContentsMargins(170, 0, 0, 0);
    m_labelTip = new QLabel(this);
    m_labelTip->setObjectName(QStringLiteral("labelTip"));
    hint->addWidget(m_labelTip);
    outer->addLayout(hint);

    auto check = [this](const char *name) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    auto *linkage = new QHBoxLayout;
    linkage->setSpacing(30);
    m_label4 = new QLabel(this);
    m_label4->setObjectName(QStringLiteral("label_4"));
    m_label4->setMinimumWidth(138);
    m_checkBoxLibCompareResult = check("checkBoxLibCompareResult");
    m_checkBoxLibAlarm = check("checkBoxLibAlarm");
    m_comboBoxAlm = new QComboBox(this);
    m_comboBoxAlm->setObjectName(QStringLiteral("comboBoxAlm"));
    m_comboBoxAlm->setMaximumHeight(28);
    linkage->addWidget(m_label4);
    linkage->addWidget(m_checkBoxLibCompareResult);
    auto *alarm = new QHBoxLayout;
    alarm->setSpacing(3);
    alarm->addWidget(m_checkBoxLibAlarm);
    alarm->addWidget(m_comboBoxAlm);
    linkage->addLayout(alarm);
    linkage->addStretch();
    outer->addLayout(linkage);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(170, 0, 0, 0);
    m_checkBoxMail = check("checkBoxMail");
    m_comboBoxMail = new QComboBox(this);
    m_comboBoxMail->setObjectName(QStringLiteral("comboBoxMail"));
    m_comboBoxMail->setMinimumWidth(160);
    grid->addWidget(m_checkBoxMail, 0, 0);
    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(m_comboBoxMail);
    mailRow->addStretch();
    grid->addLayout(mailRow, 0, 1, 1, 2);
    m_checkBoxIOOutput = check("checkBoxIOOutput");
    grid->addWidget(m_checkBoxIOOutput, 1, 0);
    auto *firstRow = new QHBoxLayout;
    auto *secondRow = new QHBoxLayout;
    secondRow->setContentsMargins(0, 0, 0, 0);
    // Every possible output gets its cell once, here; setIoOutputNum later only shows or hides
    // them, and a cell's index is its output number minus 1.
    for (int i = 0; i < kMaxOutputs; ++i) {
        auto *cell = new CellWidget(this);
        cell->setObjectName(QStringLiteral("cellWidget_%1").arg(i + 1));
        (i < kCellsPerRow ? firstRow : secondRow)->addWidget(cell);
        m_cellWidgets.append(cell);
    }
    firstRow->addStretch();
    // Holds the second row's cells under the first when there are more
    // than eight outputs.
    m_secondRowSpacer = new QWidget(this);
    m_secondRowSpacer->setObjectName(QStringLiteral("secondRowSpacer"));
    secondRow->addWidget(m_secondRowSpacer);
    secondRow->addStretch();
    grid->addLayout(firstRow, 1, 1, 1, 2);
    grid->addLayout(secondRow, 2, 1, 1, 2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    m_comboBoxDuration = new QComboBox(this);
    m_comboBoxDuration->setObjectName(QStringLiteral("comboBoxDuration"));
    m_comboBoxDuration->setMaximumHeight(28);
    m_lineEditDuration = new QLineEdit(this);
    m_lineEditDuration->setObjectName(QStringLiteral("lineEditDuration"));
    m_lineEditDuration->setMaximumHeight(28);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("label_2"));
    auto *durationRow = new QHBoxLayout;
    durationRow->addWidget(m_comboBoxDuration);
    durationRow->addWidget(m_lineEditDuration);
    durationRow->addWidget(m_label2);
    durationRow->addStretch();
    grid->addWidget(m_label, 3, 0);
    grid->addLayout(durationRow, 3, 1, 1, 2);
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
    schedule->addSpacerItem(new QSpacerItem(40, 20));
    schedule->addWidget(m_pushButtonDefenceTime);
    schedule->addStretch(1);
    outer->addLayout(schedule);

    connect(m_pushButtonDefenceTime, &QPushButton::clicked, this,
        &LicensePlateInfoDlg::on_pushButtonDefenceTime_clicked);
}

// Sets the state of a new strategy: every library ticked, result and alarm on, the whole week
// armed and no outputs shown until a count arrives.
void LicensePlateInfoDlg::initForm()
{
    m_bNewStrategy = true;
    m_nStrategyId = 0;
    m_groupIds.clear();
    m_ioDurations.clear();
    setWidgetStyle(m_pushButtonDefenceTime, ButtonDefault);
    m_checkBoxIOOutput->setStyleSheet(QStringLiteral(
        "QCheckBox::disabled:unchecked{background-color:rgb(20, 23, 28);color:rgb(118, 121, 124)}"));
    m_tree->setStyleSheet(
        QStringLiteral("QTreeView::disabled{background-color:rgb(20, 23, 28);color:rgb(118, 121, 124)}"));
    m_comboBoxAlm->clear();
    // Two blank entries are added because initTranslation only renames existing ones. Their
    // positions carry meaning: index 0 is the expired-plate alarm and index 1 the in-library
    // alarm, both when loading and when collecting.
    m_comboBoxAlm->addItem(QString());
    m_comboBoxAlm->addItem(QString());
    m_labelTip->setEnabled(false);
    initCellWidgets();

    m_pScheduleTimeWidget = new ScheduleTimeWidget(this);
    m_pScheduleTimeWidget->hide();
    connect(m_pScheduleTimeWidget, &ScheduleTimeWidget::signal_SaveTime, this, &LicensePlateInfoDlg::slot_SaveTime);
    // One segment per day, days 0 to 6, each from second 0 to 86400.
    QVector<ScheduleTimeSegment> week;
    for (int day = 0; day < kDaysOfWeek; ++day)
        week.append(ScheduleTimeSegment(day, 0, kSecondsPerDay));
    m_scheduleTime.setTimeSegments(week);
    m_pScheduleTimeWidget->setScheduleTime(m_scheduleTime);

    m_checkBoxLibCompareResult->setChecked(true);
    m_checkBoxLibAlarm->setChecked(true);
    initGroupTree();
    setDurationSignals(true);
    setDurationRowVisible(false);
    m_secondRowSpacer->setFixedSize(0, 0);
    // The validator belongs to the line edit and goes with it. It still lets an unfinished entry
    // such as an empty field stand, so getCompareParam checks the range again.
    m_lineEditDuration->setValidator(new QIntValidator(1, kMaxDurationMs, m_lineEditDuration));
    // Comes after the alarm entries are added, since it writes their texts by index.
    initTranslation();
}

void LicensePlateInfoDlg::initTranslation()
{
    m_labelLicensePlate->setText(tr("TK_LicensePlateLib"));
    m_labelTip->setText(tr("TK_RightClickMultiple"));
    m_label4->setText(tr("TK_LinkageScheme"));
    m_checkBoxLibCompareResult->setText(tr("TK_ShowCompareResult"));
    // In-library mode leaves the check box without text because the combo box beside it names the
    // alarm.
    m_checkBoxLibAlarm->setText(m_bNoPutInLib ? tr("TK_NoPutInLibAlm") : QString());
    m_comboBoxAlm->setItemText(0, tr("TK_ExpiredLicensePlateAlarm"));
    m_comboBoxAlm->setItemText(1, tr("TK_PutInStorageAlarm"));
    m_checkBoxMail->setText(tr("TK_SendMail"));
    m_checkBoxIOOutput->setText(tr("TK_IOOutput"));
    m_label->setText(tr("TK_Duration"));
    m_label2->setText(tr("TK_Millisecond"));
    m_lineEditDuration->setPlaceholderText(tr("TK_InvalidTime"));
    m_labelDefenceTime->setText(tr("TK_DefenceTime"));
    m_pushButtonDefenceTime->setText(tr("TK_DefenceTime"));
}

// Resets the cells to hidden and unselected, and labels them from 1 as the outputs are numbered.
void LicensePlateInfoDlg::initCellWidgets()
{
    for (int i = 0; i < m_cellWidgets.size(); ++i) {
        m_cellWidgets[i]->hide();
        m_cellWidgets[i]->setSelected(false);
        m_cellWidgets[i]->setText(QString::number(i + 1));
    }
}

void LicensePlateInfoDlg::setDurationRowVisible(bool isVisible)
{
    // The casts give the braced list a single element type; widgets of different classes would not
    // deduce one.
    for (QWidget *w : { static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_comboBoxDuration),
             static_cast<QWidget *>(m_lineEditDuration), static_cast<QWidget *>(m_label2) })
        w->setVisible(isVisible);
}

// Turns the duration slots off while the controls are refilled in code. Clearing the combo box
// changes its current text, and the slot would then overwrite the duration field with the value of
// a port that does not exist. The unique connection makes turning them on twice harmless.
void LicensePlateInfoDlg::setDurationSignals(bool isConnected)
{
    if (isConnected) {
        connect(m_comboBoxDuration, &QComboBox::currentTextChanged, this,
            &LicensePlateInfoDlg::slot_ioDurationComboxChanged, Qt::UniqueConnection);
        connect(m_lineEditDuration, &QLineEdit::editingFinished, this,
            &LicensePlateInfoDlg::slot_ioDurationLineEditFinished, Qt::UniqueConnection);
    } else {
        disconnect(m_comboBoxDuration, nullptr, this, nullptr);
        disconnect(m_lineEditDuration, nullptr, this, nullptr);
    }
}

// The check box text and the enabled state of the libraries both depend on the mode, so both are
// redone. The alarm kind can be chosen only in in-library mode.
void LicensePlateInfoDlg::setNoPutInLib(bool isNoPutInLib)
{
    m_bNoPutInLib = isNoPutInLib;
    m_comboBoxAlm->setVisible(!isNoPutInLib);
    initTranslation();
    initGroupTree();
}

// Rebuilds the library tree from the manager's current nodes, which discards ticks made by the
// user. A new strategy ticks all libraries, a loaded one those in m_groupIds, so that list must be
// filled beforehand.
void LicensePlateInfoDlg::initGroupTree()
{
    m_tree->clearItemData();
    m_tree->setShowToolTip(true);
    m_tree->setItemCheckable(true);
    QVector<Node> nodes = KPTClientAIManager::getInstance()->getLicensePlateGroupNodes();
    const QSet<int> ids(m_groupIds.begin(), m_groupIds.end());
    for (Node &node : nodes) {
        if (m_bNewStrategy || ids.contains(node.id)) {
            node.checked = true;
            node.enabled = true;
        }
        // Placed after the ticking so that it overrides the enabling above: in not-in-library mode
        // libraries start greyed out until updateGroupStates releases them.
        if (m_bNoPutInLib)
            node.enabled = false;
    }
    if (!nodes.isEmpty()) {
        m_tree->appendItemData(nodes, true);
        m_tree->expandAllNodes();
    }
    m_tree->setDragEnable(true);
    m_tree->setMultiSelection(false);
}

// Adapts cells, durations and port list to the camera's number of outputs. It may come before or
// after the strategy is loaded, since known durations are kept and the stored selection is applied
// again at the end.
void LicensePlateInfoDlg::setIoOutputNum(int count)
{
    m_nIoOutputNum = count;
    // The count is already stored here, but the controls stay as they were; getCompareParam makes
    // the same range test before it reads them.
    if (count > kMaxOutputs || count < 0)
        return;
    if (count == 0) {
        for (CellWidget *cell : qAsConst(m_cellWidgets))
            cell->hide();
        setDurationRowVisible(false);
        return;
    }
    setDurationRowVisible(true);
    for (int i = 0; i < kMaxOutputs; ++i) {
        m_cellWidgets[i]->setVisible(i < count);
        // Outputs the camera does not have are neither shown nor sent.
        if (i >= count)
            m_cellWidgets[i]->setSelected(false);
    }
    // Durations of outputs 1..count: kept where known, 5000 ms for new ones.
    QMap<int, QString> durations;
    // With a count of 3 and only port 1 known at 2000 ms, ports 2 and 3 get the default. Ports
    // above the count are dropped, so lowering the count and raising it again brings them back
    // with the default.
    for (int port = 1; port <= count; ++port)
        durations.insert(port, m_ioDurations.value(port, QString::number(kDefaultDurationMs)));
    m_ioDurations = durations;
    // The refill below must not reach the duration slots; they are connected again once list and
    // field agree.
    setDurationSignals(false);
    m_comboBoxDuration->clear();
    for (int port = 1; port <= count; ++port)
        m_comboBoxDuration->addItem(QString::number(port));
    m_comboBoxDuration->setCurrentIndex(0);
    m_lineEditDuration->setText(m_ioDurations.value(1));
    setDurationSignals(true);
    if (count > kCellsPerRow) {
        m_secondRowSpacer->setFixedSize(20, 20);
        m_secondRowSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    } else {
        m_secondRowSpacer->setFixedSize(0, 0);
        m_secondRowSpacer->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    selectLoadedOutputs();
}

// Selects the cells named by the stored bit mask, where bit 0 is output 1: a mask of 5 selects
// outputs 1 and 3. It only adds selections and clears none.
void LicensePlateInfoDlg::selectLoadedOutputs()
{
    // The unset marker is a negative number with many bits set; read as a mask it would select
    // outputs nobody chose.
    if (!m_hasLoadedStrategy || m_compareStrategy.get_io_port() == kUnset)
        return;
    const int port = m_compareStrategy.get_io_port();
    // Bounds the loop even if the stored count is negative or larger than the number of cells.
    const int shown = qBound(0, m_nIoOutputNum, kMaxOutputs);
    for (int i = 0; i < shown; ++i) {
        if (port & (1 << i))
            m_cellWidgets[i]->setSelected(true);
    }
}

// Refills the mail list and chooses the entry of the loaded strategy: with ids 3 and 7 offered and
// 7 stored, index 1 is chosen. A new strategy starts with the first entry.
void LicensePlateInfoDlg::setMailStrategies(std::vector<ST_MailStrategy> strategies)
{
    // An empty list (offline camera, failed request) is no choice: a loaded
    // strategy keeps its own mail strategy.
    m_hasMailList = !strategies.empty();
    m_comboBoxMail->clear();
    // A strategy stored without one of the offered mail strategies shows
    // none chosen rather than the first.
    int current = m_hasLoadedStrategy ? -1 : 0;
    for (const ST_MailStrategy &strategy : strategies) {
        m_comboBoxMail->addItem(QString::fromStdString(strategy.strategy_name), strategy.id);
        if (m_hasLoadedStrategy && strategy.id == m_compareStrategy.get_mail_id())
            current = m_comboBoxMail->count() - 1;
    }
    // Set explicitly even for -1, because a combo box can make its first added item current by
    // itself.
    if (m_comboBoxMail->count() > 0)
        m_comboBoxMail->setCurrentIndex(current);
}

// Loads a stored strategy into the controls and keeps a copy of it with its outputs, from which
// getCompareParam restores what could not be shown.
void LicensePlateInfoDlg::setCompareParam(OstrelArchiveCompareParam param)
{
    m_bNewStrategy = false;
    m_nStrategyId = param.id > 0 ? param.id : param.strategy.get_id();
    m_compareStrategy = param.strategy;
    m_hasLoadedStrategy = true;
    m_loadedOutputs = param.io_outputs;
    const OstrelAiCompareStrategy &s = param.strategy;
    if (m_bNoPutInLib) {
        m_checkBoxLibCompareResult->setChecked(s.get_show_stranger_info() == 1);
        m_checkBoxLibAlarm->setChecked(s.get_trigger_stranger_alarm() == 1);
    } else {
        m_checkBoxLibCompareResult->setChecked(s.get_show_compare_info() != 0);
        // The in-library alarm wins if both alarm flags are set, as the combo box can show only
        // one. With neither set, the box is unticked and the combo box keeps its entry.
        if (s.get_trigger_compare_alarm() == 1) {
            m_checkBoxLibAlarm->setChecked(true);
            m_comboBoxAlm->setCurrentIndex(1);
        } else if (s.get_trigger_expired_alarm() == 1) {
            m_checkBoxLibAlarm->setChecked(true);
            m_comboBoxAlm->setCurrentIndex(0);
        } else {
            m_checkBoxLibAlarm->setChecked(false);
        }
    }
    m_checkBoxIOOutput->setChecked(s.get_trigger_io_alarm() == 1);
    m_checkBoxMail->setChecked(s.get_trigger_mail_alarm() == 1);
    // An id that is not offered gives -1 and so no choice; if the list arrives later,
    // setMailStrategies repeats the search.
    m_comboBoxMail->setCurrentIndex(m_comboBoxMail->findData(s.get_mail_id()));
    selectLoadedOutputs();
    // A strategy without output entries leaves the present port list and durations alone.
    if (!param.io_outputs.empty()) {
        setDurationSignals(false);
        m_comboBoxDuration->clear();
        m_ioDurations.clear();
        const int shown = qBound(0, m_nIoOutputNum, kMaxOutputs);
        for (const OstrelCompareIoOutput &output : param.io_outputs) {
            // A stored duration below 1 is replaced by the default, since getCompareParam would
            // refuse to save it.
            const QString duration
                = QString::number(output.duration < 1 ? kDefaultDurationMs : output.duration);
            // Kept even for a port that is not offered, so that a larger count set later finds its
            // duration.
            m_ioDurations.insert(output.output, duration);
            // Only the camera's outputs are offered while its count is known.
            if (shown == 0 || (output.output >= 1 && output.output <= shown))
                m_comboBoxDuration->addItem(QString::number(output.output));
        }
        // Ports missing from the stored outputs are added at the end: with 3 outputs and only port
        // 2 stored, the list reads 2, 1, 3.
        if (shown > 0) {
            for (int port = 1; port <= shown; ++port) {
                if (!m_ioDurations.contains(port)) {
                    m_ioDurations.insert(port, QString::number(kDefaultDurationMs));
                    m_comboBoxDuration->addItem(QString::number(port));
                }
            }
        }
        if (m_comboBoxDuration->count() > 0) {
            m_comboBoxDuration->setCurrentIndex(0);
            // The first entry need not be port 1, so its number is read from the list instead of
            // being assumed.
            m_lineEditDuration->setText(m_ioDurations.value(m_comboBoxDuration->currentText().toInt()));
        }
        setDurationSignals(true);
    }
    m_scheduleTime = ScheduleSections::toSchedule(param.week_schedule);
    m_pScheduleTimeWidget->setScheduleTime(m_scheduleTime);
    // Merges the libraries of all channels into one list. An id may occur twice in it; the tree
    // turns the list into a set and groupIdsToSave tests before adding.
    m_groupIds.clear();
    for (const auto &entry : param.channel_groups)
        m_groupIds.insert(m_groupIds.end(), entry.second.begin(), entry.second.end());
    initGroupTree();
}

// Turns a new strategy into a stored one after saving, so the next collect reports it as not new
// and carries this id. It does not count as loaded, so no stored values are put back for it.
void LicensePlateInfoDlg::markStored(int id)
{
    m_bNewStrategy = false;
    m_nStrategyId = id;
}

// Collects the controls into param. It returns false, with param and isNew untouched, if the
// duration field is shown and holds no number from 1 to the maximum; an empty field reads as 0 and
// is refused. The channel's libraries are not filled in here.
bool LicensePlateInfoDlg::getCompareParam(bool *isNew, OstrelArchiveCompareParam *param)
{
    const bool isDurationShown = m_nIoOutputNum > 0 && m_nIoOutputNum <= kMaxOutputs;
    if (isDurationShown) {
        const int duration = m_lineEditDuration->text().toInt();
        if (duration < 1 || duration > kMaxDurationMs)
            return false;
    }
    const int alarm = m_checkBoxLibAlarm->isChecked() ? 1 : 0;
    const int result = m_checkBoxLibCompareResult->isChecked() ? 1 : 0;
    OstrelAiCompareStrategy strategy;
    strategy.set_similarity(kPlateSimilarity);
    strategy.set_strategy_type(kPlateStrategyType);
    // All display and alarm flags start at 0, so the ones belonging to the other mode go out as
    // off.
    strategy.set_show_stranger(0);
    strategy.set_show_compare_info(0);
    strategy.set_show_stranger_info(0);
    strategy.set_trigger_expired_alarm(0);
    strategy.set_trigger_compare_alarm(0);
    strategy.set_trigger_stranger_alarm(0);
    if (m_bNoPutInLib) {
        strategy.set_show_stranger_info(result);
        strategy.set_trigger_stranger_alarm(alarm);
    } else {
        strategy.set_show_compare_info(result);
        // A ticked alarm sets exactly one of the two flags: the expired alarm at index 0,
        // otherwise the in-library alarm.
        strategy.set_trigger_expired_alarm(m_comboBoxAlm->currentIndex() == 0 ? alarm : 0);
        strategy.set_trigger_compare_alarm(m_comboBoxAlm->currentIndex() != 0 ? alarm : 0);
    }
    if (!m_bNewStrategy)
        strategy.set_id(m_nStrategyId);
    int mailId = m_comboBoxMail->currentIndex() >= 0 ? m_comboBoxMail->currentData().toInt() : 0;
    int port = 0;
    std::vector<OstrelCompareIoOutput> outputs;
    // With no outputs shown the loop is skipped, so cells that are hidden but still selected are
    // not sent.
    const int shown = isDurationShown ? m_nIoOutputNum : 0;
    for (int i = 0; i < shown; ++i) {
        // Output i + 1 becomes bit i, the reverse of selectLoadedOutputs: outputs 1 and 3 give 1 +
        // 4 = 5.
        if (m_cellWidgets[i]->isSelected())
            port |= 1 << i;
        // Every shown output gets an entry with its duration, selected or not; the selected field
        // tells them apart.
        OstrelCompareIoOutput output;
        output.output = i + 1;
        output.duration = m_ioDurations.isEmpty() ? kUnset : m_ioDurations.value(i + 1).toInt();
        output.selected = m_cellWidgets[i]->isSelected() ? 1 : 0;
        outputs.push_back(output);
    }
    if (m_hasLoadedStrategy) {
        // What the tab could not show goes back as it was stored, and so do
        // outputs shown as stored and a mail strategy the list does not offer.
        if (m_nIoOutputNum == 0
            || FaceCompareInfoDlg::isStoredOutputChoice(
                port, outputs, m_compareStrategy.get_io_port(), m_loadedOutputs, kDefaultDurationMs)) {
            port = m_compareStrategy.get_io_port();
            outputs = m_loadedOutputs;
        }
        // Index -1 also means that the stored mail strategy is not among those offered; without
        // this, 0 would replace its id.
        if (!m_hasMailList || m_comboBoxMail->currentIndex() < 0)
            mailId = m_compareStrategy.get_mail_id();
    }
    strategy.set_mail_id(mailId);
    strategy.set_io_port(port);
    strategy.set_trigger_mail_alarm(m_checkBoxMail->isChecked() ? 1 : 0);
    strategy.set_trigger_io_alarm(m_checkBoxIOOutput->isChecked() ? 1 : 0);
    // Type 2 marks the not-in-library strategy, the one that LicensePlateComparison turns into a
    // table row; type 1 only adds its id to the camera's set.
    strategy.set_recognition_type(m_bNoPutInLib ? 2 : 1);
    param->strategy = strategy;
    param->io_outputs = outputs;
    param->week_schedule = ScheduleSections::fromSchedule<std::vector<OstrelCompareTimeSection>>(m_scheduleTime);
    if (!m_bNewStrategy)
        param->id = m_nStrategyId;
    *isNew = m_bNewStrategy;
    return true;
}

// Appends to ids without clearing it.
void LicensePlateInfoDlg::getCheckedGroupIds(std::vector<int> *ids) const
{
    QVector<Node> nodes;
    m_tree->getCheckedItemData(nodes);
    for (const Node &node : nodes)
        ids->push_back(node.id);
}

// Returns the ticked libraries plus the stored ones that the tree does not list, which the user
// had no chance to untick. With 4 and 9 stored, the tree showing 4 and 5 and only 5 ticked, the
// result is 5 and 9: 4 was unticked, 9 was not visible.
void LicensePlateInfoDlg::groupIdsToSave(std::vector<int> *ids) const
{
    getCheckedGroupIds(ids);
    if (m_bNewStrategy)
        return;
    QVector<Node> nodes;
    m_tree->getAllItemData(nodes);
    QSet<int> shown;
    for (const Node &node : qAsConst(nodes))
        shown.insert(node.id);
    for (int id : m_groupIds) {
        // The second test keeps out ids that the list already has, including repeats within
        // m_groupIds.
        if (!shown.contains(id) && std::find(ids->begin(), ids->end(), id) == ids->end())
            ids->push_back(id);
    }
}

// Appends the libraries that could still be chosen here; greyed-out ones are left out even if
// unticked.
void LicensePlateInfoDlg::getUncheckedEnabledGroups(QVector<int> *ids) const
{
    QVector<Node> nodes;
    m_tree->getAllItemData(nodes);
    for (const Node &node : nodes) {
        if (node.enabled && !node.checked)
            ids->append(node.id);
    }
}

void LicensePlateInfoDlg::getAllGroups(QVector<Node> *nodes) const
{
    m_tree->getAllItemData(*nodes);
}

// Applies library use elsewhere to the given nodes and passes the changed copies to the tree. In
// not-in-library mode, ids are ticked and locked and the others become selectable with their ticks
// unchanged. In in-library mode a non-empty enableIds is handled alone and ids is ignored: the
// listed libraries are only enabled. With enableIds empty, ids are unticked and locked. So ids of
// 3 locks library 3, and a later call with enableIds of 3 releases it, still unticked.
void LicensePlateInfoDlg::updateGroupStates(QVector<Node> nodes, QVector<int> ids, QVector<int> enableIds)
{
    const QSet<int> used(ids.begin(), ids.end());
    const QSet<int> free(enableIds.begin(), enableIds.end());
    for (Node &node : nodes) {
        if (m_bNoPutInLib) {
            if (used.contains(node.id)) {
                node.checked = true;
                node.enabled = false;
            } else {
                node.enabled = true;
            }
        } else if (!free.isEmpty()) {
            if (free.contains(node.id))
                node.enabled = true;
        } else if (used.contains(node.id)) {
            node.checked = false;
            node.enabled = false;
        }
    }
    m_tree->updateItemCheckState(nodes);
}

// An editor that is already open is left where it is.
void LicensePlateInfoDlg::on_pushButtonDefenceTime_clicked()
{
    if (m_pScheduleTimeWidget->isHidden())
        m_pScheduleTimeWidget->showInCenter();
}

// The schedule reaches m_scheduleTime, and through it the saved strategy, only by this signal;
// closing the editor without saving changes nothing.
void LicensePlateInfoDlg::slot_SaveTime(ScheduleTimeParam param)
{
    if (m_pScheduleTimeWidget->isVisible())
        m_pScheduleTimeWidget->hide();
    m_scheduleTime = param;
}

// Shows the duration kept for the port just picked. A port without one gives an empty field, which
// getCompareParam refuses.
void LicensePlateInfoDlg::slot_ioDurationComboxChanged(const QString &text)
{
    if (m_ioDurations.isEmpty())
        return;
    m_lineEditDuration->setText(m_ioDurations.value(text.toInt()));
}

// Stores the text under the port now selected. The signal comes on Return or when the field loses
// focus, and only for text the validator accepts, so an unfinished entry does not replace the kept
// duration.
void LicensePlateInfoDlg::slot_ioDurationLineEditFinished()
{
    m_ioDurations.insert(m_comboBoxDuration->currentText().toInt(), m_lineEditDuration->text());
}

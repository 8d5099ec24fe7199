/*
 * Shows the shared list's running tasks as a table and passes the checked rows to the list to
 * continue, pause or delete. The buttons do not edit the table: the list changes its tasks and
 * signals back, and tasksChanged rebuilds all rows while taskChanged rewrites two cells of one
 * row. The task id, kept as the key of a row's first cell, links a row to its task in both
 * directions. Remark and progress texts are worked out from the task whenever a row is written.
 */
#include "FormBackupingWidget.h"

#include "BackupTaskList.h"
#include "StyleType.h"
#include "ZqMessageDialog.h"
#include "ZqTableView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
ZqTableData textCell(const QString &text)
{
    ZqTableData cell;
    cell.text = text;
    return cell;
}
// Positions in the cell list that rows() builds and in the columns of initTranslation(), counted
// from 0. A column added before them must move both numbers, or updateRow() writes into the wrong
// cells.
constexpr int kStatusColumn = 4;
constexpr int kProgressColumn = 5;
} // namespace

FormBackupingWidget::FormBackupingWidget(BackupTaskList *list, QWidget *parent)
    : BaseWidget(parent)
    , m_list(list)
    , m_continueButton(new QPushButton(this))
    , m_pauseButton(new QPushButton(this))
    , m_deleteButton(new QPushButton(this))
    , m_table(new ZqTableView(this))
    , m_confirmDialog(new ZqMessageDialog(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->setContentsMargins(0, 5, 5, 5);
    buttons->addStretch();
    const struct {
        QPushButton *button;
        const char *name;
        const char *icon;
    } kButtons[] = {
        { m_continueButton, "pushButtonContinue", ":/images/default/playback/go2_16.png" },
        { m_pauseButton, "pushButtonPause", ":/images/default/playback/pause_16.png" },
        { m_deleteButton, "pushButtonDelete", ":/images/default/playback/delete_16.png" },
    };
    for (const auto &b : kButtons) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        setWidgetStyle(b.button, ButtonLight);
        buttons->addWidget(b.button);
    }
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);
    initForm();
}

void FormBackupingWidget::initForm()
{
    initTranslation();
    connect(m_continueButton, &QPushButton::clicked, this, &FormBackupingWidget::slot_continueBackupTask);
    connect(m_pauseButton, &QPushButton::clicked, this, &FormBackupingWidget::slot_pauseBackupTask);
    connect(m_deleteButton, &QPushButton::clicked, this, &FormBackupingWidget::slot_deleteBackupTask);
    connect(m_list, &BackupTaskList::tasksChanged, this, &FormBackupingWidget::fillTable);
    connect(m_list, &BackupTaskList::taskChanged, this, &FormBackupingWidget::updateRow);
    // Tasks already in the list when the page is made send no signal for it, so the first fill is
    // done here, after initTranslation() has built the headers.
    fillTable();
}

void FormBackupingWidget::initTranslation()
{
    m_continueButton->setText(tr("TK_Continue"));
    m_pauseButton->setText(tr("TK_Pause"));
    m_deleteButton->setText(tr("TK_Delete"));
    const QList<ZqTableColumn> columns { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_ChannelName"), 0.2, SortText },
        { tr("TK_StartTime"), 0.2, SortDateTime }, { tr("TK_EndTime"), 0.2, SortDateTime },
        { tr("TK_remark"), 0.2, SortText }, { tr("TK_ProgressStatus"), 0.1, SortText } };
    if (m_table->columnCount() == 0) {
        m_table->initHeaders(columns, true, OperatorProgress, true);
    } else {
        // The remarks of waiting and downloading tasks are made in the current language, so the
        // rows are refreshed along with the headers.
        m_table->updateHeaders(columns);
        m_table->updateTableData(rows()); // checks kept
    }
}

QString FormBackupingWidget::remarkText(const BackupTaskInfo &task)
{
    // A running task's state in the current language; other remarks are
    // stored with the task as they were written.
    if (task.state == BackupTaskInfo::Waiting)
        return BackupTaskList::waitingText();
    if (task.state == BackupTaskInfo::Downloading)
        return BackupTaskList::downloadingText();
    return task.Remark;
}

void FormBackupingWidget::fillTable()
{
    m_table->setTableData(rows());
}

QList<ZqTableDataList> FormBackupingWidget::rows() const
{
    QList<ZqTableDataList> rows;
    int number = 0;
    for (const BackupTaskInfo &task : m_list->tasks()) {
        ZqTableData first;
        first.checkable = true;
        first.text = QString::number(++number);
        first.key = task.id;
        ZqTableData progress;
        progress.text = progressText(task);
        progress.operatorType = OperatorProgress;
        rows.append({ first, textCell(task.ChannelName), textCell(task.StartTime),
            textCell(task.EndTime), textCell(remarkText(task)), progress });
    }
    return rows;
}

void FormBackupingWidget::updateRow(const QString &id)
{
    // An id without a row is ignored; a later tasksChanged builds the rows from the list anyway.
    // Rewriting two cells spares a full rebuild at each progress step.
    const int row = m_table->findRowByKey(id);
    if (row < 0)
        return;
    const BackupTaskInfo task = m_list->findTask(id);
    m_table->updateItemText(row, kStatusColumn, remarkText(task));
    m_table->updateItemText(row, kProgressColumn, progressText(task));
}

QString FormBackupingWidget::progressText(const BackupTaskInfo &task)
{
    // The share of the range copied, from the position reached, to a tenth
    // of a percent: a long range (a day is 864 s a percent) moves as soon as
    // its first seconds are copied instead of resting at 0 %. The stored
    // percent stands where the position says nothing.
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime start = QDateTime::fromString(task.StartTime, format);
    const QDateTime end = QDateTime::fromString(task.EndTime, format);
    const QDateTime at = QDateTime::fromString(task.CurrTime, format);
    QString stored = task.Precent;
    // toInt() gives 0 for a text with a percent sign, so the sign goes first. An empty or
    // unreadable text counts as 0.
    stored.remove(QLatin1Char('%'));
    const int percent = stored.toInt();
    // The stored text is shown as it is once it says 100 or when a time does not parse. The test
    // end <= start also keeps the division below from dividing by zero.
    if (percent >= 100 || !start.isValid() || !end.isValid() || !at.isValid() || end <= start)
        return task.Precent;
    // A position outside the range is pulled to its nearer end. For a day's range and a position
    // 432 s after the start this gives 100 * 432 / 86400 = 0.5.
    const double share = 100.0 * double(start.secsTo(qBound(start, at, end))) / double(start.secsTo(end));
    // The stored percent is the lower limit: with 40 stored and a share of 25.0, the cell shows
    // 40.0. The upper limit of 99.9 keeps a task whose position has reached the end from looking
    // complete before its stored percent says 100. Since percent is below 100 here, the limits
    // stay in order.
    return QString::number(qBound(double(percent), share, 99.9), 'f', 1);
}

QStringList FormBackupingWidget::checkedIdsOrWarn()
{
    // An empty result means the user has already been told, so callers just return.
    const QStringList ids = m_table->getCheckedRowKeys();
    if (ids.isEmpty())
        setTips(tr("TK_NoSelectItem"), ZqMessageBoxFlowDownWidget::Warning);
    return ids;
}

void FormBackupingWidget::setButtonsEnabled(bool isEnabled)
{
    m_continueButton->setEnabled(isEnabled);
    m_pauseButton->setEnabled(isEnabled);
    m_deleteButton->setEnabled(isEnabled);
}

void FormBackupingWidget::slot_continueBackupTask()
{
    const QStringList ids = checkedIdsOrWarn();
    if (ids.isEmpty())
        return;
    // The buttons stay off during the call, so a click handled meanwhile cannot start a second
    // action on the same tasks.
    setButtonsEnabled(false);
    // ids is a copy taken beforehand, so a table refill caused by tasksChanged during the call
    // does not alter it. The reasons that come back are shown in one tip, a line for each.
    const QStringList reasons = m_list->continueTasks(ids);
    setButtonsEnabled(true);
    if (!reasons.isEmpty())
        setTips(reasons.join(QLatin1Char('\n')), ZqMessageBoxFlowDownWidget::Warning);
}

void FormBackupingWidget::slot_pauseBackupTask()
{
    const QStringList ids = checkedIdsOrWarn();
    if (ids.isEmpty())
        return;
    setButtonsEnabled(false);
    m_list->pauseTasks(ids);
    setButtonsEnabled(true);
}

void FormBackupingWidget::slot_deleteBackupTask()
{
    if (checkedIdsOrWarn().isEmpty())
        return;
    // Removes the connection made by an earlier opening, so that one confirmation calls
    // slot_confirmToDelete() once, however often the question was opened and cancelled before.
    m_confirmDialog->disconnect(this);
    connect(m_confirmDialog, &ZqMessageDialog::signalConfirmed, this, &FormBackupingWidget::slot_confirmToDelete);
    m_confirmDialog->showMessage(tr("TK_Backuping"), tr("TK_ItemDeleteConfim"), ZqMessageDialog::Question);
}

void FormBackupingWidget::slot_confirmToDelete()
{
    setButtonsEnabled(false);
    // The keys are fetched now because downloads go on behind the question and tasksChanged may
    // have refilled the table since it opened.
    m_list->deleteTasks(m_table->getCheckedRowKeys());
    setButtonsEnabled(true);
}

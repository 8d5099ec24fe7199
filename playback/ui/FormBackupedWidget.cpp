/*
 * Shows the list's finished tasks as a table and removes the checked ones after a question.
 * Loading waits until the page is first shown; from then on the list's finishedTasksChanged signal
 * refills the table. Each row carries its task's id as key, and the keys of the checked rows are
 * what goes back to the list for removal.
 */
#include "FormBackupedWidget.h"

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
} // namespace

FormBackupedWidget::FormBackupedWidget(BackupTaskList *list, QWidget *parent)
    : BaseWidget(parent)
    , m_list(list)
    , m_clearButton(new QPushButton(this))
    , m_table(new ZqTableView(this))
    , m_confirmDialog(new ZqMessageDialog(this))
{
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 5, 0, 5);
    buttons->addStretch();
    m_clearButton->setObjectName(QStringLiteral("pushButtonClear"));
    m_clearButton->setIcon(QIcon(QStringLiteral(":/images/default/playback/trash.png")));
    buttons->addWidget(m_clearButton);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);
    initForm();
}

void FormBackupedWidget::initForm()
{
    initTranslation();
    m_table->m_bOpenFileOnClick = true;
    connect(m_clearButton, &QPushButton::clicked, this, &FormBackupedWidget::slot_clearBackupedTask);
    connect(m_list, &BackupTaskList::finishedTasksChanged, this, [this] {
        if (!m_isFirstShown)
            reloadTasks();
    });
}

void FormBackupedWidget::initTranslation()
{
    m_clearButton->setText(tr("TK_Clear"));
    const QList<ZqTableColumn> columns { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_ChannelName"), 0.2, SortText },
        { tr("TK_StartTime"), 0.2, SortDateTime }, { tr("TK_EndTime"), 0.2, SortDateTime },
        { tr("TK_FilePath"), 0.5, SortText } };
    // The first call builds the header, later ones update it. The column order must match the
    // cells reloadTasks() appends.
    if (m_table->columnCount() == 0)
        m_table->initHeaders(columns, true, OperatorNone, true);
    else
        m_table->updateHeaders(columns);
}

void FormBackupedWidget::showEvent(QShowEvent *event)
{
    BaseWidget::showEvent(event);
    if (m_isFirstShown) {
        // Cleared before the reload: the lambda in initForm() ignores finishedTasksChanged while
        // the flag is set, so a signal sent during the call would not fill the table.
        m_isFirstShown = false;
        m_list->reloadFinishedTasks();
    }
}

void FormBackupedWidget::reloadTasks()
{
    QList<ZqTableDataList> rows;
    int number = 0;
    for (const BackupTaskInfo &task : m_list->finishedTasks()) {
        ZqTableData first;
        first.checkable = true;
        first.text = QString::number(++number);
        // The shown number is only a position: with row 1 of 3 removed, the others become 1 and 2.
        // The id stays the same, so removal goes by it.
        first.key = task.id;
        rows.append({ first, textCell(task.ChannelName), textCell(task.StartTime),
            textCell(task.EndTime), textCell(task.Dir) });
    }
    m_table->setTableData(rows);
}

void FormBackupedWidget::slot_clearBackupedTask()
{
    if (m_table->getCheckedRowKeys().isEmpty()) {
        setTips(tr("TK_NoSelectItem"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Drops the connection of an earlier opening. Without this, a question cancelled once and
    // confirmed the next time would run the removal twice.
    m_confirmDialog->disconnect(this);
    connect(m_confirmDialog, &ZqMessageDialog::signalConfirmed, this, &FormBackupedWidget::slot_confirmToDelete);
    m_confirmDialog->showMessage(tr("TK_Backuped"), tr("TK_ItemDeleteConfim"), ZqMessageDialog::Question);
}

void FormBackupedWidget::slot_confirmToDelete()
{
    m_clearButton->setEnabled(false);
    // The checks are read again here, so those standing at confirmation count, not those at the
    // click.
    m_list->removeFinishedTasks(m_table->getCheckedRowKeys());
    m_clearButton->setEnabled(true);
}

#pragma once

#include "BackupTaskInfo.h"
#include "BaseWidget.h"
#include "ZqTableRecords.h"

class BackupTaskList;
class QPushButton;
class ZqMessageDialog;
class ZqTableView;

// The running-task tab of the backup dialog: the tasks not finished yet
// with their status and progress, and Continue, Pause and Delete for the
// checked rows. It shows the process's shared task list (every navigation
// window's dialog shows the same tasks in the same states) and refreshes
// when the list changes. Deleting a task never deletes its files.
// GUI thread only.
class FormBackupingWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormBackupingWidget(BackupTaskList *list, QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    // The table from the whole list, numbered from 1.
    void fillTable();

    ZqTableView *table() const { return m_table; }
    QPushButton *continueButton() const { return m_continueButton; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    ZqMessageDialog *confirmDialog() const { return m_confirmDialog; }
    // What a task's progress cell shows: the share of its range copied, in
    // percent with a tenth.
    static QString progressText(const BackupTaskInfo &task);

public slots:
    void slot_continueBackupTask();
    void slot_pauseBackupTask();
    void slot_deleteBackupTask();
    void slot_confirmToDelete();

private:
    // The rows of the list's tasks in the current language.
    QList<ZqTableDataList> rows() const;
    static QString remarkText(const BackupTaskInfo &task);
    // The checked row keys; with none, the warning and an empty list.
    QStringList checkedIdsOrWarn();
    void setButtonsEnabled(bool isEnabled);
    void updateRow(const QString &id);

    BackupTaskList *m_list;
    QPushButton *m_continueButton;
    QPushButton *m_pauseButton;
    QPushButton *m_deleteButton;
    ZqTableView *m_table;
    ZqMessageDialog *m_confirmDialog;
};

#pragma once

#include "BaseWidget.h"

class BackupTaskList;
class QPushButton;
class ZqMessageDialog;
class ZqTableView;

// The finished-task tab of the backup dialog: the backups that reached the
// end of their range, with the folder of their files, which opens on a
// click. Clearing entries never deletes files. Shows the process's shared
// finished list. GUI thread only.
class FormBackupedWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormBackupedWidget(BackupTaskList *list, QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    // The table from the shared list, numbered from 1.
    void reloadTasks();

    ZqTableView *table() const { return m_table; }
    QPushButton *clearButton() const { return m_clearButton; }
    ZqMessageDialog *confirmDialog() const { return m_confirmDialog; }

public slots:
    void slot_clearBackupedTask();
    void slot_confirmToDelete();

protected:
    void showEvent(QShowEvent *event) override;

private:
    BackupTaskList *m_list;
    QPushButton *m_clearButton;
    ZqTableView *m_table;
    ZqMessageDialog *m_confirmDialog;
    bool m_isFirstShown = true;
};

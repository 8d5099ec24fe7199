#pragma once

#include "RecordInfoBySegment.h"
#include "ZqDialog.h"

#include <QString>
#include <QVector>

class BackupTaskList;
class FormBackupedWidget;
class FormBackupingWidget;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The backup dialog of a navigation window: where the operator follows the
// downloads of recordings into local files. Download requests (the playback
// page's cut ranges, the alarm pages' three texts) become tasks of the
// process's shared task list; the running tab and the finished tab show
// that list. Closing only hides the dialog: downloads go on.
// GUI thread only.
class FormBackupWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit FormBackupWidget(QWidget *parent = nullptr, BackupTaskList *list = nullptr);

    void initForm() override;
    void initTranslation() override;

    FormBackupingWidget *runningPage() const { return m_runningPage; }
    FormBackupedWidget *finishedPage() const { return m_finishedPage; }
    QTabWidget *tabs() const { return m_tabs; }
    QCheckBox *popupCheckBox() const { return m_popupCheckBox; }

public slots:
    // Centred over the focused window.
    void showWindow();
    void slot_download(const QVector<RecordInfoBySegment> &records);
    void slot_download(const QString &channelUid, const QString &beginTime, const QString &endTime);
    void slot_close();
    // Checked: download requests no longer open the dialog.
    void slot_isPopupBackupWnd(bool isChecked);

private:
    BackupTaskList *m_list;
    QLabel *m_iconLabel;
    QLabel *m_titleLabel;
    QPushButton *m_closeButton;
    QTabWidget *m_tabs;
    FormBackupingWidget *m_runningPage;
    FormBackupedWidget *m_finishedPage;
    QCheckBox *m_popupCheckBox;
};

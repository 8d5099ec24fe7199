#pragma once

#include "ZqDialog.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// Restores the platform's data from a backup archive the operator chose:
// uploads it as "OstrelDatabase\<name>", asks for the restore, follows its
// progress and, once it is complete, counts down five seconds and ends the
// program through the operator's quit path (KitServices::requestQuit). Only
// its own restore moves it: progress of another client's restore is
// ignored. Close always works and stops neither the restore nor the end.
class RecoveryBackupDialog : public ZqDialog
{
    Q_OBJECT
public:
    explicit RecoveryBackupDialog(QWidget *parent = nullptr);

    Q_INVOKABLE void showDialog();
    static QString remoteFileFor(const QString &path);
    void setFilePath(const QString &path);

signals:
    void stopAutoRefresh();

public slots:
    void on_pushButtonBeginRecovery_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();
    void showFileSelectDlg(bool checked = false);
    void slotRestoreProcessChanged(int progress);
    void slotCountDown();

protected:
    bool event(QEvent *event) override;
    void initForm() override { }
    void initTranslation() override;

private:
    void reqRecovery();
    void fail(const QString &text);

    QTimer *m_countDownTimer = nullptr;
    int m_countDown = 0;
    bool m_isUploading = false;
    bool m_isOwnRestoreRunning = false;
    QLabel *m_title = nullptr;
    QLabel *m_labelFile = nullptr;
    QLabel *m_labelUpload = nullptr;
    QLabel *m_labelRecovery = nullptr;
    QLabel *m_labelTip = nullptr;
    QLineEdit *m_lineEditFilePath = nullptr;
    QProgressBar *m_progressBarUpload = nullptr;
    QProgressBar *m_progressBarRecovery = nullptr;
    QPushButton *m_pushButtonBeginRecovery = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
};

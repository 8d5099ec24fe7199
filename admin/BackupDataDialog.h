#pragma once

#include "ZqDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Backs up the platform's data (everything, the database, the logs or the
// alarms): asks for the backup, follows its progress and downloads the
// archive into a folder the operator chose. Only its own backup moves it:
// progress reported for another client's backup is ignored. The archive's
// local name is the last segment of the platform's path and must land
// inside the chosen folder; a download that is missing or empty fails, and
// an earlier backup of the same name is replaced only by a whole archive.
// Close always works and cancels nothing on the platform.
class BackupDataDialog : public ZqDialog
{
    Q_OBJECT
public:
    explicit BackupDataDialog(QWidget *parent = nullptr);

    Q_INVOKABLE void showDialog();
    // The local file for a remote path in a folder; empty when the path's
    // name is not a plain file name inside the folder.
    static QString localFileFor(const QString &folder, const QString &remotePath);
    QString localFile() const { return m_localFile; }

signals:
    void stopAutoRefresh();

public slots:
    void on_pushButtonBackup_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();
    void showFileSelectDlg(bool checked = false);
    void slotBackupProcessChanged(int progress);

protected:
    bool event(QEvent *event) override;
    void initForm() override { }
    void initTranslation() override;

private:
    void startDownload(const QString &remotePath);
    void fail(const QString &text);
    void setButtonsEnabled(bool isEnabled);

    QString m_remotePath;
    QString m_localFile;
    bool m_isOwnBackupRunning = false;
    bool m_isDownloading = false;
    QLabel *m_title = nullptr;
    QLabel *m_labelType = nullptr;
    QLabel *m_labelPath = nullptr;
    QLabel *m_labelBackupProgress = nullptr;
    QLabel *m_labelDownloadProgress = nullptr;
    QLabel *m_labelTip = nullptr;
    QComboBox *m_comboBoxBackupType = nullptr;
    QLineEdit *m_lineEditBackupPath = nullptr;
    QProgressBar *m_progressBarBackup = nullptr;
    QProgressBar *m_progressBarDownload = nullptr;
    QPushButton *m_pushButtonBackup = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
};

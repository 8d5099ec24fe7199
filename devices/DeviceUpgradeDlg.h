#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Upgrades one device's firmware: the chosen package is uploaded to the
// platform folder DeviceUpgrade, the platform starts the upgrade and reports
// its progress by notification; the operator can stop it.
//
// Life: the dialog keeps a copy of its device and is never deleted by its
// own close. Every close (the close button, Escape, the window's close)
// resets it, hides it and then emits signalCloseDlg(); the opener keeps a
// QPointer and calls deleteLater() on that signal, never delete inside it.
// GUI thread only; transfer progress arrives as posted events (1004).
class DeviceUpgradeDlg : public ZqDialog
{
    Q_OBJECT

public:
    explicit DeviceUpgradeDlg(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override { }
    void doEscKeyPress() override;

    void setDevice(const OstrelDevice &device);

    QLineEdit *pathEdit() const { return m_upgradePath; }
    QAction *fileAction() const { return m_fileAction; }
    QLabel *tipLabel() const { return m_labelTip; }
    QProgressBar *uploadBar() const { return m_progressBarUpload; }
    QProgressBar *upgradeBar() const { return m_progressBarUpgrade; }
    QPushButton *upgradeButton() const { return m_pushButtonUpgrade; }
    QPushButton *cancelButton() const { return m_pushButtonCancel; }
    QString remotePath() const { return m_remotePath; }

signals:
    void signalCloseDlg();

public slots:
    void slot_CloseDlg();
    void slot_ShowFileSelectDlg(bool);
    void slot_ConfirmUpgrade(bool);
    void slot_CancelUpgrade(bool);
    void slot_DeviceUpgradeProcessChanged(ST_MSGDevUpdateProgressList progressList);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void uploadPackage(const QString &localPath);
    void startUpgrade();
    void onTransStateChanged(int fileCount, int fileIndex, int progress);
    void applyStartFailure(int code, const QString &errorText);
    void resetAndHide();

    QString m_remotePath;
    bool m_hasDevice = false;
    int m_deviceId = 0;
    std::string m_deviceUid;
    QString m_deviceName;
    bool m_isClosing = false;

    QLineEdit *m_upgradePath = nullptr;
    QAction *m_fileAction = nullptr;
    QProgressBar *m_progressBarUpload = nullptr;
    QProgressBar *m_progressBarUpgrade = nullptr;
    QLabel *m_labelTip = nullptr;
    QPushButton *m_pushButtonUpgrade = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};

#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <map>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ZqMessageDialog;

// The storage entry of a recorder's record configuration: one tile per disk
// with previous and next buttons, and the selected disk's name, status,
// used size and expiration (how long its recordings are kept). Formats the
// selected disk after a question; the recorder frame loads it with
// showForDevice and applies it with saveDiskParam. Requests are synchronous
// and carry the CMU id of the login. GUI thread only.
class NewNvrStorageConfigWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit NewNvrStorageConfigWidget(QWidget *parent = nullptr);

    void showForDevice(int deviceId);
    // Writes the selected disk's parameters as read, with the chosen
    // expiration. False when nothing was written: no disk is selected (a
    // warning is shown here, the frame's toast is not wanted then), the
    // read failed or came back empty, or the recorder refused the write.
    bool saveDiskParam(int deviceId);
    // True when the last false of saveDiskParam already told the operator.
    bool hasReportedFailure() const { return m_isFailureReported; }

    static QString diskStatusText(int status);

    QListWidget *diskList() const { return m_pListWidget; }
    ZqMessageDialog *formatDialog() const { return m_pMessageBox; }

public slots:
    void slotConfirmFormat();
    void on_pushButtonFormat_clicked();
    void listWidgetClicked(QListWidgetItem *item);
    void on_pushButtonNext_clicked();
    void currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_pushButtonNvrLast_clicked();

protected:
    void initForm() override;
    void initTranslation() override;

private:
    void buildForm();
    void loadDiskReport(int deviceId);
    void showCurrentDisk();
    bool getDiskParam(int diskId, ST_MSGDiskParam &out);
    void fillRecordStrategy();
    static QString expirationText(int days);
    int currentDiskId() const;
    void toast(const QString &text, int kind);

    QPushButton *m_pPrevious = nullptr;
    QListWidget *m_pListWidget = nullptr;
    QPushButton *m_pNext = nullptr;
    QLabel *m_pDiskName = nullptr;
    QPushButton *m_pFormat = nullptr;
    QLabel *m_pStatus = nullptr;
    QLabel *m_pStatusValue = nullptr;
    QLabel *m_pSnCode = nullptr;
    QLabel *m_pSnCodeValue = nullptr;
    QLabel *m_pUsedSize = nullptr;
    QLabel *m_pUsedSizeValue = nullptr;
    QLabel *m_pRecordStrategy = nullptr;
    QComboBox *m_pRecordStrategyBox = nullptr;

    ZqMessageDialog *m_pMessageBox = nullptr;
    std::map<int, ST_MSGDiskReport> m_disks;
    int m_deviceId = 0;
    bool m_isFailureReported = false;
};

#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>

#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqMessageDialog;

// The dialog in which the operator adds one device by hand or changes a
// registered one: every field checked, protocol and type coupled, the
// domain's servers offered, a connection test, a device id read from a QR
// code or bar code picture, and the question which type to keep when the
// platform reports another one (-6024). The device page makes it once and
// reuses it. GUI thread only; requests are synchronous.
class DevAddDialog : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kWrongTypeCode = -6024;

    explicit DevAddDialog(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    void doAfterWidgetShow() override;

    // mode 0 (add, device null) or 3 (modify that device).
    void openDialog(int mode, const OstrelDevice *device);

    // 0 saved, -1 failed, -2 waiting for the type question, 1 a modify
    // that changed nothing and so sent nothing.
    int saveDevice();
    bool checkAllInput();

    ZqMessageDialog *questionDialog() const { return m_questionDialog; }
    QAction *qrcodeAction() const { return m_qrcodeAction; }

signals:
    void signalAddDeviceFinised(bool isSaved, OstrelOperatorType operation);

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonContinue_clicked();
    void on_pushButtonCheck_clicked();
    void on_pushButtonAdd_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonUpdate_clicked();
    void slotDomainClicked(int index);
    void slotDevTypeChanged(int index);
    void viewPassword(bool);
    void slotProtocolChanged(int index);
    void showQrcodeChoose(bool);
    void slotConfirmAddTrueTypeDev();
    void slotCancelAddTrueTypeDev();

private:
    void buildForm();
    void fillDevice(const OstrelDevice *device);
    void clearInput();
    void updateServerInfo();
    void addServersOfDomain(int domainId, bool isKeepingYxaList);
    bool isCompareTypeSelected() const;
    bool isRecorderTypeSelected() const;
    int selectedTypeCode() const; // -1 without a type
    const OstrelDeviceProvider *selectedProvider() const;
    void applyTypeRuleOfProtocol();
    void applyProtocolRuleOfType();
    void setP2PMode(bool isP2P);
    // After a stored add: strategies by the stored type, the role update and
    // the log.
    void afterAdded(const OstrelDevice &device);
    void addPending(OstrelDevice device);
    void saveAndClose(bool isContinuing);
    void setEyeIcon();
    // Whether a modify leaves the given device as it is stored.
    bool isUnchanged(const OstrelDevice &device) const;

    int m_operation = 0;
    int m_deviceId = 0;
    OstrelDevice m_givenDevice; // the device being modified, as given
    QList<OstrelDomain> m_domains;
    QMap<int, QList<OstrelServer>> m_serversByDomain;
    QMap<int, int> m_previousServers; // server type code (3 MDU, 5 YXA) -> id
    std::vector<OstrelServer> m_yxaServers;
    QAction *m_eyeAction = nullptr;
    QAction *m_qrcodeAction = nullptr;
    bool m_isPasswordVisible = false;
    bool m_isP2P = false;
    ZqMessageDialog *m_questionDialog = nullptr;
    OstrelDevice m_pendingDevice;
    int m_realTypeCode = 0;
    int m_selectedTypeCode = 0;

    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelTitleIcon = nullptr;
    QLabel *m_labelIp = nullptr;
    QLabel *m_labelP2P = nullptr;
    QLabel *m_labelDomain = nullptr;
    QLabel *m_labelNru = nullptr;
    QList<QLabel *> m_gridLabels;
    QLineEdit *m_lineEditDevName = nullptr;
    QComboBox *m_comboBoxDevType = nullptr;
    QComboBox *m_comboBoxProtocol = nullptr;
    QLineEdit *m_lineEditDevIp = nullptr;
    QLineEdit *m_lineEditDevPort = nullptr;
    QLineEdit *m_lineEditP2PDevId = nullptr;
    QLineEdit *m_lineEditDevUsername = nullptr;
    QLineEdit *m_lineEditDevPassword = nullptr;
    QComboBox *m_comboBoxOrga = nullptr;
    QComboBox *m_comboBoxDomain = nullptr;
    QComboBox *m_comboBoxYXA = nullptr;
    QComboBox *m_comboBoxMDU = nullptr;
    QComboBox *m_comboBoxNRU = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QPushButton *m_pushButtonContinue = nullptr;
    QPushButton *m_pushButtonCheck = nullptr;
    QPushButton *m_pushButtonUpdate = nullptr;
    QPushButton *m_pushButtonAdd = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};

#pragma once

#include "ZqDialog.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>
#include <QSet>

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ServerRelateDialog;
class ZqTableView;

// LAN discovery: searches a range of the local network through the SDK for
// a countdown of 20 s, shows each found device once in a checkable table
// filtered by type and connection result, and adds the checked ones with
// the chosen servers. Devices the platform refuses go into the page's
// failed-device list for the add report. The SDK reports on its own thread
// into the device manager; this dialog takes the records once a second on
// the GUI thread.
class DevDiscoveryDialog : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kCountdownSeconds = 20;
    static constexpr int kAlreadyAdded = -6007;

    explicit DevDiscoveryDialog(QWidget *parent = nullptr);
    ~DevDiscoveryDialog() override;

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    void doAfterWidgetShow() override;

    void showDiscovery(std::vector<OstrelDevice> *failedDevices);
    bool verifyInputs();

    void setTickIntervalForTest(int ms);
    bool isSearching() const { return m_isSearching; }
    ZqTableView *table() const { return m_table; }
    ServerRelateDialog *serverDialog() const { return m_serverDialog; }
    int availableCount() const { return m_available.size(); }

    // "a.b.c.d" as a number with a in the top byte; anything else all bits.
    static quint32 ipToInt(const QString &ip);

signals:
    void signalAddDeviceFinised(bool isAllAdded);

public slots:
    void on_pushButtonDiscovery_clicked();
    void on_pushButtonAdd_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();
    void slotCheckDeviceDiscoveryedTimer();
    void slotItemSelectStateChanged();
    void slotDevTypeChanged(int index);
    void slotServerChoosed(int yxaId, int mduId);
    void viewPassword(bool);

private:
    static QList<ZqTableColumn> organizeHeaders();
    static QString identityOf(const OstrelSearchDeviceInfo &record);
    void buildForm();
    void initComboBoxes();
    void startSearch();
    void stopSearch();
    void clearResult();
    void clearFound();
    void setInputsEnabled(bool isEnabled);
    bool passesFilters(const OstrelSearchDeviceInfo &record) const;
    ZqTableDataList rowOf(const OstrelSearchDeviceInfo &record, int number);
    void appendFoundRows();

    QMap<QString, OstrelSearchDeviceInfo> m_available;
    QList<OstrelSearchDeviceInfo> m_found;
    // Name, address, MAC and type text of every found record: a device is
    // shown once whatever the filters.
    QSet<QString> m_foundIdentities;
    bool m_isSearching = false;
    QTimer *m_timer = nullptr;
    int m_tickMs = 1000;
    std::vector<OstrelDevice> *m_failedDevices = nullptr;
    ServerRelateDialog *m_serverDialog = nullptr;
    int m_countdown = 0;
    QAction *m_eyeAction = nullptr;
    bool m_isPasswordVisible = false;

    QLineEdit *m_lineEditUserName = nullptr;
    QLineEdit *m_lineEditPassword = nullptr;
    QLineEdit *m_lineEditIpStart = nullptr;
    QLineEdit *m_lineEditIpEnd = nullptr;
    QPushButton *m_pushButtonDiscovery = nullptr;
    QLabel *m_labelTimeCount = nullptr;
    ZqTableView *m_table = nullptr;
    QComboBox *m_comboBoxType = nullptr;
    QComboBox *m_comboBoxResult = nullptr;
    QLabel *m_labelDeviceValidate = nullptr;
    QLabel *m_labelDeviceSelected = nullptr;
};

#pragma once

#include "RecorderConfigFrame.h"

#include <string>

class NewNvrRecordConfigWidget;
class NewNvrStorageConfigWidget;
class OstrelDevice;
class OstrelGetDDNSProviderResponseMessage;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class ZqMessageDialog;
class ddnsWidget;

// The configuration frame of a recorder (NVR or DVR), shown by the device
// configuration page in place of the channel configuration area. Two tabs:
// the recorder's DDNS (providers and record read asynchronously, saved and
// tested synchronously) and its record configuration, a list that switches
// between the record policy and the storage page. Asynchronous answers come
// back as KPTAsyncMessageRecvEvent; only the answer to the latest request
// is taken. GUI thread only.
class FormNvrAndDvrConfigSetWidget : public RecorderConfigFrame
{
    Q_OBJECT

public:
    enum Tab { DDNSTab = 0, RecordConfigTab = 1 };

    explicit FormNvrAndDvrConfigSetWidget(QWidget *parent = nullptr);
    ~FormNvrAndDvrConfigSetWidget() override;

    void updateTabsFromBaseParam(OstrelGetDeviceBaseParamResponseMessage *baseParam) override;
    bool event(QEvent *event) override;

    QTabWidget *tabWidget() const { return m_pTabWidget; }
    QListWidget *pageList() const { return m_pListWidget; }
    ddnsWidget *ddnsPage() const { return m_pDdns; }
    NewNvrRecordConfigWidget *recordPage() const { return m_pRecordPage; }
    NewNvrStorageConfigWidget *storagePage() const { return m_pStoragePage; }
    ZqMessageDialog *ddnsSaveDialog() const { return m_pMessageBox; }
    OstrelDevice *currentDevice() const { return m_pCurDevice; }

    // Asynchronous requests wait this long (0: the manager's default).
    static void setRequestTimeoutForTest(int seconds);

public slots:
    void treeItemDoubleClickedSlot(OstrelChannel *channel, Node node) override;
    int tabChangeSlot(int index);
    void applyChangeSlot(bool checked) override;
    void slot_TabChanged(int index);
    void slot_DDNSParamSave();
    void slot_DDNSCancel();
    void slot_TestDDNS();
    void listWidgetClicked(QListWidgetItem *item);

protected:
    void initForm() override;
    void initTranslation() override;

private:
    void buildForm();
    void fillPageList();
    void loadCurrentTab(OstrelChannel *channel);
    void requestDDNSProviders(OstrelChannel *channel);
    void onDDNSProviderResponse(OstrelGetDDNSProviderResponseMessage *answer);
    void saveDDNSParam();
    void askSaveDDNSParam();
    void loadRecordSubPage();
    void saveRecordSubPage();
    void toast(const QString &text, int kind);
    template <typename Request> void sendAsync(Request &request);
    QWidget *pageOfTab(int tab) const;

    QTabWidget *m_pTabWidget = nullptr;
    QWidget *m_pDdnsTab = nullptr;
    QWidget *m_pRecordTab = nullptr;
    ddnsWidget *m_pDdns = nullptr;
    QListWidget *m_pListWidget = nullptr;
    NewNvrRecordConfigWidget *m_pRecordPage = nullptr;
    NewNvrStorageConfigWidget *m_pStoragePage = nullptr;
    ZqMessageDialog *m_pMessageBox = nullptr;

    OstrelDevice *m_pCurDevice = nullptr;
    std::string m_curChannelUid;
    OstrelChannel *m_pCurChannel = nullptr;
    void *m_pNodeObject = nullptr;
    long m_nReqHandle = 0;
    // The tab whose page a refusal of the awaited request concerns.
    int m_requestTab = DDNSTab;
};

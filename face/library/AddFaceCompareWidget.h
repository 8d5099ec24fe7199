#pragma once

#include "FaceCompareInfoDlg.h"
#include "Node.h"
#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QList>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ZqMessageDialog;
class ZqSwitchControl;

// The editor of one camera channel's face-comparison strategies: a stranger
// tab, library tabs (up to four strategies in all) and a trailing add tab,
// each strategy tab a FaceCompareInfoDlg. Mode 0 (new) lets the operator
// pick a face channel without a face strategy; mode 1 (edit) loads the
// row's strategies. Confirm adds the new tabs and sets the stored ones;
// deleting a stored tab is sent at once after a question.
//
// The owner's order: construct, setTitleText, then setConfiguredChannels and
// setExistingStrategies (new) or setStrategies, setConfiguredChannels and
// setChannelUid (edit); connect both signals; show. The work starts 500 ms
// after the first show. The device's alarm outputs and the mail strategies
// arrive asynchronously; only the answer to the last request counts.
class AddFaceCompareWidget : public ZqDialog
{
    Q_OBJECT

public:
    enum Mode { NewMode = 0, EditMode = 1 };
    static constexpr int kMaxTabs = 5; // four strategies and the add tab

    AddFaceCompareWidget(QWidget *parent, int mode);

    void setTitleText(const QString &text);
    void setExistingStrategies(const QList<OstrelArchiveCompareParam> &strategies);
    // Kept in ascending strategy id (a stable sort: each record once).
    void setStrategies(const QList<OstrelArchiveCompareParam> &strategies);
    void setChannelUid(const QString &channelUid);
    void setConfiguredChannels(const QStringList &channels);

    static bool addFaceCompareParam(const OstrelArchiveCompareParam &param);
    // The same, handing back the stored id.
    static bool addFaceCompareParam(const OstrelArchiveCompareParam &param, int &newId);
    static bool setFaceCompareParam(const OstrelArchiveCompareParam &param);
    // Whether param, an edit of a stored strategy, is that strategy (the one
    // of stored with its id) field for field: such an edit is not sent.
    static bool isStoredAsIs(const OstrelArchiveCompareParam &param, const QList<OstrelArchiveCompareParam> &stored);

    // The face channels a new strategy may take: of the devices of types 2,
    // 5, 14, 15, 16 and 18, the first channel of a type 14, 15 or 18
    // device, and the channels of type 14, 15 or 18 of the others.
    static QList<OstrelChannel> candidateChannels(const std::vector<OstrelDevice> &devices,
        const std::function<std::vector<OstrelChannel>(int deviceId)> &channelsOf);
    // "device[channel]" for a channel of type 2 or 5, else the channel name.
    static QString channelDisplayName(const OstrelChannel &channel, const QString &deviceName);

    QList<OstrelArchiveCompareParam> strategies() const { return m_strategies; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    QComboBox *deviceCombo() const { return m_comboBoxDev; }
    FaceCompareInfoDlg *strategyTab(int index) const;
    int alarmOutputCount() const { return m_alarmOutputCount; }
    // Fills the device list and, in edit mode, the tabs (the show hook).
    void loadAfterShow();

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override { loadAfterShow(); }

signals:
    void signal_CloseWin();
    void signal_NewAddFaceCompSuccess();

public slots:
    void showTabChanged(int index);
    bool close();
    void slot_strategyEnabled(bool isEnabled) { m_isEnabled = isEnabled; }
    void slot_deleteClicked(bool checked = false);
    void slot_devChanged(int index);
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked() { emit signal_CloseWin(); }
    void on_pushButtonClose_clicked() { emit signal_CloseWin(); }
    void slot_ConfirmToDeleteDevs();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void fillDevicesNew();
    void fillDevicesEdit();
    void loadStrategies();
    FaceCompareInfoDlg *addStrategyTab();
    QList<FaceCompareInfoDlg *> strategyTabs() const;
    void removeStrategyTab(int index);
    void updateAddTab();
    void syncGroups(int index);
    void clearDeviceAnswers();
    void toast(const QString &text, int kind);

    QLabel *m_labelIcon = nullptr;
    QLabel *m_titleText = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_videoCameraText = nullptr;
    QComboBox *m_comboBoxDev = nullptr;
    QLabel *m_labelEnable = nullptr;
    ZqSwitchControl *m_widgetSwitchEnable = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    FaceCompareInfoDlg *m_tab1 = nullptr;
    FaceCompareInfoDlg *m_tab2 = nullptr;
    QWidget *m_tabAdd = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QPushButton *m_deleteButton = nullptr;

    int m_mode = NewMode;
    QList<OstrelArchiveCompareParam> m_strategies;
    QList<FaceCompareInfoDlg *> m_tabs; // the strategy tabs the editor knows
    bool m_isEnabled = true;
    QString m_channelUid;
    QStringList m_configuredChannels;
    ZqMessageDialog *m_confirmDialog = nullptr;
    QList<int> m_deleteIds;
    QList<OstrelArchiveCompareParam> m_existingStrategies;
    FaceCompareInfoDlg::MailChoices m_mailStrategies;
    int m_alarmOutputCount = 0;
    long m_requestId = 0; // the device answer awaited
    // The mail strategies are asked once, on their own handle: a device
    // chosen meanwhile must not drop their answer.
    long m_mailRequestId = 0;
    bool m_isMailRequested = false;
    QVector<Node> m_groupNodes;
};

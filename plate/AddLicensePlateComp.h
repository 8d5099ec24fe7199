#pragma once

#include "LicensePlateInfoDlg.h"
#include "Node.h"
#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QList>
#include <QVector>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ZqMessageDialog;
class ZqSwitchControl;

// The editor of one camera's licence-plate comparison strategies: the
// not-in-library tab (never deleted), one to three in-library tabs and a
// trailing "+" tab, each strategy tab a LicensePlateInfoDlg. Mode 0 (new)
// offers the plate cameras without plate strategies; mode 1 (edit) loads the
// camera's strategies, the not-in-library one into the first tab. OK adds
// the new tabs and sets the stored ones; a tab that was added gets its id,
// so a retry after a partial failure never adds it twice. Deleting a stored
// tab is sent at once after a question; an unstored tab just goes.
//
// The owner's order: construct, setTitleText, then setAllCompareParams (new)
// or setEditCompareParams and setChannelUid (edit); connect both signals;
// show. The work starts 500 ms after the first show. The camera's alarm
// outputs and the mail strategies arrive asynchronously; only the answer to
// the last request counts.
class AddLicensePlateComp : public ZqDialog
{
    Q_OBJECT

public:
    enum Mode { NewMode = 0, EditMode = 1 };
    static constexpr int kMaxTabs = 5; // four strategies and the "+" tab

    AddLicensePlateComp(QWidget *parent, int mode);

    void setTitleText(const QString &text);
    void setAllCompareParams(const QList<OstrelArchiveCompareParam> &params);
    // Kept in ascending strategy id.
    void setEditCompareParams(const QList<OstrelArchiveCompareParam> &params);
    void setChannelUid(const QString &channelUid);

    // The plate cameras: of the devices of types 2, 5, 14, 15, 16 and 18,
    // the first channel of a type 16 or 18 device, and the channels of type
    // 16 or 18 of the others.
    static QList<OstrelChannel> candidateChannels(const std::vector<OstrelDevice> &devices,
        const std::function<std::vector<OstrelChannel>(int deviceId)> &channelsOf);
    // "device[channel]" for a recorder's channel, else the channel name.
    static QString channelDisplayName(const OstrelChannel &channel, const OstrelDevice *device);

    QTabWidget *tabWidget() const { return m_tabWidget; }
    QComboBox *deviceCombo() const { return m_comboBoxDev; }
    QPushButton *okButton() const { return m_pushButtonOk; }
    ZqSwitchControl *enableSwitch() const { return m_widgetSwitchEnable; }
    ZqMessageDialog *deleteConfirmBox() const { return m_pDeleteConfirmDlg; }
    LicensePlateInfoDlg *strategyTab(int index) const;
    int alarmOutputCount() const { return m_nAlarmOutNum; }
    bool isMailRequested() const { return m_bMailRequested; }
    // Fills the camera list and, in edit mode, the tabs (the show hook).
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
    void slot_strategyEnabled(bool isEnabled) { m_bStrategyEnabled = isEnabled; }
    void slot_deleteClicked(bool checked = false);
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked() { emit signal_CloseWin(); }
    void on_pushButtonClose_clicked() { emit signal_CloseWin(); }
    void slot_ConfirmToDeleteDevs();
    void slot_devChanged(int index);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void initDevComboBox();
    void initEditDevice();
    void initStrategyTabs();
    void requestDeviceBaseParam(const QString &channelUid);
    void requestMailStrategies();
    LicensePlateInfoDlg *addStrategyTab();
    QList<LicensePlateInfoDlg *> strategyTabs() const;
    void removeStrategyTab(int index, int count);
    void updateAddTab();
    void syncGroups(int index);
    void clearDeviceAnswers();
    QString getChannelStrategyTag(const QString &channelUid) const;
    void toast(const QString &text, int kind);

    QLabel *m_labelIcon = nullptr;
    QLabel *m_titleText = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_videoCameraText = nullptr;
    QComboBox *m_comboBoxDev = nullptr;
    QLabel *m_labelEnable = nullptr;
    ZqSwitchControl *m_widgetSwitchEnable = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    LicensePlateInfoDlg *m_tab0 = nullptr;
    LicensePlateInfoDlg *m_tab1 = nullptr;
    QWidget *m_tabAdd = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QPushButton *m_pDeleteButton = nullptr;

    int m_nMode = NewMode;
    QList<OstrelArchiveCompareParam> m_allCompareParams;
    QList<OstrelArchiveCompareParam> m_editCompareParams;
    QString m_strChannelUid;
    QList<LicensePlateInfoDlg *> m_strategyTabs;
    bool m_bStrategyEnabled = true;
    ZqMessageDialog *m_pDeleteConfirmDlg = nullptr;
    QList<int> m_deleteStrategyIds;
    std::vector<ST_MailStrategy> m_mailStrategies;
    int m_nAlarmOutNum = 0;
    long m_nRequestId = 0;
    bool m_bMailRequested = false;
    bool m_bLoaded = false; // the camera list and tabs are filled once
    QVector<Node> m_libraryNodes;
};

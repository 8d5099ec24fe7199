#pragma once

#include "BaseWidget.h"
#include "Node.h"
#include "ScheduleTimeParam.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QVector>

#include <vector>

class CellWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ScheduleTimeWidget;
class ZqTreeViewSimplify;

// One licence-plate comparison strategy as a tab of the strategy editor: the
// plate libraries it compares with, whether a hit is shown and alarmed (an
// in-library tab names the alarm: expired plate or plate in the library),
// the linkage (a mail strategy, the camera's alarm outputs with a duration
// each) and the weekly defence schedule. The not-in-library tab alarms on
// plates found in no library; every library is greyed there.
//
// What the tab cannot show goes back as it was loaded: while the camera's
// output count is 0 a loaded strategy keeps its outputs and io_port, and
// while no mail list is offered it keeps its mail strategy. Outputs above
// the count are hidden and never sent. Weekdays are the schedule editor's
// row index (0 Sunday), passed through unchanged.
class LicensePlateInfoDlg : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxOutputs = 16;
    static constexpr int kDefaultDurationMs = 5000;
    static constexpr int kMaxDurationMs = 999999;

    explicit LicensePlateInfoDlg(QWidget *parent = nullptr);

    void setNoPutInLib(bool isNoPutInLib);
    bool isNoPutInLib() const { return m_bNoPutInLib; }
    void setIoOutputNum(int count);
    int ioOutputNum() const { return m_nIoOutputNum; }
    void setMailStrategies(std::vector<ST_MailStrategy> strategies);
    void setCompareParam(OstrelArchiveCompareParam param);
    // False, writing nothing, when the shown duration is not 1..999999.
    bool getCompareParam(bool *isNew, OstrelArchiveCompareParam *param);
    // After a successful add the tab stands for the stored strategy.
    void markStored(int id);

    void getCheckedGroupIds(std::vector<int> *ids) const;
    // The groups a save sends: the checked ones and a stored strategy's
    // groups the tree does not show (added by another session since the
    // login, or not the operator's), which the operator never changed.
    void groupIdsToSave(std::vector<int> *ids) const;
    void getUncheckedEnabledGroups(QVector<int> *ids) const;
    void getAllGroups(QVector<Node> *nodes) const;
    void updateGroupStates(QVector<Node> nodes, QVector<int> ids, QVector<int> enableIds);
    int getStrategyId() const { return m_nStrategyId; }
    bool isNewStrategy() const { return m_bNewStrategy; }

    // Widgets, for the editor and tests.
    CellWidget *cell(int output) const { return m_cellWidgets.value(output - 1); }
    QMap<int, QString> ioDurations() const { return m_ioDurations; }
    QCheckBox *compareResultBox() const { return m_checkBoxLibCompareResult; }
    QCheckBox *alarmBox() const { return m_checkBoxLibAlarm; }
    QComboBox *alarmKindBox() const { return m_comboBoxAlm; }
    QComboBox *mailBox() const { return m_comboBoxMail; }
    QCheckBox *mailCheck() const { return m_checkBoxMail; }
    QCheckBox *ioCheck() const { return m_checkBoxIOOutput; }
    QComboBox *durationBox() const { return m_comboBoxDuration; }
    QLineEdit *durationEdit() const { return m_lineEditDuration; }
    QWidget *secondRowSpacer() const { return m_secondRowSpacer; }
    ScheduleTimeWidget *scheduleEditor() const { return m_pScheduleTimeWidget; }
    ScheduleTimeParam scheduleTime() const { return m_scheduleTime; }
    ZqTreeViewSimplify *libraryTree() const { return m_tree; }

    void initForm() override;
    void initTranslation() override;

public slots:
    void on_pushButtonDefenceTime_clicked();
    void slot_SaveTime(ScheduleTimeParam param);
    void slot_ioDurationComboxChanged(const QString &text);
    void slot_ioDurationLineEditFinished();

private:
    void buildForm();
    void initGroupTree();
    void initCellWidgets();
    void setDurationSignals(bool isConnected);
    void setDurationRowVisible(bool isVisible);
    void selectLoadedOutputs();

    QLabel *m_labelLicensePlate = nullptr;
    ZqTreeViewSimplify *m_tree = nullptr;
    QLabel *m_labelTip = nullptr;
    QLabel *m_label4 = nullptr;
    QCheckBox *m_checkBoxLibCompareResult = nullptr;
    QCheckBox *m_checkBoxLibAlarm = nullptr;
    QComboBox *m_comboBoxAlm = nullptr;
    QCheckBox *m_checkBoxMail = nullptr;
    QComboBox *m_comboBoxMail = nullptr;
    QCheckBox *m_checkBoxIOOutput = nullptr;
    QWidget *m_secondRowSpacer = nullptr;
    QLabel *m_label = nullptr;
    QComboBox *m_comboBoxDuration = nullptr;
    QLineEdit *m_lineEditDuration = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_labelDefenceTime = nullptr;
    QPushButton *m_pushButtonDefenceTime = nullptr;

    bool m_bNewStrategy = true;
    std::vector<int> m_groupIds;
    ScheduleTimeWidget *m_pScheduleTimeWidget = nullptr;
    ScheduleTimeParam m_scheduleTime;
    int m_nStrategyId = 0;
    bool m_bNoPutInLib = false;
    QVector<CellWidget *> m_cellWidgets;
    OstrelAiCompareStrategy m_compareStrategy;
    bool m_hasLoadedStrategy = false;
    std::vector<OstrelCompareIoOutput> m_loadedOutputs;
    bool m_hasMailList = false;
    QMap<int, QString> m_ioDurations;
    int m_nIoOutputNum = 0;
};

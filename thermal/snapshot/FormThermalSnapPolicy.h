#pragma once

#include "BaseWidget.h"
#include "Node.h"
#include "ScheduleTimeParam.h"

#include <OstrelMessages.h>

#include <vector>

class FormStrategyCopyWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class ScheduleTimeWidget;
class ZqSwitchControl;
class ZqTreeView;

// The over-temperature snapshot policy tab: a tree of the thermal cameras
// the user holds (a multi-channel camera is one node for its first
// channel) and the clicked camera's policy: switch, interval and count
// (1..10 each) and the weekly defence schedule. Apply adds the channel's
// policy or modifies its first one; Copy hands the form to the copy
// dialog; the alarm-configuration button asks for the device configuration
// page on the camera's thermal tab. GUI thread only; requests are
// synchronous.
//
// The schedule editor numbers days 0 = Sunday; the policy record numbers
// them 0 = Monday .. 6 = Sunday, so the page converts at the boundary.
class FormThermalSnapPolicy : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormThermalSnapPolicy(QWidget *parent = nullptr);
    ~FormThermalSnapPolicy() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    // Editor schedule <-> record segments ("HH-MM" texts, record days).
    static std::vector<ST_TimeSection> toRecordSchedule(const ScheduleTimeParam &schedule);
    static ScheduleTimeParam fromRecordSchedule(const std::vector<ST_TimeSection> &sections);

    ScheduleTimeParam schedule() const { return m_schedule; }
    QString selectedChannelUid() const { return m_selectedChannelUid; }
    FormStrategyCopyWidget *copyDialog() const { return m_copyDialog; }
    ScheduleTimeWidget *scheduleDialog() const { return m_scheduleDialog; }

public slots:
    void slot_treeItemClicked(const Node &node);
    void slot_apply();
    void slot_copyPolicyTo();
    void slot_deployed();
    void slot_SaveTime(ScheduleTimeParam schedule);
    void slot_alarmConfig();
    void slot_DeviceInfoChanged(OstrelDevice device, OstrelOperatorType operatorType);

private:
    void buildForm();
    // The thermal devices of the user, a multi-channel one folded to one node.
    QVector<Node> thermalNodes() const;
    void buildTree();
    // Reads and checks the form into record (its id left to the caller).
    bool readForm(ST_MSGThermalStrategyParamsInfo &record);
    bool readNumber(QLineEdit *edit, int &value);
    void showLoaded();
    void resetEditor();
    void toast(const QString &text, int kind);

    int m_selectedDeviceId = 0;
    QString m_selectedChannelUid;
    int m_loadedId = 0;
    bool m_loadedEnabled = false;
    QString m_loadedChannelUid;
    int m_loadedInterval = 0;
    int m_loadedCount = 0;
    ScheduleTimeParam m_schedule;
    ScheduleTimeWidget *m_scheduleDialog = nullptr;
    FormStrategyCopyWidget *m_copyDialog = nullptr;

    QLabel *m_labelDevice = nullptr;
    ZqTreeView *m_treeViewDevice = nullptr;
    QWidget *m_widgetPolicy = nullptr;
    QLabel *m_labelAlarmSnap = nullptr;
    ZqSwitchControl *m_widgetChecked = nullptr;
    QPushButton *m_pushButtonAlarmConfig = nullptr;
    QLabel *m_labelInterval = nullptr;
    QLineEdit *m_lineEditInterval = nullptr;
    QLabel *m_labelIntervalUnit = nullptr;
    QLabel *m_labelCount = nullptr;
    QLineEdit *m_lineEditCount = nullptr;
    QLabel *m_labelCountUnit = nullptr;
    QLabel *m_labelTime = nullptr;
    QPushButton *m_pushButtonPolicyTime = nullptr;
    QPushButton *m_pushButtonCopyTo = nullptr;
    QPushButton *m_pushButtonApply = nullptr;
};

#pragma once

#include "BaseWidget.h"
#include "ScheduleTimeParam.h"

#include <OstrelMessages.h>

#include <map>

class NVRScheduleTime;
class QComboBox;
class QLabel;
class ZqSwitchControl;

// The record policy of a recorder's channels: the channel choice, whether
// the channel records, with audio, and its weekly schedule. One request reads
// every channel's policy and one writes them all back, the channel on screen
// taken from the controls and every other record as read or last saved.
// Fields the page does not show travel unchanged. Requests are synchronous
// and carry the CMU id of the login. GUI thread only.
class NewNvrRecordConfigWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit NewNvrRecordConfigWidget(QWidget *parent = nullptr);

    void loadRecordPolicy(int deviceId);
    // False when nothing was sent (no policy loaded: a warning is shown
    // here) or the recorder refused; see hasReportedFailure.
    bool saveRecordPolicy(int deviceId);
    bool hasReportedFailure() const { return m_isFailureReported; }

    void showRecordPolicy(ST_MSGRecordPolicy policy);

    QComboBox *channelBox() const { return m_pChannelBox; }
    ZqSwitchControl *recordSwitch() const { return m_pRecordSwitch; }
    ZqSwitchControl *audioSwitch() const { return m_pAudioSwitch; }
    NVRScheduleTime *scheduleEditor() const { return m_pSchedule; }

public slots:
    void slotChannelChanged(int index);
    void slot_recordEnabled(bool on);

protected:
    void initTranslation() override;

private:
    void buildForm();
    int currentKey() const;
    void toast(const QString &text, int kind);

    QLabel *m_pChannelLabel = nullptr;
    QComboBox *m_pChannelBox = nullptr;
    QLabel *m_pRecordLabel = nullptr;
    ZqSwitchControl *m_pRecordSwitch = nullptr;
    QLabel *m_pAudioLabel = nullptr;
    ZqSwitchControl *m_pAudioSwitch = nullptr;
    NVRScheduleTime *m_pSchedule = nullptr;

    // Keyed by the record's 1-based position in the recorder's answer; the
    // combo item keeps that key beside the channel number, since recorders
    // need not list their channels as 1 to N.
    std::map<int, ST_MSGRecordPolicy> m_channels;
    ScheduleTimeParam m_schedule;
    bool m_isFailureReported = false;
};

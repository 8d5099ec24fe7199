#pragma once

#include "BaseWidget.h"
#include "ScheduleTimeParam.h"

class OstrelGetVideoMotionResponseMessage;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class ScheduleTimeWidget;

// The motion detection panel beside the preview: on or off, the alarm
// interval in seconds, the sensitivity 1 to 10, "Clear area" and the weekly
// arming schedule. It sends nothing itself: the configuration area loads it
// and reads it back on Apply. The alarm-output, recording, FTP and e-mail
// controls are built hidden and never read. GUI thread only.
class DetectionParamConfig : public BaseWidget
{
    Q_OBJECT

public:
    explicit DetectionParamConfig(QWidget *parent = nullptr);
    ~DetectionParamConfig() override;

    void setParam(OstrelGetVideoMotionResponseMessage param);
    void setScheduleTime(ScheduleTimeParam schedule);
    // The open dialog's grid when there is one, else the stored schedule.
    void getScheduleTime(ScheduleTimeParam &schedule) const;
    bool isMotionEnabled() const;
    // 0 for a text that is no number.
    int getAlarmInterval() const;
    int getSensitivity() const;

    ScheduleTimeWidget *scheduleDialog() const { return m_pScheduleDialog; }

    void initForm() override;
    void initTranslation() override;

signals:
    void signal_ClearArea(bool checked);

public slots:
    void scheduleTimeSlot(bool checked = false);
    void almIntervalValueChangeSlot(QString text);
    void sensitivitySliderChangeSlot(int value);
    void slot_SaveTime(ScheduleTimeParam schedule);
    void slot_SensitivityTextEdit();

private:
    void buildForm();
    QFrame *makeLine(const char *name);

    ScheduleTimeWidget *m_pScheduleDialog = nullptr;
    ScheduleTimeParam m_schedule;

    QCheckBox *m_usingCheckBox = nullptr;
    QLabel *m_intervalLabel = nullptr;
    QLineEdit *m_intervalValue = nullptr;
    QLabel *m_unitLabel = nullptr;
    QLabel *m_outputLabel = nullptr;
    QComboBox *m_outputValue = nullptr;
    QLabel *m_sensitivityLabel = nullptr;
    QSlider *m_sensitivitySlider = nullptr;
    QLineEdit *m_sensitivityValue = nullptr;
    QCheckBox *m_almOutput = nullptr;
    QCheckBox *m_almVideotape = nullptr;
    QCheckBox *m_ftpUpload = nullptr;
    QCheckBox *m_almMail = nullptr;
    QFrame *m_line = nullptr;
    QFrame *m_line2 = nullptr;
    QFrame *m_line3 = nullptr;
    QPushButton *m_clearAreaButton = nullptr;
    QPushButton *m_scheduleButton = nullptr;
};

#pragma once

#include "AppConfigRecords.h"
#include "BaseWidget.h"

#include <OstrelAlarmMessage.h>
#include <OstrelMessages.h>

#include <QPoint>

class AlarmSoundPlayer;
class HorseRaceLampWidget;
class QLabel;
class QPushButton;

// The title strip of a navigation window: logo, title, the alarm marquee,
// the download, menu and settings buttons and the window buttons; it moves
// its window when dragged. In the first window it follows the real-time
// alarms and comparisons: marquee, processing dialog, alarm sound or spoken
// prompt, as the alarm settings say. GUI thread only.
class FormTitleWidget : public BaseWidget
{
    Q_OBJECT

public:
    // Alarm settings' PlaySound: 1 speaks a prompt, 2 plays the sound file.
    enum SoundMode { SoundOff = 0, SoundSpoken = 1, SoundFile = 2 };
    // The kind handed to the sound for an over-temperature comparison.
    static constexpr int kOverTemperatureKind = 5;

    explicit FormTitleWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // The secondary-window form: no marquee, download, menu or settings.
    void hideFunctionButtons();
    // 1: the "Maximize" look; 0: the "Restore" look; other values: nothing.
    void setMaxButtonState(int state);

    HorseRaceLampWidget *lampWidget() const { return m_lamp; }
    // Takes the player over (tests hand in one that only counts).
    void setSoundPlayer(AlarmSoundPlayer *player);
    // Whether a comparison notification is an over-temperature alarm.
    static bool isOverTemperature(const OstrelCompareNotifyInfo &notification);

signals:
    void minimum();
    void maximize();
    void close();
    void alarmLamp();
    void moveDistance(QPoint screenPos, QPoint windowPos);
    void signalDownload();
    void signalOperate();
    void signalSetting();

public slots:
    void slot_alarmNotifyReceived(OstrelAlarmMessage alarm, int count);
    // The real-time list lost alarms: the badge follows, nothing else.
    void slotRealAlarmsChanged(OstrelAlarmMessage newest, int count);
    void slotCompareNotifyReceived(OstrelCompareNotifyMessageList list);
    void slotAlarmConfigChanged(AppConfigAlarm config);
    void slotLoginConfigChanged(AppConfigLogin config);
    void slotMainFlag(bool isMain = false);
    void slotPlaySound(int kind = 0, QString text = QString());

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void showAlarmDialog(int kind, const QVariant &payload);

    QLabel *m_labelLogo = nullptr;
    QLabel *m_labelTitle = nullptr;
    HorseRaceLampWidget *m_lamp = nullptr;
    QPushButton *m_pushButtonDownLoad = nullptr;
    QPushButton *m_pushButtonMenu = nullptr;
    QPushButton *m_pushButtonSet = nullptr;
    QPushButton *m_pushButtonMin = nullptr;
    QPushButton *m_pushButtonMax = nullptr;
    QPushButton *m_pushButtonClose = nullptr;

    bool m_isPressed = false;
    QPoint m_pressOffset;
    QPoint m_pressPos;
    QWidget *m_alarmDialog = nullptr;
    int m_languageId = 0;
    AlarmSoundPlayer *m_player = nullptr;
    AppConfigAlarm m_alarmSettings; // kept by signalAlarmConfigChanged
    // Whether this event-loop turn gave the alarm prompt, and the
    // over-temperature prompt: each is given once a turn.
    bool m_isAlarmSoundGiven = false;
    bool m_isOverTemperatureSoundGiven = false;
};

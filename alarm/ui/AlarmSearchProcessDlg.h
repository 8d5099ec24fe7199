#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// The batch processing dialog: the alarms the operator checked on a list
// page, processed in one go. A list of alarm messages is processed with a
// rank and a note into the platform's alarm records (one request); a map of
// over-temperature alarms by id is processed with the actual temperature,
// the confirmation and a reason, one request per alarm. The overload that
// opened the dialog decides which, whatever the alarms' type flags, and
// empties the other collection. Alarms already being processed or processed
// are left out and counted in a warning. Each open lists the alarms it acts
// on (number, time, device, channel) and starts with an empty note; the
// rank, confirmation and reason keep the last choice. Nothing is sent
// twice: a failed batch keeps the dialog open, and an over-temperature
// alarm leaves the map as soon as its request succeeded. An alarm processed
// elsewhere while the dialog is open (KptClientAlarmManager::
// signalAlarmsProcessed) leaves the list too, keeping the note; the dialog
// closes when none is left. Each owner page creates one, hidden, and
// reloads its rows on signalAlarmFinished(). GUI thread only.
class AlarmSearchProcessDlg : public ZqDialog
{
    Q_OBJECT

public:
    // What the open overload chose.
    enum Mode { NoMode = 0, AlarmListMode = 1, OverTemperatureMode = 5 };

    explicit AlarmSearchProcessDlg(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *, QString &) override { return true; }
    bool checkTextEdit(QTextEdit *, QString &) override { return true; }

    // Alarm messages, processed with the rank form.
    void openDialog(const QVector<OstrelAlarmMessage> &alarms);
    // Over-temperature alarms by alarm id, processed with the temperature
    // form; the actual temperature starts at "36.5".
    void openDialog(const QMap<int, OstrelAlarmMessage> &alarms);

    int mode() const { return m_nMode; }
    const QVector<OstrelAlarmMessage> &alarmList() const { return m_listAlarms; }
    const QMap<int, OstrelAlarmMessage> &overTemperatureMap() const { return m_mapOverTemp; }
    // Alarms in status 1 or 2 are not processed again.
    static bool isAlreadyProcessed(const OstrelAlarmMessage &alarm);

signals:
    void signalAlarmFinished();

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();
    void on_pushbuttonAddType_clicked();
    void slotTempConfirmChanged(int index);
    void getOverTempType();
    // Alarms processed on the platform by another dialog or page leave the
    // list; the dialog closes when none is left.
    void slotAlarmsProcessed(const QVector<int> &alarmIds);

private:
    void buildForm();
    void applyMode();
    // Warns, on the dialog while it is open, when some were left out.
    void warnAlreadyProcessed(int count);
    // A warning on the open dialog, or on the owner page once it closed.
    void warn(const QString &text);
    // Lists the alarms of this open and empties the note.
    void showAlarms(const QVector<OstrelAlarmMessage> &alarms);
    void processAlarm();
    void processOverTempAlarm();
    // Closes; signals the owner when any alarm was processed here.
    void finish(bool isAnyProcessed = true);
    QString currentUserName() const;

    QLabel *m_labelActualTemp = nullptr;
    QLineEdit *m_lineEditActualTemp = nullptr;
    QLabel *m_labelTempConfirm = nullptr;
    QComboBox *m_comboBoxTempConfirm = nullptr;
    QLabel *m_labelOverTempReason = nullptr;
    QComboBox *m_comboBoxReason = nullptr;
    QPushButton *m_pushbuttonAddType = nullptr;
    QLabel *m_labelRank = nullptr;
    QComboBox *m_comboBoxRank = nullptr;
    QLabel *m_labelNote = nullptr;
    QTextEdit *m_textEditNote = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_labelTitle = nullptr;
    QListWidget *m_listWidgetAlarms = nullptr;
    QWidget *m_reasonEditor = nullptr;

    int m_nMode = NoMode;
    // While this dialog's own request runs: it empties the list itself.
    bool m_isSending = false;
    QVector<OstrelAlarmMessage> m_listAlarms;
    QMap<int, OstrelAlarmMessage> m_mapOverTemp;
};

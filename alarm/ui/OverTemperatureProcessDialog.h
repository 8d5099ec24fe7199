#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>
#include <QuorRecords.h>

#include <QList>
#include <QPair>
#include <QVariant>
#include <QVector>

class AlarmPicturePage;
class FileTransStateChangedEvent;
class Piclab;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTimer;

// One alarm waiting in the processing dialog: its kind (the alarm type's
// flag), the alarm record, and whether it came live or from a search.
struct PendingAlarm {
    int kind = 0;
    QVariant payload;
    bool isLive = true;
};

// The dialog in which the operator confirms and annotates alarms: a list of
// pending alarms shown one at a time on the page of their kind (server and
// device alarms as text, channel alarms with their video, over-temperature
// and comparison alarms with their snapshot and library pictures, fetched
// from the analysis server that keeps them), stepped through by hand or by
// a countdown towards the newest, processed one by one on the platform.
// The list follows KptClientAlarmManager::signalAlarmsProcessed: an alarm
// processed anywhere leaves it, so that none waits here "Not processed"
// and none is sent twice; the operator's input for the alarm on screen
// stays unless that alarm is the one that left.
// GUI thread only; the picture downloads report back as posted events.
class OverTemperatureProcessDialog : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxPending = 999;
    // The over-temperature reason editor among the optional neighbours
    // (NeighbourRegistry; no arguments). Without it the add button hides.
    static constexpr char kReasonEditor[] = "AddOverTmpReason";

    explicit OverTemperatureProcessDialog(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    bool checkTextEdit(QTextEdit *, QString &) override { return true; }
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    void appendAlarm(const QPair<int, QVariant> &alarm, bool isLive);
    Q_INVOKABLE void clearAlarmList();
    void setOpenDialogCheckVisible(bool isVisible);
    bool isRealAlarm() const;
    // Shows one over-temperature snapshot (its alarm_id names the alarm),
    // with the 60 s countdown number when showCountdown.
    void openDialog(const OstrelSnapTargetSource &snapshot, bool showCountdown);

    AlarmPicturePage *temperaturePage() const { return m_temperaturePage; }
    AlarmPicturePage *comparisonPage() const { return m_comparisonPage; }
    int lastDownloadTask() const { return m_downloadTaskId; }

    int pendingCount() const { return m_pending.size(); }
    int currentIndex() const { return m_currentIndex; }
    int dialogType() const { return m_dialogType; }

    // The actual temperature as typed: empty gives TK_ActTempCanNotEmpty, a
    // text that is not digits with at most one "." before a last digit gives
    // TK_InvalidTempFormat. The key of the error, empty when it passes.
    static QString temperatureError(const QString &text);

signals:
    void signalAlarmFinished();
    // The last pending alarm was processed on the over-temperature page.
    void signalProcessFinished(QVector<OstrelSnapTargetSource> snapshots);
    void playWndVideo(int window, int channelId, int mode, QString start, QString position, QString end);

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonConfirm_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonPreAlarm_clicked();
    void on_pushButtonNextAlarm_clicked();
    void on_checkBoxOpenDialog_toggled(bool isChecked);
    void on_comboBoxConfirm_activated(int index);
    void on_pushButtonAddType_clicked();
    void slotCloseDialog();
    void getOverTempType();
    // Alarms processed on the platform (by this dialog or any other) leave
    // the list; when the one on screen left, the next waiting alarm shows,
    // or the dialog closes when none is left.
    void slotAlarmsProcessed(const QVector<int> &alarmIds);

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildForm();
    void loadComboxInfo();
    void setDialogType(int type, const QString &title);
    void refreshNavigation();
    void loadAlarmInfo();
    bool getAlarmMeassage(OstrelAlarmMessage &alarm);
    void setProcessedState(bool isProcessed);
    void loadRealTimeInfo();
    void loadChannelInfo();
    void processRealTimeAlarm();
    void clearDialog();
    // The over-temperature and comparison pages: the row query, the picture
    // download, and the filling once both pictures are here.
    void loadTemperatureInfo();
    void loadComparisonInfo();
    bool getOverTemperatureInfo();
    bool getCompareAlarmMessage(const OstrelAlarmMessage &alarm);
    bool startDownloadPic();
    void processTransEvent(const FileTransStateChangedEvent &event);
    void setTemperatureCompareInfo();
    void fillLibraryCard(
        Piclab *card, const std::string &personName, int groupId, int gender, float similarity);
    void processTemperatureAlarm();
    void processCompleted(int alarmId);
    // Removes the waiting entries of these alarms, keeping m_currentIndex on
    // the same alarm; true when the one on screen was among them.
    bool dropPending(const QVector<int> &alarmIds);
    void setButtonsEnabled(bool isEnabled);
    void selectRank(int rankCode);

    QList<PendingAlarm> m_pending;
    int m_currentIndex = 0;
    int m_kind = 0;
    QVariant m_payload;
    int m_dialogType = 2;
    int m_seconds = 5;
    bool m_isMouseInside = false;
    int m_nAlarmId = -1;
    bool m_hasProcessed = false;
    // While this dialog's own processing request runs: its alarms leave the
    // list by processCompleted, not as processed elsewhere.
    bool m_isSending = false;
    QTimer *m_countdown = nullptr;
    bool m_showCountdownNumber = false;
    QVector<OstrelSnapTargetSource> m_snapshots; // from openDialog; at most one
    OstrelSnapTargetSource m_snapshot;
    OstrelQueryOverTemperatureAlarm m_overTempRow;
    OstrelQueryCompareAlarm m_compareRow;
    int m_downloadTaskId = -1;
    QWidget *m_reasonEditor = nullptr;

    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelCounter = nullptr;
    QLabel *m_labelCloseCounter = nullptr;
    QLabel *m_labelSecond = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    AlarmPicturePage *m_temperaturePage = nullptr;
    AlarmPicturePage *m_comparisonPage = nullptr;
    QPushButton *m_pushButtonAddType = nullptr;
    QLabel *m_labelVideoTitle = nullptr;
    QLabel *m_labelAlarmLogo = nullptr;
    QLabel *m_labelAlarmInfo = nullptr;
    QLabel *m_labelRealTemperature = nullptr;
    QLineEdit *m_lineEditTemerature = nullptr;
    QLabel *m_labelTemperatureConfim = nullptr;
    QComboBox *m_comboBoxConfirm = nullptr;
    QLabel *m_labelTempertureReson = nullptr;
    QComboBox *m_comboBoxReason = nullptr;
    QLabel *m_labelCompareConfim = nullptr;
    QComboBox *m_comboBoxComPare = nullptr;
    QLabel *m_labelAlarmComfim = nullptr;
    QComboBox *m_comboBoxAlarm = nullptr;
    QLabel *m_labelNote = nullptr;
    QTextEdit *m_textEditNote = nullptr;
    QCheckBox *m_checkBoxOpenDialog = nullptr;
    QPushButton *m_pushButtonPreAlarm = nullptr;
    QPushButton *m_pushButtonNextAlarm = nullptr;
    QLabel *m_labelMessageCount = nullptr;
    QPushButton *m_pushButtonConfirm = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};

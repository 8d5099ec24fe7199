#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QList>
#include <QPair>
#include <QVariant>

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
// device alarms as text, channel alarms with their video), stepped through
// by hand or by a countdown towards the newest, processed one by one on the
// platform. GUI thread only.
class OverTemperatureProcessDialog : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxPending = 999;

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

    int pendingCount() const { return m_pending.size(); }
    int currentIndex() const { return m_currentIndex; }
    int dialogType() const { return m_dialogType; }

    // The actual temperature as typed: empty gives TK_ActTempCanNotEmpty, a
    // text that is not digits with at most one "." before a last digit gives
    // TK_InvalidTempFormat. The key of the error, empty when it passes.
    static QString temperatureError(const QString &text);

signals:
    void signalAlarmFinished();
    void playWndVideo(int window, int channelId, int mode, QString start, QString position, QString end);

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonConfirm_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonPreAlarm_clicked();
    void on_pushButtonNextAlarm_clicked();
    void on_checkBoxOpenDialog_toggled(bool isChecked);
    void slotCloseDialog();

protected:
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
    void processCompleted();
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
    QTimer *m_countdown = nullptr;

    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelCounter = nullptr;
    QLabel *m_labelCloseCounter = nullptr;
    QLabel *m_labelSecond = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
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

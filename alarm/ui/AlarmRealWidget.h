#pragma once

#include "AppConfigRecords.h"
#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QStringList>

class AlarmSearchProcessDlg;
class FormAlarmVideoWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class ZqPageToolView;
class ZqTableView;

// The real-time alarm page: the alarms the platform pushed to this session,
// newest on top, as many as the chosen page size. From it the operator
// processes alarms, clears or freezes the list and chooses how the title bar
// reports alarms (text, count or nothing). GUI thread only.
//
// Arriving alarms do not touch the table one by one: the page notes that
// the alarm manager's list changed and shows its newest page once the
// client's batch of notifications has been handled (at most every
// kRefreshIntervalMs), keeping the operator's checks and scroll position.
// The table makes its row buttons only for the rows in view, so a storm
// costs a page of items a refresh, whatever the rate. Shown again after
// being hidden, the page shows the newest alarms.
//
// What the operator acts on does not move under him: while the pointer is
// over the table or the keyboard focus is in it, the refresh waits (a note
// says so while the pointer holds it, never while the list is frozen)
// unless the table is empty; ticked alarms stay on the page, below the newest, until they
// are unticked or processed, however fast newer alarms push the others off.
// Processing removes the processed rows and keeps the rest with their
// ticks; a frozen page (Stop refreshing) stays frozen through it. Which
// alarms were processed the alarm manager says, whatever dialog or page
// processed them: the page keeps no record of an alarm the manager's
// list dropped, so no refresh brings one back unprocessed.
class AlarmRealWidget : public BaseWidget
{
    Q_OBJECT

public:
    // The shortest time between two refreshes of the table by arrivals.
    static constexpr int kRefreshIntervalMs = 100;

    explicit AlarmRealWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    // The row texts of one alarm, empty when its type is not one the
    // platform knows.
    static QStringList orgaAlarmInfoMsg(const OstrelAlarmMessage &alarm);
    // "yyyy-M-d h:m:s" as "yyyy-MM-dd HH:mm:ss"; empty when it does not parse.
    static QString formatAlarmTime(const QString &text);

    const QMap<int, OstrelAlarmMessage> &alarmMap() const { return m_objAlarmMap; }
    FormAlarmVideoWidget *videoDialog() const { return m_videoDialog; }
    AlarmSearchProcessDlg *batchDialog() const { return m_batchDialog; }
    // Refreshes of the table by arrivals since the page was made.
    int arrivalRefreshCount() const { return m_arrivalRefreshes; }
    // Whether the operator is at the table: the pointer over it or the
    // keyboard focus in it. Arrivals then wait.
    bool isOperatorAtTable() const;
    // The refresh that follows a batch of arrivals (the benchmarks call it).
    void refreshFromArrivals();

signals:
    void download(const QString &uid, const QString &start, const QString &end);
    void lockscreen();

public slots:
    void slotAlarmNotifyReceived(OstrelAlarmMessage alarm, int count);
    void slotRealAlarmsChanged(OstrelAlarmMessage newest, int count);
    void slotGoToPage(int page, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotAlarmProcessFinised();
    // Alarms processed on the platform (by any dialog or page) leave the
    // table and the map at once.
    void slotAlarmsProcessed(const QVector<int> &alarmIds);
    void slotAlarmConfigChanged(AppConfigAlarm config);
    void on_pushButtonProcess_clicked();
    void on_pushButtonClear_clicked();
    void on_comboBoxMsgType_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    // No refresh waits for the operator any more, and the note goes.
    void stopHolding();
    // Arrivals: the newest page of the manager's list (after a clear only
    // what arrived since), the checks and the scroll position kept.
    void scheduleRefresh();
    // The newest page now, with the ticked alarms kept on it.
    void showNewest();
    // The manager's page as table rows; fills m_objAlarmMap. An alarm whose
    // id is stopAtId ends the rows (the newest alarm a clear removed).
    QList<ZqTableDataList> rowsOfPage(int page, int pageSize, int stopAtId);
    // One alarm's table row; empty for an unknown type.
    static ZqTableDataList rowOf(const OstrelAlarmMessage &alarm);
    // The ticked alarms the page holds, by id.
    QMap<int, OstrelAlarmMessage> tickedAlarms() const;
    // Puts the ticked alarms that left the page back at its bottom (oldest
    // last), in place of its oldest unticked rows; fills m_objAlarmMap.
    void keepTicked(QList<ZqTableDataList> &rows, const QMap<int, OstrelAlarmMessage> &ticked, int pageSize);
    // The rows of the alarms a dialog processed leave the table and the
    // map; the other rows stay as they are.
    void dropRows(const QSet<int> &alarmIds);
    // The table's rows again, in their order and the current language,
    // without the alarms of droppedIds.
    void redrawRows(const QSet<int> &droppedIds);
    QList<ZqTableColumn> columns() const;
    void fillMsgTypeCombo();
    void updatePageInfo(int total);
    bool ensureProcessDialog();
    // The alarm of a row by id: the page's, else the manager's.
    bool findAlarm(int alarmId, OstrelAlarmMessage &alarm) const;
    void queueAlarm(int alarmId);
    void openAlarmOneProcessDialog(int alarmId);

    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    QPushButton *m_pushButtonProcess = nullptr;
    QPushButton *m_pushButtonClear = nullptr;
    QComboBox *m_comboBoxMsgType = nullptr;
    QCheckBox *m_checkBoxStopRefresh = nullptr;
    QLabel *m_labelRefreshHeld = nullptr;
    QWidget *m_processDialog = nullptr;
    FormAlarmVideoWidget *m_videoDialog = nullptr;
    AlarmSearchProcessDlg *m_batchDialog = nullptr;
    QMap<int, OstrelAlarmMessage> m_objAlarmMap;
    QTimer *m_refreshTimer = nullptr;
    QElapsedTimer m_lastRefresh;
    int m_clearedAtId = 0; // after Clear: the newest alarm it removed, else 0
    bool m_isShownBefore = false;
    int m_arrivalRefreshes = 0;
};

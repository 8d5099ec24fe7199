#pragma once

#include "AppConfigRecords.h"
#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QElapsedTimer>
#include <QMap>
#include <QStringList>

class AlarmSearchProcessDlg;
class FormAlarmVideoWidget;
class QCheckBox;
class QComboBox;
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
    // The refresh that follows a batch of arrivals (the benchmarks call it).
    void refreshFromArrivals();

signals:
    void download(const QString &uid, const QString &start, const QString &end);
    void lockscreen();

public slots:
    void slotAlarmNotifyReceived(OstrelAlarmMessage alarm, int count);
    void slotGoToPage(int page, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotAlarmProcessFinised();
    void slotAlarmConfigChanged(AppConfigAlarm config);
    void on_pushButtonProcess_clicked();
    void on_pushButtonClear_clicked();
    void on_comboBoxMsgType_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // Arrivals: the newest page of the manager's list (after a clear only
    // what arrived since), the checks and the scroll position kept.
    void scheduleRefresh();
    // The manager's page as table rows; fills m_objAlarmMap. An alarm whose
    // id is stopAtId ends the rows (the newest alarm a clear removed).
    QList<ZqTableDataList> rowsOfPage(int page, int pageSize, int stopAtId);
    // The rows of m_shownAlarms in the current language.
    QList<ZqTableDataList> shownRows();
    QList<ZqTableColumn> columns() const;
    void fillMsgTypeCombo();
    void updatePageInfo(int total);
    bool ensureProcessDialog();
    void queueAlarm(int alarmId);
    void openAlarmOneProcessDialog(int alarmId);

    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    QPushButton *m_pushButtonProcess = nullptr;
    QPushButton *m_pushButtonClear = nullptr;
    QComboBox *m_comboBoxMsgType = nullptr;
    QCheckBox *m_checkBoxStopRefresh = nullptr;
    QWidget *m_processDialog = nullptr;
    FormAlarmVideoWidget *m_videoDialog = nullptr;
    AlarmSearchProcessDlg *m_batchDialog = nullptr;
    QMap<int, OstrelAlarmMessage> m_objAlarmMap;
    QTimer *m_refreshTimer = nullptr;
    QElapsedTimer m_lastRefresh;
    QVector<OstrelAlarmMessage> m_shownAlarms; // the alarms of the rows, in their order
    int m_clearedAtId = 0; // after Clear: the newest alarm it removed, else 0
    bool m_isShownBefore = false;
    int m_arrivalRefreshes = 0;
};

#pragma once

#include "AlarmSearchConditions.h"
#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QVector>

class AlarmSearchProcessDlg;
class FormAlarmVideoWidget;
class OverTemperatureProcessDialog;
class ZqLoaddingWidget;
class ZqPageToolView;
class ZqTableView;

// One result page of the alarm search frame: the platform's stored server
// (search type 1), device (2) or channel (3) alarms under the last
// condition, one page per synchronous query. From it the operator processes
// the checked alarms in one go, processes one alarm in the processing
// dialog, plays a channel alarm's clip and downloads its 30 seconds.
// GUI thread only; the query blocks it behind a waiting animation.
class AlarmSearchWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMinPageSize = 10;

    explicit AlarmSearchWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    void setAlarmSearchType(int type);
    int alarmSearchType() const { return m_nSearchType; }
    // Stores the condition and loads page 1.
    void startSearch(const DeviceAlarmSearchCondition &condition);
    void processSelectedAlarms();

    // The row texts of one alarm at its running number.
    QStringList rowTexts(const OstrelAlarmMessage &alarm, int number) const;
    // The table rows of alarms numbered from number on.
    QList<ZqTableDataList> rowsOf(const QVector<OstrelAlarmMessage> &alarms, int number) const;
    const QVector<OstrelAlarmMessage> &alarms() const { return m_listAlarms; }
    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    AlarmSearchProcessDlg *batchDialog() const { return m_batchDialog; }
    OverTemperatureProcessDialog *processDialog() const { return m_processDialog; }
    FormAlarmVideoWidget *videoDialog() const { return m_videoDialog; }
    // The download range of an alarm time: 15 s before to 15 s after.
    static QPair<QString, QString> clipRange(const QString &alarmTime);

signals:
    void download(const QString &uid, const QString &start, const QString &end);
    void lockscreen();

public slots:
    void slotGoToPage(int page, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotAlarmProcessFinised();
    // Alarms processed here or elsewhere: their rows show the processing.
    void slotAlarmsProcessed(const QVector<int> &alarmIds);

private:
    QList<ZqTableColumn> columns() const;
    int rowOperations() const;
    void editAlarm(const QString &key);
    void playAlarm(const QString &key);
    void downloadAlarm(const QString &key);

    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    int m_nSearchType = 0;
    DeviceAlarmSearchCondition m_condition;
    QVector<OstrelAlarmMessage> m_listAlarms;
    int m_firstNumber = 1; // the running number of m_listAlarms' first row
    QHash<int, OstrelAlarmMessage> m_hashAlarms;
    bool m_bAfterProcessing = false;
    OverTemperatureProcessDialog *m_processDialog = nullptr;
    AlarmSearchProcessDlg *m_batchDialog = nullptr;
    FormAlarmVideoWidget *m_videoDialog = nullptr;
    ZqLoaddingWidget *m_loading = nullptr;
};

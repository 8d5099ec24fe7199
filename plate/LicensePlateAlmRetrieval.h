#pragma once

#include "AlarmSearchConditions.h"
#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>
#include <QSet>

class AlarmSearchProcessDlg;
class FileTransStateChangedEvent;
class OverTemperatureProcessDialog;
class ZqPageToolView;
class ZqTableView;

// The plate alarms of the alarm search (its kind 5): the platform's plate
// alarms by the frame's time range, state, plate library and alarm types,
// one page at a time, each row with its plate picture from the analysis
// server. Every record of an answer gets a row: a picture that fails, does
// not read or has an address outside the picture folder shows the no-data
// picture, and a record whose server cannot be reached ends at once (one
// toast per server and load). The table is filled once every record of the
// answer has ended, in the order they ended. A new load cancels the
// previous downloads; their late events are dropped. The row button
// processes one alarm, the frame's process button the ticked ones; after
// processing page 1 is loaded again. GUI thread only.
class LicensePlateAlmRetrieval : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr char kNoDataPicture[] = ":/images/default/ai/image_nodate.png";

    explicit LicensePlateAlmRetrieval(QWidget *parent = nullptr);
    ~LicensePlateAlmRetrieval() override;

    // Headers, and the shown alarms' library, state and result words, in the
    // new language.
    void initTranslation() override;
    void doAfterWidgetShow() override { }

    static QList<ZqTableColumn> columns();
    // The request of a load: the condition's fields, the time range only
    // when it splits at "~" into two parts, page at least 1, size at least 10.
    static OstrelGetTargetCompareAlarmRequestMessage requestOf(
        const AlarmSearchCondition &condition, int userId, int pageNum, int pageSize);

    ZqTableView *table() const { return m_tableView; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    int pendingTaskCount() const { return m_tasks.size(); }
    const QList<TargetCompareAlarmRecord> &keptRecords() const { return m_kept; }
    AlarmSearchProcessDlg *batchDialog() const { return m_batchDialog; }
    OverTemperatureProcessDialog *rowDialog() const { return m_rowDialog; }
    // The tips asked for since the page was made, in order.
    const QStringList &tipsAsked() const { return m_tipsAsked; }

    void setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind) override;

public slots:
    void startSearch(AlarmSearchCondition condition);
    void processSelectedAlarms();
    void slotGoToPage(int pageNum, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType operatorType, const QString &dataId);
    void slotAlarmProcessFinised();

protected:
    bool event(QEvent *event) override;

private:
    void cancelTasks();
    void downloadAlarmPictures(const std::vector<TargetCompareAlarmRecord> &records);
    void processTransEvent(const FileTransStateChangedEvent &event);
    // A record whose picture is settled: kept (with the no-data picture
    // unless loaded); the table is filled after the last one.
    void endRecord(TargetCompareAlarmRecord record, bool isLoaded);
    void showAlarmRows();
    QList<ZqTableDataList> alarmRows() const;
    void openAlarmProcessDialog(const QList<int> &indexes);

    AlarmSearchCondition m_condition;
    QMap<int, TargetCompareAlarmRecord *> m_tasks; // running task id -> its record copy
    QList<TargetCompareAlarmRecord> m_kept; // in the order they ended; index = row key
    QSet<QString> m_toastedServers;
    QStringList m_tipsAsked;
    int m_expected = 0;
    int m_ended = 0;
    int m_pageNum = 1;
    int m_pageSize = 20;
    AlarmSearchProcessDlg *m_batchDialog = nullptr;
    OverTemperatureProcessDialog *m_rowDialog = nullptr;
    ZqTableView *m_tableView = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
};

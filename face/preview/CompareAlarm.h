#pragma once

#include "AlarmSearchConditions.h"
#include "BaseWidget.h"
#include "CompareAlarmPicture.h"
#include "CompareAlarmRecord.h"
#include "ZqTableRecords.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVector>

#include <vector>

class AlarmSearchProcessDlg;
class FileTransStateChangedEvent;
class OverTemperatureProcessDialog;
class QTimer;
class ZqPageToolView;
class ZqTableView;

// The comparison alarms of the alarm search (its kind 2): the platform's
// face-comparison alarms by the frame's time range, process state, library
// and alarm types, one page at a time. A row appears once the snapshot and
// the library face have come from the analysis server, in the platform's
// order (newest first) whatever order the pictures arrive in; its button
// processes the alarm, the frame's process button the ticked ones, and the
// page reloads after processing. The frame's search button waits
// (enableSearchBtn) while the pictures download, at most for the guard.
//
// Only the downloads of the shown page make rows: a new load cancels and
// forgets the previous ones, so a late event finds no task. GUI thread only.
class CompareAlarm : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kGuardMs = 5000;
    static constexpr char kNoDataPicture[] = ":/images/default/ai/image_nodate.png";

    explicit CompareAlarm(QWidget *parent = nullptr);
    ~CompareAlarm() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override { }

    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    int pendingTaskCount() const { return m_tasks.size(); }
    void setGuardInterval(int ms) { m_guardMs = ms; }
    AlarmSearchProcessDlg *batchDialog() const { return m_batchDialog; }
    OverTemperatureProcessDialog *singleDialog() const { return m_singleDialog; }
    // How often the start of the downloads let the event loop run (tests).
    int eventTurns() const { return m_eventTurns; }

public slots:
    void slotSearchFilter(AlarmSearchCondition condition);
    void processSelectedAlarms();
    void slotGoToPage(int pageNum, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotEnableSearchBtn();
    void slotAlarmProcessFinised();

signals:
    void enableSearchBtn(bool enable);

protected:
    bool event(QEvent *event) override;

private:
    QList<ZqTableColumn> organizeHeaders() const;
    void showRecords(const std::vector<CompareAlarmRecord> &records);
    bool slotDownLoadPicture(const CompareAlarmRecord &record, bool isLast);
    void processTransEvent(const FileTransStateChangedEvent &event);
    void removeTaskFromTaskid(int taskId);
    void cancelTasks();
    void loadInfo(int alarmId);
    // An alarm's row in the current language; the settled rows shown.
    ZqTableDataList rowOf(int alarmId, int number) const;
    QList<ZqTableDataList> shownRows() const;
    // The download for the alarm has ended (its pictures are in m_pictures
    // when it made a row): shows the rows whose turn has come.
    void settle(int alarmId);
    void updatePageTool(int pageNum, int pageCount, int pageSize, int total);
    void endDownloads();

    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    QHash<int, CompareAlarmPicture *> m_tasks; // pending task id -> its picture record
    QMap<int, CompareAlarmRecord> m_records;
    QMap<int, CompareAlarmPicture> m_pictures;
    QVector<int> m_order; // the page's alarm ids as the platform gave them
    QSet<int> m_settled; // alarms whose download has ended
    int m_nextRow = 0; // index in m_order of the next row to show
    int m_pageNum = 1;
    int m_pageSize = 10;
    bool m_lastTaskQueued = false;
    int m_expectedRows = 0;
    AlarmSearchCondition m_filter;
    QTimer *m_guard = nullptr;
    int m_guardMs = kGuardMs;
    int m_eventTurns = 0;
    AlarmSearchProcessDlg *m_batchDialog = nullptr;
    OverTemperatureProcessDialog *m_singleDialog = nullptr;
};

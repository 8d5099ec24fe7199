#pragma once

#include "AlarmPictureRecord.h"
#include "AlarmSearchConditions.h"
#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QElapsedTimer>
#include <QHash>
#include <QList>

class AlarmSearchProcessDlg;
class FileTransStateChangedEvent;
class OverTemperatureProcessDialog;
class ZqPageToolView;
class ZqTableView;

// The over-temperature alarms of one query, a page at a time, each with its
// snapshot and the registered picture of the recognised person, both
// downloaded from the analysis server that holds them. A row is added when
// its downloads are over, so rows appear (and are numbered) in the order the
// downloads finish; a picture that could not come shows the no-data picture
// and the alarm keeps its row. The page has no search controls: the alarm
// search frame hands it the query (startSearch) and starts the batch
// processing (processSelectedAlarms). Nothing is requested before the first
// query. GUI thread only.
class OverTemperatureAlarm : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMinPageSize = 10;
    static constexpr int kReloadPageSize = 50;
    static constexpr char kNoDataPicture[] = ":/images/default/ai/image_nodate.png";

    explicit OverTemperatureAlarm(QWidget *parent = nullptr);
    ~OverTemperatureAlarm() override;

    void initForm() override;
    void initTranslation() override;

    // Stores the query and loads page 1 with the page bar's page size. The
    // values go to the request unchanged; the time range is "start~end".
    void startSearch(const QString &timeRange, int processState, int personGroupId,
        const QString &personGroupName, int subTypeFlag);

    // The cells of the alarm's row under the given number, in the current
    // language.
    ZqTableDataList rowCells(int alarmId, int number) const;

    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    AlarmSearchProcessDlg *batchDialog() const { return m_batchDialog; }
    OverTemperatureProcessDialog *rowDialog() const { return m_rowDialog; }
    int runningTaskCount() const { return m_taskIds.size(); }
    int liveRecordCount() const { return m_records.size(); }

signals:
    // False when a page's downloads start, true when they are all over.
    void enableSearchBtn(bool isEnabled);

public slots:
    // The alarm search frame's form of the query.
    void startSearch(OverTempAlarmSearchCondition condition);
    void processSelectedAlarms();
    void slotGoToPage(int page, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotProcessFinished();
    void slotAlarmProcessFinised();

protected:
    bool event(QEvent *event) override;

private:
    QList<ZqTableColumn> organizeHeaders() const;
    void queueDownloads(const QVector<OstrelQueryOverTemperatureAlarm> &alarms);
    // Queues the alarm's two pictures; false when its analysis server has no
    // session. A row whose pictures need no transfer is added at once.
    bool downloadPictures(const OstrelQueryOverTemperatureAlarm &alarm, int alarmId);
    void processTransEvent(const FileTransStateChangedEvent &event);
    void addRow(const AlarmPictureRecord &record);
    // Puts the rows added since the last call into the table, in one
    // insertion.
    void showPendingRows();
    void cancelTransfers();
    void finishTask(int taskId);
    void enablePaging(bool isEnabled);

    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    AlarmSearchProcessDlg *m_batchDialog = nullptr;
    OverTemperatureProcessDialog *m_rowDialog = nullptr;

    // The query as startSearch gave it; no load happens before one.
    QString m_timeRange;
    int m_processState = -99999;
    int m_personGroupId = 1;
    QString m_personGroupName;
    int m_subTypeFlag = 0;

    QHash<int, OstrelQueryOverTemperatureAlarm> m_alarms; // by alarm id, as listed
    QHash<int, AlarmPictureRecord> m_pictures; // by alarm id, local paths
    QList<int> m_taskIds;
    QHash<int, AlarmPictureRecord *> m_records; // by task id, owned
    bool m_lastQueued = false;
    int m_expectedRows = 0;
    // Rows whose pictures are over but which wait for the next turn of the
    // event loop: the downloads that finish together are put into the
    // table at once, since each insertion lays out every row shown.
    QList<ZqTableDataList> m_pendingRows;
    bool m_isShowQueued = false;
    QElapsedTimer m_sinceShown; // since rows last went into the table
};

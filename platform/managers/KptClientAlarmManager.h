#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QList>
#include <QString>
#include <QVector>

// The request manager of the alarm area: the real-time list of the alarms
// the platform pushed to this session (newest first, at most
// kMaxRealAlarms), the search of the platform's stored alarms, their
// processing, and the platform's alarm type list.
//
// The real-time list is the one state of which alarms still wait: an alarm
// processed on the platform leaves it whatever did the processing (the
// alarm records here, an over-temperature alarm through the AI manager),
// and signalAlarmsProcessed() tells the pages and dialogs that hold copies
// of its records to drop them, so that none of them shows it unprocessed
// again.
//
// Threads: GUI thread only. Pushed alarms arrive from the client object's
// notify timer on that thread; the requests block it until the SDK answers.
class KptClientAlarmManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static constexpr int kMaxRealAlarms = 500;

    // The one manager, made on first use and never freed. Alarms pushed
    // before the first call are not in the list.
    static KptClientAlarmManager *getInstance();

    int getRealAlarmCount() const { return m_listRealAlarms.size(); }
    // Appends one page of the real-time list (newest first) to `alarms` and
    // sets the paging; totalCount stays 0 (pages read getRealAlarmCount). A
    // page below 1 is page 1, a negative size is 10. False, with a critical
    // line, for an empty list or a page that starts beyond it.
    bool listRealAlarms(int pageNum, int pageSize, QVector<OstrelAlarmMessage> &alarms);
    // Writes the processing of `alarms` to the platform; only when it took
    // them are they removed from the real-time list (the first entry of each
    // id) and the list announced again.
    bool updateProcessedAlarms(const QVector<OstrelAlarmMessage> &alarms);
    // The platform took the processing of these alarms (by any request):
    // they leave the real-time list, signalAlarmsProcessed() names them and
    // the list is announced again.
    void takeProcessed(const QVector<int> &alarmIds);
    bool setAlarmMessages(const QVector<OstrelAlarmMessage> &alarms);
    // Searches the platform's stored alarms. On success `alarms` is replaced
    // and the paging set (online and offline counts untouched).
    bool getAlarmMessage(int pageNum, int pageSize, QVector<OstrelAlarmMessage> &alarms,
        const QString &keyword, const QString &startTime, const QString &endTime,
        const QVector<int> &alarmTypes, int state, const QVector<int> &alarmIds);
    // The platform's current alarm types (not the client object's cache).
    bool getAlarmTypes(QVector<OstrelAlarmType> &types);

    static OstrelAlarmMessage toAlarmMessage(const OstrelAlarmInfo &info);

signals:
    // The newest alarm of the list (an empty message when the list is
    // empty) and the number of alarms now in it.
    void signalAlarmNotifyReceived(OstrelAlarmMessage alarm, int count);
    // These alarms were processed on the platform and left the real-time
    // list; emitted before the list is announced again.
    void signalAlarmsProcessed(QVector<int> alarmIds);

public slots:
    void slotAlarmNotifyReceived(OstrelAlarmInfo alarm);

private:
    KptClientAlarmManager();
    // The code becomes the last result; true when it is 0.
    bool exchange(OstrelRequestMessage &request, OstrelResponseMessage &response);
    void announceHead();

    QList<OstrelAlarmMessage> m_listRealAlarms; // newest first
};

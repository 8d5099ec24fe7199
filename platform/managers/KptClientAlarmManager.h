#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <vector>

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
// again. The platform tells of alarms other sessions processed
// (KptClient::signalAlarmsProcessedElsewhere), and an alarm this program
// sends for processing that was processed before is refused with the
// first processing (kProcessedBefore): both leave the list the same way,
// and what the platform holds of them is kept to say who processed them.
//
// signalAlarmNotifyReceived announces arrivals only; a list that lost
// alarms is announced by signalRealAlarmsChanged, which is no arrival (no
// dialog opens, no sound plays for it).
//
// Threads: GUI thread only. Pushed alarms arrive from the client object's
// notify timer on that thread; the requests block it until the SDK answers.
class KptClientAlarmManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static constexpr int kMaxRealAlarms = 500;
    // The platform's code for a processing that named alarms processed
    // before (their first processing stays; the others were stored).
    static constexpr int kProcessedBefore = -3202;
    // How many processings of other sessions are kept for processedByText.
    static constexpr int kMaxKnownProcessings = 1000;

    // The one manager, made on first use and never freed. Alarms pushed
    // before the first call are not in the list.
    static KptClientAlarmManager *getInstance();

    int getRealAlarmCount() const { return m_listRealAlarms.size(); }
    // Appends one page of the real-time list (newest first) to `alarms` and
    // sets the paging; totalCount stays 0 (pages read getRealAlarmCount). A
    // page below 1 is page 1, a negative size is 10. False, with a critical
    // line, for an empty list or a page that starts beyond it.
    bool listRealAlarms(int pageNum, int pageSize, QVector<OstrelAlarmMessage> &alarms);
    // Writes the processing of `alarms` to the platform. True when it took
    // them all: they leave the real-time list (the first entry of each id)
    // and the list is announced again. When some were processed before
    // (last result kProcessedBefore) every one of them is processed now and
    // leaves the list the same way, processedBefore() names those the
    // platform kept, and the answer is false. On any other failure nothing
    // changes, so that the operator can process them again.
    bool updateProcessedAlarms(const QVector<OstrelAlarmMessage> &alarms);
    // The platform took the processing of these alarms (by any request):
    // they leave the real-time list, signalAlarmsProcessed() names them and
    // the list is announced again. processedBefore: the records of those a
    // refused processing found processed before (kept for processedByText).
    void takeProcessed(const QVector<int> &alarmIds, const std::vector<OstrelAlarmMessage> &processedBefore = {});
    // The alarms the last refused processing found processed before, as
    // the platform holds them.
    const QVector<OstrelAlarmMessage> &processedBefore() const { return m_processedBefore; }
    // Who processed an alarm and when, as this program last learnt it (its
    // own processing, another session's notice, a refused processing):
    // "Alarm 110 was processed by admin at ..."; the bare "processed
    // elsewhere" text when nothing is known of it.
    QString processedByText(int alarmId) const;
    // The same for several alarms, one sentence each (at most three, then
    // how many more).
    QString processedByText(const QVector<int> &alarmIds) const;
    // The processing known of an alarm; false when none is.
    bool knownProcessing(int alarmId, OstrelAlarmMessage &alarm) const;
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
    // An alarm arrived (pushed by the platform): the alarm and the number
    // of alarms now in the list. Emitted once per arrival, never for a
    // change of the list.
    void signalAlarmNotifyReceived(OstrelAlarmMessage alarm, int count);
    // The list lost alarms (processed here or elsewhere): its newest alarm
    // (an empty message when the list is empty) and the number left.
    void signalRealAlarmsChanged(OstrelAlarmMessage newest, int count);
    // These alarms were processed on the platform and left the real-time
    // list; emitted before the list is announced again.
    void signalAlarmsProcessed(QVector<int> alarmIds);

public slots:
    void slotAlarmNotifyReceived(OstrelAlarmInfo alarm);
    // Another session processed these alarms.
    void slotAlarmsProcessedElsewhere(const QVector<OstrelAlarmMessage> &alarms);

private:
    KptClientAlarmManager();
    // The code becomes the last result; true when it is 0.
    bool exchange(OstrelRequestMessage &request, OstrelResponseMessage &response);
    void announceHead();
    void remember(const OstrelAlarmMessage &processing);

    QList<OstrelAlarmMessage> m_listRealAlarms; // newest first
    QVector<OstrelAlarmMessage> m_processedBefore;
    // Known processings by alarm id, and their ids oldest first for the cap.
    QHash<int, OstrelAlarmMessage> m_knownProcessings;
    QList<int> m_knownOrder;
};

#pragma once

#include <QObject>
#include <QString>
#include <QVector>

// The playback page's query for the days of a month that hold records of a
// channel. Built empty; a getter returning a copy and a setter per field.
class RecordDateQueryParam
{
public:
    QVector<int> getRecordTypes() const { return m_recordTypes; }
    void setRecordTypes(const QVector<int> &recordTypes) { m_recordTypes = recordTypes; }
    // Set by the page; not sent.
    QVector<int> getAlarmTypes() const { return m_alarmTypes; }
    void setAlarmTypes(const QVector<int> &alarmTypes) { m_alarmTypes = alarmTypes; }
    QString getChannelUid() const { return m_channelUid; }
    void setChannelUid(const QString &channelUid) { m_channelUid = channelUid; }
    // The page sets 1.
    int getQueryMode() const { return m_queryMode; }
    void setQueryMode(int queryMode) { m_queryMode = queryMode; }
    int getYear() const { return m_year; }
    void setYear(int year) { m_year = year; }
    int getMonth() const { return m_month; }
    void setMonth(int month) { m_month = month; }
    // Receives the asynchronous answer (an event of type 1003); not owned.
    QObject *getReceiver() const { return m_receiver; }
    void setReceiver(QObject *receiver) { m_receiver = receiver; }
    // Record dates, filled by the synchronous variant of the query.
    QVector<QString> getDates() const { return m_dates; }
    void setDates(const QVector<QString> &dates) { m_dates = dates; }

private:
    QVector<int> m_recordTypes;
    QVector<int> m_alarmTypes;
    QString m_channelUid;
    int m_queryMode = 0;
    int m_year = 0;
    int m_month = 0;
    QObject *m_receiver = nullptr;
    QVector<QString> m_dates;
};

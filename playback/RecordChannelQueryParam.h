#pragma once

#include <QObject>
#include <QString>
#include <QVector>

// The playback page's query for the channels that hold records on one date.
// Built empty; a getter returning a copy and a setter per field. The
// platform keeps no such list, so the query it feeds sends nothing today.
class RecordChannelQueryParam
{
public:
    QString getKey() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    // "yyyy-MM-dd"
    QString getDate() const { return m_date; }
    void setDate(const QString &date) { m_date = date; }
    // Receives the asynchronous answer; not owned.
    QObject *getReceiver() const { return m_receiver; }
    void setReceiver(QObject *receiver) { m_receiver = receiver; }
    // The answer.
    QVector<QString> getChannelUids() const { return m_channelUids; }
    void setChannelUids(const QVector<QString> &channelUids) { m_channelUids = channelUids; }

private:
    QString m_key;
    QString m_date;
    QObject *m_receiver = nullptr;
    QVector<QString> m_channelUids;
};

#pragma once

#include <QHash>
#include <QObject>

// The channels that a live window of this process plays now, counted over
// every live window (of every navigation window): a channel plays while at
// least one window shows its live picture. Device trees follow `changed`
// to show a playing channel with the playing icon and back.
// GUI thread only.
class PlayingChannels : public QObject
{
    Q_OBJECT

public:
    // The process's counter, made on first use.
    static PlayingChannels *instance();

    // A live window began (started) or ceased (stopped) to show the
    // channel; every started is matched by one stopped.
    void started(int channelId);
    void stopped(int channelId);
    bool isPlaying(int channelId) const { return m_windows.value(channelId) > 0; }

signals:
    // The first window began, or the last one ceased, to show the channel.
    void changed(int channelId, bool isPlaying);

private:
    using QObject::QObject;

    QHash<int, int> m_windows; // channel id -> windows showing it
};

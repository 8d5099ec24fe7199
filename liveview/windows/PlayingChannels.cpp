/*
 * Counts windows per channel and emits changed only when a count leaves or returns to zero.
 */
#include "PlayingChannels.h"

#include <QCoreApplication>

PlayingChannels *PlayingChannels::instance()
{
    static PlayingChannels *const channels = new PlayingChannels(QCoreApplication::instance());
    return channels;
}

void PlayingChannels::started(int channelId)
{
    if (channelId <= 0)
        return;
    if (++m_windows[channelId] == 1)
        emit changed(channelId, true);
}

void PlayingChannels::stopped(int channelId)
{
    const auto it = m_windows.find(channelId);
    if (it == m_windows.end())
        return;
    if (--it.value() > 0)
        return;
    // Erased before the signal, so a slot calling isPlaying already gets false.
    m_windows.erase(it);
    emit changed(channelId, false);
}

#pragma once

#include <QHash>
#include <QSet>
#include <QVector>

namespace demo {

class PlatformStore;

// What one user holds at one moment: his menus and, per channel, his
// channel privileges (his own grants when he has any, else his role's; the
// administrators everything). A locked or deleted user holds nothing.
// Taken before and after a change of a role or a user, the two tell what
// the change took away.
class RightsSnapshot
{
public:
    static RightsSnapshot of(const PlatformStore &store, int userId);

    int userId() const { return m_userId; }
    bool isEverything() const { return m_isEverything; }
    // The user is locked or no longer exists: he may not stay logged in.
    bool isShutOut() const { return m_isShutOut; }
    QSet<int> privilegesOn(int channelId) const { return m_channels.value(channelId); }

    // One channel on which privileges were lost.
    struct ChannelLoss {
        int channelId = 0;
        QVector<int> lost; // ascending
        QVector<int> held; // ascending; empty when the channel is no longer held
    };
    // What this snapshot holds no more of what before held: channels (in
    // ascending id) and menus (ascending).
    QVector<ChannelLoss> channelsLostSince(const RightsSnapshot &before) const;
    QVector<int> menusLostSince(const RightsSnapshot &before) const;

private:
    int m_userId = 0;
    bool m_isEverything = false;
    bool m_isShutOut = false;
    QSet<int> m_menus;
    QHash<int, QSet<int>> m_channels; // channel id -> privilege ids
};

} // namespace demo

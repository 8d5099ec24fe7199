#pragma once

#include "MediaTestReceiver.h"
#include "PlayerCommand.h"

#include <QString>
#include <QWidget>

#include <memory>

class PlatformHarness;

// The pieces every player test needs: the demo platform in the process with
// the client logged in, play URLs obtained through the client, and command
// records for test receivers.
class PlayerTestFixture
{
public:
    // Headless player library; starts the platform and logs in.
    PlayerTestFixture();
    ~PlayerTestFixture();

    bool isReady() const { return m_isReady; }
    PlatformHarness &platform() { return *m_platform; }

    // type 0 live; 1 playback, 2 download of [start, end] from playRecTime.
    QString playUrl(const QString &channelUid, int streamId, int type = 0, const QString &start = QString(),
        const QString &end = QString(), const QString &playRecTime = QString());

    PlayerCommand play(MediaTestReceiver &receiver, const QString &url);
    PlayerCommand command(MediaTestReceiver &receiver, int code);
    // Plays and waits for state 5 (false if it never came).
    bool playAndWait(MediaTestReceiver &receiver, const QString &url);

    static int openPlayerCount();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    QWidget m_showWindow;
    bool m_isReady = false;
};

/*
 * Starts a platform, logs in, and builds player commands tied to a receiver. A test gets a URL
 * from playUrl, which needs the login, and passes it to playAndWait, which sends the command and
 * waits for the receiver to record state 5.
 */
#include "PlayerTestFixture.h"

#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlayerManager.h"

#include "PemqPlayerSDK.h"

#include <QtTest>

PlayerTestFixture::PlayerTestFixture()
{
    // Set before the harness exists and before any play command, so whatever starts later finds it
    // in the environment.
    qputenv("PEMQPLAYER_HEADLESS", "1");
    m_platform = std::make_unique<PlatformHarness>();
    // Login is tried only on a running platform; either failure just leaves m_isReady false.
    m_isReady = m_platform->isRunning() && m_platform->login();
}

// Defaulted here because deleting the harness through its unique_ptr needs the complete type.
PlayerTestFixture::~PlayerTestFixture() = default;

QString PlayerTestFixture::playUrl(const QString &channelUid, int streamId, int type, const QString &start,
    const QString &end, const QString &playRecTime)
{
    KptClient *client = KptClient::getInstance();
    OstrelChannel *channel = client->getChannelByUid(channelUid.toStdString());
    if (!channel)
        return QString();
    return client->getPlayUrl(channel, streamId, start, end, playRecTime, type);
}

PlayerCommand PlayerTestFixture::command(MediaTestReceiver &receiver, int code)
{
    PlayerCommand command;
    command.m_nCommandType = code;
    command.m_pReceiver = &receiver;
    command.m_pShowWindow = &m_showWindow;
    // Derived from the receiver's address, so later commands for the same receiver carry the same
    // handle.
    command.m_hWnd = receiver.windowHandle();
    return command;
}

PlayerCommand PlayerTestFixture::play(MediaTestReceiver &receiver, const QString &url)
{
    PlayerCommand command = this->command(receiver, COMMAND_TYPE_PLAY);
    command.m_strUrl = url.toStdString();
    command.m_nWidth = 320;
    command.m_nHeight = 180;
    return command;
}

bool PlayerTestFixture::playAndWait(MediaTestReceiver &receiver, const QString &url)
{
    PlayerManager::getInstance()->setControlPlayer({ play(receiver, url) });
    // A state 5 left from an earlier play also satisfies this, so clear a reused receiver's states
    // first.
    return PlatformHarness::waitFor([&] { return receiver.hasState(5); }, 60000);
}

int PlayerTestFixture::openPlayerCount()
{
    return PemqPlayerTest_OpenPlayerCount();
}

#pragma once

#include "FrameReader.h" // ostrel::FrameReader
#include "SilenceClock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace zizari {

class SdkSession;

// The socket of one session. Lives on the SDK's network thread and is used
// there only; it reads frames, hands envelopes to its session, keeps the
// heartbeat (every 5 s) and notices silence (15 s without a byte while this
// thread ran on time: see SilenceClock).
class SdkConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kHeartbeatMs = 5000;
    static constexpr int kSilenceMs = 15000;
    // The most one sweep adds to the silence: the sweep runs every 50 ms, a
    // longer gap is this process not getting the processor.
    static constexpr int kMaxCountedGapMs = 1000;
    // kSilenceMs, or ZIZARI_SILENCE_MS (the tests' runner gives a platform
    // that runs in a starved test process longer).
    static int silenceMs();

    SdkConnection(std::shared_ptr<SdkSession> session, QObject *parent);

    // Connects; onResult gets 0, -4004 (refused, unreachable) or -4005
    // (no answer within 5 s), once.
    void connectTo(const QString &address, quint16 port, std::function<void(int)> onResult);
    void sendFrame(const QByteArray &frame);
    // Closes without a report (logout, clean-up).
    void closeQuietly();
    // Sends the heartbeat and tests for silence; called by the network
    // thread's sweep.
    void tick();

private:
    void onReadyRead();
    void onDisconnected();
    void lose(int reportType, int pendingCode);

    std::weak_ptr<SdkSession> m_session;
    QTcpSocket m_socket;
    QTimer m_connectTimer;
    ostrel::FrameReader m_reader;
    SilenceClock m_silence { silenceMs(), kMaxCountedGapMs };
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_sinceSend;
    std::function<void(int)> m_onConnect;
    bool m_isClosedByPlatform = false;
    bool m_isGone = false;
};

} // namespace zizari

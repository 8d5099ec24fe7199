#pragma once

#include "YXAUpgrade64.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class OstrelMessage;

// The library's one session with the local analysis unit, logged in as the
// account "upgrade" with the token of the endpoint file, through the client
// SDK. The upgrade runs on a worker thread: it downloads the package the
// state names into a temporary folder, checks it, asks the unit to start,
// and hands every progress the unit pushes to the caller's callback, in
// order, from the worker thread (never from the SDK's dispatcher). Log lines
// go to stderr and never hold the token.
//
// Locks: m_callbackMutex is held while the callback runs and while stop()
// takes the callback away; m_mutex guards the rest. Neither is taken while
// holding the other.
class YxaUpgradeClient
{
public:
    static YxaUpgradeClient &instance();
    ~YxaUpgradeClient();

    int init(const char *address);
    int isUpgrade();
    int start(YxaUpgradeCallback callback, void *user);
    int stop();

private:
    struct State {
        bool isKnown = false;
        QString installed;
        QString available;
        QString package;
        qint64 size = 0;
        QString sha256;
        bool isRunning = false;
        int faces = 0;
    };

    YxaUpgradeClient() = default;
    int queryState(State &state);
    void run(State state);
    // Hands a report to the caller's callback unless stop() took it away.
    void report(ST_YXAUpgradeProgress progress);
    // A worker told to stop is joined, so that a new run may start.
    void reapStoppedWorker();
    void endTransfer(int state);
    int handle();
    // The old handle; forgets the state.
    int setHandle(int handle);
    bool isStarted();
    // The package into folder; an empty text when it is there and sound.
    QString fetchPackage(const State &state, const QString &folder);
    void forward(int total);
    void queue(ST_YXAUpgradeProgress progress);
    static int onNotify(OstrelMessage *message, void *user);
    static int onConnectionState(int eventType, int handle);
    static int stallSeconds();

    std::mutex m_callbackMutex;
    YxaUpgradeCallback m_callback = nullptr;
    void *m_user = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<ST_YXAUpgradeProgress> m_reports;
    int m_handle = 0;
    bool m_isStarted = false;
    bool m_isStopping = false;
    bool m_isListening = false;
    int m_transferState = 0; // the package download's end state: 4, 5 or 6; 0 while it runs
    State m_state;
    std::thread m_worker;
};

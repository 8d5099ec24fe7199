#pragma once

#include "DemoPlatform.h"
#include "WaitLimit.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <string>
#include <vector>

class OstrelMessage;

// An in-process demo platform on ephemeral loopback ports plus recorders of
// what the SDK's callbacks deliver, for the SDK's tests.
class SdkTestPlatform
{
public:
    struct StateReport {
        int type = 0;
        int handle = 0;
        Qt::HANDLE thread = nullptr;
    };
    struct Notification {
        std::string className;
        QJsonObject json;
        Qt::HANDLE thread = nullptr;
    };

    SdkTestPlatform();
    ~SdkTestPlatform();

    bool isRunning() const { return m_platform.isRunning(); }
    int port() const { return m_port; }
    demo::DemoPlatform &platform() { return m_platform; }
    QString dataDir() const { return m_dir.path(); }

    // ctl command; true when the platform accepted it.
    bool control(const QStringList &words);
    // KPT_Login to this platform; returns the code.
    int login(const char *user, const char *password, int *handle, int *userId = nullptr,
        std::string *cmuId = nullptr, int port = 0);

    QJsonArray journal() const;
    // Journal lines of one class (and command word when given).
    QJsonArray journalOf(const QString &className) const;

    static std::vector<StateReport> stateReports();
    static std::vector<Notification> notifications();
    static void clearRecords();
    static int idleCalls(Qt::HANDLE thread);
    // Waits until pred is true or timeoutMs passed. The default is generous:
    // under a full parallel sanitizer run the platform's threads may take
    // seconds to get the processor. A test run waits at least the floor of
    // WaitLimit.h.
    template <typename Pred> static bool waitFor(Pred pred, int timeoutMs = 20000);

private:
    QTemporaryDir m_dir;
    demo::DemoPlatform m_platform;
    int m_port = 0;
};

template <typename Pred> bool SdkTestPlatform::waitFor(Pred pred, int timeoutMs)
{
    timeoutMs = corvanetest::waitLimitMs(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (pred())
            return true;
        QThread::msleep(10);
    }
    return pred();
}

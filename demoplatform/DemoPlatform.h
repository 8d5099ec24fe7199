#pragma once

#include "PlatformOptions.h"
#include "RequestRouter.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QThread;

namespace demo {

class PlatformEngine;

// The demo platform engine on a thread of its own, for the program and for
// tests in the same process: a test thread can make blocking SDK calls
// while the platform answers. Public calls may come from any thread.
class DemoPlatform
{
public:
    DemoPlatform();
    ~DemoPlatform();
    DemoPlatform(const DemoPlatform &) = delete;
    DemoPlatform &operator=(const DemoPlatform &) = delete;

    bool start(const PlatformOptions &options, QString *errorText = nullptr);
    void stop();
    bool isRunning() const { return m_engine != nullptr; }

    PlatformTopology topology() const;
    int port() const { return topology().platformPort; }
    QString dataDir() const { return m_dataDir; }

    // The same commands as "corvane-platform ctl", e.g.
    // control({"drop", "--user", "admin"}).
    QJsonObject control(const QStringList &words);

private:
    QThread *m_thread = nullptr;
    PlatformEngine *m_engine = nullptr;
    QString m_dataDir;
};

} // namespace demo

#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QMap>
#include <QString>

#include <mutex>

// The request manager of the analysis side. Its own part so far: the
// sessions to the analysis servers (YXA), opened from the platform's server
// list and looked up by server id or uid, and the person-group cache the
// manager loads at creation.
//
// Threads: made and used on the GUI thread. The session maps are guarded by
// one mutex, held around map accesses only, never around an SDK call. A lost
// analysis connection reaches the manager on the GUI thread through the
// client object.
class KPTClientAIManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    // The one manager. The first call on the GUI thread loads the person
    // groups and logs in to the analysis servers; a nested call during that
    // start returns the same object.
    static KPTClientAIManager *getInstance();

    // Lists the analysis servers and logs in to each one not yet open.
    // Never re-entered: a nested call returns at once.
    void getYXAServerInfo();
    // The session handle of a server, or -1. A miss lists and logs in again
    // first.
    int getYXAServerHandle(int serverId);
    int getYXAServerHandle(const QString &serverUid);
    // The uid whose session has the handle, or empty.
    QString getYXAServerUid(int handle) const;
    // The server record a session was opened with; false for no session.
    bool getYXAServerInfoByHandle(int handle, YXAServerInfo &info) const;
    // Logs out and forgets the session of a lost connection.
    void slotYXAConnectFail(int handle);

    void initPersonGroup();
    QHash<int, OstrelPersonGroup> personGroups() const { return m_hashPersonGroup; }

signals:
    // Relayed for the attendance pages; the manager never emits it itself.
    void signalAttendanceLibraryChanged();

private:
    KPTClientAIManager() = default;
    void start();

    mutable std::mutex m_sessionMutex; // guards the three session maps
    QMap<QString, int> m_mapYxaUidHandle;
    QMap<int, int> m_mapYxaIdHandle;
    QMap<int, YXAServerInfo> m_mapYxaHandleInfo;
    bool m_isListing = false;
    bool m_isStarted = false;

    QHash<int, OstrelPersonGroup> m_hashPersonGroup;
};

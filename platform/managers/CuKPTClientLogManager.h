#pragma once

#include "CuKPTClientManager.h"

#include <QuorRecords.h>

#include <QString>

#include <memory>
#include <vector>

class LogTask;

// The client's entry to the platform's audit trail. Pages and managers
// report an operation by its code and a detail text; the record (time,
// user, code, translated note) is queued and sent by the manager's own
// thread, so no caller waits on the network. The trail is read back page by
// page with getUserLog.
//
// Threads: addUserLog and getUserLog on the GUI thread; the sending runs on
// the LogTask thread; the answers of the sent records come back to the
// manager on the GUI thread and are only checked for a warning.
class CuKPTClientLogManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    // The process's manager, made on first use (which starts its thread) and
    // never destroyed.
    static CuKPTClientLogManager *getInstance();

    explicit CuKPTClientLogManager(QObject *parent = nullptr);
    // Stops the thread; records still queued are dropped.
    ~CuKPTClientLogManager() override;

    // Queues the record of an operation; returns at once, never fails.
    void addUserLog(int optionId, const QString &detail);
    // Every record queued so far has been handed to the SDK (its answer may
    // still be on its way: AsyncAnswerRelay counts those).
    bool isIdle() const;
    // The record addUserLog queues: now as "yyyy-MM-dd hh:mm:ss", the
    // current user's name (empty before login), the code, and the code's
    // name in the interface language followed by "[detail]" when a detail
    // is given.
    static OstrelLog makeUserLog(int optionId, const QString &detail);
    // The translated name of an operation code; empty for a code without
    // a name (18, 19, 24 and every code outside 1 to 33).
    static QString getLogTypeName(int optionId);

    // One page of the trail (synchronous). Empty texts and an empty code
    // list do not filter. On success the page replaces logs and the paging
    // figures are kept; on failure both are left as they were.
    bool getUserLog(int pageNum, int pageSize, const QString &userName, const QString &keyword,
        const QString &beginTime, const QString &endTime, const std::vector<int> &optionIds,
        std::vector<OstrelLog> &logs);

signals:
    // A Logout record (code 2) was handed to the SDK; queued to the GUI
    // thread. Quitting waits for it.
    void loginoutfinished();

protected:
    bool event(QEvent *event) override;

private:
    std::unique_ptr<LogTask> m_task;
};

/*
 * Hands each command of a batch, in list order, to the operator of its key and reports a result
 * other than 0. A failure does not end the batch. Reports are posted, not sent, so the receiver
 * handles them from the event loop and not in the middle of this loop.
 */
#include "BackupManager.h"

#include "BackupOperator.h"
#include "DownloadProcessFailedEvent.h"

#include <QCoreApplication>
#include <QDebug>

BackupManager::BackupManager(QObject *parent)
    : QObject(parent)
{
}

BackupManager::~BackupManager()
{
    // The operators are children: their destruction stops their workers.
    m_operators.clear();
}

void BackupManager::report(const QString &key, int result)
{
    if (result == 0)
        return;
    qWarning().nospace() << "------ChannelUUID = " << key << " execBackupAction failed, nRet = " << result;
    if (m_receiver)
        QCoreApplication::postEvent(m_receiver, new DownloadProcessFailedEvent(key, result, true));
}

int BackupManager::execBackupAction(const QList<BackupAction> &actions, bool stopThread, bool stopRecording)
{
    for (const BackupAction &action : actions) {
        BackupOperator *op = m_operators.value(action.key);
        if (op) {
            int result = 0;
            switch (action.type) {
            case BackupAction::Start:
                result = op->startBackup(action);
                break;
            case BackupAction::Stop:
                result = op->stopBackup(stopThread, stopRecording);
                break;
            case BackupAction::Pause:
                result = op->pauseBackup();
                break;
            default:
                break;
            }
            report(action.key, result);
            if (action.type == BackupAction::Stop && result == 0) {
                // The key goes at once, so a later Start makes a new operator. The deletion waits
                // because a Stop can come from inside the operator's own event(): it sends
                // progress directly to its receiver, which stops a task at 100 percent.
                m_operators.remove(action.key);
                // Told to stop: nothing more is wanted of it.
                op->deleteLater();
            }
            continue;
        }
        if (action.type == BackupAction::Stop || action.type == BackupAction::Pause)
            continue;
        op = new BackupOperator(action.key, this);
        BackupAction start = action;
        start.type = BackupAction::Start;
        report(action.key, op->startBackup(start));
        // Kept even when the start failed, so the Stop that follows a failure finds the operator
        // and removes it.
        m_operators.insert(action.key, op);
    }
    return 0;
}

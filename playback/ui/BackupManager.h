#pragma once

#include "BackupAction.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

class BackupOperator;

// Runs backup commands: one BackupOperator per task key, made by the task's
// first Start and destroyed once a Stop has removed it. A command that fails
// is logged and, when a receiver is set, posted to it as a failure (1006)
// of its key with the result as code.
// GUI thread only.
class BackupManager : public QObject
{
    Q_OBJECT

public:
    explicit BackupManager(QObject *parent = nullptr);
    ~BackupManager() override;

    // The Stops of the list get both flags. Always 0.
    int execBackupAction(const QList<BackupAction> &actions, bool stopThread, bool stopRecording);

    void setReceiver(QObject *receiver) { m_receiver = receiver; }
    bool hasOperator(const QString &key) const { return m_operators.contains(key); }
    int operatorCount() const { return m_operators.size(); }

private:
    void report(const QString &key, int result);

    QMap<QString, BackupOperator *> m_operators;
    QPointer<QObject> m_receiver;
};

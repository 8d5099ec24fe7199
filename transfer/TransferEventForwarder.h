#pragma once

#include <QMutex>
#include <QObject>

// Receives file-transfer results on the GUI thread, where the transfer
// service hands them over, and posts a copy to a target on another thread.
// detach() (any thread) stops the forwarding before the target goes away;
// the forwarder then deletes itself on the GUI thread.
class TransferEventForwarder : public QObject
{
    Q_OBJECT

public:
    explicit TransferEventForwarder(QObject *target);

    void detach();

protected:
    bool event(QEvent *event) override;

private:
    QMutex m_mutex;
    QObject *m_target; // guarded by m_mutex
};

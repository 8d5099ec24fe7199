#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (the end of a desktop session, a supervisor,
// Ctrl+C) turned into a call on the GUI thread: the handler only writes a
// byte into a self-pipe. One watch per process; needs the application
// object, which becomes its parent.
class TerminationWatch : public QObject
{
    Q_OBJECT

public:
    static void install(std::function<void()> onSignal);

private:
    TerminationWatch(int readFd, std::function<void()> onSignal, QObject *parent);
    void readSignal();

    int m_readFd;
    std::function<void()> m_onSignal;
    QSocketNotifier *m_notifier;
};

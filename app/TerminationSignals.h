#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into QCoreApplication::quit() on the GUI
// thread, so the end of a desktop session runs the program's quit path
// (aboutToQuit, then QSystem::quitApplication). The signal handler only
// writes one byte into a self-pipe; the GUI thread reads it.
//
// Also ignores SIGPIPE: a closed console or peer must give a write error,
// not end the program.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers once; needs the application object, which
    // becomes the parent of the one object.
    static void install();

private:
    explicit TerminationSignals(int readFd, QObject *parent);
    void onSignal();

    int m_readFd;
    QSocketNotifier *m_notifier;
};

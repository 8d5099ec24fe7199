#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into the program's quit on the GUI thread:
// the quit request set by the shell (which logs out first while an operator
// is logged in), or else QCoreApplication::quit(), so the end of a desktop
// session runs the program's quit path (aboutToQuit, then
// QSystem::quitApplication). The signal handler only writes one byte into a
// self-pipe; the GUI thread reads it.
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
    // What a signal does instead of QCoreApplication::quit(); an empty
    // function restores that. GUI thread only.
    static void setQuitRequest(std::function<void()> request);

private:
    explicit TerminationSignals(int readFd, QObject *parent);
    void onSignal();

    int m_readFd;
    QSocketNotifier *m_notifier;
};

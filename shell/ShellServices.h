#pragma once

#include <QObject>

#include <functional>

// How the shell ends the process: QSystem's quit and restart, which never
// return to the caller's work. A replaceable hook so tests record the end
// instead. GUI thread only.
class ShellServices : public QObject
{
    Q_OBJECT

public:
    static ShellServices *getInstance();

    using ProcessEnd = std::function<void(bool isRestart)>;
    void setProcessEnd(ProcessEnd end) { m_processEnd = std::move(end); }
    void quitApplication();
    void restartApplication();

private:
    ShellServices() = default;

    ProcessEnd m_processEnd;
};

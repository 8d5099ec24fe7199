#include "QSystem.h"

#include "AppQuitTaskExec.h"
#include "DisplayLoss.h"
#include "OstrelLog.h"
#include "SingleInstanceApplication.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace {

enum class Ending { Quit, Restart };

std::atomic<bool> g_isEnding { false };

void runQuitTasksWithGrace()
{
    if (appQuitTaskList.isEmpty())
        return;
    QElapsedTimer clock;
    clock.start();
    runAppQuitTasks();
    // Busy on purpose: pending events (a recording's last writes, queued
    // saves) get every chance to run within the grace.
    while (clock.elapsed() < QSystem::kQuitGraceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void writeRestartRecord(const QString &recordPath, const QString &program, const QString &folder, int logoutReason)
{
    QFile record(recordPath);
    QString text = program + QLatin1Char('\n') + folder + QLatin1Char('\n');
    if (logoutReason != 0)
        text += QStringLiteral("%1=%2\n").arg(QLatin1String(QSystem::kLogoutReasonVariable)).arg(logoutReason);
    if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
        record.write(text.toUtf8());
}

void startCopy(int logoutReason)
{
    // A display that is gone ends the program (DisplayLoss). One that is
    // only slow to take a connection (a busy machine) is the copy's to wait
    // for: it tries again for a while, so the operator keeps a program.
    if (DisplayLoss::isLost()) {
        qWarning() << "QSystem::restartApplication: no restart: the display was lost";
        return;
    }
    const QString program = QCoreApplication::applicationFilePath();
    const QString folder = QCoreApplication::applicationDirPath();
    QDir::setCurrent(folder);
    const QString recordPath = qEnvironmentVariable(QSystem::kRestartRecordVariable);
    if (!recordPath.isEmpty()) {
        writeRestartRecord(recordPath, program, folder, logoutReason);
        return;
    }
    QProcess copy;
    copy.setProgram(program);
    copy.setWorkingDirectory(folder);
    // An orderly restart starts a fresh count of crash restarts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(QSystem::kCrashRestartsVariable));
    environment.insert(QString::fromLatin1(QSystem::kRestartedVariable), QStringLiteral("1"));
    environment.remove(QString::fromLatin1(QSystem::kLogoutReasonVariable));
    if (logoutReason != 0)
        environment.insert(QString::fromLatin1(QSystem::kLogoutReasonVariable), QString::number(logoutReason));
    copy.setProcessEnvironment(environment);
    if (!copy.startDetached())
        qWarning() << "QSystem::restartApplication: cannot start" << program << copy.errorString();
}

bool isOffGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

bool endApplication(Ending ending, int logoutReason = 0)
{
    if (isOffGuiThread()) {
        // Quit tasks are widgets: they run on the GUI thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [ending, logoutReason] { endApplication(ending, logoutReason); },
            Qt::QueuedConnection);
        return true;
    }
    if (g_isEnding.exchange(true)) {
        qDebug() << "QSystem: the program is already ending; this"
                 << (ending == Ending::Quit ? "quit" : "restart") << "is ignored";
        return true;
    }
    qInfo() << "QSystem: the program" << (ending == Ending::Quit ? "quits" : "restarts")
            << "(quit tasks, then the end of the process)";
    // From here on a start (the copy of a restart, the operator's next one)
    // is the instance: this one must not wake and then leave it.
    if (auto *single = qobject_cast<SingleInstanceApplication *>(QCoreApplication::instance()))
        single->stopListening();
    runQuitTasksWithGrace();
    if (ending == Ending::Restart)
        startCopy(logoutReason);
    QSystem::endProcess();
}

} // namespace

void QSystem::enableHighDpiScaling()
{
    static const char *const userScaling[] = { "QT_DEVICE_PIXEL_RATIO", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                               "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS" };
    for (const char *name : userScaling) {
        if (qEnvironmentVariableIsSet(name))
            return;
    }
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
}

bool QSystem::quitApplication()
{
    return endApplication(Ending::Quit);
}

bool QSystem::restartApplication(int logoutReason)
{
    return endApplication(Ending::Restart, logoutReason);
}

int QSystem::takeLogoutReason()
{
    const int reason = qEnvironmentVariableIntValue(kLogoutReasonVariable);
    qunsetenv(kLogoutReasonVariable);
    return reason;
}

void QSystem::endProcess()
{
    OZ_WriteAllCacheLog();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

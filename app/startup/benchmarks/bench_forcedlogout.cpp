// Time from an administrator locking a logged-in operator to that
// operator's program showing its login window again: a private Xvfb, the
// demo platform in a process of its own, the program from the build's bin/
// logging in by itself as "operator" (remembered password, automatic
// login, a fresh configuration folder per run). Once the operator's session
// is on the platform the benchmark locks him from an administrator's session
// of its own and stops the clock at the X server's MapNotify of the restarted
// copy's 640x340 login window. The platform ends the session (-6201), the
// program restarts and the copy's window says why. One warm-up run, then the
// median of the runs asked for.
//
//     build-bench/benchmarks/bench_forcedlogout [runs]

#include "LoginWindowWatch.h"
#include "Median.h"
#include "OstrelMessages.h"
#include "ProcessFigures.h"
#include "ZizariSdk.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <signal.h>
#include <vector>


namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kOperatorId = 2;
constexpr int kOperatorsRole = 2;

QJsonObject control(const QString &platform, const QString &dataDir, const QStringList &words)
{
    QProcess ctl;
    ctl.start(platform, QStringList { QStringLiteral("ctl"), QStringLiteral("--data"), dataDir } + words);
    ctl.waitForFinished(30000);
    return QJsonDocument::fromJson(ctl.readAllStandardOutput()).object();
}

bool isOperatorOnline(const QString &platform, const QString &dataDir)
{
    const QJsonArray sessions = control(platform, dataDir, { QStringLiteral("sessions") })
                                    .value(QLatin1String("sessions"))
                                    .toArray();
    for (const QJsonValue &session : sessions) {
        const QJsonObject entry = session.toObject();
        if (entry.value(QLatin1String("user")).toString() == QLatin1String("operator")
            && entry.value(QLatin1String("server")).toString() == QLatin1String("platform")
            && entry.value(QLatin1String("loggedIn")).toBool())
            return true;
    }
    return false;
}

int setOperatorLocked(int admin, bool isLocked)
{
    OstrelModifyUserRequestMessage request;
    OstrelUser user;
    user.set_id(kOperatorId);
    user.set_user_name("operator");
    user.set_role_id(kOperatorsRole);
    user.set_user_state(isLocked ? 1 : 0);
    request.setUser(user);
    request.addRoleID(kOperatorsRole);
    OstrelModifyUserResponseMessage answer;
    return KPT_ModifyUser(admin, request, answer);
}

// The processes running the program file (the restarted copies).
QList<qint64> processesOf(const QString &program)
{
    QList<qint64> pids;
    const QString target = QFileInfo(program).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == target)
            pids.append(pid);
    }
    return pids;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString program = QStringLiteral(CORVANE_PROGRAM_DIR "/corvane");
    const QString platformProgram = QStringLiteral(CORVANE_PLATFORM_PROGRAM);
    QTemporaryDir dir;
    // The remembered password's key, shared with the program.
    const QByteArray keyFile = dir.filePath(QStringLiteral("transkey")).toUtf8();
    qputenv("ZIZARI_TRANSKEY_FILE", keyFile);

    LoginWindowWatch watch;
    if (!watch.start())
        return 1;

    const QString dataDir = dir.filePath(QStringLiteral("platform"));
    const int port = ProcessFigures::freeLoopbackPort();
    QProcess platform;
    platform.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    platform.setStandardOutputFile(QProcess::nullDevice());
    platform.start(platformProgram, { QStringLiteral("--data"), dataDir, QStringLiteral("--port"), QString::number(port) });
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    int admin = 0;
    QElapsedTimer waited;
    waited.start();
    while (KPT_Login("127.0.0.1", port, "admin", "admin123", &admin, nullptr, nullptr) != 0) {
        if (waited.elapsed() > kTimeoutMs) {
            std::fprintf(stderr, "the platform %s did not start\n", qPrintable(platformProgram));
            return 1;
        }
        QThread::msleep(200);
    }

    std::vector<qint64> times;
    for (int i = 0; i <= runs; ++i) {
        if (setOperatorLocked(admin, false) != 0) {
            std::fprintf(stderr, "cannot unlock the operator\n");
            return 1;
        }
        QTemporaryDir home;
        {
            QSettings config(home.filePath(QStringLiteral("config/corvane/config.ini")), QSettings::IniFormat);
            config.setValue(QStringLiteral("loginSettings/username"), QStringLiteral("operator"));
            config.setValue(QStringLiteral("loginSettings/password"),
                QString::fromStdString(KPT_TransEncrypt(std::string("operator123"))));
            config.setValue(QStringLiteral("loginSettings/serverIp"), QStringLiteral("127.0.0.1"));
            config.setValue(QStringLiteral("loginSettings/serverPort"), port);
            config.setValue(QStringLiteral("loginSettings/loginRememberPass"), true);
            config.setValue(QStringLiteral("loginSettings/loginAuto"), true);
        }
        QProcess corvane;
        watch.startProgram(corvane, program, home.path());
        waited.restart();
        while (!isOperatorOnline(platformProgram, dataDir)) {
            if (waited.elapsed() > kTimeoutMs) {
                std::fprintf(stderr, "run %d: the operator's program did not log in\n", i);
                return 1;
            }
            QThread::msleep(100);
        }
        // The first window settles before the lock.
        QThread::msleep(1000);
        watch.drainEvents();

        QElapsedTimer clock;
        clock.start();
        if (setOperatorLocked(admin, true) != 0) {
            std::fprintf(stderr, "cannot lock the operator\n");
            return 1;
        }
        const qint64 answered = clock.elapsed();
        const qint64 mapped = watch.waitForLoginMapped(clock, kTimeoutMs);
        corvane.waitForFinished(10000);
        for (qint64 pid : processesOf(program))
            ::kill(pid_t(pid), SIGTERM);
        QThread::msleep(500);
        if (mapped < 0) {
            std::fprintf(stderr, "run %d: no login window within %d ms of the lock\n", i, kTimeoutMs);
            return 1;
        }
        if (i == 0) {
            std::printf("warm-up run: %lld ms (the lock answered after %lld ms)\n", static_cast<long long>(mapped),
                static_cast<long long>(answered));
            continue;
        }
        times.push_back(mapped);
        std::printf("run %d: %lld ms (the lock answered after %lld ms)\n", i, static_cast<long long>(mapped),
            static_cast<long long>(answered));
    }
    std::printf("lock to the login window mapped again, median of %d: %lld ms (goal 2000)\n", runs,
        static_cast<long long>(median(times)));
    KPT_Logout("admin", admin);
    KPT_SDKCleanup();
    platform.terminate();
    platform.waitForFinished(10000);
    return 0;
}

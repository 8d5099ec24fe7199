// The SDK's judge of a silent platform at its real limit. A test run gives
// every other test a far longer one (ZIZARI_SILENCE_MS, cmake/run-test.sh),
// since their platform shares the test's starved process; this test drops
// it. Its platform is the program corvane-platform in a process of its own,
// stopped and continued with signals: stopped for good, it is silent, and
// the session is judged lost once the limit has passed; stopped for half
// the limit, its answers come late but within it, and the session stays.

#include "CorvaneTestMain.h"
#include "OstrelMessages.h"
#include "SdkConnection.h"
#include "ZizariSdk.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <signal.h>

#include <vector>

namespace {

struct StateReport {
    int type = 0;
    int handle = 0;
    qint64 atMs = 0; // on g_clock
};

QMutex g_mutex;
QElapsedTimer g_clock;
std::vector<StateReport> g_reports;

int onState(int type, int handle)
{
    QMutexLocker lock(&g_mutex);
    g_reports.push_back({ type, handle, g_clock.elapsed() });
    return 0;
}

// The report that ended the session of handle; type 0 while none came.
StateReport endOf(int handle)
{
    QMutexLocker lock(&g_mutex);
    for (const StateReport &report : g_reports) {
        if (report.handle == handle && (report.type == 4 || report.type == 5))
            return report;
    }
    return StateReport();
}

// A request the platform answers at once: true when it did.
bool isAnswered(int handle)
{
    OstrelGetOrgaRequestMessage request;
    OstrelGetOrgaResponseMessage response;
    return KPT_GetOrgas(handle, request, response) == 0;
}

} // namespace

class TestZizariSilence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void silentPlatformIsJudgedLostAfterTheLimit();
    void lateAnswersWithinTheLimitKeepTheSession();

private:
    int login();
    // SIGSTOP and SIGCONT to the platform's process.
    void pausePlatform();
    void resumePlatform();

    QTemporaryDir m_dir;
    QProcess m_platform;
    int m_port = 0;
};

void TestZizariSilence::initTestCase()
{
    qunsetenv("ZIZARI_SILENCE_MS");
    QCOMPARE(zizari::SdkConnection::silenceMs(), zizari::SdkConnection::kSilenceMs);
    g_clock.start();
    m_platform.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0: the platform names the port it took in its "serving on" line.
    m_platform.start(QStringLiteral(CORVANE_PROGRAM_DIR "/corvane-platform"),
        { "--data", m_dir.filePath(QStringLiteral("data")), "--port", "0" });
    QVERIFY(m_platform.waitForStarted());
    const QRegularExpression serving(QStringLiteral("serving on 127\\.0\\.0\\.1:(\\d+),"));
    QByteArray log;
    QElapsedTimer started;
    started.start();
    while (m_port == 0 && m_platform.state() == QProcess::Running
        && started.elapsed() < corvanetest::waitLimitMs(120000)) {
        if (!m_platform.canReadLine() && !m_platform.waitForReadyRead(1000))
            continue;
        while (m_platform.canReadLine()) {
            const QByteArray line = m_platform.readLine();
            log += line;
            const QRegularExpressionMatch match = serving.match(QString::fromLocal8Bit(line));
            if (match.hasMatch())
                m_port = match.captured(1).toInt();
        }
    }
    QVERIFY2(m_port > 0, log.constData());
    // What the platform prints later is not read: a full pipe must not stop it.
    m_platform.setStandardOutputFile(QProcess::nullDevice());
    KPT_SDKInit("silence-test", nullptr, nullptr);
    KPT_StartConnectionStateCallBack(onState);
}

void TestZizariSilence::cleanupTestCase()
{
    if (m_platform.state() != QProcess::NotRunning) {
        resumePlatform();
        m_platform.kill();
        m_platform.waitForFinished();
    }
    KPT_SDKCleanup();
}

int TestZizariSilence::login()
{
    int handle = 0;
    int userId = 0;
    std::string cmuId;
    const int code = KPT_Login("127.0.0.1", m_port, "admin", "admin123", &handle, &userId, &cmuId);
    return code == 0 ? handle : -code;
}

void TestZizariSilence::pausePlatform()
{
    ::kill(pid_t(m_platform.processId()), SIGSTOP);
}

void TestZizariSilence::resumePlatform()
{
    ::kill(pid_t(m_platform.processId()), SIGCONT);
}

void TestZizariSilence::silentPlatformIsJudgedLostAfterTheLimit()
{
    const int handle = login();
    QVERIFY2(handle > 0, qPrintable(QString::number(handle)));
    // Silence counts from the last byte heard: the answer to a request sent
    // after the clock started, the platform stopped right after it.
    QElapsedTimer clock;
    clock.start();
    const qint64 startedAtMs = g_clock.elapsed();
    QVERIFY(isAnswered(handle));
    pausePlatform();
    const auto resume = qScopeGuard([this] { resumePlatform(); });
    const int limitMs = zizari::SdkConnection::kSilenceMs;
    QTRY_VERIFY_WITH_TIMEOUT(endOf(handle).type != 0, int(corvanetest::allowedMs(limitMs)) + 10000);
    const StateReport end = endOf(handle);
    QCOMPARE(end.type, 5);
    const qint64 lostAfterMs = end.atMs - startedAtMs;
    // Never before the limit (the judge counts only time its thread ran),
    // and not much after it.
    QVERIFY2(lostAfterMs >= limitMs, qPrintable(corvanetest::boundMessage(lostAfterMs, limitMs)));
    CORVANE_VERIFY_WITHIN(lostAfterMs, limitMs);
    QCOMPARE(isAnswered(handle), false);
}

void TestZizariSilence::lateAnswersWithinTheLimitKeepTheSession()
{
    const int handle = login();
    QVERIFY2(handle > 0, qPrintable(QString::number(handle)));
    QVERIFY(isAnswered(handle));
    // Half the limit without a byte (a heartbeat goes unanswered meanwhile),
    // then the platform answers what waited: a margin of half the limit
    // for a platform that gets the processor late.
    pausePlatform();
    QThread::msleep(zizari::SdkConnection::kSilenceMs / 2);
    resumePlatform();
    QVERIFY(isAnswered(handle));
    QCOMPARE(endOf(handle).type, 0);
    KPT_Logout("admin", handle);
}

CORVANE_TEST_GUILESS_MAIN(TestZizariSilence)
#include "tst_zizarisilence.moc"

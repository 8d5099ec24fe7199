/*
 * Runs the platform as a separate process on a temporary data folder and checks it from outside,
 * through SDK logins, its ctl command line, its files and its database. initTestCase starts the
 * process and reads its port from the output; the later methods share that process, its port and
 * its folder. Qt Test runs the slots in the order they are declared, and that order matters.
 * stopsOnTerminate looks in the journal for the logins made before it and ends the shared process.
 * addsRecentFacesUnlessAsked then starts processes of its own on the same folder.
 */
#include "CorvaneTestMain.h"
#include "ZizariSdk.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The program corvane-platform, run as its own process.
class TestPlatformProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void freshDataFolderIsPrivate();
    void controlAnswers();
    void helpListsEveryCommand();
    void login_data();
    void login();
    void stopsOnTerminate();
    void addsRecentFacesUnlessAsked();

private:
    QJsonObject control(const QStringList &words);
    QString program() const { return QStringLiteral(CORVANE_PROGRAM_DIR "/corvane-platform"); }

    // Declared before m_platform and so destroyed after it: the process is gone before its folder
    // is removed.
    QTemporaryDir m_dir;
    QString m_data;
    QProcess m_platform;
    QByteArray m_log; // what the platform printed before serving
    int m_port = 0;
};

void TestPlatformProgram::initTestCase()
{
    // Neither "fresh" nor "data" exists yet, so the platform has to create the folder itself, and
    // freshDataFolderIsPrivate can judge the permissions it chose.
    m_data = m_dir.filePath(QStringLiteral("fresh/data"));
    // Standard output and standard error arrive as one stream, so the serving line is found on
    // either, and the later search for passwords covers both.
    m_platform.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0: the platform takes free ports and names its own in the
    // "serving on" line, so no other process can take it in between.
    m_platform.start(program(), { "--data", m_data, "--port", "0" });
    QVERIFY(m_platform.waitForStarted());
    const QRegularExpression serving(QStringLiteral("serving on 127\\.0\\.0\\.1:(\\d+),"));
    // Seeding may take a while under the sanitizers.
    while (m_port == 0 && m_platform.state() == QProcess::Running) {
        // Waits only when no whole line is buffered, since waiting with a line already there could
        // time out for nothing. A timeout or an early exit leaves m_port at 0, and the check below
        // then prints the output so far.
        if (!m_platform.canReadLine() && !m_platform.waitForReadyRead(120000))
            break;
        while (m_platform.canReadLine()) {
            const QByteArray line = m_platform.readLine();
            m_log += line;
            const QRegularExpressionMatch match = serving.match(QString::fromLocal8Bit(line));
            if (match.hasMatch())
                m_port = match.captured(1).toInt();
        }
    }
    QVERIFY2(m_port > 0, m_log.constData());
    QVERIFY(QFileInfo::exists(m_data + QStringLiteral("/ctl.sock")));
    KPT_SDKInit("program-test", nullptr, nullptr);
}

void TestPlatformProgram::cleanupTestCase()
{
    KPT_SDKCleanup();
    // After stopsOnTerminate the process is normally gone; this ends it when an earlier failure
    // left it running.
    if (m_platform.state() != QProcess::NotRunning) {
        m_platform.kill();
        m_platform.waitForFinished();
    }
}

// Runs one ctl command against the shared data folder and parses its standard output as JSON. A
// timeout or output that is not a JSON object gives an empty object, whose "ok" reads as false and
// whose other fields read as empty.
QJsonObject TestPlatformProgram::control(const QStringList &words)
{
    QProcess ctl;
    ctl.start(program(), QStringList { "ctl", "--data", m_data } + words);
    if (!ctl.waitForFinished(30000))
        return QJsonObject();
    return QJsonDocument::fromJson(ctl.readAllStandardOutput()).object();
}

void TestPlatformProgram::freshDataFolderIsPrivate()
{
    // In Qt's permission flags the group bits are 0x70 and the bits for others 0x07, both within
    // 0xff. The owner's bits lie above, so the comparisons ignore them.
    const QFile::Permissions groupOrOther(0xff);
    QCOMPARE(QFileInfo(m_data).permissions() & groupOrOther, QFile::Permissions());
    for (const char *name : { "platform.db", "journal.jsonl", "ctl.sock" }) {
        const QFileInfo file(m_data + QLatin1Char('/') + QLatin1String(name));
        QVERIFY2(file.exists(), name);
        QCOMPARE(file.permissions() & groupOrOther, QFile::Permissions());
    }
}

void TestPlatformProgram::controlAnswers()
{
    const QJsonObject reply = control({ "sessions" });
    QVERIFY(reply.value(QLatin1String("ok")).toBool());
    QVERIFY(reply.value(QLatin1String("sessions")).isArray());
    QVERIFY(!control({ "no-such-command" }).value(QLatin1String("ok")).toBool());
}

void TestPlatformProgram::helpListsEveryCommand()
{
    // The commands a "ctl help" run lists, without and with a platform.
    const auto listed = [this](const QString &data) {
        QProcess help;
        help.start(program(), { "ctl", "--data", data, "help" });
        QStringList names;
        if (!help.waitForFinished(30000) || help.exitCode() != 0)
            return names;
        // An entry is two spaces, the name, at least two more spaces and a description. Names
        // described as "(undocumented)" are dropped, so a command documented in only one of the
        // two runs makes the lists differ.
        const QRegularExpression entry(QStringLiteral("^  ([a-z0-9-]+)  +(\\S.*)$"));
        for (const QString &line : QString::fromUtf8(help.readAllStandardOutput()).split('\n')) {
            const QRegularExpressionMatch match = entry.match(line);
            if (match.hasMatch() && match.captured(2) != QLatin1String("(undocumented)"))
                names << match.captured(1);
        }
        return names;
    };
    // Without a running platform too: the list is the program's own.
    const QStringList own = listed(m_dir.filePath("nothing-runs-here"));
    QVERIFY(own.contains("help") && own.contains("sessions"));
    // The running platform lists every command it runs, its modules' too,
    // each with its line.
    const QStringList running = listed(m_data);
    // Checked on the running platform's list; the equality below then requires the same names in
    // the program's own list.
    QVERIFY(running.contains("compare") && running.contains("thermal"));
    QCOMPARE(running, own);
    QVERIFY(control({ "no-such-command" }).value(QLatin1String("error")).toString().contains("ctl help"));
}

void TestPlatformProgram::login_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("code");
    QTest::newRow("administrator") << QByteArray("admin") << QByteArray("admin123") << 0;
    QTest::newRow("wrong password") << QByteArray("admin") << QByteArray("admin") << -7002;
    QTest::newRow("unknown user") << QByteArray("nobody") << QByteArray("x") << -7001;
    // The password is right here, so the code reports the lock itself and not a mismatch.
    QTest::newRow("locked user") << QByteArray("locked") << QByteArray("locked123") << -7006;
}

void TestPlatformProgram::login()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(int, code);
    int handle = 0;
    int userId = 0;
    std::string cmuId;
    QCOMPARE(KPT_Login("127.0.0.1", m_port, user.constData(), password.constData(), &handle, &userId, &cmuId),
        code);
    // A refused login has no session to look up or to log out.
    if (code != 0)
        return;
    QVERIFY(handle > 0);
    QCOMPARE(userId, 1);
    QCOMPARE(cmuId, std::string("CMU-0001"));
    const QJsonArray sessions = control({ "sessions" }).value(QLatin1String("sessions")).toArray();
    // Exactly one session may be open, the one just made, and its handle must be the one the SDK
    // returned. The logout at the end keeps this session from outliving its row.
    QCOMPARE(sessions.size(), 1);
    QCOMPARE(sessions.first().toObject().value(QLatin1String("handle")).toInt(), handle);
    KPT_Logout(user.constData(), handle);
}

void TestPlatformProgram::stopsOnTerminate()
{
    // On Unix this sends SIGTERM. A normal exit with code 0 shows that the program handled the
    // signal and shut down by itself, since an unhandled one would count as a crash exit.
    m_platform.terminate();
    QVERIFY(m_platform.waitForFinished(30000));
    QCOMPARE(m_platform.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_platform.exitCode(), 0);
    QFile journal(m_data + QStringLiteral("/journal.jsonl"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray text = journal.readAll();
    QVERIFY(text.contains("KPT_Login"));
    QVERIFY(!text.contains("admin123"));
    // m_log holds the lines read during startup and readAll the rest, so together they are the
    // output of the whole run.
    const QByteArray log = m_log + m_platform.readAll();
    QVERIFY(log.contains("serving on"));
    for (const char *secret : { "admin123", "locked123" })
        QVERIFY2(!log.contains(secret), secret);
}

void TestPlatformProgram::addsRecentFacesUnlessAsked()
{
    // The face snapshots of the first start cover the last day (one every
    // 20 minutes). Moved back an hour, a start with --no-recent-faces adds
    // none; moved back another, a start without it the two hours'.
    const auto facesAfter = [this](const QString &statement) {
        // Stays -1 if opening, the statement or the count fails, which can never pass for a real
        // number of rows.
        int count = -1;
        {
            // The inner block destroys the query and the connection handle before removeDatabase,
            // which Qt requires; otherwise it warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("faces"));
            db.setDatabaseName(m_data + QStringLiteral("/platform.db"));
            QSqlQuery q(db);
            if (db.open() && (statement.isEmpty() || q.exec(statement))
                && q.exec(
                    QStringLiteral("SELECT COUNT(*) FROM snapshots_stored WHERE kind = 1 AND channel_uid = "
                                   "'DEV00013_001'"))
                && q.next())
                count = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("faces"));
        return count;
    };
    // Shifts the snapshots of kind 1 on all channels, while the count looks at one channel. A day
    // at one every 20 minutes is 24 * 3 = 72, and moving them does not change that number.
    const QString hourBack
        = QStringLiteral("UPDATE snapshots_stored SET snap_time = strftime('%Y-%m-%d %H:%M:%S', "
                         "snap_time, '-1 hour') WHERE kind = 1");
    // The round without recent faces must come first. It adds nothing, so the second round still
    // counts 72 and moves them a second hour back.
    for (const bool isAsked : { false, true }) {
        QCOMPARE(facesAfter(hourBack), 72);
        QProcess again;
        again.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args { "--data", m_data, "--port", "0" };
        if (!isAsked)
            args << QStringLiteral("--no-recent-faces");
        again.start(program(), args);
        QByteArray log;
        while (!log.contains("serving on") && again.waitForReadyRead(120000))
            log += again.readAll();
        QVERIFY2(log.contains("serving on"), log.constData());
        again.terminate();
        QVERIFY(again.waitForFinished(30000));
        // The empty statement only counts. A gap of two hours at three an hour gives 6 new
        // snapshots, or 7 when one more 20-minute step falls due by the time of the start.
        const int added = facesAfter(QString()) - 72;
        QVERIFY2(isAsked ? added >= 6 && added <= 7 : added == 0, qPrintable(QString::number(added)));
    }
}

CORVANE_TEST_GUILESS_MAIN(TestPlatformProgram)
#include "tst_platformprogram.moc"

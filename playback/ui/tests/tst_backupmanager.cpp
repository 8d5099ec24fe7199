/*
 * Sends Start, Pause and Stop actions straight to a BackupManager and checks what comes back
 * through the receiver, the platform's journal, the log and the MP4 files. start() only prepares
 * an action with its own receiver and folder; the download begins when a test passes that action
 * to execBackupAction(). Later commands find the download by its key. A download that is complete
 * or has failed is still known to the manager until Stop. Each test creates its manager, and
 * cleanup() destroys it before waiting for the worker threads.
 */
#include "BackupManager.h"
#include "BackupOperator.h"
#include "CorvaneTestMain.h"
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "PlayUrl.h"
#include "PlayerTestFixture.h"
#include "WorkThread.h"

#include <QtTest>

// The backup engine driven directly against the demo platform: record
// ranges downloaded into MP4 files, paused, continued, stopped, and every
// failure reported as an event, so no task waits for ever.
class TestBackupManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void downloadOfSixtySeconds();
    void pauseThenStart();
    void streamEvents_data();
    void streamEvents();
    void filesRollOverAtTheMaximum();
    void secondStartOpensNothing();
    void failedStartsAreReported_data();
    void failedStartsAreReported();

private:
    // Keeps what a download needs alive for the length of a test. The action holds a plain pointer
    // to the receiver, and since that object is on the heap, its address stays the same when a Run
    // is moved.
    struct Run {
        std::unique_ptr<MediaTestReceiver> receiver = std::make_unique<MediaTestReceiver>();
        std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
        BackupAction action;
    };
    // A Start of [begin, begin + seconds] two days ago on the channel.
    Run start(const QString &uid, int seconds, int beginMinute = 10);
    // Makes a Pause or a Stop for a download that was started with the same key.
    BackupAction command(const QString &key, int type) const;
    int opensOf(const QString &uid) const;
    static QStringList mp4Files(const QString &folder);
    static QJsonObject probe(const QString &file);

    // Shared by all tests, so the journal grows over the run and checks use counts taken
    // beforehand.
    std::unique_ptr<PlayerTestFixture> m_fixture;
    std::unique_ptr<BackupManager> m_manager;
};

void TestBackupManager::initTestCase()
{
    m_fixture = std::make_unique<PlayerTestFixture>();
    QVERIFY(m_fixture->isReady());
}

void TestBackupManager::cleanup()
{
    // The manager goes first, so that its workers are told to end before the pool is waited for.
    m_manager.reset();
    QVERIFY(WorkThread::waitForPool(30000));
    // One row of failedStartsAreReported() lowers the limit to 1, which would starve the tests
    // after it.
    WorkThread::setMaxPoolThreads(WorkThread::kMaxPoolThreads);
}

// Starts nothing by itself. The range begins in the current hour two days ago: at 14:25 with the
// default minute it runs from 14:10:00, and 60 seconds end it at 14:11:00.
TestBackupManager::Run TestBackupManager::start(const QString &uid, int seconds, int beginMinute)
{
    const QString format = "yyyy-MM-dd hh:mm:ss";
    const QDateTime base = QDateTime::currentDateTime().addDays(-2);
    const QDateTime begin(base.date(), QTime(base.time().hour(), beginMinute, 0));
    Run run;
    run.action.type = BackupAction::Start;
    run.action.receiver = run.receiver.get();
    // The channel and both times, joined by underscores. Two calls with the same arguments in the
    // same hour give the same key.
    run.action.key = uid + "_" + begin.toString(format) + "_" + begin.addSecs(seconds).toString(format);
    run.action.URL = m_fixture->playUrl(
        uid, 1, 2, begin.toString(format), begin.addSecs(seconds).toString(format), begin.toString(format));
    // Two levels that don't exist yet, so a download has to create them before it can write.
    run.action.folder = run.folder->filePath("Cam 1/range");
    run.action.prefix = "Cam 1";
    return run;
}

// Needs no address, folder or receiver, because the manager already has those from the Start
// action.
BackupAction TestBackupManager::command(const QString &key, int type) const
{
    BackupAction action;
    action.type = type;
    action.key = key;
    return action;
}

// Filters on the channel, so a second download on another channel doesn't change the number.
int TestBackupManager::opensOf(const QString &uid) const
{
    int count = 0;
    for (const QJsonValue &line : m_fixture->platform().journalOf("KPT_PlayBackOpen")) {
        if (line.toObject().value("fields").toObject().value("channel").toString() == uid)
            ++count;
    }
    return count;
}

// Looks only in the given folder, sorted by name. The names differ just in their 14-digit times,
// so this is also the order of time.
QStringList TestBackupManager::mp4Files(const QString &folder)
{
    QStringList files;
    for (const QFileInfo &info : QDir(folder).entryInfoList({ "*.mp4" }, QDir::Files, QDir::Name))
        files.append(info.filePath());
    return files;
}

// Reads the video codec and the length with ffprobe. When it can't run or can't read the file, the
// JSON is empty and the result is an empty codec and a length of 0, so the caller's comparisons
// fail.
QJsonObject TestBackupManager::probe(const QString &file)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name:format=duration", "-of",
            "json", file });
    ffprobe.waitForFinished(60000);
    const QJsonObject json = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    // ffprobe writes the duration as text, so it is converted by way of a string; asking the JSON
    // value for a number would give 0.
    return QJsonObject { { "codec", json.value("streams").toArray().at(0).toObject().value("codec_name") },
        { "duration", json.value("format").toObject().value("duration").toString().toDouble() } };
}

// The plain case from start to finish: progress, file name, codec, length, and what the log may
// contain.
void TestBackupManager::downloadOfSixtySeconds()
{
    m_manager = std::make_unique<BackupManager>();
    LogCapture log;
    Run run = start("DEV00002_001", 60);
    QVERIFY(!run.action.URL.isEmpty());
    m_manager->execBackupAction({ run.action }, true, false);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return !run.receiver->progress.isEmpty() && run.receiver->progress.last().percent == 100; },
        300000)); // a loaded machine downloads slowly; this only bounds a hang
    // Reaching 100 doesn't remove the download. Stop does so at once, while the worker may need a
    // little longer to close the file, hence the wait for the pool.
    m_manager->execBackupAction({ command(run.action.key, BackupAction::Stop) }, true, false);
    QVERIFY(!m_manager->hasOperator(run.action.key));
    QVERIFY(WorkThread::waitForPool(30000));

    QVERIFY(run.receiver->downloadFailures.isEmpty());
    const QList<MediaTestReceiver::Progress> progress = run.receiver->progress;
    // All reports before the last must stay at 99 or below, so 100 is reported once and only at
    // the end.
    for (int i = 0; i < progress.size() - 1; ++i)
        QVERIFY2(progress.at(i).percent <= 99, qPrintable(QString::number(progress.at(i).percent)));
    const QStringList files = mp4Files(run.action.folder);
    QCOMPARE(files.size(), 1);
    // The prefix, then the first and last time as 14 digits each.
    QVERIFY2(QRegularExpression("/Cam 1_\\d{14}_\\d{14}\\.mp4$").match(files.first()).hasMatch(),
        qPrintable(files.first()));
    const QJsonObject info = probe(files.first());
    QCOMPARE(info.value("codec").toString(), QString("h264"));
    // One second of tolerance either way for a range of 60 seconds.
    QVERIFY2(qAbs(info.value("duration").toDouble() - 60) <= 1, qPrintable(QString::number(info.value("duration").toDouble())));

    // The media password never reaches the log.
    QMap<QString, QString> fields;
    QVERIFY(PlayUrl::parse(run.action.URL, fields));
    const QString password = fields.value("password");
    QVERIFY(!password.isEmpty());
    // The password is searched for as it is and in its percent-encoded form, as it can appear in a
    // URL.
    for (const QString &line : log.lines())
        QVERIFY2(!line.contains("password=" + password) && !line.contains(QUrl::toPercentEncoding(password)),
            qPrintable(line));
    // Proves that the address was logged with the password masked. Without it the loop above would
    // also pass if nothing had been logged.
    QVERIFY(log.count("password=***") >= 1);
}

// Starting a paused download again must go on with the open stream and the same file.
void TestBackupManager::pauseThenStart()
{
    m_manager = std::make_unique<BackupManager>();
    Run run = start("DEV00002_002", 60);
    const int before = m_fixture->platform().journalOf("OstrelPlayBackRequestMessage").size();
    m_manager->execBackupAction({ run.action }, true, false);
    QVERIFY(PlatformHarness::waitFor([&] { return !run.receiver->progress.isEmpty(); }, 60000));
    m_manager->execBackupAction({ command(run.action.key, BackupAction::Pause) }, true, false);
    // Begins after the pause, so only messages from the second start onwards are counted.
    LogCapture log;
    // The same action as at first. Its key is already known, so the manager continues that
    // download.
    m_manager->execBackupAction({ run.action }, true, false);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return !run.receiver->progress.isEmpty() && run.receiver->progress.last().percent == 100; },
        300000)); // a loaded machine downloads slowly; this only bounds a hang
    m_manager->execBackupAction({ command(run.action.key, BackupAction::Stop) }, true, false);
    QVERIFY(WorkThread::waitForPool(30000));

    const QJsonArray lines = m_fixture->platform().journalOf("OstrelPlayBackRequestMessage");
    QList<int> codes;
    QStringList times;
    for (int i = before; i < lines.size(); ++i) {
        const QJsonObject fields = lines.at(i).toObject().value("fields").toObject();
        codes.append(fields.value("ctrl_code").toInt());
        times.append(fields.value("play_rec_time").toString());
    }
    // Just two requests, 12 and then 13, from the first start to the stop. The last one carries no
    // time, so the stream goes on from where it stood.
    QCOMPARE(codes, (QList<int> { 12, 13 }));
    QCOMPARE(times.last(), QString());
    const QStringList logged = log.lines();
    // The second start logs this line exactly once. count_if returns a signed long here and
    // QCOMPARE needs equal types, which is why the expected value is 1L.
    QCOMPARE(std::count_if(logged.cbegin(), logged.cend(),
                 [](const QString &line) {
                     return line.startsWith("startRecordMediaStream failed");
                 }),
        1L);
    // A pause doesn't split the recording.
    QCOMPARE(mp4Files(run.action.folder).size(), 1);
}

void TestBackupManager::streamEvents_data()
{
    // The command for the platform, then the code and the flag that the receiver must get for it.
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("flag");
    QTest::newRow("dropped connection") << QStringList { "stream-drop", "--channel", "DEV00002_003" } << 4 << false;
    QTest::newRow("stream error -4011")
        << QStringList { "stream-event", "--channel", "DEV00002_003", "--code", "-4011" } << -4011 << true;
    // -5019 produces nothing: the -4011 sent after it is the only failure.
    QTest::newRow("-5019 then -4011")
        << QStringList { "stream-event", "--channel", "DEV00002_003", "--code", "-5019" } << -4011 << true;
}

void TestBackupManager::streamEvents()
{
    QFETCH(QStringList, control);
    QFETCH(int, code);
    QFETCH(bool, flag);
    m_manager = std::make_unique<BackupManager>();
    Run run = start("DEV00002_003", 60);
    m_manager->execBackupAction({ run.action }, true, false);
    // The stream has to be open before an event can be sent to it.
    QVERIFY(PlatformHarness::waitFor([&] { return !run.receiver->progress.isEmpty(); }, 60000));
    // Paused, the stream stays open and waits for the event.
    m_manager->execBackupAction({ command(run.action.key, BackupAction::Pause) }, true, false);
    QVERIFY(m_fixture->platform().control(control));
    // Used by the last row only. If -5019 were reported as well, the list below would hold two
    // entries.
    if (control.contains("-5019"))
        QVERIFY(m_fixture->platform().control({ "stream-event", "--channel", "DEV00002_003", "--code", "-4011" }));
    QVERIFY(PlatformHarness::waitFor([&] { return !run.receiver->downloadFailures.isEmpty(); }, 60000));
    // Gives a second report time to arrive, so that the comparison with a list of one entry also
    // catches duplicates.
    QTest::qWait(200);
    QCOMPARE(run.receiver->downloadFailures, (QList<QPair<int, bool>> { { code, flag } }));
}

// With a limit of 1 MB the recording is spread over several files, each closed soon after it has
// passed the limit.
void TestBackupManager::filesRollOverAtTheMaximum()
{
    m_manager = std::make_unique<BackupManager>();
    Run run = start("DEV00005_004", 2);
    run.action.maxSizeMb = 1;
    m_manager->execBackupAction({ run.action }, true, false);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return !run.receiver->progress.isEmpty() && run.receiver->progress.last().percent == 100; },
        300000)); // a loaded machine downloads slowly; this only bounds a hang
    m_manager->execBackupAction({ command(run.action.key, BackupAction::Stop) }, true, false);
    QVERIFY(WorkThread::waitForPool(30000));
    const QStringList files = mp4Files(run.action.folder);
    qint64 total = 0;
    for (const QString &file : files)
        total += QFileInfo(file).size();
    QVERIFY2(files.size() >= 3, qPrintable(QString::number(total)));
    // Rounds the total up to whole megabytes: 2621440 bytes, which is 2.5 MB, plus 1048575 and
    // shifted by 20 gives 3 files. This holds while the files exceed the limit by only a little.
    QCOMPARE(files.size(), int((total + (1 << 20) - 1) >> 20));
    // Every file but the last was closed as soon as it passed 1 MB.
    QStringList byTime = files;
    for (int i = 0; i < files.size(); ++i) {
        const qint64 size = QFileInfo(files.at(i)).size();
        // The last file is recognised by its size and not by its place in the list, since it alone
        // may be below 1 MB.
        if (size < (1 << 20))
            continue;
        // A file may go over by less than 200 KB, so it must stay under 1253376 bytes.
        QVERIFY2(size < (1 << 20) + 200 * 1024, qPrintable(QString::number(size)));
    }
}

void TestBackupManager::secondStartOpensNothing()
{
    m_manager = std::make_unique<BackupManager>();
    Run run = start("DEV00002_004", 60);
    const int opens = opensOf("DEV00002_004");
    LogCapture log;
    // Both starts are in one call, so the second finds the key in use before any data has arrived.
    // It is logged and otherwise ignored.
    m_manager->execBackupAction({ run.action, run.action }, true, false);
    QVERIFY(PlatformHarness::waitFor([&] { return !run.receiver->progress.isEmpty(); }, 60000));
    QCOMPARE(log.count("startBackup is on!"), 1);
    // Compared with the count from before, as earlier tests may have used this channel.
    QCOMPARE(opensOf("DEV00002_004"), opens + 1);
}

void TestBackupManager::failedStartsAreReported_data()
{
    // The word chooses the preparation in the test, and the code is what the receiver must be
    // told.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code");
    QTest::newRow("empty URL") << "url" << -1;
    QTest::newRow("stream that cannot open") << "open" << -5021;
    QTest::newRow("no pool thread") << "pool" << int(WorkThread::kNoPoolThread);
}

void TestBackupManager::failedStartsAreReported()
{
    QFETCH(QString, how);
    QFETCH(int, code);
    m_manager = std::make_unique<BackupManager>();
    // Needed only for the row with the full pool. It uses another channel, so the failure set for
    // the tested one doesn't reach it.
    Run other = start("DEV00002_006", 60);
    Run run = start("DEV00002_005", 60);
    m_manager->setReceiver(run.receiver.get());
    LogCapture log;
    if (how == "url")
        run.action.URL.clear();
    if (how == "open")
        QVERIFY(m_fixture->platform().control({ "stream-open-fail", "--channel", "DEV00002_005", "--code", "-5021" }));
    if (how == "pool") {
        // One worker runs (paused) and the pool holds only it.
        m_manager->execBackupAction({ other.action }, true, false);
        QVERIFY(PlatformHarness::waitFor([&] { return !other.receiver->progress.isEmpty(); }, 60000));
        m_manager->execBackupAction({ command(other.action.key, BackupAction::Pause) }, true, false);
        // Lowered only after the other download has its thread. A paused download keeps that
        // thread, so nothing is left for the next start.
        WorkThread::setMaxPoolThreads(1);
    }
    m_manager->execBackupAction({ run.action }, true, false);
    QVERIFY(PlatformHarness::waitFor([&] { return !run.receiver->downloadFailures.isEmpty(); }, 60000));
    // Failed starts are reported with the flag set, unlike a dropped connection.
    QCOMPARE(run.receiver->downloadFailures.first(), qMakePair(code, true));
    // A failed download keeps its key until it is stopped, so the caller has to send Stop before
    // the manager forgets it.
    QVERIFY(m_manager->hasOperator(run.action.key));
    if (how == "url")
        QCOMPARE(log.count("It has error params!"), 1);
    m_manager->execBackupAction({ command(run.action.key, BackupAction::Stop) }, true, false);
    QVERIFY(!m_manager->hasOperator(run.action.key));
}

CORVANE_TEST_MAIN(TestBackupManager)
#include "tst_backupmanager.moc"

/*
 * Records streams in two ways: through start and stop commands sent to a playing window, and
 * through a stream worker that the test builds and runs itself. One fixture, made before the first
 * test, supplies the play URLs and commands for both. Each test records into a temporary folder of
 * its own, ends the recording, and only then judges the names, sizes and contents of the files
 * left there.
 */
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "PlayerManager.h"
#include "PlayerTestFixture.h"
#include "WorkThread.h"
#include "ZqPlayer.h"

#include <QtTest>

// Local recordings and record downloads through the stream worker: the
// player's code 84 and 85, and a download driven as the backup task drives
// it (the recording started before initPlayer). Files are read back with
// ffprobe.
class TestMediaRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void downloadOfTwoMinutes();
    void recordingIsCutAtItsSize();
    void recordingNameStaysInsideItsFolder();
    void frameRateOfMinusOneRecordsAt25();

private:
    // Seconds of video in an MP4 file, and whether its first video frame is
    // a key frame.
    static double durationOf(const QString &file);
    static bool beginsWithKeyFrame(const QString &file);
    // The manager's result is dropped here, so a refused start shows only in the log and in the
    // files.
    void record(MediaTestReceiver &window, const QString &folder, const QString &name, qint64 sizeMb);
    void stopRecording(MediaTestReceiver &window);

    std::unique_ptr<PlayerTestFixture> m_fixture;
};

void TestMediaRecording::initTestCase()
{
    m_fixture = std::make_unique<PlayerTestFixture>();
    // When this fails, Qt Test runs none of the tests, which use m_fixture without checking it.
    QVERIFY(m_fixture->isReady());
}

double TestMediaRecording::durationOf(const QString &file)
{
    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
            "stream=nb_read_packets,r_frame_rate:format=duration", "-of", "json", file });
    probe.waitForFinished(60000);
    const QJsonObject json = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    return json.value("format").toObject().value("duration").toString().toDouble();
}

// The interval "%+#1" makes ffprobe read a single packet, and its flags begin with K for a key
// frame. A file without packets prints nothing and gives false.
bool TestMediaRecording::beginsWithKeyFrame(const QString &file)
{
    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-read_intervals", "%+#1",
            "-of", "csv=p=0", file });
    probe.waitForFinished(60000);
    return probe.readAllStandardOutput().trimmed().startsWith("K");
}

void TestMediaRecording::record(
    MediaTestReceiver &window, const QString &folder, const QString &name, qint64 sizeMb)
{
    PlayerCommand start = m_fixture->command(window, COMMAND_TYPE_RECORD_START);
    start.m_strRecordFolder = folder;
    start.m_strRecordName = name;
    start.m_nRecordFileSizeMb = sizeMb;
    PlayerManager::getInstance()->setControlPlayer({ start });
}

void TestMediaRecording::stopRecording(MediaTestReceiver &window)
{
    PlayerManager::getInstance()->setControlPlayer({ m_fixture->command(window, COMMAND_TYPE_RECORD_STOP) });
}

void TestMediaRecording::downloadOfTwoMinutes()
{
    QTemporaryDir folder;
    const QString format = "yyyy-MM-dd hh:mm:ss";
    const QDateTime base = QDateTime::currentDateTime().addDays(-2);
    // Ten past the current hour, two days back: at 14:37 on the 12th the range is 14:10:00 to
    // 14:12:00 on the 10th, so it lies wholly in the past.
    const QDateTime begin(base.date(), QTime(base.time().hour(), 10, 0));
    const QString url = m_fixture->playUrl(
        "DEV00002_001", 2, 2, begin.toString(format), begin.addSecs(120).toString(format), QString());
    MediaTestReceiver window;
    ZqPlayer gateway; // a gateway of its own, without a window
    auto *worker = new WorkThread;
    worker->setFilePath(url.toStdString());
    worker->setPlayer(&gateway);
    worker->setReceiver(&window);
    QVERIFY(worker->startRecordMediaStream(folder.path(), "download", 1024));
    QVERIFY(worker->initPlayer());
    QVERIFY(worker->startThread());
    // isEmpty() has to come first, since last() must not be called on an empty list.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return !window.progress.isEmpty() && window.progress.last().percent == 100; }, 120000));
    worker->stopThread();
    // The worker was given pointers to gateway and window, both locals of this test, so the pool
    // has to be idle before they go out of scope.
    QVERIFY(WorkThread::waitForPool(20000));

    QCOMPARE(window.stateCodes(), QList<int> { 5 });
    QVERIFY(window.downloadFailures.isEmpty());
    int last = -1;
    // The final entry, the 100, is left out. Starting from -1 lets a first report of 0 pass, and
    // if 100 were the only report, last would stay -1 and fail the check for 98.
    for (int i = 0; i < window.progress.size() - 1; ++i) {
        const MediaTestReceiver::Progress &p = window.progress.at(i);
        QVERIFY(QDateTime::fromString(p.currentTime, format).isValid());
        QVERIFY2(p.percent >= last && p.percent <= 99, qPrintable(QString::number(p.percent)));
        last = p.percent;
    }
    // Progress goes out when the frame's second is more than one past the
    // last reported: from a range's first second that is every second
    // second, so a 120-second range reports 98 last, then 100 at its end.
    QVERIFY2(last >= 98, qPrintable(QString::number(last)));
    QCOMPARE(window.progress.last().currentTime, begin.addSecs(120).toString(format));
    // The wait above ends at the first 100, so this catches a second one sent before the worker
    // stopped. The 1L matches the type count_if returns, as QCOMPARE needs equal types.
    QCOMPARE(std::count_if(window.progress.cbegin(), window.progress.cend(),
                 [](const MediaTestReceiver::Progress &p) { return p.percent == 100; }),
        1L);

    // The length is summed because a recording may be cut into several files; the one second of
    // tolerance is for the whole sum.
    double seconds = 0;
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList({ "*.mp4" }, QDir::Files))
        seconds += durationOf(file.filePath());
    QVERIFY2(qAbs(seconds - 120) <= 1, qPrintable(QString::number(seconds)));
}

void TestMediaRecording::recordingIsCutAtItsSize()
{
    QTemporaryDir folder;
    MediaTestReceiver window;
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00002_002", 1)));
    record(window, folder.path(), "Cam 1", 1);
    QTest::qWait(500);
    // A second start fails; the first recording goes on.
    LogCapture log;
    // The log capture begins after the first start, so the one failure counted belongs to this
    // call.
    record(window, folder.path(), "Cam 2", 1);
    QCOMPARE(log.count("WorkThread::startRecordMediaStream failed! in recording!"), 1);
    // Three files, the newest with frames in it (it begins at a key frame).
    QVERIFY(PlatformHarness::waitFor(
        [&] {
            // QDir::Time puts the newest file first. Three files mean the recording has been cut
            // at least twice.
            const QFileInfoList files
                = QDir(folder.path()).entryInfoList({ "*.mp4" }, QDir::Files, QDir::Time);
            return files.size() >= 3 && files.first().size() > 100000;
        },
        120000));
    stopRecording(window);
    PlayerManager::getInstance()->setControlPlayer({ m_fixture->command(window, COMMAND_TYPE_PLAY_STOP) });

    const QRegularExpression name("^Cam 1_\\d{14}_\\d{14}\\.mp4$");
    // The filter takes every file, not just *.mp4, so a leftover or a "Cam 2" file fails the name
    // check. The times in the names have a fixed width, so name order is also time order and the
    // file ended by the stop comes last.
    const QFileInfoList files = QDir(folder.path()).entryInfoList({ "*" }, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 3);
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY2(name.match(files.at(i).fileName()).hasMatch(), qPrintable(files.at(i).fileName()));
        QVERIFY2(beginsWithKeyFrame(files.at(i).filePath()), qPrintable(files.at(i).fileName()));
        // Only files ended by a cut must exceed 1 MB (1024 * 1024 bytes); the last one ended
        // wherever the stop came.
        if (i + 1 < files.size())
            QVERIFY(files.at(i).size() > 1048576);
    }
}

void TestMediaRecording::recordingNameStaysInsideItsFolder()
{
    QTemporaryDir root;
    // F lies one level below the temporary root, so a name that climbs out of it, such as
    // "../x/y", would still land inside root and be found as "x/y" by the walk below.
    const QString folder = root.filePath("F");
    MediaTestReceiver window;
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00002_003", 3)));
    record(window, folder, "../x/y", 1);
    QTest::qWait(1500);
    stopRecording(window);
    PlayerManager::getInstance()->setControlPlayer({ m_fixture->command(window, COMMAND_TYPE_PLAY_STOP) });
    QStringList everything;
    QDirIterator it(root.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        everything.append(QDir(root.path()).relativeFilePath(it.next()));
    for (const QString &path : qAsConst(everything))
        QVERIFY2(path == "F" || path.startsWith("F/"), qPrintable(path));
    // Without this the test would also pass if nothing was recorded. entryList does not descend,
    // so the file has to lie directly in F.
    QVERIFY(!QDir(folder).entryList({ "*.mp4" }, QDir::Files | QDir::Hidden).isEmpty());
}

void TestMediaRecording::frameRateOfMinusOneRecordsAt25()
{
    QTemporaryDir folder;
    MediaTestReceiver window;
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00005_002", 2)));
    // 64 MB is meant to be far more than three seconds fill, so that exactly one file results.
    record(window, folder.path(), "rate", 64);
    QTest::qWait(3000);
    stopRecording(window);
    PlayerManager::getInstance()->setControlPlayer({ m_fixture->command(window, COMMAND_TYPE_PLAY_STOP) });
    const QFileInfoList files = QDir(folder.path()).entryInfoList({ "*.mp4" }, QDir::Files);
    QCOMPARE(files.size(), 1);
    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=r_frame_rate", "-of", "csv=p=0",
            files.first().filePath() });
    probe.waitForFinished(60000);
    // ffprobe prints the rate as a fraction, and "p=0" leaves out the section name, so the trimmed
    // output is the bare value.
    QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("25/1"));
}

// The fixture holds a QWidget, which needs a running QApplication, so a main without a GUI would
// not do.
QTEST_MAIN(TestMediaRecording)
#include "tst_mediarecording.moc"

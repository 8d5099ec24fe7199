#include "CorvaneTestMain.h"
#include "EncodedClip.h"
#include "LogCapture.h"
#include "MP4Recorder.h"
#include "PlatformHarness.h"
#include "PlayerManager.h"
#include "PlayerTestFixture.h"
#include "ZqPlayer.h"

#include "PemqPlayerSDK.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// What ffprobe sees of a file's video: the flags of its first packet, its
// packet count, its average frame rate, its duration and each packet's
// time.
struct Probe {
    bool isValid = false;
    QString firstFlags;
    int packets = 0;
    QString frameRate;
    double duration = 0;
    QVector<double> timesS;
};

Probe probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-show_entries",
            "packet=flags,pts_time:stream=avg_frame_rate:format=duration", "-of", "json", path });
    Probe result;
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return result;
    const QJsonObject all = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonArray packets = all.value("packets").toArray();
    result.isValid = true;
    result.packets = packets.size();
    result.firstFlags = packets.isEmpty() ? QString() : packets.at(0).toObject().value("flags").toString();
    result.frameRate = all.value("streams").toArray().at(0).toObject().value("avg_frame_rate").toString();
    result.duration = all.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue &packet : packets)
        result.timesS << packet.toObject().value("pts_time").toString().toDouble();
    return result;
}

double rateOf(const QString &fraction)
{
    const QStringList parts = fraction.split('/');
    return parts.size() == 2 && parts.at(1).toDouble() > 0 ? parts.at(0).toDouble() / parts.at(1).toDouble() : 0;
}

// The rate an MP4 file of these frames has when its recorder states
// statedFps for them: the frame count over the time the frames last. Each
// frame lasts until the next frame's time; the last one, which has no next,
// lasts one frame at the stated rate.
double rateWhenStated(const Probe &p, int statedFps)
{
    if (p.timesS.isEmpty())
        return 0;
    return p.packets / (p.timesS.last() - p.timesS.first() + 1.0 / statedFps);
}

QStringList mp4Files(const QString &folder)
{
    return QDir(folder).entryList({ "*.mp4" }, QDir::Files, QDir::Name);
}

// The size of the file being written (the newest by time).
qint64 newestSize(const QString &folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList({ "*.mp4" }, QDir::Files, QDir::Time);
    return files.isEmpty() ? -1 : files.first().size();
}

// Every entry below folder, recursively, as paths relative to it.
QStringList everything(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

StreamProfile smallProfile(int fillerKbps = 0)
{
    StreamProfile profile = StreamProfile::defaultFor(3);
    profile.size = QSize(320, 180);
    profile.frameRate = 25;
    profile.fillerBitRateKbps = fillerKbps;
    return profile;
}
} // namespace

// The local MP4 recorder: directly on a gateway of its own, fed with encoded
// clips, and through a playing window's commands against the demo platform.
class TestMp4Recorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void cutsFilesThatBeginWithAKeyFrame();
    void namesFromTheFramesTimes();
    void growingFileIsNamedByTheTimeItHolds();
    void nameStaysInsideTheFolder_data();
    void nameStaysInsideTheFolder();
    void fileWithoutFramesKeepsItsNameAndIsNeverReused();
    void statedFrameRateOfNoneRecordsAt25();
    void failedFolderWritesNothing();

    void recordingAPlayingWindow();
    void windowWithoutKeyFrames();
    void windowStatingFrameRateMinusOne();

private:
    bool sendCommands(const QVector<PlayerCommand> &commands);
    PlayerCommand recordStart(MediaTestReceiver &window, const QString &folder, const QString &name, int sizeMb);

    std::unique_ptr<PlayerTestFixture> m_fixture;
    std::unique_ptr<LogCapture> m_log;
};

void TestMp4Recorder::initTestCase()
{
    m_log = std::make_unique<LogCapture>();
    m_fixture = std::make_unique<PlayerTestFixture>();
    QVERIFY(m_fixture->isReady());
    QVERIFY(ZqPlayer::isLibraryLoaded());
}

void TestMp4Recorder::cleanupTestCase()
{
    m_fixture.reset();
    m_log.reset();
}

void TestMp4Recorder::cutsFilesThatBeginWithAKeyFrame()
{
    // About 2 MB a second: six seconds make several 1 MB files (each new
    // file waits for the next key frame, one a second).
    const EncodedClip clip(smallProfile(16000), 250);
    QTemporaryDir dir;
    ZqPlayer gateway;
    MP4Recorder recorder(&gateway);
    QVERIFY(recorder.startRecorder(dir.path(), "Cam 1", 1));
    int error = 0;
    // A stream joined between key frames: the first frames wait. Stop a
    // few frames into a file that has begun.
    int lastFrame = clip.size();
    for (int i = 5; i < lastFrame; ++i) {
        const ST_AVFrameData frame = clip.record(i);
        QVERIFY(recorder.recordFrame(&frame, error));
        if (i >= 150 && lastFrame == clip.size() && QFileInfo(recorder.currentFile()).size() > 0)
            lastFrame = i + 5;
    }
    QVERIFY(lastFrame < clip.size());
    QVERIFY(recorder.stopRecorder());
    QVERIFY(!gateway.isMp4FileOpen());

    const QStringList files = mp4Files(dir.path());
    QVERIFY2(files.size() >= 3, qPrintable(files.join(", ")));
    // Files cut within one second share their times: "_1", "_2" ... tell them apart.
    const QRegularExpression pattern("^Cam 1_\\d{14}_\\d{14}(_\\d+)?\\.mp4$");
    for (int i = 0; i < files.size(); ++i) {
        const QString path = dir.filePath(files.at(i));
        QVERIFY2(pattern.match(files.at(i)).hasMatch(), qPrintable(files.at(i)));
        const Probe p = probe(path);
        QVERIFY2(p.isValid, qPrintable(path));
        QVERIFY2(p.firstFlags.startsWith('K'), qPrintable(path + " " + p.firstFlags));
        if (i + 1 < files.size())
            QVERIFY2(QFileInfo(path).size() > MP4Recorder::kBytesPerMb, qPrintable(path));
    }
}

void TestMp4Recorder::namesFromTheFramesTimes()
{
    // Frames of 2026-12-13 10:00:00 to 10:00:03.96, their wall-clock fields
    // held as UTC.
    const qint64 first = QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
    const EncodedClip clip(smallProfile(), 100, first);
    QTemporaryDir dir;
    ZqPlayer gateway;
    MP4Recorder recorder(&gateway);
    QVERIFY(recorder.startRecorder(dir.path(), "Gate", 128));
    int error = 0;
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData frame = clip.record(i);
        QVERIFY(recorder.recordFrame(&frame, error));
    }
    QVERIFY(recorder.stopRecorder());
    QCOMPARE(mp4Files(dir.path()), QStringList { "Gate_20261213100000_20261213100003.mp4" });
    QCOMPARE(probe(dir.filePath(mp4Files(dir.path()).value(0))).packets, 100);

    // The same frames again: the finished file is not replaced.
    QVERIFY(recorder.startRecorder(dir.path(), "Gate", 128));
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData frame = clip.record(i);
        QVERIFY(recorder.recordFrame(&frame, error));
    }
    QVERIFY(recorder.stopRecorder());
    QCOMPARE(mp4Files(dir.path()),
        QStringList({ "Gate_20261213100000_20261213100003.mp4", "Gate_20261213100000_20261213100003_1.mp4" }));
}

// What a crash leaves behind is named by the recorded time it holds, not by
// the wall-clock time of its opening: the name takes the first frame's time
// at once and follows the last frame every 10 s of it.
void TestMp4Recorder::growingFileIsNamedByTheTimeItHolds()
{
    const qint64 first = QDateTime(QDate(2026, 12, 15), QTime(8, 59, 45), Qt::UTC).toMSecsSinceEpoch() * 1000;
    const EncodedClip clip(smallProfile(), 300, first); // 12 s
    QTemporaryDir dir;
    ZqPlayer gateway;
    MP4Recorder recorder(&gateway);
    QVERIFY(recorder.startRecorder(dir.path(), "DVR 2 CH4", 128));
    int error = 0;
    ST_AVFrameData frame = clip.record(0);
    QVERIFY(recorder.recordFrame(&frame, error));
    QCOMPARE(mp4Files(dir.path()), QStringList { "DVR 2 CH4_20261215085945_20261215085945.mp4" });
    QCOMPARE(QFileInfo(recorder.currentFile()).fileName(), mp4Files(dir.path()).value(0));
    for (int i = 1; i < 260; ++i) { // up to 08:59:55.36
        frame = clip.record(i);
        QVERIFY(recorder.recordFrame(&frame, error));
    }
    QCOMPARE(mp4Files(dir.path()), QStringList { "DVR 2 CH4_20261215085945_20261215085955.mp4" });
    // The file is still written under its new name.
    const qint64 size = QFileInfo(recorder.currentFile()).size();
    for (int i = 260; i < clip.size(); ++i) {
        frame = clip.record(i);
        QVERIFY(recorder.recordFrame(&frame, error));
    }
    QVERIFY(recorder.stopRecorder());
    QCOMPARE(mp4Files(dir.path()), QStringList { "DVR 2 CH4_20261215085945_20261215085956.mp4" });
    QVERIFY(QFileInfo(recorder.currentFile()).size() > size);
    QCOMPARE(probe(recorder.currentFile()).packets, 300);
}

void TestMp4Recorder::nameStaysInsideTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("climbing") << "../x/y" << ".._x_y_";
    QTest::newRow("absolute") << "/tmp/z" << "_tmp_z_";
    QTest::newRow("dots only") << ".." << "record_";
}

void TestMp4Recorder::nameStaysInsideTheFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QTemporaryDir outer;
    const QString folder = outer.filePath("F");
    const EncodedClip clip(smallProfile(), 30);
    ZqPlayer gateway;
    MP4Recorder recorder(&gateway);
    QVERIFY(recorder.startRecorder(folder, name, 1));
    int error = 0;
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData frame = clip.record(i);
        QVERIFY(recorder.recordFrame(&frame, error));
    }
    QVERIFY(recorder.stopRecorder());
    const QStringList entries = everything(outer.path());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0), QString("F"));
    QVERIFY2(entries.at(1).startsWith("F/" + prefix), qPrintable(entries.at(1)));
}

void TestMp4Recorder::fileWithoutFramesKeepsItsNameAndIsNeverReused()
{
    // A stream without key frames: start, stop and start within one second
    // leave two files, the second with "_1". A start that crosses into the
    // next second gets a name of its own; try again then.
    StreamProfile profile = smallProfile();
    const EncodedClip clip(profile, 10);
    ZqPlayer gateway;
    for (int attempt = 0; attempt < 5; ++attempt) {
        QTemporaryDir dir;
        MP4Recorder recorder(&gateway);
        int error = 0;
        QVERIFY(recorder.startRecorder(dir.path(), "Cam", 1));
        const QString first = recorder.currentFile();
        for (int i = 0; i < clip.size(); ++i) {
            ST_AVFrameData frame = clip.record(i);
            frame.frameType = PEMQ_FRAME_PREDICTED;
            QVERIFY(recorder.recordFrame(&frame, error));
        }
        QVERIFY(recorder.stopRecorder());
        QCOMPARE(recorder.currentFile(), first);
        QVERIFY(recorder.startRecorder(dir.path(), "Cam", 1));
        const QString second = recorder.currentFile();
        QVERIFY(recorder.stopRecorder());
        const QString firstName = QFileInfo(first).fileName();
        const QString secondName = QFileInfo(second).fileName();
        QCOMPARE(mp4Files(dir.path()), QStringList({ firstName, secondName }));
        if (secondName.left(33) != firstName.left(33))
            continue; // a second boundary fell between the starts
        QCOMPARE(secondName, QFileInfo(first).completeBaseName() + "_1.mp4");
        return;
    }
    QFAIL("every attempt crossed a second boundary");
}

void TestMp4Recorder::statedFrameRateOfNoneRecordsAt25()
{
    const EncodedClip clip(smallProfile(), 50);
    QTemporaryDir dir;
    ZqPlayer gateway;
    MP4Recorder recorder(&gateway);
    QVERIFY(recorder.startRecorder(dir.path(), "Rate", 1));
    int error = 0;
    for (int i = 0; i < clip.size(); ++i) {
        ST_AVFrameData frame = clip.record(i);
        frame.frameRate = -1;
        QVERIFY(recorder.recordFrame(&frame, error));
    }
    QVERIFY(recorder.stopRecorder());
    const Probe p = probe(dir.filePath(mp4Files(dir.path()).value(0)));
    QCOMPARE(p.packets, 50);
    QCOMPARE(p.frameRate, QString("25/1"));
}

void TestMp4Recorder::failedFolderWritesNothing()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ZqPlayer gateway;
    MP4Recorder recorder(&gateway);
    m_log->clear();
    QVERIFY(!recorder.startRecorder(dir.filePath("file/sub"), "Cam", 1));
    QCOMPARE(m_log->count("MP4Recorder::startRecorder mkpath failed!"), 1);
    const EncodedClip clip(smallProfile(), 1);
    const ST_AVFrameData frame = clip.record(0);
    int error = 0;
    QVERIFY(!recorder.recordFrame(&frame, error));
    QCOMPARE(m_log->count("ZqPlayer::Mp4FileWrite failed! m_nMp4FileHandle <  0!"), 1);
}

bool TestMp4Recorder::sendCommands(const QVector<PlayerCommand> &commands)
{
    return PlayerManager::getInstance()->setControlPlayer(commands) == 0;
}

PlayerCommand TestMp4Recorder::recordStart(
    MediaTestReceiver &window, const QString &folder, const QString &name, int sizeMb)
{
    PlayerCommand command = m_fixture->command(window, COMMAND_TYPE_RECORD_START);
    command.m_strRecordFolder = folder;
    command.m_strRecordName = name;
    command.m_nRecordFileSizeMb = sizeMb;
    return command;
}

void TestMp4Recorder::recordingAPlayingWindow()
{
    QTemporaryDir outer;
    const QString folder = outer.filePath("F");
    MediaTestReceiver window;
    // The channel with 16 Mbit/s of filler: a 1 MB file fills in about half a second.
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00005_004", 1)));
    sendCommands({ recordStart(window, folder, "Cam 1", 1) });
    // Until the recording has been cut a few times and the newest file has frames.
    QVERIFY(PlatformHarness::waitFor([&] { return mp4Files(folder).size() >= 3 && newestSize(folder) > 0; }, 300000));

    // A second start fails; the first recording goes on.
    m_log->clear();
    sendCommands({ recordStart(window, folder, "Other", 1) });
    QCOMPARE(m_log->count("WorkThread::startRecordMediaStream failed! in recording!"), 1);
    const int before = mp4Files(folder).size();
    QVERIFY(PlatformHarness::waitFor(
        [&] { return mp4Files(folder).size() > before && newestSize(folder) > 0; }, 300000));

    sendCommands({ m_fixture->command(window, COMMAND_TYPE_RECORD_STOP) });
    sendCommands({ m_fixture->command(window, COMMAND_TYPE_PLAY_STOP) });

    const QStringList files = mp4Files(folder);
    const QRegularExpression pattern("^Cam 1_(\\d{14})_(\\d{14})(_\\d+)?\\.mp4$");
    for (int i = 0; i < files.size(); ++i) {
        const QString path = QDir(folder).filePath(files.at(i));
        const QRegularExpressionMatch match = pattern.match(files.at(i));
        QVERIFY2(match.hasMatch(), qPrintable(files.at(i)));
        QVERIFY(match.captured(1) <= match.captured(2));
        const Probe p = probe(path);
        // The stop may come just after a cut, before the new file's first
        // key frame: that last file then holds no frame at all.
        if (i + 1 == files.size() && p.packets == 0)
            continue;
        QVERIFY2(p.firstFlags.startsWith('K'), qPrintable(path + " " + p.firstFlags));
        if (i + 1 < files.size())
            QVERIFY2(QFileInfo(path).size() > MP4Recorder::kBytesPerMb, qPrintable(path));
    }
    QCOMPARE(everything(outer.path()).size(), files.size() + 1);
}

void TestMp4Recorder::windowWithoutKeyFrames()
{
    MediaTestReceiver window;
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00005_003", 3)));
    bool isChecked = false;
    for (int attempt = 0; attempt < 5 && !isChecked; ++attempt) {
        QTemporaryDir dir;
        sendCommands({ recordStart(window, dir.path(), "Cam", 1),
            m_fixture->command(window, COMMAND_TYPE_RECORD_STOP), recordStart(window, dir.path(), "Cam", 1) });
        const QStringList files = mp4Files(dir.path());
        sendCommands({ m_fixture->command(window, COMMAND_TYPE_RECORD_STOP) });
        QCOMPARE(files.size(), 2);
        QCOMPARE(mp4Files(dir.path()), files);
        if (files.at(0).left(33) != files.at(1).left(33))
            continue; // a second boundary fell between the starts
        QCOMPARE(files.at(1), QFileInfo(files.at(0)).completeBaseName() + "_1.mp4");
        isChecked = true;
    }
    sendCommands({ m_fixture->command(window, COMMAND_TYPE_PLAY_STOP) });
    QVERIFY(isChecked);
}

void TestMp4Recorder::windowStatingFrameRateMinusOne()
{
    QTemporaryDir dir;
    MediaTestReceiver window;
    QVERIFY(m_fixture->playAndWait(window, m_fixture->playUrl("DEV00005_002", 2)));
    sendCommands({ recordStart(window, dir.path(), "Rate", 128) });
    // Two seconds of pictures after the first key frame went in.
    QVERIFY(PlatformHarness::waitFor([&] { return newestSize(dir.path()) > 0; }, 60000));
    const int playTimes = window.playTimes.size();
    QVERIFY(PlatformHarness::waitFor([&] { return window.playTimes.size() >= playTimes + 2; }, 60000));
    sendCommands({ m_fixture->command(window, COMMAND_TYPE_RECORD_STOP),
        m_fixture->command(window, COMMAND_TYPE_PLAY_STOP) });
    const QStringList files = mp4Files(dir.path());
    QCOMPARE(files.size(), 1);
    const Probe p = probe(dir.filePath(files.at(0)));
    // Two frames make a rate; a loaded machine may deliver only a few in
    // the two seconds (7 seen under a load of 40 on 8 cores).
    QVERIFY2(p.packets >= 2, qPrintable(QString::number(p.packets)));
    // The frames keep the times the platform gave them when it made them,
    // which a loaded machine spreads either way (frames held up behind a
    // stall come close together, a starved stream delivers fewer), so the
    // file's rate is not 25 itself. What the recorder decides is the rate
    // it states for them, 25 a second in place of the stream's -1: the
    // file's rate must be exactly the one these frames have with 25 stated
    // (ffprobe reports it as an exact fraction; a millionth allows for the
    // decimals of the times it prints). A recorder stating another rate, or
    // the -1, gives the last frame another length and the file another rate.
    const double fps = rateOf(p.frameRate);
    const double expected = rateWhenStated(p, MP4Recorder::kDefaultFrameRate);
    QVERIFY2(qAbs(fps - expected) <= expected * 1e-6,
        qPrintable(QStringLiteral("%1 (%2 fps), expected %3 fps").arg(p.frameRate).arg(fps).arg(expected)));
}

CORVANE_TEST_MAIN(TestMp4Recorder)
#include "tst_mp4recorder.moc"

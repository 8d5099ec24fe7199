/*
 * Tests the MP4Package exports by recording EncodedClip frames to a file and asking the ffprobe
 * program what the file holds. The kill test starts this same executable again with
 * PEMQ_TEST_RECORD_TO set; runMp4PackageTest then records to that path instead of running the
 * tests. Parent and child talk only through the child's standard output, on which one line says
 * how much was recorded before the kill.
 */
#include "CorvaneTestMain.h"
#include "EncodedClip.h"
#include "PemqPlayerSDK.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <limits>
#include <thread>

namespace {
// The stream and format sections of ffprobe's view of a file.
QJsonObject probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-show_entries",
            "stream=codec_name,width,height:format=duration", "-of", "json", path });
    // An empty object stands for a failed or overlong run. Its missing values read as an empty
    // string and 0, so the callers' comparisons fail without a check of their own.
    if (!ffprobe.waitForFinished(30000))
        return {};
    const QJsonObject all = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    QJsonObject result = all.value("streams").toArray().at(0).toObject();
    result.insert("duration", all.value("format").toObject().value("duration").toString().toDouble());
    return result;
}

// Child mode: records into the given file until a key frame has pushed at
// least five seconds of fragments to the file, says "fragment flushed" with
// the seconds pushed, and then waits to be killed, the file never closed.
int recordUntilKilled(const QString &path)
{
    StreamProfile profile = StreamProfile::defaultFor(3);
    // 25 frames a second put key frames at 0, 25, 50 and so on. The first one at least 5 s in is
    // frame 125 (125 x 40 ms = 5.000 s), well inside the 750 frames of the clip.
    profile.frameRate = 25;
    const EncodedClip clip(profile, 25 * 30);
    int mp4 = 0;
    if (MP4Package_Open(&mp4, path.toLocal8Bit().constData()) != 0)
        return 2;
    const int64_t firstUs = clip.record(0).timeStampUs;
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        if (MP4Package_Write(mp4, &record) != 0)
            return 4;
        // A key frame closes the fragment of the frames before it.
        const double pushed = double(record.timeStampUs - firstUs) / 1e6;
        if (i > 0 && record.frameType == PEMQ_FRAME_KEY && pushed >= 5.0) {
            std::printf("fragment flushed %.3f\n", pushed);
            // Standard output is a pipe here and so is buffered in full: without the flush the
            // line would stay in this process while the parent waits for it.
            std::fflush(stdout);
            // Never returns, so neither MP4Package_Close nor a normal exit can finish the file
            // before the kill.
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    return 3; // no key frame after five seconds
}
} // namespace

class TestMp4Package : public QObject
{
    Q_OBJECT

private slots:
    void tenSecondsOfStream1_data();
    void tenSecondsOfStream1();
    void fileKilledMidwayStillPlays();
    void failuresAndIgnoredFrames();
    void hostileTimeStamps_data();
    void hostileTimeStamps();
};

void TestMp4Package::tenSecondsOfStream1_data()
{
    // The codec travels as an int, a type QtTest knows already, and is cast back in the test.
    QTest::addColumn<int>("codec");
    QTest::addColumn<QString>("codecName");
    QTest::newRow("H.264") << int(StreamProfile::Codec::H264) << "h264";
    QTest::newRow("H.265") << int(StreamProfile::Codec::H265) << "hevc";
}

void TestMp4Package::tenSecondsOfStream1()
{
    QFETCH(int, codec);
    QFETCH(QString, codecName);
    StreamProfile profile = StreamProfile::defaultFor(1);
    profile.codec = StreamProfile::Codec(codec);
    // 250 frames are the 10 s checked below at 25 frames a second.
    const EncodedClip clip(profile, 250);
    QTemporaryDir dir;
    const QString path = dir.filePath("ten.mp4");
    int mp4 = 0;
    QCOMPARE(MP4Package_Open(&mp4, path.toLocal8Bit().constData()), 0);
    QVERIFY(mp4 > 0);
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        QCOMPARE(MP4Package_Write(mp4, &record), 0);
    }
    QCOMPARE(MP4Package_Close(mp4), 0);
    // The first close gave the handle up, so a second one is refused.
    QCOMPARE(MP4Package_Close(mp4), int(PEMQ_ERR_BAD_ARGUMENT));

    const QJsonObject info = probe(path);
    QCOMPARE(info.value("codec_name").toString(), codecName);
    QCOMPARE(info.value("width").toInt(), 1280);
    QCOMPARE(info.value("height").toInt(), 720);
    const double duration = info.value("duration").toDouble();
    // 0.2 s is five frames at 25 a second.
    QVERIFY2(qAbs(duration - 10.0) <= 0.2, qPrintable(QString::number(duration)));
}

void TestMp4Package::fileKilledMidwayStillPlays()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("killed.mp4");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set in the child's copy of the environment only; this process keeps its own unchanged.
    environment.insert("PEMQ_TEST_RECORD_TO", path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QByteArray said;
    // Ends at the first full line. It also ends when the child exits or stays silent for 120 s,
    // and then the check below fails and shows what did arrive.
    while (!said.contains('\n') && child.waitForReadyRead(120000))
        said += child.readAllStandardOutput();
    QVERIFY2(said.startsWith("fragment flushed "), said.constData());
    // "fragment flushed 5.000" and its line end leave 5.0 once the prefix is cut and the rest
    // trimmed.
    const double pushed = said.mid(int(qstrlen("fragment flushed "))).trimmed().toDouble();
    QVERIFY(pushed >= 5.0);
    ::kill(pid_t(child.processId()), SIGKILL);
    // The child must be gone before ffprobe reads the file it was writing.
    QVERIFY(child.waitForFinished(10000));

    const QJsonObject info = probe(path);
    QCOMPARE(info.value("codec_name").toString(), QString("h264"));
    // With 5.000 s pushed, the file has to show at least 4.9 s.
    const double duration = info.value("duration").toDouble();
    // Every frame pushed before the kill plays.
    QVERIFY2(duration >= 4.0 && duration >= pushed - 0.1, qPrintable(QString::number(duration)));
}

void TestMp4Package::failuresAndIgnoredFrames()
{
    int mp4 = 0;
    QCOMPARE(MP4Package_Open(&mp4, "/nonexistent-folder/x.mp4"), int(PEMQ_ERR_FILE_NOT_WRITABLE));
    QCOMPARE(MP4Package_Write(12345, nullptr), int(PEMQ_ERR_BAD_ARGUMENT));

    QTemporaryDir dir;
    const QString path = dir.filePath("audio-first.mp4");
    QCOMPARE(MP4Package_Open(&mp4, path.toLocal8Bit().constData()), 0);
    const EncodedClip clip(StreamProfile::defaultFor(3), 15); // one key frame, the first
    // Audio and frames before the first key frame are accepted and left out.
    const QByteArray alaw(320, char(0xd5));
    // The record points into alaw, which therefore has to live until the last write. 320 bytes at
    // 8000 one-byte samples a second are 40 ms of sound.
    const ST_AVFrameData audio = alawFrame(alaw);
    QCOMPARE(MP4Package_Write(mp4, &audio), 0);
    // Starts at 1 to leave out the clip's only key frame, so each video frame written here is a
    // predicted one.
    for (int i = 1; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        QCOMPARE(MP4Package_Write(mp4, &record), 0);
        QCOMPARE(MP4Package_Write(mp4, &audio), 0);
    }
    QCOMPARE(MP4Package_Close(mp4), 0);
    // QFileInfo gives 0 for a missing file as well, so the check holds whether or not an empty
    // file was left behind.
    QCOMPARE(QFileInfo(path).size(), qint64(0)); // no key frame came: nothing written
}

void TestMp4Package::hostileTimeStamps_data()
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    QTest::addColumn<QList<qint64>>("stamps"); // cycled over the frames, the key frame first
    // MIN minus MAX and MAX minus MIN both lie outside 64 bits, so in the first two rows the step
    // from frame 0 to frame 1 can't be computed by plain subtraction. In the third row such a step
    // follows an ordinary first stamp.
    QTest::newRow("MAX, then MIN") << QList<qint64> { kMax, kMin };
    QTest::newRow("MIN, then MAX") << QList<qint64> { kMin, kMax, 0 };
    QTest::newRow("ordinary, then both ends") << QList<qint64> { 1'700'000'000'000'000, kMin, kMax, -1 };
}

// Stamps come from the network: under UBSan any overflow in the packager's
// arithmetic stops the test; the file still holds a playable track.
void TestMp4Package::hostileTimeStamps()
{
    QFETCH(QList<qint64>, stamps);
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.mp4");
    int mp4 = 0;
    QCOMPARE(MP4Package_Open(&mp4, path.toLocal8Bit().constData()), 0);
    const EncodedClip clip(StreamProfile::defaultFor(3), 15);
    for (int i = 0; i < clip.size(); ++i) {
        ST_AVFrameData record = clip.record(i);
        // Only the stamp of this copy changes. With three stamps, frames 0, 3, 6, 9 and 12 get the
        // first one.
        record.timeStampUs = stamps.at(i % stamps.size());
        QCOMPARE(MP4Package_Write(mp4, &record), 0);
    }
    QCOMPARE(MP4Package_Close(mp4), 0);
    QCOMPARE(probe(path).value("codec_name").toString(), QString("h264"));
}

namespace {
int runMp4PackageTest(int argc, char **argv)
{
    // Created ahead of the mode check, so that the child has an application object too when it
    // renders its clip.
    QGuiApplication app(argc, argv);
    // An ordinary run needs this variable unset or empty, or no test runs.
    const QString childPath = qEnvironmentVariable("PEMQ_TEST_RECORD_TO");
    if (!childPath.isEmpty())
        return recordUntilKilled(childPath);
    TestMp4Package test;
    return QTest::qExec(&test, argc, argv);
}
} // namespace

CORVANE_TEST_MAIN_FUNCTION(runMp4PackageTest)

#include "tst_mp4package.moc"

#include "CorvaneTestMain.h"
#include "PlatformHarness.h"
#include "PlayerTestFixture.h"
#include "WorkThread.h"
#include "ZqPlayer.h"

#include <QtTest>

#include <algorithm>

// A record download through the stream worker, driven as the backup task
// drives it (the recording started before initPlayer); the files are read
// back with ffprobe. Recordings of playing windows are tst_mp4recorder's.
class TestDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void downloadOfTwoMinutes();

private:
    // Seconds of video in an MP4 file.
    static double durationOf(const QString &file);

    std::unique_ptr<PlayerTestFixture> m_fixture;
};

void TestDownload::initTestCase()
{
    m_fixture = std::make_unique<PlayerTestFixture>();
    QVERIFY(m_fixture->isReady());
}

double TestDownload::durationOf(const QString &file)
{
    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
            "stream=nb_read_packets,r_frame_rate:format=duration", "-of", "json", file });
    probe.waitForFinished(60000);
    const QJsonObject json = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    return json.value("format").toObject().value("duration").toString().toDouble();
}

void TestDownload::downloadOfTwoMinutes()
{
    QTemporaryDir folder;
    const QString format = "yyyy-MM-dd hh:mm:ss";
    const QDateTime base = QDateTime::currentDateTime().addDays(-2);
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
    QVERIFY(PlatformHarness::waitFor(
        [&] { return !window.progress.isEmpty() && window.progress.last().percent == 100; }, 300000));
    worker->stopThread();
    QVERIFY(WorkThread::waitForPool(20000));

    QCOMPARE(window.stateCodes(), QList<int> { 5 });
    QVERIFY(window.downloadFailures.isEmpty());
    int last = -1;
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
    QCOMPARE(std::count_if(window.progress.cbegin(), window.progress.cend(),
                 [](const MediaTestReceiver::Progress &p) { return p.percent == 100; }),
        1L);

    double seconds = 0;
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList({ "*.mp4" }, QDir::Files))
        seconds += durationOf(file.filePath());
    QVERIFY2(qAbs(seconds - 120) <= 1, qPrintable(QString::number(seconds)));
}

CORVANE_TEST_MAIN(TestDownload)
#include "tst_download.moc"

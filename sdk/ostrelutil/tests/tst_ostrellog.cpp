/*
 * Writes a config.ini into a fresh temporary folder, initialises the log from it and checks the
 * outcome through Poco's loggers and the files in the log folder. init() runs before every test
 * and every data row, and initLog() then does the set-up with the settings under test. Poco's
 * loggers belong to the whole process, so they outlive a test; each test sets them up anew. The
 * watch test comes last because the thread it starts runs until the program exits.
 */
#include "CorvaneTestMain.h"
#include "OstrelLog.h"
#include "TestFiles.h"

#include <Poco/Logger.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <thread>
#include <vector>

class TestOstrelLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void levels_data();
    void levels();
    void outputs_data();
    void outputs();
    void lineLayout();
    void fileNameStaysInLogFolder();
    void fullFileRotates();
    void fullDiskLosesLinesQuietly();
    void concurrentLinesStayWhole();
    void levelChangeIsFollowed();

private:
    // Writes config.ini with the given [Log] body and initialises the log.
    void initLog(const QByteArray &logGroup);
    // Ends with a slash because OZ_InitLog joins folder and file name without adding one.
    QString logDir() const { return m_dir->path() + QStringLiteral("/log/"); }

    // Assigning a new folder deletes the previous one with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOstrelLog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("log")));
}

void TestOstrelLog::initLog(const QByteArray &logGroup)
{
    // The other group in front makes sure that the settings are looked up inside [Log] and not at
    // the top of the file.
    QVERIFY(
        TestFiles::write(m_dir->path() + QStringLiteral("/config.ini"), "[Other]\nx=1\n[Log]\n" + logGroup));
    const QByteArray configDir = (m_dir->path() + QLatin1Char('/')).toUtf8();
    QCOMPARE(OZ_InitLog("config.ini", 3, 2, logDir().toUtf8().constData(), configDir.constData()), 0);
}

void TestOstrelLog::levels_data()
{
    QTest::addColumn<QByteArray>("logGroup");
    QTest::addColumn<int>("cuLevel");
    QTest::addColumn<int>("kptLevel");
    QTest::addColumn<int>("otherLevel");
    QTest::newRow("packaged, quoted") << QByteArray("Level=\"CU:3,KPT:3\"\n") << 3 << 3 << 3;
    // Unquoted, the comma makes QSettings return a list, which the library has to join again.
    QTest::newRow("unquoted list") << QByteArray("Level=CU:7,KPT:4\n") << 7 << 4 << 3;
    QTest::newRow("blanks") << QByteArray("Level=\" CU : 6 , KPT:8 \"\n") << 6 << 8 << 3;
    QTest::newRow("one module") << QByteArray("Level=CU:7\n") << 7 << 3 << 3;
    // One reason for each rejected pair: "x" is no number, 9 lies above the highest priority 8,
    // ":5" has no name and "FOO" has no colon. KPT:4 is then the one pair left, and CU falls back
    // to 3.
    QTest::newRow("unreadable pairs ignored")
        << QByteArray("Level=\"CU:x,KPT:9,:5,FOO,KPT:4\"\n") << 3 << 4 << 3;
    QTest::newRow("missing") << QByteArray() << 3 << 3 << 3;
}

void TestOstrelLog::levels()
{
    QFETCH(QByteArray, logGroup);
    QFETCH(int, cuLevel);
    QFETCH(int, kptLevel);
    QFETCH(int, otherLevel);
    // Starts from 8, which no row expects for these two loggers, so a level that was left
    // untouched would be noticed.
    Poco::Logger::get("CU").setLevel(8);
    Poco::Logger::get("OTHER").setLevel(8);
    initLog("Type=2\n" + logGroup);
    QCOMPARE(Poco::Logger::get("CU").getLevel(), cuLevel);
    QCOMPARE(Poco::Logger::get("KPT").getLevel(), kptLevel);
    QCOMPARE(Poco::Logger::get("OTHER").getLevel(), otherLevel);
    // In the first row this call creates the logger, which inherits its level from the root. In
    // later rows it already exists and is set along with the others.
    QCOMPARE(Poco::Logger::get("MADE.LATER").getLevel(), otherLevel);
}

void TestOstrelLog::outputs_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("isFileWritten");
    QTest::newRow("console") << QByteArray("1") << false;
    QTest::newRow("file") << QByteArray("2") << true;
    QTest::newRow("both") << QByteArray("3") << true;
    QTest::newRow("unknown counts as both") << QByteArray("9") << true;
    QTest::newRow("quoted") << QByteArray("\"2\"") << true;
}

void TestOstrelLog::outputs()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, isFileWritten);
    initLog("Type=" + type + "\nLevel=CU:7\n");
    Poco::Logger::get("CU").error("to the outputs");
    // The folder is new for each row, so a file found here was written by this row.
    QCOMPARE(QFileInfo::exists(logDir() + "cu.log"), isFileWritten);
    if (isFileWritten)
        QVERIFY(TestFiles::read(logDir() + "cu.log").endsWith(" Error CU: to the outputs\n"));
}

void TestOstrelLog::lineLayout()
{
    initLog("Type=2\nLevel=CU:7\n");
    Poco::Logger &cu = Poco::Logger::get("CU");
    // The leading blank belongs to the message and must survive, hence the two blanks after "CU:"
    // in the check below.
    cu.information(" abc");
    cu.warning("w1");
    cu.debug("d1");
    const QList<QByteArray> lines = TestFiles::read(logDir() + "cu.log").split('\n');
    // Three lines, plus the empty piece after the last line break.
    QCOMPARE(lines.size(), 4);
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    for (int i = 0; i < 3; ++i)
        QVERIFY2(stamp.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
    QVERIFY(lines[0].endsWith(" Information CU:  abc"));
    QVERIFY(lines[1].endsWith(" Warning CU: w1"));
    QVERIFY(lines[2].endsWith(" Debug CU: d1"));
}

void TestOstrelLog::fileNameStaysInLogFolder()
{
    // Each of these names must be refused and replaced by cu.log. Were it accepted, "../x.log"
    // would end up beside the log folder, which is checked after the loop.
    for (const char *name : { "../x.log", "sub/x.log", "..", "" }) {
        initLog(QByteArray("Type=2\nLevel=CU:7\nLogFileName=") + name + "\n");
        Poco::Logger::get("CU").error("kept inside");
        QVERIFY2(TestFiles::read(logDir() + "cu.log").contains("kept inside"), name);
        // Removed so that the next round has to find its own line and not an earlier one.
        QFile::remove(logDir() + "cu.log");
    }
    QVERIFY(!QFileInfo::exists(m_dir->path() + "/x.log"));
    QCOMPARE(QDir(logDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    initLog("Type=2\nLevel=CU:7\nLogFileName=other.log\n");
    Poco::Logger::get("CU").error("named");
    QVERIFY(TestFiles::read(logDir() + "other.log").contains("named"));
}

void TestOstrelLog::fullFileRotates()
{
    initLog("Type=2\nLevel=CU:7\nSize=1\nDays=7\n");
    const std::string text(1000, 'x');
    Poco::Logger &cu = Poco::Logger::get("CU");
    // A line takes 1035 bytes: 24 for the time, 10 for "Error CU: ", 1000 of text and the line
    // break. 3072 lines make 3,179,520 bytes, more than three times the limit of 1,048,576, so at
    // least two archives must appear.
    for (int i = 0; i < 3 * 1024; ++i)
        cu.error(text);
    // The size is tested before a line is written, so a file may pass the limit by part of one
    // line. The added 1 is the line break that split() removed.
    const qint64 lineBytes = TestFiles::read(logDir() + "cu.log").split('\n').value(0).size() + 1;
    QVERIFY(QFileInfo(logDir() + "cu.log").size() < 1024 * 1024 + lineBytes);
    QVERIFY(QFileInfo::exists(logDir() + "cu.log.0"));
    QVERIFY(QFileInfo::exists(logDir() + "cu.log.1"));
    QVERIFY(QFileInfo(logDir() + "cu.log.0").size() < 1024 * 1024 + lineBytes);
}

void TestOstrelLog::fullDiskLosesLinesQuietly()
{
    // /dev/full fails every write with ENOSPC, as a full disk does.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), logDir() + "cu.log"));
    initLog("Type=2\nLevel=CU:7\n");
    Poco::Logger &cu = Poco::Logger::get("CU");
    // An exception leaving error() would fail the test here; several lines also cover the calls
    // after the first failure.
    for (int i = 0; i < 3; ++i)
        cu.error("nowhere to go"); // threw out of the call before
    // Removes the link, not the device. The new initLog() then builds a new channel, which opens a
    // regular file under the same name.
    QVERIFY(QFile::remove(logDir() + "cu.log"));
    initLog("Type=2\nLevel=CU:7\n");
    cu.error("room again");
    QVERIFY(TestFiles::read(logDir() + "cu.log").contains("room again"));
}

void TestOstrelLog::concurrentLinesStayWhole()
{
    // 40,000 short lines come to a few megabytes, far below this size, so no rotation can spread
    // them over several files.
    initLog("Type=2\nLevel=CU:7\nSize=100\n");
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 10000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            Poco::Logger &cu = Poco::Logger::get("CU");
            for (int i = 0; i < kLinesPerThread; ++i)
                cu.debug("thread " + std::to_string(t) + " line " + std::to_string(i) + " end");
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QList<QByteArray> lines = TestFiles::read(logDir() + "cu.log").split('\n');
    // The file ends with a line break, so the last piece is empty. Taking it off leaves exactly
    // the written lines to count.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), kThreads * kLinesPerThread);
    // The count shows that no line was lost or split, and the pattern that none was mixed with
    // another.
    const QRegularExpression whole(QStringLiteral(" Debug CU: thread \\d line \\d+ end$"));
    for (const QByteArray &line : lines)
        QVERIFY2(whole.match(QString::fromUtf8(line)).hasMatch(), line.constData());
}

void TestOstrelLog::levelChangeIsFollowed()
{
    QCOMPARE(OZ_WriteAllCacheLog(), 0);
    initLog("Type=2\nLevel=CU:3\n");
    QCOMPARE(OZ_WatchLogLevelChanged(), 0);
    // The second call must succeed as well, without starting another thread.
    QCOMPARE(OZ_WatchLogLevelChanged(), 0);
    // Confirms the starting level, so the 7 expected later can come only from the watch.
    QCOMPARE(Poco::Logger::get("CU").getLevel(), 3);

    // The settings writer renames a new file over the old one.
    const QString config = m_dir->path() + "/config.ini";
    // Type changes along with Level, so that the end of the test can show that the output is not
    // switched.
    QVERIFY(TestFiles::write(config + ".new", "[Log]\nType=1\nLevel=CU:7\n"));
    QVERIFY(
        ::rename(QFile::encodeName(config + ".new").constData(), QFile::encodeName(config).constData()) == 0);
    // The thread looks once a second, so 2500 ms leave room for two checks.
    QTRY_COMPARE_WITH_TIMEOUT(Poco::Logger::get("CU").getLevel(), 7, 2500);

    // Only the level follows: the lines still go to the file.
    Poco::Logger::get("CU").debug("after the change");
    QVERIFY(TestFiles::read(logDir() + "cu.log").contains("after the change"));
}

CORVANE_TEST_GUILESS_MAIN(TestOstrelLog)
#include "tst_ostrellog.moc"

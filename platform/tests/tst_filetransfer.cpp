/*
 * Drives the transfer service through its public calls and judges it from three sides: the events
 * a receiver object gets, the platform's journal of opens and closes, and the files left on disk.
 * One harness and one login serve the whole run, while each test gets a fresh local directory. A
 * typical test sets a rule on the platform, such as a slow or refused transfer of one path, queues
 * a task, waits for its final event and then compares journal counts with those taken before.
 * Rules must be set before the task is queued, and cleanup() clears them so that none reaches the
 * next test.
 */
#include "CorvaneTestMain.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The events of the tasks it was given, with the time they arrived.
class TransferReceiver : public QObject
{
public:
    struct Event {
        int taskId;
        int fileIndex;
        int progress;
        qint64 atMs;
    };
    QVector<Event> events;
    QElapsedTimer clock;

    TransferReceiver() { clock.start(); }

    // The override takes the service's events as they are delivered, so no signal or slot is
    // needed. Other event types go on to QObject, which needs them for its own work.
    bool event(QEvent *event) override
    {
        if (event->type() != FileTransStateChangedEvent::EventType)
            return QObject::event(event);
        auto *state = static_cast<FileTransStateChangedEvent *>(event);
        // The values are copied out because Qt deletes a posted event after delivery. The time
        // counts from the construction of the receiver, which is before the task is queued, so it
        // is never less than the time since the open.
        events.append({ state->m_nTaskId, state->m_nFileIndex, state->m_nProgress, clock.elapsed() });
        return true;
    }

    // "index:progress" of the final events (100 or -1), in order.
    QStringList finals(int taskId) const
    {
        QStringList out;
        for (const Event &e : events) {
            // Any negative progress counts as a final failure. A file that is done twice, as after
            // a retry, appears twice here.
            if (e.taskId == taskId && (e.progress == 100 || e.progress < 0))
                out << QStringLiteral("%1:%2").arg(e.fileIndex).arg(e.progress);
        }
        return out;
    }
    // The complement of finals(): values from 0 to 99, so a 100 or a failure never shows up as
    // progress.
    QVector<Event> progressOf(int taskId) const
    {
        QVector<Event> out;
        for (const Event &e : events) {
            if (e.taskId == taskId && e.progress >= 0 && e.progress < 100)
                out.append(e);
        }
        return out;
    }
};

// Makes a repeating pattern that a test can rebuild from the size alone. Steps of 7 through 26
// letters visit each letter once before repeating: a, h, o, v, c and so on. Missing, shifted or
// cut data therefore differs from the expected bytes.
QByteArray content(int sizeBytes)
{
    QByteArray bytes(sizeBytes, Qt::Uninitialized);
    for (int i = 0; i < sizeBytes; ++i)
        bytes[i] = char('a' + (i * 7) % 26);
    return bytes;
}

} // namespace

// The file-transfer service against the demo platform's file store:
// downloads, uploads, retries, time-outs, cancels and a full queue.
class TestFileTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void taskIdsAreDistinctAcrossThreads();
    void taskIdsWrapAtOneMillion();
    void existingDownloadIsSkipped_data();
    void existingDownloadIsSkipped();
    void downloadAtItsLimit_data();
    void downloadAtItsLimit();
    void secretDownloadIsTheOwnersFromItsFirstByte();
    void concurrentDownloadsOfOneFileShareOneTransfer_data();
    void concurrentDownloadsOfOneFileShareOneTransfer();
    void failedFileRetriesWholeTask_data();
    void failedFileRetriesWholeTask();
    void invalidHandleGivesNoEvent();
    void slowTransfer_data();
    void slowTransfer();
    void cancel_data();
    void cancel();
    void fullQueueRefusesNewTask();
    void receiverDeletedWhileEventsArrive();

private:
    // Read from the client at each call, so it is only useful after the login in initTestCase().
    int handle() const { return KptClient::getInstance()->m_nLoginHandle; }
    QString remoteFile(const QString &name) const
    {
        return m_platform->platform().dataDir() + QStringLiteral("/files/") + name;
    }
    QString localFile(const QString &name) const { return m_local->filePath(name); }
    // Each pair is the local path first, then the path on the platform. Type 0 downloads and type
    // 1 uploads. Tests that need other limits change the returned value before they queue it.
    TransTaskInfo task(const QList<QPair<QString, QString>> &files, int type, QObject *receiver) const
    {
        TransTaskInfo info;
        info.init(handle(), files, type, receiver, nullptr);
        return info;
    }
    // The journal goes on growing over the whole run, since the harness is shared. Tests therefore
    // compare the difference between two counts, never a count by itself.
    int journalCount(const QString &function) const { return m_platform->journalOf(function).size(); }

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QTemporaryDir> m_local;
};

// The remote files are written straight into the platform's data directory, so no upload has to
// work before the downloads can be tested. Their sizes set the durations below: 102400 bytes at
// 20000 a second take about 5 s, and 80000 bytes at 10000 a second take 8 s. A failure here makes
// Qt skip the tests.
void TestFileTransfer::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    QVERIFY(TestFiles::write(remoteFile(QStringLiteral("pic/a.jpg")), content(100 * 1024)));
    QVERIFY(TestFiles::write(remoteFile(QStringLiteral("pic/slow.bin")), content(80 * 1000)));
}

void TestFileTransfer::init()
{
    // Runs before each test and each data row. The new directory replaces the old one, whose
    // destructor deletes its files. A leftover a.jpg would otherwise make the next download count
    // as done already.
    m_local = std::make_unique<QTemporaryDir>();
}

void TestFileTransfer::cleanup()
{
    // A rule limited to one use stays in place if its transfer never happened, so it is removed
    // here, before another test uses the same path.
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
}

void TestFileTransfer::cleanupTestCase()
{
    m_platform.reset();
}

// Draws ids from eight threads at once and looks for duplicates. The 8 * 20000 = 160000 draws must
// stay below kTaskIdLimit, because ids repeat after the wrap and the test would then fail without
// a race.
void TestFileTransfer::taskIdsAreDistinctAcrossThreads()
{
    constexpr int kThreads = 8;
    constexpr int kDraws = 20000;
    // Sized before the threads start, so each thread appends to its own element and needs no lock.
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kDraws; ++i)
                drawn[t].push_back(TransTaskInfo::drawTaskId());
        });
    }
    // The lists may only be read once all threads have ended.
    for (std::thread &thread : threads)
        thread.join();
    std::set<int> ids;
    for (const auto &list : drawn)
        ids.insert(list.begin(), list.end());
    QCOMPARE(int(ids.size()), kThreads * kDraws);
}

// Walks the shared counter until it wraps. Each id must be the previous one plus 1, and the single
// exception allowed is the step from kTaskIdLimit - 1 to 0. No other thread may draw ids
// meanwhile, as a gap would look like a wrong wrap.
void TestFileTransfer::taskIdsWrapAtOneMillion()
{
    int previous = TransTaskInfo::drawTaskId();
    // The counter may stand anywhere after earlier tests, so the loop allows one full round,
    // within which the wrap must come.
    for (int i = 0; i <= TransTaskInfo::kTaskIdLimit; ++i) {
        const int id = TransTaskInfo::drawTaskId();
        QVERIFY(id >= 0 && id < TransTaskInfo::kTaskIdLimit);
        if (id != previous + 1) {
            QCOMPARE(previous, TransTaskInfo::kTaskIdLimit - 1);
            QCOMPARE(id, 0);
            return;
        }
        previous = id;
    }
    QFAIL("the ids did not start again at 0");
}

void TestFileTransfer::existingDownloadIsSkipped_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<int>("opens");
    // A file with data counts as downloaded and nothing is opened. An empty file does not count,
    // so it is fetched with one open.
    QTest::newRow("with data") << QByteArray("old") << 0;
    QTest::newRow("empty") << QByteArray() << 1;
}

void TestFileTransfer::existingDownloadIsSkipped()
{
    QFETCH(QByteArray, existing);
    QFETCH(int, opens);
    const QString local = localFile(QStringLiteral("a.jpg"));
    QVERIFY(TestFiles::write(local, existing));
    const int opensBefore = journalCount(QStringLiteral("KPT_downloadFileOpen"));
    KPTClientFileTranser service;
    TransferReceiver receiver;
    const int id = service.addTransTask(task({ { local, QStringLiteral("pic/a.jpg") } }, 0, &receiver));
    QVERIFY(PlatformHarness::waitFor([&] { return !receiver.finals(id).isEmpty(); }));
    // A skipped file is reported like a finished one. File indexes in events start at 1.
    QCOMPARE(receiver.finals(id), QStringList { "1:100" });
    QCOMPARE(journalCount(QStringLiteral("KPT_downloadFileOpen")) - opensBefore, opens);
    // The skipped file keeps its three bytes "old" although the platform's file differs: the
    // content is not compared before skipping.
    QCOMPARE(TestFiles::read(local), existing.isEmpty() ? content(100 * 1024) : existing);
}

void TestFileTransfer::downloadAtItsLimit_data()
{
    QTest::addColumn<QStringList>("rule");
    QTest::addColumn<int>("expectedOpens");
    // Timed out while the platform was still sending: no file is left that
    // the retry takes for a finished one; the retry fetches it whole.
    QTest::newRow("still sending") << QStringList { "--slow", "20000" } << 2; // about 5 s
    // Every byte came within the limit, the loaded platform sends the end
    // later: the transfer waits for it instead of fetching the file again.
    QTest::newRow("every byte in, end late") << QStringList { "--end-late", "2000" } << 1;
}

void TestFileTransfer::downloadAtItsLimit()
{
    QFETCH(QStringList, rule);
    QFETCH(int, expectedOpens);
    // The rule works once, for this path only, so the first attempt meets the delay and a second
    // one runs at full speed.
    QVERIFY(m_platform->control(
        QStringList { "transfer" } + rule + QStringList { "--path", "pic/a.jpg", "--times", "1" }));
    const QString local = localFile(QStringLiteral("a.jpg"));
    const int opensBefore = journalCount(QStringLiteral("KPT_downloadFileOpen"));
    const int closesBefore = journalCount(QStringLiteral("KPT_downloadFileClose"));
    KPTClientFileTranser service;
    TransferReceiver receiver;
    TransTaskInfo info = task({ { local, QStringLiteral("pic/a.jpg") } }, 0, &receiver);
    // In seconds. At 20000 bytes a second only about a fifth of the 102400 bytes arrives within
    // this limit, so the "still sending" row must time out.
    info.timeout = 1;
    // Counts all attempts, not just the repeats: 2 allows the first attempt and one retry.
    info.retryTimes = 2;
    const int id = service.addTransTask(info);
    QVERIFY(PlatformHarness::waitFor([&] { return !receiver.finals(id).isEmpty(); }));
    // The final event alone does not show that the service is idle. Waiting for the transfers to
    // settle lets a surplus final event, open or part file show up in the checks below.
    QVERIFY(PlatformHarness::settleTransfers(&service));
    QCOMPARE(receiver.finals(id), QStringList { "1:100" });
    QCOMPARE(journalCount(QStringLiteral("KPT_downloadFileOpen")) - opensBefore, expectedOpens);
    if (expectedOpens > 1) // the abandoned transfer was closed
        QVERIFY(journalCount(QStringLiteral("KPT_downloadFileClose")) > closesBefore);
    // Comparing the whole content catches a file put together from the cut first attempt and the
    // second one.
    QCOMPARE(TestFiles::read(local), content(100 * 1024));
    QVERIFY(!QFileInfo::exists(local + QStringLiteral(".part")));
}

// A download that asks for the owner's mode (a database backup) is never
// readable by others, not even half-way: its one part file ("<local>.part")
// is made with that mode before the first byte, and replaces the earlier
// file of that name only once whole.
void TestFileTransfer::secretDownloadIsTheOwnersFromItsFirstByte()
{
    // Slowed down so that the part file exists long enough to be looked at while bytes are still
    // arriving.
    QVERIFY(m_platform->control(
        { "transfer", "--slow", "20000", "--path", "pic/a.jpg", "--times", "1" })); // about 5 s
    const QString local = localFile(QStringLiteral("secret.zip"));
    // Gives the download something to replace, with content that can be told from the new one.
    QVERIFY(TestFiles::write(local, "earlier backup"));
    KPTClientFileTranser service;
    TransferReceiver receiver;
    TransTaskInfo info = task({ { local, QStringLiteral("pic/a.jpg") } }, 0, &receiver);
    info.localPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Without this the existing file, which has data, would be taken as downloaded already and no
    // part file would appear.
    info.isReplacing = true;
    // Well above the 5 s the transfer needs. With the single attempt set below, the part file seen
    // is the one that becomes the final file.
    info.timeout = 60;
    info.retryTimes = 1;
    // Only the bits of group and others are tested. Qt can report the owner's rights a second time
    // as those of the current user, so comparing the full set of flags would be less dependable.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString part = local + QStringLiteral(".part");
    const int id = service.addTransTask(info);
    // Also ends on a final event, so a transfer that finished too early is reported by the message
    // below and not as a plain time-out.
    QVERIFY(PlatformHarness::waitFor([&] { return QFileInfo::exists(part) || !receiver.finals(id).isEmpty(); }));
    QVERIFY2(QFileInfo::exists(part), "the download ended before its part file was seen");
    QCOMPARE(QFile::permissions(part) & others, QFileDevice::Permissions());
    // While the part file grows, the target name must still hold the complete earlier backup.
    QCOMPARE(TestFiles::read(local), QByteArray("earlier backup"));
    QVERIFY(PlatformHarness::waitFor([&] { return !receiver.finals(id).isEmpty(); }, 60000));
    QCOMPARE(receiver.finals(id), QStringList { "1:100" });
    QCOMPARE(TestFiles::read(local), content(100 * 1024));
    QCOMPARE(QFile::permissions(local) & others, QFileDevice::Permissions());
    // The pattern matches secret.zip.part and other names with the same beginning, so the single
    // entry shows that nothing was left beside the target.
    QCOMPARE(QDir(m_local->path()).entryList({ QStringLiteral("secret.zip*") }, QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("secret.zip") });
}

// Seven cards of one person ask for the same library picture at once: one
// transfer, which all seven share; none of them fails or tries again. When
// that transfer fails, one of those waiting fetches the file instead, and
// the failed one tries again saying why.
void TestFileTransfer::concurrentDownloadsOfOneFileShareOneTransfer_data()
{
    QTest::addColumn<bool>("isFirstRefused");
    QTest::addColumn<int>("expectedOpens");
    QTest::newRow("shared transfer succeeds") << false << 1;
    // The refused open is in the journal too: one refused and one that fetched the file make 2.
    // The refused task's second attempt needs no third open.
    QTest::newRow("shared transfer refused") << true << 2;
}

void TestFileTransfer::concurrentDownloadsOfOneFileShareOneTransfer()
{
    QFETCH(bool, isFirstRefused);
    QFETCH(int, expectedOpens);
    // The success row is slowed to about 1 s so that the seven tasks overlap. Without that the
    // first might finish early and the others would merely skip an existing file. In the other row
    // the rule refuses just the first open.
    if (isFirstRefused)
        QVERIFY(m_platform->control({ "transfer", "--fail-open", "-5004", "--path", "pic/a.jpg", "--times", "1" }));
    else
        QVERIFY(m_platform->control(
            { "transfer", "--slow", "100000", "--path", "pic/a.jpg", "--times", "1" })); // about 1 s
    LogCapture log;
    const QString local = localFile(QStringLiteral("a.jpg"));
    KPTClientFileTranser service;
    TransferReceiver receiver;
    const int opens = journalCount(QStringLiteral("KPT_downloadFileOpen"));
    QVector<int> ids;
    for (int i = 0; i < 7; ++i) {
        TransTaskInfo info = task({ { local, QStringLiteral("pic/a.jpg") } }, 0, &receiver);
        info.timeout = 30;
        // The task whose open was refused needs its second attempt to end in success. With 1 it
        // would report a failure instead.
        info.retryTimes = 2;
        ids.append(service.addTransTask(info));
    }
    // Waits for the slowest of the seven, since each task must get its own final event although
    // only one transfer runs.
    QVERIFY(PlatformHarness::waitFor([&] {
        return std::all_of(ids.cbegin(), ids.cend(), [&](int id) { return !receiver.finals(id).isEmpty(); });
    }));
    QVERIFY(PlatformHarness::settleTransfers(&service));
    for (int id : qAsConst(ids))
        QCOMPARE(receiver.finals(id), QStringList { "1:100" });
    QCOMPARE(journalCount(QStringLiteral("KPT_downloadFileOpen")) - opens, expectedOpens);
    QCOMPARE(TestFiles::read(local), content(100 * 1024));
    QStringList retries = log.lines();
    retries = retries.filter(QStringLiteral("try again"));
    // Only the task that was refused may try again. A second such line would mean that a waiting
    // task had failed along with it.
    QCOMPARE(retries.size(), isFirstRefused ? 1 : 0);
    if (isFirstRefused)
        QVERIFY2(retries.first().contains(QStringLiteral("because: the platform refused the download (-5004)")),
            qPrintable(retries.first()));
}

void TestFileTransfer::failedFileRetriesWholeTask_data()
{
    QTest::addColumn<int>("retryTimes");
    QTest::addColumn<QStringList>("finals");
    // The first attempt reports file 1 and stops at the refused file 2 without an event, as
    // attempts are left. The second starts over at file 1 and finishes all three, hence "1:100"
    // twice.
    QTest::newRow("three attempts") << 3 << QStringList { "1:100", "1:100", "2:100", "3:100" };
    // With no attempt left the refused file is reported as -1 and the task still goes on to file
    // 3.
    QTest::newRow("one attempt") << 1 << QStringList { "1:100", "2:-1", "3:100" };
}

void TestFileTransfer::failedFileRetriesWholeTask()
{
    QFETCH(int, retryTimes);
    QFETCH(QStringList, finals);
    // Refuses the second of three files once, so there is a finished file before it and an
    // untouched one after it.
    QVERIFY(
        m_platform->control({ "transfer", "--fail-open", "-5004", "--path", "up/f2.txt", "--times", "1" }));
    QList<QPair<QString, QString>> files;
    for (int i = 1; i <= 3; ++i) {
        const QString local = localFile(QStringLiteral("f%1.txt").arg(i));
        // The files have 1000, 2000 and 3000 bytes, so a mix-up between them shows in the content.
        QVERIFY(TestFiles::write(local, content(1000 * i)));
        files.append({ local, QStringLiteral("up/f%1.txt").arg(i) });
    }
    KPTClientFileTranser service;
    TransferReceiver receiver;
    TransTaskInfo info = task(files, 1, &receiver);
    info.retryTimes = retryTimes;
    const int id = service.addTransTask(info);
    // Waits for the number of events and not for the first one, because the final event of file 1
    // arrives before the retry has begun.
    QVERIFY(PlatformHarness::waitFor([&] { return receiver.finals(id).size() == finals.size(); }));
    QVERIFY(PlatformHarness::settleTransfers(&service)); // nothing more comes
    QCOMPARE(receiver.finals(id), finals);
    // File 3 must arrive in both rows, whether through the second attempt or after the reported
    // failure of file 2.
    QCOMPARE(TestFiles::read(remoteFile(QStringLiteral("up/f3.txt"))), content(3000));
}

// A task with handle 0 ends with a log line and no event, not even a failure. The log is thus the
// only sign that the worker has handled the task, and the test waits for that exact text before it
// checks for silence.
void TestFileTransfer::invalidHandleGivesNoEvent()
{
    LogCapture log;
    KPTClientFileTranser service;
    TransferReceiver receiver;
    TransTaskInfo info;
    info.init(
        0, { { localFile(QStringLiteral("x.jpg")), QStringLiteral("pic/a.jpg") } }, 0, &receiver, nullptr);
    service.addTransTask(info);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return log.count(QStringLiteral("TransTask::run clientHandle is invalidate!!")) == 1; }));
    QVERIFY(PlatformHarness::settleTransfers(&service));
    QVERIFY(receiver.events.isEmpty());
}

void TestFileTransfer::slowTransfer_data()
{
    QTest::addColumn<int>("timeoutSeconds");
    QTest::addColumn<QStringList>("finals");
    QTest::addColumn<bool>("hasProgress");
    QTest::newRow("30 s limit") << 30 << QStringList { "1:100" } << true;
    // The limit ends the transfer before the 5 s from which progress is posted, so the failure is
    // the only event.
    QTest::newRow("3 s limit") << 3 << QStringList { "1:-1" } << false;
}

// An 8 s transfer: progress is posted only from 5 s after the open.
void TestFileTransfer::slowTransfer()
{
    QFETCH(int, timeoutSeconds);
    QFETCH(QStringList, finals);
    QFETCH(bool, hasProgress);
    QVERIFY(m_platform->control({ "transfer", "--slow", "10000", "--path", "pic/slow.bin", "--times", "1" }));
    KPTClientFileTranser service;
    TransferReceiver receiver;
    TransTaskInfo info
        = task({ { localFile(QStringLiteral("slow.bin")), QStringLiteral("pic/slow.bin") } }, 0, &receiver);
    info.timeout = timeoutSeconds;
    info.retryTimes = 1;
    const int id = service.addTransTask(info);
    // The wait must be longer than the longest limit of 30 s, otherwise the test could give up
    // before the service does.
    QVERIFY(PlatformHarness::waitFor([&] { return !receiver.finals(id).isEmpty(); }, 40000));
    QCOMPARE(receiver.finals(id), finals);
    const QVector<TransferReceiver::Event> progress = receiver.progressOf(id);
    QCOMPARE(!progress.isEmpty(), hasProgress);
    if (hasProgress) {
        QVERIFY2(progress.first().atMs >= 5000, qPrintable(QString::number(progress.first().atMs)));
        // After 5 s about 50000 of the 80000 bytes are through, which is 62 percent. The bound of
        // 50 leaves room for a platform that runs a little behind.
        QVERIFY(progress.first().progress >= 50 && progress.last().progress <= 99);
    } else {
        // A download that timed out must leave nothing under the final name, or the next request
        // would skip it as finished.
        QVERIFY(!QFileInfo::exists(localFile(QStringLiteral("slow.bin"))));
    }
}

void TestFileTransfer::cancel_data()
{
    QTest::addColumn<bool>("isRunning");
    QTest::newRow("queued") << false;
    QTest::newRow("running") << true;
}

// One worker moving a slow file and a second task waiting behind it.
void TestFileTransfer::cancel()
{
    QFETCH(bool, isRunning);
    QVERIFY(m_platform->control({ "transfer", "--slow", "20000", "--path", "pic/slow.bin", "--times", "1" }));
    // With a single worker the second task cannot start before the first has ended or been
    // cancelled, which keeps it in the queue for sure.
    KPTClientFileTranser service(1);
    TransferReceiver receiver;
    TransTaskInfo slow
        = task({ { localFile(QStringLiteral("slow.bin")), QStringLiteral("pic/slow.bin") } }, 0, &receiver);
    // The slow file needs about 4 s, so the limit plays no part and only the cancel can end it
    // early.
    slow.timeout = 30;
    const int opens = journalCount(QStringLiteral("KPT_downloadFileOpen"));
    const int slowId = service.addTransTask(slow);
    // The second task is added only once the worker holds the slow one, so the roles of running
    // and waiting task are fixed.
    QVERIFY(PlatformHarness::waitFor([&] { return service.runningTaskCount() == 1; }));
    const int waitingId = service.addTransTask(
        task({ { localFile(QStringLiteral("a.jpg")), QStringLiteral("pic/a.jpg") } }, 0, &receiver));
    const int closesBefore = journalCount(QStringLiteral("KPT_downloadFileClose"));
    // The slow file is on its way.
    QVERIFY(PlatformHarness::waitFor([&] { return journalCount(QStringLiteral("KPT_downloadFileOpen")) > opens; }));
    // The last id belongs to neither task. An unknown id in the list must not keep the known one
    // from being cancelled.
    service.cancelTransTask({ isRunning ? slowId : waitingId, 424242 });
    if (isRunning) {
        // The cancelled transfer is closed and the waiting task runs.
        QVERIFY(PlatformHarness::waitFor([&] { return !receiver.finals(waitingId).isEmpty(); }));
        // A cancelled task gets no final event, neither 100 nor -1. The check is sound at this
        // point because the only worker must have left the slow task before it could finish the
        // waiting one.
        QVERIFY(receiver.finals(slowId).isEmpty());
        QVERIFY(journalCount(QStringLiteral("KPT_downloadFileClose")) > closesBefore);
        QVERIFY(!QFileInfo::exists(localFile(QStringLiteral("slow.bin"))));
        QVERIFY(!QFileInfo::exists(localFile(QStringLiteral("slow.bin.part"))));
    } else {
        // Cancelling the queued task must not disturb the running one, which still gets its final
        // event.
        QVERIFY(PlatformHarness::waitFor([&] { return !receiver.finals(slowId).isEmpty(); }));
        QVERIFY(PlatformHarness::settleTransfers(&service));
        QVERIFY(receiver.finals(waitingId).isEmpty());
        QCOMPARE(service.queuedTaskCount(), 0);
    }
}

// The waiting tasks are kept; the task that does not fit fails at once,
// each of its files.
void TestFileTransfer::fullQueueRefusesNewTask()
{
    KPTClientFileTranser service(0); // no worker takes anything
    TransferReceiver receiver;
    const QList<QPair<QString, QString>> files { { localFile(QStringLiteral("a")), QStringLiteral("pic/a") },
        { localFile(QStringLiteral("b")), QStringLiteral("pic/b") } };
    // Runs kMaxQueuedTasks + 1 times, and all of these tasks are accepted: the queue refuses only
    // when it already holds more than the limit.
    for (int i = 0; i <= KPTClientFileTranser::kMaxQueuedTasks; ++i)
        service.addTransTask(task(files, 0, &receiver));
    // Delivers whatever has been posted, so that the empty list below really means no task was
    // refused.
    QCoreApplication::processEvents();
    QVERIFY(receiver.events.isEmpty());
    const int refusedId = service.addTransTask(task(files, 0, &receiver));
    QVERIFY(PlatformHarness::waitFor([&] { return !receiver.events.isEmpty(); }, 1000));
    // Retries while events are processed, as the failures of the two files may arrive one after
    // the other. The extra parentheses keep the preprocessor from splitting the macro argument at
    // the comma in the list.
    QTRY_COMPARE(receiver.finals(refusedId), (QStringList { "1:-1", "2:-1" }));
    // The refused task was not added and pushed no older task out.
    QCOMPARE(service.queuedTaskCount(), KPTClientFileTranser::kMaxQueuedTasks + 1);
}

// Ten workers report file after file to one page while it is deleted: under
// AddressSanitizer a worker that looked at the page and then posted to it
// shows as a use after free. Nothing reaches the page once it is gone.
void TestFileTransfer::receiverDeletedWhileEventsArrive()
{
    // The clash depends on timing, so it is tried many times. Ten workers with 200 files each give
    // 2000 reports a round, enough that many are outstanding when the page goes.
    constexpr int kRounds = 40;
    constexpr int kTasks = KPTClientFileTranser::kWorkerCount;
    constexpr int kFilesPerTask = 200;
    const QString local = localFile(QStringLiteral("a.jpg"));
    QVERIFY(TestFiles::write(local, content(10))); // each file skipped as downloaded: no transfer
    const QList<QPair<QString, QString>> files
        = QVector<QPair<QString, QString>>(kFilesPerTask, { local, QStringLiteral("pic/a.jpg") }).toList();
    const int opensBefore = journalCount(QStringLiteral("KPT_downloadFileOpen"));
    LogCapture log;
    KPTClientFileTranser service;
    for (int round = 0; round < kRounds; ++round) {
        auto *page = new TransferReceiver;
        for (int t = 0; t < kTasks; ++t)
            service.addTransTask(task(files, 0, page));
        // Delete the page while the workers are still reporting.
        QVERIFY(PlatformHarness::waitFor([&] { return !page->events.isEmpty(); }));
        const QPointer<QObject> watched(page);
        delete page;
        QVERIFY(!watched);
        // Lets the workers finish the tasks of the deleted page before the next round, so rounds
        // do not mix and the queue does not fill up.
        QVERIFY(PlatformHarness::waitFor(
            [&] { return service.runningTaskCount() == 0 && service.queuedTaskCount() == 0; }));
        QCoreApplication::processEvents(); // the relay's deliveries still on the way
    }
    // Events were still on their way when the pages went.
    QVERIFY(log.count(QStringLiteral("FileTransRelay::deliver receiver already deleted")) > 0);
    QCOMPARE(journalCount(QStringLiteral("KPT_downloadFileOpen")) - opensBefore, 0);
    // The same service still reports to a living page.
    TransferReceiver living;
    const int id = service.addTransTask(task({ { local, QStringLiteral("pic/a.jpg") } }, 0, &living));
    QVERIFY(PlatformHarness::waitFor([&] { return !living.finals(id).isEmpty(); }));
    QCOMPARE(living.finals(id), QStringList { "1:100" });
}

// The class with Q_OBJECT lives in this .cpp, so the moc output has to be included below it for
// its slots to be known to QtTest.
CORVANE_TEST_MAIN(TestFileTransfer)
#include "tst_filetransfer.moc"

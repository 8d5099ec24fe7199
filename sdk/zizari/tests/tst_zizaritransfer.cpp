/*
 * Runs uploads and downloads through the SDK against a test platform and checks result codes,
 * progress reports, files on both sides and the platform's journal. One platform and one
 * administrator session serve the whole class, so stored files and journal entries of one test are
 * still there for the next. Each transfer is given a Progress object; the SDK's thread fills it
 * through onProgress while the test thread polls it for a final state. The object has to outlive
 * the transfer, so a test closes the transfer before its Progress goes out of scope. Stored files
 * are prepared and inspected directly in the platform's data folder, which keeps those checks
 * independent of the SDK calls under test.
 */
#include "CorvaneTestMain.h"
#include "SdkTestPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <atomic>

namespace {

// What the progress callback of one transfer reported.
struct Progress {
    struct Report {
        // The tests expect 1 in the first report, 2 in those between, and last 4 for a whole
        // transfer or 6 for one that failed.
        int state;
        // A running total, not the size of a step: the last report of a 3 MiB download must carry
        // 3145728.
        long long bytes;
        Qt::HANDLE thread;
        // Milliseconds since the Progress was built, which is before the open; only differences
        // between reports are compared.
        qint64 atMs;
    };
    // Guards reports, which the callback's thread appends to while the test thread reads. The two
    // settings below are plain fields and must be set before the open, since the callback reads
    // them without the lock.
    QMutex mutex;
    std::vector<Report> reports;
    QElapsedTimer clock;
    bool isClosingAtEnd = false;
    // Set only after the close made inside the callback has come back, so it stays false if that
    // close blocks. Atomic because the test thread polls it without the mutex.
    std::atomic<bool> didCloseReturn { false };
    // The final report lingers this long after it was recorded.
    int lingerAtEndMs = 0;
    // Set after the linger, unlike the report itself, which is recorded before it. The gap between
    // the two is what shows whether a close waited for the callback.
    std::atomic<bool> didFinalReportReturn { false };

    Progress() { clock.start(); }
    // Hands out a snapshot, so a test can walk the reports without holding the lock against the
    // callback.
    std::vector<Report> copy()
    {
        QMutexLocker lock(&mutex);
        return reports;
    }
    // Gives 0 while nothing was reported; isFinished() does not take 0 for an end, so polling may
    // start before the first report.
    int lastState()
    {
        QMutexLocker lock(&mutex);
        return reports.empty() ? 0 : reports.back().state;
    }
};

// The user pointer is the Progress given at the open. The report is recorded first, and only then
// does the callback close or linger as the test asked.
int onProgress(int, long transfer, int state, long long bytes, void *user)
{
    auto *progress = static_cast<Progress *>(user);
    {
        // The lock ends with this block. Held through the linger, it would stall lastState() in
        // the test thread until the sleep was over, and the test could no longer call the close
        // while the report is under way.
        QMutexLocker lock(&progress->mutex);
        progress->reports.push_back({ state, bytes, QThread::currentThreadId(), progress->clock.elapsed() });
    }
    if (state == 4 && progress->isClosingAtEnd) {
        // Uses the number passed to the callback, so it does not depend on the opening thread
        // having stored its own yet.
        KPT_downloadFileClose(transfer);
        progress->didCloseReturn = true;
    }
    if (state == 4 && progress->lingerAtEndMs > 0) {
        QThread::msleep(progress->lingerAtEndMs);
        progress->didFinalReportReturn = true;
    }
    return 0;
}

// The size is also the seed, so equal sizes give equal bytes in each run. Contents that must
// differ need different sizes, such as the 1000 stored bytes and the 3 MiB upload in
// failedUploadLeavesNothing().
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// Makes missing parent folders and replaces an existing file. The file is closed on return, so its
// path can go straight to the SDK.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A failed transfer counts as finished too; a test that needs success has to compare the last
// state with 4 as well.
bool isFinished(int state)
{
    return state == 4 || state == 5 || state == 6;
}

} // namespace

class TestZizariTransfer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void uploadThenDownloadKeepsTheBytes();
    void failedDownloadLeavesNoFile();
    void slowDownloadSpreadsItsProgress();
    void refusedOpens_data();
    void refusedOpens();
    void closeFromTheFinalCallbackReturns();
    void closeWaitsForTheReportUnderWay();
    void folderRules_data();
    void folderRules();
    void uploadAboveTheLimitIsRefusedAtTheOpen();
    void failedUploadLeavesNothing();
    void analysisServerFoldersFollowTheUser();

private:
    // Downloads remote to target and waits for the final state; false when
    // the open failed or no final state came in time.
    bool downloadToEnd(const char *remote, const QString &target, Progress &progress, int timeoutMs);
    // Maps a remote name to its place on the platform's disk, past the SDK and its folder rules.
    // It expects forward slashes; folderRules() converts backslashes before calling it.
    QString remoteFile(const QString &name) const
    {
        return m_platform->dataDir() + "/platform/files/" + name;
    }
    // Opens a transfer on the session, runs it to its end and closes it;
    // returns the open's code.
    int transfer(int session, bool isUpload, const QString &local, const QString &remote);
    QStringList filesIn(const QString &remoteFolder) const;
    std::unique_ptr<SdkTestPlatform> m_platform;
    // Shared by all tests, so local names are kept apart or the old file is removed before its
    // absence is checked.
    QTemporaryDir m_local;
    // The administrator's session, opened once; a test must not log it out, as the later ones
    // still use it.
    int m_handle = 0;
};

void TestZizariTransfer::initTestCase()
{
    m_platform = std::make_unique<SdkTestPlatform>();
    QVERIFY(m_platform->isRunning());
    QCOMPARE(m_platform->login("admin", "admin123", &m_handle), 0);
}

void TestZizariTransfer::cleanupTestCase()
{
    // The logout needs a running platform, so it comes before the reset.
    KPT_Logout("admin", m_handle);
    m_platform.reset();
}

void TestZizariTransfer::uploadThenDownloadKeepsTheBytes()
{
    const QByteArray bytes = randomBytes(3 * 1024 * 1024);
    const QString source = m_local.filePath(QStringLiteral("up.png"));
    QVERIFY(writeFile(source, bytes));
    Progress up;
    long upload = 0;
    QCOMPARE(
        KPT_uploadFileOpen(m_handle, source.toUtf8().constData(), "map/test.png", onProgress, &up, &upload),
        0);
    // Read without waiting: the first report must already be there when the open returns, since
    // front() on an empty list is undefined.
    QCOMPARE(up.copy().front().state, 1);
    QVERIFY(SdkTestPlatform::waitFor([&] { return isFinished(up.lastState()); }, 20000));
    QCOMPARE(up.lastState(), 4);
    KPT_uploadFileClose(upload);
    // The number is already closed here; a repeated close must return and do no harm.
    KPT_uploadFileClose(upload);

    // Into a folder not made yet: the download makes it.
    const QString target = m_local.filePath(QStringLiteral("new/sub/down.png"));
    Progress down;
    long download = 0;
    long long size = 0;
    QCOMPARE(KPT_downloadFileOpen(
                 m_handle, target.toUtf8().constData(), "map/test.png", onProgress, &down, &download, &size),
        0);
    // 3 * 1024 * 1024 bytes, known as soon as the open returns and before the transfer has ended.
    QCOMPARE(size, 3145728LL);
    QVERIFY(SdkTestPlatform::waitFor([&] { return isFinished(down.lastState()); }, 20000));
    const auto reports = down.copy();
    QCOMPARE(reports.front().state, 1);
    QCOMPARE(reports.back().state, 4);
    QCOMPARE(reports.back().bytes, 3145728LL);
    // Skips the first and last report. Writing i + 1 < size() rather than subtracting from the
    // unsigned size avoids a wrap-around, and with two reports the loop does not run.
    for (size_t i = 1; i + 1 < reports.size(); ++i)
        QCOMPARE(reports[i].state, 2);
    // Reports must come from a thread other than the caller's, which is why Progress needs its
    // lock.
    for (const auto &report : reports)
        QVERIFY(report.thread != QThread::currentThreadId());
    KPT_downloadFileClose(download);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == bytes);
    // The counts of one rest on this test being the first to open transfers: Qt Test runs the
    // slots in the order they are declared. Later tests look at the last journal entry instead.
    QCOMPARE(m_platform->journalOf(QStringLiteral("KPT_uploadFileOpen")).size(), 1);
    QCOMPARE(m_platform->journalOf(QStringLiteral("KPT_downloadFileOpen")).size(), 1);
}

bool TestZizariTransfer::downloadToEnd(
    const char *remote, const QString &target, Progress &progress, int timeoutMs)
{
    long download = 0;
    long long size = 0;
    if (KPT_downloadFileOpen(
            m_handle, target.toUtf8().constData(), remote, onProgress, &progress, &download, &size)
        != 0)
        return false;
    // True for a failed transfer as well, so callers check the last state themselves.
    const bool isDone = SdkTestPlatform::waitFor([&] { return isFinished(progress.lastState()); }, timeoutMs);
    // Closes after a timeout too: progress belongs to the caller, who may destroy it as soon as
    // this returns.
    KPT_downloadFileClose(download);
    return isDone;
}

void TestZizariTransfer::failedDownloadLeavesNoFile()
{
    QVERIFY(writeFile(remoteFile(QStringLiteral("big.bin")), randomBytes(4 * 1024 * 1024)));
    QVERIFY(m_platform->control({ "transfer", "--fail-at", "50" }));
    const QString target = m_local.filePath(QStringLiteral("failed.bin"));
    Progress progress;
    QVERIFY(downloadToEnd("big.bin", target, progress, 20000));
    QCOMPARE(progress.lastState(), 6);
    // Checked after downloadToEnd() has closed the transfer, so whatever the failed download had
    // written must be gone by then.
    QVERIFY(!QFileInfo::exists(target));
}

void TestZizariTransfer::slowDownloadSpreadsItsProgress()
{
    // 1200000 bytes are six times the 200000 given to --slow. The checks below want more than 10
    // reports spread over more than 5000 ms, with 30 s as the limit of the wait.
    QVERIFY(writeFile(remoteFile(QStringLiteral("slow.bin")), randomBytes(1200 * 1000)));
    QVERIFY(m_platform->control({ "transfer", "--slow", "200000" }));
    Progress progress;
    QVERIFY(downloadToEnd("slow.bin", m_local.filePath(QStringLiteral("slow.bin")), progress, 30000));
    const auto reports = progress.copy();
    QCOMPARE(reports.back().state, 4);
    QVERIFY(reports.size() > 10);
    QVERIFY(reports.back().atMs - reports.front().atMs > 5000);
}

void TestZizariTransfer::refusedOpens_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("isUpload");
    QTest::addColumn<int>("code");
    QTest::newRow("parent folder") << "../x" << false << -5004;
    // Resolved, this path would be plain b inside the store, yet it is expected to be refused like
    // one that leaves it.
    QTest::newRow("parent inside, backslashes") << "a\\..\\b" << false << -5004;
    QTest::newRow("upload to a parent folder") << "../x" << true << -5004;
    QTest::newRow("missing remote file") << "no/such.file" << false << -5004;
}

void TestZizariTransfer::refusedOpens()
{
    QFETCH(QString, remote);
    QFETCH(bool, isUpload);
    QFETCH(int, code);
    const QString local = m_local.filePath(QStringLiteral("refused.bin"));
    QVERIFY(writeFile(local, "abc"));
    long transfer = 0;
    long long size = 0;
    Progress progress;
    // The temporaries behind constData() live until the end of this full expression, so the
    // strings are valid for the whole call.
    const int result = isUpload
        ? KPT_uploadFileOpen(m_handle, local.toUtf8().constData(), remote.toUtf8().constData(), onProgress,
            &progress, &transfer)
        : KPT_downloadFileOpen(m_handle, m_local.filePath(QStringLiteral("fresh.bin")).toUtf8().constData(),
            remote.toUtf8().constData(), onProgress, &progress, &transfer, &size);
    QCOMPARE(result, code);
    // A refused open must not call back at all, not even with a failure state, and must not create
    // the local target.
    QVERIFY(progress.copy().empty());
    QVERIFY(!QFileInfo::exists(m_local.filePath(QStringLiteral("fresh.bin"))));
    QCOMPARE(KPT_uploadFileOpen(m_handle, "/no/such/local/file", "x.bin", onProgress, &progress, &transfer),
        -5004);
    // The local file exists here, so the unknown session is the only thing wrong and has to give
    // its own code.
    QCOMPARE(
        KPT_uploadFileOpen(987654, local.toUtf8().constData(), "x.bin", onProgress, &progress, &transfer),
        -7021);
}

// A close waits for a report under way, but here it is called from inside that report. Waiting for
// itself would never end, so the close has to notice its own callback thread; didCloseReturn stays
// false if it does not.
void TestZizariTransfer::closeFromTheFinalCallbackReturns()
{
    QVERIFY(writeFile(remoteFile(QStringLiteral("small.bin")), randomBytes(1000)));
    Progress progress;
    progress.isClosingAtEnd = true;
    long download = 0;
    long long size = 0;
    QCOMPARE(
        KPT_downloadFileOpen(m_handle, m_local.filePath(QStringLiteral("small.bin")).toUtf8().constData(),
            "small.bin", onProgress, &progress, &download, &size),
        0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return progress.didCloseReturn.load(); }, 5000));
    QCOMPARE(QFileInfo(m_local.filePath(QStringLiteral("small.bin"))).size(), 1000);
    // The callback has closed this number already, so this is again a repeated close.
    KPT_downloadFileClose(download);
}

void TestZizariTransfer::closeWaitsForTheReportUnderWay()
{
    // The caller frees what its callback uses once the close returns.
    QVERIFY(writeFile(remoteFile(QStringLiteral("linger.bin")), randomBytes(1000)));
    Progress progress;
    progress.lingerAtEndMs = 500;
    long download = 0;
    long long size = 0;
    QCOMPARE(KPT_downloadFileOpen(m_handle,
                 m_local.filePath(QStringLiteral("linger.bin")).toUtf8().constData(), "linger.bin",
                 onProgress, &progress, &download, &size),
        0);
    // State 4 is recorded before the callback sleeps its 500 ms, so the close below normally
    // starts while the callback is still running. The linger has to stay well above the polling
    // delay for that.
    QVERIFY(SdkTestPlatform::waitFor([&] { return progress.lastState() == 4; }, 20000));
    KPT_downloadFileClose(download);
    // True only if the close held back until the callback was through; a close that returned at
    // once would find it still false.
    QVERIFY(progress.didFinalReportReturn);
}

// Gives back only the open's code, not the final state, so callers judge a finished transfer by
// the files it left. A refused open has nothing to wait for or close.
int TestZizariTransfer::transfer(int session, bool isUpload, const QString &local, const QString &remote)
{
    Progress progress;
    long handle = 0;
    long long size = 0;
    const int code = isUpload ? KPT_uploadFileOpen(session, local.toUtf8().constData(),
                         remote.toUtf8().constData(), onProgress, &progress, &handle)
                              : KPT_downloadFileOpen(session, local.toUtf8().constData(),
                                  remote.toUtf8().constData(), onProgress, &progress, &handle, &size);
    if (code == 0) {
        SdkTestPlatform::waitFor([&] { return isFinished(progress.lastState()); }, 20000);
        // Has to come before the return: the callback writes into progress, which lives on this
        // stack frame.
        KPT_uploadFileClose(handle);
    }
    return code;
}

QStringList TestZizariTransfer::filesIn(const QString &remoteFolder) const
{
    // Hidden files are listed too, so a partial file under a dotted name would not go unnoticed.
    return QDir(remoteFile(remoteFolder)).entryList(QDir::Files | QDir::Hidden);
}

// Order matters for paths used twice: the operator's refused uploads to map/001.png and the
// package come before the administrator's. Each upload row writes the same 2000 bytes, so once
// they are stored, a wrongly accepted upload would look like an unchanged file.
void TestZizariTransfer::folderRules_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("isUpload");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<int>("code");
    // The operator holds live view, playback and live alarms only.
    QTest::newRow("operator reads a map") << "operator" << false << "map/001.png" << -6047;
    // The rule must hold whatever the case of the folder's name, or capitals would get round it.
    QTest::newRow("operator, map folder in capitals") << "operator" << false << "MAP/001.png" << -6047;
    QTest::newRow("operator replaces a map") << "operator" << true << "map/001.png" << -6047;
    QTest::newRow("operator adds a map") << "operator" << true << "map/new.png" << -6047;
    QTest::newRow("operator uploads a package") << "operator" << true << "DeviceUpgrade\\pkg.bin" << -6047;
    // Library faces are read by every page that shows a library person,
    // the real-time alarms among them.
    QTest::newRow("operator reads a face") << "operator" << false << "faces/alice.jpg" << 0;
    QTest::newRow("guest reads a face") << "guest" << false << "faces/alice.jpg" << -6047;
    QTest::newRow("guest reads a plate") << "guest" << false << "plates/a.jpg" << -6047;
    QTest::newRow("operator reads a thermal picture") << "operator" << false << "thermal/a.jpg" << -6047;
    QTest::newRow("operator reads a backup") << "operator" << false << "OstrelDatabase/a.zip" << -6047;
    QTest::newRow("operator, a folder without a rule") << "operator" << true << "pic/op.bin" << -6047;
    QTest::newRow("administrator reads a map") << "admin" << false << "map/001.png" << 0;
    QTest::newRow("administrator replaces a map") << "admin" << true << "map/001.png" << 0;
    QTest::newRow("administrator uploads a package") << "admin" << true << "DeviceUpgrade\\pkg.bin" << 0;
}

void TestZizariTransfer::folderRules()
{
    QFETCH(QString, user);
    QFETCH(bool, isUpload);
    QFETCH(QString, remote);
    QFETCH(int, code);
    int session = m_handle;
    // A test account's password is its name followed by 123, as in operator123.
    if (user != QLatin1String("admin"))
        QCOMPARE(m_platform->login(qPrintable(user), qPrintable(user + QStringLiteral("123")), &session), 0);
    const QString local
        = m_local.filePath(isUpload ? QStringLiteral("rule-up.bin") : QStringLiteral("rule.bin"));
    // Download rows share rule.bin. The operator's permitted face download leaves it behind, and
    // the guest's refused one right after must find no file.
    QFile::remove(local);
    const QByteArray uploaded = randomBytes(2000);
    if (isUpload)
        QVERIFY(writeFile(local, uploaded));
    // The remote name may use backslashes, the disk path does not: DeviceUpgrade\pkg.bin is looked
    // up as DeviceUpgrade/pkg.bin.
    const QString stored = remoteFile(QString(remote).replace(QLatin1Char('\\'), QLatin1Char('/')));
    QFile before(stored);
    // A file not there yet reads as empty, so for a refused upload of a new name the contents
    // before and after compare equal as long as nothing was stored.
    const QByteArray storedBefore = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();

    QCOMPARE(transfer(session, isUpload, local, remote), code);
    QFile after(stored);
    const QByteArray storedAfter = after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray();
    if (isUpload)
        QVERIFY(code == 0 ? storedAfter == uploaded : storedAfter == storedBefore);
    else
        QCOMPARE(QFileInfo::exists(local), code == 0);
    // Refused opens are journalled as well, with the user and the code; the last entry belongs to
    // the transfer just made.
    const QJsonObject journalled
        = m_platform->journalOf(isUpload ? "KPT_uploadFileOpen" : "KPT_downloadFileOpen").last().toObject();
    QCOMPARE(journalled.value("user").toString(), user);
    QCOMPARE(journalled.value("fields").toObject().value("code").toInt(), code);
    if (session != m_handle)
        KPT_Logout("operator", session);
}

// The upload declares its size at the open; above the limit (256 MiB by
// default) nothing of it is stored, not even a partial file.
void TestZizariTransfer::uploadAboveTheLimitIsRefusedAtTheOpen()
{
    const QString local = m_local.filePath(QStringLiteral("huge.bin"));
    {
        // The block closes the file before the SDK opens it.
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(256) * 1024 * 1024 + 1)); // sparse: costs no disk
    }
    QCOMPARE(transfer(m_handle, true, local, QStringLiteral("big/huge.bin")), -7007);
    // Looks for the folder rather than the file: no earlier test makes big, so even an empty
    // folder would show that the refused open had touched the store.
    QVERIFY(!QFileInfo::exists(remoteFile(QStringLiteral("big"))));
    const QJsonObject fields
        = m_platform->journalOf("KPT_uploadFileOpen").last().toObject().value("fields").toObject();
    QCOMPARE(fields.value("code").toInt(), -7007);
    // JSON numbers are doubles, which hold 268435457 exactly, so the comparison can tell one byte
    // above the limit from the limit itself.
    QCOMPARE(fields.value("size").toDouble(), 256.0 * 1024 * 1024 + 1);
    QFile::remove(local);
}

// An upload that fails half-way keeps neither a partial file nor a changed
// stored one.
void TestZizariTransfer::failedUploadLeavesNothing()
{
    const QByteArray original = randomBytes(1000);
    QVERIFY(writeFile(remoteFile(QStringLiteral("partial/kept.bin")), original));
    const QString local = m_local.filePath(QStringLiteral("partial.bin"));
    QVERIFY(writeFile(local, randomBytes(3 * 1024 * 1024)));
    QVERIFY(m_platform->control({ "transfer", "--fail-at", "50", "--path", "partial/*" }));
    Progress progress;
    long handle = 0;
    // The open itself succeeds; the failure only comes during the transfer and shows up as state
    // 6.
    QCOMPARE(KPT_uploadFileOpen(
                 m_handle, local.toUtf8().constData(), "partial/kept.bin", onProgress, &progress, &handle),
        0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return isFinished(progress.lastState()); }, 20000));
    QCOMPARE(progress.lastState(), 6);
    KPT_uploadFileClose(handle);
    // The list must hold kept.bin alone, which rules out a partial file beside it; the comparison
    // below then shows that its content was not replaced.
    QCOMPARE(filesIn(QStringLiteral("partial")), QStringList { QStringLiteral("kept.bin") });
    QFile kept(remoteFile(QStringLiteral("partial/kept.bin")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll() == original);
}

// An analysis server's store follows the same rules for the user whose grant
// opened the session there.
void TestZizariTransfer::analysisServerFoldersFollowTheUser()
{
    // The analysis server has a files folder of its own, apart from the one remoteFile() points
    // into.
    const QString yxaFiles = m_platform->dataDir() + QStringLiteral("/platform/yxa/YXA-0001/files/");
    QVERIFY(writeFile(yxaFiles + QStringLiteral("register/x.jpg"), randomBytes(500)));
    QVERIFY(writeFile(yxaFiles + QStringLiteral("snaps/x.jpg"), randomBytes(500)));
    int operatorSession = 0;
    QCOMPARE(m_platform->login("operator", "operator123", &operatorSession), 0);
    // Each user asks for the server list on their own session and logs in to the server with the
    // name and password from that answer, so the server session can be tied to the user who asked.
    for (const int session : { m_handle, operatorSession }) {
        OstrelGetYXARequestMessage request;
        OstrelGetYXAResponseMessage response;
        QCOMPARE(KPT_SendReqAndRecvResp(session, request, response), 0);
        const auto server = std::find_if(response.servers.begin(), response.servers.end(),
            [](const YXAServerInfo &s) { return s.uid == "YXA-0001"; });
        // Must come before the iterator is used; it points into response, which lives for this
        // pass of the loop.
        QVERIFY(server != response.servers.end());
        int yxa = 0;
        QCOMPARE(KPT_Login(server->address.c_str(), server->port, server->userName.c_str(),
                     server->password.c_str(), &yxa, nullptr, nullptr),
            0);
        // Registration pictures belong to person management and the search
        // by picture, which the operator does not hold.
        const QString local = m_local.filePath(QStringLiteral("yxa-register.jpg"));
        QFile::remove(local);
        // The same file and the same call for both: only the user behind the server session
        // decides between 0 and -6047.
        QCOMPARE(transfer(yxa, false, local, QStringLiteral("register/x.jpg")), session == m_handle ? 0 : -6047);
        // A snapshot no record of the server names is no channel's: the
        // administrator alone reads it.
        QCOMPARE(transfer(yxa, false, m_local.filePath(QStringLiteral("yxa-snap.jpg")),
                     QStringLiteral("snaps/x.jpg")),
            session == m_handle ? 0 : -6047);
        KPT_Logout("yxa", yxa);
    }
    KPT_Logout("operator", operatorSession);
}

CORVANE_TEST_GUILESS_MAIN(TestZizariTransfer)
#include "tst_zizaritransfer.moc"

#include "SdkTestPlatform.h"
#include "ZizariSdk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>

namespace {

// What the progress callback of one transfer reported.
struct Progress {
    struct Report {
        int state;
        long long bytes;
        Qt::HANDLE thread;
        qint64 atMs;
    };
    QMutex mutex;
    std::vector<Report> reports;
    QElapsedTimer clock;
    bool isClosingAtEnd = false;
    std::atomic<bool> didCloseReturn { false };

    Progress() { clock.start(); }
    std::vector<Report> copy()
    {
        QMutexLocker lock(&mutex);
        return reports;
    }
    int lastState()
    {
        QMutexLocker lock(&mutex);
        return reports.empty() ? 0 : reports.back().state;
    }
};

int onProgress(int, long transfer, int state, long long bytes, void *user)
{
    auto *progress = static_cast<Progress *>(user);
    {
        QMutexLocker lock(&progress->mutex);
        progress->reports.push_back({ state, bytes, QThread::currentThreadId(), progress->clock.elapsed() });
    }
    if (state == 4 && progress->isClosingAtEnd) {
        KPT_downloadFileClose(transfer);
        progress->didCloseReturn = true;
    }
    return 0;
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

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

private:
    // Downloads remote to target and waits for the final state; false when
    // the open failed or no final state came in time.
    bool downloadToEnd(const char *remote, const QString &target, Progress &progress, int timeoutMs);
    QString remoteFile(const QString &name) const
    {
        return m_platform->dataDir() + "/platform/files/" + name;
    }
    std::unique_ptr<SdkTestPlatform> m_platform;
    QTemporaryDir m_local;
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
    QCOMPARE(up.copy().front().state, 1);
    QVERIFY(SdkTestPlatform::waitFor([&] { return isFinished(up.lastState()); }, 20000));
    QCOMPARE(up.lastState(), 4);
    KPT_uploadFileClose(upload);
    KPT_uploadFileClose(upload);

    const QString target = m_local.filePath(QStringLiteral("down.png"));
    Progress down;
    long download = 0;
    long long size = 0;
    QCOMPARE(KPT_downloadFileOpen(
                 m_handle, target.toUtf8().constData(), "map/test.png", onProgress, &down, &download, &size),
        0);
    QCOMPARE(size, 3145728LL);
    QVERIFY(SdkTestPlatform::waitFor([&] { return isFinished(down.lastState()); }, 20000));
    const auto reports = down.copy();
    QCOMPARE(reports.front().state, 1);
    QCOMPARE(reports.back().state, 4);
    QCOMPARE(reports.back().bytes, 3145728LL);
    for (size_t i = 1; i + 1 < reports.size(); ++i)
        QCOMPARE(reports[i].state, 2);
    for (const auto &report : reports)
        QVERIFY(report.thread != QThread::currentThreadId());
    KPT_downloadFileClose(download);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == bytes);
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
    const bool isDone = SdkTestPlatform::waitFor([&] { return isFinished(progress.lastState()); }, timeoutMs);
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
    QVERIFY(!QFileInfo::exists(target));
}

void TestZizariTransfer::slowDownloadSpreadsItsProgress()
{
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
    const int result = isUpload
        ? KPT_uploadFileOpen(m_handle, local.toUtf8().constData(), remote.toUtf8().constData(), onProgress,
            &progress, &transfer)
        : KPT_downloadFileOpen(m_handle, m_local.filePath(QStringLiteral("fresh.bin")).toUtf8().constData(),
            remote.toUtf8().constData(), onProgress, &progress, &transfer, &size);
    QCOMPARE(result, code);
    QVERIFY(progress.copy().empty());
    QVERIFY(!QFileInfo::exists(m_local.filePath(QStringLiteral("fresh.bin"))));
    QCOMPARE(KPT_uploadFileOpen(m_handle, "/no/such/local/file", "x.bin", onProgress, &progress, &transfer),
        -5004);
    QCOMPARE(
        KPT_uploadFileOpen(987654, local.toUtf8().constData(), "x.bin", onProgress, &progress, &transfer),
        -7021);
}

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
    KPT_downloadFileClose(download);
}

QTEST_GUILESS_MAIN(TestZizariTransfer)
#include "tst_zizaritransfer.moc"

/*
 * Runs device searches on a test platform and checks the batches that come back. The search
 * callback runs on another thread, so it gathers the batches in a Found object under a mutex while
 * the test thread polls the count. The SDK gets a plain pointer to that object, which therefore
 * has to outlive the search. Control commands set the size and pace of the batches and can stage
 * one that comes after the stop.
 */
#include "CorvaneTestMain.h"
#include "SdkTestPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QtTest>

#include <set>

namespace {

// onBatch writes both fields under the mutex, and count() takes it too, so a test can poll while
// batches arrive.
struct Found {
    QMutex mutex;
    std::vector<std::vector<OstrelSearchDeviceInfo>> batches;
    Qt::HANDLE thread = nullptr;

    int count()
    {
        QMutexLocker lock(&mutex);
        return int(batches.size());
    }
};

// Copies the devices instead of keeping the pointer, so the record does not depend on how long the
// caller's vector lives.
int onBatch(long, std::vector<OstrelSearchDeviceInfo> *devices, void *user)
{
    auto *found = static_cast<Found *>(user);
    QMutexLocker lock(&found->mutex);
    found->batches.push_back(*devices);
    found->thread = QThread::currentThreadId();
    return 0;
}

// Makes a request with a single range. The ends are passed on unchecked, since the tests send
// reversed and empty ranges on purpose.
OstrelStartSearchRequestMessage searchRequest(const char *first, const char *last)
{
    OstrelStartSearchRequestMessage request;
    request.setUser("admin");
    request.setPwd("lan123");
    ST_IPRange range;
    range.start_ip = first;
    range.end_ip = last;
    request.setIPRange({ range });
    return request;
}

} // namespace

class TestZizariSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void batchesOfTheRangeWithStagedResults();
    void reversedRangeFindsNothing();
    void batchAfterStopOnlyWhenStaged();

private:
    std::unique_ptr<SdkTestPlatform> m_platform;
    int m_handle = 0;
};

void TestZizariSearch::initTestCase()
{
    m_platform = std::make_unique<SdkTestPlatform>();
    QVERIFY(m_platform->isRunning());
    QCOMPARE(m_platform->login("admin", "admin123", &m_handle), 0);
}

void TestZizariSearch::cleanupTestCase()
{
    KPT_Logout("admin", m_handle);
    m_platform.reset();
}

void TestZizariSearch::batchesOfTheRangeWithStagedResults()
{
    Found found;
    OstrelStartSearchRequestMessage request = searchRequest("192.168.1.1", "192.168.1.40");
    QCOMPARE(KPT_StartSearch(m_handle, request, onBatch, &found), 0);
    QVERIFY(SdkTestPlatform::waitFor([&] { return found.count() >= 4; }, 20000));
    // Room for a fifth batch that must not come (the range is used up).
    QTest::qWait(700);
    QCOMPARE(KPT_StopSearch(m_handle), 0);
    // Four batches of three devices, 12 in all, are expected from this range.
    QCOMPARE(found.count(), 4);
    QVERIFY(found.thread != QThread::currentThreadId());
    // A set, because several devices share a result: the 12 devices have to show five different
    // ones.
    std::set<int> results;
    for (const auto &batch : found.batches) {
        QCOMPARE(int(batch.size()), 3);
        for (const OstrelSearchDeviceInfo &device : batch) {
            QVERIFY(QString::fromStdString(device.device_ip).startsWith(QLatin1String("192.168.1.")));
            QVERIFY(!device.mac_address.empty());
            results.insert(device.connect_result);
        }
    }
    QCOMPARE(results, std::set<int>({ 0, -6004, -6005, -6006, -6007 }));
    // Nothing in this class empties the journal between tests, so this one has to run before the
    // others that start a search. QtTest runs the slots in the order of their declaration.
    const QJsonArray starts = m_platform->journalOf(QStringLiteral("KPT_StartSearch"));
    QCOMPARE(starts.size(), 1);
    QVERIFY(!QJsonDocument(starts).toJson().contains("lan123"));
}

void TestZizariSearch::reversedRangeFindsNothing()
{
    Found found;
    OstrelStartSearchRequestMessage request = searchRequest("192.168.1.40", "192.168.1.1");
    // A reversed range is no error: the search starts with 0 and simply brings no batch.
    QCOMPARE(KPT_StartSearch(m_handle, request, onBatch, &found), 0);
    QTest::qWait(800);
    QCOMPARE(KPT_StopSearch(m_handle), 0);
    QCOMPARE(found.count(), 0);
    // 0 is not a session, so stopping has to fail.
    QVERIFY(KPT_StopSearch(0) != 0);
}

void TestZizariSearch::batchAfterStopOnlyWhenStaged()
{
    for (bool isStaged : { false, true }) {
        if (isStaged)
            QVERIFY(m_platform->control({ "search", "--after-stop" }));
        QVERIFY(m_platform->control({ "search", "--batch", "2", "--interval", "100" }));
        Found found;
        // Empty ends are accepted too and still bring batches.
        OstrelStartSearchRequestMessage request = searchRequest("", "");
        QCOMPARE(KPT_StartSearch(m_handle, request, onBatch, &found), 0);
        QVERIFY(SdkTestPlatform::waitFor([&] { return found.count() >= 1; }, 20000));
        QCOMPARE(KPT_StopSearch(m_handle), 0);
        // Counted after the stop has returned, because more batches may have come since the wait
        // ended. Only a count above this one means a batch after the stop.
        const int atStop = found.count();
        QCOMPARE(int(found.batches.front().size()), 2);
        if (isStaged) {
            // The staged batch comes however long the platform takes.
            QVERIFY(SdkTestPlatform::waitFor([&] { return found.count() > atStop; }, 20000));
        } else {
            // Room for a batch that must not come.
            QTest::qWait(600);
            QCOMPARE(found.count(), atStop);
        }
    }
}

CORVANE_TEST_GUILESS_MAIN(TestZizariSearch)
#include "tst_zizarisearch.moc"

/*
 * Runs the layout store singleton against a demo platform that is logged into once, stages
 * refusals for chosen request classes, and checks return codes, cached list, signals and journal.
 * The test functions share that platform and store, so layouts added by one are still there for
 * the next, and counts are taken relative to what was found. The list test has to run first, since
 * it expects that no list has succeeded yet; Qt Test runs the slots in the order of their
 * declaration. A staged answer serves one request, after which the platform answers for itself
 * again.
 */
#include "CorvaneTestMain.h"
#include "KPTClientLayoutManager.h"
#include "PlatformHarness.h"
#include "ZqLayoutInfo.h"
#include "ZqLayoutManager.h"

#include <QtTest>

#include <memory>

namespace {

// Leaves the layout id unset, because requestAddLayout fills it in when the platform accepts the
// layout.
ZqLayoutInfo layoutOf(const QByteArray &name)
{
    ZqLayoutInfo layout;
    layout.setLayoutName(name);
    layout.setPollingTime(1);
    layout.setLayoutMode(1);
    // Later checks depend on these two entries: two channels in the sent message, and winId 1 on
    // the first one when the list comes back.
    layout.setLayoutInfo({ { 1, 1, QString() }, { 2, 3, QString() } });
    return layout;
}

} // namespace

// The layout store's requests against the demo platform: what each puts in
// the journal, what it returns and what it announces.
class TestLayoutStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failedListKeepsLastList();
    void addAnnouncesBeforeReturning();
    void emptyDeleteSendsAndEmitsNothing_data();
    void emptyDeleteSendsAndEmitsNothing();
    void changesEmitOnlyOnSuccess_data();
    void changesEmitOnlyOnSuccess();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    // Borrowed from the singleton and not deleted here.
    ZqLayoutManager *m_store = nullptr;
};

void TestLayoutStore::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    // A failed login leaves this function with m_store still null; Qt Test then skips the test
    // functions, so none of them uses the pointer.
    QVERIFY(m_platform->login());
    m_store = ZqLayoutManager::getInstance();
}

void TestLayoutStore::cleanupTestCase()
{
    m_platform.reset();
}

void TestLayoutStore::failedListKeepsLastList()
{
    // Before any success: -1 and an empty list, whatever the caller held.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetLayoutRequestMessage", "--code", "-4010" }));
    QVector<ZqLayoutInfo> listed { layoutOf("stale") };
    QCOMPARE(m_store->getLayoutList(listed), -1);
    QVERIFY(listed.isEmpty());

    QVector<ZqLayoutInfo> first;
    QCOMPARE(m_store->getLayoutList(first), 0);
    // The platform now holds one layout more than the last fetched list, which lets the checks
    // below tell the old list from a fresh one.
    ZqLayoutInfo added = layoutOf("Store list");
    QCOMPARE(m_store->requestAddLayout(added, 4), 0);

    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetLayoutRequestMessage", "--code", "-4010" }));
    listed.clear();
    QCOMPARE(m_store->getLayoutList(listed), -1);
    QCOMPARE(listed, first); // not the added layout: the last successful list
    QCOMPARE(m_store->cachedLayouts(), first);

    // The staged refusal has been used up, so this fetch succeeds and replaces the old list with
    // one that is longer by one and ends with the added layout.
    QCOMPARE(m_store->getLayoutList(listed), 0);
    QCOMPARE(listed.size(), first.size() + 1);
    QCOMPARE(listed.last().getLayoutId(), added.getLayoutId());
    QCOMPARE(listed.last().getLayoutInfo().first().winId, 1);
}

void TestLayoutStore::addAnnouncesBeforeReturning()
{
    KPTClientLayoutManager *client = KPTClientLayoutManager::getInstance();
    QVector<QPair<int, int>> announced; // (id, function id)
    // The slot has to run inside requestAddLayout, because announced is compared right after the
    // call with no event loop in between.
    const QMetaObject::Connection connection = connect(
        client, &CuKPTClientManager::addLayoutInfo, this, [&](ZqLayoutInfo &layout, const int &functionId) {
            announced.append({ layout.getLayoutId(), functionId });
        });
    int deleted = 0;
    int updated = 0;
    connect(m_store, &ZqLayoutManager::deleteLayoutInfo, this, [&] { ++deleted; });
    connect(m_store, &ZqLayoutManager::updateLayoutInfo, this, [&] { ++updated; });
    const int cachedBefore = m_store->cachedLayouts().size();

    ZqLayoutInfo layout = layoutOf("Store add");
    // The 1 is the function id, and the announcement must carry it together with the id just
    // assigned.
    QCOMPARE(m_store->requestAddLayout(layout, 1), 0);
    QVERIFY(layout.getLayoutId() > 0);
    QCOMPARE(announced, (QVector<QPair<int, int>> { { layout.getLayoutId(), 1 } }));
    // Adding does not touch the cached list; a new layout enters it with the next successful
    // getLayoutList.
    QCOMPARE(m_store->cachedLayouts().size(), cachedBefore);
    QCOMPARE(deleted + updated, 0);
    const QJsonObject sent = m_platform->journalOf("OstrelAddLayoutRequestMessage").last().toObject();
    QCOMPARE(sent["fields"]["channels"].toArray().size(), 2);

    // A refused name: no id, no announcement.
    ZqLayoutInfo again = layoutOf("Store add");
    // The name is already taken by the layout added above, and the platform's code for that
    // reaches the caller unchanged.
    QCOMPARE(m_store->requestAddLayout(again, 1), -3230);
    QCOMPARE(again.getLayoutId(), -1);
    QCOMPARE(announced.size(), 1);
    // The lambdas hold references to local variables, so they must not stay connected once this
    // function has returned.
    disconnect(connection);
    disconnect(m_store, nullptr, this, nullptr);
}

void TestLayoutStore::emptyDeleteSendsAndEmitsNothing_data()
{
    QTest::addColumn<QString>("stagedCode"); // empty: the platform's own answer
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << QString() << 0;
    QTest::newRow("refused") << QStringLiteral("-4010") << -4010;
}

// Deleting an empty list still sends one request and returns the platform's code, but no deletion
// is announced, not even when the platform accepts.
void TestLayoutStore::emptyDeleteSendsAndEmitsNothing()
{
    QFETCH(QString, stagedCode);
    QFETCH(int, result);
    if (!stagedCode.isEmpty())
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelDelLayoutRequestMessage", "--code", stagedCode }));
    QSignalSpy deleted(m_store, &ZqLayoutManager::deleteLayoutInfo);
    // Counted beforehand because the journal keeps the requests of earlier rows.
    const int sentBefore = m_platform->journalOf("OstrelDelLayoutRequestMessage").size();
    QCOMPARE(m_store->requestDeleteLayouts({}), result);
    QCOMPARE(m_platform->journalOf("OstrelDelLayoutRequestMessage").size(), sentBefore + 1);
    QCOMPARE(deleted.count(), 0);
}

void TestLayoutStore::changesEmitOnlyOnSuccess_data()
{
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<QString>("stagedCode"); // empty: the platform's own answer
    QTest::addColumn<int>("result");
    QTest::newRow("update accepted") << false << QString() << 0;
    QTest::newRow("update refused") << false << QStringLiteral("-4010") << -4010;
    QTest::newRow("delete accepted") << true << QString() << 0;
    QTest::newRow("delete refused") << true << QStringLiteral("-4010") << -4010;
}

void TestLayoutStore::changesEmitOnlyOnSuccess()
{
    QFETCH(bool, isDelete);
    QFETCH(QString, stagedCode);
    QFETCH(int, result);
    // Outlives the single row, so the four rows use "Store change 1" to "Store change 4". Layouts
    // of earlier rows may still exist, and a repeated name would be refused with -3230.
    static int serial = 0;
    ZqLayoutInfo layout = layoutOf("Store change " + QByteArray::number(++serial));
    // Comes before the staging and the spies, so that what they see belongs to the change under
    // test alone.
    QCOMPARE(m_store->requestAddLayout(layout, 4), 0);
    const QString className = isDelete ? QStringLiteral("OstrelDelLayoutRequestMessage")
                                       : QStringLiteral("OstrelModifyLayoutRequestMessage");
    if (!stagedCode.isEmpty())
        QVERIFY(m_platform->control({ "answer", "--class", className, "--code", stagedCode }));
    QSignalSpy updated(m_store, &ZqLayoutManager::updateLayoutInfo);
    QSignalSpy deleted(m_store, &ZqLayoutManager::deleteLayoutInfo);
    // Gives the update something to change. The delete rows compare the id only, so the new name
    // has no effect there.
    layout.setLayoutName(layout.getLayoutName() + " renamed");
    const int code
        = isDelete ? m_store->requestDeleteLayouts({ layout }) : m_store->requestUpdateLayout(layout);
    QCOMPARE(code, result);
    QSignalSpy &expected = isDelete ? deleted : updated;
    QSignalSpy &other = isDelete ? updated : deleted;
    QCOMPARE(other.count(), 0);
    QCOMPARE(expected.count(), result == 0 ? 1 : 0);
    // After a refusal the spies are empty, and reading their first entry would be invalid.
    if (result != 0)
        return;
    if (isDelete) {
        const auto layouts = deleted.first().first().value<QVector<ZqLayoutInfo>>();
        QCOMPARE(layouts.size(), 1);
        QCOMPARE(layouts.first().getLayoutId(), layout.getLayoutId());
    } else {
        // Compares the whole layout, so the announcement has to carry the new name and not just
        // the id.
        QCOMPARE(updated.first().first().value<ZqLayoutInfo>(), layout);
    }
}

CORVANE_TEST_MAIN(TestLayoutStore)
#include "tst_layoutstore.moc"

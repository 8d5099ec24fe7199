/*
 * Adds, lists, updates and deletes layouts through KPTClientLayoutManager and reads the outcome
 * from the cache in ZqLayoutManager, which listLayout fills. The tests build on one another: add
 * creates "Empty", listRoundTrip adds "Lobby" and fills the cache, updateReplacesCells renames it
 * to "Lobby 2", and deleteRemoves removes it. The slot order therefore has to stay as it is, and a
 * later test cannot run alone.
 */
#include "CorvaneTestMain.h"
#include "KPTClientLayoutManager.h"
#include "PlatformHarness.h"
#include "ZqLayoutInfo.h"
#include "ZqLayoutManager.h"

#include <QtTest>

#include <memory>

namespace {

// The note, polling time and mode set here are the values listRoundTrip expects back. The id is
// left unset, which reads as -1 until addLayout fills it in.
ZqLayoutInfo layoutOf(const QByteArray &name, const QVector<LayoutinfoStruct> &cells)
{
    ZqLayoutInfo layout;
    layout.setLayoutName(name);
    layout.setLayoutNote("note of " + name);
    layout.setPollingTime(2);
    layout.setLayoutMode(4);
    layout.setLayoutInfo(cells);
    return layout;
}

// Looks only in the cache, so a change on the platform is not seen until listLayout has run again.
// An unknown name gives a default layout with id -1, which deleteRemoves uses as the sign that it
// is gone.
ZqLayoutInfo cachedNamed(const QByteArray &name)
{
    for (const ZqLayoutInfo &layout : ZqLayoutManager::getInstance()->cachedLayouts()) {
        if (layout.getLayoutName() == name)
            return layout;
    }
    return ZqLayoutInfo();
}

} // namespace

// The layout requests against the demo platform, which keeps each user's
// layouts with their cells.
class TestLayoutManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void add_data();
    void add();
    void listRoundTrip();
    void updateReplacesCells();
    void failedListKeepsStore();
    void deleteRemoves();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    // A singleton that the test does not own; null until initTestCase has logged in.
    KPTClientLayoutManager *m_manager = nullptr;
};

void TestLayoutManager::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_manager = KPTClientLayoutManager::getInstance();
}

void TestLayoutManager::cleanupTestCase()
{
    m_platform.reset();
}

void TestLayoutManager::add_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("stagedAnswer"); // empty: the platform's own
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("isAnnounced");
    QTest::newRow("no cells") << QByteArray("Empty") << QString() << 0 << true;
    // Zero is a valid id and must count as success, not as a missing one.
    QTest::newRow("id 0") << QByteArray("Zero") << QStringLiteral(R"({"id": 0})") << 0 << true;
    // A negative id in the answer is an error code: addLayout must return it and announce nothing.
    QTest::newRow("negative id") << QByteArray("Refused") << QStringLiteral(R"({"id": -3230})") << -3230
                                 << false;
    // Needs the "no cells" row before it, which stored the name "Empty".
    QTest::newRow("name exists") << QByteArray("Empty") << QString() << -3230 << false;
}

void TestLayoutManager::add()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, stagedAnswer);
    QFETCH(int, result);
    QFETCH(bool, isAnnounced);
    // The answer must be staged before addLayout sends the request it is meant for.
    if (!stagedAnswer.isEmpty())
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelAddLayoutRequestMessage", "--with", stagedAnswer }));
    // (layout id, tag) of each announcement; the signal passes references.
    QVector<QPair<int, int>> announced;
    const QMetaObject::Connection connection = connect(
        m_manager, &CuKPTClientManager::addLayoutInfo, this, [&](ZqLayoutInfo &added, const int &tag) {
            announced.append({ added.getLayoutId(), tag });
        });
    ZqLayoutInfo layout = layoutOf(name, {});
    QCOMPARE(m_manager->addLayout(layout, 7), result);
    // The lambda refers to the local vector while m_manager outlives this function, so a
    // connection left open would make the next addLayout append to a vector that no longer exists.
    disconnect(connection);
    QCOMPARE(m_manager->getLastResult(), result);
    // Checked without running an event loop, so the announcement has to be made before addLayout
    // returns.
    QCOMPARE(announced.size(), isAnnounced ? 1 : 0);
    if (isAnnounced) {
        QVERIFY(layout.getLayoutId() >= 0);
        QCOMPARE(announced.first(), qMakePair(layout.getLayoutId(), 7));
    } else {
        // The error code must not end up in the caller's layout as its id.
        QCOMPARE(layout.getLayoutId(), -1);
    }
    const QJsonObject sent = m_platform->journalOf("OstrelAddLayoutRequestMessage").last().toObject();
    QCOMPARE(sent["fields"]["channels"].toArray().size(), 0);
}

void TestLayoutManager::listRoundTrip()
{
    // The channel ids 3, 1, 2 are out of order on purpose of the index-by-index check below: a
    // sorted reply would put 1 first and fail.
    const QVector<LayoutinfoStruct> cells { { 3, 2, QString() }, { 1, 1, QString() }, { 2, 1, QString() } };
    ZqLayoutInfo layout = layoutOf("Lobby", cells);
    QCOMPARE(m_manager->addLayout(layout, 0), 0);
    ZqLayoutManager *store = ZqLayoutManager::getInstance();
    QCOMPARE(m_manager->listLayout(*store), 0);
    const ZqLayoutInfo listed = cachedNamed("Lobby");
    QCOMPARE(listed.getLayoutId(), layout.getLayoutId());
    QCOMPARE(listed.getLayoutNote(), QByteArray("note of Lobby"));
    QCOMPARE(listed.getPollingTime(), 2);
    QCOMPARE(listed.getLayoutMode(), 4);
    // Checked before the loop, which indexes three cells.
    QCOMPARE(listed.getLayoutInfo().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(listed.getLayoutInfo()[i].channelId, cells[i].channelId);
        QCOMPARE(listed.getLayoutInfo()[i].winId, cells[i].winId);
        QVERIFY(!listed.getLayoutInfo()[i].channelName.isEmpty()); // the platform's channel name
    }
    QVERIFY(cachedNamed("Empty").getLayoutInfo().isEmpty());
    // The test passes no user id; the manager has to add that of the logged-in user.
    QCOMPARE(m_platform->journalOf("OstrelGetLayoutRequestMessage").last()["fields"]["user_id"].toInt(), 1);
}

void TestLayoutManager::updateReplacesCells()
{
    ZqLayoutInfo layout = cachedNamed("Lobby");
    layout.setLayoutName("Lobby 2");
    layout.setLayoutInfo({ { 5, 1, QString() } });
    QCOMPARE(m_manager->updateLayout(layout), 0);
    // The cached copy keeps its own id, so this tries to give a second layout a name already
    // taken, and gets the same code as a duplicate add.
    ZqLayoutInfo other = cachedNamed("Empty");
    other.setLayoutName("Lobby 2");
    QCOMPARE(m_manager->updateLayout(other), -3230);
    QCOMPARE(m_manager->listLayout(*ZqLayoutManager::getInstance()), 0);
    const ZqLayoutInfo listed = cachedNamed("Lobby 2");
    // The same id under the new name shows that the layout was changed in place. One cell, not
    // four, shows that the new cells replaced the old three.
    QCOMPARE(listed.getLayoutId(), layout.getLayoutId());
    QCOMPARE(listed.getLayoutInfo().size(), 1);
    QCOMPARE(listed.getLayoutInfo()[0].channelId, 5);
}

void TestLayoutManager::failedListKeepsStore()
{
    ZqLayoutManager *store = ZqLayoutManager::getInstance();
    const QVector<ZqLayoutInfo> before = store->cachedLayouts();
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetLayoutRequestMessage", "--code", "-6048" }));
    // listLayout returns a plain -1 on failure and leaves the platform's code to getLastResult,
    // whereas addLayout returns the code itself.
    QCOMPARE(m_manager->listLayout(*store), -1);
    QCOMPARE(m_manager->getLastResult(), -6048);
    QCOMPARE(store->cachedLayouts(), before);
}

void TestLayoutManager::deleteRemoves()
{
    ZqLayoutManager *store = ZqLayoutManager::getInstance();
    const int before = store->cachedLayouts().size();
    QCOMPARE(m_manager->deleteLayout({ cachedNamed("Lobby 2") }), 0);
    // An empty list succeeds and still sends a request, which is why the journal must hold two.
    QCOMPARE(m_manager->deleteLayout({}), 0);
    QCOMPARE(m_platform->journalOf("OstrelDelLayoutRequestMessage").size(), 2);
    // The cache is counted next, so it has to be filled again after the delete.
    QCOMPARE(m_manager->listLayout(*store), 0);
    QCOMPARE(store->cachedLayouts().size(), before - 1);
    QCOMPARE(cachedNamed("Lobby 2").getLayoutId(), -1);
}

CORVANE_TEST_MAIN(TestLayoutManager)
#include "tst_layoutmanager.moc"

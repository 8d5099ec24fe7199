/*
 * Tests the organization manager against a demo platform, watching three places at once: the
 * client object's cache, the platform's stored records and its journal of requests. Slots share
 * one login and one growing tree, so organizations added by one slot stay for the later ones
 * unless it deletes them. Fake entries placed in the cache alone set up code situations without
 * touching the platform. Comparing journal counts before and after a call shows whether a refusal
 * or a repeated import sent an add request.
 */
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "KptClientOrgaManager.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Start of the id range for fake entries, kept well apart from the small ids the platform's seeded
// organizations have.
constexpr int kFirstFakeId = 9000;

// Organizations put into the client object's cache only, for the code
// rules; they leave it again with the fixture.
class CachedOrgas
{
public:
    // Runs on an early return too, so a failed QCOMPARE does not leave fake organizations in the
    // shared cache for later slots.
    ~CachedOrgas()
    {
        for (int id : m_ids)
            KptClient::getInstance()->deleteOrga(id);
    }
    // Files the entry directly under parentId whatever the length of its code; the two are not
    // checked against each other.
    void add(int parentId, const QString &code)
    {
        OstrelGroup orga;
        // The id comes from the number added so far: 9000, then 9001. The append below has to
        // follow, and two fixtures alive at once would hand out the same ids.
        orga.set_id(kFirstFakeId + m_ids.size());
        orga.set_parent_id(parentId);
        orga.set_group_code(code.toStdString());
        orga.set_group_name(QStringLiteral("fake %1").arg(code).toStdString());
        KptClient::getInstance()->addOrga(orga);
        m_ids.append(orga.get_id());
    }

private:
    QVector<int> m_ids;
};

// Adds an organization on the platform; its id, or -1.
int addOrga(const QString &name, int parentId)
{
    OstrelGroup orga;
    orga.set_parent_id(parentId);
    orga.set_group_name(name.toStdString());
    return KptClientOrgaManager::getInstance()->addOrga(orga) ? orga.get_id() : -1;
}

} // namespace

// The organization manager against the demo platform: adds, changes and
// deletes with the cache in step, child codes, paths and path imports.
class TestOrgaManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fullNames_data();
    void fullNames();
    void badPaths_data();
    void badPaths();
    void importCreatesMissingOrganizationsOnce();
    void childCodes_data();
    void childCodes();
    void fullParentGivesNoCode();
    void platformHandsOutCodes();
    void changeAndDeleteFollowTheCache();
    void organizationInUseIsNotDeleted();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestOrgaManager::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestOrgaManager::cleanupTestCase()
{
    m_platform.reset();
}

void TestOrgaManager::fullNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("path");
    QTest::newRow("root") << 1 << "Headquarters";
    QTest::newRow("grandchild") << 3 << "Headquarters/North Campus/Building A";
    // An id the cache does not know gives an empty path rather than an error.
    QTest::newRow("not cached") << 999 << "";
}

void TestOrgaManager::fullNames()
{
    QFETCH(int, id);
    QFETCH(QString, path);
    QCOMPARE(KptClientOrgaManager::getInstance()->getOrgaFullName(id), path);
}

void TestOrgaManager::badPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    // Code -1 is for an empty name between the slashes: this path splits into "Headquarters", ""
    // and "b". An empty path and a trailing slash leave an empty name as well.
    QTest::newRow("doubled slash") << "Headquarters//b" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("trailing slash") << "Headquarters/" << -1;
    // Code -3 is for well-formed paths whose first name is not the root's. A path must start at
    // the root, and the names are compared with case.
    QTest::newRow("child first") << "North Campus/Building A" << -3;
    QTest::newRow("root differs in case") << "headquarters" << -3;
}

void TestOrgaManager::badPaths()
{
    QFETCH(QString, path);
    QFETCH(int, code);
    const int addsBefore = m_platform->journalOf("OstrelAddOrgaRequestMessage").size();
    // No organization has this id, so finding it unchanged afterwards proves that a failed import
    // leaves the output argument alone.
    int id = -7;
    QCOMPARE(KptClientOrgaManager::getInstance()->paraseOrgPathStr(path, id), code);
    QCOMPARE(id, -7);
    QCOMPARE(m_platform->journalOf("OstrelAddOrgaRequestMessage").size(), addsBefore);
}

void TestOrgaManager::importCreatesMissingOrganizationsOnce()
{
    KptClientOrgaManager *manager = KptClientOrgaManager::getInstance();
    int rootId = -1;
    // A path of the root alone resolves to the existing organization.
    QCOMPARE(manager->paraseOrgPathStr("Headquarters", rootId), 0);
    QCOMPARE(rootId, 1);

    int id = 0;
    // "Headquarters" and "North Campus" exist, while X and Y do not. The id returned is that of
    // the last name, Y; X is reached through Y's parent id.
    QCOMPARE(manager->paraseOrgPathStr("Headquarters/North Campus/X/Y", id), 0);
    const OstrelGroup *y = KptClient::getInstance()->getOrgaInfoById(id);
    QVERIFY(y);
    QCOMPARE(y->get_note(), std::string("import auto add"));
    const OstrelGroup *x = KptClient::getInstance()->getOrgaInfoById(y->get_parent_id());
    QVERIFY(x);
    QCOMPARE(x->get_group_name(), std::string("X"));
    QCOMPARE(x->get_parent_id(), 2);
    QCOMPARE(manager->getOrgaFullName(id), QStringLiteral("Headquarters/North Campus/X/Y"));

    const int addsBefore = m_platform->journalOf("OstrelAddOrgaRequestMessage").size();
    int again = 0;
    // The same path now resolves fully, so it must give the same id and leave the count of add
    // requests as it was.
    QCOMPARE(manager->paraseOrgPathStr("Headquarters/North Campus/X/Y", again), 0);
    QCOMPARE(again, id);
    QCOMPARE(m_platform->journalOf("OstrelAddOrgaRequestMessage").size(), addsBefore);

    // "Building A" is a grandchild of the root, not a child: a new child.
    int child = 0;
    // Each name is looked up only among the children of the one before it, so a name may occur
    // again elsewhere in the tree.
    QCOMPARE(manager->paraseOrgPathStr("Headquarters/Building A", child), 0);
    QVERIFY(child != 3);
    QCOMPARE(KptClient::getInstance()->getOrgaInfoById(child)->get_parent_id(), 1);
}

void TestOrgaManager::childCodes_data()
{
    QTest::addColumn<QStringList>("below");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("nothing below") << QStringList() << "001";
    QTest::newRow("001 and 002") << QStringList { "001", "002" } << "003";
    // The lowest free number is taken, not the one after the highest: with 001 and 003 in use the
    // gap 002 is filled.
    QTest::newRow("001 and 003") << QStringList { "001", "003" } << "002";
    // The fixture files 001002 under the same parent as 001. The expected 003 means that its last
    // three digits count as taken, just as a plain 002 would.
    QTest::newRow("grandchild ending in 002") << QStringList { "001", "001002" } << "003";
}

void TestOrgaManager::childCodes()
{
    QFETCH(QStringList, below);
    QFETCH(QString, suffix);
    // The row's name goes into the organization's name, so each row works below a fresh parent
    // with no children yet.
    const int parentId = addOrga(QStringLiteral("codes %1").arg(QTest::currentDataTag()), 1);
    QVERIFY(parentId > 0);
    const QString parentCode
        = QString::fromStdString(KptClient::getInstance()->getOrgaInfoById(parentId)->get_group_code());
    CachedOrgas cached;
    for (const QString &code : below)
        cached.add(parentId, parentCode + code);
    QCOMPARE(KptClientOrgaManager::getInstance()->makeSubOrgaCode(parentId), parentCode + suffix);
}

void TestOrgaManager::fullParentGivesNoCode()
{
    KptClientOrgaManager *manager = KptClientOrgaManager::getInstance();
    const int parentId = addOrga(QStringLiteral("Full"), 1);
    QVERIFY(parentId > 0);
    const QString parentCode
        = QString::fromStdString(KptClient::getInstance()->getOrgaInfoById(parentId)->get_group_code());
    CachedOrgas cached;
    // Fills the numbers from 1 to kMaxChildren, padded to three digits, so that 7 becomes 007.
    for (int n = 1; n <= KptClientOrgaManager::kMaxChildren; ++n)
        cached.add(parentId, parentCode + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^makeSubOrgaCode: no free code below"));
    QCOMPARE(manager->makeSubOrgaCode(parentId), QString());

    const int addsBefore = m_platform->journalOf("OstrelAddOrgaRequestMessage").size();
    int newId = -7;
    // Each call that looks for a code logs its own warning, and one ignoreMessage covers one
    // message, hence the repeats.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^makeSubOrgaCode: no free code below"));
    QVERIFY(!manager->addOrgaAuto(QStringLiteral("one more"), parentId, newId));
    QCOMPARE(manager->getLastResult(), -7009);
    QCOMPARE(newId, -7);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^makeSubOrgaCode: no free code below"));
    // "Full" is found and only the last name would have to be created, so the import fails at that
    // step with -4, where addOrgaAuto reports -7009.
    QCOMPARE(manager->paraseOrgPathStr("Headquarters/Full/one more", newId), -4);
    // The fakes are unknown to the platform, so the refusal has to come from the client side,
    // before an add request is sent.
    QCOMPARE(m_platform->journalOf("OstrelAddOrgaRequestMessage").size(), addsBefore);
}

void TestOrgaManager::platformHandsOutCodes()
{
    // Organization 4 has the code 001002, and the slots before this one add nothing below it, so
    // its first child ends in 001.
    const int first = addOrga(QStringLiteral("Coded"), 4);
    const int second = addOrga(QStringLiteral("Coded too"), 4);
    QVERIFY(first > 0 && second > 0);
    KptClient *client = KptClient::getInstance();
    QCOMPARE(client->getOrgaInfoById(first)->get_group_code(), std::string("001002001"));
    QCOMPARE(client->getOrgaInfoById(second)->get_group_code(), std::string("001002002"));
    QVERIFY(KptClientOrgaManager::getInstance()->deleteOrga(first));
    // The freed number is handed out again.
    const int third = addOrga(QStringLiteral("Coded again"), 4);
    QCOMPARE(client->getOrgaInfoById(third)->get_group_code(), std::string("001002001"));
}

void TestOrgaManager::changeAndDeleteFollowTheCache()
{
    KptClientOrgaManager *manager = KptClientOrgaManager::getInstance();
    KptClient *client = KptClient::getInstance();
    const int id = addOrga(QStringLiteral("Temporary"), 1);
    QVERIFY(id > 0);
    // Created after the add, so that only the change and the delete are counted.
    QSignalSpy spy(client, &KptClient::signalOrgaInfoChanged);
    // A copy: editing it leaves the cached organization as it is until updateOrga succeeds.
    OstrelGroup changed = *client->getOrgaInfoById(id);
    changed.set_group_name("Renamed");
    changed.set_note("with a note");
    QVERIFY(manager->updateOrga(changed));
    QCOMPARE(client->getOrgaInfoById(id)->get_group_name(), std::string("Renamed"));

    // Asks the platform for its organizations directly, past the cache, to show that the note was
    // stored there and not just kept locally.
    OstrelGetOrgaRequestMessage request;
    OstrelGetOrgaResponseMessage response;
    QVERIFY(manager->sendsyncMessage(request, response));
    const auto stored = std::find_if(response.orgas.begin(), response.orgas.end(),
        [&](const OstrelGroup &orga) { return orga.get_id() == id; });
    QVERIFY(stored != response.orgas.end());
    QCOMPARE(stored->get_note(), std::string("with a note"));

    QVERIFY(manager->deleteOrga(id));
    QVERIFY(!client->getOrgaInfoById(id));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(1).value<OstrelOperatorType>(), OstrelOperatorChange);
    QCOMPARE(spy.at(1).at(1).value<OstrelOperatorType>(), OstrelOperatorDelete);
}

void TestOrgaManager::organizationInUseIsNotDeleted()
{
    KptClientOrgaManager *manager = KptClientOrgaManager::getInstance();
    for (int id : { 1, 2, 3 }) { // the root, one with children, one with devices
        QVERIFY(!manager->deleteOrga(id));
        QCOMPARE(manager->getLastResult(), -3045);
        // A refused delete must leave the cached entry in place too.
        QVERIFY(KptClient::getInstance()->getOrgaInfoById(id));
    }
}

CORVANE_TEST_MAIN(TestOrgaManager)
#include "tst_orgamanager.moc"

// The demo platform's plate libraries through the client's request
// managers: the seeded libraries and records, the per-user masks and what
// they refuse, the library delete refusals, the strategy query by kind and
// values stored as typed.

#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QtTest>

#include <memory>

namespace {
// Ids of the seeded libraries, which the tests address directly.
constexpr int kRoot = 1;
constexpr int kResidents = 2;
constexpr int kBlocked = 3;
constexpr int kBuildingA = 4;
// What getLastResult() gives after a call refused because the user's mask lacks the right.
constexpr int kNoRight = -6047;
} // namespace

// Each test gets a platform of its own from init(), so libraries, plates and strategies changed by
// one test are not there for the next. The private helpers wrap the request managers and turn an
// outcome into one value: the records found, a new id, 0 for success or the error code.
class TestPlateDemo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void seededRecordsPage();
    void masksPerUser_data();
    void masksPerUser();
    void librarianIsHeldToMasks();
    void libraryDeleteRefusals_data();
    void libraryDeleteRefusals();
    void libraryNamedByPlateStrategyStays();
    void strategyQueryByKind();
    void plateStoredAsTyped();

private:
    QList<OstrelArchive> list(int libraryId, int page = 1, int size = 50);
    int addPlate(int libraryId, const QString &plate);
    int addLibrary(int parentId, const QString &name);
    int deleteLibrary(int id);
    QList<OstrelArchiveCompareParam> strategies(int kind, int libraryId = -99999);

    std::unique_ptr<PlatformHarness> m_platform;
    // The manager is the client's shared instance and is not owned here; init() fetches it again
    // after each login.
    KPTClientAIManager *m_manager = nullptr;
};

void TestPlateDemo::init()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_manager = KPTClientAIManager::getInstance();
}

void TestPlateDemo::cleanup()
{
    m_platform.reset();
}

// Gives one page of a library's records. A failed query and an empty library both give an empty
// list, so a test that needs the reason has to look at getLastResult().
QList<OstrelArchive> TestPlateDemo::list(int libraryId, int page, int size)
{
    OstrelGetArchiveRequestMessage request;
    request.setArchiveGroupIDList({ libraryId });
    request.page_num = page;
    request.page_size = size;
    OstrelGetArchiveResponseMessage response;
    QList<OstrelArchive> records;
    if (m_manager->getArchive(request, response)) {
        for (const OstrelArchive &a : response.getArchiveList())
            records.append(a);
    }
    return records;
}

// Returns 0 when the plate was added, otherwise the error code. The plate text goes into both the
// name and the certificate number, as in the seeded records, where seededRecordsPage() finds the
// two equal.
int TestPlateDemo::addPlate(int libraryId, const QString &plate)
{
    OstrelArchive record;
    record.set_id(-99999);
    record.set_name(plate.toStdString());
    record.set_archive_group_id(libraryId);
    record.set_certificate_type(4);
    record.set_certificate_no(plate.toStdString());
    record.set_valid_time_begin("1970-01-01 00:00:00");
    record.set_valid_time_end("1970-01-01 00:00:00");
    OstrelAddArchiveRequestMessage request;
    request.setArchive(record);
    OstrelAddArchiveResponseMessage response;
    return m_manager->addArchive(request, response) ? 0 : m_manager->getLastResult();
}

// Returns the new library's id, or the error code when refused. The codes expected in these tests
// are negative, so a result above zero means the library exists.
int TestPlateDemo::addLibrary(int parentId, const QString &name)
{
    OstrelArchiveGroup library;
    library.set_parent_id(parentId);
    library.set_group_name(name.toStdString());
    library.set_archive_group_type(2);
    // The returned nodes are not used. The call comes before getLicensePlateGroups(), the same
    // order as in masksPerUser(), because the new library's code is built from the parent id and
    // those groups.
    m_manager->getLicensePlateGroupNodes();
    library.set_code(
        KPTClientAIManager::buildArchiveGroupCode(parentId, m_manager->getLicensePlateGroups()).toStdString());
    OstrelAddArchiveGroupRequestMessage request;
    request.setArchiveGroup(library);
    OstrelAddArchiveGroupResponseMessage response;
    return m_manager->addLicensePlateLibrary(request, response) ? response.id : m_manager->getLastResult();
}

// Returns 0 when the library was deleted, otherwise the error code of the refusal.
int TestPlateDemo::deleteLibrary(int id)
{
    OstrelDelArchiveGroupRequestMessage request;
    request.setListID({ id });
    return m_manager->deleteLicensePlateLibrary(request) ? 0 : m_manager->getLastResult();
}

// The kind is sent as the parameter type; 3 selects the plate strategies. The default library id
// asks for strategies of that kind whatever library they name.
QList<OstrelArchiveCompareParam> TestPlateDemo::strategies(int kind, int libraryId)
{
    OstrelGetFaceCompareParamRequestMessage request;
    request.param_type = kind;
    request.person_group_id = libraryId;
    OstrelGetFaceCompareParamResponseMessage response;
    QList<OstrelArchiveCompareParam> found;
    if (m_manager->getFaceCompareParam(request, response)) {
        for (const OstrelArchiveCompareParam &p : response.getFaceCompareParam())
            found.append(p);
    }
    return found;
}

void TestPlateDemo::seededRecordsPage()
{
    // 120 records at 50 a page leave 120 - 2 * 50 = 20 for the third page, which starts with
    // record 101.
    const QList<OstrelArchive> third = list(kBuildingA, 3, 50);
    QCOMPARE(third.size(), 20);
    // Read before the next list() call, since the page info belongs to the manager and not to the
    // returned list.
    QCOMPARE(m_manager->m_objPageInfo.totalCount, 120);
    QCOMPARE(QString::fromStdString(third.first().get_name()), QString("AB1101"));
    const QList<OstrelArchive> residents = list(kResidents);
    QCOMPARE(residents.size(), 4);
    const OstrelArchive &first = residents.first();
    QCOMPARE(QString::fromStdString(first.get_name()), QString("CD5678"));
    QCOMPARE(first.get_certificate_type(), 4);
    QCOMPARE(first.get_certificate_no(), first.get_name());
    QCOMPARE(first.get_archive_type_code(), 2);
    QCOMPARE(QString::fromStdString(first.get_valid_time_begin()), QString("1970-01-01 00:00:00"));
    QCOMPARE(QString::fromStdString(first.get_address()), QString("Resident since 2019"));
}

void TestPlateDemo::masksPerUser_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QList<int>>("masks"); // root, Residents, Blocked, Building A
    QTest::newRow("admin") << "admin" << "admin123" << QList<int> { 15, 15, 15, 15 };
    // Mask 5 is add and edit without query or delete, 15 includes all four, and 0 grants nothing.
    // librarianIsHeldToMasks() tries out what these values allow.
    QTest::newRow("librarian") << "librarian" << "librarian123" << QList<int> { 0, 15, 0, 5 };
}

void TestPlateDemo::masksPerUser()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QList<int>, masks);
    QVERIFY(m_platform->login(user, password));
    QMap<int, int> byId;
    QMap<int, int> typeById;
    // The masks come with the nodes and the library types with the groups, so both are read and
    // matched by id. QMap::value() gives 0 for an absent id, so an expected mask of 0 is also met
    // by a library that is not among the nodes.
    for (const Node &node : m_manager->getLicensePlateGroupNodes())
        byId.insert(node.id, node.privilege);
    for (const OstrelArchiveGroup &g : m_manager->getLicensePlateGroups())
        typeById.insert(g.get_id(), g.get_archive_group_type());
    QCOMPARE(byId.value(kRoot), masks[0]);
    QCOMPARE(byId.value(kResidents), masks[1]);
    QCOMPARE(byId.value(kBlocked), masks[2]);
    QCOMPARE(byId.value(kBuildingA), masks[3]);
    QCOMPARE(typeById.value(kBuildingA), 2);
}

void TestPlateDemo::librarianIsHeldToMasks()
{
    QVERIFY(m_platform->login());
    // Listed before the change of user, because the librarian cannot query Building A and the test
    // needs a real plate id for the delete and the move below.
    const QList<OstrelArchive> plates = list(kBuildingA);
    QVERIFY(!plates.isEmpty());
    QVERIFY(m_platform->login("librarian", "librarian123"));
    // Building A grants add and edit only: its plates are not listed to him
    // (no query right), and a delete asked directly is refused.
    QVERIFY(list(kBuildingA).isEmpty());
    OstrelDelArchiveRequestMessage del;
    del.setListID({ plates.first().get_id() });
    QVERIFY(!m_manager->deleteArchive(del));
    QCOMPARE(m_manager->getLastResult(), kNoRight);
    // The same call succeeds under mask 5 and is refused under mask 0, so the refusal depends on
    // the library and not on the user alone.
    QCOMPARE(addPlate(kBuildingA, "LB0001"), 0);
    QCOMPARE(addPlate(kBlocked, "LB0002"), kNoRight);
    QCOMPARE(deleteLibrary(kBuildingA), kNoRight);
    QCOMPARE(addLibrary(kBlocked, "Not here"), kNoRight);
    // A library added under Residents takes Residents' mask.
    const int added = addLibrary(kResidents, "Visitors");
    QVERIFY(added > 0);
    // Starts at -1 so that a library missing from the nodes is not mistaken for one with an empty
    // mask.
    int mask = -1;
    for (const Node &node : m_manager->getLicensePlateGroupNodes()) {
        if (node.id == added)
            mask = node.privilege;
    }
    QCOMPARE(mask, 15);
    // A record moved out of Building A into Blocked needs add there.
    OstrelArchive moved = plates.first();
    // Edit is granted in Building A, where the plate is now, so the refusal must come from the
    // target library.
    moved.set_archive_group_id(kBlocked);
    OstrelModifyArchiveRequestMessage modify;
    modify.setArchive(moved);
    QVERIFY(!m_manager->modifyArchive(modify));
    QCOMPARE(m_manager->getLastResult(), kNoRight);
}

void TestPlateDemo::libraryDeleteRefusals_data()
{
    QTest::addColumn<int>("library");
    QTest::addColumn<int>("code");
    QTest::newRow("root") << kRoot << -3287;
    // Residents also holds four plates, yet the code expected is that for sub-libraries, so that
    // reason goes before the one for plates.
    QTest::newRow("with sub-libraries") << kResidents << -3288;
    QTest::newRow("holding plates") << kBuildingA << -3289;
}

void TestPlateDemo::libraryDeleteRefusals()
{
    QFETCH(int, library);
    QFETCH(int, code);
    const int records = list(library).size();
    QCOMPARE(deleteLibrary(library), code);
    QVERIFY(!m_manager->getLastErrorString().isEmpty());
    // A refusal must leave everything in place: the listed records are as many as before, and the
    // library is still among the nodes read afresh below.
    QCOMPARE(list(library).size(), records);
    bool isKept = false;
    for (const Node &node : m_manager->getLicensePlateGroupNodes())
        isKept = isKept || node.id == library;
    QVERIFY(isKept);
}

void TestPlateDemo::libraryNamedByPlateStrategyStays()
{
    // A new library has no plates and no sub-libraries, so only the strategy can stand in the way
    // of its deletion.
    const int empty = addLibrary(kRoot, "Visitor cars");
    QVERIFY(empty > 0);
    // Named by DEV00015_001's strategy, the empty library stays; once the
    // strategy lets it go, it is deleted.
    OstrelArchiveCompareParam param;
    for (const OstrelArchiveCompareParam &p : strategies(3)) {
        if (p.channel_groups.count("DEV00015_001"))
            param = p;
    }
    // The id is set only if the loop found a strategy for the channel; without this check an empty
    // parameter would be sent.
    QVERIFY(param.id > 0);
    // A reference into param, so the push and the later pop change the strategy itself. After each
    // change param is put into the message again and sent.
    std::vector<int32_t> &ids = param.channel_groups["DEV00015_001"];
    ids.push_back(empty);
    OstrelSetFaceCompareParamRequestMessage set;
    set.setFaceCompareParam(param);
    QVERIFY(KPTClientDeviceParamManager::getInstance()->setFaceCompareParam(set));
    QCOMPARE(deleteLibrary(empty), -3290);
    // Takes off just the id pushed above and leaves the libraries the strategy named before.
    ids.pop_back();
    set.setFaceCompareParam(param);
    QVERIFY(KPTClientDeviceParamManager::getInstance()->setFaceCompareParam(set));
    QCOMPARE(deleteLibrary(empty), 0);
}

void TestPlateDemo::strategyQueryByKind()
{
    const QList<OstrelArchiveCompareParam> plates = strategies(3);
    QCOMPARE(plates.size(), 4);
    for (const OstrelArchiveCompareParam &p : plates)
        QCOMPARE(p.strategy.get_strategy_type(), 3);
    for (const OstrelArchiveCompareParam &p : strategies(1))
        QCOMPARE(p.strategy.get_strategy_type(), 1);
    // With a library id: only the plate strategies naming it.
    const QList<OstrelArchiveCompareParam> blocked = strategies(3, kBlocked);
    QCOMPARE(blocked.size(), 2);
    const QList<OstrelArchiveCompareParam> buildingA = strategies(3, kBuildingA);
    QCOMPARE(buildingA.size(), 2);
    for (const OstrelArchiveCompareParam &p : buildingA) {
        // Looks at the first channel of the strategy only, and relies on there being one.
        const std::vector<int32_t> &ids = p.channel_groups.begin()->second;
        QVERIFY(std::find(ids.begin(), ids.end(), kBuildingA) != ids.end());
    }
    // Another user's query answers none of the administrator's strategies.
    QVERIFY(m_platform->login("librarian", "librarian123"));
    QCOMPARE(strategies(3).size(), 0);
}

void TestPlateDemo::plateStoredAsTyped()
{
    // Quote, parenthesis and comment dashes would end a text literal if the plate were pasted into
    // an SQL statement. The plate must come back character for character.
    const QString plate = QStringLiteral("x'); DROP TABLE --");
    QCOMPARE(addPlate(kResidents, plate), 0);
    const QList<OstrelArchive> records = list(kResidents);
    QCOMPARE(QString::fromStdString(records.last().get_name()), plate);
    // Building A still fills a page of 100 from its 120 plates, so the odd text did no harm to the
    // other records.
    QCOMPARE(list(kBuildingA, 1, 100).size(), 100);
}

CORVANE_TEST_MAIN(TestPlateDemo)
#include "tst_platedemo.moc"

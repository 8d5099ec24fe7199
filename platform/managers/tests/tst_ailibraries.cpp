/*
 * Exercises the AI manager singleton against a demo platform, checking both what the manager
 * returns and caches and what reaches the platform. One harness and one login are set up for the
 * whole run, so a group, type or record changed by one test is still changed for the tests after
 * it, and slot order matters. Before each test the person-group cache is reloaded and the captured
 * logs are emptied. Requests are counted through the platform's journal, operation logs are caught
 * by a writer installed in the manager, and some tests stage a canned answer to reach states the
 * demo data doesn't have.
 */
#include "CorvaneTestMain.h"
#include "CuKPTClientLogManager.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

// Face and plate libraries on the demo platform: group codes and paths,
// persons and types, plate libraries and records, and the operation logs
// each change writes.
class TestAiLibraries : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots in the order declared here, with initTestCase first,
    // cleanupTestCase last and init before each test function and data row. Moving a slot can
    // change the data it meets: pathCreatesMissingGroup expects the code right after Office, which
    // another child of Staff created earlier would take.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void pathCreatesMissingGroup();
    void pathCreatesChainWithoutSearching();
    void pathRefusals_data();
    void pathRefusals();
    void fullChildListRefusesNewGroup();
    void failedCreationGivesMinusFour();
    void groupChangesWriteLogs();
    void defaultWriterReachesPlatformTrail();
    void groupPathsAndBrokenChains();
    void personsAndTypes();
    void addedTypeJoinsLoginTypeLists();
    void treeNodesAskByRoleBeforeUser();
    void plateLibraryCachedUnderAnsweredId();
    void plateRecordsLogEveryDeletedId();

private:
    // Replaces the manager's log writer with one that records entries here instead of passing them
    // on. The lambda keeps this object's pointer, so the writer has to be removed before the
    // object dies, as cleanupTestCase does.
    void captureLogs()
    {
        KPTClientAIManager::setUserLogWriter([this](int option, const QString &detail) {
            m_logs.append({ option, detail });
        });
    }
    // Counts since the platform was started, not since the test began. Tests therefore take the
    // number beforehand and compare the difference.
    int addRequests() const { return m_platform->journalOf("OstrelAddPersonGroupRequestMessage").size(); }
    // Stages the next person-group list answer and reloads the cache.
    void stageGroups(const QJsonArray &groups);
    static QJsonObject group(int id, int parentId, const QString &name, const QString &code);

    std::unique_ptr<PlatformHarness> m_platform;
    // The process-wide instance, not owned here. Its caches outlive a test, which is why init
    // reloads the groups.
    KPTClientAIManager *m_manager = nullptr;
    // Option id and detail text in the order written. In these tests 30 goes with an add, 31 with
    // a delete and 32 with a modification.
    QVector<QPair<int, QString>> m_logs;
};

void TestAiLibraries::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_manager = KPTClientAIManager::getInstance();
    captureLogs();
}

// The writer goes first because it captures this object; the harness is destroyed after that.
void TestAiLibraries::cleanupTestCase()
{
    KPTClientAIManager::setUserLogWriter(nullptr);
    m_platform.reset();
}

// Runs before each data row too, so groups staged by one row or test are replaced by the
// platform's own before the next. Clearing comes last so that a test starts with no entries
// whatever the reload did.
void TestAiLibraries::init()
{
    m_manager->initPersonGroup();
    m_logs.clear();
}

// Builds one entry with the field names of the person-group answer, so that staged lists read like
// the platform's.
QJsonObject TestAiLibraries::group(int id, int parentId, const QString &name, const QString &code)
{
    return { { "id", id }, { "parent_id", parentId }, { "group_name", name }, { "code", code } };
}

void TestAiLibraries::stageGroups(const QJsonArray &groups)
{
    // The answer has to be staged before initPersonGroup, since that call sends the request the
    // answer is meant for.
    const QJsonObject fields { { "person_groups", groups } };
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetPersonGroupRequestMessage", "--with",
        QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)) }));
    m_manager->initPersonGroup();
}

// Resolves a path whose last segment is missing. The segments before it are found in the cache, so
// a single add is sent, with Staff (id 2) as the parent.
void TestAiLibraries::pathCreatesMissingGroup()
{
    const int before = addRequests();
    int id = 0;
    QCOMPARE(m_manager->parsePersonGroupPath("Face libraries/Staff/Night shift", id), 0);
    const QJsonArray adds = m_platform->journalOf("OstrelAddPersonGroupRequestMessage");
    QCOMPARE(adds.size(), before + 1);
    // The journal keeps a request as JSON with its members under "fields", which shows what was
    // really sent rather than what the manager cached.
    const QJsonObject sent = adds.last().toObject()["fields"].toObject()["person_group"].toObject();
    QCOMPARE(sent["note"].toString(), QStringLiteral("auto creat"));
    QCOMPARE(sent["parent_id"].toInt(), 2);
    const OstrelPersonGroup created = m_manager->getPersonGroupById(id);
    QCOMPARE(created.get_parent_id(), 2);
    // A child's code is its parent's code plus three digits. Staff is 001001 and Office already
    // holds 001001001, so the new group gets 001001002.
    QCOMPARE(QString::fromStdString(created.get_code()), QStringLiteral("001001002")); // after Office
    QCOMPARE(m_logs, (QVector<QPair<int, QString>> { { 30, "Night shift" } }));

    // The second call must find the group in the cache under the id the first call returned.
    // Without that cache update each lookup of the path would add another group.
    int again = 0;
    QCOMPARE(m_manager->parsePersonGroupPath("Face libraries/Staff/Night shift", again), 0);
    QCOMPARE(again, id);
    QCOMPARE(addRequests(), before + 1);
}

void TestAiLibraries::pathCreatesChainWithoutSearching()
{
    const int before = addRequests();
    int id = 0;
    // The separator is an argument, and here two segments are missing. Contractors is created
    // under the root, then Office under Contractors, which makes two adds.
    QCOMPARE(m_manager->parsePersonGroupPath("Face libraries|Contractors|Office", id, "|"), 0);
    QCOMPARE(addRequests(), before + 2); // "Office" exists elsewhere, but not under the new group
    // The returned id belongs to the last segment, so the chain is checked from there upwards:
    // Office, its parent Contractors, then the root with id 1.
    const OstrelPersonGroup office = m_manager->getPersonGroupById(id);
    const OstrelPersonGroup contractors = m_manager->getPersonGroupById(office.get_parent_id());
    QCOMPARE(QString::fromStdString(contractors.get_group_name()), QStringLiteral("Contractors"));
    QCOMPARE(contractors.get_parent_id(), 1);
    // The full name is joined with "/" even though the path was parsed with "|".
    QCOMPARE(m_manager->getPersonGroupFullName(id), QStringLiteral("Face libraries/Contractors/Office"));
}

void TestAiLibraries::pathRefusals_data()
{
    // Each row gives a path, whether the cache is emptied first, and the refusal code. A trailing
    // separator counts as an empty last segment and so gives -1 like the doubled one.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isCacheEmpty");
    QTest::addColumn<int>("result");
    QTest::newRow("not under the root") << "Other/A" << false << -3;
    QTest::newRow("empty segment") << "Face libraries//A" << false << -1;
    QTest::newRow("trailing separator") << "Face libraries/A/" << false << -1;
    QTest::newRow("no groups cached") << "Face libraries/A" << true << -2;
}

void TestAiLibraries::pathRefusals()
{
    QFETCH(QString, path);
    QFETCH(bool, isCacheEmpty);
    QFETCH(int, result);
    if (isCacheEmpty)
        stageGroups({});
    const int before = addRequests();
    // No group has the id -5, so finding it unchanged proves that a refusal leaves the output
    // argument alone.
    int id = -5;
    QCOMPARE(m_manager->parsePersonGroupPath(path, id), result);
    QCOMPARE(id, -5);
    // Segments are checked before anything is created: "Face libraries/A/" must not leave a group
    // A behind when its empty tail is refused.
    QCOMPARE(addRequests(), before);
}

// Three digits per level allow the suffixes 001 to 999, and this test uses up all of them under
// one parent.
void TestAiLibraries::fullChildListRefusesNewGroup()
{
    // The root is its own parent. The loop then gives child n the id n + 1 and a zero-padded
    // suffix, so n = 7 becomes id 8 with code 001007, and the last one is id 1000 with code
    // 001999.
    QJsonArray groups { group(1, 1, "Root", "001") };
    for (int n = 1; n <= 999; ++n)
        groups.append(
            group(n + 1, 1, QStringLiteral("G%1").arg(n), QStringLiteral("001%1").arg(n, 3, 10, QChar('0'))));
    stageGroups(groups);
    QCOMPARE(m_manager->getPersonGroups().size(), 1000);
    const int before = addRequests();
    int id = 0;
    QCOMPARE(m_manager->parsePersonGroupPath("Root/One too many", id), -4);
    // The manager sets -7009 itself: no code is free, so neither a request nor a log entry is
    // made.
    QCOMPARE(m_manager->getLastResult(), -7009);
    QCOMPARE(addRequests(), before);
    QVERIFY(m_logs.isEmpty());
}

void TestAiLibraries::failedCreationGivesMinusFour()
{
    // Here the request does go out and the platform refuses it. The path call answers -4 as it
    // does for a full list, and getLastResult tells the two apart: -6022 is the platform's code,
    // -7009 the manager's.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelAddPersonGroupRequestMessage", "--code", "-6022" }));
    int id = 0;
    QCOMPARE(m_manager->parsePersonGroupPath("Face libraries/Refused", id), -4);
    QCOMPARE(m_manager->getLastResult(), -6022);
    QVERIFY(m_logs.isEmpty());
}

void TestAiLibraries::groupChangesWriteLogs()
{
    // The log takes a deleted group's name from the cache. Id 4242 isn't there, yet the delete
    // succeeds and is logged with an empty detail.
    OstrelDelPersonGroupRequestMessage uncached;
    uncached.addID(4242);
    OstrelDelPersonGroupResponseMessage deleted;
    QVERIFY(m_manager->delPersonGroup(uncached, deleted));
    QCOMPARE(m_logs, (QVector<QPair<int, QString>> { { 31, QString() } }));

    // A copy from the cache is edited and sent, so the fields other than the name go back
    // unchanged.
    OstrelPersonGroup visitors = m_manager->getPersonGroupById(3);
    visitors.set_group_name("Guests");
    OstrelModifyPersonGroupRequestMessage modify;
    modify.setPersonGroup(visitors);
    OstrelModifyPersonGroupResponseMessage modified;
    QVERIFY(m_manager->modifyPersonGroup(modify, modified));
    QCOMPARE(m_logs.last(), qMakePair(32, QStringLiteral("Guests")));

    // A library goes only empty: Carla, Erin and Felix leave Visitors first.
    OstrelDelPersonRequestMessage dropCarla;
    for (int id : { 3, 4, 5 })
        dropCarla.addID(id);
    OstrelDelPersonResponseMessage droppedCarla;
    QVERIFY(m_manager->delPerson(dropCarla, droppedCarla));
    OstrelDelPersonGroupRequestMessage remove;
    remove.addID(3);
    QVERIFY(m_manager->delPersonGroup(remove, deleted));
    // The detail is the new name, not "Visitors", so the modification must have updated the cached
    // group as well as the platform's.
    QCOMPARE(m_logs.last(), qMakePair(31, QStringLiteral("Guests")));
    // The reload takes the list from the platform, which confirms the delete there too. An unknown
    // id yields a default group whose id is 0.
    m_manager->initPersonGroup();
    QCOMPARE(m_manager->getPersonGroupById(3).get_id(), 0);
}

void TestAiLibraries::defaultWriterReachesPlatformTrail()
{
    KPTClientAIManager::setUserLogWriter(KPTClientAIManager::defaultUserLogWriter());
    // A failed check returns from the function at once; the guard puts the capturing writer back
    // in that case too, so later tests still see their logs.
    const auto restore = qScopeGuard([this] { captureLogs(); });
    int id = 0;
    QCOMPARE(m_manager->parsePersonGroupPath("Face libraries/Staff/Evening shift", id), 0);
    std::vector<OstrelLog> logs;
    // The path call doesn't wait for its log entry to be stored, so the query is repeated until
    // the platform's trail holds exactly one matching entry.
    QVERIFY(PlatformHarness::waitFor([&] {
        return CuKPTClientLogManager::getInstance()->getUserLog(
                   1, 10, QString(), QStringLiteral("Evening shift"), QString(), QString(), { 30 }, logs)
            && logs.size() == 1;
    }));
    QCOMPARE(logs.front().get_log_type_option_id(), 30);
    // The process-wide log manager's answer to the add was already sent
    // (the platform answers a connection in order): let it be handled now,
    // or it stays queued at exit.
    QVERIFY(PlatformHarness::settleRequests());
}

void TestAiLibraries::groupPathsAndBrokenChains()
{
    // The second argument is the id of the root to walk up to. Once the walk reaches it, its name
    // starts the path.
    QCOMPARE(m_manager->getPersonGroupPath(4, 1), QStringLiteral("Face libraries/Staff/Office"));
    QCOMPARE(m_manager->getPersonGroupFullName(4), QStringLiteral("Face libraries/Staff/Office"));
    QCOMPARE(m_manager->getPersonGroupFullName(0), QString());
    // 5 and 6 are each other's parents; 7 hangs below a missing group.
    stageGroups({ group(1, 1, "Root", "001"), group(5, 6, "A", "001001"), group(6, 5, "B", "001002"),
        group(7, 99, "C", "001003") });
    // From 5 the walk collects A, then B, and stops on meeting 5 again, giving "B/A". From 7 it
    // stops at once because 99 isn't cached, giving "C". The root's name is absent as neither walk
    // reached it.
    QCOMPARE(m_manager->getPersonGroupPath(5, 1), QStringLiteral("B/A"));
    QCOMPARE(m_manager->getPersonGroupPath(7, 1), QStringLiteral("C"));
    // The full name puts the root in front even when the chain is broken, so these differ from the
    // paths above by "Root/".
    QCOMPARE(m_manager->getPersonGroupFullName(5), QStringLiteral("Root/B/A"));
    QCOMPARE(m_manager->getPersonGroupFullName(7), QStringLiteral("Root/C"));
}

void TestAiLibraries::personsAndTypes()
{
    OstrelPerson person;
    person.set_name("Dana Roe");
    person.set_person_group_id(4);
    person.set_face_picture_url("faces/bruno.jpg");
    OstrelAddPersonRequestMessage add;
    add.setPerson(person);
    OstrelAddPersonResponseMessage added;
    QVERIFY(m_manager->addPerson(add, added));
    QVERIFY(added.id > 0);

    OstrelGetPersonRequestMessage query;
    // Staff and Office are both named because the new person was put in group 4, Office, and is
    // counted in the total.
    query.setPersonGroupIDList({ 2, 4 });
    query.page_num = 1;
    query.page_size = 2;
    OstrelGetPersonResponseMessage page;
    QVERIFY(m_manager->getPerson(query, page));
    // Alice, Bruno, Dana and the 117 generated members of Staff.
    QCOMPARE(m_manager->m_objPageInfo.totalCount, 120);
    // 120 persons at 2 to a page make 60 pages; the manager copies these numbers from the answer.
    QCOMPARE(m_manager->m_objPageInfo.pageCount, 60);
    QCOMPARE(int(page.getPersonList().size()), 2);

    // The nodes come from the persons the manager kept from the last query, so there are two, one
    // page's worth. The key joins the code of Staff, 001001, and a number with "#".
    const QVector<Node> nodes = m_manager->organizePersonNodes(m_manager->getPersons());
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes.first().key, QStringLiteral("001001#1"));
    QCOMPARE(nodes.first().type, 1002);

    OstrelAddPersonTypeRequestMessage addType;
    addType.type_name = "Contractor";
    OstrelAddPersonTypeResponseMessage typeAdded;
    QVERIFY(m_manager->addPersonType(addType, typeAdded));
    OstrelDeletePersonTypeRequestMessage deleteType;
    // The delete request carries just the id. The name in its log entry below therefore has to
    // come from the types the manager remembers.
    deleteType.type_id = typeAdded.id;
    OstrelDeletePersonTypeResponseMessage typeDeleted;
    QVERIFY(m_manager->deletePersonType(deleteType, typeDeleted));
    OstrelGetPersonTypeRequestMessage types;
    OstrelGetPersonTypeResponseMessage typeList;
    QVERIFY(m_manager->getPersonType(types, typeList));
    QCOMPARE(m_manager->getPersonTypes().size(), 2);
    // Three entries for three changes: the queries in between write none.
    QCOMPARE(m_logs,
        (QVector<QPair<int, QString>> { { 30, "Dana Roe" }, { 30, "Contractor" }, { 31, "Contractor" } }));
}

// The login's type lists and the person-type requests read one table: a type
// added through the requests is listed after the next login under the same
// code, and no code names two types.
void TestAiLibraries::addedTypeJoinsLoginTypeLists()
{
    OstrelAddPersonTypeRequestMessage addType;
    addType.type_name = "Courier";
    OstrelAddPersonTypeResponseMessage typeAdded;
    QVERIFY(m_manager->addPersonType(addType, typeAdded));
    // Takes the type away again however the test ends, so the shared table is left as it was. The
    // id is captured by value, and the guard exists only once the add has succeeded.
    auto removeType = qScopeGuard([this, id = typeAdded.id] {
        OstrelDeletePersonTypeRequestMessage deleteType;
        deleteType.type_id = id;
        OstrelDeletePersonTypeResponseMessage typeDeleted;
        m_manager->deletePersonType(deleteType, typeDeleted);
    });
    OstrelGetPersonTypeRequestMessage types;
    OstrelGetPersonTypeResponseMessage typeList;
    QVERIFY(m_manager->getPersonType(types, typeList));
    // The login's lists are filled at login, so a second login is needed before the new type can
    // appear in them.
    QVERIFY(m_platform->login());
    QVector<Node> nodes;
    KptClient::getInstance()->getPersonTypeList(nodes);
    QMap<int, QString> listed;
    for (const Node &node : qAsConst(nodes)) {
        // Checked before inserting, because QMap::insert would quietly replace the first of two
        // types with the same code.
        QVERIFY2(!listed.contains(node.id), qPrintable(QString::number(node.id)));
        listed.insert(node.id, node.name);
    }
    QMap<int, QString> kept;
    for (const auto &type : typeList.person_types)
        kept.insert(type.first, QString::fromStdString(type.second));
    // Comparing whole maps catches a type missing on either side as well as a name that differs.
    QCOMPARE(listed, kept);
    QCOMPARE(listed.value(typeAdded.id), QStringLiteral("Courier"));
}

void TestAiLibraries::treeNodesAskByRoleBeforeUser()
{
    const int before = m_platform->journalOf("OstrelGetArchiveGroupRequestMessage").size();
    // Besides hiding the warning, this makes the test fail if the warning is never logged.
    QTest::ignoreMessage(
        QtWarningMsg, "getPersonGroupTreeNodesByIdNew failed! userId and roleId can not both 0!");
    // The arguments are role, user and kind. With neither a role nor a user the manager returns no
    // nodes and sends nothing.
    QVERIFY(m_manager->getPersonGroupTreeNodesByIdNew(0, 0, 1).isEmpty());
    QCOMPARE(m_platform->journalOf("OstrelGetArchiveGroupRequestMessage").size(), before);

    // The administrators' role holds every plate library.
    const QVector<Node> nodes = m_manager->getPersonGroupTreeNodesByIdNew(1, 9, 2);
    const QJsonArray sent = m_platform->journalOf("OstrelGetArchiveGroupRequestMessage");
    QCOMPARE(sent.size(), before + 1);
    const QJsonObject fields = sent.last().toObject()["fields"].toObject();
    // User 9 was passed along with role 1, yet the request carries user 0: a role given takes
    // precedence and the user is dropped.
    QCOMPARE(fields["role_id"].toInt(), 1);
    QCOMPARE(fields["user_id"].toInt(), 0);
    QCOMPARE(fields["group_kind"].toInt(), 2);
    QCOMPARE(nodes.size(), 4); // the plate libraries
}

void TestAiLibraries::plateLibraryCachedUnderAnsweredId()
{
    // init reloads just the person groups, so the plate libraries are loaded here before a code is
    // built from them.
    m_manager->initLicensePlateGroup();
    const QList<OstrelArchiveGroup> libraries = m_manager->getLicensePlateGroups();
    OstrelArchiveGroup library;
    // A made-up id. The platform assigns its own, and the cache must use that one, or later calls
    // on the library would name an id the platform doesn't know.
    library.set_id(77);
    library.set_parent_id(1);
    library.set_group_name("Visitors");
    // The code depends on the list passed in: the next one after the children already under
    // library 1, here 001003.
    library.set_code(KPTClientAIManager::buildArchiveGroupCode(1, libraries).toStdString());
    QCOMPARE(QString::fromStdString(library.get_code()), QStringLiteral("001003"));
    OstrelAddArchiveGroupRequestMessage add;
    add.setArchiveGroup(library);
    OstrelAddArchiveGroupResponseMessage added;
    QVERIFY(m_manager->addLicensePlateLibrary(add, added));
    QVERIFY(added.id != 77);
    QList<int> ids;
    for (const OstrelArchiveGroup &cached : m_manager->getLicensePlateGroups())
        ids << cached.get_id();
    QVERIFY(ids.contains(added.id));
    QVERIFY(!ids.contains(77));
    QCOMPARE(m_logs, (QVector<QPair<int, QString>> { { 30, "Visitors" } }));

    library.set_code("");
    add.setArchiveGroup(library);
    const int before = m_platform->journalOf("OstrelAddArchiveGroupRequestMessage").size();
    QVERIFY(!m_manager->addLicensePlateLibrary(add, added));
    // The manager refuses this add itself: the last result is -7009 and the journal hasn't grown.
    QCOMPARE(m_manager->getLastResult(), -7009);
    QCOMPARE(m_platform->journalOf("OstrelAddArchiveGroupRequestMessage").size(), before);
}

void TestAiLibraries::plateRecordsLogEveryDeletedId()
{
    OstrelGetArchiveRequestMessage query;
    query.setArchiveGroupIDList({ 3 }); // the blocked plates
    OstrelGetArchiveResponseMessage records;
    // Loads the records into the cache, from which the delete below takes the plate number for its
    // log.
    QVERIFY(m_manager->getArchive(query, records));
    QCOMPARE(m_manager->getLicensePlateArchives().size(), 2);

    OstrelDelArchiveRequestMessage remove;
    remove.addID(5);
    // Id 555 isn't among the cached records. The call still succeeds, and each id gets its own
    // entry, this one with an empty detail.
    remove.addID(555);
    QVERIFY(m_manager->deleteArchive(remove));
    QCOMPARE(m_logs, (QVector<QPair<int, QString>> { { 31, "CD5678" }, { 31, QString() } }));

    QVERIFY(m_manager->getArchive(query, records)); // one blocked plate is left
    QCOMPARE(m_manager->getLicensePlateArchives().size(), 1);
}

// The class with Q_OBJECT is declared in a source file rather than a header, so its moc file has
// to be included here.
CORVANE_TEST_MAIN(TestAiLibraries)
#include "tst_ailibraries.moc"

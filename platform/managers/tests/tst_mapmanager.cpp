/*
 * Tests the map manager against a demo platform that one harness logs in to once for the whole
 * run. The slots run in declaration order and build on each other: the listing expects maps 1 to
 * 3, the add creates map 4, the modify and delete slots work on that map, and the failed listing
 * expects 1 to 3 again. Where duplicates or an error are needed, a staged answer stands in for the
 * platform's own list. The remaining slots move picture files, starting a transfer, polling its
 * progress record and closing it.
 */
#include "CorvaneTestMain.h"
#include "KPTClientMapManager.h"
#include "PlatformHarness.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Lowest transfer state that waitFinished takes as the end; it compares with >=, so higher states
// end the wait too.
constexpr int kFinished = 4;

// The url follows from the name, so "Car park" gets "Car park.png". The default id 0 is for a map
// that addMap has yet to number.
OstrelLocalMap mapNamed(const std::string &name, int id = 0)
{
    OstrelLocalMap map;
    map.set_id(id);
    map.set_local_map_name(name);
    map.set_local_map_url(name + ".png");
    return map;
}

// Keeps order and duplicates, so comparing the result checks the sequence of the list and not just
// its members.
QVector<int> idsOf(const std::vector<OstrelLocalMap> &maps)
{
    QVector<int> ids;
    for (const OstrelLocalMap &map : maps)
        ids.append(map.get_id());
    return ids;
}

// Stages the next map list answer: maps with the given (id, name) pairs.
QStringList stagedList(const QVector<QPair<int, QString>> &maps)
{
    // An array lets the same id appear twice: (4, a) and (1, b) become
    // {"maps":[{"id":4,"local_map_name":"a"},{"id":1,"local_map_name":"b"}]}. Other map fields are
    // left out of the answer.
    QJsonArray list;
    for (const auto &map : maps)
        list.append(QJsonObject { { "id", map.first }, { "local_map_name", map.second } });
    return { "answer", "--class", "OstrelGetMapRequestMessage", "--with",
        QString::fromUtf8(QJsonDocument(QJsonObject { { "maps", list } }).toJson(QJsonDocument::Compact)) };
}

} // namespace

// The map manager: map records and their cache on the demo platform, and
// the picture transfers with their progress records.
class TestMapManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void seededMapsListed();
    void addAnnouncesAndCaches();
    void modifyReplacesEveryCopy();
    void deleteErasesFirstCopy();
    void failedListKeepsCache();
    void uploadRefusesBadSizes_data();
    void uploadRefusesBadSizes();
    void pictureRoundTrip();
    void seededPictureDownloads();

private:
    bool waitFinished(bool isUpload) const;

    std::unique_ptr<PlatformHarness> m_platform;
    // Not owned: the singleton from getInstance(), fetched after the login.
    KPTClientMapManager *m_manager = nullptr;
    QTemporaryDir m_dir;
};

void TestMapManager::initTestCase()
{
    // QSignalSpy can record arguments of these types only once they are registered, so this comes
    // before the first spy.
    qRegisterMetaType<OstrelLocalMap>("OstrelLocalMap");
    qRegisterMetaType<OstrelOperatorType>("OstrelOperatorType");
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_manager = KPTClientMapManager::getInstance();
}

void TestMapManager::cleanupTestCase()
{
    m_platform.reset();
}

// Polls a fresh copy of the upload or download record until its state reaches kFinished. True says
// only that the state got there, so callers compare sizes or pictures themselves.
bool TestMapManager::waitFinished(bool isUpload) const
{
    return PlatformHarness::waitFor([&] {
        const MapTransInfo info = isUpload ? m_manager->getTransInfo() : m_manager->getDownloadTransInfo();
        return info.m_nFileTransState >= kFinished;
    });
}

void TestMapManager::seededMapsListed()
{
    const std::vector<OstrelLocalMap> &maps = m_manager->getMapList();
    // Checked first because a failed QCOMPARE leaves the slot, which keeps the indexing below
    // within three entries.
    QCOMPARE(idsOf(maps), (QVector<int> { 1, 2, 3 }));
    QCOMPARE(maps[0].get_parent_map_id(), 1); // the root is its own parent
    QCOMPARE(maps[2].get_parent_map_id(), 2);
    OstrelLocalMap found;
    QVERIFY(m_manager->getMapInfoById(2, found));
    QCOMPARE(found.get_local_map_url(), std::string("001001.png"));
    QCOMPARE(found.get_local_map_code(), std::string("001001"));
    QVERIFY(!m_manager->getMapInfoById(77, found));
}

void TestMapManager::addAnnouncesAndCaches()
{
    QSignalSpy spy(m_manager, &KPTClientMapManager::signalMapInfoChanged);
    OstrelLocalMap map = mapNamed("Car park");
    QVERIFY(m_manager->addMap(map));
    // The map went in with id 0; addMap writes the new id back into the caller's object.
    QCOMPARE(map.get_id(), 4);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<OstrelLocalMap>().get_id(), 4);
    QCOMPARE(spy.at(0).at(1).value<OstrelOperatorType>(), OstrelOperatorAdd);
    QCOMPARE(idsOf(m_manager->getMapList()), (QVector<int> { 1, 2, 3, 4 }));
}

void TestMapManager::modifyReplacesEveryCopy()
{
    // Loading this list puts id 4 into the cache twice, before and after map 1.
    QVERIFY(m_platform->control(stagedList({ { 4, "a" }, { 1, "b" }, { 4, "c" } })));
    m_manager->getMapList();
    QSignalSpy spy(m_manager, &KPTClientMapManager::signalMapInfoChanged);
    QVERIFY(m_manager->modifyMap(mapNamed("Car park east", 4)));
    // A successful modify emits no signalMapInfoChanged, unlike an add or a delete.
    QCOMPARE(spy.count(), 0);
    const std::vector<OstrelLocalMap> cached = m_manager->getMapList(); // from the platform again
    QCOMPARE(cached[3].get_local_map_name(), std::string("Car park east"));
}

void TestMapManager::deleteErasesFirstCopy()
{
    QVERIFY(m_platform->control(stagedList({ { 4, "first" }, { 1, "other" }, { 4, "second" } })));
    m_manager->getMapList();
    QSignalSpy spy(m_manager, &KPTClientMapManager::signalMapInfoChanged);
    // Id 42 is in no list, yet the call succeeds. One signal comes for the two ids, and it carries
    // the first cached copy of map 4.
    QVERIFY(m_manager->deleteMap({ 4, 42 }));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<OstrelLocalMap>().get_local_map_name(), std::string("first"));
    QCOMPARE(spy.at(0).at(1).value<OstrelOperatorType>(), OstrelOperatorDelete);
    OstrelLocalMap left;
    // The name "second" exists only in the staged list, so this lookup is answered from the cache.
    QVERIFY(m_manager->getMapInfoById(4, left));
    QCOMPARE(left.get_local_map_name(), std::string("second"));
    QVERIFY(m_manager->deleteMap({}));
    QCOMPARE(spy.count(), 1);
    // The platform's own list has lost map 4 as well, and failedListKeepsCache relies on these
    // three being left.
    QCOMPARE(idsOf(m_manager->getMapList()), (QVector<int> { 1, 2, 3 }));
}

void TestMapManager::failedListKeepsCache()
{
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetMapRequestMessage", "--code", "-6047" }));
    // Must be registered before the call that logs. The parentheses are escaped so that they match
    // literally around the code.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^sendsyncMessage failed! .*\\(-6047\\)"));
    // A failed request hands back the list of the previous slot rather than an empty one, so
    // callers learn of the failure from getLastResult().
    QCOMPARE(idsOf(m_manager->getMapList()), (QVector<int> { 1, 2, 3 }));
    QCOMPARE(m_manager->getLastResult(), -6047);
}

void TestMapManager::uploadRefusesBadSizes_data()
{
    QTest::addColumn<qint64>("size"); // -1: no file
    QTest::addColumn<QString>("logLine");
    const QString empty = QStringLiteral("uploadMap failed! fileSize is 0");
    QTest::newRow("missing") << qint64(-1) << empty;
    QTest::newRow("empty") << qint64(0) << empty;
    // 2^31 is one more than 2147483647, the largest signed 32-bit value, so this is the smallest
    // size that no longer fits.
    QTest::newRow("2 GiB") << (qint64(1) << 31)
                           << QStringLiteral("uploadMap failed! fileSize is too large  2147483648");
    // Read as a 32-bit number this size would pass as 1 byte.
    QTest::newRow("4 GiB and 1 byte")
        << (qint64(1) << 32) + 1 << QStringLiteral("uploadMap failed! fileSize is too large  4294967297");
}

void TestMapManager::uploadRefusesBadSizes()
{
    QFETCH(qint64, size);
    QFETCH(QString, logLine);
    const QString path = m_dir.filePath(QStringLiteral("sized.png"));
    // The rows share one file name; removing it first gives the "missing" row a path with no file
    // behind it.
    QFile::remove(path);
    if (size >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size)); // sparse: no disk space taken
    }
    // A marker value: it must still be there after the refusal, and the journal must show no new
    // open request, so the size is judged before the platform is asked.
    m_manager->setLastResult(-1);
    const int openedBefore = m_platform->journalOf("KPT_uploadFileOpen").size();
    QTest::ignoreMessage(QtCriticalMsg, logLine.toUtf8().constData());
    QVERIFY(!m_manager->uploadMap(path, "map/sized.png"));
    QCOMPARE(m_manager->getLastResult(), -1);
    QCOMPARE(m_manager->getTransInfo().m_nFileSize, 0);
    QCOMPARE(m_platform->journalOf("KPT_uploadFileOpen").size(), openedBefore);
    QFile::remove(path);
}

void TestMapManager::pictureRoundTrip()
{
    const QString local = m_dir.filePath(QStringLiteral("plan.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(local));
    const qint64 size = QFileInfo(local).size();

    QVERIFY(m_manager->uploadMap(local, "map/plan.png"));
    // The second upload comes before closeUpload(), so it is refused although file and target are
    // the same.
    QTest::ignoreMessage(QtCriticalMsg, "uploadMap failed! file transing");
    QVERIFY(!m_manager->uploadMap(local, "map/plan.png"));
    QVERIFY(waitFinished(true));
    // Read before closeUpload(), while the record still describes this transfer. Both numbers must
    // equal the size on disk, since reaching the finished state does not prove that.
    QCOMPARE(m_manager->getTransInfo().m_nFileSize, size);
    QCOMPARE(m_manager->getTransInfo().m_nTransSize, size);
    QCOMPARE(m_manager->getTransInfo().m_objFileName, local);
    QVERIFY(m_manager->closeUpload());

    const QString fetched = m_dir.filePath(QStringLiteral("fetched.png"));
    QVERIFY(m_manager->downloadMap(fetched, "map/plan.png"));
    QTest::ignoreMessage(QtDebugMsg, "downloadMap failed! file transing");
    QVERIFY(!m_manager->downloadMap(m_dir.filePath(QStringLiteral("other.png")), "map/plan.png"));
    QCOMPARE(m_manager->getDownloadTransInfo().m_objFileName, fetched); // the open one's record
    QVERIFY(waitFinished(false));
    QCOMPARE(m_manager->getDownloadTransInfo().m_nFileSize, size);
    QVERIFY(m_manager->closeDownload());
    // PNG is lossless, so the pixels after upload and download must equal those saved at the
    // start.
    QCOMPARE(QImage(fetched), QImage(local));
}

void TestMapManager::seededPictureDownloads()
{
    const QString fetched = m_dir.filePath(QStringLiteral("campus.png"));
    // This slot did not upload the picture and has no local original, so it compares only the
    // dimensions.
    QVERIFY(m_manager->downloadMap(fetched, "map/001.png"));
    QVERIFY(waitFinished(false));
    QVERIFY(m_manager->closeDownload());
    QCOMPARE(QImage(fetched).size(), QSize(800, 600));
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the declaration.
CORVANE_TEST_MAIN(TestMapManager)
#include "tst_mapmanager.moc"

// The plate snapshots of the snapshot query: what a start seeds, the
// conditions (channels, times, the plate a bound substring), the paging, the
// plate library and validity of the plate's record as it is at query time,
// the plate frame of the detail answer and the pictures drawn on demand.

#include "CorvaneTestMain.h"
#include "PlateSnapshots.h"
#include "PlatformStore.h"

#include <OstrelMessages.h>

#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

// A PlateSnapshots on a real PlatformStore is seeded once in initTestCase() and then queried
// directly, without a server or session. ask() builds a request for the day before m_now and
// returns the answer, while count() looks at the table behind it. All tests share this one store,
// so those that add rows or members take them out again. Numbers such as 144 and 216 hold only
// because the time is fixed and the seeding depends on it.
class TestPlateSnapshots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void seedsADayOnce();
    void conditions_data();
    void conditions();
    void pagesOfFifty();
    void recordTexts();
    void libraryAtQueryTime();
    void detailFramesThePlate();
    void drawsPictures();
    void spreadsManyAtOnce();

private:
    OstrelGeSnapInfoResponseMessage ask(const QStringList &channels, const QString &plate = QString(),
        int page = 1, int size = 50) const;
    // Gives -1 when the statement fails or returns no row, which no COUNT(*) can do.
    int count(const QString &sql) const;
    QTemporaryDir m_dir;
    std::unique_ptr<PlatformStore> m_store;
    // Declared after m_store, so it is destroyed before the store it works on.
    std::unique_ptr<PlateSnapshots> m_snapshots;
    // A fixed time instead of the clock, so that the seeded rows and the times in the checks are
    // the same on every run.
    const QDateTime m_now = QDateTime(QDate(2026, 12, 1), QTime(12, 0));
    const QRect m_rect = QRect(405, 410, 150, 40);
};

void TestPlateSnapshots::initTestCase()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_store = std::make_unique<PlatformStore>(QStringLiteral("platesnapshots"));
    QString why;
    QVERIFY2(m_store->open(m_dir.filePath(QStringLiteral("p.db")), file.readAll(), &why), qPrintable(why));
    // The plate libraries as the libraries module keeps them.
    QSqlQuery q(m_store->database());
    // Group id 2 exists for plates (Residents) and for faces (Faces), so a lookup must match kind
    // and id together. CD5678 is in two plate libraries, and XY9999 only in a face library;
    // recordTexts() relies on both.
    for (const char *sql : { "CREATE TABLE library_groups(kind INTEGER, id INTEGER, parent_id INTEGER, name TEXT)",
             "CREATE TABLE library_members(kind INTEGER, id INTEGER, group_id INTEGER, name TEXT, record TEXT)",
             "INSERT INTO library_groups VALUES(2, 2, 1, 'Residents'), (2, 3, 1, 'Blocked'), (1, 2, 1, 'Faces')",
             "INSERT INTO library_members VALUES(2, 1, 2, 'CD5678', '{\"valid_time_begin\": \"1970-01-01 00:00:00\", "
             "\"valid_time_end\": \"1970-01-01 00:00:00\"}'), (2, 5, 3, 'CD5678', '{}'), "
             "(2, 3, 2, 'GH2019', '{\"valid_time_begin\": \"2019-01-01 00:00:00\", "
             "\"valid_time_end\": \"2020-01-01 00:00:00\"}'), (1, 9, 2, 'XY9999', '{}')" })
        QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(QLatin1String(sql)));
    m_snapshots = std::make_unique<PlateSnapshots>(*m_store);
    QVERIFY(m_snapshots->createTable(&why));
    // The function names the analysis server of a channel, here the same one for all. That name
    // comes back as the first text of a record and is the one render() must be asked with.
    m_snapshots->generate(m_now, [](const QString &) { return QStringLiteral("YXA-0002"); }, m_rect);
}

int TestPlateSnapshots::count(const QString &sql) const
{
    QSqlQuery q(m_store->database());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

OstrelGeSnapInfoResponseMessage TestPlateSnapshots::ask(
    const QStringList &channels, const QString &plate, int page, int size) const
{
    OstrelGetSnapInfoRequestMessage request;
    std::vector<std::string> uids;
    for (const QString &uid : channels)
        uids.push_back(uid.toStdString());
    request.setChannelUIDList(uids);
    request.setImageTypeList({ 3 });
    // The window is the 24 hours up to m_now, the span the start seeds. Rows later than m_now stay
    // outside it.
    request.setBeginTime(m_now.addDays(-1).toString("yyyy-MM-dd HH:mm:ss").toStdString());
    request.setEndTime(m_now.toString("yyyy-MM-dd HH:mm:ss").toStdString());
    // The part of the plate to look for travels in image_name; empty text sets no condition.
    request.image_name = plate.toStdString();
    request.page_num = page;
    request.page_size = size;
    OstrelGeSnapInfoResponseMessage answer;
    m_snapshots->answer(request, answer);
    return answer;
}

void TestPlateSnapshots::seedsADayOnce()
{
    // 144 in a day is 6 an hour, and the 72 of the other camera are 3 an hour. These rates return
    // below, where one more hour adds 6 + 3 rows.
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates WHERE channel_uid = 'DEV00014_001'"), 144);
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates WHERE channel_uid = 'DEV00015_001'"), 72);
    // A second start at the same time adds nothing; an hour later, that hour.
    m_snapshots->generate(m_now, [](const QString &) { return QStringLiteral("YXA-0002"); }, m_rect);
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates"), 216);
    m_snapshots->generate(m_now.addSecs(3600), [](const QString &) { return QStringLiteral("YXA-0002"); }, m_rect);
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates"), 216 + 6 + 3);
    // Strictly after noon, so a row at 12:00:00 itself, which belongs to the first seeding, is not
    // counted.
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates WHERE snap_time > '2026-12-01 12:00:00'"), 9);
    // A DELETE returns no row, so -1 is the expected answer here. It takes the added hour away
    // again, as the tests that follow count on 216 rows.
    QCOMPARE(count("DELETE FROM snapshots_plates WHERE snap_time > '2026-12-01 12:00:00'"), -1);
    // Exactly one missing big picture and one plate picture that is none.
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates WHERE big_url LIKE '%broken%'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates WHERE plate_url LIKE '%broken%'"), 1);
}

void TestPlateSnapshots::conditions_data()
{
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<int>("total");
    QTest::newRow("one camera") << QStringList { "DEV00014_001" } << QString() << 144;
    QTest::newRow("both") << QStringList { "DEV00014_001", "DEV00015_001" } << QString() << 216;
    QTest::newRow("other camera") << QStringList { "DEV00001_001" } << QString() << 0;
    // 16 of 144 rows is one in nine, the same share as the 24 of 216 that both cameras give for
    // the whole plate below.
    QTest::newRow("plate part") << QStringList { "DEV00014_001" } << QString("5678") << 16;
    QTest::newRow("whole plate") << QStringList { "DEV00014_001", "DEV00015_001" } << QString("CD5678") << 24;
    // Pasted into the SQL, this text would close the string and make the condition true for every
    // row. As a bound value it is just a plate nobody has.
    QTest::newRow("quote as text") << QStringList { "DEV00014_001" } << QString("' OR '1'='1") << 0;
    // As a LIKE wildcard it would match all 144 rows; it has to be looked for as a character.
    QTest::newRow("percent as text") << QStringList { "DEV00014_001" } << QString("%") << 0;
}

void TestPlateSnapshots::conditions()
{
    QFETCH(QStringList, channels);
    QFETCH(QString, plate);
    QFETCH(int, total);
    const OstrelGeSnapInfoResponseMessage answer = ask(channels, plate);
    QCOMPARE(answer.paging.total_count, total);
    // The total counts all matches, the records are one page: 144 matches give 50 records, 16 give
    // 16.
    QCOMPARE(int(answer.records.size()), qMin(total, 50));
    for (const OstrelSnapRetrieval &record : answer.records) {
        QVERIFY(channels.contains(QString::fromStdString(record.texts.at(4))));
        // Every text contains the empty one, so rows without a plate condition pass.
        QVERIFY(QString::fromStdString(record.vehicle.plate_number).contains(plate));
    }
}

void TestPlateSnapshots::pagesOfFifty()
{
    QSet<int> seen;
    // Sorts after any time text that starts with 2026, so the first record passes the comparison.
    QString previous = QStringLiteral("9999");
    for (int page = 1; page <= 3; ++page) {
        const OstrelGeSnapInfoResponseMessage answer = ask({ "DEV00014_001" }, QString(), page);
        QCOMPARE(answer.paging.page_count, 3);
        QCOMPARE(answer.paging.page_num, page);
        // Two full pages take 100 of the 144, which leaves 44 for the third.
        QCOMPARE(int(answer.records.size()), page < 3 ? 50 : 44);
        for (const OstrelSnapRetrieval &record : answer.records) {
            const QString time = QString::fromStdString(record.texts.at(6));
            // Times written as yyyy-MM-dd HH:mm:ss sort as text just as they do as times. Equal
            // times are allowed.
            QVERIFY(time <= previous); // newest first
            previous = time;
            QVERIFY(!seen.contains(record.id));
            seen.insert(record.id);
        }
    }
    // No id came twice, so 144 different ones also mean that no row was lost between two pages.
    QCOMPARE(seen.size(), 144);
}

void TestPlateSnapshots::recordTexts()
{
    const OstrelGeSnapInfoResponseMessage answer = ask({ "DEV00014_001" });
    QHash<QString, QStringList> byPlate;
    for (const OstrelSnapRetrieval &record : answer.records) {
        // The places are fixed: 0 server, 1 plate picture, 2 big picture, 3 camera name, 4
        // channel, 5 library, 6 time, 7 and 8 validity, 9 empty. A shift by one would put texts
        // under the wrong heading.
        QCOMPARE(record.texts.size(), size_t(10));
        QStringList texts;
        for (const std::string &text : record.texts)
            texts << QString::fromStdString(text);
        QCOMPARE(texts.at(0), QString("YXA-0002"));
        QVERIFY(texts.at(1).startsWith("plate/stored/") && texts.at(1).contains("_plate"));
        QVERIFY(texts.at(2).startsWith("plate/stored/"));
        QVERIFY(!texts.at(3).isEmpty() && texts.at(3) != texts.at(4)); // the camera's name
        QCOMPARE(texts.at(4), QString("DEV00014_001"));
        QCOMPARE(texts.at(9), QString());
        // Later records of a plate replace earlier ones. That does no harm, as the texts compared
        // below depend on the plate and not on the single snapshot.
        byPlate.insert(QString::fromStdString(record.vehicle.plate_number), texts);
    }
    // The first record of a plate gives the library and validity.
    QVERIFY(byPlate.contains("CD5678") && byPlate.contains("GH2019") && byPlate.contains("XY9999"));
    // Members 1 (Residents) and 5 (Blocked) both carry this plate, and the answer must take member
    // 1 for the library and for the validity.
    QCOMPARE(byPlate.value("CD5678").mid(5, 1), QStringList { "Residents" });
    QCOMPARE(byPlate.value("CD5678").mid(7, 2), (QStringList { "1970-01-01 00:00:00", "1970-01-01 00:00:00" }));
    // The validity ended in 2020, well before m_now, and is still handed out as it stands: the
    // query does not judge it.
    QCOMPARE(byPlate.value("GH2019").mid(7, 2), (QStringList { "2019-01-01 00:00:00", "2020-01-01 00:00:00" }));
    // A face library member of that name is no plate record.
    const QStringList none = byPlate.value("XY9999");
    QCOMPARE((QStringList { none.at(5), none.at(7), none.at(8) }), (QStringList { "", "", "" }));
}

void TestPlateSnapshots::libraryAtQueryTime()
{
    const auto libraryOf = [this](const QString &plate) {
        const OstrelGeSnapInfoResponseMessage answer = ask({ "DEV00014_001" }, plate);
        // "none" keeps a missing snapshot apart from a snapshot whose plate is in no library,
        // which gives empty text.
        return answer.records.empty() ? QStringLiteral("none") : QString::fromStdString(answer.records.front().texts.at(5));
    };
    QCOMPARE(libraryOf("XY9999"), QString());
    QSqlQuery q(m_store->database());
    // The snapshots were seeded long before this member, so "Blocked" can only come from a lookup
    // made by the query itself.
    QVERIFY(q.exec("INSERT INTO library_members VALUES(2, 40, 3, 'XY9999', '{}')"));
    QCOMPARE(libraryOf("XY9999"), QString("Blocked"));
    // Leaves the libraries as initTestCase() made them for the tests that share the store.
    QVERIFY(q.exec("DELETE FROM library_members WHERE id = 40"));
}

void TestPlateSnapshots::detailFramesThePlate()
{
    const OstrelGeSnapInfoResponseMessage answer = ask({ "DEV00015_001" });
    QVERIFY(!answer.records.empty());
    QString server, rect;
    // The big picture's name is the key to the detail; the plate picture's name and an empty one
    // find nothing, as the checks below show.
    QVERIFY(m_snapshots->detailOf(QString::fromStdString(answer.records.front().texts.at(2)), &server, &rect));
    QCOMPARE(server, QString("YXA-0002"));
    // Left, top, width and height of m_rect, joined by dashes.
    QCOMPARE(rect, QString("405-410-150-40"));
    QVERIFY(!m_snapshots->detailOf(QString::fromStdString(answer.records.front().texts.at(1)), &server, &rect));
    QVERIFY(!m_snapshots->detailOf(QString(), &server, &rect));
}

void TestPlateSnapshots::drawsPictures()
{
    int drawn = 0;
    // Stands in for the real drawing: it counts its calls and saves a picture whose size tells
    // which of the two was asked for.
    const PlateSnapshots::Drawer drawer = [&drawn](const QString &, const QString &, int, bool isPlate,
                                              const QString &path) {
        ++drawn;
        return QImage(isPlate ? QSize(150, 40) : QSize(960, 540), QImage::Format_RGB32).save(path, "JPG");
    };
    const OstrelGeSnapInfoResponseMessage answer = ask({ "DEV00014_001" });
    const QString plate = QString::fromStdString(answer.records.back().texts.at(1));
    const QString big = QString::fromStdString(answer.records.back().texts.at(2));
    // QImage::save() creates no folders and the test does not make "files" itself, so the folder
    // has to be there by the time the drawer runs.
    const QString to = m_dir.filePath("files/x.jpg");
    QVERIFY(m_snapshots->render("YXA-0002", plate, to, drawer));
    QCOMPARE(QImage(to).size(), QSize(150, 40));
    // Writes to the same path, so the new size also proves that the plate picture was replaced.
    QVERIFY(m_snapshots->render("YXA-0002", big, to, drawer));
    QCOMPARE(QImage(to).size(), QSize(960, 540));
    // Another server's store, a name of no row, a path outside the names.
    QVERIFY(!m_snapshots->render("YXA-0001", big, to, drawer));
    QVERIFY(!m_snapshots->render("YXA-0002", "plate/stored/999999.jpg", to, drawer));
    QVERIFY(!m_snapshots->render("YXA-0002", "plate/stored/../1.jpg", to, drawer));
    // Still the two good pictures: the three refusals above must come before the drawer is called.
    QCOMPARE(drawn, 2);
    // The faulty ones: no big picture, a plate picture that is none.
    QSqlQuery q(m_store->database());
    QVERIFY(q.exec("SELECT big_url FROM snapshots_plates WHERE big_url LIKE '%broken%'") && q.next());
    QVERIFY(!m_snapshots->render("YXA-0002", q.value(0).toString(), to, drawer));
    QVERIFY(q.exec("SELECT plate_url FROM snapshots_plates WHERE plate_url LIKE '%broken%'") && q.next());
    // Removes the big picture drawn earlier, or the check for the file would pass without anything
    // being written.
    QFile::remove(to);
    QVERIFY(m_snapshots->render("YXA-0002", q.value(0).toString(), to, drawer));
    QVERIFY(QFile::exists(to));
    // The file is there but cannot be read as a picture, which is the fault a client is meant to
    // meet. render() writes it without the drawer, so the count below stays at 2.
    QVERIFY(QImage(to).isNull());
    QCOMPARE(drawn, 2);
}

void TestPlateSnapshots::spreadsManyAtOnce()
{
    const int before = count("SELECT COUNT(*) FROM snapshots_plates");
    // 1000 snapshots over the 10 hours up to m_now, on average one every 36 seconds. The result is
    // the number written.
    QCOMPARE(m_snapshots->spread("DEV00015_001", "YXA-0002", "SP1234", 1000, 10, m_now, m_rect), 1000);
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates"), before + 1000);
    // The window leaves out 02:00:00 and takes in 12:00:00, so the rows must lie within exactly
    // those 10 hours.
    QCOMPARE(count("SELECT COUNT(*) FROM snapshots_plates WHERE plate = 'SP1234' AND snap_time > "
                   "'2026-12-01 02:00:00' AND snap_time <= '2026-12-01 12:00:00'"),
        1000);
    const OstrelGeSnapInfoResponseMessage answer = ask({ "DEV00015_001" }, "SP12");
    QCOMPARE(answer.paging.total_count, 1000);
    // The newest one falls on m_now itself, and the query's end time includes it.
    QCOMPARE(QString::fromStdString(answer.records.front().texts.at(6)), QString("2026-12-01 12:00:00"));
    QSqlQuery q(m_store->database());
    // The counts of the other tests hold only without these rows.
    QVERIFY(q.exec("DELETE FROM snapshots_plates WHERE plate = 'SP1234'"));
}

CORVANE_TEST_GUILESS_MAIN(TestPlateSnapshots)
#include "tst_platesnapshots.moc"

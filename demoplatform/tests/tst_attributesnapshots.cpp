// The pedestrians and vehicles of the attribute search: what a start
// generates, which image types are answered, the conditions (-99999 any
// value, the plate a bound substring), the paging, and the pictures drawn
// on demand.

#include "AttributeSnapshots.h"
#include "CorvaneTestMain.h"
#include "PlatformStore.h"

#include <OstrelMessages.h>

#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

// Checks the generated pedestrian and vehicle records on a store opened from the shipped fixture.
// The setup generates them once for a fixed moment, and the tests then search those same rows, so
// they depend on the setup but not on each other. Searches go straight to the object that answers
// them, without a client session, through one small helper. One test generates again for the same
// moment and expects no new row; the last draws the pictures that record names stand for.
class TestAttributeSnapshots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void generatesADayOnce();
    void imageTypes_data();
    void imageTypes();
    void conditions_data();
    void conditions();
    void paging_data();
    void paging();
    void drawsPictures();

private:
    OstrelGeSnapInfoResponseMessage ask(const OstrelGetSnapInfoRequestMessage &request) const;
    QTemporaryDir m_dir;
    // Declared after the folder and before the snapshots built on it, so it is destroyed between
    // the two.
    std::unique_ptr<PlatformStore> m_store;
    std::unique_ptr<AttributeSnapshots> m_snapshots;
    // Fixed, so that generating a second time means exactly the same moment, whenever the test
    // runs.
    const QDateTime m_now = QDateTime(QDate(2026, 12, 1), QTime(12, 0));
};

// The order is fixed: the store must be open before its table is created, and the table must exist
// before rows are generated.
void TestAttributeSnapshots::initTestCase()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_store = std::make_unique<PlatformStore>(QStringLiteral("attributesnapshots"));
    QString why;
    QVERIFY2(m_store->open(m_dir.filePath(QStringLiteral("p.db")), file.readAll(), &why), qPrintable(why));
    m_snapshots = std::make_unique<AttributeSnapshots>(*m_store);
    QVERIFY(m_snapshots->createTable(&why));
    // The callback names the analysis server for a channel. It gives the same one for each
    // channel, which is why the tests can expect this id in every record.
    m_snapshots->generate(m_now, [](const QString &) { return QStringLiteral("YXA-0002"); });
}

// Each call starts from a fresh answer, so no records of an earlier search can linger in it.
OstrelGeSnapInfoResponseMessage TestAttributeSnapshots::ask(const OstrelGetSnapInfoRequestMessage &request) const
{
    OstrelGeSnapInfoResponseMessage answer;
    m_snapshots->answer(request, answer);
    return answer;
}

void TestAttributeSnapshots::generatesADayOnce()
{
    QSqlQuery count(m_store->database());
    // Grouped and ordered by kind, so the first row read is kind 2, the pedestrians, and the
    // second kind 4, the vehicles.
    QVERIFY(count.exec(QStringLiteral("SELECT kind, COUNT(*) FROM snapshots_attributes WHERE channel_uid = "
                                      "'DEV00015_001' GROUP BY kind ORDER BY kind")));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 2);
    QVERIFY(count.value(1).toInt() >= 300);
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 4);
    QVERIFY(count.value(1).toInt() >= 300);
    // A second start at the same time adds nothing; an hour later, one
    // hour's rows.
    QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM snapshots_attributes")) && count.next());
    // Counts the rows of all channels, so a row added to any of them by the second run would show.
    const int before = count.value(0).toInt();
    m_snapshots->generate(m_now, [](const QString &) { return QStringLiteral("YXA-0002"); });
    QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM snapshots_attributes")) && count.next());
    QCOMPARE(count.value(0).toInt(), before);
}

void TestAttributeSnapshots::imageTypes_data()
{
    QTest::addColumn<QVector<int>>("typeList");
    QTest::addColumn<int>("kindOfRecords"); // 0: no record
    QTest::newRow("pedestrians") << QVector<int> { 2 } << 2;
    QTest::newRow("vehicles") << QVector<int> { 4 } << 4;
    // Asking for plates is answered with vehicle records: type 3 finds rows of kind 4.
    QTest::newRow("plates") << QVector<int> { 3 } << 4;
    // Faces and thermal pictures are not among these records, so the answer is empty rather than
    // an error.
    QTest::newRow("faces") << QVector<int> { 1 } << 0;
    QTest::newRow("thermal") << QVector<int> { 5 } << 0;
}

void TestAttributeSnapshots::imageTypes()
{
    QFETCH(QVector<int>, typeList);
    // The table column is a QVector, while the request takes a std::vector.
    const std::vector<int> types(typeList.begin(), typeList.end());
    QFETCH(int, kindOfRecords);
    OstrelGetSnapInfoRequestMessage request;
    request.setImageTypeList(types);
    request.page_num = 1;
    request.page_size = 50;
    const OstrelGeSnapInfoResponseMessage answer = ask(request);
    // The count is that of the records on this page, not of all matches: with more than 50 matches
    // the page of 50 is full.
    QCOMPARE(answer.record_count, kindOfRecords == 0 ? 0 : 50);
    for (const OstrelSnapRetrieval &record : answer.records) {
        // The texts go by position: 0 is the analysis server, 1 the small picture, 2 the full one.
        QCOMPARE(record.texts.size(), size_t(10));
        QCOMPARE(QString::fromStdString(record.texts.at(0)), QString("YXA-0002"));
        QVERIFY(QString::fromStdString(record.texts.at(1)).endsWith("thumb.jpg"));
        QVERIFY(QString::fromStdString(record.texts.at(2)).endsWith("full.jpg"));
        // A pedestrian has a gender, a vehicle a colour.
        QCOMPARE(record.gender != -99999, kindOfRecords == 2);
        QCOMPARE(record.vehicle.colors.empty(), kindOfRecords == 2);
    }
}

void TestAttributeSnapshots::conditions_data()
{
    QTest::addColumn<bool>("isVehicle");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QVector<int>>("codeList"); // colours or non-motor kinds
    QTest::addColumn<int>("single"); // brand or gender; -99999 any
    QTest::newRow("red vehicles") << true << QString() << QVector<int> { 5 } << -99999;
    QTest::newRow("any colour, brand 24") << true << QString() << QVector<int> { -99999 } << 24;
    // Matches anywhere in the plate, not only at its start.
    QTest::newRow("plate part") << true << QString("A1") << QVector<int> { -99999 } << -99999;
    // Pasted into the SQL text, this plate would end the string and match every row; as a bound
    // value it is only an odd plate that no vehicle has.
    QTest::newRow("plate with a quote") << true << QString("' OR 1=1 --") << QVector<int> { -99999 } << -99999;
    QTest::newRow("bicycles") << false << QString() << QVector<int> { 2 } << -99999;
    // Several codes mean any one of them, while the gender has to match as well.
    QTest::newRow("women, bicycle or motorcycle") << false << QString() << QVector<int> { 2, 3 } << 2;
}

void TestAttributeSnapshots::conditions()
{
    QFETCH(bool, isVehicle);
    QFETCH(QString, plate);
    QFETCH(QVector<int>, codeList);
    const std::vector<int> codes(codeList.begin(), codeList.end());
    QFETCH(int, single);
    OstrelGetSnapInfoRequestMessage request;
    request.setImageTypeList({ isVehicle ? 4 : 2 });
    request.page_num = 1;
    request.page_size = 1000;
    // Only the condition that belongs to the requested kind is set; the other one stays as the
    // request was built.
    if (isVehicle) {
        OstrelRetrievalVehicle vehicle;
        vehicle.colors = codes;
        vehicle.brand = single;
        vehicle.plate_number = plate.toStdString();
        request.setVehicle(vehicle);
    } else {
        OstrelRetrievalPerson person;
        person.non_motor = codes;
        person.gender = single;
        request.setPerson(person);
    }
    const OstrelGeSnapInfoResponseMessage answer = ask(request);
    if (plate.contains('\''))
        QCOMPARE(answer.record_count, 0);
    else
        QVERIFY(answer.record_count > 0);
    for (const OstrelSnapRetrieval &record : answer.records) {
        if (isVehicle) {
            // -99999 as the first code means any colour, so there is nothing to compare the record
            // with.
            if (codes.front() != -99999)
                QVERIFY(std::find(codes.begin(), codes.end(), record.vehicle.colors.front()) != codes.end());
            if (single != -99999)
                QCOMPARE(record.vehicle.brand, single);
            // Every text contains the empty one, so rows without a plate condition pass here.
            QVERIFY(QString::fromStdString(record.vehicle.plate_number).contains(plate));
        } else {
            // No skip for any value is needed here, as each pedestrian row of the table names real
            // codes.
            QVERIFY(std::find(codes.begin(), codes.end(), record.non_motor.front()) != codes.end());
            if (single != -99999)
                QCOMPARE(record.gender, single);
        }
    }
}

void TestAttributeSnapshots::paging_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("50") << 50;
    QTest::newRow("100") << 100;
}

void TestAttributeSnapshots::paging()
{
    QFETCH(int, size);
    OstrelGetSnapInfoRequestMessage request;
    request.setImageTypeList({ 4 });
    request.page_size = size;
    request.page_num = 1;
    const OstrelGeSnapInfoResponseMessage first = ask(request);
    request.page_num = 2;
    const OstrelGeSnapInfoResponseMessage second = ask(request);
    QCOMPARE(first.record_count, size);
    QCOMPARE(second.record_count, size);
    // At least 300 vehicles make three pages or more even at 100 a page.
    QVERIFY(first.paging.page_count >= 3);
    QCOMPARE(second.paging.page_num, 2);
    QVERIFY(first.paging.total_count >= 300);
    // Newest first, and no record on two pages.
    QVERIFY(first.records.back().texts.at(6) >= second.records.front().texts.at(6));
    for (const OstrelSnapRetrieval &record : second.records) {
        for (const OstrelSnapRetrieval &earlier : first.records)
            QVERIFY(record.id != earlier.id);
    }
}

void TestAttributeSnapshots::drawsPictures()
{
    const QString thumb = m_dir.filePath(QStringLiteral("thumb.jpg"));
    const QString full = m_dir.filePath(QStringLiteral("full.jpg"));
    // Relies on record 1 existing, which the rows generated in the setup provide.
    QVERIFY(m_snapshots->render(AttributeSnapshots::thumbName(1), thumb));
    QVERIFY(m_snapshots->render(AttributeSnapshots::fullName(1), full));
    QVERIFY(!QImage(thumb).isNull());
    QCOMPARE(QImage(full).size(), QSize(640, 360));
    // The name has the right form, but no record has this id, so there is nothing to draw.
    QVERIFY(!m_snapshots->render(QStringLiteral("attr/999999/thumb.jpg"), thumb + ".x"));
    // Record 1 exists, but a name that climbs out with ".." is not a picture name and must be
    // refused.
    QVERIFY(!m_snapshots->render(QStringLiteral("attr/1/../../x.jpg"), thumb + ".y"));
    QString server, face;
    // The picture's name alone leads back to its record and so to the analysis server given by the
    // setup's callback.
    QVERIFY(m_snapshots->detailOf(AttributeSnapshots::fullName(1), &server, &face));
    QCOMPARE(server, QString("YXA-0002"));
}

CORVANE_TEST_MAIN(TestAttributeSnapshots)
#include "tst_attributesnapshots.moc"

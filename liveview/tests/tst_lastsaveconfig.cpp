/*
 * Checks the store that keeps the open tabs and their grids in an XML file, by writing records,
 * reading them back and looking into the file itself. The store is a single shared object, so each
 * test first points it at a file in its own temporary directory. The user set on it also stays in
 * force until it is changed, and selects whose records are read, written and removed.
 */
#include "CorvaneTestMain.h"
#include "LastSaveConfigXml.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The last-layout file: records appended by id group, read back in group
// order, consumed by the load.
class TestLastSaveConfig : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void duplicatesAndEmptyGroups();
    void foreignVersionReadsNothing();
    void eachUserGetsHisOwnBack();
};

namespace {

// The pairs hold the channel id first and the window second: { 205, 2 } is written as channelId
// 205 with winId 2.
PreviewConfigParam record(
    const QString &id, const QString &layoutId, const QString &mode, QVector<QPair<int, int>> channels = {})
{
    return PreviewConfigParam { id, layoutId, mode, channels };
}

// Keeps order and duplicates, so one comparison checks the number of records, their ids and their
// sequence.
QStringList idsOf(const QVector<PreviewConfigParam> &records)
{
    QStringList ids;
    for (const PreviewConfigParam &r : records)
        ids << r.id;
    return ids;
}

} // namespace

void TestLastSaveConfig::roundTrip()
{
    QTemporaryDir dir;
    LastSaveConfigXml *store = LastSaveConfigXml::getInstance();
    store->setFilePath(dir.filePath("LastSaveConfig.xml"));
    // Creates the file that addDataNode() then adds to.
    store->createXML();
    store->addDataNode({ record("-2", "-1", "0"), record("3", "12", "1", { { 101, 1 }, { 205, 2 } }),
        record("-1", "-1", "4") });
    QFile file(store->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Qt writes a parsed declaration back with single quotes.
    QVERIFY2(QRegularExpression("^<\\?xml version=.1\\.0. encoding=.UTF-8.\\?>").match(text).hasMatch(),
        qPrintable(text));
    QVERIFY(text.contains("<LastSaveConfig version=\"1.0\">"));
    // Either order of the attributes is accepted, as XML gives it no meaning.
    QVERIFY(text.contains("<LayoutInfo winId=\"2\" channelId=\"205\"/>")
        || text.contains("<LayoutInfo channelId=\"205\" winId=\"2\"/>"));

    QVector<PreviewConfigParam> records;
    store->readXML(records);
    // Written as -2, 3, -1 but read as 3, -1, -2: the group of the id decides the place, not the
    // order of writing.
    QCOMPARE(idsOf(records), QStringList({ "3", "-1", "-2" }));
    QCOMPARE(records[0].layoutId, QString("12"));
    QCOMPARE(records[0].channels, (QVector<QPair<int, int>> { { 101, 1 }, { 205, 2 } }));
}

void TestLastSaveConfig::duplicatesAndEmptyGroups()
{
    QTemporaryDir dir;
    LastSaveConfigXml *store = LastSaveConfigXml::getInstance();
    store->setFilePath(dir.filePath("LastSaveConfig.xml"));
    store->createXML();
    store->addDataNode({ record("1", "", "") });
    store->addDataNode({ record("1", "", ""), record("-2", "-1", "0") });
    QVector<PreviewConfigParam> records;
    store->readXML(records);
    // The id 1 was added by two separate calls and comes back twice; records are appended, not
    // merged by id.
    QCOMPARE(idsOf(records), QStringList({ "1", "1", "-2" }));
    store->deleteXML(idsOf(records));
    // A leftover entry shows that reading a valid file without records empties the vector instead
    // of leaving it alone.
    records = { record("x", "", "") };
    store->readXML(records);
    QVERIFY(records.isEmpty());

    store->addDataNode({ record("2", "", "") });
    store->clearRecords();
    store->readXML(records);
    QVERIFY(records.isEmpty());
}

void TestLastSaveConfig::foreignVersionReadsNothing()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("LastSaveConfig.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<LastSaveConfig version=\"2.0\"><Preview><UUID id=\"1\"/></Preview></LastSaveConfig>");
    file.close();
    LastSaveConfigXml *store = LastSaveConfigXml::getInstance();
    store->setFilePath(file.fileName());
    // Unlike an empty file, a file of another version leaves the caller's vector untouched, so
    // this entry must survive the read.
    QVector<PreviewConfigParam> records = { record("keep", "", "") };
    store->readXML(records);
    QCOMPARE(idsOf(records), QStringList({ "keep" }));
}

// After a user switch the next user gets his own tabs and grids back, never
// the last user's; records of a file from before users were told apart
// belong to nobody and go at the next clear.
void TestLastSaveConfig::eachUserGetsHisOwnBack()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("LastSaveConfig.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The record names no user, so it stands for one written before users were told apart.
    file.write("<LastSaveConfig version=\"1.0\"><Preview><UUID id=\"9\" LayoutId=\"1\" LayoutMode=\"16\"/>"
               "</Preview></LastSaveConfig>");
    file.close();
    LastSaveConfigXml *store = LastSaveConfigXml::getInstance();
    store->setFilePath(file.fileName());
    store->setUser("admin");
    QVector<PreviewConfigParam> records;
    store->readXML(records);
    QVERIFY(records.isEmpty());
    store->clearRecords(); // the quit's save: the admin's records and nobody's
    // Looks into the file directly, because readXML() does not return this record to the admin
    // whether it is still there or not.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("id=\"9\""));
    file.close();
    store->addDataNode({ record("1", "5", "16", { { 101, 1 } }), record("-1", "-1", "4") });

    store->setUser("operator");
    records.clear();
    store->readXML(records);
    QVERIFY(records.isEmpty());
    // Must remove only the operator's records; the admin's two are expected back further down.
    store->clearRecords();
    store->addDataNode({ record("1", "7", "4") });
    records.clear();
    store->readXML(records);
    QCOMPARE(idsOf(records), QStringList({ "1" }));
    QCOMPARE(records[0].layoutMode, QString("4"));
    // Both users have a record with id 1. Deleting it as the operator must leave the admin's,
    // recognisable by its mode 16 instead of 4.
    store->deleteXML({ "1" });

    store->setUser("admin");
    records.clear();
    store->readXML(records);
    QCOMPARE(idsOf(records), QStringList({ "1", "-1" }));
    QCOMPARE(records[0].layoutMode, QString("16"));
    QCOMPARE(records[0].channels, (QVector<QPair<int, int>> { { 101, 1 } }));
    // The store outlives this test, so the user is taken off it again.
    store->setUser(QString());
}

CORVANE_TEST_GUILESS_MAIN(TestLastSaveConfig)
#include "tst_lastsaveconfig.moc"

// "ctl compare" and "ctl overtemp": refused words store and push nothing;
// a measured or compared face keeps its alarm with both pictures on the
// channel's analysis server, an unknown server keeps no picture, and a
// measure under --threshold raises no alarm.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

// Runs control commands on a platform in the test process and checks the alarm ids they answer
// with and the picture files they leave on disk. Most tests share one platform, so its alarms pile
// up from test to test, and ids are compared with each other rather than with fixed values. The
// last test works on a folder of its own, because it starts a platform twice and changes the
// database between the two starts.
class TestCompareCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedWords_data();
    void refusedWords();
    void faceKeepsItsAlarmAndPictures_data();
    void faceKeepsItsAlarmAndPictures();
    void measureUnderThresholdRaisesNoAlarm();
    void storedFacesGetTheirSearchKeys_data();
    void storedFacesGetTheirSearchKeys();

private:
    QString picture(const QJsonObject &answer, const char *key) const;

    // Declared before the platform, so the folder outlives the platform that writes into it.
    QTemporaryDir m_dir;
    DemoPlatform m_platform;
};

// Builds the path from the server and the file name in the answer itself, so it follows whichever
// server the command used. An empty file name gives the files folder and not a picture, so callers
// ask for a person's picture only when there is a person.
QString TestCompareCommands::picture(const QJsonObject &answer, const char *key) const
{
    return m_dir.filePath(QStringLiteral("platform/yxa/%1/files/%2")
                              .arg(answer.value("server_uid").toString(), answer.value(key).toString()));
}

void TestCompareCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    PlatformOptions options;
    options.dataDir = m_dir.filePath("platform");
    QString why;
    QVERIFY2(m_platform.start(options, &why), qPrintable(why));
}

void TestCompareCommands::cleanupTestCase()
{
    m_platform.stop();
}

void TestCompareCommands::refusedWords_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::newRow("unknown channel") << QStringList { "compare", "--channel", "NOPE_001" };
    // The same option is accepted by overtemp; it is the comparison that has no temperature.
    QTest::newRow("temperature of a comparison") << QStringList { "compare", "--temperature", "38" };
    QTest::newRow("person and stranger") << QStringList { "overtemp", "--person", "1", "--stranger" };
    QTest::newRow("person not a number") << QStringList { "compare", "--person", "x" };
    QTest::newRow("similarity over 1") << QStringList { "overtemp", "--similarity", "1.5" };
    QTest::newRow("no push") << QStringList { "compare", "--count", "0" };
    QTest::newRow("temperature not a number") << QStringList { "overtemp", "--temperature", "hot" };
    QTest::newRow("unknown person") << QStringList { "overtemp", "--person", "9999" };
}

void TestCompareCommands::refusedWords()
{
    QFETCH(QStringList, words);
    // Rows without a channel get a valid one, so that the refusal comes from the word under test
    // and not from a missing channel.
    if (!words.contains(QStringLiteral("--channel")))
        words << QStringLiteral("--channel") << QStringLiteral("DEV00002_003");
    const QJsonObject answer = m_platform.control(words);
    QVERIFY(!answer.value("ok").toBool());
    QVERIFY(!answer.value("error").toString().isEmpty());
    // Nothing was stored: the next alarm follows the last one before.
    const QJsonObject before = m_platform.control({ "compare", "--channel", "DEV00002_003" });
    const QJsonObject after = m_platform.control({ "compare", "--channel", "DEV00002_003" });
    QCOMPARE(after.value("id").toInt(), before.value("id").toInt() + 1);
}

void TestCompareCommands::faceKeepsItsAlarmAndPictures_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("hasPerson");
    QTest::newRow("overtemp of a person") << QStringList { "overtemp", "--person", "2" } << true;
    QTest::newRow("overtemp of a stranger") << QStringList { "overtemp", "--stranger" } << false;
    QTest::newRow("comparison") << QStringList { "compare", "--similarity", "0.61" } << true;
    // This row brings its own channel, so the default one is not added to it.
    QTest::newRow("device of an analysis server")
        << QStringList { "compare", "--channel", "DEV00013_001", "--wrapper", "2" } << true;
}

void TestCompareCommands::faceKeepsItsAlarmAndPictures()
{
    QFETCH(QStringList, words);
    QFETCH(bool, hasPerson);
    if (!words.contains(QStringLiteral("--channel")))
        words << QStringLiteral("--channel") << QStringLiteral("DEV00002_003");
    const QJsonObject answer = m_platform.control(words);
    QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
    QVERIFY(answer.value("id").toInt() > 0);
    // With one push, the single id and the first entry of the list are the same alarm.
    QCOMPARE(answer.value("ids").toArray().first().toInt(), answer.value("id").toInt());
    QVERIFY(QFileInfo(picture(answer, "snapshot")).size() > 0);
    // The answer names a person's picture exactly when the face belongs to a known person.
    QCOMPARE(answer.value("person").toString().isEmpty(), !hasPerson);
    if (hasPerson)
        QVERIFY(QFileInfo(picture(answer, "person")).size() > 0);

    // The same face on a server the platform does not know: no picture.
    const QJsonObject unknown = m_platform.control(words + QStringList { "--server-uid", "X" });
    QVERIFY(unknown.value("ok").toBool());
    QVERIFY(unknown.value("id").toInt() > answer.value("id").toInt());
    QVERIFY(!QFileInfo::exists(picture(unknown, "snapshot")));
}

void TestCompareCommands::measureUnderThresholdRaisesNoAlarm()
{
    // 36.5 is below the threshold of 37.3, so id 0 and an empty list stand for no alarm, while the
    // snapshot is still written to disk.
    const QJsonObject answer = m_platform.control(
        { "overtemp", "--channel", "DEV00002_003", "--temperature", "36.5", "--threshold", "37.3" });
    QVERIFY(answer.value("ok").toBool());
    QCOMPARE(answer.value("id").toInt(), 0);
    QVERIFY(answer.value("ids").toArray().isEmpty());
    QVERIFY(QFileInfo(picture(answer, "snapshot")).size() > 0);
}


void TestCompareCommands::storedFacesGetTheirSearchKeys_data()
{
    // How the store left the keys before the next start.
    QTest::addColumn<QString>("change");
    // The control case: nothing is changed, and the second start must leave the key as it was.
    QTest::newRow("as stored") << QString();
    QTest::newRow("keys lost") << QStringLiteral("UPDATE snapshots_stored SET face_key = NULL");
    // Here the column itself is gone, so the next start has to add it before it can fill in the
    // key.
    QTest::newRow("store without keys") << QStringLiteral("ALTER TABLE snapshots_stored DROP COLUMN face_key");
}

void TestCompareCommands::storedFacesGetTheirSearchKeys()
{
    // A stored face carries its search key, and a store whose faces have
    // none gets them at the next start.
    QFETCH(QString, change);
    QTemporaryDir dir;
    PlatformOptions options;
    options.dataDir = dir.filePath("platform");
    QString why;
    {
        DemoPlatform platform;
        QVERIFY2(platform.start(options, &why), qPrintable(why));
        QVERIFY(platform.control({ "compare", "--channel", "DEV00013_001", "--person", "2" }).value("ok").toBool());
        platform.stop();
    }
    const QString connection = QStringLiteral("keys");
    // Runs the statement, if there is one, and then returns the key length of each stored face of
    // the channel, with -1 for a face without a key. A database that does not open gives an empty
    // list, which fails the comparisons with 192.
    const auto keyLengths = [&](const QString &statement) {
        QList<int> lengths;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(options.dataDir + "/platform.db");
            if (db.open()) {
                QSqlQuery q(db);
                if (!statement.isEmpty())
                    q.exec(statement);
                // Once the column is dropped this query fails and the loop below reads no row.
                q.exec(QStringLiteral("SELECT length(face_key) FROM snapshots_stored WHERE channel_uid = "
                                      "'DEV00013_001'"));
                while (q.next())
                    lengths << (q.value(0).isNull() ? -1 : q.value(0).toInt());
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return lengths;
    };
    // The list has one entry because only one face was stored on this channel, with a key of
    // length 192.
    QCOMPARE(keyLengths(QString()), QList<int> { 192 });
    // Called only for its change to the store; the lengths are ignored, as there may be no column
    // left to read.
    keyLengths(change);
    // A new platform on the same data folder: the expected key can come back only through its
    // start, as no other command is run.
    DemoPlatform again;
    QVERIFY2(again.start(options, &why), qPrintable(why));
    again.stop();
    QCOMPARE(keyLengths(QString()), QList<int> { 192 });
}

CORVANE_TEST_MAIN(TestCompareCommands)
#include "tst_comparecommands.moc"

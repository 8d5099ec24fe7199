// Which records name a file, looked up by the index of the members' picture
// names: the same answer as a reading of every record, whatever changed the
// records (the platform's writes, a sqlite3 shell's, a folder whose index
// is missing or stale until the next start).

#include "CorvaneTestMain.h"
#include "FileReferences.h"
#include "PlatformEngine.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

namespace {

// The records that name a picture, read from every member and alarm.
FileReferences::Names readFromEveryRecord(QSqlDatabase db, QString name, int kind)
{
    // Both spellings of a path must mean the same file, so "faces\a.jpg" is looked up as
    // "faces/a.jpg".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    FileReferences::Names names;
    QSqlQuery members(db);
    // A kind of 0 means every kind. DISTINCT and the ORDER BY give each library once and in a
    // fixed order, which lets the test compare the two lists directly.
    members.prepare(QStringLiteral(
        "SELECT DISTINCT kind, group_id FROM library_members WHERE (? = 0 OR kind = ?) AND (picture = ? OR "
        "json_extract(record, '$.face_picture_url') = ? OR EXISTS(SELECT 1 FROM json_each(record, '$.faces') "
        "WHERE value = ?)) ORDER BY kind, group_id"));
    // The order follows the five question marks: kind twice, then the name for the picture column,
    // face_picture_url and the faces array.
    for (const QVariant &v : QVariantList { kind, kind, name, name, name })
        members.addBindValue(v);
    // A reference query that failed quietly would look like "nobody names it", so the run is
    // aborted instead.
    if (!members.exec())
        qFatal("%s", qPrintable(members.lastError().text()));
    while (members.next())
        names.libraries.append({ members.value(0).toInt(), members.value(1).toInt() });
    for (const char *history :
        { "SELECT 1 FROM snapshots_compare_alarms WHERE json_extract(record, '$.person_picture_url') = ?",
            "SELECT 1 FROM overtemperature_alarms WHERE json_extract(record, '$.person_picture_url') = ?",
            "SELECT 1 FROM compare_records WHERE json_extract(record, '$.person.person_picture_url') = ?" }) {
        QSqlQuery q(db);
        q.prepare(QLatin1String(history));
        q.addBindValue(name);
        // History counts only when no library of the asked kind names the picture. For a picture
        // named by a kind 1 member and an alarm, kind 1 gives the library and false, while kind 2
        // gives no library and true.
        names.isInHistory = names.isInHistory || (names.libraries.isEmpty() && q.exec() && q.next());
    }
    return names;
}

} // namespace

// Each data row seeds a PlatformEngine in its own folder, changes the tables with plain SQL, and
// then asks FileReferences and readFromEveryRecord() the same questions. The SQL goes past the
// platform's own code, so the index has to follow by its triggers or be put right at the next
// start. namesAsked() collects the names after the changes, and each is asked for several kinds.
// init() and cleanup() open and close the engine around each row.
class TestFileReferences : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void indexAnswersAsEveryRecordDoes_data();
    void indexAnswersAsEveryRecordDoes();

private:
    bool open();
    bool run(const QString &sql);
    QSet<QString> namesAsked();

    QTemporaryDir m_dir;
    std::unique_ptr<PlatformEngine> m_engine;
};

void TestFileReferences::init()
{
    QVERIFY(open());
}

void TestFileReferences::cleanup()
{
    m_engine.reset();
}

bool TestFileReferences::open()
{
    // The assignment builds the new engine while an old one still lives, so whoever reopens must
    // reset m_engine first.
    m_engine = std::make_unique<PlatformEngine>();
    PlatformOptions options;
    // The row's tag names the folder: another row starts from fresh data, while a second open() in
    // the same row finds what the first one left.
    options.dataDir = m_dir.filePath(QStringLiteral("platform-%1").arg(QTest::currentDataTag()));
    QString why;
    if (m_engine->seed(options, &why))
        return true;
    qWarning() << why;
    return false;
}

bool TestFileReferences::run(const QString &sql)
{
    QSqlQuery q(m_engine->store().database());
    // SQLite runs one statement per exec(), which is why a row's changes come as a list.
    if (q.exec(sql))
        return true;
    qWarning() << sql << q.lastError().text();
    return false;
}

QSet<QString> TestFileReferences::namesAsked()
{
    // Those the changes name or named, and one nobody names.
    QSet<QString> names { QStringLiteral("nobody/names.jpg"), QStringLiteral("faces\\a.jpg") };
    // These are asked even when no record holds them any more, so an entry the index failed to
    // drop shows up.
    for (const char *name : { "a", "b", "c", "d", "e" })
        names.insert(QStringLiteral("faces/%1.jpg").arg(QLatin1String(name)));
    QSqlQuery q(m_engine->store().database());
    // Reads the same places as readFromEveryRecord(), so seeded names are asked too. UNION drops
    // the duplicates.
    q.exec(QStringLiteral(
        "SELECT picture FROM library_members UNION SELECT json_extract(record, '$.face_picture_url') FROM "
        "library_members UNION SELECT f.value FROM library_members m, json_each(m.record, '$.faces') f "
        "UNION SELECT json_extract(record, '$.person_picture_url') FROM overtemperature_alarms "
        "UNION SELECT json_extract(record, '$.person_picture_url') FROM snapshots_compare_alarms "
        "UNION SELECT json_extract(record, '$.person.person_picture_url') FROM compare_records"));
    while (q.next())
        names.insert(q.value(0).toString());
    // No file has an empty name: a member without a picture names none.
    names.remove(QString());
    names.remove(QStringLiteral(""));
    return names;
}

void TestFileReferences::indexAnswersAsEveryRecordDoes_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("isReopened");
    // The member names d by its picture, c by face_picture_url, a and b by faces. The 7 is no
    // text: it is asked for as "7", and SQLite does not take the number 7 as equal to that text,
    // so the index must not list it either.
    const QString person
        = QStringLiteral("INSERT INTO library_members(kind, id, group_id, name, picture, record) VALUES(1, 9001, 3, "
                         "'Added', 'faces/d.jpg', '{\"face_picture_url\": \"faces/c.jpg\", \"faces\": "
                         "[\"faces/a.jpg\", \"faces/b.jpg\", 7]}')");
    QTest::newRow("as seeded") << QStringList() << false;
    QTest::newRow("person added") << QStringList { person } << false;
    QTest::newRow("faces changed") << QStringList { person,
        "UPDATE library_members SET record = '{\"faces\": [\"faces/e.jpg\"]}', picture = 'faces/e.jpg' WHERE id = "
        "9001" } << false;
    // The names stay the same and only their owner moves, from kind 1, group 3 to kind 2, group 2,
    // so the index must follow these two columns as well as the names.
    QTest::newRow("moved to a plate library") << QStringList { person,
        "UPDATE library_members SET kind = 2, group_id = 2 WHERE id = 9001" } << false;
    // SQLite fires no delete trigger for a row that REPLACE pushes out unless recursive_triggers
    // is on, so the names of the old record need care. The empty picture must not count as a name.
    QTest::newRow("replaced") << QStringList { person,
        "INSERT OR REPLACE INTO library_members(kind, id, group_id, name, picture, record) VALUES(1, 9001, 4, "
        "'Again', '', '{\"faces\": [\"faces/b.jpg\"]}')" } << false;
    // After the deletion the alarm still names faces/c.jpg, which covers the answer that comes
    // from history.
    QTest::newRow("deleted, its alarm kept") << QStringList { person,
        "INSERT INTO overtemperature_alarms(id, alarm_time, record, alarm_id) VALUES(9001, '2024-01-01 00:00:00', "
        "'{\"person_picture_url\": \"faces/c.jpg\"}', 9001)",
        "DELETE FROM library_members WHERE id = 9001" } << false;
    QTest::newRow("every member deleted") << QStringList { "DELETE FROM library_members" } << false;
    // A folder whose index was not kept (a platform of before, a shell that
    // dropped the triggers) answers right from its next start.
    QTest::newRow("written without the index, then started") << QStringList {
        "DROP TRIGGER library_member_files_added", "DROP TRIGGER library_member_files_removed",
        "DELETE FROM library_members WHERE id = 1", person } << true;
}

void TestFileReferences::indexAnswersAsEveryRecordDoes()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, isReopened);
    for (const QString &change : changes)
        QVERIFY(run(change));
    if (isReopened) {
        // Closes the old engine before open() builds the next one on the same folder.
        m_engine.reset();
        QVERIFY(open());
    }
    const QSet<QString> names = namesAsked();
    QVERIFY2(names.size() >= 6, qPrintable(QStringList(names.values()).join(" ")));
    for (const QString &name : names) {
        // 0 asks for every kind at once; 1 and 2 are the kinds the changes write, and 3 is one
        // they never do.
        for (int kind : { 0, 1, 2, 3 }) {
            const FileReferences::Names indexed = FileReferences(m_engine->store()).of(name, kind);
            const FileReferences::Names read = readFromEveryRecord(m_engine->store().database(), name, kind);
            // The lists are compared in order, so the index must also answer sorted by kind and
            // group, without repeats.
            QVERIFY2(indexed.libraries == read.libraries && indexed.isInHistory == read.isInHistory,
                qPrintable(QStringLiteral("%1 of kind %2").arg(name).arg(kind)));
        }
    }
}

CORVANE_TEST_GUILESS_MAIN(TestFileReferences)
#include "tst_filereferences.moc"

// The journal as the platform writes it and tests read it back: a line
// counts for the class it names in its class field alone, whatever its
// fields mention.
#include "CorvaneTestMain.h"
#include "PlatformJournal.h"

#include <QTemporaryDir>
#include <QtTest>

using demo::PlatformJournal;

class TestPlatformJournal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this first and then calls linesOfTheClassAlone once for each row, so each row
    // writes its own journal.
    void linesOfTheClassAlone_data();
    void linesOfTheClassAlone();
    void unreadableJournalHasNoLines();
};

void TestPlatformJournal::linesOfTheClassAlone_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("cmds"); // of the lines read, in order
    QTest::newRow("a class") << "OstrelAddPersonsRequestMessage" << QStringList { "add 1", "add 2" };
    // The writer puts this name beside the longer one it begins. Matching by prefix would return
    // "add 1", "prefix", "add 2" instead of the single line.
    QTest::newRow("a class whose name begins another's") << "OstrelAddPersons" << QStringList { "prefix" };
    // This name occurs in the "get" line both as a key and as a quoted value, so a plain text
    // search would return that line, while the right answer is none.
    QTest::newRow("a class named only in fields") << "OstrelDelPersonsRequestMessage" << QStringList();
    QTest::newRow("a name the writer escapes") << "Odd\"Class\\" << QStringList { "escaped" };
    QTest::newRow("a name beyond ASCII") << QString::fromUtf8("Klasse\xc3\xa4") << QStringList { "umlaut" };
    QTest::newRow("no class") << "" << QStringList { "none" };
}

void TestPlatformJournal::linesOfTheClassAlone()
{
    QFETCH(QString, className);
    QFETCH(QStringList, cmds);
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    {
        // The inner block destroys the writer before linesOf runs, so the lines come back from the
        // file at path and not from an object still open.
        PlatformJournal journal;
        QString why;
        QVERIFY2(journal.open(path, &why), qPrintable(why));
        const auto write = [&journal](const QString &name, const QString &cmd, const QJsonValue &fields = {}) {
            journal.append(1, "client", "platform", "admin", name, cmd, fields);
        };
        // The two lines of this class stand first and last with the other classes between, so the
        // expected list checks the order as well as the filter.
        write("OstrelAddPersonsRequestMessage", "add 1");
        // Another class whose fields name the first, and the second.
        write("OstrelGetPersonRequestMessage", "get",
            QJsonObject { { "note", "OstrelAddPersonsRequestMessage" },
                { "OstrelDelPersonsRequestMessage", "\"OstrelDelPersonsRequestMessage\"" } });
        write("OstrelAddPersons", "prefix");
        write("Odd\"Class\\", "escaped");
        write(QString::fromUtf8("Klasse\xc3\xa4"), "umlaut");
        write("", "none");
        write("OstrelAddPersonsRequestMessage", "add 2");
    }
    QStringList read;
    for (const QJsonValue &line : PlatformJournal::linesOf(path, className)) {
        // The class is compared after JSON parsing, so a name with a quote and a backslash must
        // come back exactly as it was passed in.
        QCOMPARE(line.toObject().value("class").toString(), className);
        read << line.toObject().value("cmd").toString();
    }
    // The loop above catches a line of the wrong class; this catches one that is left out or out
    // of order.
    QCOMPARE(read, cmds);
}

void TestPlatformJournal::unreadableJournalHasNoLines()
{
    QTemporaryDir dir;
    // The folder exists but the file was never created, and the result is an empty list.
    QVERIFY(PlatformJournal::linesOf(dir.filePath("missing.jsonl"), "OstrelAddPersonsRequestMessage").isEmpty());
}

CORVANE_TEST_GUILESS_MAIN(TestPlatformJournal)
#include "tst_platformjournal.moc"

/*
 * Tests run against a real file in a temporary directory: each one writes tasks through
 * BackupConfigXml, or puts raw XML in place, then reads them back through the same object or as
 * text. BackupConfigXml is a process-wide singleton, so its path and owner carry over between
 * tests until init() sets them again. The executable has a second role: started with --writer and
 * a path, it becomes the child process that killDuringWrites() starts, kills and then checks the
 * file of.
 */
#include "CorvaneTestMain.h"
#include "BackupConfigXml.h"
#include "LogCapture.h"

#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// Builds a task as it stands before any download: current time at the start, 0%, no Remark. The id
// joins the three arguments, so task("x", "a", "b") gets "x_a_b", and two calls with equal
// arguments yield the same id.
BackupTaskInfo task(const QString &uid, const QString &start, const QString &end)
{
    BackupTaskInfo t;
    t.UID = uid;
    t.StartTime = start;
    t.EndTime = end;
    t.id = BackupTaskInfo::makeId(uid, start, end);
    t.Size = "0";
    t.Dir = "/rec/Cam 1/" + start;
    t.CurrTime = start;
    t.Precent = "0%";
    t.ChannelName = "Cam 1";
    return t;
}

// A file that cannot be opened reads as an empty string, so the caller's check on the text fails
// instead of this helper.
QString readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// QVERIFY returns from this helper only; the calling test is marked failed but runs on. The file
// is closed on return, so the text is on disk before the caller has it parsed.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The child of killDuringWrites: rewrites the file as fast as it can.
int runWriter(const QString &path)
{
    BackupConfigXml *xml = BackupConfigXml::getInstance();
    xml->setFilePath(path);
    xml->createXML();
    QVector<BackupTaskInfo> tasks;
    for (int i = 0; i < 50; ++i)
        tasks.append(task(QStringLiteral("DEV%1_001").arg(i), "2018-06-14 08:30:00", "2018-06-14 09:00:00"));
    // All 50 tasks must be in the file before "ready" goes out, because the parent may kill this
    // process at any moment after that and expects to find 50.
    xml->addXMLNode(false, tasks);
    fprintf(stdout, "ready\n");
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // wait for "ready" until its timeout.
    fflush(stdout);
    // Never ends by itself. Each pass changes one task in turn: n = 57 rewrites task 7 with
    // Precent 57 and CurrTime 08:57:00. The number of tasks stays the same, so a complete file
    // holds 50 after every pass.
    for (int n = 0;; ++n) {
        BackupTaskInfo t = tasks.at(n % tasks.size());
        t.Precent = QString::number(n % 100);
        t.CurrTime = QStringLiteral("2018-06-14 08:%1:00").arg(n % 60, 2, 10, QLatin1Char('0'));
        xml->updateXML(t);
    }
}

} // namespace

// BackupConfig.xml: its layout, the reading rules, and the handling of
// files that cannot serve or are cut short.
class TestBackupConfigXml : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newFile();
    void taskElementLayout();
    void unusableFileIsSetAside_data();
    void unusableFileIsSetAside();
    void readingRules();
    void tasksAreTheirOwnersAlone();
    void failedTaskKeepsItsReason();
    void killDuringWrites();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    BackupConfigXml *m_xml = BackupConfigXml::getInstance();
};

// Qt Test calls this before each test function and each data row. Assigning the new directory
// deletes the previous one with its files.
void TestBackupConfigXml::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath("BackupConfig.xml");
    m_xml->setFilePath(m_path);
    // tasksAreTheirOwnersAlone() leaves an owner set. Tests after it would inherit that owner and
    // not see tasks written without one, such as those of the child in killDuringWrites().
    m_xml->setOwner(QString());
}

void TestBackupConfigXml::newFile()
{
    m_xml->createXML();
    QCOMPARE(readAll(m_path),
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BackupConfig version=\"1.0\"/>\n"));
    // An exact comparison: a right for group or others fails it as well as a missing owner right.
    QCOMPARE(QFile::permissions(m_path),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Both vectors start with an entry to prove that reading replaces the content of its argument,
    // even when the file has no list at all. Later tests rely on this when they reuse one vector.
    QVector<BackupTaskInfo> running { task("x", "a", "b") };
    QVector<BackupTaskInfo> finished { task("x", "a", "b") };
    m_xml->readBackupingData(running);
    m_xml->readBackupedData(finished);
    QVERIFY(running.isEmpty());
    QVERIFY(finished.isEmpty());
}

void TestBackupConfigXml::taskElementLayout()
{
    m_xml->createXML();
    m_xml->addXMLNode(false, { task("uid", "2018-06-14 08:30:00", "2018-06-14 09:00:00") });
    // Fixes the order of the elements, the indent of four spaces and the short form of an empty
    // Remark. With no owner set, id is the only attribute of UUID, and no Backuped list appears
    // while nothing has finished.
    const QString expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<BackupConfig version=\"1.0\">\n"
                             "    <Backuping>\n"
                             "        <UUID id=\"uid_2018-06-14 08:30:00_2018-06-14 09:00:00\">\n"
                             "            <UID>uid</UID>\n"
                             "            <StartTime>2018-06-14 08:30:00</StartTime>\n"
                             "            <EndTime>2018-06-14 09:00:00</EndTime>\n"
                             "            <Size>0</Size>\n"
                             "            <Dir>/rec/Cam 1/2018-06-14 08:30:00</Dir>\n"
                             "            <CurrTime>2018-06-14 08:30:00</CurrTime>\n"
                             "            <Precent>0%</Precent>\n"
                             "            <ChannelName>Cam 1</ChannelName>\n"
                             "            <Remark/>\n"
                             "        </UUID>\n"
                             "    </Backuping>\n"
                             "</BackupConfig>\n";
    QCOMPARE(readAll(m_path), expected);
}

void TestBackupConfigXml::unusableFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("logged");
    // A well-formed list, so that the first two rows are refused for their version or root alone.
    const QByteArray tasks = "<Backuping><UUID id=\"u_a_b\"><UID>u</UID></UUID></Backuping>";
    QTest::newRow("version 2.0") << "<BackupConfig version=\"2.0\">" + tasks + "</BackupConfig>"
                                 << "The file is not an BackupConfig version 1.0 file.";
    QTest::newRow("another root") << "<Other>" + tasks + "</Other>" << "root.tagname != BackupConfig...";
    // The explicit QByteArray is needed: a bare literal would be stored as QString and not match
    // the column's type.
    QTest::newRow("cut short") << QByteArray("<BackupConfig version=\"1.0\"><Backuping><UUID id=\"u_a_b\"><UID>u")
                               << "Parse error at line";
}

// The refused content must survive byte for byte under the new name, while createXML() leaves an
// empty, usable file in its place that takes new tasks.
void TestBackupConfigXml::unusableFileIsSetAside()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, logged);
    writeFile(m_path, content);
    LogCapture log;
    m_xml->createXML();
    QVERIFY2(log.count(logged) >= 1, qPrintable(log.lines().join('\n')));
    const QStringList aside = QDir(m_dir->path()).entryList({ "BackupConfig.xml.bad-*" });
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readAll(m_dir->filePath(aside.first())).toUtf8(), content);
    QVector<BackupTaskInfo> running;
    m_xml->readBackupingData(running);
    QVERIFY(running.isEmpty());
    m_xml->addXMLNode(false, { task("new", "a", "b") });
    m_xml->readBackupingData(running);
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.first().UID, QString("new"));
}

// The users of one workstation share the file: each reads, updates and
// removes only his own tasks, even of the same range; a task written before
// owners were kept is nobody's.
void TestBackupConfigXml::tasksAreTheirOwnersAlone()
{
    writeFile(m_path,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BackupConfig version=\"1.0\"><Backuping>"
        "<UUID id=\"old_a_b\"><UID>old</UID></UUID></Backuping></BackupConfig>\n");
    m_xml->createXML();
    const BackupTaskInfo shared = task("DEV00002_001", "2018-06-14 08:30:00", "2018-06-14 09:00:00");
    const BackupTaskInfo own = task("DEV00004_001", "2018-06-14 08:30:00", "2018-06-14 09:00:00");
    m_xml->setOwner("operator@127.0.0.1:10086");
    m_xml->addXMLNode(false, { shared, own });
    m_xml->setOwner("fieldtech@127.0.0.1:10086");
    QVector<BackupTaskInfo> running;
    m_xml->readBackupingData(running);
    QVERIFY(running.isEmpty());
    // The file now holds two elements with the same id, one per owner, so the id alone no longer
    // tells which task is meant.
    m_xml->addXMLNode(false, { shared });
    BackupTaskInfo progressed = shared;
    progressed.Precent = "55";
    m_xml->updateXML(progressed);
    // This task belongs to the other owner, so the call must change nothing; the two tasks read
    // back for operator below show it.
    m_xml->deleteXML({ own.id });
    m_xml->readBackupingData(running);
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.first().Precent, QString("55"));

    m_xml->setOwner("operator@127.0.0.1:10086");
    m_xml->readBackupingData(running);
    QCOMPARE(running.size(), 2);
    QCOMPARE(running.at(0).Precent, QString("0%"));
    QCOMPARE(running.at(1).UID, own.UID);
    m_xml->deleteXML({ shared.id });
    m_xml->readBackupingData(running);
    QCOMPARE(running.size(), 1);
    m_xml->setOwner("fieldtech@127.0.0.1:10086");
    m_xml->readBackupingData(running);
    QCOMPARE(running.size(), 1);
    // No owner can read this task through the class, so the raw text is searched to see that it
    // outlived all the rewrites.
    QVERIFY(readAll(m_path).contains("\"old_a_b\""));
}

// A failed task reads back failed, with the reason it was written with;
// once it goes on it reads back paused again.
void TestBackupConfigXml::failedTaskKeepsItsReason()
{
    m_xml->createXML();
    BackupTaskInfo refused = task("DEV00002_001", "2018-06-14 08:30:00", "2018-06-14 09:00:00");
    const BackupTaskInfo paused = task("DEV00002_002", "2018-06-14 08:30:00", "2018-06-14 09:00:00");
    m_xml->addXMLNode(false, { refused, paused });
    // State and Remark are set together: the reason is expected back only for a task in the Failed
    // state. The second task, written with an empty Remark, comes back as TK_Paused.
    refused.state = BackupTaskInfo::Failed;
    refused.Remark = "TK_NoDownloadRight";
    m_xml->updateXML(refused);
    QVector<BackupTaskInfo> running;
    m_xml->readBackupingData(running);
    QCOMPARE(running.size(), 2);
    QCOMPARE(running.at(0).state, int(BackupTaskInfo::Failed));
    QCOMPARE(running.at(0).Remark, QString("TK_NoDownloadRight"));
    QCOMPARE(running.at(1).state, int(BackupTaskInfo::Paused));
    QCOMPARE(running.at(1).Remark, QString("TK_Paused"));

    // Waiting is not restored as such: a task that was merely under way reads back as Paused,
    // whatever its Remark said.
    refused.state = BackupTaskInfo::Waiting;
    refused.Remark = "TK_Waiting";
    m_xml->updateXML(refused);
    m_xml->readBackupingData(running);
    QCOMPARE(running.at(0).state, int(BackupTaskInfo::Paused));
    QCOMPARE(running.at(0).Remark, QString("TK_Paused"));
}

void TestBackupConfigXml::readingRules()
{
    // No version; a Remark that reads back as the paused text; a task
    // without Dir; a task with an empty id ending its list; one id in both
    // lists.
    writeFile(m_path,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BackupConfig>"
        "<Backuping>"
        "<UUID id=\"same\"><UID>u1</UID><Dir>/rec/one</Dir><Remark>Downloading</Remark></UUID>"
        "<UUID id=\"second\"><UID>u2</UID><Precent>37</Precent></UUID>"
        "<UUID id=\"\"><UID>u3</UID></UUID>"
        "<UUID id=\"after\"><UID>u4</UID></UUID>"
        "</Backuping>"
        "<Backuped><UUID id=\"same\"><UID>f1</UID></UUID></Backuped>"
        "</BackupConfig>\n");
    m_xml->createXML();
    QVector<BackupTaskInfo> running;
    m_xml->readBackupingData(running);
    // Four elements give two tasks: the empty id ends the reading, so "after" is not reached.
    QCOMPARE(running.size(), 2);
    QCOMPARE(running.at(0).Remark, QString("TK_Paused"));
    QCOMPARE(running.at(0).state, int(BackupTaskInfo::Paused));
    // The second task has no Dir of its own and takes over the one read for the task before it.
    QCOMPARE(running.at(1).Dir, QString("/rec/one"));
    QCOMPARE(running.at(1).Precent, QString("37"));

    // Removes the running entry only; the finished one with the same id must still be there.
    m_xml->deleteXML({ "same" });
    QVector<BackupTaskInfo> finished;
    m_xml->readBackupingData(running);
    m_xml->readBackupedData(finished);
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.first().id, QString("second"));
    QCOMPARE(finished.size(), 1);

    BackupTaskInfo update = running.first();
    update.Precent = "55";
    update.CurrTime = "2018-06-14 08:40:00";
    m_xml->updateXML(update);
    m_xml->readBackupingData(running);
    QCOMPARE(running.first().Precent, QString("55"));
    QCOMPARE(running.first().CurrTime, QString()); // the element had no CurrTime: none is added
}

// Ended by SIGKILL in the middle of its rewrites, the writer leaves a file
// that parses and holds every task.
void TestBackupConfigXml::killDuringWrites()
{
    for (int round = 0; round < 20; ++round) {
        // If a check below fails, the function returns and the destructor of QProcess kills the
        // child, so the endless writer does not stay behind.
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), { "--writer", m_path });
        QVERIFY(writer.waitForStarted(30000));
        QVERIFY(writer.waitForReadyRead(60000));
        // Spreads the kill over 20 different moments from 5 to 96 ms: round 7 waits 5 + 91 = 96
        // ms, round 8 waits 5 + 104 % 97 = 12 ms.
        QTest::qWait(5 + 13 * round % 97);
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(30000));
        m_xml->setFilePath(m_path);
        QVector<BackupTaskInfo> running;
        m_xml->readBackupingData(running);
        QCOMPARE(running.size(), 50);
        // The next writer starts without a file, so the tasks counted in a round come from that
        // round's child.
        QFile::remove(m_path);
    }
}

namespace {
int runBackupConfigXmlTest(int argc, char **argv)
{
    // Must come before qExec(), which would reject --writer as an unknown option.
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestBackupConfigXml test;
    return QTest::qExec(&test, argc, argv);
}
} // namespace

CORVANE_TEST_MAIN_FUNCTION(runBackupConfigXmlTest)

#include "tst_backupconfigxml.moc"

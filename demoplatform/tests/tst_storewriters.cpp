// Writers beside a running platform: a second platform on its data folder
// is refused before it touches anything, a write of another connection (a
// sqlite3 shell) leaves every later request of the platform stored, and a
// write the platform cannot make is an error to the client and to ctl,
// never success.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "SeededPlatform.h"
#include "ZizariSdk.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace demo;

namespace {

// Every file of a folder with its size, time and content hash.
QMap<QString, QString> folderState(const QString &folder)
{
    QMap<QString, QString> state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().suffix() == QLatin1String("sock"))
            continue;
        QFile file(path);
        const QByteArray hash = file.open(QIODevice::ReadOnly)
            ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
            : QByteArray("unreadable");
        state.insert(QDir(folder).relativeFilePath(path),
            QStringLiteral("%1 %2 %3")
                .arg(it.fileInfo().size())
                .arg(it.fileInfo().lastModified().toMSecsSinceEpoch())
                .arg(QString::fromLatin1(hash)));
    }
    return state;
}

} // namespace

class TestStoreWriters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondPlatformIsRefused();
    void writesGoOnBesideAnotherWriter_data();
    void writesGoOnBesideAnotherWriter();
    void refusedWriteIsAnError_data();
    void refusedWriteIsAnError();
    void refusedRowIsTheRequestsFault();

private:
    // A writer of the platform: ok (a client's code 0, ctl's "ok") and its
    // reason when not; rows counts what it stores.
    struct Writer {
        std::function<bool(QString *why)> write;
        QString rows;
    };
    Writer writer(const QString &name);
    // Runs SQL on a connection of the test's own, as a sqlite3 shell does.
    bool outside(const QString &sql, QString *why = nullptr);
    int count(const QString &sql);
    QJsonObject ctl(const QStringList &words);

    QTemporaryDir m_dir;
    DemoPlatform m_platform;
    PlatformOptions m_options;
    int m_handle = 0;
};

void TestStoreWriters::initTestCase()
{
    m_options.dataDir = m_dir.filePath(QStringLiteral("platform"));
    QString why;
    QVERIFY2(m_platform.start(m_options, &why), qPrintable(why));
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    QCOMPARE(KPT_Login("127.0.0.1", m_platform.port(), "admin", "admin123", &m_handle, nullptr, nullptr), 0);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
    db.setDatabaseName(m_options.dataDir + QStringLiteral("/platform.db"));
    QVERIFY(db.open());
}

void TestStoreWriters::cleanupTestCase()
{
    KPT_Logout("admin", m_handle);
    KPT_SDKCleanup();
    QSqlDatabase::database(QStringLiteral("outside")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    m_platform.stop();
}

bool TestStoreWriters::outside(const QString &sql, QString *why)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("outside")));
    if (q.exec(sql))
        return true;
    if (why)
        *why = q.lastError().text();
    return false;
}

int TestStoreWriters::count(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("outside")));
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// Over the control socket, as "corvane-platform ctl" asks.
QJsonObject TestStoreWriters::ctl(const QStringList &words)
{
    QLocalSocket socket;
    socket.connectToServer(m_options.dataDir + QStringLiteral("/ctl.sock"));
    if (!socket.waitForConnected(30000))
        return { { QStringLiteral("error"), QStringLiteral("no control socket") } };
    socket.write(QJsonDocument(QJsonObject { { QStringLiteral("args"), QJsonArray::fromStringList(words) } })
                     .toJson(QJsonDocument::Compact)
        + '\n');
    QByteArray reply;
    while (!reply.endsWith('\n') && socket.waitForReadyRead(60000))
        reply += socket.readAll();
    return QJsonDocument::fromJson(reply).object();
}

TestStoreWriters::Writer TestStoreWriters::writer(const QString &name)
{
    const auto byCtl = [this](const QStringList &words) {
        return [this, words](QString *why) {
            const QJsonObject reply = ctl(words);
            *why = reply.value(QLatin1String("error")).toString();
            return reply.value(QLatin1String("ok")).toBool();
        };
    };
    if (name == QLatin1String("ctl push-alarm"))
        return { byCtl({ "push-alarm", "--uid", "DEV00001" }),
            QStringLiteral("SELECT COUNT(*) FROM alarm_records") };
    if (name == QLatin1String("ctl attendance"))
        return { byCtl({ "attendance", "--channel", "DEV00013_001", "--person", "1" }),
            QStringLiteral("SELECT COUNT(*) FROM attendance_recognitions") };
    // A client's request; each call asks with a name of its own.
    const auto byClient = [this](const QString &message, const QString &field, const QString &name) {
        return [this, message, field, name](QString *why) {
            static int calls = 0;
            const QString unique = QStringLiteral("%1 %2").arg(name).arg(++calls);
            const QJsonValue value = field.contains(QLatin1Char('.'))
                ? QJsonValue(QJsonObject { { field.section(QLatin1Char('.'), 1), unique } })
                : QJsonValue(unique);
            int code = 0;
            seededplatform::ask(
                m_handle, message, { { field.section(QLatin1Char('.'), 0, 0), value } }, &code);
            *why = QString::number(code);
            return code == 0;
        };
    };
    if (name == QLatin1String("client AddPersonType"))
        return { byClient(QStringLiteral("OstrelAddPersonTypeRequestMessage"), QStringLiteral("type_name"),
                     QStringLiteral("beside")),
            QStringLiteral("SELECT COUNT(*) FROM library_person_types") };
    return { byClient(QStringLiteral("OstrelAddMailStrategyRequestMessage"),
                 QStringLiteral("mail_strategy.strategy_name"), QStringLiteral("beside")),
        QStringLiteral("SELECT COUNT(*) FROM analysissettings_mail") };
}

// A second platform, the program or one in this process, is refused with a
// message that names the folder and the process holding it, and leaves
// every file of the folder as it was; the first goes on answering.
void TestStoreWriters::secondPlatformIsRefused()
{
    // The first has written what it writes at its start.
    QVERIFY(ctl({ "sessions" }).value(QLatin1String("ok")).toBool());
    const QMap<QString, QString> before = folderState(m_options.dataDir);
    QVERIFY(before.contains(QStringLiteral("platform.db")));

    QProcess second;
    second.start(QStringLiteral(CORVANE_PROGRAM_DIR "/corvane-platform"),
        { "--data", m_options.dataDir, "--port", "0" });
    QVERIFY(second.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(said.contains(QStringLiteral("the data folder %1 is in use by another platform (process %2")
                               .arg(m_options.dataDir)
                               .arg(QCoreApplication::applicationPid())),
        qPrintable(said));

    DemoPlatform inProcess;
    QString why;
    QVERIFY(!inProcess.start(m_options, &why));
    QVERIFY2(why.contains(QStringLiteral("is in use by another platform")), qPrintable(why));

    QCOMPARE(folderState(m_options.dataDir), before);
    QVERIFY(ctl({ "sessions" }).value(QLatin1String("ok")).toBool());
}

void TestStoreWriters::writesGoOnBesideAnotherWriter_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
        { "ctl push-alarm", "ctl attendance", "client AddMailStrategy", "client AddPersonType" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each request the platform answers between another connection's writes is
// stored, every time: none keeps a read open across requests, whose old
// snapshot would refuse every later write ("database is locked").
void TestStoreWriters::writesGoOnBesideAnotherWriter()
{
    QFETCH(QString, name);
    const Writer write = writer(name);
    for (int round = 0; round < 3; ++round) {
        // Reads and writes of the platform, then the outside write.
        int code = 0;
        seededplatform::ask(m_handle, QStringLiteral("OstrelGetMailStrategyRequestMessage"), {}, &code);
        QCOMPARE(code, 0);
        QVERIFY(ctl({ "sessions" }).value(QLatin1String("ok")).toBool());
        QString why;
        QVERIFY2(
            outside(
                QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES('outside', '%1')").arg(round),
                &why),
            qPrintable(why));
        const int rows = count(write.rows);
        QVERIFY2(write.write(&why), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(why)));
        QCOMPARE(count(write.rows), rows + 1);
    }
}

void TestStoreWriters::refusedWriteIsAnError_data()
{
    writesGoOnBesideAnotherWriter_data();
}

// While another connection holds the database's write lock longer than the
// platform waits for it, a write fails as an error naming the reason (ctl)
// or with the store's error code -6048 (the client), and stores nothing;
// once the lock is gone the same write is stored.
void TestStoreWriters::refusedWriteIsAnError()
{
    QFETCH(QString, name);
    const Writer write = writer(name);
    const int rows = count(write.rows);
    QVERIFY(outside(QStringLiteral("BEGIN IMMEDIATE")));
    QString why;
    const bool isWritten = write.write(&why);
    QVERIFY(outside(QStringLiteral("ROLLBACK")));
    QVERIFY2(!isWritten, qPrintable(name));
    QVERIFY2(name.startsWith(QLatin1String("client")) ? why == QLatin1String("-6048")
                                                      : why.contains(QLatin1String("locked")),
        qPrintable(why));
    QCOMPARE(count(write.rows), rows);
    QVERIFY2(write.write(&why), qPrintable(why));
    QCOMPARE(count(write.rows), rows + 1);
}

// A row the database refuses for its content (a person type's name taken)
// is the request's fault, not the store's: it answers -7009, not -6048.
void TestStoreWriters::refusedRowIsTheRequestsFault()
{
    const QJsonObject type { { QStringLiteral("type_name"), QStringLiteral("twice") } };
    int code = 0;
    seededplatform::ask(m_handle, QStringLiteral("OstrelAddPersonTypeRequestMessage"), type, &code);
    QCOMPARE(code, 0);
    seededplatform::ask(m_handle, QStringLiteral("OstrelAddPersonTypeRequestMessage"), type, &code);
    QCOMPARE(code, -7009);
}

CORVANE_TEST_MAIN(TestStoreWriters)
#include "tst_storewriters.moc"

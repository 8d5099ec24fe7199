// The face snapshots a start adds on the face cameras when the options ask:
// the last day on the cameras of both analysis servers, pictures drawn in
// the owning server's store on the first download with the scene's faces
// where the detail answer says, a face search over the last day that finds
// them by picture, and a later start that adds only the time since the
// newest one.

#include "ComparePushModule.h"
#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "FaceSnapshots.h"
#include "OstrelMessages.h"
#include "ZizariSdk.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace demo;

namespace {

const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// The face cameras of the fixture and the analysis servers that own them.
const QMap<QString, QString> kFaceCameras = { { "DEV00013_001", "YXA-0001" }, { "DEV00014_001", "YXA-0002" },
    { "DEV00015_001", "YXA-0002" }, { "DEV00019_001", "YXA-0002" } };
const QMap<QString, QString> kServerPasswords
    = { { "YXA-0001", "yxa&Pass=1" }, { "YXA-0002", "yxa&Pass=2" } };
constexpr int kPerDay = 24 * 3600 / FaceSnapshots::kStepSeconds;

int onTransfer(int, long, int state, long long, void *user)
{
    static_cast<std::atomic<int> *>(user)->store(state);
    return 0;
}

bool waitFor(const std::atomic<int> &state)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        const int now = state.load();
        if (now == 4 || now == 5 || now == 6)
            return now != 6;
        QThread::msleep(5);
    }
    return false;
}

// Copies a platform's data folder (its files; no socket).
bool copyTree(const QString &from, const QString &to)
{
    bool ok = QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            ok = copyTree(entry.filePath(), target) && ok;
        else if (entry.isFile() && entry.fileName() != QLatin1String("ctl.sock"))
            ok = QFile::copy(entry.filePath(), target) && ok;
    }
    return ok;
}

// The face snapshots of each channel in the platform's database.
QMap<QString, int> storedFaces(const QString &dataDir, const QString &statement = QString())
{
    QMap<QString, int> counts;
    const QString connection = QStringLiteral("recentfaces");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataDir + QStringLiteral("/platform.db"));
        if (db.open()) {
            QSqlQuery q(db);
            if (!statement.isEmpty())
                q.exec(statement);
            q.exec(QStringLiteral(
                "SELECT channel_uid, COUNT(*) FROM snapshots_stored WHERE kind = 1 GROUP BY channel_uid"));
            while (q.next())
                counts.insert(q.value(0).toString(), q.value(1).toInt());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return counts;
}

} // namespace

class TestRecentFaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lastDayOnEveryFaceCamera_data();
    void lastDayOnEveryFaceCamera();
    void searchByPictureFindsThem_data();
    void searchByPictureFindsThem();
    void laterStartAddsTheMissingTime_data();
    void laterStartAddsTheMissingTime();

private:
    static int login(int port, const QString &user, const QString &password)
    {
        int handle = 0;
        return KPT_Login("127.0.0.1", port, user.toUtf8().constData(), password.toUtf8().constData(), &handle,
                   nullptr, nullptr)
                == 0
            ? handle
            : -1;
    }
    // A session on an analysis server with its own login.
    int serverSession(const QString &uid);
    QImage download(int handle, const QString &remote);
    // A search over the last 24 h, as the face search asks by default.
    static OstrelSearchSnapFaceRequestMessage lastDay(const std::vector<std::string> &channels);

    QTemporaryDir m_dir;
    // The data of a platform's first start with the face snapshots; the
    // tests start on copies, which is much faster than a first start.
    QString m_template;
    DemoPlatform m_platform;
    int m_admin = 0;
    QMap<QString, int> m_servers;
    int m_downloads = 0;
};

void TestRecentFaces::initTestCase()
{
    QVERIFY(m_dir.isValid());
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    PlatformOptions options;
    options.dataDir = m_template = m_dir.filePath("template");
    options.addsRecentFaces = true;
    QString why;
    {
        DemoPlatform first;
        QVERIFY2(first.start(options, &why), qPrintable(why));
        first.stop();
    }
    options.dataDir = m_dir.filePath("platform");
    QVERIFY(copyTree(m_template, options.dataDir));
    QVERIFY2(m_platform.start(options, &why), qPrintable(why));
    m_admin = login(m_platform.port(), "admin", "admin123");
    QVERIFY(m_admin > 0);
}

void TestRecentFaces::cleanupTestCase()
{
    KPT_SDKCleanup();
    m_platform.stop();
}

int TestRecentFaces::serverSession(const QString &uid)
{
    if (!m_servers.contains(uid))
        m_servers.insert(
            uid, login(m_platform.topology().analysisPorts.value(uid), "yxa", kServerPasswords.value(uid)));
    return m_servers.value(uid);
}

QImage TestRecentFaces::download(int handle, const QString &remote)
{
    const QString local = m_dir.filePath(QStringLiteral("downloads/%1.jpg").arg(++m_downloads));
    QDir().mkpath(QFileInfo(local).absolutePath());
    std::atomic<int> state { 0 };
    long transfer = 0;
    long long size = 0;
    if (KPT_downloadFileOpen(handle, local.toUtf8().constData(), remote.toUtf8().constData(), onTransfer,
            &state, &transfer, &size)
        != 0)
        return QImage();
    const bool isDone = waitFor(state);
    const QImage image = isDone ? QImage(local) : QImage();
    KPT_downloadFileClose(transfer);
    return image;
}

OstrelSearchSnapFaceRequestMessage TestRecentFaces::lastDay(const std::vector<std::string> &channels)
{
    const QDateTime now = QDateTime::currentDateTime();
    OstrelSearchSnapFaceRequestMessage request;
    request.setChannelUIDList(channels);
    request.start_time = now.addSecs(-24 * 3600).toString(kTimeFormat).toStdString();
    request.end_time = now.toString(kTimeFormat).toStdString();
    request.similarity = 80;
    request.page_num = 1;
    request.page_size = 100;
    return request;
}

void TestRecentFaces::lastDayOnEveryFaceCamera_data()
{
    QTest::addColumn<QString>("channel");
    for (auto it = kFaceCameras.constBegin(); it != kFaceCameras.constEnd(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key();
}

void TestRecentFaces::lastDayOnEveryFaceCamera()
{
    // The platform's own search (no sample) over the default window.
    QFETCH(QString, channel);
    const QString owner = kFaceCameras.value(channel);
    OstrelSearchSnapFaceRequestMessage request = lastDay({ channel.toStdString() });
    OstrelSearchSnapFaceResponseMessage answer;
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, request, answer), 0);
    QCOMPARE(answer.total, kPerDay);
    QCOMPARE(int(answer.snaps.size()), kPerDay);
    const QDateTime now = QDateTime::currentDateTime();
    const auto timeOf = [](const OstrelSearchSnapFaceInfo &snap) {
        return QDateTime::fromString(QString::fromStdString(snap.snap_time), kTimeFormat);
    };
    // The whole day, one every step, oldest first.
    QVERIFY(timeOf(answer.snaps.front()) <= now.addSecs(-24 * 3600 + FaceSnapshots::kStepSeconds + 60));
    QVERIFY(timeOf(answer.snaps.back()) >= now.addSecs(-FaceSnapshots::kStepSeconds - 60));
    for (size_t i = 1; i < answer.snaps.size(); ++i)
        QCOMPARE(
            timeOf(answer.snaps[i - 1]).secsTo(timeOf(answer.snaps[i])), qint64(FaceSnapshots::kStepSeconds));
    for (const OstrelSearchSnapFaceInfo &snap : answer.snaps)
        QCOMPARE(QString::fromStdString(snap.server_uid), owner);

    // The pictures of the newest and of the oldest, drawn in the owner's
    // store when downloaded; the other server has none of them.
    const int handle = serverSession(owner);
    QVERIFY(handle > 0);
    for (const OstrelSearchSnapFaceInfo &snap : { answer.snaps.front(), answer.snaps.back() }) {
        OstrelGetDetailImageInfoRequestMessage detail;
        detail.setRawImageURL(snap.image_url);
        OstrelGetDetailImageInfoResponseMessage faces;
        QCOMPARE(KPT_SendReqAndRecvResp(handle, detail, faces), 0);
        QCOMPARE(QString::fromStdString(faces.server_uid), owner);
        QVERIFY(!faces.faces.empty() && faces.faces.size() <= size_t(FaceSnapshots::kMaxSceneFaces));
        QCOMPARE(faces.faces.front().face_url, snap.face_url);
        const QImage scene = download(handle, QString::fromStdString(snap.image_url));
        QCOMPARE(scene.size(), QSize(960, 540));
        for (size_t i = 0; i < faces.faces.size(); ++i) {
            QCOMPARE(QString::fromStdString(faces.faces[i].rect),
                FaceSnapshots::rectText(FaceSnapshots::sceneRect(int(i))));
            QCOMPARE(
                download(handle, QString::fromStdString(faces.faces[i].face_url)).size(), QSize(300, 360));
        }
    }
    const QString other = owner == "YXA-0001" ? "YXA-0002" : "YXA-0001";
    QVERIFY(download(serverSession(other), QString::fromStdString(answer.snaps.back().face_url)).isNull());
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("platform/yxa/%1/files/").arg(other))
        + QString::fromStdString(answer.snaps.back().face_url)));
}

void TestRecentFaces::searchByPictureFindsThem_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("personId");
    QTest::addColumn<bool>("hasHits");
    QTest::newRow("a library person on YXA-0001") << "YXA-0001" << 1 << true;
    QTest::newRow("another person on YXA-0002") << "YXA-0002" << 3 << true;
    QTest::newRow("a person the cameras never saw") << "YXA-0002" << 99999 << false;
}

void TestRecentFaces::searchByPictureFindsThem()
{
    // A picture of a person, uploaded as a sample, finds that person's
    // snapshots of the last day on the server's cameras, and only those.
    QFETCH(QString, server);
    QFETCH(int, personId);
    QFETCH(bool, hasHits);
    const int handle = serverSession(server);
    QVERIFY(handle > 0);
    const QString sample = m_dir.filePath(QStringLiteral("sample%1.jpg").arg(personId));
    QVERIFY(ComparePushModule::drawFace(personId).save(sample, "JPG", 90));
    const QString remote = QStringLiteral("register/%1.jpg").arg(personId);
    std::atomic<int> state { 0 };
    long transfer = 0;
    QCOMPARE(KPT_uploadFileOpen(handle, sample.toUtf8().constData(), remote.toUtf8().constData(), onTransfer,
                 &state, &transfer),
        0);
    QVERIFY(waitFor(state));
    KPT_uploadFileClose(transfer);

    std::vector<std::string> channels;
    for (auto it = kFaceCameras.constBegin(); it != kFaceCameras.constEnd(); ++it) {
        if (it.value() == server)
            channels.push_back(it.key().toStdString());
    }
    OstrelSearchSnapFaceRequestMessage request = lastDay(channels);
    request.setFaceUrlList({ remote.toStdString() });
    OstrelSearchSnapFaceResponseMessage answer;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, request, answer), 0);
    QCOMPARE(answer.total > 0, hasHits);
    // The persons go round the cameras: none is on more than a few of each
    // camera's snapshots.
    QVERIFY(answer.total <= int(channels.size()) * kPerDay / 2);
}

void TestRecentFaces::laterStartAddsTheMissingTime_data()
{
    // How long ago the previous start made its snapshots, and whether this
    // one adds any.
    QTest::addColumn<int>("agoSeconds");
    QTest::addColumn<bool>("addsRecentFaces");
    QTest::addColumn<int>("fewestAdded");
    QTest::addColumn<int>("mostAdded");
    QTest::newRow("at once") << 0 << true << 0 << 1;
    QTest::newRow("an hour later") << 3600 << true << 3 << 4;
    QTest::newRow("two days later: the last day only") << 2 * 24 * 3600 << true << kPerDay << kPerDay;
    QTest::newRow("an hour later, not asked") << 3600 << false << 0 << 0;
}

void TestRecentFaces::laterStartAddsTheMissingTime()
{
    QFETCH(int, agoSeconds);
    QFETCH(bool, addsRecentFaces);
    QFETCH(int, fewestAdded);
    QFETCH(int, mostAdded);
    QTemporaryDir dir;
    PlatformOptions options;
    options.dataDir = dir.filePath("platform");
    QVERIFY(copyTree(m_template, options.dataDir));
    // The previous start, moved back in time.
    const QMap<QString, int> before = storedFaces(options.dataDir,
        QStringLiteral(
            "UPDATE snapshots_stored SET snap_time = strftime('%Y-%m-%d %H:%M:%S', snap_time, '-%1 "
            "seconds') WHERE kind = 1")
            .arg(agoSeconds));
    // The fixture's own face snapshots are on other channels.
    for (const QString &channel : kFaceCameras.keys())
        QCOMPARE(before.value(channel), kPerDay);
    options.addsRecentFaces = addsRecentFaces;
    DemoPlatform again;
    QString why;
    QVERIFY2(again.start(options, &why), qPrintable(why));
    again.stop();
    const QMap<QString, int> after = storedFaces(options.dataDir);
    QCOMPARE(after.keys(), before.keys());
    for (const QString &channel : after.keys()) {
        const int added = after.value(channel) - before.value(channel);
        const bool isFaceCamera = kFaceCameras.contains(channel);
        QVERIFY2(added >= (isFaceCamera ? fewestAdded : 0) && added <= (isFaceCamera ? mostAdded : 0),
            qPrintable(QStringLiteral("%1: %2").arg(channel).arg(added)));
    }
}

CORVANE_TEST_MAIN(TestRecentFaces)
#include "tst_recentfaces.moc"

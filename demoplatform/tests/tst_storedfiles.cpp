// Who may name, read and overwrite the files of the platform's stores,
// through real sessions: a person's pictures, whatever field names them,
// are files the sender may use (his own upload, or a picture of a record he
// may edit), so no library user takes another library's face; a picture no
// member names yet is its uploader's alone, on the platform and on an
// analysis server, where the face search keeps its sample photos; and
// whatever the platform writes in its stores is the owner's alone.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "FileAccess.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "SeededPlatform.h"
#include "ZizariSdk.h"

#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>

using namespace demo;

namespace {

// The libraries of the fixture.
constexpr int kStaff = 2;
constexpr int kVisitors = 3;
constexpr int kOffice = 4;
// Carla Wu, of Visitors; her face is also that of generated Staff members.
constexpr int kCarla = 3;
// Alice Chen's face, of Staff alone.
const char kStaffFace[] = "faces/alice.jpg";
constexpr int kDeputy = 54;
constexpr int kAdministratorsRole = 1;

// The fixture with three library users of the library page (13) alone: a
// shelver who holds everything on Visitors and nothing elsewhere, a staffer
// who holds everything on Staff and Office and nothing on Visitors; and a
// searcher of the face search (15) besides the librarian, who has it too.
QByteArray seed()
{
    QJsonObject fixture = seededplatform::fixtureFile("default-fixture.json");
    QJsonArray roles = fixture.value("roles").toArray();
    QJsonArray users = fixture.value("users").toArray();
    const struct {
        int id;
        const char *name;
        QJsonArray menus;
    } added[] = { { 51, "shelver", { 13 } }, { 52, "staffer", { 13 } }, { 53, "searcher", { 15 } } };
    for (const auto &user : added) {
        roles.append(QJsonObject { { "id", user.id }, { "name", QString(user.name) + "s" },
            { "menus", user.menus },
            { "channels",
                QJsonObject { { "privileges", QJsonArray { 1 } }, { "deviceIds", QJsonArray { 13 } } } } });
        users.append(QJsonObject { { "id", user.id }, { "name", user.name },
            { "password", QString(user.name) + "123" }, { "roleId", user.id }, { "locked", false } });
    }
    // A second administrator, to be locked.
    users.append(QJsonObject { { "id", kDeputy }, { "name", "deputy" }, { "password", "deputy123" },
        { "roleId", kAdministratorsRole }, { "locked", false } });
    fixture.insert("roles", roles);
    fixture.insert("users", users);
    QJsonObject libraries = seededplatform::fixtureFile("libraries.json");
    QJsonArray grants = libraries.value("libraryGrants").toArray();
    for (const auto &grant : { std::make_tuple(51, kVisitors, 15), std::make_tuple(51, kStaff, 0),
             std::make_tuple(51, kOffice, 0), std::make_tuple(52, kStaff, 15),
             std::make_tuple(52, kOffice, 15), std::make_tuple(52, kVisitors, 0) }) {
        grants.append(QJsonObject { { "userId", std::get<0>(grant) }, { "groupId", std::get<1>(grant) },
            { "privilege", std::get<2>(grant) } });
    }
    libraries.insert("libraryGrants", grants);
    fixture.insert("libraries", libraries);
    return QJsonDocument(fixture).toJson();
}

int onTransfer(int, long, int state, long long, void *user)
{
    static_cast<std::atomic<int> *>(user)->store(state);
    return 0;
}

// The open's code; an opened transfer is run to its end (6 when it failed).
int transfer(int handle, bool isUpload, const QString &local, const QString &remote)
{
    std::atomic<int> state { 0 };
    long transfer = 0;
    long long size = 0;
    const int code = isUpload ? KPT_uploadFileOpen(handle, local.toUtf8().constData(),
                         remote.toUtf8().constData(), onTransfer, &state, &transfer)
                              : KPT_downloadFileOpen(handle, local.toUtf8().constData(),
                                  remote.toUtf8().constData(), onTransfer, &state, &transfer, &size);
    if (code != 0)
        return code;
    QElapsedTimer waited;
    waited.start();
    while (state != 4 && state != 5 && state != 6 && waited.elapsed() < 60000)
        QTest::qWait(5);
    KPT_uploadFileClose(transfer);
    return state == 4 || state == 5 ? 0 : 6;
}

using seededplatform::ask;

QJsonObject person(const char *name, int libraryId, const QString &face)
{
    return { { "name", name }, { "person_group_id", libraryId }, { "person_type_id", 1 },
        { "face_picture_url", face } };
}

} // namespace

class TestStoredFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void nobodyNamesAnotherLibrarysFace_data();
    void nobodyNamesAnotherLibrarysFace();
    void personsNameTheirOwnOrUploadedPictures();
    void pendingUploadsAreTheUploadersAlone();
    void searchPhotosAreTheSearchersOwn();
    void removedUploadsFreeTheirName();
    void unownedFilesAreTheAdministrators();
    void lockedAdministratorLosesTheStores();
    void storedFilesAreTheOwnersAlone();
    // Restarts the platform: the last.
    void alarmPicturesOutliveTheirPerson();

private:
    int sessionOf(const QString &user);
    // A session of the user on an analysis server, opened with the grant
    // his platform session got.
    int analysisSessionOf(const QString &user, const QString &server = QStringLiteral("YXA-0001"));
    // Uploads a small picture under remote as the session's user.
    int upload(int handle, const QString &remote);
    int download(int handle, const QString &remote);
    // The persons of a library named name.
    int personsNamed(const QString &name);

    QTemporaryDir m_dir;
    DemoPlatform m_platform;
    PlatformOptions m_options;
    QMap<QString, int> m_sessions;
    QMap<QString, int> m_analysisSessions;
    int m_uploads = 0;
};

void TestStoredFiles::initTestCase()
{
    // Seeded here, not copied from the seed cache: the database and its
    // write-ahead files are made as a first start makes them.
    m_options.seedCacheDir.clear();
    QString why;
    QVERIFY2(seededplatform::start(m_platform, m_dir, seed(), &m_options, &why), qPrintable(why));
    for (const char *user : { "admin", "shelver", "staffer", "searcher", "librarian", "operator" })
        QVERIFY2(sessionOf(user) > 0, user);
}

void TestStoredFiles::cleanupTestCase()
{
    KPT_SDKCleanup();
    m_platform.stop();
}

int TestStoredFiles::sessionOf(const QString &user)
{
    if (!m_sessions.contains(user)) {
        int handle = 0;
        const int code = KPT_Login("127.0.0.1", m_platform.port(), user.toUtf8().constData(),
            (user + "123").toUtf8().constData(), &handle, nullptr, nullptr);
        m_sessions.insert(user, code == 0 ? handle : code);
    }
    return m_sessions.value(user);
}

int TestStoredFiles::analysisSessionOf(const QString &user, const QString &serverUid)
{
    const QString key = user + QLatin1Char('@') + serverUid;
    if (m_analysisSessions.contains(key))
        return m_analysisSessions.value(key);
    OstrelGetYXARequestMessage request;
    OstrelGetYXAResponseMessage response;
    if (KPT_SendReqAndRecvResp(sessionOf(user), request, response) != 0 || response.servers.empty())
        return 0;
    const auto server = std::find_if(response.servers.begin(), response.servers.end(),
        [&serverUid](const YXAServerInfo &s) { return s.uid == serverUid.toStdString(); });
    if (server == response.servers.end())
        return 0;
    int handle = 0;
    if (KPT_Login(server->address.c_str(), server->port, server->userName.c_str(), server->password.c_str(),
            &handle, nullptr, nullptr)
        != 0)
        return 0;
    m_analysisSessions.insert(key, handle);
    return handle;
}

int TestStoredFiles::upload(int handle, const QString &remote)
{
    const QString local = m_dir.filePath(QStringLiteral("upload%1.jpg").arg(++m_uploads));
    QImage picture(64, 80, QImage::Format_RGB32);
    picture.fill(qRgb(m_uploads * 40 % 256, 120, 200));
    if (!picture.save(local, "JPG"))
        return INT_MIN;
    return transfer(handle, true, local, remote);
}

int TestStoredFiles::download(int handle, const QString &remote)
{
    const QString local = m_dir.filePath(QStringLiteral("download%1.jpg").arg(++m_uploads));
    return transfer(handle, false, local, remote);
}

int TestStoredFiles::personsNamed(const QString &name)
{
    int code = 0;
    const QJsonObject page = ask(sessionOf("admin"), "OstrelGetPersonRequestMessage",
        { { "name", name }, { "page_num", 1 }, { "page_size", 100 } }, &code);
    return code == 0 ? page.value("persons").toArray().size() : code;
}

void TestStoredFiles::nobodyNamesAnotherLibrarysFace_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QJsonObject>("fields");
    // The shelver may add to and edit Visitors; Alice's face is Staff's.
    const QJsonObject claim = person("Claim", kVisitors, kStaffFace);
    QJsonObject unnamed = claim;
    unnamed.insert("face_picture_url", "");
    QJsonObject carla = person("Carla Wu", kVisitors, kStaffFace);
    carla.insert("id", kCarla);
    carla.insert("certificate_number", "ID_1003");
    QJsonObject carlaKept = carla;
    carlaKept.insert("face_picture_url", "faces/carla.jpg");
    QTest::newRow("add, the person's picture")
        << "OstrelAddPersonRequestMessage" << QJsonObject { { "person", claim } };
    QTest::newRow("add, a face of the list")
        << "OstrelAddPersonRequestMessage"
        << QJsonObject { { "person", unnamed }, { "faces", QJsonArray { kStaffFace } } };
    QTest::newRow("add, the person's picture beside an own face")
        << "OstrelAddPersonRequestMessage"
        << QJsonObject { { "person", claim }, { "faces", QJsonArray { "faces/carla.jpg" } } };
    QTest::newRow("batch") << "OstrelAddPersonsRequestMessage"
                           << QJsonObject { { "persons", QJsonArray { claim } } };
    QTest::newRow("modify, the person's picture")
        << "OstrelModifyPersonRequestMessage"
        << QJsonObject { { "person", carla }, { "faces", QJsonArray { "faces/carla.jpg" } } };
    QTest::newRow("modify, a face of the list")
        << "OstrelModifyPersonRequestMessage"
        << QJsonObject { { "person", carlaKept }, { "faces", QJsonArray { "faces/carla.jpg", kStaffFace } } };
}

// A library user who may add to his own library names no picture of
// another's, whatever field carries it: it would make the picture his
// library's (he would read it, and the other library's editors could no
// longer replace it).
void TestStoredFiles::nobodyNamesAnotherLibrarysFace()
{
    QFETCH(QString, className);
    QFETCH(QJsonObject, fields);
    const int shelver = sessionOf("shelver");
    int code = 0;
    ask(shelver, className, fields, &code);
    QCOMPARE(code, -6047);
    QCOMPARE(personsNamed("Claim"), 0);
    QCOMPARE(download(shelver, kStaffFace), -6047);
    int answered = 0;
    const QJsonObject carla = ask(sessionOf("admin"), "OstrelGetPersonRequestMessage",
        { { "name", "Carla Wu" }, { "page_num", 1 }, { "page_size", 10 } }, &answered);
    QCOMPARE(answered, 0);
    QCOMPARE(carla.value("persons").toArray().first().toObject().value("face_picture_url").toString(),
        QStringLiteral("faces/carla.jpg"));
    // Staff's editors still replace their picture.
    QCOMPARE(upload(sessionOf("staffer"), kStaffFace), 0);
}

// An editor's unchanged save sends back the person's own pictures, even
// one that persons of a library he may not edit share; a picture new to
// the person, in his record or in the face list, must have been uploaded.
void TestStoredFiles::personsNameTheirOwnOrUploadedPictures()
{
    const int shelver = sessionOf("shelver");
    int code = 0;
    const QJsonObject page = ask(sessionOf("admin"), "OstrelGetPersonRequestMessage",
        { { "name", "Carla Wu" }, { "page_num", 1 }, { "page_size", 10 } }, &code);
    QCOMPARE(code, 0);
    const QJsonObject carla = page.value("persons").toArray().first().toObject();
    const QJsonArray faces = page.value("person_faces").toObject().value(QString::number(kCarla)).toArray();
    QCOMPARE(faces, (QJsonArray { "faces/carla.jpg" }));
    ask(shelver, "OstrelModifyPersonRequestMessage", { { "person", carla }, { "faces", faces } }, &code);
    QCOMPARE(code, 0);

    const QString missing = QStringLiteral("faces/never-uploaded.jpg");
    QJsonObject moved = carla;
    moved.insert("face_picture_url", missing);
    ask(shelver, "OstrelModifyPersonRequestMessage", { { "person", moved }, { "faces", faces } }, &code);
    QCOMPARE(code, -7009);
    ask(shelver, "OstrelModifyPersonRequestMessage",
        { { "person", carla }, { "faces", QJsonArray { "faces/carla.jpg", missing } } }, &code);
    QCOMPARE(code, -7009);
    ask(shelver, "OstrelAddPersonRequestMessage", { { "person", person("Unstored", kVisitors, missing) } },
        &code);
    QCOMPARE(code, -7009);
    QCOMPARE(personsNamed("Unstored"), 0);
    const QJsonObject after = ask(sessionOf("admin"), "OstrelGetPersonRequestMessage",
        { { "name", "Carla Wu" }, { "page_num", 1 }, { "page_size", 10 } }, &code);
    QCOMPARE(after.value("persons").toArray().first().toObject().value("face_picture_url").toString(),
        QStringLiteral("faces/carla.jpg"));
    QCOMPARE(after.value("person_faces").toObject().value(QString::number(kCarla)).toArray(), faces);
}

// An upload that no person names yet is its uploader's alone: nobody else
// reads it, replaces it or names it, whatever pages he holds; once a person
// of the uploader's library names it, it is that library's picture.
void TestStoredFiles::pendingUploadsAreTheUploadersAlone()
{
    const int shelver = sessionOf("shelver");
    const int staffer = sessionOf("staffer");
    const int operatorSession = sessionOf("operator"); // reads every library face for his alarm page
    for (const QString &name :
        { QStringLiteral("register/defaultPackage/5100.jpg"), QStringLiteral("faces/5101.jpg") }) {
        QCOMPARE(upload(shelver, name), 0);
        QCOMPARE(download(staffer, name), -6047);
        QCOMPARE(download(operatorSession, name), -6047);
        QCOMPARE(upload(staffer, name), -6047);
        int code = 0;
        ask(staffer, "OstrelAddPersonRequestMessage",
            { { "person", person("Taken", kStaff, name) }, { "faces", QJsonArray { name } } }, &code);
        QCOMPARE(code, -6047);
        ask(staffer, "OstrelAddPersonsRequestMessage",
            { { "persons", QJsonArray { person("Taken", kStaff, name) } } }, &code);
        QCOMPARE(code, -6047);
        QCOMPARE(personsNamed("Taken"), 0);

        QCOMPARE(download(shelver, name), 0);
        QCOMPARE(upload(shelver, name), 0);
        const QJsonObject added = ask(shelver, "OstrelAddPersonRequestMessage",
            { { "person", person("Shelved", kVisitors, name) }, { "faces", QJsonArray { name } } }, &code);
        QCOMPARE(code, 0);
        QVERIFY(added.value("id").toInt() > 0);
        // Now a picture of Visitors: read by the pages that show library
        // persons, still not by a library user without the query bit there.
        QCOMPARE(download(operatorSession, name), 0);
        QCOMPARE(download(staffer, name), -6047);
        ask(sessionOf("admin"), "OstrelDelPersonRequestMessage",
            { { "list_id", QJsonArray { added.value("id") } } }, &code);
        QCOMPARE(code, 0);
    }
}

// The face search uploads its sample to the analysis servers under
// register/: another searcher neither reads it nor searches by it.
void TestStoredFiles::searchPhotosAreTheSearchersOwn()
{
    const int librarian = analysisSessionOf("librarian");
    const int searcher = analysisSessionOf("searcher");
    QVERIFY(librarian > 0 && searcher > 0);
    const QString sample = QStringLiteral("register/tmp/5200.jpg");
    QCOMPARE(upload(librarian, sample), 0);
    QCOMPARE(download(searcher, sample), -6047);
    QCOMPARE(upload(searcher, sample), -6047);
    OstrelSearchSnapFaceRequestMessage search;
    search.setChannelUIDList({ "DEV00013_001" });
    search.setFaceUrlList({ sample.toStdString() });
    search.similarity = 80;
    OstrelSearchSnapFaceResponseMessage answer;
    QCOMPARE(KPT_SendReqAndRecvResp(searcher, search, answer), -6047);

    QCOMPARE(download(librarian, sample), 0);
    OstrelSearchSnapFaceResponseMessage own;
    QCOMPARE(KPT_SendReqAndRecvResp(librarian, search, own), 0);
    // The platform's store keeps its own: the same name there is nobody's.
    QCOMPARE(download(sessionOf("librarian"), sample), -6047);
}

// A pending upload that goes (its uploader removes it, or his session
// ends) takes its uploader with it: the name is free again.
void TestStoredFiles::removedUploadsFreeTheirName()
{
    const QString removed = QStringLiteral("register/defaultPackage/5500.jpg");
    const int shelver = sessionOf("shelver");
    QCOMPARE(upload(shelver, removed), 0);
    int code = 0;
    const QJsonObject answer
        = ask(shelver, "OstrelDelUploadRequestMessage", { { "files", QJsonArray { removed } } }, &code);
    QCOMPARE(code, 0);
    QCOMPARE(answer.value("removed").toInt(), 1);
    QCOMPARE(upload(sessionOf("staffer"), removed), 0);

    const QString left = QStringLiteral("register/defaultPackage/5501.jpg");
    int leaving = 0;
    QCOMPARE(KPT_Login("127.0.0.1", m_platform.port(), "shelver", "shelver123", &leaving, nullptr, nullptr), 0);
    QCOMPARE(upload(leaving, left), 0);
    KPT_Logout("shelver", leaving);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(m_options.dataDir + "/files/" + left), 60000);
    QCOMPARE(upload(sessionOf("staffer"), left), 0);
}

// A file of a library folder that nobody uploaded and no record names (put
// there by hand, or left by an earlier version) is the administrators': no
// library user reads, replaces or names it.
void TestStoredFiles::unownedFilesAreTheAdministrators()
{
    const QString name = QStringLiteral("faces/5600.jpg");
    const QString path = m_options.dataDir + "/files/" + name;
    const QByteArray bytes("a face put there by hand");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    const int staffer = sessionOf("staffer");
    QCOMPARE(upload(staffer, name), -6047);
    QCOMPARE(download(staffer, name), -6047);
    int code = 0;
    ask(staffer, "OstrelAddPersonRequestMessage", { { "person", person("Unowned", kStaff, name) } }, &code);
    QCOMPARE(code, -6047);
    QCOMPARE(personsNamed("Unowned"), 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(download(sessionOf("admin"), name), 0);
}

// A locked administrator reaches no file of any store from the moment the
// records say he is locked: his sessions (on the platform and on the
// analysis servers) are closed a moment later, and must not use that
// moment. Asked of the engine itself, which the lock and the check share.
void TestStoredFiles::lockedAdministratorLosesTheStores()
{
    PlatformOptions options;
    options.dataDir = m_dir.filePath("locked");
    options.seedFile = m_options.seedFile;
    options.hasControlSocket = false;
    PlatformEngine engine;
    QString why;
    QVERIFY2(engine.start(options, &why), qPrintable(why));
    const FileAccess access(engine.store());
    const struct {
        const char *server;
        const char *name;
        FileStoreRules::Access access;
    } uses[] = { { "platform", kStaffFace, FileStoreRules::Access::Read },
        { "platform", kStaffFace, FileStoreRules::Access::Change },
        { "YXA-0001", "register/tmp/5700.jpg", FileStoreRules::Access::Change },
        { "YXA-0001", "register/tmp/5700.jpg", FileStoreRules::Access::Use } };
    for (const auto &use : uses)
        QCOMPARE(access.check(kDeputy, use.server, use.name, use.access), 0);
    QSqlQuery lock = engine.store().query(QStringLiteral("UPDATE users SET locked = 1 WHERE id = ?"));
    lock.addBindValue(kDeputy);
    QVERIFY(lock.exec());
    for (const auto &use : uses)
        QCOMPARE(access.check(kDeputy, use.server, use.name, use.access), -6047);
}

// Every file the platform writes in its data folder (its database, the
// database's write-ahead files, pictures seeded, drawn on demand, copied to
// the analysis servers, uploaded or corrupt, backups) is the owner's
// alone, in folders that are his alone.
void TestStoredFiles::storedFilesAreTheOwnersAlone()
{
    // Pictures written after the seed: an upload, a person's faces copied
    // to the analysis servers, a comparison's pictures, a snapshot drawn on
    // its first download.
    const int shelver = sessionOf("shelver");
    const QString face = QStringLiteral("register/defaultPackage/5300.jpg");
    QCOMPARE(upload(shelver, face), 0);
    int code = 0;
    ask(shelver, "OstrelAddPersonRequestMessage",
        { { "person", person("Copied", kVisitors, face) }, { "faces", QJsonArray { face } } }, &code);
    QCOMPARE(code, 0);
    QVERIFY(m_platform.control({ "compare", "--channel", "DEV00013_001", "--person", "2", "--user", "admin" })
                .value("ok")
                .toBool());
    const QJsonObject snaps = ask(sessionOf("admin"), "OstrelSearchSnapFaceRequestMessage",
        { { "channel_uids", QJsonArray { "DEV00013_001" } }, { "page_num", 1 }, { "page_size", 5 } }, &code);
    QCOMPARE(code, 0);
    const QJsonObject snap = snaps.value("snaps").toArray().first().toObject();
    QCOMPARE(snap.value("server_uid").toString(), QStringLiteral("YXA-0001"));
    QCOMPARE(download(analysisSessionOf("admin"), snap.value("image_url").toString()), 0);
    // A plate snapshot whose pictures are corrupt, and a database backup.
    QVERIFY(m_platform
                .control({ "plate", "--channel", "DEV00014_001", "--plate", "ZZ998", "--user", "admin", "--corrupt" })
                .value("ok")
                .toBool());
    const QJsonObject backup
        = ask(sessionOf("admin"), "OstrelBackupDatabaseRequestMessage", { { "backup_type", 1 } }, &code);
    QCOMPARE(code, 0);
    const QString archive = m_platform.dataDir() + "/files/OstrelDatabase/"
        + backup.value("file_path").toString().section(QLatin1Char('\\'), -1);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(archive), 60000);

    // The whole data folder: the database and its write-ahead files, the
    // journal, the stores.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList open;
    int files = 0;
    const QString data = m_platform.dataDir();
    for (const char *written : { "platform.db", "platform.db-wal", "platform.db-shm", "journal.jsonl" })
        QVERIFY2(QFileInfo::exists(data + "/" + written), written);
    QVERIFY(QFileInfo(data + "/yxa").isDir());
    QDirIterator it(data, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files += it.fileInfo().isFile() ? 1 : 0;
        if (QFile::permissions(path) & others)
            open << QStringLiteral("%1 %2").arg(path.mid(data.size() + 1)).arg(int(QFile::permissions(path)), 0, 16);
    }
    QVERIFY(files > 50);
    QVERIFY2(open.isEmpty(),
        qPrintable(QStringLiteral("%1 of them: %2").arg(open.size()).arg(open.mid(0, 12).join(", "))));
}

// A deleted person's face stays on his alarms: the platform's start, which
// removes the register/ pictures nobody came for, keeps those the alarm
// history names; every alarm picture still opens, for the pages that show
// alarms as before; his library's editors no longer replace it.
void TestStoredFiles::alarmPicturesOutliveTheirPerson()
{
    const int shelver = sessionOf("shelver");
    const QString face = QStringLiteral("register/defaultPackage/5800.jpg");
    QCOMPARE(upload(shelver, face), 0);
    int code = 0;
    const QJsonObject added = ask(shelver, "OstrelAddPersonRequestMessage",
        { { "person", person("Alarmed", kVisitors, face) }, { "faces", QJsonArray { face } } }, &code);
    QCOMPARE(code, 0);
    const QString personId = QString::number(added.value("id").toInt());
    QVERIFY(m_platform.control({ "compare", "--channel", "DEV00013_001", "--person", personId, "--user", "admin" })
                .value("ok")
                .toBool());
    ask(sessionOf("admin"), "OstrelDelPersonRequestMessage", { { "list_id", QJsonArray { added.value("id") } } },
        &code);
    QCOMPARE(code, 0);

    m_platform.stop();
    m_sessions.clear();
    m_analysisSessions.clear();
    QString why;
    QVERIFY2(m_platform.start(m_options, &why), qPrintable(why));

    QStringList unopened;
    int pictures = 0;
    bool isFaceListed = false;
    for (const char *className :
        { "OstrelGetCompareAlarmRequestMessage", "OstrelGetOverTemperatureAlarmRequestMessage" }) {
        for (int page = 1, pages = 1; page <= pages; ++page) {
            const QJsonObject answer
                = ask(sessionOf("admin"), className, { { "page_num", page }, { "page_size", 1000 } }, &code);
            QCOMPARE(code, 0);
            pages = answer.value("paging").toObject().value("page_count").toInt();
            for (const char *list : { "compares", "alarms" }) {
                for (const QJsonValue &value : answer.value(list).toArray()) {
                    const QJsonObject alarm = value.toObject();
                    const QString picture = alarm.value("person_picture_url").toString();
                    if (picture.isEmpty())
                        continue;
                    ++pictures;
                    isFaceListed = isFaceListed || picture == face;
                    const QString server = alarm.value("server_uid").toString();
                    if (download(analysisSessionOf("admin", server), picture) != 0)
                        unopened << server + ":" + picture;
                }
            }
        }
    }
    QVERIFY(isFaceListed);
    QVERIFY2(unopened.isEmpty(),
        qPrintable(QStringLiteral("%1 of %2: %3").arg(unopened.size()).arg(pictures).arg(unopened.mid(0, 8).join(", "))));
    QCOMPARE(download(analysisSessionOf("operator"), face), 0);
    QCOMPARE(upload(sessionOf("shelver"), face), -6047);
    QCOMPARE(upload(analysisSessionOf("shelver"), face), -6047);
}

CORVANE_TEST_MAIN(TestStoredFiles)
#include "tst_storedfiles.moc"

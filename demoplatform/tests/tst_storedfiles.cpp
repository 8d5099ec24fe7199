// Who may name, read and overwrite the files of the platform's stores,
// through real sessions: a person's pictures, whatever field names them,
// are files the sender may use (his own upload, or a picture of a record he
// may edit), so no library user takes another library's face; a picture no
// member names yet is its uploader's alone, on the platform and on an
// analysis server, where the face search keeps its sample photos; and
// whatever the platform writes in its stores is the owner's alone.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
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

// The fixture with three library users of the library page (13) alone: a
// shelver who holds everything on Visitors and nothing elsewhere, a staffer
// who holds everything on Staff and Office and nothing on Visitors; and a
// searcher of the face search (15) besides the librarian, who has it too.
QByteArray seed()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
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
    fixture.insert("roles", roles);
    fixture.insert("users", users);
    QFile librariesFile(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/libraries.json"));
    librariesFile.open(QIODevice::ReadOnly);
    QJsonObject libraries = QJsonDocument::fromJson(librariesFile.readAll()).object();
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

// A request built from its fields (the JSON form); the answer's fields, and
// its code in code.
QJsonObject ask(int handle, const QString &className, const QJsonObject &fields, int *code)
{
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message
        = ostrel::fromJson(QJsonObject { { "c", className }, { "f", QJsonObject() } }, &error);
    if (!message || !fillMessage(*message, fields)) {
        *code = INT_MIN;
        return {};
    }
    auto &request = static_cast<OstrelRequestMessage &>(*message);
    std::unique_ptr<OstrelResponseMessage> answer = ostrel::createAnswerFor(request);
    *code = KPT_SendReqAndRecvResp(handle, request, *answer);
    return messageFields(*answer);
}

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
    void storedFilesAreTheOwnersAlone();

private:
    int sessionOf(const QString &user);
    // A session of the user on the first analysis server (YXA-0001), opened
    // with the grant his platform session got.
    int analysisSessionOf(const QString &user);
    // Uploads a small picture under remote as the session's user.
    int upload(int handle, const QString &remote);
    int download(int handle, const QString &remote);
    // The persons of a library named name.
    int personsNamed(const QString &name);

    QTemporaryDir m_dir;
    DemoPlatform m_platform;
    QMap<QString, int> m_sessions;
    QMap<QString, int> m_analysisSessions;
    int m_uploads = 0;
};

void TestStoredFiles::initTestCase()
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    QFile seedFile(m_dir.filePath("seed.json"));
    QVERIFY(seedFile.open(QIODevice::WriteOnly));
    seedFile.write(seed());
    seedFile.close();
    PlatformOptions options;
    options.dataDir = m_dir.filePath("platform");
    options.seedFile = seedFile.fileName();
    QString why;
    QVERIFY2(m_platform.start(options, &why), qPrintable(why));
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

int TestStoredFiles::analysisSessionOf(const QString &user)
{
    if (m_analysisSessions.contains(user))
        return m_analysisSessions.value(user);
    OstrelGetYXARequestMessage request;
    OstrelGetYXAResponseMessage response;
    if (KPT_SendReqAndRecvResp(sessionOf(user), request, response) != 0 || response.servers.empty())
        return 0;
    const auto server = std::find_if(response.servers.begin(), response.servers.end(),
        [](const YXAServerInfo &s) { return s.uid == "YXA-0001"; });
    if (server == response.servers.end())
        return 0;
    int handle = 0;
    if (KPT_Login(server->address.c_str(), server->port, server->userName.c_str(), server->password.c_str(),
            &handle, nullptr, nullptr)
        != 0)
        return 0;
    m_analysisSessions.insert(user, handle);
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

// Every file the platform keeps in its stores (seeded, drawn on demand,
// copied to the analysis servers, uploaded) is the owner's alone, in
// folders that are his alone.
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

    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList open;
    int files = 0;
    const QString data = m_platform.dataDir();
    QStringList stores { data + "/files" };
    QDirIterator servers(data + "/yxa", QDir::Dirs | QDir::NoDotAndDotDot);
    while (servers.hasNext())
        stores << servers.next() + "/files";
    QVERIFY(stores.size() >= 3);
    for (const QString &store : stores) {
        QDirIterator it(store, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files += it.fileInfo().isFile() ? 1 : 0;
            if (QFile::permissions(path) & others)
                open << QStringLiteral("%1 %2")
                            .arg(path.mid(data.size() + 1))
                            .arg(int(QFile::permissions(path)), 0, 16);
        }
    }
    QVERIFY(files > 50);
    QVERIFY2(open.isEmpty(),
        qPrintable(QStringLiteral("%1 of them: %2").arg(open.size()).arg(open.mid(0, 12).join(", "))));
}

CORVANE_TEST_MAIN(TestStoredFiles)
#include "tst_storedfiles.moc"

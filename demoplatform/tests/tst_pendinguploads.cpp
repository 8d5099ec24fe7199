// Pictures uploaded to a store's register/ folder that no record names: the
// uploader removes his own, the platform removes those of a session that
// ends and, at its start, those an earlier run left; a picture a person
// names always stays.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace demo;

namespace {

int onPendingUploadState(int, long, int state, long long, void *user)
{
    if (state >= 4)
        static_cast<std::atomic<int> *>(user)->store(state);
    return 0;
}

} // namespace

class TestPendingUploads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sessionEndRemovesWhatNoPersonNames();
    void onlyTheUploadersOwnPendingUploadsGo();
    void startRemovesWhatAnEarlierRunLeft();
    void removalTheStoreRefusesRemovesNothing();

private:
    int login(const char *user, const char *password);
    bool upload(int handle, const QString &remoteName);
    int addPerson(int handle, const QString &face);
    int removeUploads(int handle, const QStringList &names, int *removed);
    QString stored(const QString &remoteName) const;

    QTemporaryDir m_dir;
    std::unique_ptr<DemoPlatform> m_platform;
    PlatformOptions m_options;
};

void TestPendingUploads::initTestCase()
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
}

void TestPendingUploads::init()
{
    m_options.dataDir = m_dir.filePath(QStringLiteral("platform-%1").arg(QTest::currentTestFunction()));
    m_options.port = 0;
    m_options.hasControlSocket = false;
    m_platform = std::make_unique<DemoPlatform>();
    QVERIFY(m_platform->start(m_options));
}

void TestPendingUploads::cleanup()
{
    m_platform.reset();
}

int TestPendingUploads::login(const char *user, const char *password)
{
    int handle = 0;
    const int code = KPT_Login("127.0.0.1", m_platform->port(), user, password, &handle, nullptr, nullptr);
    return code == 0 ? handle : code;
}

QString TestPendingUploads::stored(const QString &remoteName) const
{
    return m_options.dataDir + QStringLiteral("/files/") + remoteName;
}

bool TestPendingUploads::upload(int handle, const QString &remoteName)
{
    QFile picture(m_dir.filePath(QStringLiteral("face.jpg")));
    if (!picture.open(QIODevice::WriteOnly) || picture.write("a face") != 6)
        return false;
    picture.close();
    std::atomic<int> state { 0 };
    long transfer = 0;
    if (KPT_uploadFileOpen(handle, picture.fileName().toUtf8().constData(), remoteName.toUtf8().constData(),
            onPendingUploadState, &state, &transfer)
        != 0)
        return false;
    // The state comes on the transfer's own thread.
    QElapsedTimer waited;
    waited.start();
    while (state == 0 && waited.elapsed() < 60000)
        QThread::msleep(5);
    KPT_uploadFileClose(transfer);
    return state == 4 && QFileInfo::exists(stored(remoteName));
}

int TestPendingUploads::addPerson(int handle, const QString &face)
{
    OstrelAddPersonRequestMessage request;
    OstrelPerson person;
    person.set_name("Uploaded");
    person.set_certificate_number(QFileInfo(face).baseName().toStdString() + "-CERT");
    person.set_person_group_id(3); // Visitors
    person.set_person_type_code(1);
    person.set_gender(1);
    person.set_face_picture_url(face.toStdString());
    request.setPerson(person);
    request.addPersonFace(face.toStdString());
    OstrelAddPersonResponseMessage answer;
    return KPT_SendReqAndRecvResp(handle, request, answer);
}

int TestPendingUploads::removeUploads(int handle, const QStringList &names, int *removed)
{
    OstrelDelUploadRequestMessage request;
    for (const QString &name : names)
        request.files.push_back(name.toStdString());
    OstrelDelUploadResponseMessage answer;
    const int code = KPT_SendReqAndRecvResp(handle, request, answer);
    *removed = answer.removed;
    return code;
}

// A person's picture uploaded before he is sent: the one he came for stays
// when the session ends, the one nobody came for goes with it.
void TestPendingUploads::sessionEndRemovesWhatNoPersonNames()
{
    const int admin = login("admin", "admin123");
    QVERIFY(admin > 0);
    QVERIFY(upload(admin, "register/defaultPackage/1.jpg"));
    QVERIFY(upload(admin, "register/defaultPackage/2.jpg"));
    QCOMPARE(addPerson(admin, "register/defaultPackage/2.jpg"), 0);
    // Another session of the same user keeps its own.
    const int second = login("admin", "admin123");
    QVERIFY(second > 0);
    QVERIFY(upload(second, "register/defaultPackage/3.jpg"));

    KPT_Logout("admin", admin);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(stored("register/defaultPackage/1.jpg")), 60000);
    QVERIFY(QFileInfo::exists(stored("register/defaultPackage/2.jpg")));
    QVERIFY(QFileInfo::exists(stored("register/defaultPackage/3.jpg")));
    KPT_Logout("admin", second);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(stored("register/defaultPackage/3.jpg")), 60000);
    QVERIFY(QFileInfo::exists(stored("register/defaultPackage/2.jpg")));
}

// The delete request reaches only the sender's own uploads that no record
// names: another user's pending upload, a person's picture and a name that
// is no upload stay.
void TestPendingUploads::onlyTheUploadersOwnPendingUploadsGo()
{
    const int admin = login("admin", "admin123");
    QVERIFY(admin > 0);
    const int librarian = login("librarian", "librarian123");
    QVERIFY(librarian > 0);
    QVERIFY(upload(admin, "register/defaultPackage/10.jpg"));
    QVERIFY(upload(admin, "register/defaultPackage/11.jpg"));
    QCOMPARE(addPerson(admin, "register/defaultPackage/11.jpg"), 0);
    QVERIFY(upload(librarian, "register/defaultPackage/12.jpg"));

    int removed = -1;
    QCOMPARE(removeUploads(librarian,
                 { "register/defaultPackage/10.jpg", "register/defaultPackage/11.jpg", "faces/carla.jpg",
                     "register/../faces/carla.jpg" },
                 &removed),
        0);
    QCOMPARE(removed, 0);
    QVERIFY(QFileInfo::exists(stored("register/defaultPackage/10.jpg")));

    QCOMPARE(removeUploads(admin,
                 { "register/defaultPackage/10.jpg", "register/defaultPackage/11.jpg",
                     "register/defaultPackage/12.jpg", "register/defaultPackage/404.jpg" },
                 &removed),
        0);
    QCOMPARE(removed, 1);
    QVERIFY(!QFileInfo::exists(stored("register/defaultPackage/10.jpg")));
    QVERIFY(QFileInfo::exists(stored("register/defaultPackage/11.jpg")));
    QVERIFY(QFileInfo::exists(stored("register/defaultPackage/12.jpg")));

    QCOMPARE(removeUploads(librarian, { "register/defaultPackage/12.jpg" }, &removed), 0);
    QCOMPARE(removed, 1);
    QVERIFY(!QFileInfo::exists(stored("register/defaultPackage/12.jpg")));
    KPT_Logout("admin", admin);
    KPT_Logout("librarian", librarian);
}

// Files of register/ that no record names when the platform starts were
// left by sessions of an earlier run (or an earlier version): they go.
void TestPendingUploads::startRemovesWhatAnEarlierRunLeft()
{
    const int admin = login("admin", "admin123");
    QVERIFY(admin > 0);
    QVERIFY(upload(admin, "register/defaultPackage/20.jpg"));
    QCOMPARE(addPerson(admin, "register/defaultPackage/20.jpg"), 0);
    KPT_Logout("admin", admin);
    m_platform->stop();
    const QString left = stored("register/defaultPackage/21.jpg");
    QFile file(left);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString otherFolder = stored("map/left.jpg");
    QDir().mkpath(QFileInfo(otherFolder).absolutePath());
    QFile other(otherFolder);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    m_platform = std::make_unique<DemoPlatform>();
    QVERIFY(m_platform->start(m_options));
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(QFileInfo::exists(stored("register/defaultPackage/20.jpg")));
    QVERIFY(QFileInfo::exists(otherFolder));
}

// While another connection holds the database's write lock, a removal is
// an error and removes no file (who uploaded them could not be forgotten);
// the same removal goes through once the lock is gone.
void TestPendingUploads::removalTheStoreRefusesRemovesNothing()
{
    const int admin = login("admin", "admin123");
    QVERIFY(admin > 0);
    const QStringList names { "register/defaultPackage/30.jpg", "register/defaultPackage/31.jpg" };
    for (const QString &name : names)
        QVERIFY(upload(admin, name));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(m_options.dataDir + QStringLiteral("/platform.db"));
        QVERIFY(db.open());
        QSqlQuery lock(db);
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        int removed = -1;
        const int code = removeUploads(admin, names, &removed);
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(code, -6048);
        QCOMPARE(removed, 0);
        for (const QString &name : names)
            QVERIFY2(QFileInfo::exists(stored(name)), qPrintable(name));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    int removed = -1;
    QCOMPARE(removeUploads(admin, names, &removed), 0);
    QCOMPARE(removed, 2);
    for (const QString &name : names)
        QVERIFY2(!QFileInfo::exists(stored(name)), qPrintable(name));
    KPT_Logout("admin", admin);
}

CORVANE_TEST_MAIN(TestPendingUploads)
#include "tst_pendinguploads.moc"

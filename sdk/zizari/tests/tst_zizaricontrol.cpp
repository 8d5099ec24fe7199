/*
 * Steers a test platform with control commands and checks what arrives through the SDK.
 * Notifications sent on command have to reach the recorded list, staged result codes have to come
 * back from an ordinary request, and raw connections with bad bytes have to be closed while the
 * session keeps working. The tests share one admin session in m_handle, opened in initTestCase and
 * closed in cleanupTestCase.
 */
#include "CorvaneTestMain.h"
#include "SdkTestPlatform.h"
#include "WireEnvelope.h"
#include "ZizariSdk.h"

#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"

#include <QCborMap>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

// Every result code the program can translate; the platform can be told to
// answer with each of them.
static const int kTranslatedCodes[] = {
    4,
    -13,
    -3000,
    -3001,
    -3002,
    -3003,
    -3004,
    -3005,
    -3006,
    -3020,
    -3021,
    -3022,
    -3023,
    -3024,
    -3025,
    -3026,
    -3040,
    -3041,
    -3042,
    -3043,
    -3044,
    -3045,
    -3060,
    -3061,
    -3062,
    -3063,
    -3080,
    -3081,
    -3082,
    -3083,
    -3100,
    -3101,
    -3102,
    -3103,
    -3104,
    -3105,
    -3106,
    -3113,
    -3114,
    -3120,
    -3121,
    -3122,
    -3123,
    -3140,
    -3141,
    -3142,
    -3143,
    -3144,
    -3145,
    -3160,
    -3161,
    -3162,
    -3163,
    -3180,
    -3181,
    -3182,
    -3183,
    -3200,
    -3201,
    -3220,
    -3230,
    -3240,
    -3241,
    -3284,
    -3285,
    -4004,
    -4005,
    -4007,
    -4008,
    -4009,
    -4010,
    -4011,
    -5003,
    -5004,
    -5005,
    -5020,
    -5021,
    -5022,
    -5023,
    -6004,
    -6005,
    -6006,
    -6007,
    -6022,
    -6023,
    -6047,
    -6048,
    -6100,
    -6161,
    -6163,
    -6206,
    -6225,
    -7001,
    -7002,
    -7003,
    -7004,
    -7005,
    -7006,
    -7007,
    -7008,
    -7009,
    -7011,
    -7013,
    -7014,
    -7017,
    -7018,
    -7021,
    -7999,
    -8002,
    -8004,
    -8005,
    -8006,
    -8007,
    -8008,
    -8250,
    -10002,
    -10003,
    -10004,
    -10005,
    -10006,
    -10007,
    -10008,
    -10009,
    -10101,
    -10102,
    -10103,
    -10104,
    -10105,
    -10106,
    -10108,
    -10109,
    -10110,
    -10111,
    -10112,
    -10113,
    -10114,
    -10115,
    -10116,
    -10117,
    -10118,
    -10119,
    -10120,
    -10121,
    -10122,
    -10151,
};

class TestZizariControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // QtTest calls this before each test function and each data row. The tests wait until the list
    // of notifications is no longer empty, so one left over from the row before would end the wait
    // too early.
    void init() { SdkTestPlatform::clearRecords(); }
    void notifyReachesTheCallback_data();
    void notifyReachesTheCallback();
    void onlineNotificationChangesTheStore();
    void answerWithAnyCode();
    void badConnectionsAreClosed_data();
    void badConnectionsAreClosed();

private:
    std::unique_ptr<SdkTestPlatform> m_platform;
    int m_handle = 0;
};

void TestZizariControl::initTestCase()
{
    m_platform = std::make_unique<SdkTestPlatform>();
    QVERIFY(m_platform->isRunning());
    QCOMPARE(m_platform->login("admin", "admin123", &m_handle), 0);
}

void TestZizariControl::cleanupTestCase()
{
    // Logs out while the platform is still there to take the message.
    KPT_Logout("admin", m_handle);
    m_platform.reset();
}

namespace {

// The fields of a fresh message of the class, with every top-level number,
// text and flag changed from its default.
QJsonObject changedFields(const QString &className)
{
    // For a class that cannot be created there are no fields to start from, so two made-up ones
    // are sent.
    std::unique_ptr<OstrelMessage> message = ostrel::createMessage(className.toStdString());
    if (!message)
        return QJsonObject { { QStringLiteral("anything"), 1 },
            { QStringLiteral("text"), QStringLiteral("x") } };
    // toJson keeps the fields of a message under the key "f"; the received message is read at the
    // same key later.
    QJsonObject fields = ostrel::toJson(*message).value(QLatin1String("f")).toObject();
    // A field that gets lost on the way would come back with its default, and the comparison would
    // notice. Nested objects and arrays match none of the branches and keep their defaults.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value().isDouble())
            it.value() = 7;
        else if (it.value().isString())
            it.value() = QStringLiteral("x");
        else if (it.value().isBool())
            it.value() = true;
    }
    return fields;
}

} // namespace

void TestZizariControl::notifyReachesTheCallback_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QJsonObject>("fields");
    for (const char *name :
        { "OstrelAlarmNotifyMessage", "OstrelDeviceOnlineNotifyMessage", "OstrelAddChannelNotifyMessage",
            "OstrelSnapFaceNotifyMessage", "OstrelCompareFaceNotifyWrapperMessage",
            "OstrelBackupDatabaseNotifyMessage", "OstrelRestoreDatabaseNotifyMessage",
            "OstrelDeviceUpdateNotifyMessage", "OstrelCompareNotifyWrapperMessage",
            "OstrelProcessedOverTemperatureAlarmNotifyMessage", "OstrelNoSuchNotifyMessage" })
        QTest::newRow(name) << QString::fromLatin1(name) << changedFields(QString::fromLatin1(name));
    // The rows differ in the reason alone, so addRow works it into the name, as in "logout -6201",
    // to keep the names apart.
    for (int reason : { -6201, -6202, -6203, -6204, -6206, -6225, 3 })
        QTest::addRow("logout %d", reason) << QStringLiteral("OstrelUserLogoutNotifyMessage")
                                           << QJsonObject { { QStringLiteral("reason"), reason } };
    QJsonObject results = changedFields(QStringLiteral("OstrelSearchSnapFaceNotifyMessage"));
    // insert replaces what changedFields put there, so this row carries 42 and not the general 7.
    results.insert(QStringLiteral("total"), 42);
    results.insert(QStringLiteral("is_end"), true);
    QTest::newRow("search results with total and end")
        << QStringLiteral("OstrelSearchSnapFaceNotifyMessage") << results;
}

void TestZizariControl::notifyReachesTheCallback()
{
    QFETCH(QString, className);
    QFETCH(QJsonObject, fields);
    // The fields travel as compact JSON in a single argument, and the session argument names the
    // handle of this test.
    QVERIFY(m_platform->control({ "notify", "--class", className, "--fields",
        QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)), "--session",
        QString::number(m_handle) }));
    QVERIFY(SdkTestPlatform::waitFor([] { return !SdkTestPlatform::notifications().empty(); }));
    // The wait above ends with the first notification. These 100 ms leave room for a second, which
    // the count below would show.
    QTest::qWait(100);
    const auto received = SdkTestPlatform::notifications();
    QCOMPARE(int(received.size()), 1);
    QCOMPARE(QString::fromStdString(received.front().className), className);
    // The callback runs on a thread other than the one that made the session, so whatever it
    // touches has to be guarded or handed over.
    QVERIFY(received.front().thread != QThread::currentThreadId());
    // The unknown class is checked by its name alone; its fields are not compared.
    if (className != QLatin1String("OstrelNoSuchNotifyMessage"))
        QCOMPARE(received.front().json.value(QLatin1String("f")).toObject(), fields);
}

void TestZizariControl::onlineNotificationChangesTheStore()
{
    QVERIFY(m_platform->control({ "set-online", "--uid", "DEV00003", "--state", "0" }));
    // Waits for the notification before asking for the devices, so the request comes after the
    // change.
    QVERIFY(SdkTestPlatform::waitFor([] { return !SdkTestPlatform::notifications().empty(); }));
    QCOMPARE(
        SdkTestPlatform::notifications().front().className, std::string("OstrelDeviceOnlineNotifyMessage"));
    OstrelGetUserChannelRequestMessage request;
    request.page_num = 1;
    // DEV00003 has to be on this single page; isFound makes sure the loop does not pass without
    // having met it.
    request.page_size = 100;
    OstrelGetUserChannelResponseMessage response;
    QCOMPARE(KPT_GetUserChannel(m_handle, request, response), 0);
    bool isFound = false;
    for (const OstrelDevice &device : response.device_channel_privilege.devices) {
        if (device.get_device_uid() == "DEV00003") {
            QCOMPARE(device.get_device_state(), 0);
            isFound = true;
        }
    }
    QVERIFY(isFound);
    // control reports false for a uid the platform does not know.
    QVERIFY(!m_platform->control({ "set-online", "--uid", "NO-SUCH", "--state", "1" }));
}

void TestZizariControl::answerWithAnyCode()
{
    // A staged answer serves one request, so each round stages its own and uses it up. The request
    // after the loop proves it by getting 0. The code has to appear both as the return value and
    // in the response; since 4 is among the codes, a test for negative values would not catch
    // every failure.
    for (int code : kTranslatedCodes) {
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelGetOrgaRequestMessage", "--code", QString::number(code) }));
        OstrelGetOrgaRequestMessage request;
        OstrelGetOrgaResponseMessage response;
        QCOMPARE(KPT_GetOrgas(m_handle, request, response), code);
        QCOMPARE(response.getCode(), code);
    }
    OstrelGetOrgaRequestMessage request;
    OstrelGetOrgaResponseMessage response;
    QCOMPARE(KPT_GetOrgas(m_handle, request, response), 0);
}

void TestZizariControl::badConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Marks the row in which the platform replies before it closes the connection.
    QTest::addColumn<bool>("isHello");
    QByteArray random(1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator generator(7);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char(generator.bounded(256));
    QTest::newRow("1 MiB of random bytes") << random << false;
    // A frame begins with its length as a big-endian number of 4 bytes. 0x80000000 announces
    // 2147483648 bytes, but 64 follow, so the platform has to refuse the frame by its length and
    // not wait for the rest.
    QByteArray huge(4, Qt::Uninitialized);
    qToBigEndian<quint32>(0x80000000u, huge.data());
    QTest::newRow("a 2 GiB frame") << huge + QByteArray(64, 'x') << false;
    QCborMap hello;
    hello.insert(QStringLiteral("version"), 999);
    QTest::newRow("hello of version 999")
        << zizari::WireEnvelope(zizari::WireEnvelope::Kind::Hello, 1, 0, hello).toFrame() << true;
}

void TestZizariControl::badConnectionsAreClosed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isHello);
    // A bare socket, because the SDK offers no way here to send such bytes.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_platform->port()));
    QVERIFY(socket.waitForConnected(3000));
    socket.write(bytes);
    socket.flush();
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    // Polls in steps of 100 ms until the platform closes the connection, for about 5 seconds at
    // most. Reading in each round, even after the close was noticed, keeps the bytes that were
    // sent just before it.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 5000) {
        socket.waitForReadyRead(100);
        reply += socket.readAll();
    }
    // If the time ran out, the socket is still connected and the test fails here.
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    if (isHello) {
        // A refused hello is answered with the platform's version first.
        QVERIFY(reply.size() > 4);
        zizari::WireEnvelope answer;
        // fromPayload takes the frame without its 4 bytes of length, hence mid(4); the size check
        // above makes sure something is left.
        QVERIFY(zizari::WireEnvelope::fromPayload(reply.mid(4), answer, nullptr));
        // toInteger returns a qint64, and QCOMPARE wants the same type on both sides, hence the
        // cast.
        QCOMPARE(answer.msg.toMap().value(QStringLiteral("version")).toInteger(),
            qint64(zizari::kProtocolVersion));
    }
    // The session of the SDK runs over a connection of its own and must not suffer from the one
    // just closed.
    OstrelGetOrgaRequestMessage request;
    OstrelGetOrgaResponseMessage response;
    QCOMPARE(KPT_GetOrgas(m_handle, request, response), 0);
}

CORVANE_TEST_GUILESS_MAIN(TestZizariControl)
#include "tst_zizaricontrol.moc"

/*
 * Runs the SDK against a platform started for these tests and checks the limits on connections and
 * frame sizes, then two SDK parts on their own. One platform and one admin session, opened in
 * initTestCase, serve all the tests, and the platform's journal grows from test to test. Each
 * network test asks for the organisations over that session, which shows that a refusal elsewhere
 * left it working. The payload and silence checks are table-driven and open no connection.
 */
#include "CorvaneTestMain.h"
#include "SdkTestPlatform.h"
#include "SilenceClock.h"
#include "WireEnvelope.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonArray>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <vector>

// The platform's connection limits and the frame limit on both sides of a
// session.
class TestZizariTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void idleConnectionsAreCapped();
    void connectionHoldingAMebibyteBeforeLoginIsClosed();
    void oversizeRequestIsRefusedBeforeSending();
    void oversizeAnswerBecomesAnErrorAnswer();
    void envelopePayloadChecks_data();
    void envelopePayloadChecks();
    void silenceCountsOnlyTheSweepsThatRan_data();
    void silenceCountsOnlyTheSweepsThatRan();

private:
    int waitingConnections() const;
    bool stillAnswers() const;
    std::unique_ptr<SdkTestPlatform> m_platform;
    int m_handle = 0;
};

void TestZizariTransport::initTestCase()
{
    m_platform = std::make_unique<SdkTestPlatform>();
    QVERIFY(m_platform->isRunning());
    QCOMPARE(m_platform->login("admin", "admin123", &m_handle), 0);
}

// The logout needs the running platform, so it comes before the reset that destroys it.
void TestZizariTransport::cleanupTestCase()
{
    KPT_Logout("admin", m_handle);
    m_platform.reset();
}

// Connections the platform keeps that have not logged in.
int TestZizariTransport::waitingConnections() const
{
    int count = 0;
    const QJsonObject reply = m_platform->platform().control({ "sessions" });
    // A session without a loggedIn field counts as waiting too, because toBool() gives false for a
    // missing value.
    for (const QJsonValue &session : reply.value("sessions").toArray())
        count += !session.toObject().value("loggedIn").toBool();
    return count;
}

// Sends a real request through the shared session; an empty list counts as a failure, so a bare
// success code is not enough.
bool TestZizariTransport::stillAnswers() const
{
    OstrelGetOrgaRequestMessage request;
    OstrelGetOrgaResponseMessage response;
    return KPT_GetOrgas(m_handle, request, response) == 0 && !response.orgas.empty();
}

// Opens 100 connections that never log in. With at most 64 allowed to wait, at least 36 must be
// closed (100 - 64), and the journal must hold at least as many ConnectionRefused entries. The
// admin session has logged in and so is not among those counted.
void TestZizariTransport::idleConnectionsAreCapped()
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, quint16(m_platform->port()));
        if (i % 20 == 19)
            QVERIFY(stillAnswers());
    }
    const auto closedByThePlatform = [&idle] {
        return int(std::count_if(idle.begin(), idle.end(),
            [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; }));
    };
    QTRY_VERIFY_WITH_TIMEOUT(closedByThePlatform() >= 36, 20000);
    QVERIFY(waitingConnections() <= 64);
    QVERIFY(stillAnswers());
    QVERIFY(m_platform->journalOf("ConnectionRefused").size() >= 36);

    // Destroying the sockets closes them. The platform notices a little later, hence the wait, and
    // a fresh login then proves that there is room again.
    idle.clear();
    QTRY_COMPARE_WITH_TIMEOUT(waitingConnections(), 0, 20000);
    int handle = 0;
    QCOMPARE(m_platform->login("operator", "operator123", &handle), 0);
    KPT_Logout("operator", handle);
}

void TestZizariTransport::connectionHoldingAMebibyteBeforeLoginIsClosed()
{
    // Earlier tests leave refusals in the same journal, so the check below is against this count
    // plus one.
    const int refusedBefore = m_platform->journalOf("ConnectionRefused").size();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(m_platform->port()));
    QVERIFY(socket.waitForConnected(5000));
    // A frame of 8 MiB announced, then more than 1 MiB of it.
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(8u * 1024 * 1024, header.data());
    socket.write(header);
    const QByteArray block(64 * 1024, 'x');
    // Twenty blocks of 64 KiB make 1.25 MiB, past the 1 MiB mark but far short of the announced 8
    // MiB, so the frame never completes. The loop ends early once the socket is no longer
    // connected.
    for (int i = 0; i < 20 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
        socket.write(block);
        socket.waitForBytesWritten(1000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 20000);
    const QJsonArray refused = m_platform->journalOf("ConnectionRefused");
    QCOMPARE(refused.size(), refusedBefore + 1);
    QVERIFY(refused.last().toObject().value("fields").toObject().value("reason").toString().contains(
        "before the login"));
    QVERIFY(stillAnswers());
}

void TestZizariTransport::envelopePayloadChecks_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("isRead");
    // A notify whose payload holds arrays nested `levels` deep around 7:
    // the 7 lies levels + 1 below the envelope.
    const auto nested = [](int levels) {
        QCborValue value(7);
        for (int i = 0; i < levels; ++i)
            value = QCborArray { value };
        QCborMap map;
        map.insert(QStringLiteral("k"), QStringLiteral("notify"));
        map.insert(QStringLiteral("msg"), value);
        return map.toCborValue().toCbor();
    };
    // The deepest payload accepted and the first one refused: the 7 lies 40 below the envelope in
    // one, 41 in the other.
    QTest::newRow("39 levels") << nested(39) << true;
    QTest::newRow("40 levels") << nested(40) << false;
    // Deeper than the CBOR decoder itself goes.
    QByteArray deep = QByteArray::fromHex("a2616b666e6f74696679636d7367");
    deep += QByteArray(5000, char(0x81));
    deep += char(0x07);
    QTest::newRow("5000 levels") << deep << false;
    QTest::newRow("bytes after it") << nested(1) + QByteArray(1, char(0x07)) << false;
    QTest::newRow("cut short") << nested(3).chopped(1) << false;
    QTest::newRow("not CBOR") << QByteArray("\xff\xff", 2) << false;
    QTest::newRow("a bad text") << QByteArray::fromHex("a1616b62fffe") << false;
}

void TestZizariTransport::envelopePayloadChecks()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, isRead);
    zizari::WireEnvelope envelope;
    QString why;
    QCOMPARE(zizari::WireEnvelope::fromPayload(payload, envelope, &why), isRead);
    if (isRead)
        QCOMPARE(envelope.kind, zizari::WireEnvelope::Kind::Notify);
    else
        QVERIFY(!why.isEmpty());
}

void TestZizariTransport::oversizeRequestIsRefusedBeforeSending()
{
    OstrelGetUserLogRequestMessage request;
    // A keyword of 17 MiB puts the frame over the limit. Both the blocking and the asynchronous
    // call must return -4007, and the journal must show no such request, a check that holds only
    // while no earlier test sends one.
    request.setKeyword(std::string(17 * 1024 * 1024, 'k'));
    OstrelGetUserLogResponseMessage response;
    QCOMPARE(KPT_SendReqAndRecvResp(m_handle, request, response), -4007);
    long requestId = 0;
    QCOMPARE(KPT_AsyncMessageReq(
                 m_handle, request, [](long, int, OstrelResponseMessage *, void *) { return 0; }, &requestId,
                 nullptr, 5),
        -4007);
    QVERIFY(m_platform->journalOf("OstrelGetUserLogRequestMessage").isEmpty());
    QVERIFY(stillAnswers());
}

void TestZizariTransport::oversizeAnswerBecomesAnErrorAnswer()
{
    // The platform is told to answer with a 17 MiB address. The caller gets the same -4007 as for
    // an oversize request, with the address left empty, and the session survives.
    const QString huge(17 * 1024 * 1024, QLatin1Char('a'));
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetMediaServerRequestMessage", "--with",
        QStringLiteral(R"({"server_ip": "%1", "server_port": 1})").arg(huge) }));
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID("DEV00002_001");
    OstrelGetMediaServerResponseMessage response;
    QCOMPARE(KPT_SendReqAndRecvResp(m_handle, request, response), -4007);
    QVERIFY(response.server_ip.empty());
    const QJsonArray lines = m_platform->journalOf("OversizeAnswer");
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().toObject().value("fields").toObject().value("class").toString(),
        QStringLiteral("OstrelGetMediaServerRequestMessage"));
    QVERIFY(stillAnswers());
    QVERIFY(SdkTestPlatform::stateReports().empty()); // the session was never lost
}


void TestZizariTransport::silenceCountsOnlyTheSweepsThatRan_data()
{
    // Gaps between sweeps in ms; -1 is a byte from the platform.
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<bool>("isSilent");
    QList<int> onTime;
    // 301 sweeps of 50 ms make 15,050 ms, just past the 15,000 ms limit; 300 would only reach it.
    for (int i = 0; i < 301; ++i)
        onTime << 50;
    QTest::newRow("quiet platform, sweeps on time") << onTime << true;
    QTest::newRow("a byte within the limit") << (QList<int>(onTime.mid(0, 200)) << -1 << onTime.mid(0, 200)) << false;
    // The process got no processor for 20 s, and the platform's answer had
    // no chance to be read: not the platform's silence.
    QTest::newRow("one stall of the process") << QList<int> { 50, 20000, 50 } << false;
    // Counted at 1,000 ms a gap, five stalls come to 5,000 ms although 100,000 passed.
    QTest::newRow("stalls add a second each") << QList<int> { 20000, 20000, 20000, 20000, 20000 } << false;
    // Silent in the end: 200 sweeps give 10,000 ms and six stalls of 9,000 count 1,000 each,
    // 16,000 in all.
    QTest::newRow("long starvation") << (QList<int>() << onTime.mid(0, 200) << 9000 << 9000 << 9000 << 9000 << 9000
                                                     << 9000)
                                     << true;
}

void TestZizariTransport::silenceCountsOnlyTheSweepsThatRan()
{
    QFETCH(QList<int>, gaps);
    QFETCH(bool, isSilent);
    // A limit of 15,000 ms, and at most 1,000 ms counted for one gap.
    zizari::SilenceClock clock(15000, 1000);
    for (int gap : gaps) {
        if (gap < 0)
            clock.heard();
        else
            clock.sweep(gap);
    }
    QCOMPARE(clock.isSilent(), isSilent);
}

CORVANE_TEST_GUILESS_MAIN(TestZizariTransport)
#include "tst_zizaritransport.moc"

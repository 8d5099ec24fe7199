/*
 * Sends requests through CuKPTClientManager to a demo platform that is told beforehand to answer
 * normally, late, never or with an error code. An asynchronous request ends as a
 * KPTAsyncMessageRecvEvent in an AnswerReceiver, whose list the test compares; a synchronous one
 * reports through its return value and getLastResult(). For receivers that are gone, the tests
 * watch the relay's count of awaited answers and a message handler that counts its log line.
 */
#include "AsyncAnswerRelay.h"
#include "CorvaneTestMain.h"
#include "CuKPTClientManager.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {

// Records the answers it receives.
class AnswerReceiver : public QObject
{
public:
    struct Answer {
        bool hasResponse = false;
        std::string responseClass;
        int result = 0;
        int requestId = 0;
    };
    QVector<Answer> answers;

    bool event(QEvent *event) override
    {
        if (event->type() != KPTAsyncMessageRecvEvent::EventType)
            return QObject::event(event);
        auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
        // Only plain values are copied out, so nothing refers to the event or its message
        // afterwards. A null response leaves the class name empty.
        answers.append({ answer->m_pRespMsg != nullptr,
            answer->m_pRespMsg ? answer->m_pRespMsg->getClassName() : std::string(), answer->m_nResult,
            answer->m_nReqHandle });
        return true;
    }
};

// Counts the relay's line for an answer whose receiver is gone.
QAtomicInt g_droppedAnswers;
// The handler that was active before. Every message is passed on to it, so QTest's own handling,
// ignoreMessage included, goes on working.
QtMessageHandler g_previousHandler = nullptr;

// Qt calls a message handler in whichever thread logs, hence the atomic counter. The whole text is
// compared, so a change to the relay's wording has to be made here too.
void countDroppedAnswers(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("kptAsyncMessageReqCallbackFun recve already deleted"))
        g_droppedAnswers.ref();
    g_previousHandler(type, context, message);
}

} // namespace

// The request frame against the demo platform: synchronous results, answer
// events, time-outs, refusals and receivers that go away.
class TestRequestFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void timeouts_data();
    void timeouts();
    void answerArrivesAsEvent();
    void neverAnsweredGivesNullResponse();
    void destroyedReceiverGetsNothing_data();
    void destroyedReceiverGetsNothing();
    void refusedRequestAnswersAtOnce();
    void failedThenGoodSyncRequest();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestRequestFrame::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestRequestFrame::cleanupTestCase()
{
    m_platform.reset();
}

void TestRequestFrame::timeouts_data()
{
    // Values below 1 fall back to 10 seconds; positive ones pass through, so 1 stays 1 and 30
    // stays 30.
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("sent");
    QTest::newRow("zero") << 0 << 10;
    QTest::newRow("negative") << -5 << 10;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("thirty") << 30 << 30;
}

void TestRequestFrame::timeouts()
{
    QFETCH(int, given);
    QFETCH(int, sent);
    QCOMPARE(CuKPTClientManager::effectiveTimeoutSeconds(given), sent);
}

void TestRequestFrame::answerArrivesAsEvent()
{
    CuKPTClientManager manager;
    // A marker: an asynchronous request must leave the last result alone, so -5 has to be there
    // still after sending.
    manager.setLastResult(-5);
    AnswerReceiver receiver;
    OstrelGetOstrelTypeRequestMessage request;
    const long id = manager.sendAsyncMessage(request, &receiver);
    QVERIFY(id > 0);
    QCOMPARE(manager.getLastResult(), -5);
    QVERIFY(PlatformHarness::waitFor([&] { return !receiver.answers.isEmpty(); }));
    QCOMPARE(receiver.answers.size(), 1);
    // The return value is a long but the event carries an int, hence the conversion.
    QCOMPARE(receiver.answers[0].requestId, int(id));
    QCOMPARE(receiver.answers[0].result, 0);
    QCOMPARE(receiver.answers[0].responseClass, std::string("OstrelGetOstrelTypeResponseMessage"));
}

void TestRequestFrame::neverAnsweredGivesNullResponse()
{
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetYXARequestMessage", "--never" }));
    CuKPTClientManager manager;
    AnswerReceiver receiver;
    OstrelGetYXARequestMessage request;
    QElapsedTimer timer;
    timer.start();
    // The third argument is the time-out, here one second.
    const long id = manager.sendAsyncMessage(request, &receiver, 1);
    QVERIFY(PlatformHarness::waitFor([&] { return !receiver.answers.isEmpty(); }));
    // The lower bound shows that the event came from the time-out and not from an immediate
    // refusal; 900 ms leaves some room below the full second.
    QVERIFY(timer.elapsed() >= 900);
    QCOMPARE(receiver.answers[0].hasResponse, false);
    QVERIFY(receiver.answers[0].result != 0);
    QCOMPARE(receiver.answers[0].requestId, int(id));
    // Lifts the rule again, as the platform is shared with the other tests.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetYXARequestMessage", "--clear" }));
}

void TestRequestFrame::destroyedReceiverGetsNothing_data()
{
    QTest::addColumn<bool>("hasReceiver");
    QTest::newRow("destroyed") << true;
    QTest::newRow("none given") << false;
}

void TestRequestFrame::destroyedReceiverGetsNothing()
{
    QFETCH(bool, hasReceiver);
    // The 300 ms delay leaves time to destroy the receiver while its answer is still on the way.
    QVERIFY(
        m_platform->control({ "answer", "--class", "OstrelGetOstrelTypeRequestMessage", "--late", "300" }));
    CuKPTClientManager manager;
    auto *receiver = hasReceiver ? new AnswerReceiver : nullptr;
    OstrelGetOstrelTypeRequestMessage request;
    const int droppedBefore = g_droppedAnswers.loadAcquire();
    g_previousHandler = qInstallMessageHandler(countDroppedAnswers);
    // Puts the handler back on every way out, including the early return of a failed QVERIFY.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
    const int awaitedBefore = AsyncAnswerRelay::answersAwaited();
    QVERIFY(manager.sendAsyncMessage(request, receiver) > 0);
    // The request counts as awaited from the moment it is sent. After the dropped answer the count
    // must be back where it was, or the relay would still hold an entry.
    QCOMPARE(AsyncAnswerRelay::answersAwaited(), awaitedBefore + 1);
    // In the second row the pointer is null and this does nothing; both rows then expect the same
    // log line.
    delete receiver;
    QTest::ignoreMessage(QtDebugMsg, "kptAsyncMessageReqCallbackFun recve already deleted");
    // The answer comes and is dropped; LeakSanitizer checks it was freed.
    QVERIFY(PlatformHarness::waitFor([&] { return g_droppedAnswers.loadAcquire() == droppedBefore + 1; }));
    QCOMPARE(AsyncAnswerRelay::answersAwaited(), awaitedBefore);
}

void TestRequestFrame::refusedRequestAnswersAtOnce()
{
    CuKPTClientManager manager;
    AnswerReceiver receiver;
    OstrelGetOstrelTypeRequestMessage request;
    KptClient *client = KptClient::getInstance();
    const int handle = client->m_nLoginHandle;
    client->m_nLoginHandle = 0; // no session has handle 0
    const int awaitedBefore = AsyncAnswerRelay::answersAwaited();
    const long id = manager.sendAsyncMessage(request, &receiver);
    // Restored straight after the call and before the first check, since a failing check returns
    // from the test and would leave the shared client without its session.
    client->m_nLoginHandle = handle;
    QCOMPARE(id, 0L);
    QCOMPARE(AsyncAnswerRelay::answersAwaited(), awaitedBefore);
    // Already posted when the call returned: no wait for the platform.
    QCoreApplication::sendPostedEvents(&receiver);
    // A refusal still gives exactly one event, with the same id 0 that the call returned and the
    // reason in its result, so a receiver needs no second path for it.
    QCOMPARE(receiver.answers.size(), 1);
    QCOMPARE(receiver.answers[0].hasResponse, false);
    QCOMPARE(receiver.answers[0].result, -7021);
    QCOMPARE(receiver.answers[0].requestId, 0);
}

void TestRequestFrame::failedThenGoodSyncRequest()
{
    // The error applies to one request only: the first call gets -6048 and the second, with the
    // same objects, the normal answer.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetOstrelTypeRequestMessage", "--code", "-6048", "--times", "1" }));
    CuKPTClientManager manager;
    OstrelGetOstrelTypeRequestMessage request;
    OstrelGetOstrelTypeResponseMessage response;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^sendsyncMessage failed!  .*\\(-6048\\)"));
    QVERIFY(!manager.sendsyncMessage(request, response));
    QCOMPARE(manager.getLastResult(), -6048);
    QVERIFY(manager.getLastErrorString().endsWith("(-6048)"));
    QVERIFY(manager.sendsyncMessage(request, response));
    // The success must clear the -6048 left by the failed call.
    QCOMPARE(manager.getLastResult(), 0);
    QVERIFY(!response.device_types.empty());
}

CORVANE_TEST_MAIN(TestRequestFrame)
#include "tst_requestframe.moc"

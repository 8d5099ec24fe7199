/*
 * Pins down what receivers rely on in the event classes: fixed type numbers, the values after
 * construction, the creation time and who deletes a response. The first tests build events and
 * read them directly. The ownership tests wrap a response that counts its own deletion and follow
 * it through a destroyed event, a receiver that takes it over, and an event dropped from the
 * queue. They share one counter, so each sets it to zero first.
 */
#include "CorvaneTestMain.h"
#include "DownloadProcessChangeEvent.h"
#include "DownloadProcessFailedEvent.h"
#include "FileTransStateChangedEvent.h"
#include "GridLocateSuccessEvent.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "PlayStateChangeEvent.h"
#include "PlayTimeChangeEvent.h"
#include "TimeConvert.h"

#include <OstrelMessage.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QtTest>

#include <memory>

namespace {

// Goes up once for each destroyed CountedResponse; 2 after one response would mean a double
// deletion.
int g_deletedResponses = 0;

// The base destructor is virtual, so a deletion through an OstrelResponseMessage pointer is
// counted too.
class CountedResponse : public OstrelResponseMessage
{
public:
    ~CountedResponse() override { ++g_deletedResponses; }
};

} // namespace

class TestEvents : public QObject
{
    Q_OBJECT

private slots:
    void typeNumbers();
    void initialFields();
    void creationTimeIsLocalWallClock();
    void responseIsDeletedOnce();
    void responseTakenByReceiverSurvives();
    void responseOfUndeliveredEventIsFreed();
};

// The numbers are fixed, not handed out at run time, so a changed number or two classes with the
// same one would show here.
void TestEvents::typeNumbers()
{
    QCOMPARE(int(GridLocateSuccessEvent::registeredType()), 1008);
    QCOMPARE(int(GridLocateSuccessEvent().type()), 1008);
    QCOMPARE(int(PlayStateChangeEvent(0, 0).type()), 1001);
    QCOMPARE(int(PlayTimeChangeEvent().type()), 1002);
    QCOMPARE(int(KPTAsyncMessageRecvEvent(nullptr, 0, 0).type()), 1003);
    QCOMPARE(int(FileTransStateChangedEvent(0, 0, 0, 0, 0, nullptr).type()), 1004);
    QCOMPARE(int(DownloadProcessChangeEvent({}, {}, {}, {}, 0).type()), 1005);
    QCOMPARE(int(DownloadProcessFailedEvent({}, 0, false).type()), 1006);
    // 1001, 1002 and 1008 are taken: a later registration gets another number.
    const int other = QEvent::registerEventType(1001);
    QVERIFY(other != 1001 && other != 1002 && other != 1008);
}

void TestEvents::initialFields()
{
    const PlayStateChangeEvent state(3, -10101);
    QCOMPARE(state.m_nPlayState, 3);
    QCOMPARE(state.m_nValue, -10101);
    QCOMPARE(state.m_nBitRate, 0);

    const PlayTimeChangeEvent time;
    QCOMPARE(time.m_playTime.reserved, 0);
    QCOMPARE(time.m_playTime.playTime, 0);
    QCOMPARE(time.m_playTime.reservedTime, 0);
    // Starts at 1, unlike the three fields before it.
    QCOMPARE(time.m_playTime.reservedFlag, 1);

    int userData = 0;
    // Different numbers for each argument, so that two swapped parameters cannot go unnoticed.
    const FileTransStateChangedEvent trans(1, 2, 3, 4, 5, &userData);
    QCOMPARE(trans.m_nTransType, 1);
    QCOMPARE(trans.m_pUserData, static_cast<void *>(&userData));
    QCOMPARE(trans.m_nTaskId, 2);
    QCOMPARE(trans.m_nFileCount, 3);
    QCOMPARE(trans.m_nFileIndex, 4);
    QCOMPARE(trans.m_nProgress, 5);

    QString uuid, start, end, current;
    // The starting values here and below differ from the expected ones, which proves that
    // getValues() really writes them.
    int percent = -1;
    DownloadProcessChangeEvent("c", "s", "e", "n", 42).getValues(uuid, start, end, current, percent);
    QCOMPARE(QStringList({ uuid, start, end, current }), QStringList({ "c", "s", "e", "n" }));
    QCOMPARE(percent, 42);

    QString key;
    int code = 0;
    bool flag = true;
    DownloadProcessFailedEvent("c_s_e", -4011, false).getValues(key, code, flag);
    QCOMPARE(key, QString("c_s_e"));
    QCOMPARE(code, -4011);
    QVERIFY(!flag);

    GridLocateSuccessEvent locate;
    QVERIFY(!locate.isSuccess());
    locate.setSuccess(true);
    QVERIFY(locate.isSuccess());
}

// The event's time must lie between two readings of the local clock made through the same
// converter. Equal values are allowed, since the three usually fall into the same second.
void TestEvents::creationTimeIsLocalWallClock()
{
    unsigned long before = 0, after = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(before, QDateTime::currentDateTime());
    const PlayTimeChangeEvent event;
    TimeConvert::getInstance()->dateTimeToSeconds(after, QDateTime::currentDateTime());
    QVERIFY(unsigned(event.m_nCreateTime) >= before && unsigned(event.m_nCreateTime) <= after);
}

void TestEvents::responseIsDeletedOnce()
{
    g_deletedResponses = 0;
    // A failed request carries no response, and destroying its event must cope with the null
    // pointer.
    delete new KPTAsyncMessageRecvEvent(nullptr, -7021, 5);
    QCOMPARE(g_deletedResponses, 0);

    auto *event = new KPTAsyncMessageRecvEvent(new CountedResponse, 0, 7);
    QCOMPARE(event->m_nReqHandle, 7);
    delete event;
    QCOMPARE(g_deletedResponses, 1);
}

void TestEvents::responseTakenByReceiverSurvives()
{
    g_deletedResponses = 0;
    auto *response = new CountedResponse;
    std::unique_ptr<OstrelResponseMessage> kept;
    {
        KPTAsyncMessageRecvEvent event(response, 0, 1);
        kept.reset(event.m_pRespMsg);
        // Clearing the pointer is what takes the response over; otherwise the event, at the end of
        // this block, and kept would both delete it.
        event.m_pRespMsg = nullptr;
    }
    QCOMPARE(g_deletedResponses, 0);
    kept.reset();
    QCOMPARE(g_deletedResponses, 1);
}

void TestEvents::responseOfUndeliveredEventIsFreed()
{
    g_deletedResponses = 0;
    auto *receiver = new QObject;
    // postEvent() takes ownership of the event, which therefore has to come from the heap.
    QCoreApplication::postEvent(receiver, new KPTAsyncMessageRecvEvent(new CountedResponse, 0, 1));
    delete receiver; // drops the posted event
    QCOMPARE(g_deletedResponses, 1);
    // Nothing may be left in the queue: a late second deletion would raise the count to 2.
    QCoreApplication::processEvents();
    QCOMPARE(g_deletedResponses, 1);
}

CORVANE_TEST_GUILESS_MAIN(TestEvents)
#include "tst_events.moc"

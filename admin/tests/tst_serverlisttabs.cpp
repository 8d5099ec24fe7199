// The server page's paged tabs against the demo platform.
#include "CorvaneTestMain.h"
#include "DevInServWidget.h"
#include "DispenseVideoInServWidget.h"
#include "PlatformHarness.h"
#include "SnapInfoInServWidget.h"
#include "UserInServWidget.h"
#include "ZqTableView.h"
#include "KptClient.h"
#include "ZizariSdk.h"

#include <QJsonObject>
#include <QtTest>

// Loads the paged list tabs of single servers directly, without the server page around them, and
// compares the cells they show with the demo platform's data. A tab is first given a server uid
// and then told to load, by refresh() or slotGoToPage(); its table is read back as text. The
// platform is started and logged in to once, in initTestCase, and the slots share it. Its journal
// tells which request a tab really sent, and its control commands make chosen requests fail.
class TestServerListTabs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsOfEachTab_data();
    void rowsOfEachTab();
    void pageAndSizeHaveMinimums();
    void failureEmptiesOnlyDevicesAndRelays();
    void languageChangeKeepsTheRows();
    void liveStreamIsARelay();

private:
    // Looks the table up among the tab's children on each call, so no pointer is kept beyond the
    // tab's life.
    static ZqTableView *table(ServerListTab &tab) { return tab.findChild<ZqTableView *>(); }
    static QStringList columnTexts(ServerListTab &tab, int column);

    // Lives as long as the test object, so the platform outlasts the tabs, which are locals of the
    // slots.
    std::unique_ptr<PlatformHarness> m_harness;
};

void TestServerListTabs::initTestCase()
{
    m_harness = std::make_unique<PlatformHarness>();
    QVERIFY(m_harness->isRunning());
    QVERIFY(m_harness->login());
}

// Reads the rows the table holds now, which is the loaded page and not the platform's whole list;
// an empty table gives an empty list.
QStringList TestServerListTabs::columnTexts(ServerListTab &tab, int column)
{
    QStringList texts;
    for (int row = 0; row < table(tab)->rowCount(); ++row)
        texts.append(table(tab)->getItemText(row, column));
    return texts;
}

// The kind selects the tab class in rowsOfEachTab, and the uid has to name a server that tab can
// list. Columns count from 0, where column 0 is the row number.
void TestServerListTabs::rowsOfEachTab_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a relay shows IP:Port") << 0 << "MDU-0001" << 2 << "10.0.0.5:554";
    QTest::newRow("this client is among the users") << 1 << "CMU-0001" << 1 << "admin";
    QTest::newRow("an online device") << 2 << "CMU-0001" << 2 << "DEV00002";
    QTest::newRow("snapshot counts per channel") << 3 << "YXA-0001" << 4 << "1520";
}

void TestServerListTabs::rowsOfEachTab()
{
    QFETCH(int, kind);
    QFETCH(QString, uid);
    QFETCH(int, column);
    QFETCH(QString, expected);
    std::unique_ptr<ServerListTab> tab;
    switch (kind) {
    case 0:
        tab = std::make_unique<DispenseVideoInServWidget>();
        break;
    case 1:
        tab = std::make_unique<UserInServWidget>();
        break;
    case 2:
        tab = std::make_unique<DevInServWidget>();
        break;
    // Kind 3 ends here; a further kind needs a case of its own or it would be tested with the
    // snapshot tab.
    default:
        tab = std::make_unique<SnapInfoInServWidget>();
        break;
    }
    tab->slotServerUIDChanged(uid);
    QCOMPARE(table(*tab)->rowCount(), 0); // a new server alone loads nothing
    tab->refresh();
    QTRY_VERIFY(table(*tab)->rowCount() > 0);
    // The expected text may stand in whichever row, so the order of the demo's rows does not
    // matter. On failure the whole column is printed.
    QVERIFY2(columnTexts(*tab, column).contains(expected), qPrintable(columnTexts(*tab, column).join(", ")));
    QCOMPARE(table(*tab)->getItemText(0, 0), QStringLiteral("1"));
}

void TestServerListTabs::pageAndSizeHaveMinimums()
{
    DevInServWidget devices;
    devices.slotServerUIDChanged(QStringLiteral("CMU-0001"));
    // Both arguments are below their minimum: page 0 has to go out as page 1, and size 5 as size
    // 10.
    devices.slotGoToPage(0, 5);
    // Other slots send this request too, so only the last entry counts. It is read without
    // waiting, which needs slotGoToPage() to have sent its request by the time it returns.
    QJsonArray sent = m_harness->journalOf(QStringLiteral("OstrelGetCMUOnlineDevicesRequestMessage"));
    QCOMPARE(sent.last()["fields"]["page_num"].toInt(), 1);
    QCOMPARE(sent.last()["fields"]["page_size"].toInt(), 10);
    // Row numbers run on across pages: page 2 of size 10 starts at (2 - 1) * 10 + 1 = 11. The demo
    // needs more than ten online devices for this row to exist.
    devices.slotGoToPage(2, 10);
    QCOMPARE(table(devices)->getItemText(0, 0), QStringLiteral("11"));
}

void TestServerListTabs::failureEmptiesOnlyDevicesAndRelays()
{
    UserInServWidget users;
    DevInServWidget devices;
    users.slotServerUIDChanged(QStringLiteral("CMU-0001"));
    devices.slotServerUIDChanged(QStringLiteral("CMU-0001"));
    users.slotGoToPage(1, 10);
    devices.slotGoToPage(1, 10);
    QVERIFY(table(users)->rowCount() > 0 && table(devices)->rowCount() > 0);
    // With one failure per class, only the second load of each tab fails and later slots get
    // normal answers again.
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelGetCMUOnlineUsersRequestMessage", "--code", "-7009",
        "--times", "1" }));
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelGetCMUOnlineDevicesRequestMessage", "--code",
        "-7009", "--times", "1" }));
    users.slotGoToPage(1, 10);
    devices.slotGoToPage(1, 10);
    // The user tab still shows the rows of its first load, while the device tab drops them.
    QVERIFY(table(users)->rowCount() > 0);
    QCOMPARE(table(devices)->rowCount(), 0);
}

void TestServerListTabs::languageChangeKeepsTheRows()
{
    SnapInfoInServWidget snaps;
    snaps.slotServerUIDChanged(QStringLiteral("YXA-0001"));
    snaps.slotGoToPage(1, 10);
    const QStringList before = columnTexts(snaps, 1);
    QVERIFY(!before.isEmpty());
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers before it returns and does not take ownership, so the event may live on
    // the stack and the table can be compared at once.
    QCoreApplication::sendEvent(&snaps, &change);
    QCOMPARE(columnTexts(snaps, 1), before);
}

// A live stream the platform serves is listed first, with the viewer's
// address and port and its bit rates.
void TestServerListTabs::liveStreamIsARelay()
{
    const int session = KptClient::getInstance()->m_nLoginHandle;
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID("DEV00002_002");
    request.play_type = 0;
    OstrelGetMediaServerResponseMessage media;
    QCOMPARE(KPT_SendReqAndRecvResp(session, request, media), 0);
    int handle = 0;
    // Lambdas without captures convert to the plain function pointers the SDK takes. The frames
    // are dropped, as the stream is opened only to be listed.
    const KPT_AVFrameCallBack onFrame = [](int, ST_SDKAVFrameInfo *, void *) { return 0; };
    const KPT_SocketEventCallBack onEvent = [](int, int, void *) { return 0; };
    QCOMPARE(KPT_LiveOpen(media.server_ip.c_str(), media.server_port, media.user_name.c_str(),
                 media.password.c_str(), "DEV00002_002", 1, onFrame, onEvent, nullptr, &handle, 0),
        0);
    DispenseVideoInServWidget relays;
    // The poll that follows refreshes the tab before each look at the bit rate, because the table
    // does not change without a new load.
    relays.slotServerUIDChanged(QStringLiteral("MDU-0001"));
    // Some frames, for a bit rate.
    QTRY_VERIFY_WITH_TIMEOUT((relays.refresh(), table(relays)->getItemText(0, 3).toInt() > 0), 20000);
    QCOMPARE(table(relays)->getItemText(0, 1), QStringLiteral("DEV00002_002"));
    QVERIFY(table(relays)->getItemText(0, 2).startsWith("127.0.0.1:"));
    // Takes the text after the first colon; a missing or non-numeric port turns into 0 and fails.
    QVERIFY(table(relays)->getItemText(0, 2).section(':', 1).toInt() > 0);
    QVERIFY(table(relays)->getItemText(0, 3).toInt() > 0);
    QCOMPARE(KPT_LiveClose(handle, true), 0);
    // The close is awaited in the platform's journal first, so that the refresh after it does not
    // still list the stream.
    QTRY_VERIFY(m_harness->journalOf("KPT_LiveClose").size() > 0);
    relays.refresh();
    QVERIFY(table(relays)->getItemText(0, 1) != QStringLiteral("DEV00002_002"));
}

// The moc include below is needed because a class with Q_OBJECT is declared in a .cpp file.
CORVANE_TEST_MAIN(TestServerListTabs)
#include "tst_serverlisttabs.moc"

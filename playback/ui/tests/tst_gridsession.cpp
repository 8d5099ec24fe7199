#include "CorvaneTestMain.h"
#include "FormGridUnit.h"
#include "FormGridWidget.h"
#include "GridPixmapLabel.h"
#include "PlatformHarness.h"
#include "PlaybackTime.h"
#include "RegisterPlaybackPages.h"
#include "TimeConvert.h"

#include <QtTest>

namespace {
const char kUid[] = "DEV00002_005";

int ctrlCount(PlatformHarness &platform, int code)
{
    int count = 0;
    for (const QJsonValue &entry : platform.journalOf(QStringLiteral("OstrelPlayBackRequestMessage")))
        count += entry.toObject().value("fields").toObject().value("ctrl_code").toInt() == code ? 1 : 0;
    return count;
}
} // namespace

// Grid playback with the real player manager: twelve slices of one staged
// segment are filled from one record stream.
class TestGridSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void twelveSlicesOfOneSegment();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestGridSession::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    registerPlaybackPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    QVERIFY(m_platform->control({ "records", "--channel", kUid, "--clear" }));
    QVERIFY(m_platform->control(
        { "records", "--channel", kUid, "--add", "2026-05-03 00:00:00", "2026-05-05 00:00:00" }));
}

void TestGridSession::cleanupTestCase()
{
    // The user logs of the opens are answered before the platform goes.
    QVERIFY(PlatformHarness::settleRequests());
}

void TestGridSession::twelveSlicesOfOneSegment()
{
    FormGridWidget grid;
    grid.resize(1200, 700);
    // On a loaded machine a locate's picture may come later than the grid's
    // own limit, and the stream would be opened again; the retry has its
    // own test.
    grid.setAnswerTimeout(60000);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTRY_VERIFY_WITH_TIMEOUT(grid.units().last()->window()->titleWidget() != nullptr, 20000);
    unsigned long start = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(start, QDateTime(QDate(2026, 5, 3), QTime(14, 35, 0)));
    grid.startGridPlayback(quint32(start), kUid);
    // The shown time's open, then the reopen at the first cell + 3 s; grid
    // locates follow, one after another, until every cell shows its picture.
    for (FormGridUnit *unit : grid.units()) {
        QTRY_VERIFY_WITH_TIMEOUT(!unit->needPixmap(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(unit->window()->noVideoPage(), QStringLiteral("playing"), 20000);
        QVERIFY2(!unit->window()->isErrorShown(), qPrintable(unit->labelText()));
    }
    QVERIFY(ctrlCount(*m_platform, 20) >= 11);
    const QJsonArray opens = m_platform->journalOf("KPT_PlayBackOpen");
    QVERIFY2(opens.size() == 2, QJsonDocument(opens).toJson(QJsonDocument::Compact).constData());
    QCOMPARE(opens.at(0).toObject().value("fields").toObject().value("playRecTime").toString(),
        QStringLiteral("2026-05-03 14:00:00"));
    QCOMPARE(opens.at(1).toObject().value("fields").toObject().value("playRecTime").toString(),
        QStringLiteral("2026-05-03 14:00:03"));
    grid.doBeforeWidgetClose();
}

CORVANE_TEST_MAIN(TestGridSession)
#include "tst_gridsession.moc"

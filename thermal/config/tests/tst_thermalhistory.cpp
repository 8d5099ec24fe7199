// The thermal history temperature tab against the demo platform: the filter
// defaults and checks, what a device and a channel send, the area list,
// running numbers and the red maximum, and a failed request.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientInfraredManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "ThermalHistoryTemperatureWidget.h"
#include "ZqPageToolView.h"
#include "ZqTreeView.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QDateTime>
#include <QtTest>

#include <memory>

// The harness lives for the whole run, while each test function and data row gets a new page.
// Since the journal keeps the requests of earlier tests, the tests compare its size with a count
// taken beforehand or look at the last entry.
class TestThermalHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showResetsFiltersAndSearches();
    void languageSwitchKeepsTheFilters();
    void rangeChecks();
    void keywordLength_data();
    void keywordLength();
    void deviceAndChannelQueries();
    void alarmOnlyWithKeyword();
    void runningNumbersAndRedMaximum();
    void failureShowsErrorText();

private:
    QJsonArray journal() const
    {
        return m_platform->journalOf(QStringLiteral("OstrelGetThermalHistoryAreaTemperatureRequestMessage"));
    }
    // Needs a journal that isn't empty. init() ensures that by waiting for the page's first
    // search.
    QJsonObject lastSent() const { return journal().last().toObject().value("fields").toObject(); }
    QString keyOf(const QString &name) const;

    // Declared before the page, so that the page is destroyed first should cleanup() not have done
    // it.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<ThermalHistoryTemperatureWidget> m_page;
};

void TestThermalHistory::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestThermalHistory::init()
{
    // Counted before the page exists, so that its first search is noticed. Waiting for that search
    // also keeps it from slipping into a count that a test takes later.
    const int before = journal().size();
    m_page = std::make_unique<ThermalHistoryTemperatureWidget>();
    m_page->show();
    // The page's own after-show hook resets the filters and searches.
    QTRY_VERIFY_WITH_TIMEOUT(journal().size() > before, 20000);
}

void TestThermalHistory::cleanup()
{
    // The page goes first, then any answer forced by a test is withdrawn, so a failure set up in
    // one test doesn't reach the next.
    m_page.reset();
    m_platform->control({ "answer", "--clear" });
}

// Returns the key of the first tree node with that name, or an empty string if there is none;
// selectDeviceNode() takes this key.
QString TestThermalHistory::keyOf(const QString &name) const
{
    QVector<Node> nodes;
    m_page->deviceTree()->getAllItemData(nodes);
    for (const Node &node : qAsConst(nodes)) {
        if (node.name == name)
            return node.key;
    }
    return QString();
}

void TestThermalHistory::showResetsFiltersAndSearches()
{
    QCOMPARE(m_page->minEdit()->text(), QStringLiteral("35.8"));
    QCOMPARE(m_page->maxEdit()->text(), QStringLiteral("55.8"));
    QCOMPARE(m_page->typeCombo()->count(), 2);
    QCOMPARE(m_page->intervalCombo()->itemText(1), QStringLiteral("5s"));
    QCOMPARE(m_page->areaCombo()->count(), 1);
    // With nothing picked in the tree the code is 1, and the request below carries an empty
    // channel list.
    QCOMPARE(m_page->getSelectedChannel(), 1);
    QVERIFY(!journal().isEmpty());
    QJsonObject sent = lastSent();
    QCOMPARE(sent.value("page_num").toInt(), 1);
    QCOMPARE(sent.value("page_size").toInt(), m_page->pageTool()->getPageSize());
    const QJsonObject query = sent.value("query").toObject();
    // The temperatures travel as floats: 35.8 as the float nearest to it.
    QCOMPARE(float(query.value("min_temperature").toDouble()), 35.8f);
    QCOMPARE(float(query.value("max_temperature").toDouble()), 55.8f);
    QCOMPARE(query.value("channel_uids").toArray().size(), 0);
    // A missing keyword and an empty one count as the same.
    QVERIFY(!query.contains("key_word") || query.value("key_word").toString().isEmpty());
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_SearchFinished"));

    // Changed filters come back at the next show; the time span stays.
    m_page->minEdit()->setText("20");
    m_page->typeCombo()->setCurrentIndex(1);
    const QString span = m_page->timeEdit()->text();
    const int before = journal().size();
    // Calls the after-show hook directly instead of hiding and showing the page. The search must
    // be journalled on return, as the count at the end doesn't wait.
    m_page->doAfterWidgetShow();
    QCOMPARE(m_page->minEdit()->text(), QStringLiteral("35.8"));
    QCOMPARE(m_page->typeCombo()->currentIndex(), 0);
    // An untouched range follows the clock: as long as before, ending no
    // earlier (a second may have passed).
    const auto range = [](const QString &text) {
        // If the separator or an end is missing, value() yields an empty string and thus an
        // invalid date, which the validity check below reports.
        const QStringList ends = text.split(QLatin1Char('~'));
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return qMakePair(QDateTime::fromString(ends.value(0), format), QDateTime::fromString(ends.value(1), format));
    };
    const auto was = range(span);
    const auto now = range(m_page->timeEdit()->text());
    QVERIFY2(now.first.isValid() && now.second.isValid(), qPrintable(m_page->timeEdit()->text()));
    QCOMPARE(now.first.secsTo(now.second), was.first.secsTo(was.second));
    // For example, an end that moved from 10:00:00 to 10:00:02 gives 2 and passes; moving
    // backwards or by more than 5 seconds fails.
    QVERIFY(was.second.secsTo(now.second) >= 0 && was.second.secsTo(now.second) <= 5);
    QCOMPARE(journal().size(), before + 1);
}

// A language switch changes the filters' words only: what the operator
// chose stays.
void TestThermalHistory::languageSwitchKeepsTheFilters()
{
    // The temperatures and the type differ from the values that showing the page sets (35.8, 55.8
    // and index 0), so a reset during the language switch would be noticed.
    m_page->minEdit()->setText("20");
    m_page->maxEdit()->setText("42");
    m_page->typeCombo()->setCurrentIndex(1);
    m_page->intervalCombo()->setCurrentIndex(3);
    const QString span = QStringLiteral("2026-01-02 03:04:05~2026-01-03 03:04:05");
    m_page->timeEdit()->setText(span);
    const QString device = keyOf(QStringLiteral("Thermal camera 17"));
    QVERIFY(!device.isEmpty());
    QVERIFY(m_page->selectDeviceNode(device));
    QString uid;
    const int selected = m_page->getSelectedChannel(&uid);
    // Above 1 means that a device or channel is really picked; otherwise the comparison after the
    // switch would prove little.
    QVERIFY(selected > 1);
    QEvent change(QEvent::LanguageChange);
    // Delivered synchronously, so the filters can be checked right away.
    QCoreApplication::sendEvent(m_page.get(), &change);
    QCOMPARE(m_page->minEdit()->text(), QStringLiteral("20"));
    QCOMPARE(m_page->maxEdit()->text(), QStringLiteral("42"));
    QCOMPARE(m_page->typeCombo()->currentIndex(), 1);
    QCOMPARE(m_page->intervalCombo()->currentIndex(), 3);
    QCOMPARE(m_page->timeEdit()->text(), span);
    QString uidAfter;
    QCOMPARE(m_page->getSelectedChannel(&uidAfter), selected);
    QCOMPARE(uidAfter, uid);
    QCOMPARE(m_page->typeCombo()->itemText(0), QStringLiteral("TK_AllTemperature"));
}

void TestThermalHistory::rangeChecks()
{
    const int before = journal().size();
    // A minimum above the maximum is refused before anything is sent. Both fields must also be
    // emptied, because a line edit shows its placeholder, here the hint about the range, just
    // while it has no text.
    m_page->minEdit()->setText("60");
    m_page->maxEdit()->setText("40");
    m_page->on_pushButtonSearch_clicked();
    QCOMPARE(m_page->minEdit()->text(), QString());
    QCOMPARE(m_page->maxEdit()->text(), QString());
    QCOMPARE(m_page->minEdit()->placeholderText(), QStringLiteral("TK_InvalidRange"));
    QCOMPARE(m_page->maxEdit()->placeholderText(), QStringLiteral("TK_InvalidRange"));
    QCOMPARE(journal().size(), before);
}

void TestThermalHistory::keywordLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isSent");
    // The limit lies between these two rows: 20 characters are sent, 21 are not. An empty keyword
    // is allowed and searches without one.
    QTest::newRow("21") << 21 << false;
    QTest::newRow("20") << 20 << true;
    QTest::newRow("empty") << 0 << true;
}

void TestThermalHistory::keywordLength()
{
    QFETCH(int, length);
    QFETCH(bool, isSent);
    const int before = journal().size();
    m_page->keywordEdit()->setText(QString(length, QLatin1Char('k')));
    m_page->on_pushButtonSearch_clicked();
    // A refused keyword leaves the count unchanged, and an accepted one adds a single request.
    QCOMPARE(journal().size(), before + (isSent ? 1 : 0));
    if (isSent) {
        const QJsonObject query = lastSent().value("query").toObject();
        QCOMPARE(query.value("key_word").toString(), QString(length, QLatin1Char('k')));
    }
}

void TestThermalHistory::deviceAndChannelQueries()
{
    // DEV00017 has two channels: one node, the copy of its first channel.
    const QString device = keyOf("Thermal camera 17");
    QVERIFY(!device.isEmpty());
    QVERIFY(m_page->selectDeviceNode(device));
    m_page->on_pushButtonSearch_clicked();
    QJsonObject query = lastSent().value("query").toObject();
    const int kind = m_page->getSelectedChannel();
    // The node may report either code. With 2 the request names no channels and the area list
    // keeps its single first entry; any other code than 2 must be 3.
    if (kind == 2) {
        QCOMPARE(query.value("channel_uids").toArray().size(), 0);
        QCOMPARE(m_page->areaCombo()->count(), 1);
    } else {
        QCOMPARE(kind, 3);
    }

    // A single-channel camera: its channel entry and its areas in id order.
    const QString camera = keyOf("Thermal camera 18");
    QVERIFY(m_page->selectDeviceNode(camera));
    QCOMPARE(m_page->getSelectedChannel(), 3);
    QVERIFY(m_page->areaCombo()->count() > 1);
    QList<int> ids;
    // Starts at 1 because the first entry stands for no single area. The item data of the others
    // is the area id.
    for (int i = 1; i < m_page->areaCombo()->count(); ++i)
        ids << m_page->areaCombo()->itemData(i).toInt();
    QList<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(ids, sorted);
    // Entry 1 belongs to the first id collected, which is why the request must carry exactly that
    // id.
    m_page->areaCombo()->setCurrentIndex(1);
    m_page->on_pushButtonSearch_clicked();
    query = lastSent().value("query").toObject();
    const QJsonArray channels = query.value("channel_uids").toArray();
    QCOMPARE(channels.size(), 1);
    const QJsonObject channel = channels.first().toObject();
    // A channel is sent with three identifiers: its uid, the id of the unit logged in to and its
    // numeric id. The last two are compared with what the client itself reports.
    QCOMPARE(channel.value("channel_uid").toString(), QStringLiteral("DEV00018_001"));
    QCOMPARE(channel.value("cmu_id").toString(), KptClient::getInstance()->getLoginCMUID());
    QCOMPARE(channel.value("channel_id").toInt(),
        KptClient::getInstance()->getChannelByUid("DEV00018_001")->get_id());
    QCOMPARE(query.value("area_ids").toArray(), QJsonArray({ ids.first() }));
}

void TestThermalHistory::alarmOnlyWithKeyword()
{
    // The transformer (alarm 60) pushed over its alarm value and read once,
    // which keeps the reading as history.
    QVERIFY(m_platform->control({ "thermal", "--channel", "DEV00011_001", "--area", "2", "--base", "70" }));
    OstrelGetThermalAreaTemperatureRequestMessage read;
    read.setChannelUID("DEV00011_001");
    OstrelGetThermalAreaTemperatureResponseMessage answer;
    QVERIFY(KPTClientInfraredManager::getInstance()->getThermalAreaTemperature(read, answer));
    // Brings the area back below its alarm value of 60, so that later readings are normal again;
    // the reading of 70 is already in the history.
    QVERIFY(m_platform->control({ "thermal", "--channel", "DEV00011_001", "--area", "2", "--base", "48" }));
    // The span ends a minute ahead, so that the reading made a moment ago surely falls inside it.
    m_page->slotCalendarChanged(QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime().addSecs(60));
    m_page->minEdit()->setText("0");
    // The default maximum of 55.8 would filter out the reading of about 70.
    m_page->maxEdit()->setText("200");
    m_page->typeCombo()->setCurrentIndex(1);
    m_page->keywordEdit()->setText("Transformer");
    m_page->on_pushButtonSearch_clicked();
    const QJsonObject query = lastSent().value("query").toObject();
    // The second entry of the type list travels as 2, so the value sent isn't the combo index.
    QCOMPARE(query.value("temperature_type").toInt(), 2);
    QCOMPARE(query.value("key_word").toString(), QStringLiteral("Transformer"));
    // Without this check an empty result would pass, as the loop below would have nothing to look
    // at.
    QVERIFY(!m_page->shownRows().isEmpty());
    for (const ZqTableDataList &row : m_page->shownRows()) {
        QCOMPARE(row.at(4).text, QStringLiteral("Transformer"));
        // Every maximum shown is at or above its alarm value: red.
        QVERIFY(row.at(5).label.startsWith("<font color=\"red\""));
    }
}

void TestThermalHistory::runningNumbersAndRedMaximum()
{
    ST_HistAreaTemperature at;
    at.device_name = "Cam";
    at.area_name = "<b>a</b>";
    at.record_time = "2026-12-01 10:00:00";
    at.preset_number = 1;
    at.max_temperature = 37.3f;
    // Equal to the maximum on purpose: reaching the alarm value already counts as red, while 37.2
    // in the second record stays plain.
    at.alarm_temperature = 37.3f;
    at.min_temperature = 35.9f;
    at.ave_temperature = 36.0f;
    ST_HistAreaTemperature below = at;
    below.max_temperature = 37.2f;
    // Page 3 with 50 rows a page starts at (3 - 1) * 50 + 1 = 101.
    const QList<ZqTableDataList> rows = ThermalHistoryTemperatureWidget::rowsOf({ at, below }, 3, 50);
    QCOMPARE(rows.at(0).at(0).text, QStringLiteral("101"));
    QCOMPARE(rows.at(1).at(0).text, QStringLiteral("102"));
    QCOMPARE(rows.at(0).at(3).text, QStringLiteral("1"));
    QCOMPARE(rows.at(0).at(5).label, QStringLiteral("<font color=\"red\" size= \"3\">37.3</font>"));
    // A cell uses either its label or its text: the red maximum leaves the text empty, and the
    // plain one leaves the label empty.
    QCOMPARE(rows.at(0).at(5).text, QString());
    QCOMPARE(rows.at(1).at(5).label, QString());
    QCOMPARE(rows.at(1).at(5).text, QStringLiteral("37.2"));
    QCOMPARE(rows.at(0).at(8).text, QStringLiteral("37.3"));

    // Paging through the page numbers rows after the earlier pages.
    m_page->minEdit()->setText("0");
    m_page->maxEdit()->setText("200");
    m_page->on_pushButtonSearch_clicked();
    // Needs more than 100 matching records on the platform, or the third page would be empty. The
    // wide temperature range set above lets more of them match.
    m_page->slotGoToPage(3, 50);
    QCOMPARE(lastSent().value("page_num").toInt(), 3);
    QVERIFY(!m_page->shownRows().isEmpty());
    QCOMPARE(m_page->shownRows().first().first().text, QStringLiteral("101"));
}

void TestThermalHistory::failureShowsErrorText()
{
    // Makes the platform answer this request with an error code; cleanup() withdraws it.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetThermalHistoryAreaTemperatureRequestMessage",
        "--code", "-6047" }));
    // A failed search must leave the rows of the last successful one in place, so their number is
    // compared at the end.
    const int rows = m_page->shownRows().size();
    m_page->on_pushButtonSearch_clicked();
    QVERIFY(!m_page->tipsAsked().last().isEmpty());
    // The exact wording of the error is left open: the tip just has to say something and must not
    // report success.
    QVERIFY(m_page->tipsAsked().last() != QStringLiteral("TK_SearchFinished"));
    QCOMPARE(m_page->shownRows().size(), rows);
}

CORVANE_TEST_MAIN(TestThermalHistory)
#include "tst_thermalhistory.moc"

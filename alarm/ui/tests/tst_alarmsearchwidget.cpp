/*
 * Checks an AlarmSearchWidget against a demo platform started on a seeded fixture, comparing the
 * table with the requests that reached the platform. One logged-in platform serves the whole run,
 * while init() and cleanup() give each test its own page. A test normally fills the page through
 * search(), calls its slots directly and then reads the table, a signal spy or the request
 * journal. Journal and alarm states outlast a test, so tests look at the last journal entry or at
 * a difference in count.
 */
#include "AlarmSearchProcessDlg.h"
#include "AlarmSearchWidget.h"
#include "CorvaneTestMain.h"
#include "FormAlarmVideoWidget.h"
#include "KptClientAlarmManager.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char kQueryClass[] = "OstrelGetAlarmMessageRequestMessage";
// Takes in both seeded alarms, of 2019 and 2020, and joins start and end with "~" as startSearch()
// gets them.
const QString kWholeRange = QStringLiteral("2000-01-01 00:00:00~2099-12-31 23:59:59");
constexpr int kMotion = 1; // a channel alarm type
constexpr int kUnknownType = 9999;

// The fixture with alarms at known times: a channel alarm at 2020-01-01
// 00:00:10 and one of a type the platform does not list.
QByteArray seed()
{
    // CORVANE_SOURCE_DIR must be defined as a string literal, because it is joined to the path at
    // compile time.
    auto read = [](const QString &name) {
        QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/") + name);
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    };
    QJsonObject fixture = read(QStringLiteral("default-fixture.json"));
    QJsonObject alarms = read(QStringLiteral("alarms.json"));
    QJsonArray rows = alarms.value("alarms").toArray();
    auto alarm = [](const QString &uid, int type, const QString &time) {
        return QJsonObject { { "uid", uid }, { "alarm_type_code", type }, { "rank_code", 1 },
            { "alarm_time", time }, { "device_name", "DVR 2" }, { "channel_name", "DVR 2 CH1" }, { "status", 0 } };
    };
    // Ten seconds after New Year, so that a range starting 15 seconds earlier crosses into another
    // day, month and year.
    rows.append(alarm("DEV00002_001", kMotion, "2020-01-01 00:00:10"));
    rows.append(alarm("DEV00002_001", kUnknownType, "2019-07-01 00:00:00"));
    // Qt's JSON containers are values, so rows is a copy: without putting it back into alarms, and
    // alarms back into fixture, the two new rows would be lost.
    alarms.insert("alarms", rows);
    fixture.insert("alarms", alarms);
    return QJsonDocument(fixture).toJson();
}

} // namespace

// The device, server and channel alarm page against the demo platform:
// numbering and paging, the row buttons of each search type, the download
// range, alarms without uid or of an unknown type, and the reload after a
// batch processing.
class TestAlarmSearchWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageThreeStartsAtRow101();
    void pageSizeBelowTenAsksTen();
    void downloadsThirtySecondsAroundTheAlarm();
    void alarmWithoutUidWarns();
    void unknownTypeReadsUnknow();
    void serverAndDevicePagesShowTheUid_data();
    void serverAndDevicePagesShowTheUid();
    void processingReloadsTheSamePage();

private:
    void search(int type, const QString &range, QVector<int> codes, int state = 0);
    QString keyOfTime(const QString &time) const;

    // Members are destroyed in reverse order, so the directory with the seed file goes after the
    // platform that was given its path.
    QTemporaryDir m_seedDir;
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<AlarmSearchWidget> m_page;
};

void TestAlarmSearchWidget::initTestCase()
{
    const QString seedFile = m_seedDir.filePath(QStringLiteral("seed.json"));
    QFile file(seedFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(seed());
    // Closing flushes QFile's buffer, so the seed is complete on disk before the harness gets its
    // path.
    file.close();
    m_platform = std::make_unique<PlatformHarness>(seedFile);
    QVERIFY(m_platform->login());
    // 120 more channel alarms for the paging.
    QVERIFY(m_platform->control({ "push-alarm", "--uid", "DEV00002_003", "--count", "120" }));
}

// Runs after the last cleanup(), so no page is left when the platform goes.
void TestAlarmSearchWidget::cleanupTestCase()
{
    m_platform.reset();
}

// QtTest calls this before each test function and again for each data row, so no rows, page number
// or open dialog carry over.
void TestAlarmSearchWidget::init()
{
    m_page = std::make_unique<AlarmSearchWidget>();
    m_page->resize(1200, 600);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestAlarmSearchWidget::cleanup()
{
    m_page.reset();
}

// Sets the type first, because the condition passed to startSearch() does not carry it. Callers
// read the table straight afterwards, so they rely on the search being finished when this returns.
// The default state 0 is the status the seeded alarms have.
void TestAlarmSearchWidget::search(int type, const QString &range, QVector<int> codes, int state)
{
    m_page->setAlarmSearchType(type);
    m_page->startSearch({ range, state, QString(), codes });
}

// Looks only through the alarms the page holds at the moment and returns the id of the first match
// as text, the form the row keys have. An empty string means the alarm is not on the loaded page,
// so callers search a narrow range first.
QString TestAlarmSearchWidget::keyOfTime(const QString &time) const
{
    for (const OstrelAlarmMessage &alarm : m_page->alarms()) {
        if (QString::fromStdString(alarm.get_alarm_time()) == time)
            return QString::number(alarm.get_id());
    }
    return QString();
}

// Row numbers run on across pages: page 3 at 50 rows starts at (3 - 1) * 50 + 1 = 101. This needs
// more than 100 matching alarms, hence the 120 pushed in initTestCase().
void TestAlarmSearchWidget::pageThreeStartsAtRow101()
{
    search(3, kWholeRange, { kMotion });
    QVERIFY(m_page->table()->rowCount() > 0);
    QCOMPARE(m_page->table()->getItemText(0, 0), QStringLiteral("1"));
    m_page->slotGoToPage(3, 50);
    QCOMPARE(m_page->table()->rowCount(), int(m_page->alarms().size()));
    QVERIFY(m_page->table()->rowCount() > 0);
    QCOMPARE(m_page->table()->getItemText(0, 0), QStringLiteral("101"));
    // slotGoToPage() counts pages from 1 but the page tool's index counts from 0, so page 3 reads
    // as 2.
    QCOMPARE(m_page->pageTool()->getCurrentPageIndex(), 2);
    // The row's key is the alarm id.
    m_page->table()->tableWidget()->item(0, 0)->setCheckState(Qt::Checked);
    // Just row 0 is ticked, so one key is expected; it also ties the first table row to the first
    // entry of alarms().
    QCOMPARE(m_page->table()->getCheckedRowKeys(), QStringList { QString::number(m_page->alarms().first().get_id()) });
    const QJsonObject sent = m_platform->journalOf(kQueryClass).last()["fields"].toObject();
    QCOMPARE(sent["page_num"].toInt(), 3);
    QCOMPARE(sent["page_size"].toInt(), 50);
    QCOMPARE(sent["state"].toInt(), 0);
}

// Page 0 with size 0 must still give a usable first page: ten rows are asked for and numbering
// starts at 1.
void TestAlarmSearchWidget::pageSizeBelowTenAsksTen()
{
    search(3, kWholeRange, { kMotion });
    m_page->slotGoToPage(0, 0);
    QCOMPARE(m_platform->journalOf(kQueryClass).last()["fields"]["page_size"].toInt(), 10);
    QCOMPARE(m_page->table()->rowCount(), 10);
    QCOMPARE(m_page->table()->getItemText(0, 0), QStringLiteral("1"));
}

// The range reaches 15 seconds to each side of the alarm: 00:00:10 gives 23:59:55 on the day
// before and 00:00:25.
void TestAlarmSearchWidget::downloadsThirtySecondsAroundTheAlarm()
{
    search(3, QStringLiteral("2019-12-31 00:00:00~2020-01-02 00:00:00"), { kMotion });
    const QString key = keyOfTime(QStringLiteral("2020-01-01 00:00:10"));
    QVERIFY(!key.isEmpty());
    // A spy records only what is emitted after it is made, so it has to exist before the button
    // slot runs.
    QSignalSpy downloads(m_page.get(), &AlarmSearchWidget::download);
    m_page->slotOperatorButtonClicked(OperatorDownLoad, key);
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads.first().at(0).toString(), QStringLiteral("DEV00002_001"));
    QCOMPARE(downloads.first().at(1).toString(), QStringLiteral("2019-12-31 23:59:55"));
    QCOMPARE(downloads.first().at(2).toString(), QStringLiteral("2020-01-01 00:00:25"));
    // The clip dialog plays the same 30 seconds.
    QSignalSpy plays(m_page->videoDialog(), &FormAlarmVideoWidget::playWndVideo);
    m_page->slotOperatorButtonClicked(OperatorPlayback, key);
    QCOMPARE(plays.size(), 1);
    QCOMPARE(plays.first().at(3).toString(), QStringLiteral("2019-12-31 23:59:55"));
    QCOMPARE(plays.first().at(5).toString(), QStringLiteral("2020-01-01 00:00:25"));
    QVERIFY(m_page->videoDialog()->isVisible());
    m_page->videoDialog()->slot_close();
}

void TestAlarmSearchWidget::alarmWithoutUidWarns()
{
    // The platform answers once with an alarm that names no channel.
    const QJsonObject alarm { { "id", 777 }, { "uid", "" }, { "alarm_type_code", kMotion },
        { "alarm_time", "2019-06-01 00:00:00" }, { "status", 0 } };
    const QJsonObject paging { { "page_num", 1 }, { "page_size", 20 }, { "page_count", 1 }, { "total_count", 1 } };
    const QJsonObject answer { { "alarms", QJsonArray { alarm } }, { "paging", paging } };
    // Must be set before the search, since it replaces the platform's answer to the next query.
    // The row therefore does not depend on the condition searched for, and its id 777 serves as
    // the key below.
    QVERIFY(m_platform->control({ "answer", "--class", kQueryClass, "--with",
        QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)) }));
    search(3, kWholeRange, { kMotion });
    QCOMPARE(m_page->table()->rowCount(), 1);
    QSignalSpy downloads(m_page.get(), &AlarmSearchWidget::download);
    for (ZqOperatorType type : { OperatorDownLoad, OperatorPlayback }) {
        // Both buttons give the same message, so the first toast is cleared or it would satisfy
        // the second check as well.
        forgetToasts();
        m_page->slotOperatorButtonClicked(type, QStringLiteral("777"));
        QTRY_COMPARE(toastText(), QStringLiteral("OSTREL_ERROR_DB_SET_CHANNEL_EXSIT"));
    }
    QCOMPARE(downloads.size(), 0);
    QVERIFY(!m_page->videoDialog()->isVisible());
}

// An alarm of an unlisted type still gets a row, with a fallback text in the type column, but its
// edit button must neither queue it nor open the process dialog.
void TestAlarmSearchWidget::unknownTypeReadsUnknow()
{
    search(3, QStringLiteral("2019-06-30 00:00:00~2019-07-02 00:00:00"), { kUnknownType });
    QCOMPARE(m_page->table()->rowCount(), 1);
    QCOMPARE(m_page->table()->getItemText(0, 4), QStringLiteral("unknow"));
    m_page->slotOperatorButtonClicked(OperatorEdit, keyOfTime(QStringLiteral("2019-07-01 00:00:00")));
    QCOMPARE(m_page->processDialog()->pendingCount(), 0);
    QVERIFY(!m_page->processDialog()->isVisible());
}

void TestAlarmSearchWidget::serverAndDevicePagesShowTheUid_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("header");
    QTest::newRow("server") << 1 << "TK_ServerUID";
    QTest::newRow("device") << 2 << "TK_AlarmDeviceUID";
}

// Both page kinds show a device uid in the fourth column. A channel uid such as DEV00002_001 has a
// suffix after an underscore, so the underscore must be missing here.
void TestAlarmSearchWidget::serverAndDevicePagesShowTheUid()
{
    QFETCH(int, type);
    QFETCH(QString, header);
    // The fixture's device alarms (type 2) fill both page kinds alike.
    search(type, kWholeRange, { 2 });
    QVERIFY(m_page->table()->rowCount() > 0);
    QTableWidget *table = m_page->table()->tableWidget();
    const int fourth = 3;
    QCOMPARE(table->horizontalHeaderItem(fourth)->text(), header);
    const QString uid = m_page->table()->getItemText(0, 3);
    QVERIFY(uid.startsWith(QStringLiteral("DEV")));
    QVERIFY(!uid.contains(QLatin1Char('_')));
    QWidget *strip = table->cellWidget(0, table->columnCount() - 1);
    QVERIFY(strip);
    // isVisibleTo() asks about the button relative to its strip, so the answer does not depend on
    // the strip itself being on screen. A button that does not exist counts as not shown.
    auto shown = [strip](const char *name) {
        const QPushButton *button = strip->findChild<QPushButton *>(QLatin1String(name));
        return button && button->isVisibleTo(strip);
    };
    QVERIFY(shown("pushButtonEdit"));
    QVERIFY(!shown("pushButtonPlayBack"));
    QVERIFY(!shown("pushButtonDownload"));
}

void TestAlarmSearchWidget::processingReloadsTheSamePage()
{
    search(3, kWholeRange, { kMotion });
    m_page->slotGoToPage(2, 20);
    QCOMPARE(m_page->table()->getItemText(0, 0), QStringLiteral("21"));
    QTableWidget *table = m_page->table()->tableWidget();
    QWidget *strip = table->cellWidget(0, table->columnCount() - 1);
    QVERIFY(strip->findChild<QPushButton *>(QStringLiteral("pushButtonDownload"))->isVisibleTo(strip));
    QVERIFY(strip->findChild<QPushButton *>(QStringLiteral("pushButtonPlayBack"))->isVisibleTo(strip));
    for (int row = 0; row < 2; ++row)
        m_page->table()->tableWidget()->item(row, 0)->setCheckState(Qt::Checked);
    // Copied before the processing, because the reload replaces what alarms() returns and the old
    // ids are compared below.
    const QVector<OstrelAlarmMessage> shown = m_page->alarms();
    m_page->processSelectedAlarms();
    QVERIFY(m_page->batchDialog()->isVisible());
    QCOMPARE(m_page->batchDialog()->alarmList().size(), 2);
    // Counted just before confirming, so that exactly one reload can be proved.
    const int queries = m_platform->journalOf(kQueryClass).size();
    m_page->batchDialog()->on_pushButtonOk_clicked();
    const QJsonArray sent
        = m_platform->journalOf("OstrelSetAlarmMessageRequestMessage").last()["fields"]["alarms"].toArray();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0)["id"].toInt(), shown.at(0).get_id());
    // Page 2 again, and the processed alarms are gone from the unprocessed list.
    const QJsonArray journal = m_platform->journalOf(kQueryClass);
    QCOMPARE(journal.size(), queries + 1);
    QCOMPARE(journal.last()["fields"]["page_num"].toInt(), 2);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ProcessAlarmFinised"));
    QCOMPARE(m_page->table()->getItemText(0, 0), QStringLiteral("21"));
    // Rows 21 and 22 were processed and left the list, so the alarm that was row 23 is expected to
    // move up to row 21.
    QVERIFY(m_page->alarms().first().get_id() != shown.at(0).get_id());
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
CORVANE_TEST_MAIN(TestAlarmSearchWidget)
#include "tst_alarmsearchwidget.moc"

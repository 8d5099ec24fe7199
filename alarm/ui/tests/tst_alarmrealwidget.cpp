#include "AlarmPages.h"
#include "AlarmRealWidget.h"
#include "AlarmSearchProcessDlg.h"
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "FormAlarmVideoWidget.h"
#include "FunctionPageRegistry.h"
#include "KptClientAlarmManager.h"
#include "LogCapture.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const char kChannel[] = "DEV00002_003";

} // namespace

// The real-time alarm page against the demo platform: alarms pushed to the
// session roll into the table newest first, the freeze and clear buttons,
// the page size, and the title bar's report choice.
class TestAlarmRealWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void registersPageEight();
    void alarmTime_data();
    void alarmTime();
    void keepsNewestPageSizeAlarms();
    void unknownTypeGetsNoRow();
    void stopRefreshFreezesAndClearEmpties();
    void showNothingIsStored();
    void editOpensTheChannelAlarm();
    void checkedAlarmsAreQueued();
    void rowButtonsOpenTheClipDialog();
    void batchOfArrivalsRefreshesOnce();
    void checksStayAcrossArrivals();
    void clearShowsOnlyLaterArrivals();
    void shownAgainShowsTheNewest();

private:
    // Pushes count alarms and waits until the page's manager announced the
    // last of them; the ids, oldest first.
    QVector<int> push(int count);
    QStringList columnOne() const;

    std::unique_ptr<PlatformHarness> m_platform;
    AlarmRealWidget *m_page = nullptr;
};

void TestAlarmRealWidget::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KptClientAlarmManager::getInstance();
    // Opening the page on an empty real-time list is no error.
    LogCapture log;
    init();
    cleanup();
    QCOMPARE(log.count(QStringLiteral("row num error")), 0);
}

void TestAlarmRealWidget::cleanupTestCase()
{
    m_platform.reset();
}

void TestAlarmRealWidget::init()
{
    m_page = new AlarmRealWidget;
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    // The page reloads once shortly after its first show: a marker row tells
    // when that reload has replaced the table.
    auto *table = m_page->findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    table->insertNewRow(0, QStringList { QStringLiteral("marker") });
    QTRY_VERIFY_WITH_TIMEOUT(!columnOne().contains(QStringLiteral("marker")), 20000);
}

void TestAlarmRealWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

QVector<int> TestAlarmRealWidget::push(int count)
{
    const QJsonObject answer = m_platform->platform().control(
        { "push-alarm", "--uid", kChannel, "--count", QString::number(count) });
    QVector<int> ids;
    for (const QJsonValue &id : answer["ids"].toArray())
        ids.append(id.toInt());
    if (ids.size() != count)
        return {};
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    QVector<OstrelAlarmMessage> newest;
    PlatformHarness::waitFor([&] {
        newest.clear();
        manager->listRealAlarms(1, 1, newest);
        return !newest.isEmpty() && newest.first().get_id() == ids.last();
    });
    return ids;
}

QStringList TestAlarmRealWidget::columnOne() const
{
    auto *table = m_page->findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    QStringList keys;
    for (int row = 0; row < table->rowCount(); ++row)
        keys.append(table->getItemText(row, 0));
    return keys;
}

void TestAlarmRealWidget::registersPageEight()
{
    registerAlarmPages();
    QVERIFY(FunctionPageRegistry::hasPage(8));
    std::unique_ptr<BaseWidget> page(FunctionPageRegistry::createPage(8));
    QVERIFY(qobject_cast<AlarmRealWidget *>(page.get()));
}

void TestAlarmRealWidget::alarmTime_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one digit fields") << "2020-1-2 3:4:5" << "2020-01-02 03:04:05";
    QTest::newRow("two digit fields") << "2026-11-30 23:59:58" << "2026-11-30 23:59:58";
    QTest::newRow("not a time") << "yesterday" << "";
    QTest::newRow("no such day") << "2026-2-30 1:2:3" << "";
    QTest::newRow("no such hour") << "2026-2-3 24:0:0" << "";
    QTest::newRow("seconds missing") << "2026-2-3 1:2" << "";
    QTest::newRow("field too long") << "2026-2-3 1:2:345" << "";
    QTest::newRow("trailing text") << "2026-2-3 1:2:3 pm" << "";
    QTest::newRow("empty") << "" << "";
}

void TestAlarmRealWidget::alarmTime()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(AlarmRealWidget::formatAlarmTime(stored), shown);
    OstrelAlarmMessage alarm;
    alarm.set_id(7);
    alarm.set_alarm_type_code(1);
    alarm.set_alarm_time(stored.toStdString());
    const QStringList row = AlarmRealWidget::orgaAlarmInfoMsg(alarm);
    QCOMPARE(row.size(), 8);
    QCOMPARE(row.at(1), shown);
    QCOMPARE(row.at(6), QStringLiteral("TK_AlarmUnAccepted"));
}

void TestAlarmRealWidget::keepsNewestPageSizeAlarms()
{
    const QVector<int> ids = push(25);
    QCOMPARE(ids.size(), 25);
    QStringList expected;
    for (int i = ids.size() - 1; i >= 5; --i)
        expected.append(QString::number(ids.at(i)));
    QTRY_COMPARE_WITH_TIMEOUT(columnOne(), expected, 20000);
    QStringList held;
    for (int id : m_page->alarmMap().keys())
        held.append(QString::number(id));
    QStringList sorted = expected;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    QCOMPARE(held, sorted);
}

void TestAlarmRealWidget::unknownTypeGetsNoRow()
{
    const QStringList before = columnOne();
    OstrelAlarmMessage alarm;
    alarm.set_id(900001);
    alarm.set_uid(kChannel);
    alarm.set_alarm_type_code(99999);
    alarm.set_alarm_time("2020-1-2 3:4:5");
    QVERIFY(AlarmRealWidget::orgaAlarmInfoMsg(alarm).isEmpty());
    m_page->slotAlarmNotifyReceived(alarm, 1);
    QCOMPARE(columnOne(), before);
    QVERIFY(!m_page->alarmMap().contains(900001));
}

void TestAlarmRealWidget::stopRefreshFreezesAndClearEmpties()
{
    m_page->slotGoToPage(1, 20);
    const QStringList shown = columnOne();
    QVERIFY(!shown.isEmpty());
    auto *freeze = m_page->findChild<QCheckBox *>(QStringLiteral("checkBoxStopRefresh"));
    freeze->setChecked(true);
    const QVector<int> ids = push(2);
    QCOMPARE(ids.size(), 2);
    QCOMPARE(columnOne(), shown);
    // Unfreezing does not reload.
    freeze->setChecked(false);
    QCOMPARE(columnOne(), shown);

    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButtonClear")), Qt::LeftButton);
    QCOMPARE(columnOne(), QStringList());
    auto *pageSize = m_page->findChild<ZqPageToolView *>(QStringLiteral("widgetPageTool"))
                         ->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"));
    QVERIFY(pageSize);
    pageSize->setCurrentIndex(1); // 50 rows
    QTRY_VERIFY(!columnOne().isEmpty());
    QCOMPARE(columnOne().first(), QString::number(ids.last()));
}

void TestAlarmRealWidget::showNothingIsStored()
{
    auto *mode = m_page->findChild<QComboBox *>(QStringLiteral("comboBoxMsgType"));
    QCOMPARE(mode->count(), 3);
    QCOMPARE(mode->itemText(2), QStringLiteral("TK_ShowNoting"));
    QSignalSpy changed(AppConfigHelper::getInstance(), &AppConfigHelper::signalAlarmConfigChanged);
    mode->setCurrentIndex(2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(AppConfigHelper::getInstance()->getAlarmConfig().AlarmType, 2);
    QSettings ini(AppConfigHelper::getInstance()->getConfigFilePath(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("AlarmSettings/AlarmType")).toInt(), 2);

    // A change made elsewhere moves the combo.
    AppConfigAlarm config = AppConfigHelper::getInstance()->getAlarmConfig();
    config.AlarmType = 1;
    AppConfigHelper::getInstance()->setAlarmConfig(config);
    QCOMPARE(mode->currentIndex(), 1);
}

void TestAlarmRealWidget::editOpensTheChannelAlarm()
{
    registerAlarmPages();
    const QVector<int> ids = push(1);
    QCOMPARE(ids.size(), 1);
    QTRY_COMPARE(columnOne().value(0), QString::number(ids.first()));
    m_page->slotOperatorButtonClicked(OperatorEdit, QString::number(ids.first()));
    auto *dialog = m_page->findChild<OverTemperatureProcessDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->pendingCount(), 1);
    QVERIFY(dialog->isRealAlarm());
    // A motion alarm is a channel alarm: the video page with its title line.
    QTRY_VERIFY(dialog->findChild<QLabel *>(QStringLiteral("labelVideoTitle"))->text().contains(QStringLiteral("DVR 2")));
    QCOMPARE(dialog->dialogType(), 2);
}

void TestAlarmRealWidget::checkedAlarmsAreQueued()
{
    registerAlarmPages();
    auto *table = m_page->findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    auto *process = m_page->findChild<QPushButton *>(QStringLiteral("pushButtonProcess"));
    // Nothing checked: a warning, no dialog.
    QTest::mouseClick(process, Qt::LeftButton);
    QVERIFY(!m_page->findChild<AlarmSearchProcessDlg *>());

    const QVector<int> ids = push(2);
    QCOMPARE(ids.size(), 2);
    QTRY_COMPARE(columnOne().value(0), QString::number(ids.last()));
    for (int row = 0; row < 2; ++row)
        table->tableWidget()->item(row, 0)->setCheckState(Qt::Checked);
    QCOMPARE(table->getCheckedRowKeys().size(), 2);
    QTest::mouseClick(process, Qt::LeftButton);
    // The checked alarms go to the batch dialog together.
    auto *dialog = m_page->findChild<AlarmSearchProcessDlg *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->mode(), int(AlarmSearchProcessDlg::AlarmListMode));
    QCOMPARE(dialog->alarmList().size(), 2);
    QCOMPARE(dialog->alarmList().first().get_id(), ids.last());
}

void TestAlarmRealWidget::rowButtonsOpenTheClipDialog()
{
    const QVector<int> ids = push(1);
    QCOMPARE(ids.size(), 1);
    QTRY_COMPARE(columnOne().value(0), QString::number(ids.last()));
    FormAlarmVideoWidget *clip = m_page->videoDialog();
    QVERIFY(!clip->isVisible());
    m_page->slotOperatorButtonClicked(OperatorPlayReal, QString::number(ids.last()));
    QVERIFY(clip->isVisible());
    QCOMPARE(clip->videoKind(), int(FormAlarmVideoWidget::kLive));
    QCOMPARE(clip->channelUid(), QString::fromLatin1(kChannel));
    clip->slot_close();
    m_page->slotOperatorButtonClicked(OperatorPlayback, QString::number(ids.last()));
    QVERIFY(clip->isVisible());
    QCOMPARE(clip->videoKind(), int(FormAlarmVideoWidget::kClip));
    QSignalSpy downloads(m_page, &AlarmRealWidget::download);
    clip->slot_download();
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads.first().at(0).toString(), QString::fromLatin1(kChannel));
    clip->slot_close();
}

// A storm's batch of alarms, all handled in one event-loop turn, refreshes
// the table once; only the rows in view get their buttons.
void TestAlarmRealWidget::batchOfArrivalsRefreshesOnce()
{
    auto *pageSize = m_page->findChild<ZqPageToolView *>(QStringLiteral("widgetPageTool"))
                         ->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"));
    pageSize->setCurrentIndex(2); // 100 rows
    QTRY_COMPARE(m_page->alarmMap().size(), qMin(100, KptClientAlarmManager::getInstance()->getRealAlarmCount()));
    const int before = m_page->arrivalRefreshCount();
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    for (int id = 1; id <= 300; ++id) {
        OstrelAlarmInfo alarm;
        alarm.set_id(800000 + id);
        alarm.set_uid(kChannel);
        alarm.set_alarm_type_code(1);
        alarm.set_alarm_time("2024-5-6 7:8:9");
        manager->slotAlarmNotifyReceived(alarm);
    }
    QTRY_COMPARE(m_page->arrivalRefreshCount(), before + 1);
    QCOMPARE(columnOne().size(), 100);
    QCOMPARE(columnOne().first(), QStringLiteral("800300"));
    QCOMPARE(columnOne().last(), QStringLiteral("800201"));
    QCOMPARE(m_page->alarmMap().size(), 100);
    auto *table = m_page->findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    QVERIFY(table->deferredRowCount() > 0); // rows out of view have no buttons yet
    QCOMPARE(m_page->arrivalRefreshCount(), before + 1);
}

void TestAlarmRealWidget::checksStayAcrossArrivals()
{
    const QVector<int> ids = push(2);
    QCOMPARE(ids.size(), 2);
    QTRY_COMPARE(columnOne().value(0), QString::number(ids.last()));
    auto *table = m_page->findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    table->tableWidget()->item(1, 0)->setCheckState(Qt::Checked);
    const QVector<int> later = push(1);
    QCOMPARE(later.size(), 1);
    QTRY_COMPARE(columnOne().value(0), QString::number(later.last()));
    QCOMPARE(table->getCheckedRowKeys(), QStringList { QString::number(ids.first()) });
}

void TestAlarmRealWidget::clearShowsOnlyLaterArrivals()
{
    QCOMPARE(push(2).size(), 2);
    QTRY_VERIFY(!columnOne().isEmpty());
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButtonClear")), Qt::LeftButton);
    QCOMPARE(columnOne(), QStringList());
    const QVector<int> later = push(2);
    QCOMPARE(later.size(), 2);
    QTRY_COMPARE(columnOne(), QStringList({ QString::number(later.last()), QString::number(later.first()) }));
}

// Alarms that came while the page was hidden show when it is shown again.
void TestAlarmRealWidget::shownAgainShowsTheNewest()
{
    m_page->hide();
    const QVector<int> ids = push(3);
    QCOMPARE(ids.size(), 3);
    QVERIFY(!columnOne().contains(QString::number(ids.last())));
    m_page->show();
    QCOMPARE(columnOne().value(0), QString::number(ids.last()));
}

CORVANE_TEST_MAIN(TestAlarmRealWidget)
#include "tst_alarmrealwidget.moc"

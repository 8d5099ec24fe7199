#include "AlarmPages.h"
#include "AlarmRealWidget.h"
#include "AlarmSearchProcessDlg.h"
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "FormAlarmVideoWidget.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "LogCapture.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "ToastHistory.h"
#include "ZqPageToolView.h"
#include "ZqTableColumnOperator.h"
#include "ZqTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QWindow>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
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
    void raisedAlarmsGetRowsAndOpen_data();
    void raisedAlarmsGetRowsAndOpen();
    void stopRefreshFreezesAndClearEmpties();
    void showNothingIsStored();
    void editOpensTheChannelAlarm();
    void checkedAlarmsAreQueued();
    void rowButtonsOpenTheClipDialog();
    void videoButtonsOnlyWhereAChannelIs();
    void batchOfArrivalsRefreshesOnce();
    void checksStayAcrossArrivals();
    void clearShowsOnlyLaterArrivals();
    void shownAgainShowsTheNewest();
    void rowsAndTicksHoldUnderThePointerInAStorm();
    void anEmptyTableFillsUnderThePointer();
    void heldNoteShowsOnlyWhileItIsTrue();
    void rowButtonActsForTheAlarmItShowedWhenPressed();
    void processingKeepsTheFreezeAndTheOtherTicks();
    void processedAlarmNeverComesBack_data();
    void processedAlarmNeverComesBack();
    void queuedAlarmProcessedElsewhereLeavesTheDialog_data();
    void queuedAlarmProcessedElsewhereLeavesTheDialog();
    void batchLeavesOutWhatWasProcessedElsewhere();

private:
    // Starts a storm of count alarms at rate a second on the platform;
    // stormArrived() counts those the page's manager announced since.
    void startStorm(int count, int rate);
    bool waitForStorm(int count);
    // Holds the pointer over a widget of the page (or moves it away from
    // the table onto another widget), as the operator's mouse would.
    void pointAt(QWidget *widget);
    ZqTableView *table() const;
    QStringList tickedKeys() const;
    void tick(int row);
    int m_stormArrived = 0;
    QMetaObject::Connection m_stormCounter;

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
    disconnect(m_stormCounter);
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

void TestAlarmRealWidget::raisedAlarmsGetRowsAndOpen_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("idKey");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("dialogType");
    QTest::newRow("over-temperature") << QStringList { "overtemp", "--channel", kChannel, "--user", "admin" }
                                      << "id" << "TK_AlarmBodyTemperature" << 0;
    QTest::newRow("comparison") << QStringList { "compare", "--channel", kChannel, "--user", "admin" } << "id"
                                << "TK_AlarmFace" << 1;
    // DEV00014_001's strategies raise an alarm for a plate in no library.
    QTest::newRow("plate") << QStringList { "plate", "--channel", "DEV00014_001", "--plate", "ZZ9999", "--user",
        "admin" } << "alarm_ids" << "TK_AlarmPlate" << 2;
}

// The alarms the platform raises with a snapshot come as alarms like any
// other: a row on the page, and its Edit opens the page of its kind with
// the alarm's own data (the over-temperature row by the alarm's id).
void TestAlarmRealWidget::raisedAlarmsGetRowsAndOpen()
{
    QFETCH(QStringList, command);
    QFETCH(QString, idKey);
    QFETCH(QString, typeName);
    QFETCH(int, dialogType);
    registerAlarmPages();
    const QJsonObject answer = m_platform->platform().control(command);
    QVERIFY2(answer["ok"].toBool(), qPrintable(answer["error"].toString()));
    const QJsonValue ids = answer[idKey];
    const int id = ids.isArray() ? ids.toArray().first().toInt() : ids.toInt();
    QVERIFY(id > 0);
    QTRY_COMPARE_WITH_TIMEOUT(columnOne().value(0), QString::number(id), 20000);
    auto *table = m_page->findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    QCOMPARE(table->getItemText(0, 4), typeName);
    m_page->slotOperatorButtonClicked(OperatorEdit, QString::number(id));
    auto *dialog = m_page->findChild<OverTemperatureProcessDialog *>();
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->dialogType(), dialogType);
    if (dialogType != 2) // the row was found and its pictures are on their way
        QTRY_VERIFY(dialog->lastDownloadTask() >= 0);
    dialog->on_pushButtonCancel_clicked();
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

// A server's alarm (and a device's) names no channel: its row offers
// processing only; a channel's row offers playback and live too.
void TestAlarmRealWidget::videoButtonsOnlyWhereAChannelIs()
{
    const QJsonObject server = m_platform->platform().control({ "push-alarm", "--server", "CMU-0001" });
    QVERIFY2(server["ok"].toBool(), qPrintable(server["error"].toString()));
    const QJsonObject device = m_platform->platform().control({ "push-alarm", "--uid", "DEV00002" });
    QVERIFY2(device["ok"].toBool(), qPrintable(device["error"].toString()));
    const QVector<int> channel = push(1);
    QCOMPARE(channel.size(), 1);
    QTRY_COMPARE(columnOne().value(0), QString::number(channel.first()));
    QTRY_VERIFY(columnOne().contains(QString::number(server["ids"].toArray().first().toInt())));
    auto *table = m_page->findChild<ZqTableView *>(QStringLiteral("widgetTable"));
    const auto buttonsOf = [&](int id) {
        const int row = table->findRowByKey(QString::number(id));
        auto *strip = row < 0 ? nullptr
                              : qobject_cast<ZqTableColumnOperator *>(
                                  table->tableWidget()->cellWidget(row, table->tableWidget()->columnCount() - 1));
        return strip ? strip->operatorTypes() : -1;
    };
    QCOMPARE(buttonsOf(server["ids"].toArray().first().toInt()), int(OperatorEdit));
    QCOMPARE(buttonsOf(device["ids"].toArray().first().toInt()), int(OperatorEdit));
    QCOMPARE(buttonsOf(channel.first()), OperatorEdit | OperatorPlayback | OperatorPlayReal);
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

void TestAlarmRealWidget::startStorm(int count, int rate)
{
    disconnect(m_stormCounter);
    m_stormArrived = 0;
    m_stormCounter = connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived,
        this, [this](OstrelAlarmMessage alarm, int) { m_stormArrived += alarm.get_id() != 0 ? 1 : 0; });
    const QJsonObject answer = m_platform->platform().control({ "push-alarm", "--uid", kChannel, "--count",
        QString::number(count), "--rate", QString::number(rate) });
    QVERIFY(answer["ok"].toBool());
}

bool TestAlarmRealWidget::waitForStorm(int count)
{
    // Every alarm must come; how soon is not checked here. A storm of 600
    // costs the sanitizer build seconds of a core, which a machine loaded
    // several times over stretches past a minute.
    return PlatformHarness::waitFor([&] { return m_stormArrived >= count; }, 300000);
}

void TestAlarmRealWidget::pointAt(QWidget *widget)
{
    QWindow *window = m_page->window()->windowHandle();
    const QPoint at = widget->mapTo(m_page->window(), widget->rect().center());
    // The pointer enters the window first, as the display server reports
    // it (the offscreen platform does not); then it moves inside.
    if (!m_page->underMouse()) {
        QEnterEvent enter(at, at, window->mapToGlobal(at));
        QCoreApplication::sendEvent(window, &enter);
    }
    QTest::mouseMove(window, at);
}

ZqTableView *TestAlarmRealWidget::table() const
{
    return m_page->findChild<ZqTableView *>(QStringLiteral("widgetTable"));
}

QStringList TestAlarmRealWidget::tickedKeys() const
{
    return table()->getCheckedRowKeys();
}

void TestAlarmRealWidget::tick(int row)
{
    table()->tableWidget()->item(row, 0)->setCheckState(Qt::Checked);
}

// An operator ticking alarms while 2,000 a second arrive: while his pointer
// is over the table its rows are not rewritten; the alarms he ticked stay
// ticked and on the page once he leaves it for the Process button, below
// the newest; the batch dialog names exactly them.
void TestAlarmRealWidget::rowsAndTicksHoldUnderThePointerInAStorm()
{
    registerAlarmPages();
    QCOMPARE(push(3).size(), 3);
    QTRY_COMPARE(columnOne().size(), qMin(20, KptClientAlarmManager::getInstance()->getRealAlarmCount()));
    pointAt(table()->tableWidget()->viewport());
    QTRY_VERIFY(m_page->isOperatorAtTable());
    const QStringList shown = columnOne();
    const int storm = 600;
    startStorm(storm, 2000);
    // Three ticks, each after more than a page of alarms came.
    for (int row = 0; row < 3; ++row) {
        QVERIFY(waitForStorm((row + 1) * 50));
        tick(row);
        QCOMPARE(columnOne(), shown);
    }
    QVERIFY(waitForStorm(storm));
    QCOMPARE(columnOne(), shown);
    auto *held = m_page->findChild<QLabel *>(QStringLiteral("labelRefreshHeld"));
    QVERIFY(held->isVisible());
    const QStringList ticked = shown.mid(0, 3);
    QCOMPARE(tickedKeys(), ticked);

    // Off to the Process button: the newest alarms come, the ticked ones stay.
    auto *process = m_page->findChild<QPushButton *>(QStringLiteral("pushButtonProcess"));
    pointAt(process);
    QVector<OstrelAlarmMessage> newest;
    KptClientAlarmManager::getInstance()->listRealAlarms(1, 1, newest);
    QTRY_COMPARE(columnOne().value(0), QString::number(newest.first().get_id()));
    QVERIFY(!held->isVisible());
    QCOMPARE(columnOne().size(), 20);
    QCOMPARE(columnOne().mid(17), ticked);
    QCOMPARE(tickedKeys(), ticked);
    QTest::mouseClick(process, Qt::LeftButton);
    auto *dialog = m_page->findChild<AlarmSearchProcessDlg *>();
    QVERIFY(dialog && dialog->isVisible());
    QStringList processed;
    for (const OstrelAlarmMessage &alarm : dialog->alarmList())
        processed.append(QString::number(alarm.get_id()));
    QCOMPARE(processed, ticked);
    auto *names = dialog->findChild<QListWidget *>(QStringLiteral("listWidgetAlarms"));
    QCOMPARE(names->count(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(names->item(i)->text().contains(QStringLiteral(" %1 ").arg(ticked.at(i))),
            qPrintable(names->item(i)->text()));
        // Whole, not cut at the list's edge.
        QVERIFY(names->fontMetrics().horizontalAdvance(names->item(i)->text()) <= names->viewport()->width());
    }
    dialog->on_pushButtonCancel_clicked();
}

// The page opened (or cleared) under a resting pointer: the first alarms
// show, as there is no row they could move; the next ones wait.
void TestAlarmRealWidget::anEmptyTableFillsUnderThePointer()
{
    QCOMPARE(push(1).size(), 1);
    QTRY_VERIFY(!columnOne().isEmpty());
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButtonClear")), Qt::LeftButton);
    QCOMPARE(columnOne(), QStringList());
    pointAt(table()->tableWidget()->viewport());
    QTRY_VERIFY(m_page->isOperatorAtTable());
    const QVector<int> first = push(1);
    QCOMPARE(first.size(), 1);
    QTRY_COMPARE(columnOne(), QStringList { QString::number(first.last()) });
    QVERIFY(m_page->isOperatorAtTable());
    auto *held = m_page->findChild<QLabel *>(QStringLiteral("labelRefreshHeld"));
    QVERIFY(!held->isVisible());
    QCOMPARE(push(1).size(), 1);
    QTRY_VERIFY(held->isVisible());
    QCOMPARE(columnOne(), QStringList { QString::number(first.last()) });
}

// "New alarms wait while the pointer is on the list" shows while the
// pointer on the list holds arrivals back, and only then: Stop refreshing
// turned on (which freezes the list for another reason) or the page hidden
// takes it away at once, and it does not come back while frozen.
void TestAlarmRealWidget::heldNoteShowsOnlyWhileItIsTrue()
{
    QCOMPARE(push(1).size(), 1);
    QTRY_VERIFY(!columnOne().isEmpty());
    pointAt(table()->tableWidget()->viewport());
    QTRY_VERIFY(m_page->isOperatorAtTable());
    auto *held = m_page->findChild<QLabel *>(QStringLiteral("labelRefreshHeld"));
    QCOMPARE(push(1).size(), 1);
    QTRY_VERIFY(held->isVisible());
    auto *freeze = m_page->findChild<QCheckBox *>(QStringLiteral("checkBoxStopRefresh"));
    freeze->click();
    QVERIFY(freeze->isChecked());
    QVERIFY(!held->isVisible());
    QCOMPARE(push(2).size(), 2);
    QVERIFY(PlatformHarness::settleNotifications());
    QTest::qWait(5 * AlarmRealWidget::kRefreshIntervalMs);
    QVERIFY(!held->isVisible());
    freeze->click();
    QVERIFY(!freeze->isChecked());
    QCOMPARE(push(1).size(), 1);
    QTRY_VERIFY(held->isVisible());
    m_page->hide();
    QVERIFY(held->isHidden());
    m_page->show();
}

// A row's button pressed on one alarm and released after a refresh rewrote
// the row acts for the alarm pressed on; the dialog names it by number,
// second-exact time, device and channel.
void TestAlarmRealWidget::rowButtonActsForTheAlarmItShowedWhenPressed()
{
    registerAlarmPages();
    QCOMPARE(push(1).size(), 1);
    QTRY_VERIFY(!columnOne().isEmpty());
    const QString pressed = columnOne().first();
    const OstrelAlarmMessage alarm = m_page->alarmMap().value(pressed.toInt());
    auto *strip = qobject_cast<ZqTableColumnOperator *>(
        table()->tableWidget()->cellWidget(0, table()->columnCount() - 1));
    QVERIFY(strip);
    QPushButton *edit = strip->button(OperatorEdit);
    const int refreshes = m_page->arrivalRefreshCount();
    auto *held = m_page->findChild<QLabel *>(QStringLiteral("labelRefreshHeld"));
    QTest::mousePress(edit, Qt::LeftButton);
    startStorm(200, 2000);
    QVERIFY(waitForStorm(200));
    // The storm reached the page: rewritten, or held for the pointer.
    QTRY_VERIFY(m_page->arrivalRefreshCount() > refreshes || held->isVisible());
    QTest::mouseRelease(edit, Qt::LeftButton);
    auto *dialog = m_page->findChild<OverTemperatureProcessDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->pendingCount(), 1);
    auto *titleLabel = dialog->findChild<QLabel *>(QStringLiteral("labelVideoTitle"));
    QTRY_VERIFY(titleLabel->text().contains(QStringLiteral("DVR 2")));
    const QString title = titleLabel->text();
    for (const QString &part : { QStringLiteral(" %1 ").arg(pressed),
             AlarmRealWidget::formatAlarmTime(QString::fromStdString(alarm.get_alarm_time())),
             QStringLiteral("DVR 2"), QString::fromStdString(alarm.get_channel_name()) })
        QVERIFY2(!part.trimmed().isEmpty() && title.contains(part), qPrintable(title + " / " + part));
}

// Processing one alarm, then a batch, with Stop refreshing on in a storm:
// the processed rows leave, every other row stays where it was with its
// tick, Stop refreshing stays on, and each dialog starts with an empty note.
void TestAlarmRealWidget::processingKeepsTheFreezeAndTheOtherTicks()
{
    registerAlarmPages();
    QCOMPARE(push(5).size(), 5);
    QTRY_COMPARE(columnOne().size(), qMin(20, KptClientAlarmManager::getInstance()->getRealAlarmCount()));
    auto *freeze = m_page->findChild<QCheckBox *>(QStringLiteral("checkBoxStopRefresh"));
    QTest::mouseClick(freeze, Qt::LeftButton);
    QVERIFY(freeze->isChecked());
    QStringList shown = columnOne();
    startStorm(400, 2000);
    tick(1);
    tick(2);
    tick(3);

    // One alarm through its row's button.
    m_page->slotOperatorButtonClicked(OperatorEdit, shown.at(0));
    auto *single = m_page->findChild<OverTemperatureProcessDialog *>();
    QVERIFY(single && single->isVisible());
    QTRY_VERIFY(single->findChild<QLabel *>(QStringLiteral("labelVideoTitle"))->text().contains(shown.at(0)));
    QVERIFY(single->findChild<QTextEdit *>(QStringLiteral("textEditNote"))->toPlainText().isEmpty());
    single->on_pushButtonConfirm_clicked();
    QVERIFY(waitForStorm(100));
    shown.removeAt(0);
    QCOMPARE(columnOne(), shown);
    QCOMPARE(tickedKeys(), shown.mid(0, 3));
    QVERIFY(freeze->isChecked());

    // The batch, with a note; then opened again, its note is empty.
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButtonProcess")), Qt::LeftButton);
    auto *batch = m_page->findChild<AlarmSearchProcessDlg *>();
    QVERIFY(batch && batch->isVisible());
    QCOMPARE(batch->alarmList().size(), 3);
    auto *note = batch->findChild<QTextEdit *>(QStringLiteral("textEditNote"));
    QVERIFY(note->toPlainText().isEmpty());
    note->setPlainText(QStringLiteral("checked on site"));
    batch->on_pushButtonOk_clicked();
    QVERIFY(!batch->isVisible());
    QVERIFY(waitForStorm(400));
    QVERIFY(PlatformHarness::settleNotifications());
    QCoreApplication::processEvents();
    shown = shown.mid(3);
    QCOMPARE(columnOne(), shown);
    QVERIFY(tickedKeys().isEmpty());
    QVERIFY(freeze->isChecked());
    tick(0);
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButtonProcess")), Qt::LeftButton);
    QVERIFY(batch->isVisible());
    QVERIFY(note->toPlainText().isEmpty());
    batch->on_pushButtonCancel_clicked();
}

void TestAlarmRealWidget::processedAlarmNeverComesBack_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isOverTemperature");
    for (const char *path : { "row button", "several at once", "title-bar dialog", "search page" }) {
        QTest::addRow("%s, channel alarm", path) << QString::fromLatin1(path) << false;
        QTest::addRow("%s, over-temperature alarm", path) << QString::fromLatin1(path) << true;
    }
}

// An alarm the operator ticked and then processed, whichever way: its row
// leaves the page, and neither another dialog opened and closed (a clip)
// nor the refreshes of later arrivals bring it back "Not processed".
void TestAlarmRealWidget::processedAlarmNeverComesBack()
{
    QFETCH(QString, path);
    QFETCH(bool, isOverTemperature);
    registerAlarmPages();
    const QVector<int> other = push(1);
    QCOMPARE(other.size(), 1);
    int id = 0;
    if (isOverTemperature) {
        const QJsonObject answer = m_platform->platform().control(
            { "overtemp", "--channel", kChannel, "--user", "admin" });
        QVERIFY2(answer["ok"].toBool(), qPrintable(answer["error"].toString()));
        id = answer["id"].toInt();
    } else {
        const QVector<int> pushed = push(1);
        QCOMPARE(pushed.size(), 1);
        id = pushed.first();
    }
    const QString key = QString::number(id);
    QTRY_VERIFY_WITH_TIMEOUT(columnOne().contains(key), 20000);
    tick(columnOne().indexOf(key));
    QCOMPARE(tickedKeys(), QStringList { key });
    const OstrelAlarmMessage alarm = m_page->alarmMap().value(id);
    QCOMPARE(alarm.get_id(), id);
    const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(alarm.get_alarm_type_code());
    QVERIFY(type);

    // The one-alarm dialog of the row button or of the title bar.
    const auto confirmIn = [&](OverTemperatureProcessDialog *dialog) {
        QVERIFY(dialog && dialog->isVisible());
        // The alarm is shown: its over-temperature row read, or its title.
        if (isOverTemperature) {
            QTRY_VERIFY(dialog->dialogType() == 0 && dialog->lastDownloadTask() >= 0);
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEditTemerature"))->setText(QStringLiteral("37.5"));
        } else {
            QTRY_VERIFY(dialog->findChild<QLabel *>(QStringLiteral("labelVideoTitle"))->text().contains(key));
        }
        QSignalSpy finished(dialog, &OverTemperatureProcessDialog::signalAlarmFinished);
        dialog->on_pushButtonConfirm_clicked();
        QCOMPARE(finished.size(), 1);
    };
    std::unique_ptr<QWidget> elsewhere; // a dialog the page does not own
    if (path == QLatin1String("row button")) {
        m_page->slotOperatorButtonClicked(OperatorEdit, key);
        confirmIn(m_page->findChild<OverTemperatureProcessDialog *>());
    } else if (path == QLatin1String("several at once")) {
        QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButtonProcess")), Qt::LeftButton);
        AlarmSearchProcessDlg *batch = m_page->batchDialog();
        QVERIFY(batch && batch->isVisible());
        batch->on_pushButtonOk_clicked();
        QVERIFY(!batch->isVisible());
    } else if (path == QLatin1String("title-bar dialog")) {
        auto *dialog = new OverTemperatureProcessDialog;
        elsewhere.reset(dialog);
        dialog->appendAlarm({ type->get_alarm_type_flag(), QVariant::fromValue(alarm) }, true);
        confirmIn(dialog);
    } else {
        // The search pages' batch dialog: over-temperature alarms by id with
        // the temperature form, the others as alarm records.
        auto *dialog = new AlarmSearchProcessDlg;
        elsewhere.reset(dialog);
        if (isOverTemperature)
            dialog->openDialog(QMap<int, OstrelAlarmMessage> { { id, alarm } });
        else
            dialog->openDialog(QVector<OstrelAlarmMessage> { alarm });
        QSignalSpy finished(dialog, &AlarmSearchProcessDlg::signalAlarmFinished);
        dialog->on_pushButtonOk_clicked();
        QCOMPARE(finished.size(), 1);
    }
    QTRY_VERIFY(!columnOne().contains(key));
    QVERIFY(!m_page->alarmMap().contains(id));

    // Another row's clip, opened and closed; then later arrivals.
    FormAlarmVideoWidget *clip = m_page->videoDialog();
    m_page->slotOperatorButtonClicked(OperatorPlayback, QString::number(other.first()));
    QVERIFY(clip->isVisible());
    clip->slot_close();
    const QVector<int> later = push(1);
    QCOMPARE(later.size(), 1);
    QTRY_COMPARE(columnOne().value(0), QString::number(later.first()));
    QVERIFY2(!columnOne().contains(key), qPrintable(columnOne().join(QLatin1Char(' '))));
    QVERIFY(!m_page->alarmMap().contains(id));
    QVERIFY(tickedKeys().isEmpty());
    QVERIFY(columnOne().contains(QString::number(other.first())));
}

void TestAlarmRealWidget::queuedAlarmProcessedElsewhereLeavesTheDialog_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("row button") << QStringLiteral("row button");
    QTest::newRow("search page") << QStringLiteral("search page");
}

// Alarms waiting in a processing dialog (the title bar's) and processed
// through another path leave its list: the count and the steps follow,
// the operator's note for the alarm on screen stays while that alarm still
// waits, the next one shows when it does not, and the dialog closes with
// the last. The platform gets one processing request for each alarm.
void TestAlarmRealWidget::queuedAlarmProcessedElsewhereLeavesTheDialog()
{
    QFETCH(QString, path);
    registerAlarmPages();
    const QVector<int> ids = push(3);
    QCOMPARE(ids.size(), 3);
    for (const int id : ids)
        QTRY_VERIFY_WITH_TIMEOUT(columnOne().contains(QString::number(id)), 20000);
    const int journalBefore = m_platform->journalOf(QStringLiteral("OstrelSetAlarmMessageRequestMessage")).size();

    const QMap<int, OstrelAlarmMessage> alarms = m_page->alarmMap();
    auto dialog = std::make_unique<OverTemperatureProcessDialog>();
    for (const int id : ids) {
        const OstrelAlarmMessage alarm = alarms.value(id);
        const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(alarm.get_alarm_type_code());
        QVERIFY(type);
        dialog->appendAlarm({ type->get_alarm_type_flag(), QVariant::fromValue(alarm) }, true);
    }
    QVERIFY(dialog->isVisible());
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("labelVideoTitle"));
    auto *note = dialog->findChild<QTextEdit *>(QStringLiteral("textEditNote"));
    auto *count = dialog->findChild<QLabel *>(QStringLiteral("labelMessageCount"));
    auto *previous = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonPreAlarm"));
    auto *next = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonNextAlarm"));
    QVERIFY(title && note && count && previous && next);
    const auto shows = [&](int id) {
        return title->text().startsWith(QStringLiteral("TK_AlarmNumber %1 ").arg(id));
    };
    QTRY_VERIFY(shows(ids.at(0)));
    QCOMPARE(count->text(), QStringLiteral("1/3"));

    const auto processElsewhere = [&](int id) {
        if (path == QLatin1String("row button")) {
            m_page->slotOperatorButtonClicked(OperatorEdit, QString::number(id));
            auto *row = m_page->findChild<OverTemperatureProcessDialog *>();
            QVERIFY(row && row->isVisible());
            QTRY_VERIFY(row->findChild<QLabel *>(QStringLiteral("labelVideoTitle"))
                            ->text()
                            .startsWith(QStringLiteral("TK_AlarmNumber %1 ").arg(id)));
            row->on_pushButtonConfirm_clicked();
            QVERIFY(!row->isVisible());
        } else {
            AlarmSearchProcessDlg search;
            search.openDialog(QVector<OstrelAlarmMessage> { alarms.value(id) });
            QSignalSpy finished(&search, &AlarmSearchProcessDlg::signalAlarmFinished);
            search.on_pushButtonOk_clicked();
            QCOMPARE(finished.size(), 1);
        }
    };

    // One behind the alarm on screen: the note being typed stays.
    note->setPlainText(QStringLiteral("typed for the first"));
    processElsewhere(ids.at(1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(dialog->pendingCount(), 2);
    QCOMPARE(dialog->currentIndex(), 0);
    QVERIFY(shows(ids.at(0)));
    QCOMPARE(note->toPlainText(), QStringLiteral("typed for the first"));
    QCOMPARE(count->text(), QStringLiteral("1/2"));
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());

    // The alarm on screen itself: the other waiting one shows, and the
    // operator is told why.
    next->click();
    QTRY_VERIFY(shows(ids.at(2)));
    QCOMPARE(count->text(), QStringLiteral("2/2"));
    ToastHistory::instance()->clear();
    processElsewhere(ids.at(2));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(dialog->pendingCount(), 1);
    QCOMPARE(dialog->currentIndex(), 0);
    QTRY_VERIFY(shows(ids.at(0)));
    QVERIFY(!count->isVisible());
    QVERIFY(!next->isVisible());
    const auto told = [] {
        const QList<ToastHistory::Entry> toasts = ToastHistory::instance()->entries();
        return std::any_of(toasts.cbegin(), toasts.cend(), [](const ToastHistory::Entry &toast) {
            // Who processed it, as this program knows it.
            return toast.text.contains(QLatin1String("TK_AlarmProcessedBy"));
        });
    };
    QTRY_VERIFY(told());

    // The last one: the dialog closes, nothing left to send.
    processElsewhere(ids.at(0));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(dialog->pendingCount(), 0);
    QVERIFY(!dialog->isVisible());
    dialog->on_pushButtonConfirm_clicked();

    QMap<int, int> requests;
    const QJsonArray journal = m_platform->journalOf(QStringLiteral("OstrelSetAlarmMessageRequestMessage"));
    for (int i = journalBefore; i < journal.size(); ++i) {
        for (const QJsonValue &alarm : journal.at(i)["fields"]["alarms"].toArray())
            ++requests[alarm["id"].toInt()];
    }
    QCOMPARE(requests, (QMap<int, int> { { ids.at(0), 1 }, { ids.at(1), 1 }, { ids.at(2), 1 } }));
}

// The page's several-at-once dialog, open on two ticked alarms while the
// row button processes one of them: that one leaves its list, the note
// stays, and confirming sends only the other; the platform gets one
// request for each.
void TestAlarmRealWidget::batchLeavesOutWhatWasProcessedElsewhere()
{
    registerAlarmPages();
    const QVector<int> ids = push(2);
    QCOMPARE(ids.size(), 2);
    for (const int id : ids)
        QTRY_VERIFY_WITH_TIMEOUT(columnOne().contains(QString::number(id)), 20000);
    const QString journalClass = QStringLiteral("OstrelSetAlarmMessageRequestMessage");
    const int journalBefore = m_platform->journalOf(journalClass).size();
    for (const int id : ids)
        tick(columnOne().indexOf(QString::number(id)));
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("pushButtonProcess")), Qt::LeftButton);
    AlarmSearchProcessDlg *batch = m_page->batchDialog();
    QVERIFY(batch && batch->isVisible());
    QCOMPARE(batch->alarmList().size(), 2);
    auto *note = batch->findChild<QTextEdit *>(QStringLiteral("textEditNote"));
    note->setPlainText(QStringLiteral("typed for both"));

    m_page->slotOperatorButtonClicked(OperatorEdit, QString::number(ids.at(0)));
    auto *row = m_page->findChild<OverTemperatureProcessDialog *>();
    QVERIFY(row && row->isVisible());
    QTRY_VERIFY(row->findChild<QLabel *>(QStringLiteral("labelVideoTitle"))
                    ->text()
                    .startsWith(QStringLiteral("TK_AlarmNumber %1 ").arg(ids.at(0))));
    row->on_pushButtonConfirm_clicked();
    QVERIFY(batch->isVisible());
    QCOMPARE(batch->alarmList().size(), 1);
    QCOMPARE(batch->alarmList().first().get_id(), ids.at(1));
    QCOMPARE(batch->findChild<QListWidget *>(QStringLiteral("listWidgetAlarms"))->count(), 1);
    QCOMPARE(note->toPlainText(), QStringLiteral("typed for both"));

    batch->on_pushButtonOk_clicked();
    QVERIFY(!batch->isVisible());
    const QJsonArray journal = m_platform->journalOf(journalClass);
    QCOMPARE(journal.size(), journalBefore + 2);
    const QJsonArray sent = journal.last()["fields"]["alarms"].toArray();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first()["id"].toInt(), ids.at(1));
    QCOMPARE(sent.first()["note"].toString(), QStringLiteral("typed for both"));
}

CORVANE_TEST_MAIN(TestAlarmRealWidget)
#include "tst_alarmrealwidget.moc"

// Two operators' programs and one alarm: the first processing stays, the
// other program drops the alarm from every list, dialog and queue, and its
// operator is told who processed it rather than that he did.
#include "AlarmRealWidget.h"
#include "AlarmSearchProcessDlg.h"
#include "AlarmSearchWidget.h"
#include "BaseWidget.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "SecondProgram.h"
#include "ToastSeen.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// Raises one alarm on a test platform and has two logged-in programs process it in turn, once for
// each kind of processing dialog. The test itself runs as the operator, while secondProgram()
// answers a "process" command for the administrator, which the test sends through m_admin. Both
// sides end up in processBy(), so the same dialog code makes the first attempt and the late one.
// The order matters: the alarm is copied and shown in every view before the administrator acts,
// and that copy is then used for the late attempt.
const char kChannel[] = "DEV00002_003"; // held by the administrator and the operator
const char kOperator[] = "operator";
const char kOperatorPassword[] = "operator123";
constexpr int kOverTemperatureKind = 5; // the over-temperature alarms' type flag

// Asks for page 1 with a page size equal to the whole count, so the single call covers the full
// list. With no alarms the call is skipped, as the page size would be 0.
bool isInRealTimeList(int alarmId)
{
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    QVector<OstrelAlarmMessage> all;
    if (manager->getRealAlarmCount() > 0)
        manager->listRealAlarms(1, manager->getRealAlarmCount(), all);
    return std::any_of(
        all.cbegin(), all.cend(), [alarmId](const OstrelAlarmMessage &a) { return a.get_id() == alarmId; });
}

// Looks the alarm up by id through the manager's query rather than in the real-time list, so it is
// still found after processing. When nothing matches, value(0) gives a default-built alarm, which
// is why callers compare get_id() with the id they asked for.
OstrelAlarmMessage storedAlarm(int alarmId)
{
    QVector<OstrelAlarmMessage> found;
    KptClientAlarmManager::getInstance()->getAlarmMessage(1, 10, found, {}, {}, {}, {}, -99999, { alarmId });
    return found.value(0);
}

// Gives 0 when the client knows no type for the alarm's code.
int typeFlagOf(const OstrelAlarmMessage &alarm)
{
    const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(alarm.get_alarm_type_code());
    return type ? type->get_alarm_type_flag() : 0;
}

// Texts run from the top row down, so an index in the result is also the row number; the search
// table check relies on this.
QStringList columnOf(const ZqTableView *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->getItemText(row, column);
    return texts;
}

// Processes the alarm in the processing dialog of one alarm, as a row's
// edit button or the title bar's queue does; true when the dialog said it
// was processed.
bool processInDialog(BaseWidget *owner, const OstrelAlarmMessage &alarm, const QString &note)
{
    auto *dialog = new OverTemperatureProcessDialog(owner);
    // The spy must be connected before the confirm click, and its count is read right after it
    // with no wait: only a signal emitted during the click counts as processed.
    QSignalSpy finished(dialog, &OverTemperatureProcessDialog::signalAlarmFinished);
    dialog->appendAlarm({ typeFlagOf(alarm), QVariant::fromValue(alarm) }, false);
    // The entry loads after the dialog's show delay.
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("labelVideoTitle"));
    // Running out of time here returns false, the same answer as a refused processing.
    if (!PlatformHarness::waitFor(
            [&] { return title->text().contains(QString::fromStdString(alarm.get_device_name())); }))
        return false;
    dialog->findChild<QTextEdit *>(QStringLiteral("textEditNote"))->setPlainText(note);
    dialog->on_pushButtonConfirm_clicked();
    return finished.count() > 0;
}

// Processes the alarm in the batch dialog, as an alarm record or as an
// over-temperature alarm.
bool processInBatch(BaseWidget *owner, const OstrelAlarmMessage &alarm, const QString &note, bool isOverTemperature)
{
    auto *dialog = new AlarmSearchProcessDlg(owner);
    QSignalSpy finished(dialog, &AlarmSearchProcessDlg::signalAlarmFinished);
    // The container picks the mode: a map keyed by alarm id opens the over-temperature form, a
    // vector opens the list of alarm records.
    if (isOverTemperature)
        dialog->openDialog(QMap<int, OstrelAlarmMessage> { { alarm.get_id(), alarm } });
    else
        dialog->openDialog(QVector<OstrelAlarmMessage> { alarm });
    dialog->findChild<QTextEdit *>(QStringLiteral("textEditNote"))->setPlainText(note);
    dialog->on_pushButtonOk_clicked();
    return finished.count() > 0;
}

// The path is one of the test's data values and also the first word of the administrator's
// command. Anything but "dialog" goes to the batch dialog, and only "over-temperature" selects its
// map form.
bool processBy(const QString &path, BaseWidget *owner, const OstrelAlarmMessage &alarm, const QString &note)
{
    if (path == QLatin1String("dialog"))
        return processInDialog(owner, alarm, note);
    return processInBatch(owner, alarm, note, path == QLatin1String("over-temperature"));
}

} // namespace

class TestAlarmProcessedOnce : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void processedOnceEverywhere_data();
    void processedOnceEverywhere();

private:
    // Raises an alarm of the channel (an over-temperature one when asked)
    // and waits until it has arrived here; its id.
    int raise(bool isOverTemperature);

    // Declared before m_admin, so that even without cleanupTestCase() the second program is
    // destroyed before the platform it is connected to.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<SecondProgram> m_admin;
};

void TestAlarmProcessedOnce::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login(kOperator, kOperatorPassword));
    // Called only so that the manager exists before raise() waits for alarms to arrive in it.
    KptClientAlarmManager::getInstance();
    m_admin = std::make_unique<SecondProgram>(
        m_platform->port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword);
    QVERIFY2(m_admin->start(), qPrintable(m_admin->loginError() + QString::fromUtf8(m_admin->errorOutput())));
}

void TestAlarmProcessedOnce::cleanupTestCase()
{
    // Null when initTestCase() failed at the login, since Qt Test still runs this cleanup then.
    if (m_admin)
        QVERIFY(m_admin->quit());
    m_admin.reset();
    m_platform.reset();
}

int TestAlarmProcessedOnce::raise(bool isOverTemperature)
{
    const QJsonObject answer = isOverTemperature
        ? m_platform->platform().control({ "overtemp", "--channel", kChannel })
        : m_platform->platform().control({ "push-alarm", "--uid", kChannel });
    // An answer without ids reads as 0, which the caller's id > 0 check reports as a failure; an
    // alarm that never arrives gives 0 as well.
    const int id = answer["ids"].toArray().first().toInt();
    if (id > 0 && !PlatformHarness::waitFor([id] { return isInRealTimeList(id); }))
        return 0;
    return id;
}

void TestAlarmProcessedOnce::processedOnceEverywhere_data()
{
    // Each value must be a single word, because it is sent inside a space-separated command where
    // the next word is the id.
    QTest::addColumn<QString>("path");
    QTest::newRow("processing dialog") << "dialog";
    QTest::newRow("batch dialog") << "batch";
    QTest::newRow("over-temperature") << "over-temperature";
}

void TestAlarmProcessedOnce::processedOnceEverywhere()
{
    QFETCH(QString, path);
    const bool isOverTemperature = path == QLatin1String("over-temperature");
    const int id = raise(isOverTemperature);
    QVERIFY(id > 0);
    // This copy keeps status 0 throughout and serves as the outdated alarm of the operator's late
    // attempt.
    const OstrelAlarmMessage alarm = storedAlarm(id);
    QCOMPARE(alarm.get_id(), id);
    QCOMPARE(alarm.get_status(), 0);

    // The operator's program holds it everywhere it can: the real-time page,
    // the title bar's queue, a search row and an open batch dialog.
    BaseWidget owner;
    owner.resize(1280, 720);
    owner.show();
    auto *realPage = new AlarmRealWidget(&owner);
    realPage->show();
    auto *realTable = realPage->findChild<ZqTableView *>();
    QTRY_VERIFY(columnOf(realTable, 0).contains(QString::number(id)));
    auto *queue = new OverTemperatureProcessDialog(&owner);
    if (isOverTemperature) {
        // The notice carries just the channel and the alarm id, not the alarm record, so the queue
        // has to match the later processing by that id.
        OstrelCompareNotifyInfo notice; // as the title bar queues it
        notice.channel_uid = kChannel;
        notice.snap.source.alarm_id = id;
        queue->appendAlarm({ kOverTemperatureKind, QVariant::fromValue(notice) }, true);
    } else {
        queue->appendAlarm({ typeFlagOf(alarm), QVariant::fromValue(alarm) }, true);
    }
    QCOMPARE(queue->pendingCount(), 1);
    auto *search = new AlarmSearchWidget(&owner);
    search->setAlarmSearchType(3);
    const QDateTime at = QDateTime::fromString(QString::fromStdString(alarm.get_alarm_time()), "yyyy-MM-dd HH:mm:ss");
    DeviceAlarmSearchCondition condition;
    // The range reaches one second to each side of the alarm: 2026-03-01 00:00:00 gives
    // "2026-02-28 23:59:59~2026-03-01 00:00:01".
    condition.timeRange = at.addSecs(-1).toString("yyyy-MM-dd HH:mm:ss") + QLatin1Char('~')
        + at.addSecs(1).toString("yyyy-MM-dd HH:mm:ss");
    condition.state = -99999;
    search->startSearch(condition);
    // Reads the page's current rows on each call, so the checks after the processing see the
    // updated row without a new search.
    const auto searchRow = [&] {
        const QVector<OstrelAlarmMessage> &rows = search->alarms();
        const auto it = std::find_if(
            rows.cbegin(), rows.cend(), [id](const OstrelAlarmMessage &a) { return a.get_id() == id; });
        return it == rows.cend() ? OstrelAlarmMessage() : *it;
    };
    QCOMPARE(searchRow().get_status(), 0);
    auto *batch = new AlarmSearchProcessDlg(&owner);
    if (isOverTemperature)
        batch->openDialog(QMap<int, OstrelAlarmMessage> { { id, alarm } });
    else
        batch->openDialog(QVector<OstrelAlarmMessage> { alarm });
    QVERIFY(batch->isVisible());

    // The administrator processes it first, by this path.
    const QString adminNote = QStringLiteral("checked by admin");
    // For alarm 17 in the processing dialog this sends "process dialog 17 checked by admin". The
    // handler takes "dialog" as the path, 17 as the id and joins the remaining words into the note
    // again.
    QCOMPARE(m_admin->ask(QStringLiteral("process %1 %2 %3").arg(path).arg(id).arg(adminNote)),
        QStringLiteral("processed"));

    // Here it leaves every list, dialog and queue, and its search row shows
    // the processing.
    QTRY_VERIFY(!isInRealTimeList(id));
    // The table is waited for separately, as it may follow the manager's list later. The queue and
    // the batch dialog are then checked without waiting, so they must have dropped the alarm by
    // this point.
    QTRY_VERIFY(!columnOf(realTable, 0).contains(QString::number(id)));
    QCOMPARE(queue->pendingCount(), 0);
    QVERIFY(!queue->isVisible());
    QVERIFY(batch->alarmList().isEmpty() && batch->overTemperatureMap().isEmpty());
    QVERIFY(!batch->isVisible());
    QCOMPARE(searchRow().get_status(), 2);
    QCOMPARE(QString::fromStdString(searchRow().get_accepter()), PlatformHarness::kAdmin);
    // Finds the row by the alarm's time text in column 1; a missing row gives -1 and fails the
    // next check.
    const int row = columnOf(search->table(), 1).indexOf(QString::fromStdString(alarm.get_alarm_time()));
    QVERIFY(row >= 0);
    QCOMPARE(search->table()->getItemText(row, 5), PlatformHarness::kAdmin);

    // The open dialogs said who processed it.
    const QString told = KptClientAlarmManager::getInstance()->processedByText(id);
    QTRY_COMPARE(toastText(), told);

    // A copy taken before the notice came is refused: the operator is told
    // who processed it, never that he did, and the first processing stays.
    forgetToasts();
    // Over-temperature alarms are processed with a request of their own, so the journal has to be
    // counted for the class that this path sends.
    const QString requestClass = isOverTemperature ? QStringLiteral("OstrelSetOverTemperatureAlarmRequestMessage")
                                                   : QStringLiteral("OstrelSetAlarmMessageRequestMessage");
    const int sentBefore = m_platform->journalOf(requestClass).size();
    QVERIFY(!processBy(path, &owner, alarm, QStringLiteral("seen by operator")));
    // Exactly one more request shows that the late attempt really went out and was not merely
    // stopped in the dialog.
    QCOMPARE(m_platform->journalOf(requestClass).size(), sentBefore + 1);
    QTRY_COMPARE(toastText(), told);
    QCOMPARE(told, QStringLiteral("TK_AlarmProcessedBy"));
    OstrelAlarmMessage known;
    QVERIFY(KptClientAlarmManager::getInstance()->knownProcessing(id, known));
    QCOMPARE(QString::fromStdString(known.get_accepter()), PlatformHarness::kAdmin);
    QCOMPARE(QString::fromStdString(known.get_note()), adminNote);
    // Goes through the whole history instead of the latest toast, so a success message that
    // another one replaced would still fail the test.
    for (const ToastHistory::Entry &toast : ToastHistory::instance()->entries()) {
        QVERIFY2(toast.text != QLatin1String("TK_ProcessAlarmFinised") && toast.text != QLatin1String("TK_ProceeSuccess"),
            qPrintable(toast.text));
    }
    const OstrelAlarmMessage stored = storedAlarm(id);
    QCOMPARE(stored.get_status(), 2);
    QCOMPARE(QString::fromStdString(stored.get_accepter()), PlatformHarness::kAdmin);
    QCOMPARE(QString::fromStdString(stored.get_note()), adminNote);
    // An equal accept time shows that the late attempt did not even restamp the first processing.
    QCOMPARE(stored.get_accept_time(), known.get_accept_time());
}

namespace {

int secondProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared after the application so that the widget is destroyed before it. Both callbacks use
    // it by reference: the second one creates it, and a "process" command needs it to exist by
    // then.
    std::unique_ptr<BaseWidget> owner;
    return SecondProgram::serve(
        { { QStringLiteral("process"),
            [&owner](const QStringList &words) {
                const int id = words.value(1).toInt();
                const QString note = words.mid(2).join(QLatin1Char(' '));
                const OstrelAlarmMessage alarm = storedAlarm(id);
                // Keeps an alarm that was not found apart from a refusal, so a failed comparison
                // in the test shows which of the two happened.
                if (alarm.get_id() != id)
                    return QStringLiteral("unknown alarm");
                return processBy(words.value(0), owner.get(), alarm, note) ? QStringLiteral("processed")
                                                                      : QStringLiteral("refused");
            } } },
        [&owner] {
            owner = std::make_unique<BaseWidget>();
            owner->resize(1280, 720);
            owner->show();
        });
}

} // namespace

CORVANE_TEST_PEER_MAIN(secondProgram)
CORVANE_TEST_MAIN(TestAlarmProcessedOnce)
#include "tst_alarmprocessedonce.moc"

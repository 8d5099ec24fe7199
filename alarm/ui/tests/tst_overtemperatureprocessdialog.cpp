/*
 * Drives the dialog through its slots, named child widgets and mouse clicks, with one demo
 * platform shared by the whole run and a fresh dialog for each test function or data row. Tests of
 * the list and the form append locally built alarms, which the platform never saw. Tests of
 * processing push a real alarm first, confirm it in the dialog, and then look at the request
 * journal, the alarm manager and the toast. Because the platform outlives each function, journal
 * checks compare sizes or take the last entry.
 */
#include "AlarmPages.h"
#include "CorvaneTestMain.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// Both the locally built alarms and the pushed ones belong to this channel.
const char kChannel[] = "DEV00002_003";

// Builds an alarm without the platform. Calls differ in the id and sometimes the status, so the
// tests tell alarms apart by id.
OstrelAlarmMessage alarmOf(int id, int status = 0)
{
    OstrelAlarmMessage alarm;
    alarm.set_id(id);
    alarm.set_uid(kChannel);
    alarm.set_alarm_type_code(1);
    alarm.set_alarm_time("2026-11-30 10:00:00");
    alarm.set_device_name("DVR 2");
    alarm.set_status(status);
    return alarm;
}

} // namespace

// The alarm processing dialog: its pending list and navigation, the checks
// of the form, and the processing of real-time alarms on the demo platform.
class TestOverTemperatureProcessDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void keepsAtMost999();
    void navigationAndCountdown();
    void processedElsewhereLeavesTheList_data();
    void processedElsewhereLeavesTheList();
    void temperatureFormat_data();
    void temperatureFormat();
    void noteLength();
    void deviceNameIsShownLiterally();
    void processesTheOnlyChannelAlarm();
    void failedProcessingIsShownAndKept();
    void registeredForTheTitleBar();

private:
    // Pushes one alarm and waits until the alarm manager holds it.
    OstrelAlarmMessage push();
    // Gives null when no child has this object name and type. The callers use the result
    // unchecked, so the names here must match those of the dialog's widgets.
    template <typename T> T *child(const char *name) const
    {
        return m_dialog->findChild<T *>(QLatin1String(name));
    }

    // Lives from initTestCase() to cleanupTestCase(), so its journal also holds the requests of
    // earlier functions.
    std::unique_ptr<PlatformHarness> m_platform;
    // Owned by the test: init() creates it and cleanup() deletes it.
    OverTemperatureProcessDialog *m_dialog = nullptr;
};

void TestOverTemperatureProcessDialog::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    // Creates the alarm manager after the login and before the first push, so that it exists when
    // alarms arrive.
    KptClientAlarmManager::getInstance();
}

void TestOverTemperatureProcessDialog::cleanupTestCase()
{
    // Runs after the last cleanup(), so no m_dialog is left when the platform goes.
    m_platform.reset();
}

void TestOverTemperatureProcessDialog::init()
{
    // Qt Test calls this before every data row too, so no list, note or countdown carries over
    // from one row to the next.
    m_dialog = new OverTemperatureProcessDialog;
}

void TestOverTemperatureProcessDialog::cleanup()
{
    // Also runs after a failed check, which only returns from the test function.
    delete m_dialog;
    m_dialog = nullptr;
}

// The platform answers with the ids it gave. The alarm counts as arrived once the manager's newest
// real-time alarm has that id.
OstrelAlarmMessage TestOverTemperatureProcessDialog::push()
{
    const QJsonObject answer = m_platform->platform().control({ "push-alarm", "--uid", kChannel });
    const int id = answer["ids"].toArray().first().toInt();
    QVector<OstrelAlarmMessage> newest;
    PlatformHarness::waitFor([&] {
        // Each poll starts empty, so the result holds only the last answer.
        newest.clear();
        KptClientAlarmManager::getInstance()->listRealAlarms(1, 1, newest);
        return !newest.isEmpty() && newest.first().get_id() == id;
    });
    // value(0) gives a default message if the list stayed empty, where first() would not be
    // allowed.
    return newest.value(0);
}

// One alarm more than the limit is appended: 1000 go in and 999 must remain. Only the count is
// checked, not which alarm was dropped.
void TestOverTemperatureProcessDialog::keepsAtMost999()
{
    for (int id = 1; id <= 1000; ++id)
        m_dialog->appendAlarm({ 3, QVariant::fromValue(alarmOf(id)) }, false);
    QCOMPARE(m_dialog->pendingCount(), 999);
}

void TestOverTemperatureProcessDialog::navigationAndCountdown()
{
    for (int id = 1; id <= 3; ++id)
        m_dialog->appendAlarm({ 2, QVariant::fromValue(alarmOf(id)) }, false);
    // Nothing here calls show(): appending an alarm has to bring the dialog up by itself.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    auto *previous = child<QPushButton>("pushButtonPreAlarm");
    auto *next = child<QPushButton>("pushButtonNextAlarm");
    // The first of the three alarms stays on screen while the others queue behind it, so only the
    // step forward is open.
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    QCOMPARE(child<QLabel>("labelMessageCount")->text(), QStringLiteral("1/3"));

    // The countdown shows 5 to 1 on its ticks, then the newest alarm.
    auto *counter = child<QLabel>("labelCloseCounter");
    QStringList shown;
    for (int tick = 0; tick < 5; ++tick) {
        // Calling the slot directly replaces the timer's tick, so the test need not wait out the
        // countdown.
        m_dialog->slotCloseDialog();
        shown.append(counter->text());
    }
    QCOMPARE(shown, QStringList({ "5", "4", "3", "2", "1" }));
    QCOMPARE(m_dialog->currentIndex(), 0);
    // The sixth tick ends the countdown and jumps from index 0 straight to 2, the last of three,
    // without stopping at 1.
    m_dialog->slotCloseDialog();
    QCOMPARE(m_dialog->currentIndex(), 2);
    QVERIFY(!next->isEnabled());
    QVERIFY(!counter->isVisible());

    // The mouse over the dialog stops the countdown.
    m_dialog->on_pushButtonPreAlarm_clicked();
    QCOMPARE(m_dialog->currentIndex(), 1);
    auto *timer = m_dialog->findChild<QTimer *>();
    // Stepping back has to leave the timer running. Without this check the last one would also
    // pass with a timer that never started.
    QVERIFY(timer->isActive());
    QEvent enter(QEvent::Enter);
    // sendEvent() delivers before it returns, so the timer can be checked at once.
    QCoreApplication::sendEvent(m_dialog, &enter);
    QVERIFY(!timer->isActive());
}

// Indexes count from 0 and ids from 1, so shownIndex 2 means that alarm 3 is on screen.
void TestOverTemperatureProcessDialog::processedElsewhereLeavesTheList_data()
{
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<QVector<int>>("processed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shownId"); // 0: the dialog closed
    QTest::addColumn<bool>("isNoteKept");
    // Alarms 1 to 4 wait; the operator typed a note on the one shown.
    QTest::newRow("one before the shown") << 2 << QVector<int> { 1 } << 3 << 3 << true;
    // Alarm 2 is on screen and alarm 4 leaves: three remain and alarm 2 keeps its place at index
    // 1.
    QTest::newRow("one after the shown") << 1 << QVector<int> { 4 } << 3 << 2 << true;
    QTest::newRow("several around the shown") << 2 << QVector<int> { 1, 2, 4 } << 1 << 3 << true;
    QTest::newRow("the shown: the next shows") << 1 << QVector<int> { 2 } << 3 << 3 << false;
    // Nothing follows alarm 4, so the dialog falls back to alarm 3, and the note typed for alarm 4
    // must not pass to it.
    QTest::newRow("the shown, last: the one before") << 3 << QVector<int> { 4 } << 3 << 3 << false;
    // Alarms 1 and 2 leave together. The next waiting one is alarm 3, which moves from index 2 to
    // 0.
    QTest::newRow("the shown and the one before") << 1 << QVector<int> { 1, 2 } << 2 << 3 << false;
    // The ids come in the reverse of the list order, so the removal must not depend on their
    // order.
    QTest::newRow("all of them") << 2 << QVector<int> { 4, 3, 2, 1 } << 0 << 0 << false;
    // Id 9 is not in the list, so nothing may change.
    QTest::newRow("none of them") << 2 << QVector<int> { 9 } << 4 << 3 << true;
}

// Alarms processed by another dialog or page leave the list: the one on
// screen and the operator's note stay while it still waits, the count and
// the steps follow; when it left, the next waiting one shows.
void TestOverTemperatureProcessDialog::processedElsewhereLeavesTheList()
{
    QFETCH(int, shownIndex);
    QFETCH(QVector<int>, processed);
    QFETCH(int, count);
    QFETCH(int, shownId);
    QFETCH(bool, isNoteKept);
    for (int id = 1; id <= 4; ++id)
        m_dialog->appendAlarm({ 2, QVariant::fromValue(alarmOf(id)) }, false);
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    // Steps forward as the operator would; index 0 needs no step.
    for (int step = 0; step < shownIndex; ++step)
        m_dialog->on_pushButtonNextAlarm_clicked();
    QCOMPARE(m_dialog->currentIndex(), shownIndex);
    auto *note = child<QTextEdit>("textEditNote");
    note->setPlainText(QStringLiteral("typed"));

    // The test raises the manager's signal itself, without the platform. The checks follow with no
    // wait, so the dialog has to update its list within the emit.
    emit KptClientAlarmManager::getInstance()->signalAlarmsProcessed(processed);
    QCOMPARE(m_dialog->pendingCount(), count);
    QCOMPARE(m_dialog->isVisible(), shownId != 0);
    // A closed dialog shows no alarm, so the checks of its widgets do not apply.
    if (shownId == 0)
        return;
    // The blank after the number ends it: a search for alarm 3 would otherwise also match 30.
    QVERIFY2(child<QLabel>("labelAlarmInfo")->text().contains(QStringLiteral("TK_AlarmNumber %1 ").arg(shownId)),
        qPrintable(child<QLabel>("labelAlarmInfo")->text()));
    QCOMPARE(note->toPlainText(), isNoteKept ? QStringLiteral("typed") : QString());
    auto *previous = child<QPushButton>("pushButtonPreAlarm");
    auto *next = child<QPushButton>("pushButtonNextAlarm");
    // With one alarm left there is nowhere to step, so both buttons are hidden rather than
    // disabled.
    if (count == 1) {
        QVERIFY(!previous->isVisible() && !next->isVisible());
        return;
    }
    // In the first row alarm 3 moves from index 2 to 1 when alarm 1 leaves. Both steps are then
    // open and the count reads "2/3".
    const int index = m_dialog->currentIndex();
    QCOMPARE(previous->isEnabled(), index > 0);
    QCOMPARE(next->isEnabled(), index < count - 1);
    QCOMPARE(child<QLabel>("labelMessageCount")->text(), QStringLiteral("%1/%2").arg(index + 1).arg(count));
}

// The rows fix the accepted form: two or three digits, optionally a point with exactly one digit
// after it. An empty field has its own error, and an empty error means the text is accepted.
void TestOverTemperatureProcessDialog::temperatureFormat_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("36.5") << "36.5" << "";
    QTest::newRow("365") << "365" << "";
    QTest::newRow("7") << "7" << "TK_InvalidTempFormat";
    QTest::newRow("36.") << "36." << "TK_InvalidTempFormat";
    QTest::newRow(".5") << ".5" << "TK_InvalidTempFormat";
    QTest::newRow("a36") << "a36" << "TK_InvalidTempFormat";
    QTest::newRow("36.55") << "36.55" << "TK_InvalidTempFormat";
    // A slash would pass a looser pattern and then convert to 0.
    QTest::newRow("36/5") << "36/5" << "TK_InvalidTempFormat";
    QTest::newRow("empty") << "" << "TK_ActTempCanNotEmpty";
}

void TestOverTemperatureProcessDialog::temperatureFormat()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    // The check is a static function, so it runs on the text alone, without an alarm or the form.
    QCOMPARE(OverTemperatureProcessDialog::temperatureError(typed), error);
}

void TestOverTemperatureProcessDialog::noteLength()
{
    m_dialog->appendAlarm({ 2, QVariant::fromValue(alarmOf(1, 2)) }, false);
    auto *note = child<QTextEdit>("textEditNote");
    // A note of 51 characters is refused: the field is emptied, so that its placeholder text can
    // be seen, and nothing is sent.
    note->setPlainText(QString(51, QLatin1Char('n')));
    // Earlier functions may have sent such requests already, so the size before the click is the
    // reference, not zero.
    const int before = m_platform->journalOf("OstrelSetAlarmMessageRequestMessage").size();
    m_dialog->on_pushButtonConfirm_clicked();
    QVERIFY(note->toPlainText().isEmpty());
    QVERIFY(!note->placeholderText().isEmpty());
    QCOMPARE(m_platform->journalOf("OstrelSetAlarmMessageRequestMessage").size(), before);
}

void TestOverTemperatureProcessDialog::deviceNameIsShownLiterally()
{
    OstrelAlarmMessage alarm = alarmOf(5);
    // The name holds markup on purpose. The label must contain it escaped, or a device name could
    // change how the text is displayed.
    alarm.set_device_name("<b>D</b>");
    m_dialog->appendAlarm({ 2, QVariant::fromValue(alarm) }, false);
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    QTRY_VERIFY(child<QLabel>("labelAlarmInfo")->text().contains(QStringLiteral("&lt;b&gt;D&lt;/b&gt;")));
    QVERIFY(!child<QLabel>("labelAlarmInfo")->text().contains(QStringLiteral("<b>")));
}

void TestOverTemperatureProcessDialog::processesTheOnlyChannelAlarm()
{
    const OstrelAlarmMessage alarm = push();
    QVERIFY(alarm.get_id() > 0);
    // The spy has to exist before the click, as it records only what is emitted after its
    // creation.
    QSignalSpy finished(m_dialog, &OverTemperatureProcessDialog::signalAlarmFinished);
    m_dialog->appendAlarm({ 3, QVariant::fromValue(alarm) }, true);
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    // The entry loads after the show delay.
    QTRY_VERIFY(child<QLabel>("labelVideoTitle")->text().contains(QStringLiteral("DVR 2")));
    auto *rank = child<QComboBox>("comboBoxAlarm");
    QVERIFY(rank->count() > 1);
    // Takes the last rank, so that the code sent must come from the selection and not simply from
    // the first entry.
    rank->setCurrentIndex(rank->count() - 1);
    const int rankCode = rank->currentData().toInt();
    // The blanks around the note must be gone in the request, where "checked on site" is expected.
    child<QTextEdit>("textEditNote")->setPlainText(QStringLiteral("  checked on site  "));
    QTest::mouseClick(child<QPushButton>("pushButtonConfirm"), Qt::LeftButton);
    // Counted right after the click, so the processing has to finish within it; only the hiding is
    // waited for.
    QCOMPARE(finished.count(), 1);
    QTRY_VERIFY(!m_dialog->isVisible());

    // The newest journal entry is the one from this click, as earlier functions may have left
    // others.
    const QJsonObject sent = m_platform->journalOf("OstrelSetAlarmMessageRequestMessage")
                                 .last()["fields"]["alarms"]
                                 .toArray()
                                 .first()
                                 .toObject();
    QCOMPARE(sent["id"].toInt(), alarm.get_id());
    QCOMPARE(sent["status"].toInt(), 2);
    QCOMPARE(sent["accepter"].toString(), PlatformHarness::kAdmin);
    QCOMPARE(sent["occupier"].toString(), PlatformHarness::kAdmin);
    QCOMPARE(sent["rank_code"].toInt(), rankCode);
    QCOMPARE(sent["note"].toString(), QStringLiteral("checked on site"));

    QVector<OstrelAlarmMessage> stored;
    // Reads the alarm back by its id and the status just sent, which shows that the platform
    // stored the change and did not merely receive it.
    QVERIFY(KptClientAlarmManager::getInstance()->getAlarmMessage(
        1, 10, stored, "", "", "", {}, 2, { alarm.get_id() }));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(QString::fromStdString(stored.first().get_occupier()), PlatformHarness::kAdmin);
    QCOMPARE(stored.first().get_rank_code(), rankCode);
}

void TestOverTemperatureProcessDialog::failedProcessingIsShownAndKept()
{
    const OstrelAlarmMessage alarm = push();
    // Makes the platform answer the next processing with -6047, a failure the dialog has to
    // report.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetAlarmMessageRequestMessage", "--code", "-6047" }));
    QSignalSpy finished(m_dialog, &OverTemperatureProcessDialog::signalAlarmFinished);
    m_dialog->appendAlarm({ 3, QVariant::fromValue(alarm) }, true);
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    // The entry loads after the show delay.
    QTRY_VERIFY(child<QLabel>("labelVideoTitle")->text().contains(QStringLiteral("DVR 2")));
    QTest::mouseClick(child<QPushButton>("pushButtonConfirm"), Qt::LeftButton);
    // Cleared before the checks below, since a failing check leaves the function at once and the
    // prepared answer would reach later tests.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetAlarmMessageRequestMessage", "--clear" }));
    // After a failure the alarm must stay everywhere: no finished signal, the dialog still open
    // with its one entry, and the manager still listing the alarm as its newest.
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->pendingCount(), 1);
    QVector<OstrelAlarmMessage> newest;
    KptClientAlarmManager::getInstance()->listRealAlarms(1, 1, newest);
    QCOMPARE(newest.value(0).get_id(), alarm.get_id());
    QTRY_VERIFY(toastText().startsWith(QStringLiteral("TK_ProcessFailed")));
    // The toast has to carry the platform's code as well as the general text.
    QVERIFY(toastText().contains(QStringLiteral("-6047")));
}

void TestOverTemperatureProcessDialog::registeredForTheTitleBar()
{
    registerAlarmPages();
    QVERIFY(FunctionPageRegistry::hasAlarmDialog());
    QWidget owner;
    // The dialog under test here comes from the registry, as callers get it, and not from init().
    QWidget *dialog = FunctionPageRegistry::createAlarmDialog(&owner);
    // This check also justifies the static_cast below, which is valid only for this class.
    QVERIFY(qobject_cast<OverTemperatureProcessDialog *>(dialog));
    FunctionPageRegistry::appendAlarm(dialog, 2, QVariant::fromValue(alarmOf(9)), true);
    QCOMPARE(static_cast<OverTemperatureProcessDialog *>(dialog)->pendingCount(), 1);
}

// The class has Q_OBJECT inside a source file, so the moc output must be included below it to
// define its meta-object.
CORVANE_TEST_MAIN(TestOverTemperatureProcessDialog)
#include "tst_overtemperatureprocessdialog.moc"

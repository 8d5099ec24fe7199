/*
 * Drives the dialog through its own slots and widgets and judges it by what reaches the demo
 * platform's request journal, by its finished signal, by its toasts and by whether it stays
 * visible. One logged-in platform serves the whole run, while each test and each data row gets a
 * fresh dialog. Alarm lists are pushed to the platform and read back, and over-temperature alarms
 * are built by hand and passed as a map. The journal carries on between tests, so counts are
 * compared with one taken just before the action.
 */
#include "AlarmSearchProcessDlg.h"
#include "BaseWidget.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "NeighbourRegistry.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// These names select the journal entries to count and also the requests whose answers a test
// scripts.
const char kAlarmClass[] = "OstrelSetAlarmMessageRequestMessage";
const char kOverTempClass[] = "OstrelSetOverTemperatureAlarmRequestMessage";

// An over-temperature alarm of the fixture (ids 1 to 5) as the dialog holds it.
OstrelAlarmMessage overTemperature(int id, int status = 0)
{
    OstrelAlarmMessage alarm;
    alarm.set_id(id);
    alarm.set_alarm_type_code(7);
    alarm.set_status(status);
    return alarm;
}

// Looks only at the newest request, so call it right after the action under test. A missing
// "fields" or "alarms" key gives an empty array, which shows up as a size of 0.
QJsonArray sentAlarms(const QJsonArray &journal)
{
    return journal.last()["fields"]["alarms"].toArray();
}

// A reason editor that adds its reason as soon as it is shown.
class ReasonEditor : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

public slots:
    // The reason goes to the shared client, not into the combo box, so the test sees whether the
    // dialog takes it over from there.
    void showDialog() { KptClient::getInstance()->addOverTmpReason(99, QStringLiteral("Cold drink")); }
};

} // namespace

// The batch processing dialog on the demo platform: alarms processed before
// are left out and counted, a failed batch is shown and kept open, a retry
// sends only what is still open, the overload that opened the dialog decides
// what is processed, and the form's checks.
class TestAlarmSearchProcessDlg : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in the order declared. It finds initTestCase, cleanupTestCase, init,
    // cleanup and the _data slot by name, so a renamed one silently loses its role.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void processedAlarmsAreLeftOut();
    void onlyProcessedAlarmsSendNothing();
    void failedBatchStaysOpen();
    void retrySendsOnlyTheFailedOne();
    void listAfterMapProcessesTheList();
    void misinformationSendsNoReason();
    void noteTrimmedOnlyForAlarmMessages();
    void reasonEditorAddsReasons();
    void temperatureFormat_data();
    void temperatureFormat();

private:
    // Pushes count alarms of the channel and reads them back from the
    // platform's store; the newest first.
    QVector<OstrelAlarmMessage> pushed(int count);

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<BaseWidget> m_owner;
    // Owned by m_owner as its Qt parent, so it must not be deleted here.
    AlarmSearchProcessDlg *m_dialog = nullptr;
};

void TestAlarmSearchProcessDlg::initTestCase()
{
    // The platform has to be up and logged in before any client call. If the login check fails,
    // QtTest skips all the tests.
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KptClientAlarmManager::getInstance();
}

void TestAlarmSearchProcessDlg::cleanupTestCase()
{
    m_platform.reset();
}

// The owner is shown first because a child widget reports isVisible() only when its ancestors are
// shown, and many checks rely on that.
void TestAlarmSearchProcessDlg::init()
{
    m_owner = std::make_unique<BaseWidget>();
    m_owner->resize(800, 600);
    m_owner->show();
    m_dialog = new AlarmSearchProcessDlg(m_owner.get());
}

// QtTest calls this after a failed check too, so an error answer scripted by one test cannot leak
// into the next.
void TestAlarmSearchProcessDlg::cleanup()
{
    m_owner.reset();
    m_dialog = nullptr;
    m_platform->control({ "answer", "--class", kAlarmClass, "--clear" });
    m_platform->control({ "answer", "--class", kOverTempClass, "--clear" });
}

QVector<OstrelAlarmMessage> TestAlarmSearchProcessDlg::pushed(int count)
{
    // The answer is needed as JSON for the new ids, so this goes to the inner platform object
    // instead of the harness's own control, which the tests use as a yes or no.
    const QJsonObject answer = m_platform->platform().control(
        { "push-alarm", "--uid", "DEV00002_003", "--count", QString::number(count) });
    QVector<int> ids;
    for (const QJsonValue &id : answer["ids"].toArray())
        ids.append(id.toInt());
    QVector<OstrelAlarmMessage> alarms;
    // Filtering by the ids just pushed keeps alarms of earlier tests out of the result.
    KptClientAlarmManager::getInstance()->getAlarmMessage(
        1, 100, alarms, QString(), QString(), QString(), {}, -99999, ids);
    // Tests address alarms by position, so the order is fixed here: ids 11, 12 and 13 come back as
    // 13, 12, 11.
    std::sort(alarms.begin(), alarms.end(),
        [](const OstrelAlarmMessage &a, const OstrelAlarmMessage &b) { return a.get_id() > b.get_id(); });
    return alarms;
}

void TestAlarmSearchProcessDlg::processedAlarmsAreLeftOut()
{
    QVector<OstrelAlarmMessage> alarms = pushed(3);
    QCOMPARE(alarms.size(), 3);
    // The middle one was processed elsewhere meanwhile.
    OstrelAlarmMessage done = alarms.at(1);
    done.set_status(2);
    QVERIFY(KptClientAlarmManager::getInstance()->updateProcessedAlarms({ done }));
    // The dialog judges by the list it is given, so the local copy needs the new status as well as
    // the store.
    alarms[1] = done;
    const int before = m_platform->journalOf(kAlarmClass).size();
    QSignalSpy finished(m_dialog, &AlarmSearchProcessDlg::signalAlarmFinished);
    ToastPlaces places;
    m_dialog->openDialog(alarms);
    QVERIFY(m_dialog->isVisible());
    // On the dialog the operator looks at, not on the page behind it.
    QTRY_COMPARE(places.latestOn(m_dialog).first, QStringLiteral("TK_AlarmAlreadyProcessed(1)"));
    // The journal and the spy are read without waiting, so the request must be sent and answered
    // by the time this slot returns.
    m_dialog->on_pushButtonOk_clicked();
    const QJsonArray journal = m_platform->journalOf(kAlarmClass);
    QCOMPARE(journal.size(), before + 1);
    const QJsonArray sent = sentAlarms(journal);
    QCOMPARE(sent.size(), 2);
    // Of positions 0, 1 and 2 only 1 drops out, and the others keep their order.
    QCOMPARE(sent.at(0)["id"].toInt(), alarms.at(0).get_id());
    QCOMPARE(sent.at(1)["id"].toInt(), alarms.at(2).get_id());
    for (const QJsonValue &alarm : sent) {
        QCOMPARE(alarm["status"].toInt(), 2);
        QCOMPARE(alarm["accepter"].toString(), PlatformHarness::kAdmin);
        QCOMPARE(alarm["occupier"].toString(), PlatformHarness::kAdmin);
    }
    // One signal for the whole batch, although two alarms were sent.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!m_dialog->isVisible());
}

void TestAlarmSearchProcessDlg::onlyProcessedAlarmsSendNothing()
{
    QVector<OstrelAlarmMessage> alarms = pushed(1);
    QCOMPARE(alarms.size(), 1);
    // Changed in the local copy only. Together with status 2 in the test above, this shows that
    // both values count as processed.
    alarms[0].set_status(1);
    const int before = m_platform->journalOf(kAlarmClass).size();
    QSignalSpy finished(m_dialog, &AlarmSearchProcessDlg::signalAlarmFinished);
    m_dialog->openDialog(alarms);
    m_dialog->on_pushButtonOk_clicked();
    QCOMPARE(m_platform->journalOf(kAlarmClass).size(), before);
    QCOMPARE(finished.size(), 0);
    QVERIFY(m_dialog->isVisible());
    QTRY_COMPARE(toastText(), QStringLiteral("TK_AlarmAlreadyProcessed(1)"));
}

void TestAlarmSearchProcessDlg::failedBatchStaysOpen()
{
    const QVector<OstrelAlarmMessage> alarms = pushed(2);
    // Applies to each request of this class until it is cleared below.
    QVERIFY(m_platform->control({ "answer", "--class", kAlarmClass, "--code", "-6047" }));
    QSignalSpy finished(m_dialog, &AlarmSearchProcessDlg::signalAlarmFinished);
    m_dialog->openDialog(alarms);
    m_dialog->on_pushButtonOk_clicked();
    QTRY_VERIFY(toastText().startsWith(QStringLiteral("TK_ProcessFailed")));
    QVERIFY(toastText().contains(QStringLiteral("-6047")));
    QCOMPARE(finished.size(), 0);
    QVERIFY(m_dialog->isVisible());
    // The platform takes them at the next try.
    QVERIFY(m_platform->control({ "answer", "--class", kAlarmClass, "--clear" }));
    // Pressed again without reopening. A list travels as one request, so its failure leaves both
    // alarms open and the retry carries both.
    m_dialog->on_pushButtonOk_clicked();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(sentAlarms(m_platform->journalOf(kAlarmClass)).size(), 2);
}

void TestAlarmSearchProcessDlg::retrySendsOnlyTheFailedOne()
{
    // Over-temperature alarms go out one request each, in the key order of the map: id 1 is
    // accepted and id 2 gets the error.
    QVERIFY(m_platform->control({ "answer", "--class", kOverTempClass, "--code", "-6047", "--nth", "2" }));
    const int before = m_platform->journalOf(kOverTempClass).size();
    QSignalSpy finished(m_dialog, &AlarmSearchProcessDlg::signalAlarmFinished);
    m_dialog->openDialog(QMap<int, OstrelAlarmMessage> { { 1, overTemperature(1) }, { 2, overTemperature(2) } });
    // The prefilled value passes the format check, so OK can be pressed without typing.
    QCOMPARE(m_dialog->findChild<QLineEdit *>(QStringLiteral("lineEditActualTemp"))->text(), QStringLiteral("36.5"));
    m_dialog->on_pushButtonOk_clicked();
    QTRY_VERIFY(toastText().startsWith(QStringLiteral("TK_ProcessFailed")));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(finished.size(), 0);
    // An accepted alarm leaves the map at once; what remains is what the retry will send.
    QCOMPARE(m_dialog->overTemperatureMap().keys(), QList<int> { 2 });
    QCOMPARE(m_platform->journalOf(kOverTempClass).size(), before + 2);

    QVERIFY(m_platform->control({ "answer", "--class", kOverTempClass, "--clear" }));
    m_dialog->on_pushButtonOk_clicked();
    const QJsonArray journal = m_platform->journalOf(kOverTempClass);
    // Two requests from the first round, the refused one included, plus one for the retry.
    QCOMPARE(journal.size(), before + 3);
    QCOMPARE(sentAlarms(journal).size(), 1);
    QCOMPARE(sentAlarms(journal).first()["alarm_id"].toInt(), 2);
    QCOMPARE(finished.size(), 1);
}

void TestAlarmSearchProcessDlg::listAfterMapProcessesTheList()
{
    // Opening with a map first leaves over-temperature state behind, which the list overload then
    // has to replace.
    m_dialog->openDialog(QMap<int, OstrelAlarmMessage> { { 3, overTemperature(3) } });
    m_dialog->on_pushButtonCancel_clicked();
    // A list whose first alarm's type is unknown (or even over-temperature)
    // is still processed as the list it is.
    QVector<OstrelAlarmMessage> alarms = pushed(1);
    alarms[0].set_alarm_type_code(9999);
    // Both journals are counted, so a batch sent by the wrong route fails the test even if
    // something was sent.
    const int overTempBefore = m_platform->journalOf(kOverTempClass).size();
    const int before = m_platform->journalOf(kAlarmClass).size();
    m_dialog->openDialog(alarms);
    QCOMPARE(m_dialog->mode(), int(AlarmSearchProcessDlg::AlarmListMode));
    QVERIFY(m_dialog->overTemperatureMap().isEmpty());
    QVERIFY(m_dialog->findChild<QComboBox *>(QStringLiteral("comboBoxRank"))->isVisible());
    QVERIFY(!m_dialog->findChild<QLineEdit *>(QStringLiteral("lineEditActualTemp"))->isVisible());
    m_dialog->on_pushButtonOk_clicked();
    QCOMPARE(m_platform->journalOf(kAlarmClass).size(), before + 1);
    QCOMPARE(m_platform->journalOf(kOverTempClass).size(), overTempBefore);
}

void TestAlarmSearchProcessDlg::misinformationSendsNoReason()
{
    m_dialog->openDialog(QMap<int, OstrelAlarmMessage> { { 4, overTemperature(4) } });
    auto *confirm = m_dialog->findChild<QComboBox *>(QStringLiteral("comboBoxTempConfirm"));
    auto *reason = m_dialog->findChild<QComboBox *>(QStringLiteral("comboBoxReason"));
    QVERIFY(reason->isVisible());
    QVERIFY(reason->count() > 0);
    // The index is not the value sent: index 0 arrives as confirmation 1.
    confirm->setCurrentIndex(0);
    QVERIFY(!reason->isVisible());
    // No reason editor is registered: no add button.
    QVERIFY(!m_dialog->findChild<QPushButton *>(QStringLiteral("pushbuttonAddType"))->isVisible());
    m_dialog->on_pushButtonOk_clicked();
    const QJsonObject sent = sentAlarms(m_platform->journalOf(kOverTempClass)).first().toObject();
    QCOMPARE(sent["alarm_id"].toInt(), 4);
    QCOMPARE(sent["confirmation"].toInt(), 1);
    // This value is sent in place of a reason id while the reason box is hidden.
    QCOMPARE(sent["reason_id"].toInt(), -99999);
    QCOMPARE(sent["process_state"].toInt(), 2);
    QCOMPARE(sent["processor"].toString(), PlatformHarness::kAdmin);
    QCOMPARE(sent["actual_temperature"].toDouble(), 36.5);
    confirm->setCurrentIndex(1);
}

void TestAlarmSearchProcessDlg::noteTrimmedOnlyForAlarmMessages()
{
    // Each open starts with an empty note: the note is typed after it.
    auto *note = m_dialog->findChild<QTextEdit *>(QStringLiteral("textEditNote"));
    // Typed before opening only to prove that opening clears it.
    note->setPlainText(QStringLiteral("left from before"));
    m_dialog->openDialog(pushed(1));
    QVERIFY(note->toPlainText().isEmpty());
    note->setPlainText(QStringLiteral("  a  "));
    m_dialog->on_pushButtonOk_clicked();
    QCOMPARE(sentAlarms(m_platform->journalOf(kAlarmClass)).first()["note"].toString(), QStringLiteral("a"));
    m_dialog->openDialog(QMap<int, OstrelAlarmMessage> { { 5, overTemperature(5) } });
    QVERIFY(note->toPlainText().isEmpty());
    note->setPlainText(QStringLiteral("  a  "));
    m_dialog->on_pushButtonOk_clicked();
    // The same text arrives as "a" from an alarm list but keeps its spaces here.
    QCOMPARE(sentAlarms(m_platform->journalOf(kOverTempClass)).first()["note"].toString(), QStringLiteral("  a  "));
}

void TestAlarmSearchProcessDlg::reasonEditorAddsReasons()
{
    // An editor that adds one reason when shown.
    NeighbourRegistry::registerNeighbour(QLatin1String(OverTemperatureProcessDialog::kReasonEditor),
        [](QWidget *parent, const QVariantList &) {
            auto *editor = new ReasonEditor(parent);
            return editor;
        });
    // Opened after the registration, because the add button shows only when an editor is
    // registered.
    m_dialog->openDialog(QMap<int, OstrelAlarmMessage> { { 5, overTemperature(5) } });
    auto *add = m_dialog->findChild<QPushButton *>(QStringLiteral("pushbuttonAddType"));
    QVERIFY(add->isVisible());
    auto *reasons = m_dialog->findChild<QComboBox *>(QStringLiteral("comboBoxReason"));
    // Counted after opening. The new reason is appended, so with 4 entries before, it sits at
    // index 4.
    const int before = reasons->count();
    add->click();
    QCOMPARE(reasons->count(), before + 1);
    QCOMPARE(reasons->itemText(before), QStringLiteral("Cold drink"));
    // The registry outlives the dialog, so the entry is taken out again for the tests that follow.
    NeighbourRegistry::registerNeighbour(QLatin1String(OverTemperatureProcessDialog::kReasonEditor), nullptr);
}

// Each row is refused for its form, while the prefilled 36.5 is accepted elsewhere. Empty input
// has a message of its own.
void TestAlarmSearchProcessDlg::temperatureFormat_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("slash") << "36/5" << "TK_InvalidTempFormat";
    QTest::newRow("two decimals") << "36.55" << "TK_InvalidTempFormat";
    QTest::newRow("one digit") << "7" << "TK_InvalidTempFormat";
    QTest::newRow("letters") << "a36" << "TK_InvalidTempFormat";
    QTest::newRow("empty") << "" << "TK_ActTempCanNotEmpty";
}

void TestAlarmSearchProcessDlg::temperatureFormat()
{
    QFETCH(QString, typed);
    QFETCH(QString, placeholder);
    m_dialog->openDialog(QMap<int, OstrelAlarmMessage> { { 5, overTemperature(5) } });
    auto *edit = m_dialog->findChild<QLineEdit *>(QStringLiteral("lineEditActualTemp"));
    edit->setText(typed);
    const int before = m_platform->journalOf(kOverTempClass).size();
    m_dialog->on_pushButtonOk_clicked();
    QCOMPARE(m_platform->journalOf(kOverTempClass).size(), before);
    // The refused text is cleared so that the message can show, as a placeholder is visible only
    // in an empty field.
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(edit->placeholderText(), placeholder);
    QVERIFY(m_dialog->isVisible());
}

// Two classes in this source file use Q_OBJECT, so the moc output has to be included below or
// their meta-object code is missing at link time.
CORVANE_TEST_MAIN(TestAlarmSearchProcessDlg)
#include "tst_alarmsearchprocessdlg.moc"

/*
 * Drives the reason editor through its widgets and slots and judges it by the requests the
 * platform has journaled, the editor's own lists and the toasts. One logged-in platform serves the
 * whole run, while init and cleanup give each test a fresh editor. Most cases start with
 * showLoaded, which waits until the editor has its tags. Requests are judged by the difference
 * from a count taken shortly before, as the journal is not emptied between tests.
 */
#include "AddOverTmpReason.h"
#include "AlarmSearchProcessDlg.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "NeighbourRegistry.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "RegisterThermalPages.h"
#include "TimerMarker.h"
#include "ToastSeen.h"
#include "ZqTabsWidget.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const char kChannel[] = "DEV00013_001";

} // namespace

// The over-temperature reason editor against the demo platform: adding
// (and what the processing dialogs see of it), deleting, the refusals and
// the pop-up behaviour.
class TestAddOverTmpReason : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void registeredEditorShowsTheAddButtons();
    void blankNameSendsNothing();
    void addedReasonReachesTheDialogs();
    void hideAndShowDoesNotReload();
    void deleteUnusedReason();
    void refusedDelete_data();
    void refusedDelete();
    void deactivationCloses();

private:
    // Shows the editor and waits for its first load.
    void showLoaded();
    // Number of requests of one message class journaled so far.
    int journalCount(const char *className) const
    {
        return m_platform->journalOf(QLatin1String(className)).size();
    }
    // The tag for entering a new reason stands last. The list must not be empty, so call
    // showLoaded first.
    ZqTabsWidget *addTag() const { return m_editor->tags().last(); }
    // Looks in the editor's own list, not on the platform. The result is -1 for a name that is not
    // listed, and the first match if a name occurs twice.
    int reasonId(const QString &name) const
    {
        for (const auto &reason : m_editor->reasons())
            if (reason.second == name)
                return reason.first;
        return -1;
    }

    std::unique_ptr<PlatformHarness> m_platform;
    AddOverTmpReason *m_editor = nullptr;
};

// The pages are registered before the first case, since the dialogs opened in the cases are
// expected to offer the editor.
void TestAddOverTmpReason::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance();
    registerThermalPages();
}

void TestAddOverTmpReason::cleanupTestCase()
{
    m_platform.reset();
}

void TestAddOverTmpReason::init()
{
    m_editor = new AddOverTmpReason;
}

// Drops the forced answers as well: the -6047 set in refusedDelete would otherwise refuse the
// deletions of later cases.
void TestAddOverTmpReason::cleanup()
{
    delete m_editor;
    m_editor = nullptr;
    m_platform->control({ "answer", "--clear" });
}

// Needs an editor that has not loaded yet, because a repeated show sends no request and the count
// would never rise. The journal shows that the request arrived, not that its answer is displayed,
// hence the second wait for the tags.
void TestAddOverTmpReason::showLoaded()
{
    const int before = journalCount("OstrelGetOverTemperatureReasonRequestMessage");
    m_editor->showDialog();
    QTRY_COMPARE_WITH_TIMEOUT(journalCount("OstrelGetOverTemperatureReasonRequestMessage"), before + 1, 10000);
    QTRY_VERIFY(!m_editor->tags().isEmpty());
}

void TestAddOverTmpReason::registeredEditorShowsTheAddButtons()
{
    OverTemperatureProcessDialog dialog;
    dialog.openDialog(OstrelSnapTargetSource(), false);
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("pushButtonAddType"));
    QVERIFY(button);
    // isVisibleTo asks whether the button would show along with the dialog, so the result does not
    // depend on the dialog being on the screen.
    QVERIFY(button->isVisibleTo(&dialog));
}

void TestAddOverTmpReason::blankNameSendsNothing()
{
    showLoaded();
    const int before = journalCount("OstrelAddOverTemperatureReasonRequestMessage");
    QLineEdit *edit = addTag()->lineEdit();
    // A disabled line edit takes no key events, and the check below would then pass without
    // testing the blank name.
    edit->setEnabled(true);
    edit->setText(QStringLiteral("   "));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(journalCount("OstrelAddOverTemperatureReasonRequestMessage"), before);
}

// The processing dialog is opened before the reason is added, so its combo box can get the new
// entry only by following the change.
void TestAddOverTmpReason::addedReasonReachesTheDialogs()
{
    showLoaded();
    OverTemperatureProcessDialog dialog;
    dialog.openDialog(OstrelSnapTargetSource(), false);
    auto *reasons = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxReason"));
    QVERIFY(reasons);
    QSignalSpy changed(KptClient::getInstance(), &KptClient::signalOverTmpReasonChanged);
    // Counted after the dialog has opened, so that loads made on opening are not mistaken for the
    // reload of the tags.
    const int loads = journalCount("OstrelGetOverTemperatureReasonRequestMessage");
    QLineEdit *edit = addTag()->lineEdit();
    edit->setEnabled(true);
    edit->setText(QStringLiteral("Heat stroke"));
    QTest::keyClick(edit, Qt::Key_Return);
    const QJsonArray adds = m_platform->journalOf(QStringLiteral("OstrelAddOverTemperatureReasonRequestMessage"));
    QCOMPARE(adds.last()["fields"]["reason_text"].toString(), QStringLiteral("Heat stroke"));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(journalCount("OstrelGetOverTemperatureReasonRequestMessage"), loads + 1); // tags reloaded
    QVERIFY(reasonId(QStringLiteral("Heat stroke")) > 0);
    QTRY_VERIFY(reasons->findText(QStringLiteral("Heat stroke")) >= 0);
    // One tag per reason, then the add tag.
    QCOMPARE(m_editor->tags().size(), m_editor->reasons().size() + 1);
}

void TestAddOverTmpReason::hideAndShowDoesNotReload()
{
    showLoaded();
    const int loads = journalCount("OstrelGetOverTemperatureReasonRequestMessage");
    m_editor->hide();
    m_editor->showDialog();
    // Past the after-show step: a timer of its delay, started now, ends
    // after it; what it asked has reached the platform.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QVERIFY(PlatformHarness::settleRequests());
    // Compared after both waits; an earlier comparison would also pass with a reload still on its
    // way.
    QCOMPARE(journalCount("OstrelGetOverTemperatureReasonRequestMessage"), loads);
}

// Checks both places that hold reasons: the editor's list and the client's lookup by id.
void TestAddOverTmpReason::deleteUnusedReason()
{
    showLoaded();
    m_editor->slotAddType(QStringLiteral("Spare reason"));
    const int id = reasonId(QStringLiteral("Spare reason"));
    QVERIFY(id > 0);
    m_editor->slotDeleteType(id);
    QCOMPARE(reasonId(QStringLiteral("Spare reason")), -1);
    QVERIFY(!KptClient::getInstance()->getOverTmpReasonById(id));
}

// The first row is refused because a processed alarm really uses the reason, the second by an
// error code the platform is told to answer. The tips are the beginnings of the expected toasts.
void TestAddOverTmpReason::refusedDelete_data()
{
    QTest::addColumn<bool>("isUsed");
    QTest::addColumn<QString>("tip");
    QTest::newRow("in use") << true << "TK_OverReasonTypeUsing";
    QTest::newRow("no privilege") << false << "OSTREL_ERROR_CMU_SDK_NO_PRIVILEGE";
}

void TestAddOverTmpReason::refusedDelete()
{
    QFETCH(bool, isUsed);
    QFETCH(QString, tip);
    showLoaded();
    m_editor->slotAddType(QStringLiteral("Used reason"));
    const int id = reasonId(QStringLiteral("Used reason"));
    QVERIFY(id > 0);
    // Creates an alarm and processes it with the new reason, so that the platform itself has
    // grounds to refuse the deletion.
    if (isUsed) {
        const QJsonObject answer = m_platform->platform().control(
            { "overtemp", "--channel", kChannel, "--person", "2" });
        OstrelProcessOverTemperatureAlarm step;
        step.set_alarm_id(answer["id"].toInt());
        step.set_process_state(2);
        step.set_reason_id(id);
        step.set_confirmation(2);
        QVERIFY(KPTClientAIManager::getInstance()->processOverTempAlarm({ step }));
    } else {
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelDeleteOverTemperatureReasonRequestMessage", "--code", "-6047" }));
    }
    // Clears earlier toasts, such as one from adding the reason, so that the wait below sees the
    // answer to the deletion.
    forgetToasts();
    m_editor->slotDeleteType(id);
    QTRY_VERIFY(toastText().startsWith(tip));
    QVERIFY(reasonId(QStringLiteral("Used reason")) > 0);
}

void TestAddOverTmpReason::deactivationCloses()
{
    m_editor->showDialog();
    QVERIFY(m_editor->isVisible());
    // Sent directly, so the case does not depend on a window manager moving the focus. sendEvent
    // delivers before it returns and does not take ownership, which is why the event may live on
    // the stack.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(m_editor, &deactivate);
    QVERIFY(!m_editor->isVisible());
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file.
CORVANE_TEST_MAIN(TestAddOverTmpReason)
#include "tst_addovertmpreason.moc"

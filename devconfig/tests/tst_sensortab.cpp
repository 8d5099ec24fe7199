// The image tab inside the configuration area against the demo platform: its
// load with the preview, the save and cancel prompts, the scheme switch, the
// switch to normal mode and the factory restore.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FormConfigSetWidget.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "SensorParamSetWin.h"
#include "SensorVideoWin.h"
#include "TimerMarker.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"

#include <OstrelMessages.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 30000;
const char kCamera[] = "DEV00003_001"; // normal mode
const char kDebugCamera[] = "DEV00003_002"; // debug mode

// The dialog must already be up. The click runs its handlers before it returns, so a caller can
// check the synchronous results at once. A failed check leaves this helper, not the test.
void answer(ZqMessageDialog *dialog, bool isConfirmed)
{
    QVERIFY(dialog && dialog->isVisible());
    dialog->findChild<QPushButton *>(isConfirmed ? QStringLiteral("pushButtonConfirm")
                                                 : QStringLiteral("pushButtonCancel"))
        ->click();
}

} // namespace

// Unlike the page's own test, each test here starts its own platform and configuration area
// through open(), so journal counts and indexes can be used as they are, without a baseline from
// earlier tests. The channel is opened as by a double click in the tree, and the tests then work
// the area's tabs, slots and dialogs and check the page together with the journal.
class TestSensorTab : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormConfigSetWidget> m_area;

    SensorParamSetWin *page() const { return m_area->sensorPage(); }
    template<typename T> T *child(const char *name) const { return page()->findChild<T *>(QLatin1String(name)); }
    QJsonArray journal(const char *className) const { return m_platform->journalOf(className); }
    int writes() const { return journal("OstrelSetSensorParamRequestMessage").size(); }
    int reads() const { return journal("OstrelGetSensorParamRequestMessage").size(); }
    // The index counts from 0, so a count taken before an action is also the index of the first
    // request that follows it.
    QJsonObject fields(const char *className, int index) const
    {
        return journal(className).at(index).toObject().value("fields").toObject();
    }

    // Opens the area on the image tab and loads the channel.
    void open(const char *uid)
    {
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login(QStringLiteral("admin"), QStringLiteral("admin123")));
        m_area = std::make_unique<FormConfigSetWidget>();
        m_area->resize(1200, 800);
        m_area->show();
        m_area->selectTab(QStringLiteral("PictureTab"));
        // The spy must exist before the channel is opened, or it would miss the signal.
        QSignalSpy restoreShown(m_area.get(), &FormConfigSetWidget::hideOrShowDefaultConfigSignal);
        OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
        QVERIFY(channel);
        Node node;
        // The key joins the device id and the channel id after a fixed first part: device 3 with
        // channel 12 gives 001#3#12.
        node.key = QStringLiteral("001#%1#%2").arg(channel->get_device_id()).arg(channel->get_id());
        node.object = channel;
        node.type = 4;
        m_area->treeItemDoubleClickedSlot(channel, node);
        // The load is answered later, not within the slot. Two items in the mode box show that the
        // values have reached the page.
        QTRY_COMPARE_WITH_TIMEOUT(child<QComboBox>("SensorModeCombox")->count(), 2, kWait);
        QVERIFY(!restoreShown.isEmpty());
        QCOMPARE(restoreShown.last().at(0).toBool(), true);
    }

    void changeBrightness(int value)
    {
        // Return sends the value at once and also moves the slider, which adds a gathered write.
        // Tests that count writes wait for that one first.
        auto *edit = child<QLineEdit>("BrightnessValue");
        edit->setText(QString::number(value));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void leaveTab() { m_area->selectTab(QStringLiteral("DDNSTab")); }

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        registerOstrelMetaTypes();
        registerDevConfigPages();
        // Both settings are static, so they are made once, before the first area exists.
        SensorParamSetWin::setGroupDelayForTest(40);
        FormConfigSetWidget::setRequestTimeoutForTest(2);
    }

    void cleanup()
    {
        forgetToasts();
        // The area goes before the platform it talks to.
        m_area.reset();
        m_platform.reset();
    }

    void loadReadsTheActiveSchemeAndPlays()
    {
        open(kCamera);
        // The first read asks for scheme -1, not for a particular index.
        QCOMPARE(fields("OstrelGetSensorParamRequestMessage", 0).value("scheme_index").toInt(), -1);
        QCOMPARE(m_area->sensorVideo()->channelId(),
            KptClient::getInstance()->getChannelByUid(kCamera)->get_id());
        // Normal mode: the mask is up, the list stays usable.
        QVERIFY(page()->maskWidget()->isVisible());
    }

    void leavingWithChangesAsksAndCancelWritesBack()
    {
        open(kCamera);
        changeBrightness(80);
        QTRY_VERIFY_WITH_TIMEOUT(!page()->hasPendingWrites(), kWait); // the slider's gathered write
        const int before = writes();
        leaveTab();
        answer(m_area->sensorSaveDialog(), false);
        // Cancelling the question writes all nine groups back, as the page's own cancel does, so
        // the slider's late write must be in before the count.
        QCOMPARE(writes(), before + 9);
        QVERIFY(!page()->isSensorParamChanged());
        QCOMPARE(child<QSlider>("BrightnessSlider")->value(), 50);
        // Normal mode: no mode question.
        QVERIFY(!m_area->sensorModeDialog()->isVisible());
        // Saving without changes, then leaving again, asks nothing.
        m_area->selectTab(QStringLiteral("PictureTab"));
        // Coming back to the tab loads the channel again: one read from open() and one from here.
        QTRY_COMPARE_WITH_TIMEOUT(reads(), 2, kWait);
        // Hidden first, so that the check below can only see a dialog brought up by the second
        // leaving.
        m_area->sensorSaveDialog()->hide();
        leaveTab();
        QVERIFY(!m_area->sensorSaveDialog()->isVisible());
    }

    void saveInDebugModeOffersNormalMode()
    {
        open(kDebugCamera);
        changeBrightness(70);
        QTRY_VERIFY_WITH_TIMEOUT(!page()->hasPendingWrites(), kWait); // the slider's gathered write
        const int readsBefore = reads();
        // Applying does not save directly: it brings up the same question as leaving the tab.
        m_area->applyChangeSlot();
        answer(m_area->sensorSaveDialog(), true);
        QVERIFY(!page()->isSensorParamChanged());
        // The offer of normal mode comes after a delay, so it is not yet up right after the save
        // and has to be waited for.
        QVERIFY(!m_area->sensorModeDialog()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_area->sensorModeDialog()->isVisible(), kWait);
        const int before = writes();
        answer(m_area->sensorModeDialog(), true);
        // Confirming sends exactly one write, the mode group with mode 1, and then the parameters
        // are read again with scheme -1.
        QCOMPARE(writes(), before + 1);
        const QJsonObject mode = fields("OstrelSetSensorParamRequestMessage", before);
        QCOMPARE(mode.value("paramType").toInt(), 0);
        QCOMPARE(mode.value("sensorMode").toInt(), 1);
        QVERIFY(page()->maskWidget()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(reads(), readsBefore + 1, kWait);
        QCOMPARE(fields("OstrelGetSensorParamRequestMessage", readsBefore).value("scheme_index").toInt(), -1);
    }

    void schemeSwitch_data()
    {
        QTest::addColumn<bool>("isKept");
        QTest::newRow("keep the changes") << true;
        QTest::newRow("drop the changes") << false;
    }
    void schemeSwitch()
    {
        QFETCH(bool, isKept);
        open(kDebugCamera);
        changeBrightness(90);
        QTRY_VERIFY_WITH_TIMEOUT(!page()->hasPendingWrites(), kWait); // the slider's gathered write
        const int before = writes();
        const int readsBefore = reads();
        child<QComboBox>("SchemeComboBox")->setCurrentIndex(2);
        // The question comes first; nothing is read yet.
        QCOMPARE(reads(), readsBefore);
        answer(m_area->sensorSaveDialog(), isKept);
        // Kept changes are already on the device, so confirming writes nothing more. Dropping them
        // costs the nine writes of a cancel before scheme 2 is read.
        QCOMPARE(writes(), before + (isKept ? 0 : 9));
        QCOMPARE(reads(), readsBefore + 1);
        QCOMPARE(fields("OstrelGetSensorParamRequestMessage", readsBefore).value("scheme_index").toInt(), 2);
        QCOMPARE(child<QComboBox>("SchemeComboBox")->currentIndex(), 2);
        // A timer of the question's delay, started now, ends after any the
        // answer started.
        QVERIFY(TimerMarker::passInterval(FormConfigSetWidget::kModePromptDelayMs));
        // The camera is in debug mode, yet a save made for a scheme switch must not lead to the
        // offer of normal mode.
        QVERIFY(!m_area->sensorModeDialog()->isVisible());
    }

    void restoreFactory()
    {
        open(kCamera);
        changeBrightness(20);
        m_area->slot_RestoreFactorySetting();
        ZqMessageDialog *dialog = m_area->restoreDialog();
        // Asking again while the dialog is open has to reuse it without connecting it again. Three
        // calls and one confirmation must give one restore request, not three.
        m_area->slot_RestoreFactorySetting();
        m_area->slot_RestoreFactorySetting();
        QCOMPARE(m_area->restoreDialog(), dialog);
        answer(dialog, true);
        QCOMPARE(journal("OstrelRestoreSensorParamRequestMessage").size(), 1);
        // The restored values have been read again by now: the slider went from 20 back to 50.
        QCOMPARE(child<QSlider>("BrightnessSlider")->value(), 50);
        QCOMPARE(toastKind(), 1);
        QCOMPARE(toastText(), QStringLiteral("TK_FactoryConfigRecoverySuccess"));
        m_area->slot_RestoreFactorySetting();
        // The same dialog also serves after it has been answered, and this second confirmation
        // adds one request.
        QCOMPARE(m_area->restoreDialog(), dialog);
        answer(dialog, true);
        QCOMPARE(journal("OstrelRestoreSensorParamRequestMessage").size(), 2);
        // A refused re-read empties the page.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetSensorParamRequestMessage", "--code", "-8005" }));
        // Forgets the earlier success, so that kind 2 below can only come from this attempt.
        forgetToasts();
        m_area->slot_RestoreFactorySetting();
        answer(dialog, true);
        QCOMPARE(toastKind(), 2);
        QCOMPARE(child<QComboBox>("SensorModeCombox")->count(), 0);
        QCOMPARE(child<QComboBox>("SceneComboBox")->count(), 0);
    }
};

CORVANE_TEST_MAIN(TestSensorTab)
#include "tst_sensortab.moc"

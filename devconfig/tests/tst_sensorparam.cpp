// The image tab's page against the demo platform: its controls filled from
// the device's lists and ranges, the live writes of each group with their
// rules, cancel and save, the sensor mode and a refused write.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "SensorParamSetWin.h"
#include "SensorSchemeWidget.h"
#include "ToastSeen.h"
#include "ZqSwitchControl.h"

#include <OstrelMessages.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include <memory>

namespace {

// An upper limit in milliseconds. The QTRY checks return as soon as their condition holds, so a
// passing run does not spend this time.
constexpr int kWait = 30000;
// Handed to the page as its group delay before the first page is made. The gathered writes then
// leave soon enough for a test to wait for them.
constexpr int kDelayMs = 60;
const char kCamera[] = "DEV00003_001"; // the defaults of any device: normal mode
const char kOther[] = "DEV00003_002"; // iris 0, 1, 5; no IR LED; minute 25; debug mode

// Drags a horizontal slider's handle with the mouse from its value to the
// place of another value, in steps, and lets go.
void dragSlider(QSlider *slider, int toValue)
{
    // QSlider::initStyleOption is protected, so the option is filled from outside. initFrom copies
    // the general widget state alone; without the range and position set below, the style would
    // place the handle wrongly.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    // The handle's left edge can travel the groove's width less the handle's own width, and half a
    // handle leads from that edge to the centre. With a range of 0 to 100, a groove of 210 at x 0
    // and a handle of 10, the span is 200, so value 80 gives 160 and toX becomes 5 + 160 = 165.
    const int span = groove.width() - handle.width();
    const int toX = groove.x() + handle.width() / 2
        + QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), toValue, span);
    // The press must hit the handle: a press elsewhere on the groove does not begin a drag of it.
    const QPoint from = handle.center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    // The product is formed before the division, so the last step lands exactly on toX. From 105
    // to 165 the first step is 60 * 1 / 8 = 7, giving 112, and the eighth gives 165. The points
    // derive from the start, not from the present handle, so a slider that is held back still sees
    // the mouse go on to the target.
    for (int step = 1; step <= 8; ++step) {
        const QPoint at(from.x() + (toX - from.x()) * step / 8, from.y());
        // sendEvent returns after the slider has handled the move, so the steps are processed in
        // order without a turn of the event loop.
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(toX, from.y()));
}

} // namespace

// One platform and one login serve the whole run, while init() makes a fresh page showing kCamera
// for each test. The tests act on the page's controls and then look at two places: the platform's
// journal, for which requests left and in what order, and a read() past the page, for what the
// device now holds. The journal is compared by growth from a count taken just before the action.
// cleanup() restores both cameras, so the tests can rely on the fixture's values in whatever order
// they run.
class TestSensorParam : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and kept to the end. It is declared before the page, so on
    // destruction the page goes first.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<SensorParamSetWin> m_page;

    // Object names are checked at run time alone, so a wrong one compiles. The warning tells which
    // name gave the null pointer.
    template<typename T> T *child(const char *name) const
    {
        T *found = m_page->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    QSlider *slider(const char *name) const { return child<QSlider>(name); }
    QComboBox *box(const char *name) const { return child<QComboBox>(name); }
    QCheckBox *check(const char *name) const { return child<QCheckBox>(name); }

    // Fetches the journal anew at each call, oldest request first. The tests note its size before
    // an action and use that number both as the baseline and as the index of the first new write.
    QJsonArray writes() const { return m_platform->journalOf(QStringLiteral("OstrelSetSensorParamRequestMessage")); }
    QJsonObject lastWrite() const { return writes().last().toObject().value("fields").toObject(); }
    // The latest write of one group: a gathered write of another group may
    // follow it while a synchronous request waits.
    QJsonObject lastWrite(int paramType) const
    {
        // Searches from the newest entry back, so the first match is the latest write of the
        // group. With no match the result is an empty object, whose fields read as 0 through
        // toInt().
        const QJsonArray all = writes();
        for (int i = all.size() - 1; i >= 0; --i) {
            const QJsonObject fields = all.at(i).toObject().value("fields").toObject();
            if (fields.value("paramType").toInt() == paramType)
                return fields;
        }
        return {};
    }

    // Asks through the manager and not through the page, so a test can hold the device's values
    // against what the controls show. The device is found by the channel's device id, and its CMU
    // id goes into the request as text.
    OstrelGetSensorParamResponseMessage read(const char *uid, int scheme = -1)
    {
        OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
        OstrelDevice *device = KptClient::getInstance()->getDevicesById(channel->get_device_id());
        OstrelGetSensorParamRequestMessage request;
        request.setChannelUID(channel->get_channel_uid());
        request.setCMUID(std::to_string(device->get_cmu_id()));
        request.scheme_index = scheme;
        request.device_id = device->get_id();
        OstrelGetSensorParamResponseMessage response;
        KPTClientDeviceParamManager::getInstance()->getSensorParam(request, response);
        return response;
    }

    // The channel and device are set before the values are shown, because a page without them
    // sends nothing, as withoutTargetNothingIsSent checks. It may be called again on a loaded page
    // to change cameras. A failed QVERIFY here leaves this helper, not the test that called it.
    void load(const char *uid)
    {
        OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
        QVERIFY(channel);
        m_page->setChannel(channel);
        m_page->setDevice(KptClient::getInstance()->getDevicesById(channel->get_device_id()));
        m_page->showSensorParam(read(uid));
    }

    // Clicks a check box as the operator does.
    void click(const char *name) { check(name)->click(); }

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        registerOstrelMetaTypes();
        // QSignalSpy keeps signal arguments as QVariant, which needs the type registered.
        // schemeEditor reads the reported segment back that way.
        qRegisterMetaType<OstrelTimeSegmentParam>();
        SensorParamSetWin::setGroupDelayForTest(kDelayMs);
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login(QStringLiteral("admin"), QStringLiteral("admin123")));
    }

    void init()
    {
        // refusedWriteIsUndone sets a refusal and clears it near its end. If that test fails in
        // between, this line keeps the refusal from spreading to the next one.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetSensorParamRequestMessage", "--clear" }));
        m_page = std::make_unique<SensorParamSetWin>();
        m_page->resize(527, 900);
        // The page must really be shown: isVisible() on the mask is false for a child of a hidden
        // window.
        m_page->show();
        load(kCamera);
    }

    void cleanup()
    {
        forgetToasts();
        // Every test leaves the device's values as the fixture has them.
        m_page.reset();
        // The restore follows the destruction of the page, so that a gathered write still waiting
        // there cannot land on the restored values.
        OstrelRestoreSensorParamRequestMessage restore;
        // Both cameras are restored after each test, whichever of them it used.
        for (const char *uid : { kCamera, kOther }) {
            OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
            restore.setChannelUID(channel->get_channel_uid());
            KPTClientDeviceParamManager::getInstance()->restoreDevice(restore);
        }
    }

    void cleanupTestCase() { m_platform.reset(); }

    // Each row gives a box, its number of items, and one item to look at. The row names quote the
    // device's list where it has gaps or odd values: for metering 0, 1, 4 the item at index 2
    // stands for 4. The iris list has three values but two items, since 2 is not offered.
    void form_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("meter 0, 1, 4") << "MererComboBox" << 3 << 2 << "TK_OverallSituation";
        QTest::newRow("white balance manual") << "WBModeComboBox" << 6 << 5 << "TK_Manual";
        QTest::newRow("iris 0, 1, 2") << "IrisComboBox" << 2 << 1 << "TK_Auto";
        QTest::newRow("mirror 3") << "MirrorComboBox" << 4 << 3 << "TK_Horizontal+TK_Vertical ";
        // A time segment may end at 24, so its hours run from 0 to 24 and make 25 items. The day
        // and night switch hours stop at 23 and make 24.
        QTest::newRow("time-segment hours") << "EndHour" << 25 << 24 << "24";
        QTest::newRow("switch hours") << "DNTimeHour" << 24 << 23 << "23";
        QTest::newRow("shutter") << "ShutterComboBox" << 13 << 4 << "1/12.5";
    }
    void form()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QString, text);
        // toLatin1() returns a temporary that lives to the end of this statement, long enough for
        // the lookup but not for keeping the pointer.
        QComboBox *b = box(name.toLatin1().constData());
        QCOMPARE(b->count(), count);
        QCOMPARE(b->itemText(index), text);
    }

    void unknownValuesGetEmptyItems()
    {
        OstrelGetSensorParamResponseMessage param = read(kCamera);
        // The altered response goes straight to the page, so the device's own lists do not matter
        // here. Manual white balance is 9, so the 5 at the end of this list has no text. It still
        // gets an item, which keeps index and value list in step.
        param.whiteBalanceParam.modeVec = { 0, 1, 2, 3, 4, 5 };
        param.dayNightParam.dayToNightHourVec = { 0, 1, 24 };
        param.exposureParam.irisModeVec = { 0, 1, 2 };
        m_page->showSensorParam(param);
        QCOMPARE(box("WBModeComboBox")->itemText(5), QString());
        QCOMPARE(box("DNTimeHour")->count(), 3);
        // Hour 24 lies outside 0 to 23 and is treated the same way: a third item that is blank.
        QCOMPARE(box("DNTimeHour")->itemText(2), QString());
        // Iris is the exception: value 2 is left out instead of shown blank, so three values give
        // two items.
        QCOMPARE(box("IrisComboBox")->count(), 2);
    }

    void editsAcceptOnlyTheDeviceRange()
    {
        QLineEdit *edit = child<QLineEdit>("IrisSpeedValue"); // 1 to 10
        // validate() takes the text and the position by reference, hence the two variables.
        int pos = 0;
        QString text = QStringLiteral("11");
        // Compared with Acceptable and not with Invalid, because a validator may call an
        // out-of-range number merely Intermediate. Either result keeps Return from finishing the
        // edit.
        QVERIFY(edit->validator()->validate(text, pos) != QValidator::Acceptable);
        text = QStringLiteral("0");
        QVERIFY(edit->validator()->validate(text, pos) != QValidator::Acceptable);
        text = QStringLiteral("7");
        QCOMPARE(edit->validator()->validate(text, pos), QValidator::Acceptable);
    }

    void sliderStepsAreGathered()
    {
        const int before = writes().size();
        slider("BrightnessSlider")->setValue(51);
        slider("BrightnessSlider")->setValue(52);
        slider("BrightnessSlider")->setValue(53);
        // None of the three steps has been sent by itself, yet the edit beside the slider already
        // shows 53. The display follows at once while the write waits for the group's delay.
        QCOMPARE(writes().size(), before);
        QCOMPARE(child<QLineEdit>("BrightnessValue")->text(), QStringLiteral("53"));
        QTRY_COMPARE_WITH_TIMEOUT(writes().size(), before + 1, kWait);
        // Written: nothing is left to gather.
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->hasPendingWrites(), kWait);
        // The wait above ends at the first new write. Counting again once nothing is pending also
        // catches a second write that came late.
        QCOMPARE(writes().size(), before + 1);
        const QJsonObject fields = lastWrite();
        // Group 2 carries imageParam. The single write holds the last of the three values, 53, not
        // the first.
        QCOMPARE(fields.value("paramType").toInt(), 2);
        QCOMPARE(fields.value("imageParam").toObject().value("brightness").toObject().value("value").toInt(), 53);
        QCOMPARE(read(kCamera).imageParam.brightness.value, 53);
        QVERIFY(m_page->isSensorParamChanged());
    }

    void editsAndChoicesSendAtOnce()
    {
        int before = writes().size();
        QLineEdit *edit = child<QLineEdit>("ContrastValue");
        // setText alone finishes nothing; Return does, if the validator accepts the text. 500 is
        // outside the range, so this Return sends no write.
        edit->setText(QStringLiteral("500"));
        // Only an acceptable number finishes an edit.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(writes().size(), before);
        edit->setText(QStringLiteral("70"));
        QTest::keyClick(edit, Qt::Key_Return);
        // At once, whatever the slider's gathered write does later.
        QVERIFY(writes().size() > before);
        // Looks at the first new write, not the latest. Putting 70 in the edit also moves the
        // slider, whose own gathered write may already have followed.
        QCOMPARE(writes().at(before).toObject().value("fields").toObject().value("paramType").toInt(), 2);
        QCOMPARE(slider("ContrastSlider")->value(), 70);
        QCOMPARE(lastWrite().value("imageParam").toObject().value("contrast").toObject().value("value").toInt(), 70);

        // The baseline below is taken after this wait. Otherwise the slider's late write would be
        // counted as one of the scene's.
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->hasPendingWrites(), kWait); // the slider's gathered write
        before = writes().size();
        box("SceneComboBox")->setCurrentIndex(1);
        // No waiting here: a choice in a box has been written by the time setCurrentIndex returns.
        QCOMPARE(writes().size(), before + 1);
        QCOMPARE(lastWrite().value("paramType").toInt(), 3);
        click("AisleModeEnable");
        QCOMPARE(lastWrite(3).value("sceneParam").toObject().value("corridorEnable").toInt(), 2);
    }

    void reloadsKeepOneConnection()
    {
        const OstrelGetSensorParamResponseMessage param = read(kCamera);
        // After clearing, the controls still exist and can change value, but they must not write.
        // The wait below gives the slider's delayed write its chance to appear before the count is
        // compared.
        m_page->clearSensorParam();
        const int cleared = writes().size();
        slider("BrightnessSlider")->setValue(0);
        box("SceneComboBox")->setCurrentIndex(-1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->hasPendingWrites(), kWait);
        QCOMPARE(writes().size(), cleared);
        // The page was already loaded once by init(), so this makes six loads. If a load added
        // connections without dropping the old ones, the one mirror choice below would send
        // several writes.
        for (int i = 0; i < 5; ++i)
            m_page->showSensorParam(param);
        const int before = writes().size();
        box("MirrorComboBox")->setCurrentIndex(1);
        QCOMPARE(writes().size(), before + 1);
        slider("SaturationSlider")->setValue(20);
        QTRY_COMPARE_WITH_TIMEOUT(writes().size(), before + 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->hasPendingWrites(), kWait);
        // One write for the mirror choice and one for the slider, also after the delay has passed.
        QCOMPARE(writes().size(), before + 2);
    }

    void groupRules()
    {
        // White balance 9 is the manual mode at index 5.
        QCOMPARE(box("WBModeComboBox")->currentIndex(), 5);
        // The two gains can be set in manual mode alone; choosing index 0 disables the red slider
        // again.
        QVERIFY(slider("RedGainSlider")->isEnabled() && slider("BlueGainSlider")->isEnabled());
        box("WBModeComboBox")->setCurrentIndex(0);
        QVERIFY(!slider("RedGainSlider")->isEnabled());
        // The write carries the device's value, not the index. Here both are 0, but further down
        // index 5 is written as 9.
        QCOMPARE(lastWrite(8).value("whiteBalanceParam").toObject().value("mode").toInt(), 0);
        box("WBModeComboBox")->setCurrentIndex(5);
        QCOMPARE(lastWrite(8).value("whiteBalanceParam").toObject().value("mode").toInt(), 9);
        // Metering 4 shows at index 2 and goes back as 4.
        QCOMPARE(box("MererComboBox")->currentIndex(), 2);
        // Setting a box to the index it already has emits no signal, so the test leaves index 2
        // and returns to it to obtain a write.
        box("MererComboBox")->setCurrentIndex(0);
        box("MererComboBox")->setCurrentIndex(2);
        QCOMPARE(lastWrite(6).value("exposureParam").toObject().value("meteringMode").toInt(), 4);
        // The maximum-gain slider writes the maximum gain.
        child<QLineEdit>("GainValue")->setText(QStringLiteral("77"));
        QTest::keyClick(child<QLineEdit>("GainValue"), Qt::Key_Return);
        QCOMPARE(lastWrite(6).value("exposureParam").toObject().value("maxGain").toObject().value("value").toInt(), 77);
        // HLC and BLC exclude each other.
        QVERIFY(check("HLCCheckBox")->isEnabled());
        click("HLCCheckBox");
        QVERIFY(check("HLCCheckBox")->isChecked());
        // The excluded box is disabled, and the second click on HLC below releases it again.
        QVERIFY(!check("BLCCheckBox")->isEnabled());
        QCOMPARE(lastWrite(5).value("enhanceImageParam").toObject().value("hlcEnable").toInt(), 1);
        click("HLCCheckBox");
        QVERIFY(check("BLCCheckBox")->isEnabled());
        // Thresholds: day-to-night above night-to-day (60 and 40), dragged
        // with the mouse past each other.
        m_page->resize(900, 700);
        m_page->show();
        // The drag computes its points from the laid-out handle and groove, so the window has to
        // be up in its new size first.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // Night-to-day starts at 40 and is pulled towards 80. Day-to-night stands at 60, so the
        // slider stops one below it, at 59, and its edit shows the same.
        dragSlider(slider("TransiNDSlider"), 80);
        QCOMPARE(slider("TransiNDSlider")->value(), 59);
        QCOMPARE(child<QLineEdit>("TransiNDValue")->text(), QStringLiteral("59"));
        // Now the other way: with night-to-day left at 59 by the first drag, day-to-night pulled
        // towards 10 may not go below 60. Each threshold is held one step from the other,
        // whichever is moved.
        dragSlider(slider("TransiDNSlider"), 10);
        QCOMPARE(slider("TransiDNSlider")->value(), 60);
        QCOMPARE(child<QLineEdit>("TransiDNValue")->text(), QStringLiteral("60"));
        // 2D manual mode: the manual strength travels beside the maximum one.
        QVERIFY(slider("TwoDManStrengthSlider")->isVisibleTo(m_page.get()));
        QVERIFY(!slider("TwoDMaxStrengthSlider")->isVisibleTo(m_page.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->hasPendingWrites(), kWait); // the thresholds' gathered write
        const int before = writes().size();
        slider("TwoDManStrengthSlider")->setValue(90);
        QTRY_COMPARE_WITH_TIMEOUT(writes().size(), before + 1, kWait);
        // A write carries the group's other values along: the manual strength is the new 90, while
        // the hidden maximum stays at 40 and the mode at 2.
        const QJsonObject noise = lastWrite(7).value("noiseReductionParam").toObject();
        QCOMPARE(noise.value("twoDManualStrength").toObject().value("value").toInt(), 90);
        QCOMPARE(noise.value("twoDMaxStrength").toObject().value("value").toInt(), 40);
        QCOMPARE(noise.value("twoDEnable").toInt(), 2);
    }

    void cameraWithoutIrLed()
    {
        load(kOther);
        // This camera lists iris 0, 1 and 5. The 5 gets no item, just as 2 gets none on the other
        // camera.
        QCOMPARE(box("IrisComboBox")->count(), 2);
        QVERIFY(slider("IrisSpeedSlider")->isEnabled());
        // The item at index 0 disables the iris speed, which was enabled as loaded.
        box("IrisComboBox")->setCurrentIndex(0);
        QVERIFY(!slider("IrisSpeedSlider")->isEnabled());
        QVERIFY(!check("IRLedCheckBox")->isVisibleTo(m_page.get()));
        QVERIFY(!slider("StrengthSlider")->isVisibleTo(m_page.get()));
        // The device holds minute 25, which the box does not offer, so the first item is selected.
        QCOMPARE(box("DNTimeMinute")->currentIndex(), 0);
        box("DNSetComboBox")->setCurrentIndex(3);
        // The day and night group is written from the controls as a whole. Changing the mode
        // therefore also sends minute 0 in place of 25, and 0 for the IR LED whose box is hidden.
        const QJsonObject dayNight = lastWrite(4).value("dayNightParam").toObject();
        QCOMPARE(dayNight.value("irLedEnable").toInt(), 0);
        QCOMPARE(dayNight.value("dayToNightMinute").toInt(), 0);
        // Index 3 switches by time: the hour box appears and the delay slider goes.
        QVERIFY(box("DNTimeHour")->isVisibleTo(m_page.get()));
        QVERIFY(!slider("DelaySlider")->isVisibleTo(m_page.get()));
    }

    void cancelWritesTheSavedValuesBack()
    {
        box("SceneComboBox")->setCurrentIndex(1);
        slider("BrightnessSlider")->setValue(90);
        // The scene is written at once but the brightness after the delay. The test waits until
        // the device itself reports 90, so that the cancel has both changes to undo.
        QTRY_VERIFY_WITH_TIMEOUT(read(kCamera).imageParam.brightness.value == 90, kWait);
        QVERIFY(m_page->isSensorParamChanged());
        const int before = writes().size();
        m_page->cancelSensorParam();
        QVERIFY(!m_page->isSensorParamChanged());
        const QJsonArray all = writes();
        // Cancel writes all nine groups back, not just the two that were changed, and has finished
        // them when it returns.
        QCOMPARE(all.size(), before + 9);
        // The order of the groups is part of the check: 0 to 3 first, then 6, 8, 4, 7 and 5. A
        // change in the page's write order has to be made here too.
        const QList<int> expected { 0, 1, 2, 3, 6, 8, 4, 7, 5 };
        for (int i = 0; i < 9; ++i)
            QCOMPARE(all.at(before + i).toObject().value("fields").toObject().value("paramType").toInt(),
                expected.at(i));
        QCOMPARE(slider("BrightnessSlider")->value(), 50);
        QCOMPARE(read(kCamera).imageParam.brightness.value, 50);
        QCOMPARE(read(kCamera).sceneParam.scene, 0);
    }

    void saveMovesTheMark()
    {
        // The choice is already on the device before the save. What the save moves is the state
        // that later changes are compared with.
        box("SceneComboBox")->setCurrentIndex(1);
        QVERIFY(m_page->isSensorParamChanged());
        m_page->saveSensorParam();
        QVERIFY(!m_page->isSensorParamChanged());
    }

    void sensorMode()
    {
        // Created before the first switch, so the count of 1 checked below also shows that going
        // to debug mode emitted nothing.
        QSignalSpy switched(m_page.get(), &SensorParamSetWin::signal_SensorModeSwitch);
        // Normal mode (from the fixture): the mask covers the parameters.
        QCOMPARE(m_page->getSensorMode(), 1);
        QVERIFY(m_page->maskWidget()->isVisible());
        QWidget *framed = child<QWidget>("widgetSensorParam");
        QCOMPARE(m_page->maskWidget()->geometry().top(), framed->geometry().top());
        QCOMPARE(m_page->maskWidget()->geometry().bottom(), framed->geometry().bottom());
        int before = writes().size();
        // Mode 0 is debug mode. Entering it is written at once and takes the mask away.
        box("SensorModeCombox")->setCurrentIndex(0);
        QCOMPARE(writes().size(), before + 1);
        QCOMPARE(lastWrite().value("paramType").toInt(), 0);
        QCOMPARE(lastWrite().value("sensorMode").toInt(), 0);
        QVERIFY(!m_page->maskWidget()->isVisible());
        before = writes().size();
        // Going back to normal mode is only announced by the signal; the count stays as it was
        // until switchSensorMode is called.
        box("SensorModeCombox")->setCurrentIndex(1);
        QCOMPARE(writes().size(), before);
        QCOMPARE(switched.count(), 1);
        // The test stands in for the receiver of the signal, which decides whether the switch
        // takes place. This call does the write.
        m_page->switchSensorMode(1);
        QCOMPARE(writes().size(), before + 1);
        QCOMPARE(lastWrite().value("sensorMode").toInt(), 1);
    }

    void refusedWriteIsUndone()
    {
        // The platform now answers each of these requests with the given code, until the answer is
        // cleared.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetSensorParamRequestMessage", "--code", "-8005" }));
        child<QLineEdit>("BrightnessValue")->setText(QStringLiteral("80"));
        QTest::keyClick(child<QLineEdit>("BrightnessValue"), Qt::Key_Return);
        QCOMPARE(toastKind(), 2);
        // Slider and edit both return from 80 to 50, and since the device never took the value,
        // the page does not count as changed.
        QCOMPARE(slider("BrightnessSlider")->value(), 50);
        QCOMPARE(child<QLineEdit>("BrightnessValue")->text(), QStringLiteral("50"));
        QVERIFY(!m_page->isSensorParamChanged());
        // The restored controls still send, once each.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetSensorParamRequestMessage", "--clear" }));
        const int before = writes().size();
        box("SceneComboBox")->setCurrentIndex(1);
        QCOMPARE(writes().size(), before + 1);
    }

    void withoutTargetNothingIsSent()
    {
        // A page of its own that gets values but neither channel nor device. Its controls are
        // looked up directly, because the helpers search m_page.
        SensorParamSetWin page;
        page.showSensorParam(read(kCamera));
        const int before = writes().size();
        page.findChild<QComboBox *>("SceneComboBox")->setCurrentIndex(1);
        page.findChild<QSlider *>("BrightnessSlider")->setValue(10);
        // The slider's delay has to run out before the count, or the test would pass merely by
        // looking too early.
        QTRY_VERIFY_WITH_TIMEOUT(!page.hasPendingWrites(), kWait);
        QCOMPARE(writes().size(), before);
    }

    void schemeEditor()
    {
        // The editor is tested by itself, without the page or the platform; its reports are seen
        // through the signal alone.
        SensorSchemeWidget editor;
        OstrelTimeSegmentParam stored;
        stored.set_enable(0);
        stored.set_startHour(6);
        stored.set_startMinute(30);
        stored.set_endHour(24);
        stored.set_endMinute(0);
        editor.setScheme1Param(stored);
        editor.setScheme2Param(stored);
        editor.setScheme3Param(stored);
        editor.setScheme4Param(stored);
        QSignalSpy reports(&editor, &SensorSchemeWidget::signal_TimeSegmentChanged);
        auto *cancel = editor.findChild<QPushButton *>("ClearButton");
        cancel->click();
        // Cancel with nothing changed reports nothing.
        QCOMPARE(reports.count(), 0);
        QList<ZqSwitchControl *> switches = editor.findChildren<ZqSwitchControl *>();
        QCOMPARE(switches.size(), 4);
        switches.at(1)->setToggled(true);
        // Drops what the toggle itself reported, so that the reports below come from Cancel.
        reports.clear();
        cancel->click();
        // Cancel may report more than once while it puts a row's controls back, so the last report
        // is the one that counts. It names row 1, counted from 0, with the stored values.
        QVERIFY(!reports.isEmpty());
        QCOMPARE(reports.last().at(0).toInt(), 1);
        const auto reported = reports.last().at(1).value<OstrelTimeSegmentParam>();
        QCOMPARE(reported.get_enable(), 0);
        QCOMPARE(reported.get_startMinute(), 30);
        QCOMPARE(reported.get_endHour(), 24);
        // A minute of 15 shows "00" and counts as changed at every Cancel.
        stored.set_startMinute(15);
        editor.setScheme3Param(stored);
        // The reported minute is the 0 on display, while the stored one stays 15. The two still
        // differ after the first Cancel, so the second reports row 2 again.
        for (int i = 0; i < 2; ++i) {
            reports.clear();
            cancel->click();
            QVERIFY(!reports.isEmpty());
            QCOMPARE(reports.last().at(0).toInt(), 2);
            QCOMPARE(reports.last().at(1).value<OstrelTimeSegmentParam>().get_startMinute(), 0);
        }
        // Mode 1, normal mode, locks the boxes and switches; mode 0 frees the boxes again.
        editor.setSensorMode(1);
        for (QComboBox *box : editor.findChildren<QComboBox *>())
            QVERIFY(!box->isEnabled());
        QVERIFY(!switches.at(0)->isEnabled());
        editor.setSensorMode(0);
        for (QComboBox *box : editor.findChildren<QComboBox *>())
            QVERIFY(box->isEnabled());
    }

    // A row of scheme 3 reported by the editor goes to scheme index 2.
    void schemeRowGoesToItsScheme()
    {
        // The editor is created by this slot, so it has to run before schemeEditor() is used.
        m_page->slot_createSchemeSwitchWin();
        QVERIFY(m_page->schemeEditor());
        const int before = writes().size();
        OstrelTimeSegmentParam segment;
        segment.set_enable(1);
        segment.set_startHour(8);
        // The signal is emitted from outside in place of an operator's edit, so this checks the
        // page's connection and its write, not the editor's controls.
        emit m_page->schemeEditor()->signal_TimeSegmentChanged(2, segment);
        QCOMPARE(writes().size(), before + 1);
        QCOMPARE(lastWrite(1).value("schemeIndex").toInt(), 2);
        QCOMPARE(lastWrite(1).value("timeSegmentParam").toObject().value("startHour").toInt(), 8);
        m_page->schemeEditor()->hide();
    }

    void navigationList()
    {
        auto *list = child<QListWidget>("listWidget");
        auto *area = child<QScrollArea>("scrollArea");
        QWidget *scene = child<QWidget>("SceneWidget");
        QWidget *image = child<QWidget>("ImageWidget");
        // An item view takes its mouse events in the viewport, and visualItemRect is given in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        // The bar cannot pass its maximum. A scene group at y 900 with a maximum of 700 leaves the
        // bar at 700, not with the group at the top.
        QCOMPARE(area->verticalScrollBar()->value(), qMin(scene->y(), area->verticalScrollBar()->maximum()));
        QVERIFY(list->item(2)->isSelected());
        // The other direction: scrolling to the middle of the image group selects its row without
        // a click.
        area->verticalScrollBar()->setValue(image->y() + image->height() / 2);
        QVERIFY(list->item(1)->isSelected());
    }
};

// The class is declared in a .cpp file, so its meta-object comes from the moc include that
// follows.
CORVANE_TEST_MAIN(TestSensorParam)
#include "tst_sensorparam.moc"

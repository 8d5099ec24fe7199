// The motion detection tab and the face-detection tab host of the channel
// configuration area against the demo platform.

#include "ConfigVideoWin.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DetectionParamConfig.h"
#include "DevConfigFrameRegistry.h"
#include "DevConfigVideoSubWin.h"
#include "DrawShapeManager.h"
#include "DrawTransParentRect.h"
#include "FaceDetectionParamForm.h"
#include "FormConfigSetWidget.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "ScheduleTimeWidget.h"
#include "TimeCellWidget.h"
#include "TimeGrid.h"
#include "ToastSeen.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "moveDetectionWin.h"

#include <OstrelMessages.h>

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Checks what the motion and face tabs show and send against the journal of a demo platform.
// openArea gives a test its own platform and area with the motion tab current, and activating a
// channel then starts the load. Loads are polled for, since their answers come later, while a
// write is read from the journal as soon as applyChangeSlot returns. The face tab gets a form that
// records the calls made to it; it is registered before the area is built, and cleanup removes it
// so that other tests run without one.
constexpr int kWait = 30000;
const char kCorners[] = "DEV00004_001"; // cells 0, 21, 374, 395, sensitivity 0
const char kUnordered[] = "DEV00010_001"; // cells 25, 3
const char kFaceChannel1[] = "DEV00012_001"; // a face device (type 14), two channels
const char kFaceChannel2[] = "DEV00012_002";

using Cells = std::vector<int>;

// Records the order in which the tab host calls it and lets a test decide whether the input counts
// as valid, so the rules between host and form can be checked without real controls.
class TestFaceForm : public FaceDetectionParamForm
{
    Q_OBJECT
public:
    using FaceDetectionParamForm::FaceDetectionParamForm;
    void setExtraParamVisible(bool isVisible) override { isExtraVisible = isVisible; }
    void clearForm() override { calls << QStringLiteral("clearForm"); }
    bool isInputValid() override { return isValid; }
    // The fixture's confidence is 60, so a 7 in the journal can only have come from this form.
    void getParam(ST_FaceDetectParam &param) override { param.confidence = 7; }
    // Only counts. The host is to call it after an accepted write, so the count tells whether it
    // took the write as done.
    void keepParam(ST_FaceDetectParam &) override { ++keeps; }
    void setVideoWin(ConfigVideoWin *window) override
    {
        // Read at the moment the window is handed over, so the entry shows the draw mode the
        // overlay had by then. An overlay that is missing or of another type is recorded as -1.
        auto *overlay = qobject_cast<DrawTransParentRect *>(window->videoWindow()->transparentRect());
        calls << QStringLiteral("setVideoWin mode %1").arg(overlay ? overlay->manager().effectiveMode() : -1);
    }
    void setParam(const OstrelGetFaceDetectParamsResponseMessage &answer) override
    {
        calls << QStringLiteral("setParam %1").arg(answer.getFaceDetectParam().confidence);
    }
    // One list for the three recorded calls, because their order is part of what is checked.
    QStringList calls;
    bool isExtraVisible = false;
    bool isValid = true;
    int keeps = 0;
};

} // namespace

class TestMotionTab : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormConfigSetWidget> m_area;

    // These accessors go through m_area and look the controls up at each call, so they are usable
    // only after openArea.
    DetectionParamConfig *panel() const { return m_area->motionPanel(); }
    QLineEdit *sensitivityField() const { return panel()->findChild<QLineEdit *>("SensitivityValue"); }
    QSlider *slider() const { return panel()->findChild<QSlider *>("SensitivitySlider"); }
    // Cells count row by row over 22 columns and 18 rows. The four corners are therefore 0, 21, 17
    // * 22 = 374 and 18 * 22 - 1 = 395.
    Cells area() const
    {
        Cells cells;
        m_area->motionWindow()->getMotionArea(cells);
        return cells;
    }
    QJsonArray journal(const char *className) const { return m_platform->journalOf(className); }
    // Takes the newest line of the class. With none in the journal Qt yields an undefined value
    // and the result is an empty object, so a compare fails instead of reading past the array.
    QJsonObject lastFields(const char *className) const
    {
        return journal(className).last().toObject().value("fields").toObject();
    }
    OstrelChannel *channel(const char *uid) const { return KptClient::getInstance()->getChannelByUid(uid); }

    void openArea(bool withFace = false)
    {
        // Registered ahead of the area, so the frame is known when the area is built. Both
        // functions pass on the parent they are given, which then owns the new widget.
        if (withFace)
            DevConfigFrameRegistry::registerFaceDetection(
                { [](QWidget *parent) -> ConfigVideoWin * { return new ConfigVideoWin(parent); },
                    [](QWidget *parent) -> FaceDetectionParamForm * { return new TestFaceForm(parent); } });
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login(QStringLiteral("admin"), QStringLiteral("admin123")));
        m_area = std::make_unique<FormConfigSetWidget>();
        m_area->resize(1000, 640);
        m_area->show();
        m_area->selectTab(QStringLiteral("MoveDetectionTab"));
    }

    // The current tab decides what a double click loads, so the motion request goes out because
    // openArea has selected the motion tab.
    void activate(const char *uid)
    {
        OstrelChannel *chosen = channel(uid);
        QVERIFY2(chosen, uid);
        Node node;
        node.key = QStringLiteral("001#%1#%2").arg(chosen->get_device_id()).arg(chosen->get_id());
        node.object = chosen;
        node.type = 4;
        m_area->treeItemDoubleClickedSlot(chosen, node);
    }

    // Activates the channel on the motion tab and waits for its area.
    void loadMotion(const char *uid, const Cells &expected)
    {
        // The whole area is compared, and the grid reports its cells in ascending order, so the
        // expected cells have to be given in that order too.
        activate(uid);
        QTRY_VERIFY_WITH_TIMEOUT(area() == expected, kWait);
    }

    QJsonObject applyAndRead()
    {
        // Counted first, because a test may apply several times and the newest line must belong to
        // this Apply.
        const int before = journal("OstrelSetVideoMotionRequestMessage").size();
        m_area->applyChangeSlot();
        // QCOMPARE leaves its function with a plain return, which a function with a result does
        // not allow. Inside the lambda it can; a failure is recorded and the read below still
        // runs.
        [&] { QCOMPARE(journal("OstrelSetVideoMotionRequestMessage").size(), before + 1); }();
        return lastFields("OstrelSetVideoMotionRequestMessage");
    }

    // Builds a schedule in the form the journal has: 5, "07-30", "08-30" becomes an object with
    // the day, start_time and end_time, with a hyphen between hour and minute.
    static QJsonArray entries(std::initializer_list<std::tuple<int, const char *, const char *>> list)
    {
        QJsonArray out;
        for (const auto &entry : list)
            out.append(QJsonObject { { "day", std::get<0>(entry) }, { "start_time", std::get<1>(entry) },
                { "end_time", std::get<2>(entry) } });
        return out;
    }

private slots:
    void initTestCase()
    {
        qputenv("PEMQPLAYER_HEADLESS", "1");
        initCorvaneResources();
        registerOstrelMetaTypes();
        registerDevConfigPages();
        // Static settings made once, so they hold for the areas of all tests in this run.
        FormConfigSetWidget::setRequestTimeoutForTest(2);
        FormConfigSetWidget::setStretchDelayForTest(50);
    }

    void cleanup()
    {
        forgetToasts();
        m_area.reset();
        m_platform.reset();
        // openArea without the face tab registers nothing itself, so it relies on this empty
        // registration to take away the form of an earlier test.
        DevConfigFrameRegistry::registerFaceDetection({});
    }

    void loadShowsDeviceArea()
    {
        openArea();
        loadMotion(kCorners, Cells { 0, 21, 374, 395 });
        QCOMPARE(journal("OstrelGetVideoMotionRequestMessage").size(), 1);
        QCOMPARE(lastFields("OstrelGetVideoMotionRequestMessage").value("channel_uid").toString(),
            QString::fromLatin1(kCorners));
        // Sensitivity 0: the slider stands at its minimum, the field shows 0.
        QCOMPARE(sensitivityField()->text(), QStringLiteral("0"));
        // The slider has no position for 0. A write taken from it would turn an untouched 0 into
        // 1, which the Apply further down rules out.
        QCOMPARE(slider()->value(), 1);
        QVERIFY(panel()->isMotionEnabled());
        QCOMPARE(panel()->getAlarmInterval(), 10);
        // The preview opens stream 1 of the channel after the answer.
        QTRY_VERIFY_WITH_TIMEOUT(!journal("KPT_LiveOpen").isEmpty(), kWait);
        const QJsonObject opened = journal("KPT_LiveOpen").last().toObject().value("fields").toObject();
        QCOMPARE(opened.value("channel").toString(), QString::fromLatin1(kCorners));
        QCOMPARE(opened.value("stream").toInt(), 1);
        // Applying untouched sends the stored values back, sensitivity 0 too.
        const QJsonObject sent = applyAndRead();
        QCOMPARE(sent.value("sensitivity").toInt(), 0);
        QCOMPARE(sent.value("cells").toArray(), (QJsonArray { 0, 21, 374, 395 }));
        QCOMPARE(sent.value("grid_width").toInt(), 22);
        QCOMPARE(sent.value("grid_height").toInt(), 18);
        QCOMPARE(sent.value("fixed").toInt(), 1);
        // One entry per day, for days 1 to 5. The list is compared as a whole, so an additional
        // entry for another day would fail too.
        QCOMPARE(sent.value("schedule").toArray(),
            entries({ { 1, "08-00", "17-30" }, { 2, "08-00", "17-30" }, { 3, "08-00", "17-30" },
                { 4, "08-00", "17-30" }, { 5, "08-00", "17-30" } }));
        QCOMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));
    }

    // The platform stores cell 25 before cell 3. The grid gives them in ascending order, so both
    // the area shown and the write that follows hold 3, 25.
    void unorderedAreaKept()
    {
        openArea();
        loadMotion(kUnordered, Cells { 3, 25 });
        QCOMPARE(applyAndRead().value("cells").toArray(), (QJsonArray { 3, 25 }));
    }

    // The slider stands at 4 before each edit, so a shown value of 4 means that the typed text was
    // refused. A 0 is refused here although a loaded 0 is shown.
    void sensitivityEdits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("sliderValue");
        QTest::newRow("0") << "0" << "4" << 4;
        QTest::newRow("11") << "11" << "4" << 4;
        QTest::newRow("a") << "a" << "4" << 4;
        QTest::newRow("7") << "7" << "7" << 7;
    }
    void sensitivityEdits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, sliderValue);
        // A panel by itself is enough, so these rows run without a platform or an area.
        DetectionParamConfig panel;
        auto *field = panel.findChild<QLineEdit *>("SensitivityValue");
        auto *slider = panel.findChild<QSlider *>("SensitivitySlider");
        slider->setValue(4);
        QCOMPARE(field->text(), QStringLiteral("4"));
        field->setText(typed);
        // Qt sends editingFinished on Return or loss of focus and not after setText, so the test
        // has to emit it for the panel to check the text.
        emit field->editingFinished();
        QCOMPARE(field->text(), shown);
        QCOMPARE(slider->value(), sliderValue);
        // The hidden controls stay hidden.
        for (const char *name : { "AlmOutput", "AlmVideotape", "FtpUpload", "AlmMail", "AlmOutputValue" })
            QVERIFY(panel.findChild<QWidget *>(name)->isHidden());
    }

    void scheduleAndClearApply()
    {
        openArea();
        loadMotion(kCorners, Cells { 0, 21, 374, 395 });
        // Clear area empties the grid; Apply sends no cell.
        panel()->findChild<QPushButton *>("ClearAreaButton")->click();
        QVERIFY(area().empty());
        QCOMPARE(applyAndRead().value("cells").toArray(), QJsonArray());

        // A confirmed empty schedule sends no entry.
        panel()->findChild<QPushButton *>("BFTimeButton")->click();
        ScheduleTimeWidget *dialog = panel()->scheduleDialog();
        QVERIFY(dialog && dialog->isVisible());
        // With 48 half-hour cells to a day, this is the second row, 16 half hours in, which is
        // 08:00, where the stored range begins. It shows that the dialog opens with the loaded
        // schedule.
        QCOMPARE(dialog->timeGrid()->cell(48 + 16)->isSelected(), true);
        dialog->timeGrid()->clearSelection();
        dialog->findChild<QPushButton *>("confirmButton")->click();
        QCOMPARE(applyAndRead().value("schedule").toArray(), QJsonArray());

        // A whole day and a range from 07:30.
        ScheduleTimeParam schedule;
        // Times are seconds of the day: 86400 is 24-00, 27000 = 7.5 * 3600 is 07-30 and 30600 =
        // 8.5 * 3600 is 08-30.
        schedule.setTimeSegments({ { 3, 0, 86400 }, { 5, 27000, 30600 } });
        panel()->findChild<QPushButton *>("BFTimeButton")->click();
        // The dialog is asked for again after the second click and not reused from above. The
        // QPointer turns null should the dialog be deleted.
        QPointer<ScheduleTimeWidget> second = panel()->scheduleDialog();
        QVERIFY(second);
        second->setScheduleTime(schedule);
        second->findChild<QPushButton *>("confirmButton")->click();
        QCOMPARE(applyAndRead().value("schedule").toArray(),
            entries({ { 3, "00-00", "24-00" }, { 5, "07-30", "08-30" } }));

        // Another channel and back shows what the platform stored.
        loadMotion(kUnordered, Cells { 3, 25 });
        // The grid has been empty since the click on the clear button, and each later write
        // carried that too, so the four corners are no longer what the platform holds.
        loadMotion(kCorners, Cells {});
        ScheduleTimeParam stored;
        panel()->getScheduleTime(stored);
        QCOMPARE(stored.getTimeSegments(), (QVector<ScheduleTimeSegment> { { 3, 0, 86400 }, { 5, 27000, 30600 } }));
    }

    // The second channel is activated without waiting for the first, so the answers for both may
    // arrive after the change.
    void quickChangesFillTheLast()
    {
        openArea();
        activate(kCorners);
        activate(kUnordered);
        QTRY_VERIFY_WITH_TIMEOUT(area() == (Cells { 3, 25 }), kWait);
        QVERIFY(PlatformHarness::settleRequests()); // the earlier answers have come
        // Compared a second time because an answer for the first channel could still have replaced
        // the area after the first match.
        QCOMPARE(area(), (Cells { 3, 25 }));
    }

    void refusedLoadSendsNothing()
    {
        openArea();
        // Set before the activation, so that already the first motion request of this area is
        // refused.
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelGetVideoMotionRequestMessage", "--code", "-13" }));
        activate(kCorners);
        QWidget *page = m_area->findChild<QWidget *>("MoveDetectionTab");
        // The disabled page is the sign that the refusal has been handled. An Apply before that
        // would only meet a load still under way.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isEnabled(), kWait);
        m_area->applyChangeSlot();
        QVERIFY(journal("OstrelSetVideoMotionRequestMessage").isEmpty());
        QVERIFY(area().empty());
    }

    void otherTabClearsGridByNumber()
    {
        openArea(true);
        loadMotion(kCorners, Cells { 0, 21, 374, 395 });
        // A device without image and DDNS settings, with the face tab: the
        // bar holds motion, face and whatever follows, so the tab at
        // position 3 is not the motion tab.
        OstrelGetDeviceBaseParamResponseMessage base;
        base.device_kind = 9999;
        base.face_detect_flag = 1;
        base.device_type_code = 13;
        m_area->setDeviceBaseParam(base);
        QTabWidget *tabs = m_area->tabWidget();
        QVERIFY(tabs->count() >= 2);
        // Position 3 exists only with four tabs or more; a shorter bar falls back to position 1.
        // The check that follows makes sure that neither is the motion tab.
        const int target = tabs->count() > 3 ? 3 : 1;
        QVERIFY(tabs->widget(target)->objectName() != QStringLiteral("MoveDetectionTab"));
        tabs->setCurrentIndex(target);
        // Checked without a wait, so the grid has to be emptied within the tab change itself.
        QVERIFY(area().empty());
    }

    // The face flag is set in each row, so what hides the tab is the rest: with code 14 channel 1
    // has it and channel 2 does not, and the types 16 and 18 and the recorder go without it. The
    // extra controls are expected in the first row alone.
    void faceTabRules_data()
    {
        QTest::addColumn<QString>("channelUid");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<bool>("isShown");
        QTest::addColumn<bool>("isExtraVisible");
        QTest::newRow("type code 14, channel 1") << kFaceChannel1 << 14 << true << true;
        QTest::newRow("type code 14, channel 2") << kFaceChannel2 << 14 << false << false;
        QTest::newRow("another code") << kCorners << 1 << true << false;
        QTest::newRow("type 16") << "DEV00014_001" << 1 << false << false;
        QTest::newRow("type 18") << "DEV00015_001" << 1 << false << false;
        QTest::newRow("recorder") << "DEV00005_001" << 1 << false << false;
    }
    void faceTabRules()
    {
        QFETCH(QString, channelUid);
        QFETCH(int, typeCode);
        QFETCH(bool, isShown);
        QFETCH(bool, isExtraVisible);
        openArea(true);
        // The channel comes first because part of the rules depends on its device, while the type
        // code comes with the base parameters handed in below.
        activate(qPrintable(channelUid));
        OstrelGetDeviceBaseParamResponseMessage base;
        base.face_detect_flag = 1;
        base.device_type_code = typeCode;
        m_area->setDeviceBaseParam(base);
        QWidget *page = m_area->findChild<QWidget *>("FaceDetectionTab");
        QVERIFY(page);
        // A page taken out of the bar can still be found as a child of the area, so only its index
        // tells whether the tab is shown: -1 means it is not.
        QCOMPARE(m_area->tabWidget()->indexOf(page) >= 0, isShown);
        // The cast holds because openArea(true) has registered a function that creates this very
        // type.
        if (isShown)
            QCOMPARE(static_cast<TestFaceForm *>(m_area->faceForm())->isExtraVisible, isExtraVisible);
    }

    void faceLoadAndWrite()
    {
        openArea(true);
        activate(kFaceChannel1);
        OstrelGetDeviceBaseParamResponseMessage base;
        base.face_detect_flag = 1;
        base.device_type_code = 14;
        m_area->setDeviceBaseParam(base);
        auto *form = static_cast<TestFaceForm *>(m_area->faceForm());
        // Building the area and handing in the base parameters may already have called the form.
        // Only calls from the tab change on are to count.
        form->calls.clear();
        m_area->selectTab(QStringLiteral("FaceDetectionTab"));
        // The stored parameters arrive with the platform's answer, so the test waits for the
        // number of calls and then checks them one by one.
        QTRY_COMPARE_WITH_TIMEOUT(form->calls.size(), 4, kWait);
        QCOMPARE(form->calls.at(0), QStringLiteral("clearForm"));
        QCOMPARE(form->calls.at(1), QStringLiteral("setVideoWin mode 103"));
        QCOMPARE(form->calls.at(2), QStringLiteral("setVideoWin mode 103"));
        QCOMPARE(form->calls.at(3), QStringLiteral("setParam 60"));
        QCOMPARE(journal("OstrelGetFaceDetectParamsRequestMessage").size(), 1);

        // Invalid input keeps nothing and sends nothing.
        form->isValid = false;
        // The validity check comes before anything else: the form says no, so neither a request
        // nor a keepParam call may follow, only the warning.
        m_area->applyChangeSlot();
        QVERIFY(journal("OstrelSetFaceDetectParamsRequestMessage").isEmpty());
        QCOMPARE(form->keeps, 0);
        QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
        forgetToasts();

        // A refusal as not supported is a warning, and nothing is kept.
        form->isValid = true;
        // Given without a count, so the refusal stays until it is cleared below.
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelSetFaceDetectParamsRequestMessage", "--code", "-13" }));
        m_area->applyChangeSlot();
        QCOMPARE(form->keeps, 0);
        QCOMPARE(toastText(), QStringLiteral("TK_DEVICE_NOT_SUPPORT"));
        QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
        forgetToasts();

        QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetFaceDetectParamsRequestMessage", "--clear" }));
        m_area->applyChangeSlot();
        // The count goes from 0 to 1 only now: of the three Apply calls, the invalid one and the
        // refused one kept nothing.
        QCOMPARE(form->keeps, 1);
        QCOMPARE(lastFields("OstrelSetFaceDetectParamsRequestMessage").value("face_detect").toObject().value(
                     "confidence").toInt(), 7);
    }
};

// The moc output included after this line serves both Q_OBJECT classes declared in this source
// file, TestFaceForm as well as the test class.
CORVANE_TEST_MAIN(TestMotionTab)
#include "tst_motiontab.moc"

// The face-detection page: its field checks, the record both ways (areas,
// schedule texts, fields it does not show), and the face-detection tab of
// the configuration area against the demo platform.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevConfigVideoSubWin.h"
#include "DrawShapeManager.h"
#include "DrawTransParentRect.h"
#include "FaceDetectionParamWidget.h"
#include "FaceDetectionVideoWin.h"
#include "FormConfigSetWidget.h"
#include "KptClient.h"
#include "Node.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "RegisterIntelligentRules.h"
#include "ToastSeen.h"

#include <OstrelMessages.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Each test drives a FaceDetectionParamWidget through its calls and through its child fields,
// found by object name. Before each test init() builds a preview with an overlay and a page joined
// to it, then loads the record of readRecord(), so one changed value decides a test's result.
// Values go in by setParam(), the fields or the overlay, and come out by isInputValid(),
// getParam() and keptParam(). The last test works on a different page, the one inside a
// FormConfigSetWidget, logs in to a demo platform and checks the requests in its journal.
constexpr int kWait = 30000;
const char kFaceChannel[] = "DEV00012_001"; // face device, type 14

// The baseline every test starts from. Its checked values lie inside the limits that
// fieldChecks_data() tries, such as 40 within 30-300 and 400 within 300-3000, so the page is valid
// until a test spoils one field. The numbers all differ, so a value written to the wrong field
// shows up.
ST_FaceDetectParam readRecord()
{
    ST_FaceDetectParam param;
    param.face_detect = true;
    param.yaw_degree = 30;
    param.tilt_degree = 20;
    param.roll_degree = 15;
    param.snapshot_mode = 0;
    param.snapshot_count = 3;
    param.snapshot_gap = 4;
    param.trace_upload = true;
    param.confidence = 90;
    param.min_face_pixel = 40;
    param.max_face_pixel = 400;
    param.matting_quality = 80;
    param.upload_interval = 2;
    ST_TimeSection section;
    section.day = 1;
    // Times are texts of hours and minutes joined by a dash, and the end of the day is written
    // 24-00.
    section.start_time = "08-30";
    section.end_time = "24-00";
    param.schedule.push_back(section);
    return param;
}

// setParam() takes the platform's whole answer, not the bare record, so the record is wrapped
// here.
OstrelGetFaceDetectParamsResponseMessage answerWith(const ST_FaceDetectParam &param)
{
    OstrelGetFaceDetectParamsResponseMessage answer;
    answer.setFaceDetectParam(param);
    return answer;
}

} // namespace

class TestFaceDetectionParam : public QObject
{
    Q_OBJECT

private:
    // Declared before the page, which is given a pointer to it, so the page is also destroyed
    // first when the members go.
    std::unique_ptr<FaceDetectionVideoWin> m_preview;
    std::unique_ptr<FaceDetectionParamWidget> m_page;

    // Finds a field by its object name; a name without a match gives null. Renaming a field of the
    // page means changing the names used here too.
    QLineEdit *edit(const char *name) const { return m_page->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *combo(const char *name) const { return m_page->findChild<QComboBox *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        // Set before init() builds the first video window, so the variable is already there for
        // whatever the window starts.
        qputenv("PEMQPLAYER_HEADLESS", "1");
        initCorvaneResources();
        registerOstrelMetaTypes();
        registerDevConfigPages();
    }
    void init()
    {
        m_preview = std::make_unique<FaceDetectionVideoWin>();
        m_preview->resize(400, 300);
        m_preview->show();
        // The preview has its real size from here on, before the overlay is laid over it;
        // areasScheduleAndCarriedFields() works out its mouse points from the overlay's size.
        QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
        m_preview->initTransparentRect(true);
        m_preview->setDrawMode(DrawShapeManager::RectangleMode);
        m_page = std::make_unique<FaceDetectionParamWidget>();
        m_page->setVideoWin(m_preview.get());
        // The maximum-pixel row is checked only while it is shown, so the rows for 299 and 3001 in
        // fieldChecks_data() depend on this call.
        m_page->setExtraParamVisible(true);
        m_page->setParam(answerWith(readRecord()));
    }
    void cleanup()
    {
        forgetToasts();
        // The page goes before the preview it points to.
        m_page.reset();
        m_preview.reset();
    }

    // Each row spoils or sets one field and gives the expected verdict. The placeholder column is
    // compared only for invalid rows, so valid rows leave it empty.
    void fieldChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isValid");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("min 29") << "FaceRecognitionMinPixelEdit" << "29" << false << "TK_NumberRand 30-300";
        // Four digits are too many for this field, and the length text is shown instead of the
        // range text. The maximum field takes four digits, so 3001 below gets the range text.
        QTest::newRow("min 3000, too long") << "FaceRecognitionMinPixelEdit" << "3000" << false
                                            << "TK_StrCanNotMoreThen3";
        QTest::newRow("max 299") << "FaceRecognitionMaxPixelEdit" << "299" << false << "TK_NumberRand 300-3000";
        QTest::newRow("max 3001") << "FaceRecognitionMaxPixelEdit" << "3001" << false << "TK_NumberRand 300-3000";
        // Both ends of a range are allowed: 300 and 3000 pass, while 299 and 3001 fail.
        QTest::newRow("max 300") << "FaceRecognitionMaxPixelEdit" << "300" << true << "";
        QTest::newRow("max 3000") << "FaceRecognitionMaxPixelEdit" << "3000" << true << "";
        QTest::newRow("yaw 91") << "YawDegreeEdit" << "91" << false << "TK_NumberRand 0-90";
        QTest::newRow("yaw 0") << "YawDegreeEdit" << "0" << true << "";
        // An empty field has a text of its own and is not treated as 0, which would be a valid
        // angle.
        QTest::newRow("yaw empty") << "YawDegreeEdit" << "" << false << "TK_Empty";
        QTest::newRow("tilt 91") << "TiltDegreeEdit" << "91" << false << "TK_NumberRand 0-90";
        QTest::newRow("interval 11") << "UploadImageMattingIntervalEdit" << "11" << false << "TK_NumberRand 0-10";
    }
    void fieldChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, isValid);
        QFETCH(QString, placeholder);
        QLineEdit *checked = edit(qPrintable(field));
        checked->setText(text);
        QCOMPARE(m_page->isInputValid(), isValid);
        if (!isValid) {
            // A refused value is removed from the field and the reason is put in the placeholder,
            // which Qt draws only while the field is empty.
            QVERIFY(checked->text().isEmpty());
            QCOMPARE(checked->placeholderText(), placeholder);
        }
    }

    // Every bad field shows its error at once.
    void everyBadFieldMarked()
    {
        // Three fields are bad in one call of isInputValid(). A check that stopped at the first of
        // them would leave the others without their mark.
        edit("FaceRecognitionMinPixelEdit")->setText("29");
        edit("YawDegreeEdit")->clear();
        edit("TiltDegreeEdit")->setText("95");
        QVERIFY(!m_page->isInputValid());
        QCOMPARE(edit("YawDegreeEdit")->placeholderText(), QStringLiteral("TK_Empty"));
        QCOMPARE(edit("TiltDegreeEdit")->placeholderText(), QStringLiteral("TK_NumberRand 0-90"));
        QVERIFY(edit("FaceRecognitionMinPixelEdit")->text().isEmpty());
    }

    // In mode 1 the interval field is disabled and left out of the check, so 99 passes and stays,
    // although the range is 0-10. Going back to index 0 enables the field, and the same 99 is then
    // refused.
    void snapshotModeOneSkipsTheInterval()
    {
        ST_FaceDetectParam param = readRecord();
        param.snapshot_mode = 1;
        m_page->setParam(answerWith(param));
        QVERIFY(!edit("UploadImageMattingIntervalEdit")->isEnabled());
        edit("UploadImageMattingIntervalEdit")->setText("99");
        QVERIFY(m_page->isInputValid());
        QCOMPARE(edit("UploadImageMattingIntervalEdit")->text(), QStringLiteral("99"));
        combo("SnapshotModeBox")->setCurrentIndex(0);
        QVERIFY(edit("UploadImageMattingIntervalEdit")->isEnabled());
        QVERIFY(!m_page->isInputValid());
    }

    // A confidence that matches no item of the box leaves the selection as it was: after 90,
    // loading 70 still shows 90. A line edit has no such filter and shows -99999 as it came.
    void unmatchedConfidenceKeepsTheItem()
    {
        QCOMPARE(combo("ConfidenceCoefficientBox")->currentData().toInt(), 90);
        ST_FaceDetectParam param = readRecord();
        param.confidence = 70;
        m_page->setParam(answerWith(param));
        QCOMPARE(combo("ConfidenceCoefficientBox")->currentData().toInt(), 90);
        param.confidence = -99999;
        param.yaw_degree = -99999;
        m_page->setParam(answerWith(param));
        QCOMPARE(edit("YawDegreeEdit")->text(), QStringLiteral("-99999"));
    }

    // A dragged rectangle becomes one area in percent; cleared, the record
    // carries none. The fields the page does not show go back as read.
    void areasScheduleAndCarriedFields()
    {
        auto *overlay = qobject_cast<DrawTransParentRect *>(m_preview->videoWindow()->transparentRect());
        QVERIFY(overlay);
        overlay->manager().setDrawMode(DrawShapeManager::RectangleMode);
        overlay->manager().clearArea(true);
        const float w = float(overlay->width());
        const float h = float(overlay->height());
        // The drag goes straight to the manager in overlay pixels. It runs from a quarter of the
        // width and a fifth of the height to 0.75 and 0.6, so the first corner must come out as 25
        // and 20 percent.
        overlay->manager().mousePress(w * 0.25f, h * 0.2f);
        overlay->manager().mouseMove(w * 0.5f, h * 0.4f, overlay->width());
        overlay->manager().mouseMove(w * 0.75f, h * 0.6f, overlay->width());
        overlay->manager().mouseRelease(w * 0.75f, h * 0.6f);
        ScheduleTimeParam schedule;
        // This replaces the Monday section that init() loaded: one section remains, and its end of
        // 86400 seconds is written back as 24-00.
        schedule.setTimeSegments({ ScheduleTimeSegment(6, 0, 86400) });
        m_page->slot_SaveTime(schedule);
        // A fresh record, so the roll angle, count and gap compared below can only come from what
        // the page kept of the loaded one.
        ST_FaceDetectParam param;
        m_page->getParam(param);
        QCOMPARE(param.areas.size(), size_t(1));
        // An area drawn on the overlay has no id from the platform and is written with -99999.
        QCOMPARE(param.areas.front().area_id, -99999);
        QCOMPARE(param.areas.front().points.size(), size_t(4));
        // Pixels are turned into percent in floating point, so the corner is compared with a small
        // tolerance.
        QVERIFY(qAbs(param.areas.front().points.front().x - 25.0f) < 0.01f);
        QVERIFY(qAbs(param.areas.front().points.front().y - 20.0f) < 0.01f);
        QCOMPARE(param.schedule.size(), size_t(1));
        QCOMPARE(param.schedule.front().end_time, std::string("24-00"));
        QCOMPARE(param.roll_degree, 15);
        QCOMPARE(param.snapshot_count, 3);
        QCOMPARE(param.snapshot_gap, 4);
        QVERIFY(param.trace_upload);
        QCOMPARE(param.confidence, 90);

        m_page->findChild<QPushButton *>("ClearAreaButton")->click();
        // The same record is passed again, still holding one area; getParam() must empty the list,
        // not just add nothing to it.
        m_page->getParam(param);
        QVERIFY(param.areas.empty());
    }

    // 08-30 becomes 8 * 3600 + 30 * 60 = 30600 seconds and 24-00 becomes 86400.
    void scheduleReadFromTexts()
    {
        QCOMPARE(m_page->schedule().getTimeSegments(), QVector<ScheduleTimeSegment>({ ScheduleTimeSegment(1, 30600, 86400) }));
    }

    // 5 lies far below 300 and would be refused in a visible row. With the row hidden the check
    // passes it over, yet getParam() still writes the field's value.
    void hiddenMaxRowIsWrittenUnchecked()
    {
        m_page->setExtraParamVisible(false);
        edit("FaceRecognitionMaxPixelEdit")->setText("5");
        QVERIFY(m_page->isInputValid());
        ST_FaceDetectParam param;
        m_page->getParam(param);
        QCOMPARE(param.max_face_pixel, 5);
    }

    // keepParam() takes a copy: later changes to the caller's record or to the fields do not reach
    // keptParam(), which moves only when a record is kept again.
    void keptCopyStays()
    {
        ST_FaceDetectParam param;
        m_page->getParam(param);
        m_page->keepParam(param);
        param.confidence = 30;
        param.schedule.clear();
        edit("YawDegreeEdit")->setText("77");
        QCOMPARE(m_page->keptParam().confidence, 90);
        QCOMPARE(m_page->keptParam().yaw_degree, 30);
        QCOMPARE(m_page->keptParam().schedule.size(), size_t(1));
    }

    // The tab in the configuration area: load, Apply with a rectangle, and
    // bad input refused.
    void tabAgainstThePlatform()
    {
        registerIntelligentRules();
        // Declared before the area, so the platform is still running when the area is destroyed.
        PlatformHarness platform;
        QVERIFY(platform.login(QStringLiteral("admin"), QStringLiteral("admin123")));
        FormConfigSetWidget area;
        area.resize(1200, 800);
        area.show();
        OstrelChannel *chosen = KptClient::getInstance()->getChannelByUid(kFaceChannel);
        QVERIFY(chosen);
        Node node;
        // The key joins a fixed first part, the device id and the channel id with # signs.
        node.key = QStringLiteral("001#%1#%2").arg(chosen->get_device_id()).arg(chosen->get_id());
        node.object = chosen;
        node.type = 4;
        area.treeItemDoubleClickedSlot(chosen, node);
        OstrelGetDeviceBaseParamResponseMessage base;
        // The area learns from this answer that the device detects faces; the type code is the one
        // noted at kFaceChannel.
        base.face_detect_flag = 1;
        base.device_type_code = 14;
        area.setDeviceBaseParam(base);
        auto *page = qobject_cast<FaceDetectionParamWidget *>(area.faceForm());
        QVERIFY(page);
        area.selectTab(QStringLiteral("FaceDetectionTab"));
        // The tab loads its record after being selected, so the test waits for it. 60 is the
        // platform's value; init() gave its own page 90, so the two cannot be confused.
        QTRY_COMPARE_WITH_TIMEOUT(page->keptParam().confidence, 60, kWait);
        QCOMPARE(page->findChild<QComboBox *>("ConfidenceCoefficientBox")->currentData().toInt(), 60);

        page->findChild<QLineEdit *>("YawDegreeEdit")->setText("45");
        area.applyChangeSlot();
        // The journal is read straight after Apply, without waiting: the request has been sent by
        // the time the slot returns.
        const QJsonArray sent = platform.journalOf("OstrelSetFaceDetectParamsRequestMessage");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value("cmd").toString(), QStringLiteral("set_facedetect_params"));
        const QJsonObject record = sent.first().toObject().value("fields").toObject().value("face_detect").toObject();
        QCOMPARE(record.value("yaw_degree").toInt(), 45);
        // The roll angle and the gap have no field on the page and must reach the platform as they
        // were read.
        QCOMPARE(record.value("roll_degree").toInt(), 15);
        QCOMPARE(record.value("snapshot_gap").toInt(), 4);
        // The test draws nothing here, so the one area sent is what the overlay showed after
        // loading.
        QCOMPARE(record.value("areas").toArray().size(), 1);
        QCOMPARE(record.value("areas").toArray().first().toObject().value("area_id").toInt(), -99999);
        QCOMPARE(record.value("schedule").toArray().size(), 7);
        QCOMPARE(record.value("schedule").toArray().first().toObject().value("end_time").toString(),
            QStringLiteral("24-00"));
        // After an accepted Apply the kept copy is the record just sent.
        QCOMPARE(page->keptParam().yaw_degree, 45);
        QTRY_COMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));

        page->findChild<QLineEdit *>("FaceRecognitionMinPixelEdit")->setText("29");
        area.applyChangeSlot();
        // Still one request in the journal: the second Apply stopped at the field check and sent
        // nothing.
        QCOMPARE(platform.journalOf("OstrelSetFaceDetectParamsRequestMessage").size(), 1);
        QVERIFY(page->findChild<QLineEdit *>("FaceRecognitionMinPixelEdit")->text().isEmpty());
        QTRY_COMPARE(toastText(), QStringLiteral("TK_Fail"));
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc file has to be included after it.
CORVANE_TEST_MAIN(TestFaceDetectionParam)
#include "tst_facedetectionparam.moc"

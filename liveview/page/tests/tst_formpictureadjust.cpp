/*
 * Tests FormPictureAdjust against the demo platform and judges it by the platform's journal of
 * read and write requests, the sliders and the toasts. Login happens once and is shared, while
 * each test function or data row gets a new visible tab. A test selects a camera with
 * setCurrentWindow(), lets the tab read that camera's ranges and values, then releases a slider or
 * restores the defaults and looks at the newest write. Since the journal spans the whole run,
 * reads are compared with a count taken beforehand. Refusals come from control(), which makes the
 * platform answer one request with an error code.
 */
#include "CorvaneTestMain.h"
#include "FormPictureAdjust.h"

#include "KptClient.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// The status with which a selected window is read; 0, 1, 2 and 4 are tested as ones that send
// nothing.
constexpr int kPlaying = 3;

int channelIdOf(const char *uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
    return channel ? channel->get_id() : -1;
}

// Missing keys give empty objects and finally 0, so an absent field reads as 0 instead of failing
// here.
int imageValue(const QJsonObject &fields, const char *name)
{
    return fields["imageParam"].toObject()[name].toObject()["value"].toInt();
}

} // namespace

// The picture tab on the demo platform: which selections read, the sliders'
// ranges, what a release and the restore button send, and the failures.
class TestFormPictureAdjust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void unadjustableWindowSendsNothing_data();
    void unadjustableWindowSendsNothing();
    void samePlayingWindowAgainSendsNothing();
    void selectionWhileHiddenReadsOnceShown();
    void restoreSetsTheMiddleOfEachRange_data();
    void restoreSetsTheMiddleOfEachRange();
    void releaseSendsTheFourValuesAndBothOptions();
    void refusedReadShowsAnErrorAndDisables();
    void refusedWriteShowsAnError();

private:
    int gets() const { return m_platform->journalOf("OstrelGetSensorParamRequestMessage").size(); }
    // Gives the newest write of the whole run, so the action that sends it has to come first.
    QJsonObject lastSet() const
    {
        return m_platform->journalOf("OstrelSetSensorParamRequestMessage")
            .last()
            .toObject()["fields"]
            .toObject();
    }
    // Null for an unknown name, and callers do not check: the names must match the sliders' object
    // names.
    QSlider *slider(const char *name) const { return m_tab->findChild<QSlider *>(name); }

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormPictureAdjust> m_tab;
    ToastPlaces m_toasts;
};

void TestFormPictureAdjust::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    // A failure here makes Qt Test skip the test functions, which need the login.
    QVERIFY(m_platform->login());
}

void TestFormPictureAdjust::init()
{
    m_tab = std::make_unique<FormPictureAdjust>();
    m_tab->initForm(); // the operator panel runs it a second time
    m_tab->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
}

void TestFormPictureAdjust::cleanup()
{
    m_tab.reset();
}

void TestFormPictureAdjust::cleanupTestCase()
{
    m_platform.reset();
}

void TestFormPictureAdjust::unadjustableWindowSendsNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("inTour");
    QTest::newRow("abnormal") << 0 << false;
    QTest::newRow("stopped") << 1 << false;
    QTest::newRow("connecting") << 2 << false;
    QTest::newRow("error") << 4 << false;
    // Has the playing status, so the tour flag alone must stop the read.
    QTest::newRow("touring") << kPlaying << true;
}

void TestFormPictureAdjust::unadjustableWindowSendsNothing()
{
    QFETCH(int, status);
    QFETCH(bool, inTour);
    const int before = gets();
    m_tab->setCurrentWindow(channelIdOf("DEV00001_001"), status, inTour);
    QCOMPARE(gets(), before);
    QVERIFY(!slider("brightSlider")->isEnabled());
    // Nothing was read, so there is no range to take a middle from, and restoring must report
    // failure.
    m_tab->slot_retoreDefault();
    QCOMPARE(m_toasts.latestOn(m_tab.get()), qMakePair(QString("TK_RetoreDefaultFail"), 3));
}

void TestFormPictureAdjust::samePlayingWindowAgainSendsNothing()
{
    const int before = gets();
    m_tab->setCurrentWindow(channelIdOf("DEV00001_001"), kPlaying, false);
    // Compared straight after the call, so the read must be journalled by the time
    // setCurrentWindow() returns.
    QCOMPARE(gets(), before + 1);
    QVERIFY(slider("brightSlider")->isEnabled());
    m_tab->setCurrentWindow(channelIdOf("DEV00001_001"), kPlaying, false);
    QCOMPARE(gets(), before + 1);
}

void TestFormPictureAdjust::selectionWhileHiddenReadsOnceShown()
{
    m_tab->hide();
    const int before = gets();
    m_tab->setCurrentWindow(channelIdOf("DEV00004_001"), kPlaying, false);
    QCOMPARE(gets(), before);
    // Showing the tab makes the read that the hidden selection put off, and uses it up: the next
    // hide and show adds none.
    m_tab->show();
    QCOMPARE(gets(), before + 1);
    m_tab->hide();
    m_tab->show();
    QCOMPARE(gets(), before + 1);
    // The same window reported twice while hidden (its play state, then a
    // click on it) still reads once at the next show.
    m_tab->hide();
    m_tab->setCurrentWindow(channelIdOf("DEV00001_001"), kPlaying, false);
    m_tab->setCurrentWindow(channelIdOf("DEV00001_001"), kPlaying, false);
    QCOMPARE(gets(), before + 1);
    m_tab->show();
    QCOMPARE(gets(), before + 2);
}

void TestFormPictureAdjust::restoreSetsTheMiddleOfEachRange_data()
{
    QTest::addColumn<QString>("channelUid");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("middle");
    // The middle is the integer half of the sum of both ends: (0 + 255) / 2 gives 127 and (1 + 10)
    // / 2 gives 5.
    QTest::newRow("0..255") << "DEV00004_001" << 0 << 255 << 127;
    QTest::newRow("1..10") << "DEV00010_001" << 1 << 10 << 5;
    QTest::newRow("0..100") << "DEV00001_001" << 0 << 100 << 50;
}

void TestFormPictureAdjust::restoreSetsTheMiddleOfEachRange()
{
    QFETCH(QString, channelUid);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, middle);
    m_tab->setCurrentWindow(channelIdOf(qPrintable(channelUid)), kPlaying, false);
    for (const char *name : { "brightSlider", "hueSlider", "saturationSlider", "contrastSlider" }) {
        QCOMPARE(slider(name)->minimum(), minimum);
        QCOMPARE(slider(name)->maximum(), maximum);
    }
    m_tab->findChild<QPushButton *>("pushButtonDefault")->click();
    QCOMPARE(m_toasts.latestOn(m_tab.get()), qMakePair(QString("TK_FactoryConfigRecoverySuccess"), 1));
    const QJsonObject sent = lastSet();
    QCOMPARE(sent["channel_uid"].toString(), channelUid);
    // The hue slider travels as sharpness, so there is no hue field to look for.
    for (const char *name : { "brightness", "saturation", "contrast", "sharpness" })
        QCOMPARE(imageValue(sent, name), middle);
    QCOMPARE(m_tab->findChild<QLabel *>("hueValueLabel")->text(), QString::number(middle));
}

void TestFormPictureAdjust::releaseSendsTheFourValuesAndBothOptions()
{
    const int channelId = channelIdOf("DEV00010_001");
    m_tab->setCurrentWindow(channelId, kPlaying, false);
    const int hue = slider("hueSlider")->value();
    const int saturation = slider("saturationSlider")->value();
    const int contrast = slider("contrastSlider")->value();
    // 9 lies inside this camera's range of 1 to 10; a value outside would be clamped by the
    // slider.
    slider("brightSlider")->setValue(9);
    // setValue() does not emit sliderReleased(), the signal that makes the tab send, so the test
    // emits it.
    emit slider("brightSlider")->sliderReleased();
    const QJsonObject sent = lastSet();
    QCOMPARE(imageValue(sent, "brightness"), 9);
    QCOMPARE(imageValue(sent, "sharpness"), hue);
    QCOMPARE(imageValue(sent, "saturation"), saturation);
    QCOMPARE(imageValue(sent, "contrast"), contrast);
    QCOMPARE(sent["schemeIndex"].toInt(), 3); // this camera's options, sent back unchanged
    QCOMPARE(sent["sensorMode"].toInt(), 0);
    QCOMPARE(sent["paramType"].toInt(), 2);
    QCOMPARE(sent["deviceId"].toInt(), KptClient::getInstance()->getChannelById(channelId)->get_device_id());
    QCOMPARE(m_tab->findChild<QLabel *>("brightValueLabel")->text(), QString("9"));
}

void TestFormPictureAdjust::refusedReadShowsAnErrorAndDisables()
{
    // A successful read first, so that the disabled sliders below are a result of the refusal.
    m_tab->setCurrentWindow(channelIdOf("DEV00001_001"), kPlaying, false);
    QVERIFY(slider("contrastSlider")->isEnabled());
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetSensorParamRequestMessage", "--code", "-6047", "--times", "1" }));
    // Another camera, since selecting the same playing window again would send no read.
    m_tab->setCurrentWindow(channelIdOf("DEV00004_001"), kPlaying, false);
    const QPair<QString, int> toast = m_toasts.latestOn(m_tab.get());
    QCOMPARE(toast.second, 3);
    QVERIFY2(toast.first.contains("-6047"), qPrintable(toast.first));
    QVERIFY(!slider("contrastSlider")->isEnabled());
    QVERIFY(!m_tab->findChild<QPushButton *>("pushButtonDefault")->isEnabled());
}

void TestFormPictureAdjust::refusedWriteShowsAnError()
{
    m_tab->setCurrentWindow(channelIdOf("DEV00001_001"), kPlaying, false);
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelSetSensorParamRequestMessage", "--code", "-6047", "--times", "1" }));
    // The slider has not moved; the release alone sends a write, which uses up the arranged
    // refusal.
    emit slider("saturationSlider")->sliderReleased();
    QCOMPARE(m_toasts.latestOn(m_tab.get()).second, 3);
    // Unlike a refused read, a refused write leaves the ranges known and the sliders usable.
    QVERIFY(slider("saturationSlider")->isEnabled());
}

CORVANE_TEST_MAIN(TestFormPictureAdjust)
#include "tst_formpictureadjust.moc"

/*
 * Drives the PTZ pop-up over a plain video widget while a test platform answers its requests. A
 * test binds a camera with setChannel, waits until the ability answer reaches the pop-up, then
 * presses controls and compares the requests the platform journaled. The platform is shared by the
 * whole run, whereas page, video and pop-up are built anew for each test. The answer counter is
 * not reset between tests, so expectations are relative to a value read beforehand.
 */
#include "CorvaneTestMain.h"
#include "PtzPanelHost.h"

#include <FormPTZBallWidget.h>
#include <KptClient.h>
#include <PTZPopupWidget.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

const char *const kThermal = "DEV00011_001";
const char *const kDomeA = "DEV00004_001";
const char *const kFixed = "DEV00001_001";

OstrelChannel *channelOf(const char *uid)
{
    return KptClient::getInstance()->getChannelByUid(uid);
}

// The journaled actions of the control requests.
QList<int> actions(PlatformHarness &platform)
{
    // May include requests from earlier tests, so callers note the size first and compare what
    // follows it.
    QList<int> list;
    for (const QJsonValue &line : platform.journalOf("OstrelPTZCtrlRequestMessage"))
        list << line.toObject().value("fields").toObject().value("action").toInt();
    return list;
}

// Counts the answers (event 1003) delivered to the object it watches.
struct AnswerCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Type(1003))
            ++count;
        // Returning false lets the event travel on to the pop-up, which has to handle it itself.
        return false;
    }
};

} // namespace

// The PTZ pop-up of the thermal configuration page, bound to one camera.
class TestPtzPopup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void enabledOnlyAfterAbility_data();
    void enabledOnlyAfterAbility();
    void speedResendsLastAction();
    void dragStaysWithinHostParent();

private:
    // Read answersBefore ahead of setChannel: an answer counted before the reading would not raise
    // the count above it, and the wait would run out.
    bool waitForAbility(int answersBefore);

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QWidget> m_page;
    QWidget *m_video = nullptr;
    PTZPopupWidget *m_popup = nullptr;
    AnswerCounter m_answers;
};

void TestPtzPopup::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestPtzPopup::init()
{
    m_page = std::make_unique<QWidget>();
    m_page->setGeometry(0, 0, 800, 600);
    m_video = new QWidget(m_page.get());
    m_video->setGeometry(100, 50, 400, 300);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_popup = new PTZPopupWidget(m_video);
    m_popup->installEventFilter(&m_answers);
}

void TestPtzPopup::cleanup()
{
    m_page.reset();
    // The next test starts as the administrator, also after a failed one.
    if (QTest::currentTestFailed())
        QVERIFY(m_platform->login());
}

bool TestPtzPopup::waitForAbility(int answersBefore)
{
    // The answer has been handled once the pop-up received it (the filter
    // sees it just before the pop-up does) and the event loop turned.
    return PlatformHarness::waitFor([&] { return m_answers.count > answersBefore; });
}

void TestPtzPopup::enabledOnlyAfterAbility_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("isEnabled");
    QTest::addColumn<bool>("asksAbility");
    QTest::newRow("thermal camera") << "admin" << kThermal << true << true;
    QTest::newRow("camera without PTZ") << "admin" << kFixed << false << true;
    // The platform would refuse the question: it is not asked.
    QTest::newRow("user without the PTZ right") << "operator" << kDomeA << false << false;
}

void TestPtzPopup::enabledOnlyAfterAbility()
{
    QFETCH(QString, user);
    QFETCH(QString, uid);
    QFETCH(bool, isEnabled);
    QFETCH(bool, asksAbility);
    QVERIFY(m_platform->login(user, user + "123"));
    auto *pad = m_popup->findChild<FormPTZBallWidget *>("ptzBallWidget");
    auto *zoom = m_popup->findChild<QPushButton *>("pushButtonAmplifier");
    QVERIFY(!pad->isControlEnabled());
    QVERIFY(!zoom->isEnabled());
    const int before = m_answers.count;
    m_popup->setChannel(channelOf(uid.toLatin1().constData()));
    QVERIFY(!zoom->isEnabled()); // nothing before the answer
    if (asksAbility) {
        QVERIFY(waitForAbility(before));
    } else {
        // Absence cannot be waited for, so outstanding requests are allowed to finish before the
        // count is compared.
        QVERIFY(PlatformHarness::settleRequests());
        QCOMPARE(m_answers.count, before);
    }
    // Retried because the filter counts the answer just before the pop-up acts on it; once zoom
    // has its state, pad and slider are compared directly.
    QTRY_COMPARE(zoom->isEnabled(), isEnabled);
    QCOMPARE(pad->isControlEnabled(), isEnabled);
    QCOMPARE(m_popup->findChild<QSlider *>("horizontalSlider")->isEnabled(), isEnabled);
    // Forced presses send nothing when the pop-up may not steer.
    const int sent = actions(*m_platform).size();
    // Calling the slot by name goes past the disabled buttons, so the pop-up's own check is
    // tested. A camera that may be steered adds one request, the others none.
    QMetaObject::invokeMethod(m_popup, "slot_controlDirection", Q_ARG(int, 20));
    QTRY_COMPARE(actions(*m_platform).size(), sent + (isEnabled ? 1 : 0));
    QVERIFY(m_platform->login());
}

void TestPtzPopup::speedResendsLastAction()
{
    const int before = m_answers.count;
    m_popup->setChannel(channelOf(kThermal));
    QVERIFY(waitForAbility(before));
    auto *slider = m_popup->findChild<QSlider *>("horizontalSlider");
    QTRY_VERIFY(slider->isEnabled());
    QCOMPARE(slider->minimum(), 2);
    QCOMPARE(slider->maximum(), 64);
    const int sent = actions(*m_platform).size();
    slider->setValue(40); // before any command nothing goes out (the list below starts with the press)
    auto *zoom = m_popup->findChild<QPushButton *>("pushButtonAmplifier");
    // The press sends 9 and moving the slider to 48 repeats it; the release sends 10 and moving to
    // 56 repeats that. Each value differs from the previous one because QSlider reports only
    // changes.
    QTest::mousePress(zoom, Qt::LeftButton);
    slider->setValue(48);
    QTest::mouseRelease(zoom, Qt::LeftButton);
    slider->setValue(56);
    QTRY_COMPARE(actions(*m_platform).mid(sent), (QList<int> { 9, 9, 10, 10 }));
    const QJsonArray lines = m_platform->journalOf("OstrelPTZCtrlRequestMessage");
    // Of the last four requests, size - 3 is the second: the 9 repeated at speed 48.
    QCOMPARE(lines.at(lines.size() - 3).toObject().value("fields").toObject().value("speed").toInt(), 48);
    QCOMPARE(lines.last().toObject().value("fields").toObject().value("speed").toInt(), 56);
}

void TestPtzPopup::dragStaysWithinHostParent()
{
    m_popup->show();
    const QPoint origin = m_video->mapToGlobal(QPoint(0, 0));
    m_popup->move(origin + QPoint(10, 10));
    const QPoint grip(5, 5);
    // The local position stays at the grip while the global one changes, so the movement shows
    // only in global coordinates. sendEvent delivers at once, and pos() can be compared right
    // after.
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, grip, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_popup, &event);
    };
    const QPoint start = m_popup->pos() + grip;
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(5000, 5000), Qt::LeftButton);
    // The host's parent is 800 x 600; the area starts at the host.
    QCOMPARE(
        m_popup->pos(), QPoint(origin.x() + 800 - m_popup->width(), origin.y() + 600 - m_popup->height()));
    send(QEvent::MouseMove, start - QPoint(5000, 5000), Qt::LeftButton);
    QCOMPARE(m_popup->pos(), origin);
    send(QEvent::MouseButtonRelease, start, Qt::NoButton);
    // With no button held the pop-up must stay. Had the drag continued, it would stand at origin +
    // (60, 60): 10 from the first placement plus 50 from this move.
    send(QEvent::MouseMove, start + QPoint(50, 50), Qt::NoButton);
    QCOMPARE(m_popup->pos(), origin);
}

CORVANE_TEST_MAIN(TestPtzPopup)
#include "tst_ptzpopup.moc"

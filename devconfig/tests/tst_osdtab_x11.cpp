// The OSD tab on a real X display: its labels show over the playing
// picture, and a label dragged with the real mouse stays inside it.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FormConfigSetWidget.h"
#include "KptClient.h"
#include "OSDParamWidget.h"
#include "OSDVideoWin.h"
#include "OsdMoveWidget.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"

#include <OstrelMessages.h>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 30000;
// The channel whose time, name and first custom line are on, which gives the three labels awaited
// below.
const char kChannel[] = "DEV00004_001";

// Takes the pixels from the screen, in global coordinates, so the picture and the labels over it
// appear as the user sees them. Rendering a widget into an image would not show how the two are
// stacked.
QImage grabScreen(const QRect &global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage();
}

// Waits for the tool to end and is true only for exit code 0. A tool that cannot be started gives
// a negative code and so false.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

// Both tests share one platform and one loaded area, since starting the picture is slow to repeat.
// The first looks at label 3 and the second moves label 2, so neither disturbs the other.
class TestOsdTabX11 : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormConfigSetWidget> m_area;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        initCorvaneResources();
        registerOstrelMetaTypes();
        registerDevConfigPages();
        FormConfigSetWidget::setStretchDelayForTest(50);
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login());
        m_area = std::make_unique<FormConfigSetWidget>();
        m_area->setGeometry(40, 40, 1200, 640);
        m_area->show();
        // Before the window is exposed, a grab would show whatever else is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
        m_area->selectTab(QStringLiteral("OSDTab"));
        OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(kChannel);
        QVERIFY(channel);
        Node node;
        node.key = QStringLiteral("001#%1#%2").arg(channel->get_device_id()).arg(channel->get_id());
        node.object = channel;
        node.type = 4;
        m_area->treeItemDoubleClickedSlot(channel, node);
        QTRY_VERIFY_WITH_TIMEOUT(!m_platform->journalOf("KPT_LiveOpen").isEmpty(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_area->osdPage()->labels().size() == 3, kWait);
    }

    void cleanupTestCase()
    {
        // The area goes before the platform it talks to. If setup was skipped both pointers are
        // empty and reset() does nothing.
        m_area.reset();
        m_platform.reset();
    }

    void labelsShowOverMovingPicture()
    {
        OSDVideoWin *preview = m_area->osdVideo();
        OsdMoveWidget *name = m_area->osdPage()->labels().value(3);
        QVERIFY(name && name->isVisible());
        const QRect label(name->mapToGlobal(QPoint(0, 0)), name->size());
        // The picture moves: two grabs of the preview apart in time differ.
        const QRect picture(preview->mapToGlobal(QPoint(0, 0)), preview->size());
        // The sample starts 60 pixels below the centre and is 120 * 60, so it stays inside a
        // picture at least 240 pixels wide and high.
        const QRect sample(picture.center() + QPoint(0, 60), QSize(120, 60));
        const QImage before = grabScreen(sample);
        QTRY_VERIFY_WITH_TIMEOUT(grabScreen(sample) != before, kWait);
        // The label's red frame and dark inside are drawn over it.
        const QImage shown = grabScreen(label);
        // One point on the left edge and one on the top edge must have the exact frame colour. The
        // frame is one pixel wide, so (1, 1) already belongs to the dark inside.
        QCOMPARE(QColor(shown.pixel(0, shown.height() / 2)), QColor(242, 8, 8));
        QCOMPARE(QColor(shown.pixel(shown.width() / 2, 0)), QColor(242, 8, 8));
        QVERIFY(qGray(shown.pixel(1, 1)) < 80);
    }

    void draggedLabelStaysInside()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
        OSDVideoWin *preview = m_area->osdVideo();
        OsdMoveWidget *label = m_area->osdPage()->labels().value(2);
        QVERIFY(label && label->isVisible());
        const QPoint from = label->mapToGlobal(QPoint(label->width() / 2, label->height() / 2));
        // The target lies 200 pixels to the right of the preview at half its height, so the drag
        // is bound to reach the edge.
        const QPoint beyond = preview->mapToGlobal(QPoint(preview->width() + 200, preview->height() / 2));
        QVERIFY(xdotool({ "mousemove", QString::number(from.x()), QString::number(from.y()) }));
        QVERIFY(xdotool({ "mousedown", "1" }));
        for (int step = 1; step <= 10; ++step) {
            // Goes in tenths of the way, and step 10 lands exactly on the target. The short wait
            // after it lets the event loop deliver each move while the button is held.
            const QPoint at = from + (beyond - from) * step / 10;
            QVERIFY(xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()) }));
            QTest::qWait(20);
        }
        QVERIFY(xdotool({ "mouseup", "1" }));
        const QRect area = preview->geometry();
        // X events arrive with a delay, so the final place is awaited. The limit is the same as in
        // the simulated drag: the last pixel inside minus the label's width.
        QTRY_COMPARE_WITH_TIMEOUT(label->x(), area.right() - label->width(), kWait);
        QVERIFY(area.contains(label->geometry().topLeft()));
        std::vector<OstrelOSD> list;
        QVERIFY(m_area->osdPage()->getOsdParam(list));
        QCOMPARE(list.at(1).pos_x, OSDParamWidget::labelToDevice(label->pos(), preview->size()).x());
        // The position sent is that of the label's left edge, so a label against the right edge
        // lies beyond 50 percent but, by its own width, short of 100.
        QVERIFY(list.at(1).pos_x > 50 && list.at(1).pos_x < 100);
    }
};

CORVANE_TEST_MAIN(TestOsdTabX11)
#include "tst_osdtab_x11.moc"

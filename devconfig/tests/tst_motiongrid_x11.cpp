#include "ConfigVideoWin.h"
#include "CorvaneTestMain.h"
#include "DevConfigVideoSubWin.h"
#include "FormPlayRect.h"
#include "KptClient.h"
#include "OstrelChannel.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "TransparentRect.h"
#include "VideoCellWidget.h"
#include "moveDetectionWin.h"

#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

const char kCamera[] = "DEV00010_001";

QImage grabScreen(const QRect &global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage();
}

QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y) & 0xffffff);
    }
    return colours.size();
}

bool isStroke(QRgb pixel)
{
    return qRed(pixel) > 0x90 && qGreen(pixel) < 0x60 && qBlue(pixel) < 0x60;
}

} // namespace

// The motion grid over the preview on a real X display, with the player
// library drawing the channel's frames into the play rectangle.
class TestMotionGridX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pictureShowsUnderGridAndGridFollowsWindow();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestMotionGridX11::initTestCase()
{
    qunsetenv("PEMQPLAYER_HEADLESS");
    registerDevConfigPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
}

void TestMotionGridX11::cleanupTestCase()
{
    m_platform.reset();
}

void TestMotionGridX11::pictureShowsUnderGridAndGridFollowsWindow()
{
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(kCamera);
    QVERIFY(channel);
    // As on the configuration page: the preview lies on a tab that is not
    // current while the motion answer arrives and the stream starts.
    QTabWidget page;
    page.setWindowFlags(Qt::FramelessWindowHint);
    page.setGeometry(40, 40, 760, 520);
    page.addTab(new QWidget, QStringLiteral("Image"));
    auto *motionTab = new QWidget;
    page.addTab(motionTab, QStringLiteral("Motion"));
    auto *preview = new moveDetectionWin(motionTab);
    preview->setGeometry(20, 20, 704, 432);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    preview->initTransparentRect(false);
    preview->setChannelId(channel->get_id());
    preview->playStream(1);
    // Rows 9 and 10, columns 12 to 17: over the seconds of the picture's clock.
    QVector<int> area;
    for (int row = 9; row <= 10; ++row) {
        for (int column = 12; column <= 17; ++column)
            area.append(row * TransparentRect::kColumns + column);
    }
    preview->setMotionArea(std::vector<int>(area.begin(), area.end()));
    page.setCurrentIndex(1);
    DevConfigVideoSubWin *window = preview->videoWindow();
    QVERIFY(window);
    auto *grid = qobject_cast<TransparentRect *>(window->transparentRect());
    QVERIFY(grid);
    QTRY_VERIFY(grid->isVisible());

    // The picture arrives and shows through the whole grid, and moves
    // between the hatch strokes of the selected cells too.
    preview->setVideoStretching(ConfigVideoWin::kWindowId, true);
    const QRect selected(grid->mapToGlobal(grid->cell(area.first())->geometry().topLeft()),
        grid->mapToGlobal(grid->cell(area.last())->geometry().bottomRight()));
    QTRY_VERIFY_WITH_TIMEOUT(colourCount(grabScreen(onScreen(window))) > 8, 20000);
    const QImage before = grabScreen(selected);
    QTRY_VERIFY_WITH_TIMEOUT(grabScreen(selected) != before, 10000);
    const QImage cellShot = grabScreen(selected);
    int strokes = 0;
    int picture = 0;
    for (int y = 0; y < cellShot.height(); ++y) {
        for (int x = 0; x < cellShot.width(); ++x)
            (isStroke(cellShot.pixel(x, y)) ? strokes : picture) += 1;
    }
    QVERIFY2(strokes > 20, qPrintable(QString::number(strokes)));
    QVERIFY2(picture > strokes, qPrintable(QStringLiteral("%1 %2").arg(picture).arg(strokes)));

    // Moved with its navigation window, the grid stays on the picture:
    // the first selected cell's left stroke is where the cell now lies.
    const int first = area.first();
    const auto leftStroke = [grid, first] {
        const QPoint at = grid->mapToGlobal(grid->cell(first)->geometry().topLeft() + QPoint(0, 4));
        return isStroke(grabScreen(QRect(at, QSize(1, 1))).pixel(0, 0));
    };
    QTRY_VERIFY_WITH_TIMEOUT(leftStroke(), 5000);
    const QPoint moved = page.pos() + QPoint(90, 60);
    page.move(moved);
    QTRY_COMPARE(page.mapToGlobal(QPoint(0, 0)), moved);
    preview->refreshTransparentRect();
    QTRY_VERIFY_WITH_TIMEOUT(leftStroke(), 5000);
    QCOMPARE(onScreen(grid), onScreen(window));
    preview->stopPlay();
}

CORVANE_TEST_MAIN(TestMotionGridX11)
#include "tst_motiongrid_x11.moc"

// On a real X server without a compositing manager: the video written
// straight into a native window by another connection (as the player does)
// must stay visible around and under the figures, with only the strokes
// covering it.
#include "CorvaneTestMain.h"
#include "DrawTransParentRect.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

namespace {
constexpr QRgb kVideo = 0xff00ff;

// A native window Qt never paints: its pixels come from fill().
class VideoWindow : public QWidget
{
public:
    explicit VideoWindow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QPaintEngine *paintEngine() const override { return nullptr; }

    // Fills the window through a connection of its own, clipped by its
    // children's shapes, as the player's frames are.
    void fill()
    {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c));
        const auto window = xcb_window_t(winId());
        const xcb_gcontext_t gc = xcb_generate_id(c);
        const uint32_t values[] = { kVideo, 0 };
        xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
        const xcb_rectangle_t all { 0, 0, uint16_t(width()), uint16_t(height()) };
        xcb_poly_fill_rectangle(c, window, gc, 1, &all);
        xcb_free_gc(c, gc);
        // A round trip: the server has drawn before anyone grabs.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    }

protected:
    void paintEvent(QPaintEvent *) override { }
};

QRgb pixelAt(const QWidget *widget, const QPoint &at)
{
    const QPoint global = widget->mapToGlobal(at);
    const QImage grab
        = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return grab.pixel(0, 0) & 0xffffff;
}
} // namespace

class TestDrawOverlayX11 : public QObject
{
    Q_OBJECT

private slots:
    void videoShowsAroundAndUnderFigures_data();
    void videoShowsAroundAndUnderFigures();
};

void TestDrawOverlayX11::videoShowsAroundAndUnderFigures_data()
{
    QTest::addColumn<bool>("insideVideo"); // the overlay a child of the video window, else its sibling
    QTest::newRow("over the video window, as its sibling") << false;
    QTest::newRow("inside the video window") << true;
}

void TestDrawOverlayX11::videoShowsAroundAndUnderFigures()
{
    QFETCH(bool, insideVideo);
    QWidget host;
    host.setWindowFlags(Qt::FramelessWindowHint);
    QPalette grey = host.palette();
    grey.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    host.setPalette(grey);
    host.setAutoFillBackground(true);
    host.setGeometry(100, 100, 600, 400);
    auto *video = new VideoWindow(&host);
    video->setGeometry(50, 50, 400, 300);
    auto *overlay = new DrawTransParentRect(insideVideo ? static_cast<QWidget *>(video) : &host);
    overlay->setPolygons({ QPolygonF({ { 25, 25 }, { 75, 25 }, { 75, 75 }, { 25, 75 } }) });
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Shown but not yet placed or painted: no pixel of it hides the video.
    video->fill();
    QTRY_COMPARE(pixelAt(video, QPoint(10, 10)), kVideo);
    overlay->setGeometry(QRect(video->mapToGlobal(QPoint(0, 0)), video->size()));
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay));
    // The square's edges run at x 100 and 300, y 75 and 225 of the overlay.
    const QPoint centre(200, 150);
    const QPoint outside(30, 280);
    const QPoint edge(200, 75);
    QVERIFY(overlay->windowShape().contains(edge));
    video->fill();
    // The server shapes and repaints in steps of its own: each point is
    // waited for, not only the first one looked at.
    QTRY_COMPARE(pixelAt(overlay, centre), kVideo);
    QTRY_COMPARE(pixelAt(overlay, outside), kVideo);
    const QRgb stroke = pixelAt(overlay, edge);
    QVERIFY2(stroke != kVideo && qGreen(stroke) > 0x60, qPrintable(QString::number(stroke, 16)));

    // Without the shape the overlay's own background hides the video: the
    // check above would catch a window that is not shaped.
    overlay->windowHandle()->setMask(QRegion());
    video->fill();
    QTRY_VERIFY(pixelAt(overlay, centre) != kVideo);
    QTRY_VERIFY(pixelAt(overlay, outside) != kVideo);
}

CORVANE_TEST_MAIN(TestDrawOverlayX11)
#include "tst_drawoverlay_x11.moc"

#include "CorvaneTestMain.h"
#include "EncodedClip.h"
#include "PemqPlayerSDK.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

namespace {
ST_PemqPlayerTestCounters countersOf(int handle)
{
    ST_PemqPlayerTestCounters counters {};
    PemqPlayerTest_GetCounters(handle, &counters);
    return counters;
}

QImage grab(QWidget &window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
}

void feed(int handle, const EncodedClip &clip)
{
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        Player_InputAVFrame(handle, &record);
    }
}
} // namespace

// Draws into real X11 windows; runs under Xvfb.
class TestPemqPlayerWindow : public QObject
{
    Q_OBJECT

private slots:
    void drawsIntoTheWindowKeepingTheAspect();
    void aVanishedWindowEndsDrawingNotDecoding();
    void drawsAtThePicturesOwnSize_data();
    void drawsAtThePicturesOwnSize();
};

void TestPemqPlayerWindow::drawsIntoTheWindowKeepingTheAspect()
{
    QWidget window;
    window.setAttribute(Qt::WA_NativeWindow);
    window.setAttribute(Qt::WA_OpaquePaintEvent); // Qt leaves the surface to the player
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.resize(640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const EncodedClip clip(StreamProfile::defaultFor(1), 5);
    int handle = 0;
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), 0);
    QCOMPARE(Player_Play(handle, window.winId()), 0);
    feed(handle, clip);
    QTRY_COMPARE(countersOf(handle).framesShown, int64_t(clip.size()));
    QCOMPARE(countersOf(handle).isDrawing, 1);

    // A 16:9 picture in a 4:3 window: black bands above and below, the
    // channel's colour in the middle.
    QImage shot = grab(window);
    QCOMPARE(shot.size(), QSize(640, 480));
    QCOMPARE(QColor(shot.pixel(320, 10)), QColor(Qt::black));
    QVERIFY(QColor(shot.pixel(20, 240)) != QColor(Qt::black));

    // Stretched, the picture fills the window.
    Player_SetStretchMode(handle, true);
    QTRY_VERIFY(QColor(grab(window).pixel(320, 10)) != QColor(Qt::black));

    // Zooming into the top-left quarter changes the picture; restoring brings it back.
    const QImage whole = grab(window);
    Player_ZoomInVideoEx(handle, 0, 0, 320, 240);
    QTRY_VERIFY(grab(window) != whole);
    Player_RestoreVideo(handle);
    QTRY_COMPARE(grab(window), whole);
    QCOMPARE(Player_CloseStream(handle), 0);
}

void TestPemqPlayerWindow::aVanishedWindowEndsDrawingNotDecoding()
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_NativeWindow);
    window->resize(320, 180);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const EncodedClip clip(StreamProfile::defaultFor(3), 30);
    int handle = 0;
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), 0);
    QCOMPARE(Player_Play(handle, window->winId()), 0);
    delete window;
    QCoreApplication::processEvents();
    feed(handle, clip);
    QTRY_COMPARE(countersOf(handle).framesShown, int64_t(clip.size()));
    QCOMPARE(countersOf(handle).isDrawing, 0);
    QCOMPARE(Player_CloseStream(handle), 0);
}

void TestPemqPlayerWindow::drawsAtThePicturesOwnSize_data()
{
    // Widths of 8 to 14 modulo 16 once made the scaler write past the end of
    // the drawing buffer (a report under AddressSanitizer).
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("isSharedMemory");
    for (const bool isShared : { true, false }) {
        const char *path = isShared ? " shared image" : " PutImage";
        QTest::newRow(QByteArray("424x240").append(path).constData()) << QSize(424, 240) << isShared;
        QTest::newRow(QByteArray("200x112").append(path).constData()) << QSize(200, 112) << isShared;
        QTest::newRow(QByteArray("330x186").append(path).constData()) << QSize(330, 186) << isShared;
        QTest::newRow(QByteArray("640x360").append(path).constData()) << QSize(640, 360) << isShared;
    }
}

void TestPemqPlayerWindow::drawsAtThePicturesOwnSize()
{
    QFETCH(QSize, size);
    QFETCH(bool, isSharedMemory);
    // Read when the player starts drawing into a window.
    qputenv("PEMQPLAYER_NO_SHM", isSharedMemory ? "0" : "1");
    QWidget window;
    window.setAttribute(Qt::WA_NativeWindow);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.setFixedSize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    StreamProfile profile = StreamProfile::defaultFor(3);
    profile.size = size;
    const EncodedClip clip(profile, 5);
    int handle = 0;
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), 0);
    QCOMPARE(Player_Play(handle, window.winId()), 0);
    feed(handle, clip);
    QTRY_COMPARE(countersOf(handle).framesShown, int64_t(clip.size()));
    QCOMPARE(countersOf(handle).lastWidth, size.width());
    QCOMPARE(countersOf(handle).isDrawing, 1);
    QCOMPARE(countersOf(handle).isSharedImage, int(isSharedMemory));
    // The picture fills the window to its last column and row.
    const QImage shot = grab(window);
    QCOMPARE(shot.size(), size);
    QVERIFY(QColor(shot.pixel(size.width() - 1, size.height() / 2)) != QColor(Qt::black));
    QVERIFY(QColor(shot.pixel(size.width() / 2, size.height() - 1)) != QColor(Qt::black));
    QCOMPARE(Player_CloseStream(handle), 0);
}

CORVANE_TEST_MAIN(TestPemqPlayerWindow)
#include "tst_pemqplayer_window.moc"

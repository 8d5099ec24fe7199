#include "CorvaneTestMain.h"
#include "EncodedClip.h"
#include "PemqPlayerSDK.h"
#include "PrivateXvfb.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

#include <unistd.h>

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

void feed(int handle, const EncodedClip &clip, int from = 0, int to = -1)
{
    for (int i = from; i < (to < 0 ? clip.size() : to); ++i) {
        const ST_AVFrameData record = clip.record(i);
        Player_InputAVFrame(handle, &record);
    }
}

QWidget *videoWindow(const QSize &size)
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_NativeWindow);
    window->setAttribute(Qt::WA_OpaquePaintEvent); // Qt leaves the surface to the player
    window->setAttribute(Qt::WA_NoSystemBackground);
    window->resize(size);
    window->show();
    return window;
}

// A mapped top-level window made over a connection of its own, on a display
// the application does not use.
class ForeignWindow
{
public:
    ForeignWindow(const QString &display, const QSize &size)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_id = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_id, screen->root, 0, 0, uint16_t(size.width()),
            uint16_t(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, m_id);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~ForeignWindow() { xcb_disconnect(m_connection); }
    ForeignWindow(const ForeignWindow &) = delete;
    ForeignWindow &operator=(const ForeignWindow &) = delete;

    uint32_t id() const { return m_id; }

private:
    xcb_connection_t *m_connection;
    uint32_t m_id = 0;
};

// The X server this process started (PrivateXvfb's child); 0 when none.
pid_t ownXServer()
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (text.contains("(Xvfb)") && fields.value(1).toInt() == getpid())
            return pid_t(entry.toInt());
    }
    return 0;
}
} // namespace

// Draws into real X11 windows; runs under Xvfb.
class TestPemqPlayerWindow : public QObject
{
    Q_OBJECT

private slots:
    void drawsIntoTheWindowKeepingTheAspect();
    void aVanishedWindowEndsDrawingNotDecoding();
    void aWindowClosedWhilePlayingEndsDrawingNotDecoding();
    void aResizedWindowGetsThePictureAtItsNewSize();
    void noPictureWaitsForTheXServer();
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

void TestPemqPlayerWindow::aWindowClosedWhilePlayingEndsDrawingNotDecoding()
{
    QWidget *window = videoWindow(QSize(320, 180));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const EncodedClip clip(StreamProfile::defaultFor(3), 75); // five seconds
    int handle = 0;
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), 0);
    Player_SetUseTimeStamp(handle, 1);
    Player_SetLivePlayFlag(handle, 1);
    QCOMPARE(Player_Play(handle, window->winId()), 0);
    // Frames as they come live, from a thread of their own.
    std::thread feeder([&] {
        for (int i = 0; i < clip.size(); ++i) {
            const ST_AVFrameData record = clip.record(i);
            Player_InputAVFrame(handle, &record);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / clip.profile().frameRate));
        }
    });
    QTRY_VERIFY(countersOf(handle).framesDrawn >= 5);
    delete window;
    QTRY_COMPARE(countersOf(handle).isDrawing, 0);
    feeder.join();
    QTRY_COMPARE(countersOf(handle).framesShown, int64_t(clip.size()));
    QVERIFY(countersOf(handle).framesDrawn < clip.size());
    QCOMPARE(Player_CloseStream(handle), 0);
}

void TestPemqPlayerWindow::aResizedWindowGetsThePictureAtItsNewSize()
{
    std::unique_ptr<QWidget> window(videoWindow(QSize(320, 180)));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const EncodedClip clip(StreamProfile::defaultFor(3), 10);
    int handle = 0;
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), 0);
    QCOMPARE(Player_Play(handle, window->winId()), 0);
    feed(handle, clip, 0, 5);
    QTRY_COMPARE(countersOf(handle).framesShown, int64_t(5));
    QVERIFY(QColor(grab(*window).pixel(160, 10)) != QColor(Qt::black));

    // Taller than the picture: bands above and below, the picture across
    // the whole new width.
    window->resize(480, 360);
    QTRY_COMPARE(grab(*window).size(), QSize(480, 360)); // the server has it
    feed(handle, clip, 5, 10);
    QTRY_COMPARE(countersOf(handle).framesShown, int64_t(10));
    QTRY_VERIFY(QColor(grab(*window).pixel(240, 10)) == QColor(Qt::black)
        && QColor(grab(*window).pixel(240, 180)) != QColor(Qt::black)
        && QColor(grab(*window).pixel(478, 180)) != QColor(Qt::black));
    QCOMPARE(Player_CloseStream(handle), 0);
}

void TestPemqPlayerWindow::noPictureWaitsForTheXServer()
{
    // A server of its own, stopped (SIGSTOP) while pictures come: a
    // picture that asked it anything would wait until it goes on again.
    PrivateXvfb xvfb(QSize(320, 240));
    QVERIFY2(!xvfb.display().isEmpty(), "Xvfb did not start");
    const pid_t server = ownXServer();
    QVERIFY(server > 0);
    ForeignWindow window(xvfb.display(), QSize(160, 90));
    QVERIFY(window.id() != 0);
    const EncodedClip clip(StreamProfile::defaultFor(3), 15);
    int handle = 0;
    QCOMPARE(Player_OpenStream(&handle, 0, 0, 0), 0);
    Player_SetUseTimeStamp(handle, 1);
    Player_SetLivePlayFlag(handle, 1);
    {
        // The player draws on the display DISPLAY names when it is told to.
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", xvfb.display().toLatin1());
        QCOMPARE(Player_Play(handle, window.id()), 0);
        qputenv("DISPLAY", display);
    }
    feed(handle, clip, 0, 5);
    QTRY_COMPARE(countersOf(handle).framesDrawn, int64_t(5));
    QCOMPARE(countersOf(handle).isSharedImage, 1);

    // Counted once drawn, on the thread that drew; the counters are not
    // asked meanwhile (they wait for a picture being drawn).
    std::atomic<int> pictures { 0 };
    Player_SetDecodeCallBack(
        handle,
        [](int, const uint8_t *, int, const ST_PemqDecodedFrameInfo *, void *user) {
            ++*static_cast<std::atomic<int> *>(user);
            return 0;
        },
        &pictures);
    std::thread feeder;
    struct Resume {
        pid_t server;
        std::thread &feeder;
        ~Resume()
        {
            kill(server, SIGCONT);
            if (feeder.joinable())
                feeder.join();
        }
    } resume { server, feeder };
    QCOMPARE(kill(server, SIGSTOP), 0);
    feeder = std::thread([&] { feed(handle, clip, 5, 10); });
    QTRY_COMPARE(pictures.load(), 5);
    kill(server, SIGCONT);
    feeder.join();
    QTRY_COMPARE(countersOf(handle).framesShown, int64_t(10));

    // Going on, the server gets shared images again.
    const int64_t drawn = countersOf(handle).framesDrawn;
    feed(handle, clip, 10, 15);
    QTRY_COMPARE(countersOf(handle).framesShown, int64_t(15));
    QTRY_VERIFY(countersOf(handle).framesDrawn > drawn);
    QCOMPARE(countersOf(handle).isSharedImage, 1);
    QCOMPARE(countersOf(handle).isDrawing, 1);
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

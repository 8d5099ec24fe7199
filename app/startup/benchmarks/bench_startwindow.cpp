// Time from starting the program to its login window mapped on an X display:
// a private Xvfb, the program from the build's bin/ with a fresh
// configuration folder per start, the clock stopped by the X server's
// MapNotify of the 640x340 login window. One warm-up start, then five
// measured ones; prints each and the median.
//
//     build-bench/benchmarks/bench_startwindow [starts]
//
// The program's environment is this process's, so a variable given here
// (e.g. QT_XCB_GL_INTEGRATION=xcb_glx) reaches it.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <poll.h>

namespace {

constexpr int kLoginWidth = 640;
constexpr int kLoginHeight = 340;
constexpr int kTimeoutMs = 30000;

// Waits for the MapNotify of a window of the login window's size; -1 on
// timeout.
qint64 waitForLoginMapped(xcb_connection_t *x, const QElapsedTimer &clock)
{
    pollfd fd { xcb_get_file_descriptor(x), POLLIN, 0 };
    while (clock.elapsed() < kTimeoutMs) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const bool isMap = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = isMap ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            free(event);
            if (!isMap)
                continue;
            const qint64 mappedAt = clock.elapsed();
            xcb_get_geometry_reply_t *geometry
                = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
            const bool isLogin
                = geometry && geometry->width == kLoginWidth && geometry->height == kLoginHeight;
            free(geometry);
            if (isLogin)
                return mappedAt;
        }
        if (xcb_connection_has_error(x))
            return -1;
        ::poll(&fd, 1, 5);
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString program = QStringLiteral(CORVANE_PROGRAM_DIR "/corvane");

    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!xvfb.waitForStarted() || !xvfb.waitForReadyRead(10000)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const QString display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine().trimmed());
    xcb_connection_t *x = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "cannot connect to %s\n", qPrintable(display));
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<qint64> times;
    for (int i = 0; i <= starts; ++i) {
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("config"));
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(
            home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        QProcess corvane;
        corvane.setProcessEnvironment(environment);
        corvane.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        corvane.setStandardOutputFile(QProcess::nullDevice());

        QElapsedTimer clock;
        clock.start();
        corvane.start(program, QStringList());
        const qint64 mapped = waitForLoginMapped(x, clock);
        corvane.terminate();
        if (!corvane.waitForFinished(10000))
            corvane.kill();
        if (mapped < 0) {
            std::fprintf(stderr, "start %d: the login window was not mapped within %d ms\n", i, kTimeoutMs);
            return 1;
        }
        if (i == 0) {
            std::printf("warm-up start: %lld ms\n", static_cast<long long>(mapped));
            continue;
        }
        times.push_back(mapped);
        std::printf("start %d: %lld ms\n", i, static_cast<long long>(mapped));
    }
    std::sort(times.begin(), times.end());
    std::printf("start to login window mapped, median of %d: %lld ms\n", starts,
        static_cast<long long>(times[times.size() / 2]));
    xcb_disconnect(x);
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return 0;
}

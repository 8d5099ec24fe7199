#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

#include <poll.h>

// A private Xvfb whose root window the benchmark watches, to stop its clock
// at the X server's MapNotify of the program's 640x340 login window, and the
// program started on it. Header-only, shared by the benchmarks that time a
// login window.
class LoginWindowWatch
{
public:
    ~LoginWindowWatch()
    {
        if (m_x)
            xcb_disconnect(m_x);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    // Starts the server and watches its root; false, with a line on
    // stderr, when either fails.
    bool start()
    {
        m_xvfb.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        if (!m_xvfb.waitForStarted() || !m_xvfb.waitForReadyRead(10000)) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return false;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine().trimmed());
        m_x = xcb_connect(m_display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_x)) {
            std::fprintf(stderr, "cannot connect to %s\n", qPrintable(m_display));
            return false;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_x, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_x);
        return true;
    }

    // The DISPLAY value of the server.
    QString display() const { return m_display; }

    // Starts the program file on the server with home as its home and its
    // configuration (home/config, where a config.ini written before in
    // config/corvane/ is read) and runtime folder (home/run); its output
    // is dropped, its errors shown.
    void startProgram(QProcess &program, const QString &path, const QString &home) const
    {
        const QDir folder(home);
        folder.mkpath(QStringLiteral("config"));
        folder.mkpath(QStringLiteral("run"));
        QFile::setPermissions(
            folder.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("run")));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.start(path, QStringList());
    }

    // The clock's time at the MapNotify of a window of the login window's
    // size; -1 when none comes within timeoutMs of the clock's start.
    qint64 waitForLoginMapped(const QElapsedTimer &clock, int timeoutMs)
    {
        pollfd fd { xcb_get_file_descriptor(m_x), POLLIN, 0 };
        while (clock.elapsed() < timeoutMs) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_x)) {
                const bool isMap = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = isMap ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
                free(event);
                if (!isMap)
                    continue;
                const qint64 mappedAt = clock.elapsed();
                xcb_get_geometry_reply_t *geometry
                    = xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, window), nullptr);
                const bool isLogin = geometry && geometry->width == kLoginWidth && geometry->height == kLoginHeight;
                free(geometry);
                if (isLogin)
                    return mappedAt;
            }
            if (xcb_connection_has_error(m_x))
                return -1;
            ::poll(&fd, 1, 5);
        }
        return -1;
    }

    // Drops the events seen so far (windows mapped before the clock ran).
    void drainEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_x))
            free(event);
    }

private:
    static constexpr int kLoginWidth = 640;
    static constexpr int kLoginHeight = 340;

    QProcess m_xvfb;
    xcb_connection_t *m_x = nullptr;
    QString m_display;
};

#pragma once

#include <QSize>
#include <QString>

#include <sys/types.h>

// An X server of a test's own: Xvfb with one screen of the given size and
// no window manager, as on a kiosk. Made before the application object (Qt
// reads DISPLAY when it connects), so that a test sees exactly the screen an
// operator has and runs beside other tests' servers. The server ends with
// this object.
class PrivateXvfb
{
public:
    explicit PrivateXvfb(const QSize &screen);
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb &) = delete;
    PrivateXvfb &operator=(const PrivateXvfb &) = delete;

    // ":N", or empty when the server did not start within 20 s.
    QString display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QString m_display;
};

#include "DisplayLoss.h"

#include "OstrelLog.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace {

std::atomic<bool> g_isLost { false };
std::atomic<bool> g_isInstalled { false };
QtMessageHandler g_previous = nullptr;

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_previous)
        g_previous(type, context, text);
    if (type != QtWarningMsg || !DisplayLoss::isLossReport(text) || g_isLost.exchange(true))
        return;
    // Nothing of the GUI, the players or the platform session is touched
    // from here on: every one of them may reach for the display.
    std::fprintf(stderr, "Corvane: the X display is gone; ending without a restart (exit code %d)\n",
        DisplayLoss::kExitCode);
    // The same in the log, through the handler below this one (the log's):
    // a qCritical here would come back into this handler.
    if (g_previous)
        g_previous(QtCriticalMsg, context,
            QStringLiteral("DisplayLoss: the X display is gone; the program ends without a restart"));
    OZ_WriteAllCacheLog();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(DisplayLoss::kExitCode);
}

} // namespace

static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

void DisplayLoss::install()
{
    if (g_isInstalled.exchange(true))
        return;
    g_previous = qInstallMessageHandler(onMessage);
}

bool DisplayLoss::isLost()
{
    return g_isLost.load();
}

bool DisplayLoss::isLossReport(const QString &text)
{
    return text.startsWith(QLatin1String("The X11 connection broke"));
}

bool DisplayLoss::usesX()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.isEmpty() || platform.startsWith("xcb");
}

bool DisplayLoss::isDisplayReachable(QString *why)
{
    if (!usesX())
        return true;
    if (isLost()) {
        if (why)
            *why = QStringLiteral("the display was lost");
        return false;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        if (why)
            *why = QStringLiteral("DISPLAY is not set");
        return false;
    }
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error != 0 && why)
        *why
            = QStringLiteral("no X display at %1 (error %2)").arg(QString::fromLocal8Bit(display)).arg(error);
    return error == 0;
}

#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// The program's start-up, in one fixed order on the main thread: high-DPI
// switch, single instance, configuration, environment check (running beside
// what follows until the event loop), OpenGL setting, style sheets, the
// hidden main window and the event loop. The time each step took goes to the
// log, once, when the event loop runs.
class Startup
{
public:
    // The message a second start sends to the running instance.
    static constexpr const char *kWakeUpMessage = "Wake up!";
    static constexpr int kWakeUpTimeoutMs = 5000;
    static constexpr int kEnvironmentCheckTimeoutMs = 3000;
    // Written to stderr right before the event loop starts, whatever the log
    // settings; tests and supervisors wait for it.
    static constexpr const char *kReadyLine = "Startup: event loop running";

    // Runs the whole start-up and the event loop; returns the exit code.
    static int run(int argc, char **argv);

    // Keeps Qt's X11 platform from loading an OpenGL integration for the
    // first window: nothing in the program draws through Qt's OpenGL (the
    // player library draws into the video windows itself, also in the
    // modes the [OpenGL] setting allows), and loading it costs a large part
    // of the start. A QT_XCB_GL_INTEGRATION given by the operator is kept.
    // Before the application object.
    static void skipGlIntegration();

    // The item-size sheet for a language: Russian and Italian have long texts.
    static QString extraStyleSheetFor(int languageId);

    // Starts <programDir>/keldrin with the path of config.ini, by absolute
    // path and never through PATH; a missing program is silent. The check
    // runs beside the rest of the start: finishEnvironmentCheck() waits for
    // it, at most kEnvironmentCheckTimeoutMs after it was started, and ends
    // a check still running. Nothing is read back.
    static void startEnvironmentCheck(QProcess &process, const QString &programDir,
                                      const QString &configFilePath);
    static void finishEnvironmentCheck(QProcess &process, qint64 startedMsAgo);
};

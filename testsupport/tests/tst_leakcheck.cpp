// What the leak check of a test run (LeakSanitizer at the end of every test
// process, with the allocation stacks and suppressions scripts/test gives
// it) makes of the kinds of leak a test program meets. The probes run as
// child processes of this program with this run's sanitizer options:
// - memory the program loses fails the process, named by its function;
// - memory a library keeps behind a global, the library closed before the
//   end (as Qt's GLX integration closes Mesa's driver), is no leak: a test
//   program keeps every library loaded (testsupport/TestMain.cpp);
// - memory such a library loses fails the process with frames that name
//   the library, so that a line of the suppressions naming a system
//   library matches it, and only it;
// - memory the program loses in an event handler, run by the real event
//   loop (QApplication::exec with glib's dispatcher, on the offscreen and
//   the xcb platform), fails the process, though its stack passes through
//   glib and the platform plugin: the run's suppressions name those
//   libraries' own allocating functions, never the libraries;
// - a reply of the X server that the program takes from libxcb and drops
//   (the player library takes replies, theirs to free) fails the process,
//   after Qt's start-up on the xcb platform with a window shown: whatever
//   libxcb keeps for Qt is named by Qt's functions, never by the library.

#include "CorvaneTestMain.h"
#include "PrivateXvfb.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEAKCHECK_HAS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LEAKCHECK_HAS_ASAN 1
#endif

namespace {

const char *const kProbeVariable = "CORVANE_LEAK_PROBE";

// Loses 128 bytes of the program's own.
__attribute__((noinline)) void loseOwnMemory()
{
    char *volatile lost = new char[128];
    std::memset(lost, 1, 128);
    lost = nullptr;
}

// Asks the X server for the geometry of the screen's root window over a
// connection of its own and drops the reply, which libxcb allocated for
// the caller to free.
__attribute__((noinline)) void dropGeometryReply()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "probe: no X connection\n");
        xcb_disconnect(connection);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_geometry_reply_t *volatile reply
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr);
    if (!reply)
        std::fprintf(stderr, "probe: no geometry reply\n");
    reply = nullptr;
    xcb_disconnect(connection);
}

// Runs in a thread that has ended before the check, so that no stale copy
// of the pointer on a live stack keeps the memory reachable.
template <typename Work> void inEndedThread(Work work)
{
    std::thread thread(work);
    thread.join();
}

// Loses 128 bytes in its first timer event, then ends the event loop.
class LeakingTimer : public QObject
{
protected:
    void timerEvent(QTimerEvent *event) override
    {
        killTimer(event->timerId());
        // Allocated here, not in a helper, so that the handler's callers
        // stand as near the top of the stack as an event handler's do.
        char *volatile lost = new char[128];
        std::memset(lost, 1, 128);
        lost = nullptr;
        QCoreApplication::quit();
    }
};

// Loses 128 bytes in the event that tells it is shown, which the platform
// delivers from the event loop, then ends the loop.
class LeakingWindow : public QWindow
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Expose && isExposed() && !m_isDone) {
            m_isDone = true;
            char *volatile lost = new char[128];
            std::memset(lost, 1, 128);
            lost = nullptr;
            QCoreApplication::quit();
        }
        return QWindow::event(event);
    }

private:
    bool m_isDone = false;
};

// The event probes: a QApplication on the platform QT_QPA_PLATFORM names,
// whose event loop runs the leaking handler.
int runEventProbe(const QByteArray &probe, int argc, char **argv)
{
    QApplication app(argc, argv);
    // Only glib's dispatcher puts glib's frames under every handler.
    if (!QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib")) {
        std::fprintf(stderr, "probe: the event loop is %s, not glib's\n",
            QAbstractEventDispatcher::instance()->metaObject()->className());
        return 3;
    }
    LeakingTimer timer;
    LeakingWindow window;
    if (probe == "timer-event")
        timer.startTimer(0);
    else
        window.show();
    return app.exec();
}

// Qt's start-up on the xcb platform with a window shown, then a reply of
// the probe's own dropped.
int runXcbReplyProbe(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWindow window;
    window.resize(160, 90);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "probe: the window was not shown\n");
        return 3;
    }
    inEndedThread(dropGeometryReply);
    return 0;
}

// The child's part: makes the leak the probe names, then ends normally.
int runProbe(const QByteArray &probe, int argc, char **argv)
{
    if (probe == "own") {
        inEndedThread(loseOwnMemory);
        return 0;
    }
    if (probe.endsWith("-event"))
        return runEventProbe(probe, argc, argv);
    if (probe == "xcb-reply")
        return runXcbReplyProbe(argc, argv);
    void *library = dlopen(LEAKPROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "probe: %s\n", dlerror());
        return 3;
    }
    const char *symbol = probe == "library-held" ? "leakProbeHold" : "leakProbeLose";
    auto *work = reinterpret_cast<void (*)()>(dlsym(library, symbol));
    if (!work) {
        std::fprintf(stderr, "probe: no %s\n", symbol);
        return 3;
    }
    inEndedThread(work);
    dlclose(library);
    return 0;
}

// LSAN_OPTIONS with its suppressions file replaced by path.
QByteArray withSuppressions(const QByteArray &options, const QString &path)
{
    QList<QByteArray> kept;
    for (const QByteArray &option : options.split(':')) {
        if (!option.isEmpty() && !option.startsWith("suppressions="))
            kept << option;
    }
    kept << "suppressions=" + QFile::encodeName(path);
    return kept.join(':');
}

QByteArray suppressionsFileOf(const QByteArray &options)
{
    for (const QByteArray &option : options.split(':')) {
        if (option.startsWith("suppressions="))
            return option.mid(int(std::strlen("suppressions=")));
    }
    return QByteArray();
}

} // namespace

class TestLeakCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verdicts_data();
    void verdicts();

private:
    std::unique_ptr<PrivateXvfb> m_xvfb; // for the probes on xcb, made on first use
};

void TestLeakCheck::initTestCase()
{
#ifndef LEAKCHECK_HAS_ASAN
    QSKIP("built without AddressSanitizer: no leak check to test");
#endif
    if (qgetenv("ASAN_OPTIONS").contains("detect_leaks=0"))
        QSKIP("this run turned the leak check off");
}

void TestLeakCheck::verdicts_data()
{
    QTest::addColumn<QByteArray>("probe");
    QTest::addColumn<QString>("platform"); // of an event probe's QApplication
    QTest::addColumn<QByteArray>("systemLibraryLine"); // added to the run's suppressions
    QTest::addColumn<bool>("isFailed");
    QTest::addColumn<QStringList>("namedFrames"); // frames of the report, when it fails

    QTest::newRow("the program loses memory")
        << QByteArray("own") << QString() << QByteArray() << true << QStringList { "loseOwnMemory" };
    QTest::newRow("a closed library kept memory")
        << QByteArray("library-held") << QString() << QByteArray() << false << QStringList();
    QTest::newRow("a closed library lost memory")
        << QByteArray("library-lost") << QString() << QByteArray() << true << QStringList { "leakProbeLose" };
    QTest::newRow("the same, listed as a system library's")
        << QByteArray("library-lost") << QString() << QByteArray("leak:libleakprobe") << false << QStringList();
    QTest::newRow("a system library's line spares no other leak")
        << QByteArray("own") << QString() << QByteArray("leak:libleakprobe") << true
        << QStringList { "loseOwnMemory" };
    // The handlers' leaks are reported with the frames of glib's dispatch
    // (and of the platform plugin, which dispatches the window's events)
    // within the stack's ten frames: a line naming either library, or any
    // function of the dispatch, would hide them.
    for (const QString platform : { "offscreen", "xcb" }) {
        const QString plugin = platform == QLatin1String("xcb") ? "libQt5XcbQpa" : "libqoffscreen";
        QTest::addRow("a timer event loses memory, on %s", qPrintable(platform))
            << QByteArray("timer-event") << platform << QByteArray() << true
            << QStringList { "LeakingTimer::timerEvent", "libglib" };
        QTest::addRow("a window's event loses memory, on %s", qPrintable(platform))
            << QByteArray("window-event") << platform << QByteArray() << true
            << QStringList { "LeakingWindow::event", plugin };
    }
    // A reply is 32 bytes that libxcb allocates below its reading of the
    // connection: a line naming libxcb (or its reading) would hide it.
    QTest::newRow("an X server's reply is dropped, on xcb")
        << QByteArray("xcb-reply") << QString("xcb") << QByteArray() << true
        << QStringList { "dropGeometryReply", "libxcb" };
}

void TestLeakCheck::verdicts()
{
    QFETCH(QByteArray, probe);
    QFETCH(QString, platform);
    QFETCH(QByteArray, systemLibraryLine);
    QFETCH(bool, isFailed);
    QFETCH(QStringList, namedFrames);
    // What the probe loses in one allocation: 128 bytes, or a reply's 32.
    const int leakedBytes = probe == "xcb-reply" ? 32 : 128;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kProbeVariable), QString::fromLatin1(probe));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (platform == QLatin1String("xcb")) {
        if (!m_xvfb)
            m_xvfb = std::make_unique<PrivateXvfb>(QSize(640, 480));
        QVERIFY2(!m_xvfb->display().isEmpty(), "Xvfb did not start");
        environment.insert(QStringLiteral("DISPLAY"), m_xvfb->display());
    }
    QTemporaryDir dir;
    if (!systemLibraryLine.isEmpty()) {
        const QByteArray lsanOptions = qgetenv("LSAN_OPTIONS");
        QByteArray lines;
        const QByteArray runs = suppressionsFileOf(lsanOptions);
        if (!runs.isEmpty()) {
            QFile file(QFile::decodeName(runs));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            lines = file.readAll() + '\n';
        }
        lines += systemLibraryLine + '\n';
        QFile file(dir.filePath("lsan.supp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
        file.close();
        environment.insert("LSAN_OPTIONS", QString::fromLocal8Bit(withSuppressions(lsanOptions, file.fileName())));
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(corvanetest::waitLimitMs(60000)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(!output.contains("probe:"), qPrintable(output));
    QVERIFY2((child.exitCode() != 0) == isFailed, qPrintable(output));
    QVERIFY2(output.contains("LeakSanitizer") == isFailed, qPrintable(output));
    if (isFailed) {
        // The probe's leak and nothing else: what the libraries keep under
        // the probe's QApplication is suppressed.
        const QString summary
            = QStringLiteral("SUMMARY: AddressSanitizer: %1 byte(s) leaked in 1 allocation(s).").arg(leakedBytes);
        QVERIFY2(output.contains(summary), qPrintable(output));
        for (const QString &frame : namedFrames)
            QVERIFY2(output.contains(frame), qPrintable(frame + QStringLiteral(" not in:\n") + output));
        QVERIFY2(!output.contains("<unknown module>"), qPrintable(output));
    }
}

int runLeakCheck(int argc, char **argv)
{
    const QByteArray probe = qgetenv(kProbeVariable);
    if (!probe.isEmpty())
        return runProbe(probe, argc, argv);
    return corvanetest::runWithApp<QCoreApplication, TestLeakCheck>(argc, argv, __FILE__, QT_TESTCASE_BUILDDIR);
}

CORVANE_TEST_MAIN_FUNCTION(runLeakCheck)
#include "tst_leakcheck.moc"

// A language switch through the user menu with many pages open: the demo
// platform, the administrator logged in, the first window holding every
// function page the tab limit allows (the card page and 22 pages, each
// settled as an operator sees it). The clock runs from the menu entry to
// the first turn of the event loop after the switch (what the operator
// waits for: the shown page and the window retranslated in place); the time
// until the platform has answered whatever the pages asked afterwards is
// given too. Pages in the background retranslate when they are next shown:
// after each switch every other tab is shown once and the longest and the
// summed time from the tab's choice to the end of its paint are given.
//
//   bench_languageswitch [switches]
//
// Switches between English and Chinese the given number of times (4 by
// default) and prints each. Offscreen without a DISPLAY.

#include "FunctionPageRegistry.h"
#include "NavigationWidget.h"
#include "PageTour.h"
#include "ShellHarness.h"
#include "TabWidget.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <memory>

// Under callgrind (--collect-atstart=no) only the timed stretches count.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("PEMQPLAYER_HEADLESS", "1");
    }
    QApplication app(argc, argv);
    const int switches = qMax(1, app.arguments().value(1, QStringLiteral("4")).toInt());
    auto shell = std::make_unique<ShellHarness>(QVector<int>());
    PageTour::prepareProgram(QStringLiteral(CORVANE_PROGRAM_DIR));
    if (!shell->login()) {
        std::fprintf(stderr, "bench_languageswitch: login failed\n");
        return 1;
    }
    NavigationWidget *window = shell->openWindows();
    window->showNormal();
    // The smallest screen operators use, unless CORVANE_SCREEN_SIZE names
    // another ("1920x1080").
    const QStringList size = qEnvironmentVariable("CORVANE_SCREEN_SIZE", "1280x720").split('x');
    window->setGeometry(0, 0, size.value(0).toInt(), size.value(1).toInt());
    PageTour tour(window);
    int opened = 0;
    for (int id = 1; id <= 25 && opened < 22; ++id) {
        if (!FunctionPageRegistry::hasPage(id) || !tour.open(id))
            continue;
        ++opened;
        window->slot_newTab();
        PageTour::settle();
    }
    std::printf("pages open: %d\n", opened);

    for (int i = 0; i < switches; ++i) {
        const bool toChinese = i % 2 == 0;
        std::unique_ptr<QMenu> menu(window->buildUserMenu());
        QAction *entry = PageTour::languageEntry(menu.get(), toChinese ? QLocale::Chinese : QLocale::English);
        if (!entry) {
            std::fprintf(stderr, "bench_languageswitch: no language entry\n");
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        CALLGRIND_TOGGLE_COLLECT;
        entry->trigger();
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        const qint64 shown = clock.elapsed();
        CALLGRIND_TOGGLE_COLLECT;
        PageTour::settle();
        const qint64 settled = clock.elapsed();
        // Every other tab once, then back to the page the switch found.
        TabWidget *tabs = window->getTabWidget();
        QWidget *current = tabs->currentWidget();
        qint64 longest = 0;
        qint64 sum = 0;
        for (int index = 0; index < tabs->count(); ++index) {
            QWidget *page = tabs->widget(index);
            if (page == current)
                continue;
            QElapsedTimer tab;
            tab.start();
            tabs->setCurrentWidget(page);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            longest = qMax(longest, tab.elapsed());
            sum += tab.elapsed();
        }
        tabs->setCurrentWidget(current);
        PageTour::settle();
        std::printf("switch to %s: retranslated in %lld ms, settled in %lld ms; "
                    "then each other tab shown once: longest %lld ms, all %lld ms\n",
            toChinese ? "Chinese" : "English", static_cast<long long>(shown), static_cast<long long>(settled),
            static_cast<long long>(longest), static_cast<long long>(sum));
    }
    shell.reset();
    return 0;
}

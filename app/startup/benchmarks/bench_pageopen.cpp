// Each function page's first show, as the operator opens it from the card
// page: the demo platform, the administrator logged in, a navigation window
// of 1920 x 1080. For each page the clock runs from the card's click to the
// end of the page's first paint (what the operator waits for), and the
// page's after-show step (which runs a fixed 500 ms after the first show
// and may hold the GUI thread while it loads) is timed on its own. The page
// is closed before the next opens, so every figure is a first show.
//
//   bench_pageopen [rounds] [function ids...]
//
// Opens every page the given number of times (1 by default; later rounds
// are no first show of the process any more) and prints each figure, then
// the median of the rounds. Offscreen without a DISPLAY.

#include "BaseWidget.h"
#include "FunctionPageRegistry.h"
#include "Median.h"
#include "NavigationWidget.h"
#include "PageTour.h"
#include "ShellHarness.h"
#include "TabWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <memory>

// Under callgrind (--collect-atstart=no) only the timed stretches count.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

// Marks the first show and the end of the first paint of the page of one
// function, watching the whole application (the tab frame shows the page
// inside the click that makes it).
class FirstShowWatch : public QObject
{
public:
    FirstShowWatch(const QElapsedTimer &clock, int functionId)
        : m_clock(clock)
        , m_functionId(functionId)
    {
    }

    qint64 painted = -1;
    qint64 shown = -1;
    qint64 afterShowEnd = -1;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Paint)
            return false;
        auto *page = qobject_cast<BaseWidget *>(watched);
        if (!page || page->getFunctionWidget() != m_functionId)
            return false;
        if (type == QEvent::Show && shown < 0) {
            shown = m_clock.elapsed();
            connect(page, &BaseWidget::afterShowDone, this, [this] {
                if (afterShowEnd < 0)
                    afterShowEnd = m_clock.elapsed();
            });
        }
        if (type == QEvent::Paint && painted < 0) {
            // The page's own paint comes first, its children's after it:
            // the whole paint has ended when the event loop comes round.
            painted = 0;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    painted = m_clock.elapsed();
                    CALLGRIND_TOGGLE_COLLECT;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    int m_functionId;
};

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("PEMQPLAYER_HEADLESS", "1");
    }
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int rounds = qMax(1, arguments.value(1, QStringLiteral("1")).toInt());
    QVector<int> ids;
    for (int i = 2; i < arguments.size(); ++i)
        ids.append(arguments.at(i).toInt());
    if (ids.isEmpty()) {
        for (int id = 1; id <= 25; ++id)
            ids.append(id);
    }
    auto shell = std::make_unique<ShellHarness>(QVector<int>());
    PageTour::prepareProgram(QStringLiteral(CORVANE_PROGRAM_DIR));
    if (!shell->login()) {
        std::fprintf(stderr, "bench_pageopen: login failed\n");
        return 1;
    }
    NavigationWidget *window = shell->openWindows();
    window->showNormal();
    window->setGeometry(0, 0, 1920, 1080);
    PageTour::settle();
    TabWidget *tabs = window->getTabWidget();
    PageTour tour(window);

    QMap<int, QVector<qint64>> paints;
    QMap<int, QVector<qint64>> afterShows;
    for (int round = 0; round < rounds; ++round) {
        for (int id : qAsConst(ids)) {
            if (!FunctionPageRegistry::hasPage(id))
                continue;
            QElapsedTimer clock;
            FirstShowWatch watch(clock, id);
            app.installEventFilter(&watch);
            clock.start();
            CALLGRIND_TOGGLE_COLLECT;
            window->slot_clickedItem(id);
            auto *page = qobject_cast<BaseWidget *>(tabs->currentWidget());
            if (!page || page->getFunctionWidget() == FunctionCards) {
                app.removeEventFilter(&watch);
                continue;
            }
            PlatformHarness::waitFor([&] { return watch.painted > 0; }, 30000);
            app.removeEventFilter(&watch);
            PlatformHarness::waitFor([&] { return watch.afterShowEnd >= 0 || !page->isAfterShowPending(); }, 30000);
            const qint64 afterShowEnd = watch.afterShowEnd >= 0 ? watch.afterShowEnd : clock.elapsed();
            // The after-show step starts kAfterShowDelayMs after the show.
            const qint64 afterShow
                = qMax<qint64>(0, afterShowEnd - watch.shown - BaseWidget::kAfterShowDelayMs);
            std::printf("page %2d: first paint %5lld ms, after-show step %5lld ms\n", id,
                static_cast<long long>(watch.painted), static_cast<long long>(afterShow));
            std::fflush(stdout);
            paints[id].append(watch.painted);
            afterShows[id].append(afterShow);
            PageTour::settle();
            tour.closePage();
        }
    }
    if (rounds > 1) {
        std::printf("medians of %d rounds:\n", rounds);
        for (auto it = paints.cbegin(); it != paints.cend(); ++it)
            std::printf("page %2d: first paint %5lld ms, after-show step %5lld ms\n", it.key(),
                static_cast<long long>(median(it.value())), static_cast<long long>(median(afterShows.value(it.key()))));
    }
    shell.reset();
    return 0;
}

// Each function page's first show, as the operator opens it from the card
// page: the demo platform, the administrator logged in, a navigation window
// of 1920 x 1080. For each page the clock runs from the card's click to the
// end of the page's first paint (what the operator waits for), and the
// page's after-show step (which runs a fixed 500 ms after the first show
// and may hold the GUI thread while it loads) is timed on its own, as is
// the first show to the after-show step's end (the page filled). The page
// is closed before the next opens, so every figure is a first show.
//
//   bench_pageopen [rounds] [function ids...]
//   bench_pageopen tabs [rounds] [function ids...]
//
// Opens every page the given number of times (1 by default; later rounds
// are no first show of the process any more) and prints each figure, then
// the median of the rounds. With "tabs" each page is opened and settled,
// then each tab of its first tab bar chosen in turn: the clock runs from
// the tab's choice until the tab's own after-show step has ended (its
// data loaded and drawn), and the time its charts then take to grow in is
// added where it shows charts. The window is 1280 x 720, the smallest
// screen operators use, unless CORVANE_SCREEN_SIZE names another
// ("1920x1080"). Offscreen without a DISPLAY.

#include "BaseWidget.h"
#include "FunctionPageRegistry.h"
#include "Median.h"
#include "NavigationWidget.h"
#include "PageTour.h"
#include "ShellHarness.h"
#include "TabWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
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

// Whether a shown page of the window waits for its after-show step.
bool isAfterShowPending(QWidget *page)
{
    for (BaseWidget *base : page->findChildren<BaseWidget *>())
        if (base->isVisible() && base->isAfterShowPending())
            return true;
    return false;
}

// The longest growth of the shown charts' series.
int chartGrowth(QWidget *page)
{
    int longest = 0;
    for (const QtCharts::QChartView *view : page->findChildren<QtCharts::QChartView *>()) {
        if (view->isVisible() && view->chart() && !view->chart()->series().isEmpty()
            && view->chart()->animationOptions().testFlag(QtCharts::QChart::SeriesAnimations))
            longest = qMax(longest, view->chart()->animationDuration());
    }
    return longest;
}

// Each tab of the page's first tab bar chosen in turn, timed.
void timeTabs(BaseWidget *page, int id, QMap<QString, QVector<qint64>> &figures)
{
    QTabBar *bar = nullptr;
    for (QTabBar *candidate : page->findChildren<QTabBar *>())
        if (!bar && candidate->isVisible() && candidate->count() > 1)
            bar = candidate;
    if (!bar)
        return;
    // From the last tab back to the first, so that each is a first show.
    for (int index = bar->count() - 1; index >= 0; --index) {
        if (!bar->isTabEnabled(index) || !bar->isTabVisible(index) || index == bar->currentIndex())
            continue;
        QElapsedTimer clock;
        clock.start();
        CALLGRIND_TOGGLE_COLLECT;
        bar->setCurrentIndex(index);
        QCoreApplication::processEvents();
        PlatformHarness::waitFor([&] { return !isAfterShowPending(page); }, 30000);
        const qint64 loaded = clock.elapsed();
        CALLGRIND_TOGGLE_COLLECT;
        const int growth = chartGrowth(page);
        const QString name = QStringLiteral("page %1 tab %2").arg(id, 2).arg(bar->tabText(index));
        std::printf("%s: loaded %5lld ms, charts grown in %5lld ms\n", qPrintable(name),
            static_cast<long long>(loaded), static_cast<long long>(loaded + growth));
        std::fflush(stdout);
        figures[name].append(loaded + growth);
        PageTour::settle();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("PEMQPLAYER_HEADLESS", "1");
    }
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool isTabs = arguments.value(1) == QLatin1String("tabs");
    const int first = isTabs ? 2 : 1;
    const int rounds = qMax(1, arguments.value(first, QStringLiteral("1")).toInt());
    QVector<int> ids;
    for (int i = first + 1; i < arguments.size(); ++i)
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
    const QStringList size = qEnvironmentVariable("CORVANE_SCREEN_SIZE", "1280x720").split('x');
    window->setGeometry(0, 0, size.value(0).toInt(), size.value(1).toInt());
    PageTour::settle();
    TabWidget *tabs = window->getTabWidget();
    PageTour tour(window);
    if (isTabs) {
        QMap<QString, QVector<qint64>> figures;
        for (int round = 0; round < rounds; ++round) {
            for (int id : qAsConst(ids)) {
                if (!FunctionPageRegistry::hasPage(id))
                    continue;
                if (BaseWidget *page = tour.open(id))
                    timeTabs(page, id, figures);
                tour.closePage();
            }
        }
        if (rounds > 1) {
            std::printf("medians of %d rounds (to the charts grown in):\n", rounds);
            for (auto it = figures.cbegin(); it != figures.cend(); ++it)
                std::printf("%s: %5lld ms\n", qPrintable(it.key()), static_cast<long long>(median(it.value())));
        }
        shell.reset();
        return 0;
    }

    QMap<int, QVector<qint64>> paints;
    QMap<int, QVector<qint64>> afterShows;
    QMap<int, QVector<qint64>> filled;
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
            std::printf("page %2d: first paint %5lld ms, after-show step %5lld ms, filled %5lld ms\n", id,
                static_cast<long long>(watch.painted), static_cast<long long>(afterShow),
                static_cast<long long>(afterShowEnd));
            std::fflush(stdout);
            paints[id].append(watch.painted);
            afterShows[id].append(afterShow);
            filled[id].append(afterShowEnd);
            PageTour::settle();
            tour.closePage();
        }
    }
    if (rounds > 1) {
        std::printf("medians of %d rounds:\n", rounds);
        for (auto it = paints.cbegin(); it != paints.cend(); ++it)
            std::printf("page %2d: first paint %5lld ms, after-show step %5lld ms, filled %5lld ms\n", it.key(),
                static_cast<long long>(median(it.value())), static_cast<long long>(median(afterShows.value(it.key()))),
                static_cast<long long>(median(filled.value(it.key()))));
    }
    shell.reset();
    return 0;
}

#include "CircleWidget.h"
#include "CorvaneTestMain.h"
#include "CustomSystemWidget.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "System.h"
#include "TimerMarker.h"
#include "WidgetManager.h"
#include "ZqSystem.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The system-load pop-up, fed from fixture proc files: its readings while
// shown, none while hidden, and the navigation window's hover.
class TestSystemLoad : public QObject
{
    Q_OBJECT

public:
    // The pop-up's after-show calls, counted from its debug line.
    static int s_afterShowCalls;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void firstReadingOnConstruction();
    void refreshesWhileShownOnly();
    void quickHoverTakesNoReadings();
    void noMemoryTotalKeepsTheMemoryGauge_data();
    void noMemoryTotalKeepsTheMemoryGauge();
    void hoveringTheGaugePopsTheLoadUp();

private:
    // Cumulative CPU ticks (busy, idle) and memory in KiB.
    void writeProc(unsigned long long busyTicks, unsigned long long idleTicks, const QByteArray &memInfo);
    static QByteArray memInfo(int totalKib, int availableKib);
    // Returns once a refresh timer started before the call would have fired:
    // a timer of the same interval, started now, ends after it.
    void passRefreshInterval();

    QTemporaryDir m_proc;
    std::unique_ptr<ShellHarness> m_shell;
};

int TestSystemLoad::s_afterShowCalls = 0;

namespace {
QtMessageHandler g_previousHandler = nullptr;

void countAfterShowCalls(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("ZqSystem::doAfterWidgetShow"))
        ++TestSystemLoad::s_afterShowCalls;
    g_previousHandler(type, context, message);
}
} // namespace

void TestSystemLoad::passRefreshInterval()
{
    QVERIFY(TimerMarker::passInterval(ZqSystem::kRefreshMs));
}

void TestSystemLoad::initTestCase()
{
    g_previousHandler = qInstallMessageHandler(countAfterShowCalls);
    QVERIFY(m_proc.isValid());
    QVERIFY(QDir(m_proc.path()).mkpath("self"));
}

void TestSystemLoad::cleanupTestCase()
{
    qInstallMessageHandler(g_previousHandler);
    m_shell.reset();
    System::getInstance()->setProcRoot(QStringLiteral("/proc"));
}

void TestSystemLoad::init()
{
    writeProc(100, 900, memInfo(1000, 600));
    System::getInstance()->setProcRoot(m_proc.path());
}

QByteArray TestSystemLoad::memInfo(int totalKib, int availableKib)
{
    return QStringLiteral("MemTotal: %1 kB\nMemFree: 1 kB\nMemAvailable: %2 kB\n")
        .arg(totalKib)
        .arg(availableKib)
        .toLatin1();
}

void TestSystemLoad::writeProc(
    unsigned long long busyTicks, unsigned long long idleTicks, const QByteArray &memInfo)
{
    const auto write = [this](const QString &name, const QByteArray &text) {
        QFile file(m_proc.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("stat", QStringLiteral("cpu  %1 0 0 %2 0 0 0 0 0 0\n").arg(busyTicks).arg(idleTicks).toLatin1());
    write("meminfo", memInfo);
    write("self/stat", "1 (corvane) S 0 0 0 0 0 0 0 0 0 0 5 5 0 0\n");
    write("self/status", "VmRSS: 100 kB\n");
}

void TestSystemLoad::firstReadingOnConstruction()
{
    ZqSystem panel;
    QCOMPARE(panel.cpuGauge()->value(), 10);
    QCOMPARE(panel.memoryGauge()->value(), 40);
    QCOMPARE(panel.cpuGauge()->caption(), QString("CPU"));
    QCOMPARE(panel.memoryGauge()->caption(), QString("Memory"));
    QVERIFY(!panel.isRefreshing());
    // Every reading takes the machine figures for the moment only.
    QCOMPARE(System::getInstance()->userCount(), 0);
}

void TestSystemLoad::refreshesWhileShownOnly()
{
    ZqSystem panel;
    panel.show();
    // Busy 300 of 400 new ticks; 700 of 1000 KiB in use.
    writeProc(400, 1000, memInfo(1000, 300));
    QTRY_VERIFY_WITH_TIMEOUT(panel.isRefreshing(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(panel.memoryGauge()->value(), 70, 20000);
    QCOMPARE(panel.cpuGauge()->value(), 75);

    // The next change arrives with the next tick, not before: the gauge
    // changes only in the refresh timer's tick, every kRefreshMs.
    auto *refresh = panel.findChild<QTimer *>("refreshTimer");
    QVERIFY(refresh);
    QCOMPARE(refresh->interval(), ZqSystem::kRefreshMs);
    QVERIFY(!refresh->isSingleShot());
    // Connected after the pop-up's own reading, so it sees each tick's result.
    QVector<int> afterTicks;
    connect(refresh, &QTimer::timeout, &panel, [&] { afterTicks << panel.memoryGauge()->value(); });
    writeProc(500, 1300, memInfo(1000, 500));
    QCOMPARE(panel.memoryGauge()->value(), 70);
    QTRY_COMPARE_WITH_TIMEOUT(panel.memoryGauge()->value(), 50, 20000);
    QCOMPARE(panel.cpuGauge()->value(), 25);
    QVERIFY(!afterTicks.isEmpty());
    QCOMPARE(afterTicks.last(), 50);
    QCOMPARE(afterTicks.count(50), 1);

    panel.hide();
    QVERIFY(!panel.isRefreshing());
    writeProc(900, 1300, memInfo(1000, 100));
    passRefreshInterval();
    QCOMPARE(panel.memoryGauge()->value(), 50);
    QCOMPARE(panel.cpuGauge()->value(), 25);

    // The next showing refreshes again.
    panel.show();
    QTRY_COMPARE_WITH_TIMEOUT(panel.memoryGauge()->value(), 90, 20000);
    QCOMPARE(panel.cpuGauge()->value(), 100);
}

void TestSystemLoad::quickHoverTakesNoReadings()
{
    // The pointer passes over the gauge: the pop-up shows and hides before
    // its after-show call, which must then start no refresh.
    ZqSystem panel;
    const int afterShowCalls = s_afterShowCalls;
    panel.show();
    panel.hide();
    // The after-show call still comes, to a hidden pop-up.
    QTRY_VERIFY_WITH_TIMEOUT(s_afterShowCalls > afterShowCalls, 20000);
    QVERIFY(!panel.isRefreshing());
    writeProc(400, 1000, memInfo(1000, 300));
    passRefreshInterval();
    QCOMPARE(panel.memoryGauge()->value(), 40);

    // Still armed for the next showing.
    panel.show();
    QTRY_VERIFY_WITH_TIMEOUT(panel.isRefreshing(), 20000);
}

void TestSystemLoad::noMemoryTotalKeepsTheMemoryGauge_data()
{
    QTest::addColumn<QByteArray>("memInfo");
    QTest::newRow("total 0") << memInfo(0, 0);
    QTest::newRow("unreadable") << QByteArray("garbage\n");
}

void TestSystemLoad::noMemoryTotalKeepsTheMemoryGauge()
{
    QFETCH(QByteArray, memInfo);
    qint64 nowMs = 0;
    System::getInstance()->setClock([&nowMs] { return nowMs; });
    ZqSystem panel;
    QCOMPARE(panel.memoryGauge()->value(), 40);
    writeProc(400, 1000, memInfo);
    nowMs += System::kMinReadingIntervalMs;
    panel.slotGetSys();
    System::getInstance()->setClock(nullptr);
    QCOMPARE(panel.memoryGauge()->value(), 40);
    QCOMPARE(panel.cpuGauge()->value(), 75);
}

void TestSystemLoad::hoveringTheGaugePopsTheLoadUp()
{
    m_shell = std::make_unique<ShellHarness>();
    QVERIFY(m_shell->login());
    WidgetManager manager;
    manager.showFirstWindow();
    NavigationWidget *window = manager.firstWindow();
    QVERIFY(!window->systemPanel());
    auto *gauge = window->findChild<CustomSystemWidget *>();
    QVERIFY(gauge);

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(gauge, &enter);
    ZqSystem *panel = window->systemPanel();
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), window);
    QVERIFY(panel->isVisible());
    QVERIFY(window->rect().contains(panel->geometry()));
    QTRY_VERIFY_WITH_TIMEOUT(panel->isRefreshing(), 20000);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(gauge, &leave);
    QVERIFY(panel->isHidden());
    QVERIFY(!panel->isRefreshing());

    // One pop-up for the window's life.
    QCoreApplication::sendEvent(gauge, &enter);
    QCOMPARE(window->systemPanel(), panel);
    QVERIFY(panel->isVisible());
}

CORVANE_TEST_MAIN(TestSystemLoad)
#include "tst_systemload.moc"

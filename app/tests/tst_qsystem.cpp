/*
 * Checks two pieces of process-wide state: the high-DPI attribute, which depends on environment
 * variables, and the global list of quit tasks. The tasks used here write their names into a
 * journal owned by the test, so its content shows which ran and in what order. Since attribute,
 * environment and list outlive a single test, they are reset between runs.
 */
#include "CorvaneTestMain.h"
#include "AppQuitTaskExec.h"
#include "QSystem.h"

#include <QCoreApplication>
#include <QtTest>

// enableHighDpiScaling must run before an application object exists, so this
// test has its own main and no application.
class TestQSystem : public QObject
{
    Q_OBJECT

private slots:
    void highDpiScaling_data();
    void highDpiScaling();
    // Qt Test calls this after each test function and each data row, also after a failure. The
    // tasks live on the stack of the tests, so entries left in the list would point to destroyed
    // objects.
    void cleanup() { appQuitTaskList.clear(); }
    void registeredTwiceRemovedOnce();
    void removingNothingChangesNothing();
    void tasksMayRemoveThemselvesOrLaterOnes();
};

namespace {

// Records its runs in a shared journal; may remove tasks while it runs.
class JournalTask : public AppQuitTaskExec
{
public:
    // Keeps a reference to the journal, which must therefore be declared before the tasks and
    // outlive them.
    JournalTask(QStringList &journal, const QString &name)
        : m_journal(journal)
        , m_name(name)
    {
    }
    void execQuitTask(const bool &isQuitting) override
    {
        // A "?" marks a run with isQuitting false, so a plain "a" in the expected journal also
        // proves that the flag was true.
        m_journal << m_name + (isQuitting ? "" : "?");
        for (AppQuitTaskExec *task : removeWhenRun)
            removeAppQuitTask(task);
    }
    // Not owned, and may contain the task itself.
    QList<AppQuitTaskExec *> removeWhenRun;

private:
    QStringList &m_journal;
    QString m_name;
};

} // namespace

void TestQSystem::highDpiScaling_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("expected");
    QTest::newRow("none set") << QByteArray() << true;
    for (const char *name : { "QT_DEVICE_PIXEL_RATIO", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR",
                              "QT_SCREEN_SCALE_FACTORS" })
        QTest::newRow(name) << QByteArray(name) << false;
}

void TestQSystem::highDpiScaling()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, expected);
    // Clears what the calling session or the previous row has set, so that the row's own variable
    // alone decides.
    for (const char *name : { "QT_DEVICE_PIXEL_RATIO", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR",
                              "QT_SCREEN_SCALE_FACTORS" })
        qunsetenv(name);
    if (!variable.isEmpty())
        qputenv(variable.constData(), "1");
    // The attribute is static and would otherwise keep the value from the row before.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);

    QSystem::enableHighDpiScaling();
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling), expected);
}

void TestQSystem::registeredTwiceRemovedOnce()
{
    QStringList journal;
    JournalTask a(journal, "a");
    appQuitTaskList << &a << &a;
    runAppQuitTasks();
    QCOMPARE(journal, (QStringList { "a", "a" }));
    // Takes out one of the two equal entries, so the next run records "a" once.
    removeAppQuitTask(&a);
    journal.clear();
    runAppQuitTasks();
    QCOMPARE(journal, QStringList { "a" });
    QCOMPARE(appQuitTaskList.size(), 1); // running does not unregister
}

void TestQSystem::removingNothingChangesNothing()
{
    QStringList journal;
    JournalTask a(journal, "a");
    JournalTask unknown(journal, "unknown");
    appQuitTaskList << nullptr << &a;
    // The list does hold a null entry, which a plain removeOne(nullptr) would take out; the
    // comparison below expects it to stay.
    removeAppQuitTask(nullptr);
    removeAppQuitTask(&unknown);
    QCOMPARE(appQuitTaskList, (QList<AppQuitTaskExec *> { nullptr, &a }));
    runAppQuitTasks(); // the null entry is skipped
    QCOMPARE(journal, QStringList { "a" });
}

void TestQSystem::tasksMayRemoveThemselvesOrLaterOnes()
{
    QStringList journal;
    JournalTask a(journal, "a"), b(journal, "b"), c(journal, "c"), d(journal, "d");
    a.removeWhenRun = { &a }; // stops recording: leaves the list while it runs
    b.removeWhenRun = { &c }; // c is gone before its turn
    appQuitTaskList << &a << &b << &c << &d;
    runAppQuitTasks();
    // b must still run after a has left: an index advanced past the shrunken list would skip it. c
    // was removed by b before its turn and so leaves no record, and d follows.
    QCOMPARE(journal, (QStringList { "a", "b", "d" }));
    QCOMPARE(appQuitTaskList, (QList<AppQuitTaskExec *> { &b, &d }));
}

namespace {
int runQSystemTest(int argc, char **argv)
{
    TestQSystem test;
    return QTest::qExec(&test, argc, argv);
}
} // namespace

CORVANE_TEST_MAIN_FUNCTION(runQSystemTest)
#include "tst_qsystem.moc"

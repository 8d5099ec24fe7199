#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "FunctionPageRegistry.h"
#include "LogCapture.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "TabWidget.h"

#include <QtTest>

// A backup window that keeps what reaches it.
class TestBackupWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    int m_showCalls = 0;
    // One entry per slot call, so the outer size counts deliveries and the inner size counts the
    // records in one delivery.
    QVector<QVector<RecordInfoBySegment>> m_records;

public slots:
    void showWindow() { ++m_showCalls; }
    void slot_download(const QVector<RecordInfoBySegment> &records) { m_records.append(records); }
    void slot_download(const QString &, const QString &, const QString &) { }
};

namespace {
// One channel with one range, 10:00:00 to 10:01:00; each call builds equal values, so the result
// also serves as the expected value.
QVector<RecordInfoBySegment> sixtySeconds()
{
    RecordInfoBySegment record;
    record.channelUid = QStringLiteral("DEV00002_001");
    RecordList range;
    range.beginTime = QStringLiteral("2026-12-13 10:00:00");
    range.endTime = QStringLiteral("2026-12-13 10:01:00");
    record.segments = { range };
    return { record };
}
} // namespace

// The playback page's cut ranges travel from the page through the tab frame
// and the navigation window to its backup window.
class TestDownloadRelay : public QObject
{
    Q_OBJECT

private slots:
    void relay_data();
    void relay();
    void withoutBackupWindowIsDropped();

private:
    TestPage *openPlayback(ShellHarness &shell);
};

// Returns null as soon as a step fails, and also when the current tab is not a TestPage, so
// callers check the result before emitting.
TestPage *TestDownloadRelay::openPlayback(ShellHarness &shell)
{
    if (!shell.login() || !shell.openWindows())
        return nullptr;
    TabWidget *frame = shell.firstWindow()->getTabWidget();
    if (!frame->addPage(Playback, 0, PreviewConfigParam(), ParamMap()))
        return nullptr;
    return qobject_cast<TestPage *>(frame->currentWidget());
}

void TestDownloadRelay::relay_data()
{
    QTest::addColumn<bool>("popupFlag");
    QTest::newRow("the window pops up") << false;
    QTest::newRow("[PopupBackupWndSettings] Flag=true") << true;
}

void TestDownloadRelay::relay()
{
    QFETCH(bool, popupFlag);
    ShellHarness shell;
    // Null until the factory runs, which lets the test tell whether the window has been made yet.
    QPointer<TestBackupWindow> backup;
    // The factory refers to the local pointer, so it must not be called after this function has
    // ended.
    FunctionPageRegistry::registerBackupWindow([&backup](QWidget *parent) {
        auto *window = new TestBackupWindow(parent);
        backup = window;
        return window;
    });
    AppConfigHelper::getInstance()->setPopupBackupWndFlag(popupFlag);
    TestPage *page = openPlayback(shell);
    QVERIFY(page);
    // Made at the first download, not with the window.
    QVERIFY(!backup);
    emit page->download(sixtySeconds());
    // Checked straight after the emit with no event loop between, so the whole relay has to run
    // synchronously.
    QVERIFY(backup);
    QCOMPARE(backup->m_records.size(), 1);
    const QVector<RecordInfoBySegment> arrived = backup->m_records.first();
    QCOMPARE(arrived.size(), 1);
    QCOMPARE(arrived.first().channelUid, QStringLiteral("DEV00002_001"));
    QCOMPARE(arrived.first().segments.first().beginTime, sixtySeconds().first().segments.first().beginTime);
    QCOMPARE(arrived.first().segments.first().endTime, sixtySeconds().first().segments.first().endTime);
    // With the flag true the records still arrive but showWindow is not called; with false it is
    // called once.
    QCOMPARE(backup->m_showCalls, popupFlag ? 0 : 1);
    AppConfigHelper::getInstance()->setPopupBackupWndFlag(false);
    shell.closeWindows();
    FunctionPageRegistry::registerBackupWindow(nullptr);
}

void TestDownloadRelay::withoutBackupWindowIsDropped()
{
    ShellHarness shell;
    FunctionPageRegistry::registerBackupWindow(nullptr);
    TestPage *page = openPlayback(shell);
    QVERIFY(page);
    // Starts after the page is open, so only messages from the download are counted.
    LogCapture log;
    emit page->download(sixtySeconds());
    QCOMPARE(log.count(QStringLiteral("the playback download is dropped")), 1);
    shell.closeWindows();
}

CORVANE_TEST_MAIN(TestDownloadRelay)
#include "tst_downloadrelay.moc"

/*
 * Drives the backup task list and its dialog through downloads from the demo platform, then
 * compares what the list, the tables, the XML file and the disk say. A typical test builds a list,
 * hands it to one or two dialogs, sends requests through slot_download and waits until progress or
 * a final state shows up. The platform fixture lives for the whole run, while the save folder and
 * the XML file are new for each test. The config singletons must point at them before a list is
 * built, because a list reads its stored tasks when it is constructed. After each test the worker
 * threads have to end before the next folder replaces the old one.
 */
#include "AppConfigHelper.h"
#include "BackupConfigXml.h"
#include "BackupTaskList.h"
#include "CorvaneTestMain.h"
#include "FormBackupWidget.h"
#include "FormBackupedWidget.h"
#include "FormBackupingWidget.h"
#include "KPTErrorCodeTranslator.h"
#include "LocalFileNames.h"
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "PlayerTestFixture.h"
#include "WorkThread.h"
#include "ZqMessageDialog.h"
#include "ZqTableView.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QTabWidget>
#include <QTableWidget>
#include <QProgressBar>
#include <QtTest>

// Opens what the finished tab's folder cells ask for.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of the requests, so an empty list shows that a click opened nothing.
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The backup dialog and its shared task list against the demo platform:
// requests become tasks, at most four download at once, finished tasks move
// to the second tab, and the mended behaviours (safe folders, every range
// queued, repeated requests, one list for every window) hold.
class TestBackupDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void folders_data();
    void folders();
    void requestsBecomeTasks();
    void fiveTasksFourAtOnce();
    void failedTaskFreesItsSlot();
    void refusedDownloadSaysWhy_data();
    void refusedDownloadSaysWhy();
    void repeatedRequestAndSecondWindow();
    void buttons();
    void progressMovesFromTheFirstSeconds();
    void finishedTab();
    void restoredTasksContinueFromTheirTime();
    void tasksOfNoOwnerBecomeTheFirstUsers();
    void quitClosesTheFiles();

private:
    QString range(int minute, int seconds = 60) const;
    QVector<RecordInfoBySegment> request(const QString &uid, const QStringList &ranges) const;
    int opensOf(const QString &uid) const;
    QStringList allMp4() const;
    bool waitForFinish(BackupTaskList &list, int count);

    // One platform for all tests, so its journal also holds lines of earlier tests and checks
    // compare with a count taken beforehand.
    std::unique_ptr<PlayerTestFixture> m_fixture;
    // Replaced in init(), which deletes the folder of the test before with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // One level below m_dir, so that a file written next to the save path still lands where
    // allMp4() looks.
    QString m_savePath;
    // Read once, so that ranges built before and after midnight still fall on the same day.
    QDate m_day;
};

void TestBackupDialog::initTestCase()
{
    m_fixture = std::make_unique<PlayerTestFixture>();
    QVERIFY(m_fixture->isReady());
    m_day = QDate::currentDate().addDays(-2);
}

// Sends both singletons to the fresh folder. Only VideoSavePath is changed; the other paths are
// read first and written back as they were.
void TestBackupDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_savePath = m_dir->filePath("rec");
    QVERIFY(QDir().mkpath(m_savePath));
    AppConfigFilePath paths = AppConfigHelper::getInstance()->getFilePathConfig();
    paths.VideoSavePath = m_savePath;
    AppConfigHelper::getInstance()->setFilePathConfig(paths);
    BackupConfigXml::getInstance()->setFilePath(m_dir->filePath("BackupConfig.xml"));
}

void TestBackupDialog::cleanup()
{
    // Workers may still be writing into m_dir when a test ends. The next init() removes that
    // folder, so they get up to 30 seconds to finish first.
    QVERIFY(WorkThread::waitForPool(30000));
}

// "begin~end" of a range two days ago at 10:minute.
QString TestBackupDialog::range(int minute, int seconds) const
{
    // The minute must be 0 to 59, or QTime is invalid. The length may cross the hour: range(4,
    // 3600) gives 10:04:00 to 11:04:00. With 0 seconds begin equals end, which serves as an
    // invalid range.
    const QDateTime begin(m_day, QTime(10, minute, 0));
    const QString format = "yyyy-MM-dd HH:mm:ss";
    return begin.toString(format) + "~" + begin.addSecs(seconds).toString(format);
}

// Puts all ranges into one record of one channel. With no ranges the result is still one record,
// just without segments, which is a different case from an empty vector.
QVector<RecordInfoBySegment> TestBackupDialog::request(const QString &uid, const QStringList &ranges) const
{
    RecordInfoBySegment record;
    record.channelUid = uid;
    for (const QString &r : ranges) {
        RecordList segment;
        segment.beginTime = r.section('~', 0, 0);
        segment.endTime = r.section('~', 1, 1);
        record.segments.append(segment);
    }
    return { record };
}

// Counts the streams opened for one channel by filtering the journal on its channel field, so
// downloads on other channels don't disturb the number. Callers take it before and after a step
// and compare.
int TestBackupDialog::opensOf(const QString &uid) const
{
    int count = 0;
    for (const QJsonValue &line : m_fixture->platform().journalOf("KPT_PlayBackOpen")) {
        if (line.toObject().value("fields").toObject().value("channel").toString() == uid)
            ++count;
    }
    return count;
}

QStringList TestBackupDialog::allMp4() const
{
    // The search starts at the temporary folder and not at the save path, so a file that left the
    // save path would be counted and fail the tests that check the number or the place.
    QStringList files;
    // ".._Gate_North" is a hidden folder.
    QDirIterator it(m_dir->path(), { "*.mp4" }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// Waits until count tasks finished and only failed ones are left running.
bool TestBackupDialog::waitForFinish(BackupTaskList &list, int count)
{
    // The count must match exactly and includes tasks that were finished earlier. all_of is true
    // for an empty list, so a run without failures ends with no tasks left. A paused or waiting
    // task keeps this from becoming true until the four minutes are over.
    return PlatformHarness::waitFor(
        [&] {
            return list.finishedTasks().size() == count
                && std::all_of(list.tasks().cbegin(), list.tasks().cend(),
                    [](const BackupTaskInfo &t) { return t.state == BackupTaskInfo::Failed; });
        },
        240000);
}

// The expected folder is the channel's name followed by both times as bare digits, so 2018-06-14
// 08:30:00 becomes 20180614083000. In the second row the separators in the name must come out as
// underscores, or the name would add folder levels or climb out of the save path.
void TestBackupDialog::folders_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain name") << "DEV00002_001" << "DVR 2 CH1/20180614083000_20180614090000";
    QTest::newRow("name with separators") << "DEV00009_004" << ".._Gate_North/20180614083000_20180614090000";
}

// Needs no download: tasksOf() is static and works out folder, id and start values from the
// request alone.
void TestBackupDialog::folders()
{
    QFETCH(QString, uid);
    QFETCH(QString, folder);
    const QVector<BackupTaskInfo> tasks
        = BackupTaskList::tasksOf(uid, "2018-06-14 08:30:00", "2018-06-14 09:00:00");
    QCOMPARE(tasks.size(), 1);
    QCOMPARE(tasks.first().Dir, m_savePath + "/" + folder);
    QVERIFY(LocalFileNames::isInside(m_savePath, tasks.first().Dir));
    // The id is the channel and both times joined by underscores. The same request therefore gives
    // the same id, which is how a repeated request is recognised and how table rows are found.
    QCOMPARE(tasks.first().id, uid + "_2018-06-14 08:30:00_2018-06-14 09:00:00");
    QCOMPARE(tasks.first().CurrTime, QString("2018-06-14 08:30:00"));
    // A new task starts at "0%", percent sign included. Other tests wait for any different text to
    // know that data has arrived.
    QCOMPARE(tasks.first().Precent, QString("0%"));
}

// Covers both overloads of tasksOf(): one takes a whole request, the other a channel with two
// times. Input that can't be used gives no task and a log line instead of a half-filled task.
void TestBackupDialog::requestsBecomeTasks()
{
    LogCapture log;
    QCOMPARE(BackupTaskList::tasksOf(request("DEV00002_001", { range(1), range(5) })).size(), 2);
    QCOMPARE(BackupTaskList::tasksOf(request("DEV00002_001", {})).size(), 0);
    // One range has no length and the other has dates without a time of day. Both are dropped, and
    // each is logged.
    QCOMPARE(BackupTaskList::tasksOf(request("DEV00002_001", { range(3, 0), "2018-06-14~2018-06-15" })).size(), 0);
    QCOMPARE(BackupTaskList::tasksOf("DEV00002_001", "bad", "2018-06-14 09:00:00").size(), 0);
    // The four are the record without ranges, the two ranges of the request after it, and the
    // begin time "bad".
    QCOMPARE(log.count("invalid backup range"), 4);
    QCOMPARE(BackupTaskList::tasksOf("NOPE_001", "2018-06-14 08:30:00", "2018-06-14 09:00:00").size(), 0);
    // An unknown channel has a message of its own, although its times are valid.
    QCOMPARE(log.count("The Point of Channel is NULL"), 1);
}

// Follows five short ranges of one channel from the request to the files. The first four take the
// slots at once, and the fifth waits with a remark that says so.
void TestBackupDialog::fiveTasksFourAtOnce()
{
    BackupTaskList list;
    FormBackupWidget dialog(nullptr, &list);
    QSignalSpy changes(&list, &BackupTaskList::taskChanged);
    dialog.slot_download(
        request("DEV00009_004", { range(10, 20), range(12, 20), range(14, 20), range(16, 20), range(18, 20) }));
    QCOMPARE(list.tasks().size(), 5);
    QCOMPARE(list.runningTaskCount(), 4);
    QCOMPARE(list.tasks().at(4).Remark, BackupTaskList::waitingText());
    ZqTableView *table = dialog.runningPage()->table();
    QCOMPARE(table->rowCount(), 5);
    // Column 4 shows the task's remark, so the table has to agree with the list for a running row
    // and for the waiting one.
    QCOMPARE(table->getItemText(0, 4), BackupTaskList::downloadingText());
    QCOMPARE(table->getItemText(4, 4), BackupTaskList::waitingText());
    // The fifth starts once one of the four is done.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return list.findTask(list.tasks().last().id).state == BackupTaskInfo::Downloading
                  || list.tasks().size() < 5; }, 300000));
    // Finished tasks leave the running list, which is why its table is empty afterwards.
    QVERIFY(waitForFinish(list, 5));
    QCOMPARE(table->rowCount(), 0);
    dialog.show();
    dialog.tabs()->setCurrentIndex(1);
    // The finished page is read once the window is shown and its tab selected, and its rows get up
    // to five seconds to appear.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.finishedPage()->table()->rowCount(), 5, 5000);

    // Completed: in "Backuped" with empty CurrTime and Precent.
    QVector<BackupTaskInfo> running;
    // Read back from the XML file and not from the list, to prove that the move between the two
    // sections was stored too.
    QVector<BackupTaskInfo> finished;
    BackupConfigXml::getInstance()->readBackupingData(running);
    BackupConfigXml::getInstance()->readBackupedData(finished);
    QVERIFY(running.isEmpty());
    QCOMPARE(finished.size(), 5);
    QCOMPARE(finished.first().CurrTime, QString());
    QCOMPARE(finished.first().Precent, QString());
    // Files only inside the save path, in the safe folder, with the safe prefix.
    const QStringList files = allMp4();
    // One file per range: five tasks of 20 seconds each, none of them split.
    QCOMPARE(files.size(), 5);
    for (const QString &file : files) {
        QVERIFY2(file.startsWith(m_savePath + "/.._Gate_North/"), qPrintable(file));
        QVERIFY2(QFileInfo(file).fileName().startsWith(".._Gate_North_"), qPrintable(file));
    }
}

// A task that can't open its stream must give its slot to the next one, or four such tasks would
// block the queue for good.
void TestBackupDialog::failedTaskFreesItsSlot()
{
    BackupTaskList list;
    FormBackupWidget dialog(nullptr, &list);
    // Has to be set before the request, since slot_download starts the first four tasks straight
    // away.
    QVERIFY(m_fixture->platform().control({ "stream-open-fail", "--channel", "DEV00002_005", "--code", "-5021" }));
    QVector<RecordInfoBySegment> records = request("DEV00002_005", { range(2, 20) });
    // One task on the failing channel and four on a good one make five, so the last can start only
    // when a slot becomes free.
    records += request("DEV00002_006", { range(2, 20), range(4, 20), range(6, 20), range(8, 20) });
    dialog.slot_download(records);
    QCOMPARE(list.runningTaskCount(), 4);
    const QString failed = list.tasks().first().id;
    QVERIFY(PlatformHarness::waitFor([&] { return list.findTask(failed).state == BackupTaskInfo::Failed; }, 60000));
    // The remark ends with the platform's code in brackets, so the reason stays readable next to
    // the translated text.
    QVERIFY2(list.findTask(failed).Remark.endsWith("(-5021)"), qPrintable(list.findTask(failed).Remark));
    QCOMPARE(dialog.runningPage()->table()->getItemText(0, 4), list.findTask(failed).Remark);
    // Its slot went to the fifth; the four others finish.
    QVERIFY(waitForFinish(list, 4));
    // A failed task stays in the running list, where the user can see it, while the four good ones
    // have moved on.
    QCOMPARE(list.tasks().size(), 1);
    QCOMPARE(list.tasks().first().id, failed);
}

void TestBackupDialog::refusedDownloadSaysWhy_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("remark");
    QTest::newRow("no download right") << -6047 << QStringLiteral("TK_NoDownloadRight");
    // The expected text is asked from the translator itself, so this row checks that the remark
    // uses it and doesn't depend on the wording.
    QTest::newRow("the platform's own text")
        << -7014 << KPTErrorCodeTranslator::getInstance()->translateErrorCode(-7014);
}

// A download the platform refuses (for a right, above all) ends with the
// reason in the task's remark, never a system error, and opens no stream.
void TestBackupDialog::refusedDownloadSaysWhy()
{
    QFETCH(int, code);
    QFETCH(QString, remark);
    BackupTaskList list;
    FormBackupWidget dialog(nullptr, &list);
    QVERIFY(m_fixture->platform().control(
        { "answer", "--class", "OstrelGetMediaServerRequestMessage", "--code", QString::number(code) }));
    // The checks below leave the function early when they fail. The guard still clears the
    // prepared answer, which would otherwise refuse the downloads of later tests on the shared
    // platform.
    const auto clear = qScopeGuard([this] {
        m_fixture->platform().control({ "answer", "--class", "OstrelGetMediaServerRequestMessage", "--clear" });
    });
    const int opens = opensOf("DEV00002_007");
    dialog.slot_download(request("DEV00002_007", { range(2, 20) }));
    QCOMPARE(list.tasks().size(), 1);
    // Nothing is waited for here: the refusal must already be in the task when slot_download
    // returns.
    const BackupTaskInfo task = list.tasks().first();
    QCOMPARE(task.state, int(BackupTaskInfo::Failed));
    QCOMPARE(task.Remark, remark);
    QCOMPARE(dialog.runningPage()->table()->getItemText(0, 4), remark);
    QCOMPARE(list.runningTaskCount(), 0);
    QCOMPARE(opensOf("DEV00002_007"), opens);
    // At the next start it still says why it failed.
    BackupTaskList next;
    QCOMPARE(next.tasks().size(), 1);
    QCOMPARE(next.tasks().first().state, int(BackupTaskInfo::Failed));
    QCOMPARE(next.tasks().first().Remark, remark);
}

// Two windows share one list. The test brings a task into the queue behind four running ones and
// then repeats the request of a running task from both windows.
void TestBackupDialog::repeatedRequestAndSecondWindow()
{
    BackupTaskList list;
    FormBackupWidget first(nullptr, &list);
    FormBackupWidget second(nullptr, &list);
    const QString uid = "DEV00002_004";
    // Hour-long ranges keep downloading while the test runs.
    first.slot_download(request(uid, { range(0, 3600), range(1, 3600), range(2, 3600), range(3, 3600), range(4, 3600) }));
    QCOMPARE(list.runningTaskCount(), 4);
    const QString paused = list.tasks().at(1).id;
    const QString fifth = list.tasks().at(4).id;
    // Any text other than the initial "0%" means that the stream is open and data has been copied,
    // so the pause hits a running download.
    QVERIFY(PlatformHarness::waitFor([&] { return list.findTask(paused).Precent != "0%"; }, 60000));
    // The second pauses (the fifth starts) and waits again before the fifth.
    list.pauseTasks({ paused });
    // The fifth task making progress proves that the pause freed a slot.
    QVERIFY(PlatformHarness::waitFor([&] { return list.findTask(fifth).Precent != "0%"; }, 60000));
    list.continueTasks({ paused });
    // All four slots are taken again, so continuing puts the task back in the queue instead of
    // starting a fifth stream.
    QCOMPARE(list.findTask(paused).state, int(BackupTaskInfo::Waiting));
    // Taken only now, after the fifth stream has opened, so that one is part of the number
    // compared at the end.
    const int opens = opensOf(uid);

    // The downloading fifth requested again, in either window: nothing
    // changes, no fifth stream runs, nothing opens.
    const QStringList times = range(4, 3600).split('~');
    first.slot_download(request(uid, { range(4, 3600) }));
    // The second window uses the overload with a channel and two times, so both ways into the
    // dialog are covered.
    second.slot_download(uid, times.first(), times.last());
    QCOMPARE(list.tasks().size(), 5);
    QCOMPARE(list.runningTaskCount(), 4);
    QCOMPARE(list.findTask(fifth).state, int(BackupTaskInfo::Downloading));
    QCOMPARE(list.findTask(paused).state, int(BackupTaskInfo::Waiting));
    // The second window shows the true state; Continue there changes nothing.
    ZqTableView *table = second.runningPage()->table();
    QCOMPARE(table->getItemText(table->findRowByKey(fifth), 4), BackupTaskList::downloadingText());
    // Checks the box in column 0 as a user would. The row is looked up by the task's id, so the
    // test doesn't rely on the order of the rows.
    table->tableWidget()->item(table->findRowByKey(fifth), 0)->setCheckState(Qt::Checked);
    second.runningPage()->slot_continueBackupTask();
    QCOMPARE(list.findTask(fifth).state, int(BackupTaskInfo::Downloading));
    // An unwanted open would happen on another thread, so it gets half a second to reach the
    // journal before the count is compared.
    QTest::qWait(500);
    QCOMPARE(opensOf(uid), opens);
    QStringList ids;
    for (const BackupTaskInfo &task : list.tasks())
        ids.append(task.id);
    // Without this the hour-long downloads would still be running in cleanup(), which waits only
    // 30 seconds for the workers.
    list.deleteTasks(ids);
}

// Runs one task through Pause, Continue and Delete by calling the page's slots. They act on
// checked rows, and Delete asks before it does anything.
void TestBackupDialog::buttons()
{
    BackupTaskList list;
    FormBackupWidget dialog(nullptr, &list);
    FormBackupingWidget *page = dialog.runningPage();
    dialog.slot_download(request("DEV00002_001", { range(30, 3600) }));
    const QString id = list.tasks().first().id;
    // Nothing checked: nothing changes.
    page->slot_pauseBackupTask();
    page->slot_deleteBackupTask();
    QCOMPARE(list.findTask(id).state, int(BackupTaskInfo::Downloading));
    QVERIFY(!page->confirmDialog()->isVisible());

    QVERIFY(PlatformHarness::waitFor([&] { return list.findTask(id).Precent != "0%"; }, 60000));
    // Set once for all three buttons, so the row must keep its check mark while its state changes.
    page->table()->tableWidget()->item(0, 0)->setCheckState(Qt::Checked);
    page->slot_pauseBackupTask();
    QCOMPARE(list.findTask(id).state, int(BackupTaskInfo::Paused));
    QCOMPARE(page->table()->getItemText(0, 4), BackupTaskList::pausedText());
    page->slot_continueBackupTask();
    QCOMPARE(list.findTask(id).state, int(BackupTaskInfo::Downloading));
    page->slot_deleteBackupTask();
    QVERIFY(page->confirmDialog()->isVisible());
    // Stands for the user's click on the confirm button. The tasks are removed in answer to this
    // signal.
    emit page->confirmDialog()->signalConfirmed();
    QVERIFY(list.tasks().isEmpty());
    QCOMPARE(page->table()->rowCount(), 0);
    // The worker closes its file on its own thread, so the folder is searched only after the pool
    // is idle.
    QVERIFY(WorkThread::waitForPool(30000));
    QVERIFY(!allMp4().isEmpty()); // deleting keeps the files

    // The check box stops requests from opening the dialog.
    dialog.popupCheckBox()->click();
    // The first click must turn the flag on, which needs it to be off at the start. The second
    // click turns it off again.
    QCOMPARE(AppConfigHelper::getInstance()->getPopupBackupWndFlag(), true);
    dialog.popupCheckBox()->click();
    QCOMPARE(AppConfigHelper::getInstance()->getPopupBackupWndFlag(), false);
}

// A long range shows its progress from the first seconds copied, to a
// tenth of a percent, instead of 0 % until a whole percent is done.
void TestBackupDialog::progressMovesFromTheFirstSeconds()
{
    // The range is one day, 1440 minutes. Two minutes of it are 0.139 percent, shown as "0.1",
    // although the stored whole percent is still 0.
    BackupTaskInfo task;
    task.StartTime = "2026-12-01 00:00:00";
    task.EndTime = "2026-12-02 00:00:00";
    task.CurrTime = "2026-12-01 00:02:00";
    task.Precent = "0";
    QCOMPARE(FormBackupingWidget::progressText(task), QString("0.1"));
    task.CurrTime = "2026-12-01 12:00:00";
    task.Precent = "50";
    QCOMPARE(FormBackupingWidget::progressText(task), QString("50.0"));
    // A stored 100 wins over the time, which still stands at noon, and is shown without a decimal.
    task.Precent = "100";
    QCOMPARE(FormBackupingWidget::progressText(task), QString("100"));
    // The stored value may carry a percent sign, as in a new task, and no copied time gives "0.0".
    task.Precent = "0%";
    task.CurrTime = task.StartTime;
    QCOMPARE(FormBackupingWidget::progressText(task), QString("0.0"));

    // The running tab's bar shows it.
    BackupTaskList list;
    FormBackupWidget dialog(nullptr, &list);
    FormBackupingWidget *page = dialog.runningPage();
    dialog.slot_download(request("DEV00002_001", { range(0, 7200) }));
    const QString id = list.tasks().first().id;
    // A tenth of a percent of two hours: 7.2 s copied.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return FormBackupingWidget::progressText(list.findTask(id)).toDouble() >= 0.1; }, 120000));
    // Pausing first keeps the task and the bar still. With a running download, progress could
    // arrive between reading the one and the other.
    page->table()->tableWidget()->item(0, 0)->setCheckState(Qt::Checked);
    page->slot_pauseBackupTask();
    const BackupTaskInfo paused = list.findTask(id);
    auto *bar = qobject_cast<QProgressBar *>(page->table()->tableWidget()->cellWidget(0, 5));
    QVERIFY(bar);
    // The bar's value is a whole number, so a tenth of a percent shows up in it only if the bar
    // counts in steps finer than one percent.
    QVERIFY2(bar->value() > 0, qPrintable(paused.CurrTime + " " + paused.Precent));
    QCOMPARE(bar->text(), FormBackupingWidget::progressText(paused) + "%");
    // The row is still checked from the pause, so this asks to delete the same task.
    page->slot_deleteBackupTask();
    emit page->confirmDialog()->signalConfirmed();
}

// Fills the finished tab without downloading anything: tasks are built for five ranges, 10:40 to
// 10:44, and handed to the list as finished.
void TestBackupDialog::finishedTab()
{
    BackupTaskList list;
    FormBackupWidget dialog(nullptr, &list);
    FormBackupedWidget *page = dialog.finishedPage();
    dialog.show();
    dialog.tabs()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int minute = 40; minute < 45; ++minute) {
        BackupTaskInfo task = BackupTaskList::tasksOf("DEV00002_001", range(minute).section('~', 0, 0),
            range(minute).section('~', 1, 1)).first();
        // No download runs here to create the folder, so the test makes it.
        QVERIFY(QDir().mkpath(task.Dir));
        list.addFinishedTask(task);
        list.addFinishedTask(task); // finished twice: listed once
    }
    ZqTableView *table = page->table();
    QTRY_COMPARE(table->rowCount(), 5);

    UrlCatcher catcher;
    // Sends every file address that Qt is asked to open to the catcher, so no file manager starts.
    // The slot is found by its name, so "open" must stay a public slot that takes a QUrl.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QTableWidget *widget = table->tableWidget();
    // visualItemRect gives coordinates of the viewport, so the click has to go there as well.
    // Column 1 must open nothing, while column 4 holds the folder.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(0, 1)).center());
    QVERIFY(catcher.urls.isEmpty());
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(0, 4)).center());
    QTRY_COMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().toLocalFile(), list.finishedTasks().first().Dir);
    // The handler must be removed before the catcher goes out of scope at the end of the test.
    QDesktopServices::unsetUrlHandler("file");

    // Rows 1 and 3 of five are cleared, which leaves three. They aren't neighbours, so removing
    // the first moves the second up while the slot is at work.
    widget->item(1, 0)->setCheckState(Qt::Checked);
    widget->item(3, 0)->setCheckState(Qt::Checked);
    page->slot_clearBackupedTask();
    QVERIFY(page->confirmDialog()->isVisible());
    emit page->confirmDialog()->signalConfirmed();
    QCOMPARE(table->rowCount(), 3);
    // Column 0 shows a running number that has to close up to 1, 2, 3 after the removal.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(table->getItemText(row, 0), QString::number(row + 1));
    QVector<BackupTaskInfo> finished;
    BackupConfigXml::getInstance()->readBackupedData(finished);
    QCOMPARE(finished.size(), 3);
}

// Stores a task that is half done, builds a list on the file and checks that the download resumes
// at the stored time.
void TestBackupDialog::restoredTasksContinueFromTheirTime()
{
    const QString begin = range(50, 60).section('~', 0, 0);
    const QString end = range(50, 60).section('~', 1, 1);
    BackupTaskInfo stored = BackupTaskList::tasksOf("DEV00002_002", begin, end).first();
    // 30 seconds into the range from 10:50:00 to 10:51:00, which matches the 50 percent set below.
    stored.CurrTime = QDateTime(m_day, QTime(10, 50, 30)).toString("yyyy-MM-dd HH:mm:ss");
    stored.Precent = "50";
    BackupConfigXml::getInstance()->createXML();
    BackupConfigXml::getInstance()->addXMLNode(false, { stored });

    BackupTaskList list; // as at the next start
    QCOMPARE(list.tasks().size(), 1);
    // A restored task waits for the user: it comes back as Paused and opens no stream until it is
    // continued.
    QCOMPARE(list.tasks().first().state, int(BackupTaskInfo::Paused));
    QCOMPARE(list.tasks().first().CurrTime, stored.CurrTime);
    QCOMPARE(list.tasks().first().Remark, QString("TK_Paused"));
    FormBackupWidget dialog(nullptr, &list);
    QCOMPARE(dialog.runningPage()->table()->rowCount(), 1);
    const int before = m_fixture->platform().journalOf("KPT_PlayBackOpen").size();
    list.continueTasks({ stored.id });
    QVERIFY(PlatformHarness::waitFor(
        [&] { return m_fixture->platform().journalOf("KPT_PlayBackOpen").size() > before; }));
    // Only this task is running, so the last open in the journal is its own.
    const QJsonObject open = m_fixture->platform().journalOf("KPT_PlayBackOpen").last().toObject().value("fields").toObject();
    // The stream starts at 10:50:30 and not at 10:50:00, so the first half isn't downloaded again.
    QCOMPARE(open.value("playRecTime").toString(), stored.CurrTime);
    QVERIFY(waitForFinish(list, 1));
}

// Tasks written before tasks had owners: the first user to log in adopts
// them, running and finished, and continues them; nobody else sees them
// after that, and nothing of them is lost.
void TestBackupDialog::tasksOfNoOwnerBecomeTheFirstUsers()
{
    const QString begin = range(40, 60).section('~', 0, 0);
    const QString end = range(40, 60).section('~', 1, 1);
    // Made by the same function as the ids of the list, so the stored task and a new request for
    // this range would be the same task.
    const QString id = BackupTaskInfo::makeId("DEV00002_002", begin, end);
    QFile file(BackupConfigXml::getInstance()->filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Written by hand because the entries must have no owner. %2 appears twice, so the current
    // time equals the start time. The "0%" is left alone, since no digit follows its percent sign.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BackupConfig version=\"1.0\">"
                              "<Backuping><UUID id=\"%1\"><UID>DEV00002_002</UID><StartTime>%2</StartTime>"
                              "<EndTime>%3</EndTime><Size>0</Size><Dir>%4/old</Dir><CurrTime>%2</CurrTime>"
                              "<Precent>0%</Precent><ChannelName>Old</ChannelName><Remark/></UUID></Backuping>"
                              "<Backuped><UUID id=\"done_a_b\"><UID>DEV00002_001</UID><Dir>%4/done</Dir></UUID>"
                              "</Backuped></BackupConfig>\n")
                   .arg(id, begin, end, m_savePath)
                   .toUtf8());
    file.close();

    // Building the list is what adopts the stored tasks for the current owner.
    BackupTaskList list;
    QCOMPARE(list.tasks().size(), 1);
    QCOMPARE(list.tasks().first().id, id);
    QCOMPARE(list.tasks().first().state, int(BackupTaskInfo::Paused));
    QCOMPARE(list.finishedTasks().size(), 1);
    QCOMPARE(list.finishedTasks().first().id, QString("done_a_b"));
    BackupConfigXml *xml = BackupConfigXml::getInstance();
    QVector<BackupTaskInfo> others;
    // Makes the shared XML object read as a different user, who must find nothing.
    xml->setOwner("someone@127.0.0.1:1");
    xml->readBackupingData(others);
    QVERIFY(others.isEmpty());
    // Has to be set back before the download goes on, or its result would be looked up and stored
    // under the other user.
    xml->setOwner(BackupTaskList::currentOwner());
    list.continueTasks({ id });
    QVERIFY(waitForFinish(list, 2)); // besides the one finished before
}

// Quitting in the middle of a download must leave a playable file on disk and the task in the XML
// file, ready for the next start.
void TestBackupDialog::quitClosesTheFiles()
{
    BackupTaskList list;
    FormBackupWidget dialog(nullptr, &list);
    dialog.slot_download(request("DEV00002_003", { range(0, 3600) }));
    const QString id = list.tasks().first().id;
    // Makes sure there is something in the file before the program quits.
    QVERIFY(PlatformHarness::waitFor([&] { return list.findTask(id).Precent != "0%"; }, 60000));
    list.execQuitTask(true);
    QVERIFY(WorkThread::waitForPool(30000));
    const QStringList files = allMp4();
    QCOMPARE(files.size(), 1);
    // The final name carries the first and the last frame's time.
    const QStringList parts = QFileInfo(files.first()).completeBaseName().split('_');
    // The name ends with two times joined by an underscore. Equal ones would mean that the file
    // never got its real end time.
    QVERIFY2(parts.size() >= 2 && parts.at(parts.size() - 2) != parts.last(), qPrintable(files.first()));
    QProcess ffprobe;
    // Prints nothing but the length in seconds. It needs ffprobe on the search path. An MP4 that
    // was not closed properly has no index, and ffprobe then ends with an error.
    ffprobe.start("ffprobe", { "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", files.first() });
    QVERIFY(ffprobe.waitForFinished(60000));
    QCOMPARE(ffprobe.exitCode(), 0);
    QVERIFY(ffprobe.readAllStandardOutput().trimmed().toDouble() > 1);
    QVector<BackupTaskInfo> running;
    BackupConfigXml::getInstance()->readBackupingData(running);
    // Quitting isn't deleting: the unfinished task is still stored under the same id.
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.first().id, id);
}

CORVANE_TEST_MAIN(TestBackupDialog)
#include "tst_backupdialog.moc"

/*
 * Drives the attendance page and its rules form through their widgets, then checks what reached a
 * demo platform: journalled requests, stored rows and the toasts shown. init() starts a platform
 * and logs in, a test opens AttendanceManage, whose request fills the form, and cleanup() drops
 * the page before the platform. Only checks() works on a bare rules form. The rows of
 * saveSendsAndStoresOneField share one platform, so what one row saves is what the next one loads.
 * Strategies carry times as minutes since midnight, while the form's window fields hold distances
 * in minutes from those times.
 */
#include "AttendanceManage.h"
#include "AttendanceRulesSetting.h"
#include "AttendanceVideo.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "KPTClientAttendanceManager.h"
#include "LogCapture.h"
#include "PlatformHarness.h"
#include "RegisterAttendancePages.h"
#include "ToastSeen.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds, the upper limit of each QTRY wait. The late answer in openPageWithoutAnswer() has
// to stay above it.
constexpr int kWait = 30000;
// Both names serve as journal keys and as the --class argument that picks which requests an answer
// rule applies to.
const char kGet[] = "OstrelGetAttendanceStrategyRequestMessage";
const char kSet[] = "OstrelSetAttendanceStrategyRequestMessage";

// Every key translates to itself with a mark, so a test sees which key a
// text came from after a language change.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator without a loaded file counts as empty, and installTranslator() then returns
    // false and sends no LanguageChange event.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // The null string for other texts means "no translation here", so Qt falls back to the
        // source text and only TK_ keys get the mark.
        return QLatin1String(source).startsWith(QLatin1String("TK_")) ? QStringLiteral("*") + QLatin1String(source)
                                                                       : QString();
    }
};

} // namespace

// The attendance page's frame and its rules page against the demo platform.
class TestAttendancePage : public QObject
{
    Q_OBJECT

private:
    // Declared before m_page, so that on destruction the page goes first and does not outlive the
    // platform it talks to.
    std::unique_ptr<PlatformHarness> m_platform;
    // The test whose rows share m_platform: each row leaves the platform
    // as the next one expects it.
    QByteArray m_platformSharedBy;
    std::unique_ptr<AttendanceManage> m_page;

    // The journal adds up over the platform's life. Tests that share a platform must therefore
    // compare with a count taken earlier, not with a fixed number.
    int journalCount(const char *className) const { return m_platform->journalOf(className).size(); }
    AttendanceRulesSetting *rules() const { return m_page->rulesPage(); }
    // Searches the rules page at any depth by object name and type. The result is used unchecked,
    // so a widget renamed in the form has to be renamed here too.
    template <typename T> T *child(const char *name) const
    {
        return rules()->findChild<T *>(QLatin1String(name));
    }
    void setWindows(const QString &inBefore, const QString &inAfter, const QString &outBefore, const QString &outAfter)
    {
        child<QLineEdit>("CheckInBeforeEdit")->setText(inBefore);
        child<QLineEdit>("CheckInAfterEdit")->setText(inAfter);
        child<QLineEdit>("CheckOutBeforeEdit")->setText(outBefore);
        child<QLineEdit>("CheckOutAfterEdit")->setText(outAfter);
    }
    // Same order as lastSaved(): working days, then time, min and max for clocking in and for
    // clocking out, then the two absence rules. Keep the two lists in step, as the expected
    // vectors rely on it.
    static QVector<int> fields(const OstrelAttendanceStrategy &s)
    {
        return { s.get_working_day(), s.get_clock_in_time(), s.get_clock_in_time_min(), s.get_clock_in_time_max(),
            s.get_clock_out_time(), s.get_clock_out_time_min(), s.get_clock_out_time_max(),
            s.get_absenteeism_with_out_clock_in(), s.get_absenteeism_with_out_clock_out() };
    }
    // Reads the newest set request, so callers first wait for the toast of their own save. A key
    // absent from the request reads as 0.
    QVector<int> lastSaved() const
    {
        const QJsonArray sent = m_platform->journalOf(kSet);
        const QJsonObject strategy = sent.last().toObject().value("fields").toObject().value("strategy").toObject();
        QVector<int> values;
        for (const char *key : { "working_day", "clock_in_time", "clock_in_time_min", "clock_in_time_max",
                 "clock_out_time", "clock_out_time_min", "clock_out_time_max", "absenteeism_with_out_clock_in",
                 "absenteeism_with_out_clock_out" })
            values << strategy.value(QLatin1String(key)).toInt();
        return values;
    }
    // A page whose first strategy answer never came: the form's own values.
    void openPageWithoutAnswer()
    {
        // The rule has to stand before the page opens and sends its request. 60000 ms is twice
        // kWait, so the answer does not arrive while a test waits.
        QVERIFY(m_platform->control({ "answer", "--class", kGet, "--late", "60000" }));
        m_page = std::make_unique<AttendanceManage>();
        m_page->resize(1300, 800);
        m_page->show();
        // The rules page sits in the last tab, while the page opens on the first one.
        m_page->tabWidget()->setCurrentIndex(m_page->tabWidget()->count() - 1);
    }

private slots:
    // Runs once, ahead of the first init(), so resources and page types are in place before a page
    // is built.
    void initTestCase()
    {
        initCorvaneResources();
        registerAttendancePages();
    }

    // Qt calls this before every data row, not just once per test function, which is why the
    // platform can be kept from one row to the next.
    void init()
    {
        const QByteArray test = QTest::currentTestFunction();
        // The function name is the same for all rows of a test. A null m_platform, left by a
        // failed row, leads to a new platform even within the shared test.
        if (m_platform && test == m_platformSharedBy)
            return;
        // The name is compared as text and must follow the slot if that is renamed. Otherwise each
        // row would get its own platform.
        m_platformSharedBy = test == "saveSendsAndStoresOneField" ? test : QByteArray();
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login());
    }

    // The toast goes first, because tests wait for toastText() to become non-empty and one left
    // over would end that wait at once.
    void cleanup()
    {
        forgetToasts();
        m_page.reset();
        // After a failed row the platform's state is unknown, so the next row starts afresh. After
        // the last shared row the platform stays until the next init() replaces it.
        if (m_platformSharedBy.isEmpty() || QTest::currentTestFailed()) {
            m_platform.reset();
            m_platformSharedBy.clear();
        }
    }

    void constructionListsRulesAndLoadsStrategy()
    {
        m_page = std::make_unique<AttendanceManage>();
        m_page->show();
        QCOMPARE(m_page->tabWidget()->currentIndex(), 0);
        QCOMPARE(m_page->listWidget()->count(), 3);
        QCOMPARE(m_page->listWidget()->item(0)->text(), QStringLiteral("TK_AttendanceRules"));
        QCOMPARE(m_page->listWidget()->item(1)->text(), QStringLiteral("TK_AttendanceLib"));
        QCOMPARE(m_page->listWidget()->item(2)->text(), QStringLiteral("TK_AttendancePoint"));
        QCOMPARE(m_page->listWidget()->currentRow(), 0);
        m_page->tabWidget()->setCurrentIndex(m_page->tabWidget()->count() - 1);
        QVERIFY(rules()->isVisible());
        // The seed: Monday to Friday, 09:00 (60, 30) to 18:00 (30, 180).
        QTRY_COMPARE_WITH_TIMEOUT(rules()->workOnTimeEdit()->time(), QTime(9, 0), kWait);
        QCOMPARE(rules()->workOnTimeEdit()->displayFormat(), QStringLiteral("hh:mm"));
        QCOMPARE(child<QLineEdit>("CheckInBeforeEdit")->text(), QStringLiteral("60"));
        QCOMPARE(child<QLineEdit>("CheckOutAfterEdit")->text(), QStringLiteral("180"));
        // Showing the page and changing the tab must not ask again: one opening makes one request.
        QCOMPARE(journalCount(kGet), 1);
        QCOMPARE(m_platform->journalOf(kGet).first().toObject().value("cmd").toString(),
            QStringLiteral("get_attendance_strategy"));
    }

    // The demo's strategy passes the page's checks, and saved unchanged it
    // sends nothing: no request, no operation log entry, no stored row
    // changed; the page says so. A changed rule is sent.
    void seededStrategySavesUnchanged()
    {
        // Used twice, so that the second page shows what the platform hands out after the save.
        const auto openLoaded = [this] {
            m_page = std::make_unique<AttendanceManage>();
            m_page->show();
            m_page->tabWidget()->setCurrentIndex(m_page->tabWidget()->count() - 1);
        };
        openLoaded();
        // The form itself starts at 08:30, so 09:00 proves that the platform's answer has been
        // applied.
        QTRY_COMPARE_WITH_TIMEOUT(rules()->workOnTimeEdit()->time(), QTime(9, 0), kWait);
        const QVector<int> seeded = fields(rules()->attendanceStrategy());
        // Rows and counts are taken only after the requests of opening the page have settled, so
        // that these are not mistaken for effects of the save.
        QVERIFY(PlatformHarness::settleRequests());
        const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
        const int logsBefore = journalCount("OstrelAddUserLogRequestMessage");
        const int sets = journalCount(kSet);
        child<QPushButton>("saveButton")->click();
        // Waits for any toast and compares afterwards, so a wrong text fails at once and is
        // printed, instead of running out the full wait.
        QTRY_VERIFY_WITH_TIMEOUT(!toastText().isEmpty(), kWait);
        QCOMPARE(toastText(), QStringLiteral("TK_NothingChanged"));
        // The toast alone does not prove that nothing was sent. A request still under way would be
        // missed by the counts below.
        QVERIFY(PlatformHarness::settleRequests());
        QCOMPARE(journalCount(kSet), sets);
        QCOMPARE(journalCount("OstrelAddUserLogRequestMessage"), logsBefore);
        const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        // What the platform hands out afterwards, as it was.
        m_page.reset();
        openLoaded();
        // The second request is journalled before its answer reaches the form, hence the separate
        // wait for the fields that follows.
        QTRY_COMPARE_WITH_TIMEOUT(journalCount(kGet), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(fields(rules()->attendanceStrategy()), seeded, kWait);
    }

    // Each rule alone: the request carries it and the platform stores it,
    // and nothing else (a time moves its window's ends along, which the
    // request carries as times); saved as read, nothing is sent. Each row
    // changes a field no other row touches.
    void saveSendsAndStoresOneField_data()
    {
        QTest::addColumn<QStringList>("edits"); // applyEditorEdits; "@on=hh:mm", "@off=hh:mm" for the times
        QTest::addColumn<QString>("sent"); // "key=value" of the request's strategy
        QTest::addColumn<QStringList>("keys"); // what changes, stored as sent
        // An empty edit becomes an empty list, not a list with one empty entry. The test takes the
        // empty list to mean "save unchanged".
        const auto row = [](const char *name, const QString &edit, const QString &sent, const QStringList &keys) {
            QTest::newRow(name) << (edit.isEmpty() ? QStringList() : QStringList { edit }) << sent << keys;
        };
        row("nothing", {}, {}, {});
        // 9 * 60 + 30 = 570. With the seeded window of 60 before and 30 after, the ends move along
        // to 510 and 600, so three keys change.
        row("work starts", "@on=09:30", "clock_in_time=570", { "clock_in_time", "clock_in_time_max", "clock_in_time_min" });
        // 17 * 60 + 45 = 1065. The window of 30 before and 180 after moves to 1035 and 1245.
        row("work ends", "@off=17:45", "clock_out_time=1065",
            { "clock_out_time", "clock_out_time_max", "clock_out_time_min" });
        // One bit per day from Monday = 1: Monday to Friday is 31, and Saturday adds 32, giving
        // 63.
        row("a working day", "SaturdayBox~", "working_day=63", { "working_day" });
        // The window rows name no fixed value, since it depends on the time an earlier row stored:
        // 45 before 09:30 is 525, but 495 before the seeded 09:00 when the row runs alone.
        row("check-in before", "CheckInBeforeEdit=45", {}, { "clock_in_time_min" });
        row("check-in after", "CheckInAfterEdit=20", {}, { "clock_in_time_max" });
        row("check-out before", "CheckOutBeforeEdit=15", {}, { "clock_out_time_min" });
        row("check-out after", "CheckOutAfterEdit=120", {}, { "clock_out_time_max" });
        // The two absence rules show, always on, and do not change.
    }

    void saveSendsAndStoresOneField()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, sent);
        QFETCH(QStringList, keys);
        const EditorSaveCheck check(*m_platform, kSet);
        // Taken before the page opens, because the shared journal still holds the requests of
        // earlier rows.
        const int gets = journalCount(kGet);
        m_page = std::make_unique<AttendanceManage>();
        m_page->show();
        m_page->tabWidget()->setCurrentIndex(m_page->tabWidget()->count() - 1);
        QTRY_COMPARE_WITH_TIMEOUT(journalCount(kGet), gets + 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(rules()->workOnTimeEdit()->time().isValid(), kWait);
        // Editing waits until the load is done, as an answer applied later would overwrite the
        // edits.
        QVERIFY(PlatformHarness::settleRequests());
        // Both times are named CustomTimeEdit: "@on" and "@off" set them.
        QStringList fields;
        // Splits the time edits from those applyEditorEdits() can address by name. "@off=17:45"
        // yields "17:45" after the first "=" and goes to the work-off time.
        for (const QString &edit : edits) {
            if (edit.startsWith("@"))
                (edit.startsWith("@on=") ? rules()->workOnTimeEdit() : rules()->workOffTimeEdit())
                    ->setTime(QTime::fromString(edit.section('=', 1), "hh:mm"));
            else
                fields << edit;
        }
        // Returns the reason an edit could not be made, empty on success, so a misspelt field name
        // does not pass as an unchanged form.
        const QString why = applyEditorEdits(rules(), fields);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        child<QPushButton>("saveButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!toastText().isEmpty(), kWait);
        QCOMPARE(toastText(), edits.isEmpty() ? QStringLiteral("TK_NothingChanged") : QStringLiteral("TK_UpdateSuccess"));
        if (edits.isEmpty()) {
            const QString what = check.nothingSent();
            QVERIFY2(what.isEmpty(), qPrintable(what));
            return;
        }
        const QJsonObject strategy = m_platform->journalOf(kSet).last()["fields"]["strategy"].toObject();
        QStringList stored;
        // The expected rows are built from the request itself, for example
        // "attendance_strategy.body.clock_in_time = 570". This ties storage to what was sent,
        // while the sent column ties the request to a known number.
        for (const QString &key : keys)
            stored << "attendance_strategy.body." + key + " = " + QString::number(strategy[key].toInt());
        const QString what = check.oneSave(sent.isEmpty() ? sent : "strategy." + sent, stored);
        QVERIFY2(what.isEmpty(), qPrintable(what));
    }

    void olderAnswerIsDropped()
    {
        m_page = std::make_unique<AttendanceManage>();
        m_page->show();
        QTRY_COMPARE_WITH_TIMEOUT(rules()->workOnTimeEdit()->time(), QTime(9, 0), kWait);
        // Moves the start to 10:00 with the window still 60 before and 30 after: 600, 540 and 630.
        // It is saved through the client manager, so the open page goes on showing 09:00 until it
        // asks again.
        OstrelAttendanceStrategy changed = rules()->attendanceStrategy();
        changed.set_clock_in_time(600);
        changed.set_clock_in_time_min(540);
        changed.set_clock_in_time_max(630);
        OstrelSetAttendanceStrategyRequestMessage set;
        set.setAttendanceStrategy(changed);
        OstrelSetAttendanceStrategyResponseMessage answer;
        QVERIFY(KPTClientAttendanceManager::getInstance()->SetAttendanceStrategy(set, answer));
        // The first of the next two requests is answered late with the old
        // strategy the page must not show.
        QVERIFY(m_platform->control({ "answer", "--class", kGet, "--late", "1500" }));
        LogCapture log;
        // Qt fails the test if this warning does not come, so the line also demands that the late
        // answer is noticed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AttendanceManage::event reqHandle mis match!.*"));
        m_page->slotItemsChange(0);
        // The id of the request just sent. The second call replaces it, and an answer bearing the
        // first id then no longer matches.
        const long first = m_page->strategyRequestId();
        m_page->slotItemsChange(0);
        QVERIFY(m_page->strategyRequestId() != first);
        QTRY_COMPARE_WITH_TIMEOUT(rules()->workOnTimeEdit()->time(), QTime(10, 0), kWait);
        // A marker that neither strategy contains. If the late answer were applied, it would
        // replace 07:00, which the 10:00 already shown could not reveal as clearly.
        rules()->workOnTimeEdit()->setTime(QTime(7, 0));
        QTRY_COMPARE_WITH_TIMEOUT(log.count("reqHandle mis match"), 1, kWait); // the late answer has come and gone
        QCOMPARE(rules()->workOnTimeEdit()->time(), QTime(7, 0));
        // One request from opening the page and one from each slotItemsChange() call.
        QCOMPARE(journalCount(kGet), 3);
    }

    void failedLoadsKeepTheForm_data()
    {
        // Arguments appended to the answer rule for the strategy request. The toast column holds
        // only a part of the expected text.
        QTest::addColumn<QStringList>("rule");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no answer") << QStringList { "--never" } << QStringLiteral("TK_SDKTimeout");
        QTest::newRow("refused") << QStringList { "--code", "-6047" } << QStringLiteral("(-6047)");
    }

    void failedLoadsKeepTheForm()
    {
        QFETCH(QStringList, rule);
        QFETCH(QString, toast);
        // Set before the page exists, so that its first load is the one that fails.
        QVERIFY(m_platform->control(QStringList { "answer", "--class", kGet } + rule));
        if (rule.first() == QLatin1String("--never"))
            QTest::ignoreMessage(QtWarningMsg, "AttendanceManage::event respMsg is NULL");
        m_page = std::make_unique<AttendanceManage>();
        m_page->show();
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains(toast), kWait);
        QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
        // The form's own values. The format matters as well: it is "H:mm" until a strategy is
        // applied and "hh:mm" afterwards, so it shows that the failed load did not touch the form.
        QCOMPARE(rules()->workOnTimeEdit()->time(), QTime(8, 30));
        QCOMPARE(rules()->workOnTimeEdit()->displayFormat(), QStringLiteral("H:mm"));
        QCOMPARE(child<QLineEdit>("CheckInBeforeEdit")->text(), QStringLiteral("90"));
    }

    // Each tab keeps its own title through a language change.
    void tabTitlesFollowTheirTabs()
    {
        m_page = std::make_unique<AttendanceManage>();
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        m_page->initTranslation();
        // The page keeps the strings initTranslation() gave it, so the marks can still be read
        // below once the translator is gone.
        QCoreApplication::removeTranslator(&marking);
        QTabWidget *tabs = m_page->tabWidget();
        // The expected title is picked by the tab's object name, not its index, so the check holds
        // whichever order the tabs have. Any other name is expected to be the manager tab.
        for (int index = 0; index < tabs->count(); ++index) {
            const QString name = tabs->widget(index)->objectName();
            const QString expected = name == "AttendanceVideotab" ? "*TK_AttendanceVideo"
                : name == "AttendanceDataTab"                      ? "*TK_AttendanceData"
                                                                   : "*TK_AttendanceManager";
            QCOMPARE(tabs->tabText(index), expected);
        }
        QCOMPARE(m_page->listWidget()->item(0)->text(), QStringLiteral("*TK_AttendanceRules"));
        QCOMPARE(m_page->listWidget()->item(2)->text(), QStringLiteral("*TK_AttendancePoint"));
    }

    void checks_data()
    {
        QTest::addColumn<QTime>("on");
        QTest::addColumn<QTime>("off");
        // Minutes in the order check-in before, check-in after, check-out before, check-out after,
        // matching the names array in checks().
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QString>("error"); // empty: passes; else a part of the message
        // The windows run from 420 to 540 and from 1050 to 1320, so they neither meet nor leave
        // the day.
        QTest::newRow("the form's own") << QTime(8, 30) << QTime(18, 0) << QStringList { "90", "30", "30", "240" }
                                        << QString();
        QTest::newRow("off before on") << QTime(9, 0) << QTime(8, 0) << QStringList { "0", "0", "0", "0" }
                                       << QStringLiteral("TK_WorkOffTimeGreaterWorkOnTime");
        // Check-in after may reach at most the end of work. With equal times that leaves 0
        // minutes, so 1 is already too many.
        QTest::newRow("equal times, after 1") << QTime(9, 0) << QTime(9, 0) << QStringList { "0", "1", "0", "0" }
                                              << QStringLiteral("TK_NumberRand 0-0");
        // 01:00 is 60 minutes after midnight, so 60 is the most the window can reach back and 90
        // is refused.
        QTest::newRow("before beyond midnight") << QTime(1, 0) << QTime(18, 0) << QStringList { "90", "0", "0", "0" }
                                                << QStringLiteral("TK_WorkOnTimeBefore TK_CheckInTime:TK_NumberRand 0-60TK_Minute");
        // 08:00 plus 540 minutes is 17:00, while the check-out window opens at 16:59: one minute
        // of overlap is a conflict.
        QTest::newRow("windows fill the day, out before 1")
            << QTime(8, 0) << QTime(17, 0) << QStringList { "0", "540", "1", "0" }
            << QStringLiteral("TK_AttendanceTimeConflict");
        // Here both windows meet at exactly 17:00. Touching ends are allowed.
        QTest::newRow("windows fill the day, out before 0") << QTime(8, 0) << QTime(17, 0)
                                                             << QStringList { "0", "540", "0", "0" } << QString();
        // From 23:00 the day has 60 minutes left, so 61 is the first value refused.
        QTest::newRow("after beyond midnight") << QTime(8, 0) << QTime(23, 0) << QStringList { "0", "0", "0", "61" }
                                               << QStringLiteral("TK_WorkOffTimeAfter TK_CheckOutTime:TK_NumberRand 0-60");
        QTest::newRow("emptied field") << QTime(8, 30) << QTime(18, 0) << QStringList { "90", "", "30", "240" }
                                       << QStringLiteral("TK_Empty");
    }

    void checks()
    {
        QFETCH(QTime, on);
        QFETCH(QTime, off);
        QFETCH(QStringList, windows);
        QFETCH(QString, error);
        // A bare form without AttendanceManage: only checkInput() is under test, and no strategy
        // is loaded over the values set here.
        AttendanceRulesSetting page;
        page.workOnTimeEdit()->setTime(on);
        page.workOffTimeEdit()->setTime(off);
        const char *names[] = { "CheckInBeforeEdit", "CheckInAfterEdit", "CheckOutBeforeEdit", "CheckOutAfterEdit" };
        for (int i = 0; i < 4; ++i)
            page.findChild<QLineEdit *>(QLatin1String(names[i]))->setText(windows[i]);
        QString message;
        QCOMPARE(page.checkInput(message), error.isEmpty());
        // An empty field must give exactly this message. The others are matched in part, and for a
        // passing row, whose error is empty, contains() is true anyway, so the return value
        // decides.
        if (error == QLatin1String("TK_Empty"))
            QCOMPARE(message, error);
        else
            QVERIFY2(message.contains(error), qPrintable(message));
    }

    void savesTheFormAndReceivedValues()
    {
        openPageWithoutAnswer();
        child<QPushButton>("saveButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_UpdateSuccess"), kWait);
        // Monday to Friday is 31. 08:30 is 510, with 90 before giving 420 and 30 after giving 540.
        // 18:00 is 1080, with 30 before giving 1050 and 240 after giving 1320. Both absence rules
        // are 1.
        QCOMPARE(lastSaved(), (QVector<int> { 31, 510, 420, 540, 1080, 1050, 1320, 1, 1 }));
        QCOMPARE(m_platform->journalOf(kSet).last().toObject().value("cmd").toString(),
            QStringLiteral("set_attendance_strategy"));

        // Monday and Sunday; a lower bound above its time; an absenteeism
        // value the page does not know.
        OstrelAttendanceStrategy received;
        // 1 for Monday plus 64 for Sunday.
        received.set_working_day(65);
        received.set_clock_in_time(510);
        received.set_clock_in_time_min(600);
        received.set_clock_in_time_max(540);
        received.set_clock_out_time(1080);
        received.set_clock_out_time_min(1050);
        received.set_clock_out_time_max(1320);
        received.set_absenteeism_with_out_clock_in(2);
        received.set_absenteeism_with_out_clock_out(1);
        rules()->setAttendanceStrategy(received);
        QStringList ticked;
        for (QCheckBox *box : rules()->findChildren<QCheckBox *>()) {
            // The suffix keeps out the absence rule boxes, which are check boxes too.
            if (box->objectName().endsWith("dayBox") && box->isChecked())
                ticked << box->objectName();
        }
        // Sorted so that the comparison does not depend on the order of the boxes in the form.
        ticked.sort();
        QCOMPARE(ticked, (QStringList { "MondayBox", "SundayBox" }));
        // The bound 600 lies 90 minutes after 510. The form shows the plain distance, and the save
        // below turns it into 510 - 90 = 420.
        QCOMPARE(child<QLineEdit>("CheckInBeforeEdit")->text(), QStringLiteral("90"));
        QVERIFY(!child<QCheckBox>("WorkOnWithoutCheckInBox")->isChecked());
        QVERIFY(!child<QCheckBox>("WorkOnWithoutCheckInBox")->isEnabled());
        // Both saves end with the same text. Without this the wait would be met by the first
        // toast, and lastSaved() could read the first request.
        forgetToasts();
        child<QPushButton>("saveButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_UpdateSuccess"), kWait);
        // The unknown absence value 2 left its box unticked, so it is sent as 0, while the known 1
        // goes back unchanged.
        QCOMPARE(lastSaved(), (QVector<int> { 65, 510, 420, 540, 1080, 1050, 1320, 0, 1 }));
    }

    // A refused save is no success, and the form keeps what the operator
    // typed.
    void failedSaveIsReported()
    {
        openPageWithoutAnswer();
        // Only the set request is refused, and the rule must stand before the click.
        QVERIFY(m_platform->control({ "answer", "--class", kSet, "--code", "-6047" }));
        rules()->workOffTimeEdit()->setTime(QTime(19, 0));
        const int sets = journalCount(kSet);
        child<QPushButton>("saveButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_Fail"), kWait);
        QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
        QCOMPARE(journalCount(kSet), sets + 1);
        QCOMPARE(rules()->workOffTimeEdit()->time(), QTime(19, 0));
        // attendanceStrategy() follows the form, so after the refusal it still gives 1140 for
        // 19:00.
        QCOMPARE(rules()->attendanceStrategy().get_clock_out_time(), 19 * 60);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included after it for the
// test slots to be found and linked.
CORVANE_TEST_MAIN(TestAttendancePage)
#include "tst_attendancepage.moc"

// The thermal function page and its snapshot policy tab against the demo
// platform: the camera tree, loading and applying a policy, the input
// checks, the schedule's day and time conversion, device removals, the
// jump to the device configuration and the copy dialog.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FormStrategyCopyWidget.h"
#include "FormThermalSnapPolicy.h"
#include "FormThermalWidget.h"
#include "KPTClientThermalSnapManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "ScheduleTimeWidget.h"
#include "ToastSeen.h"
#include "ZqCheckboxComboBox.h"
#include "ZqSwitchControl.h"
#include "ZqTreeView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Builds an editor schedule from bare segments, each given as an editor day and a start and end in
// seconds since midnight.
ScheduleTimeParam scheduleOf(const QVector<ScheduleTimeSegment> &segments)
{
    ScheduleTimeParam schedule;
    schedule.setTimeSegments(segments);
    return schedule;
}

// Turns a device uid into the client's numeric id. An unknown uid gives -1, so a check such as
// "greater than 0" doubles as proof that the device is listed.
int deviceIdOf(const char *uid)
{
    const OstrelDevice *device = KptClient::getInstance()->getDevicesByUid(uid);
    return device ? device->get_id() : -1;
}
} // namespace

// One platform serves the whole run while each case gets a fresh page. Policies written by one
// case therefore stay stored for the later ones, and since Qt Test runs the private slots in the
// order declared here, moving a declaration can change what a case finds. The journal also keeps
// growing, which is why cases compare counts taken before and after a step instead of fixed
// totals.
class TestThermalSnapPolicy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // First, while DEV00017 holds no policy; it logs in again after.
    void removalResetsOnlyForSelectedCamera();
    void dayAndTimeConversion_data();
    void dayAndTimeConversion();
    void pageTabsAndAlarmConfigJump();
    void twoChannelCameraIsOneNode();
    void applyAddsThenModifies();
    void firstOfTwoPoliciesIsShownAndModified();
    void rangeChecks_data();
    void rangeChecks();
    void emptyScheduleRefused();
    void storedScheduleShownInEditor();
    void copyTargetsAndWrites();
    void copyWithNothingChecked();
    void copyFailuresListedByName();
    void copyPreliminaryQueryFailureShown();

private:
    QJsonArray journal(const char *name) const { return m_platform->journalOf(QLatin1String(name)); }
    // Fields of the newest journal entry for a message class. An empty journal gives an empty
    // object, so a missing message fails any comparison with a real value but would pass one with
    // an empty string.
    QJsonObject lastSent(const char *name) const
    {
        return journal(name).last().toObject().value("fields").toObject();
    }
    // Looks a tree node up by its display name. A name that is not in the tree comes back as a
    // default Node, which callers recognise by its empty key.
    Node nodeOf(FormThermalSnapPolicy &page, const QString &name) const;
    void select(FormThermalSnapPolicy &page, const QString &deviceName);
    // Finds a child by object name. Callers use the result without a null check, so the strings
    // must match the names set on the page's widgets.
    template <typename T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QLatin1String(name)); }

    // Declared before the page so that the page, which works against this platform, is destroyed
    // first.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormThermalSnapPolicy> m_page;
};

// Logs in once for the run. The page built in init() fills its camera tree from the client, so the
// login has to come first.
void TestThermalSnapPolicy::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

// Calls doAfterWidgetShow() directly, so the page is loaded before the case starts. Toasts are
// forgotten last: one raised while loading must not be taken for the result of a step in the case.
void TestThermalSnapPolicy::init()
{
    m_page = std::make_unique<FormThermalSnapPolicy>();
    m_page->show();
    m_page->doAfterWidgetShow();
    forgetToasts();
}

// Drops the page before touching the platform, then clears prepared answers. An error answer that
// a failed case did not use up would otherwise hit the next case's request.
void TestThermalSnapPolicy::cleanup()
{
    m_page.reset();
    m_platform->control({ "answer", "--clear" });
}

Node TestThermalSnapPolicy::nodeOf(FormThermalSnapPolicy &page, const QString &name) const
{
    QVector<Node> nodes;
    page.findChild<ZqTreeView *>("treeViewDevice")->getAllItemData(nodes);
    for (const Node &node : qAsConst(nodes)) {
        if (node.name == name)
            return node;
    }
    return Node();
}

// Selects a camera by calling the click slot with its node, with no mouse event. A failed QVERIFY2
// returns only from this helper, so the calling case still runs on to its own checks.
void TestThermalSnapPolicy::select(FormThermalSnapPolicy &page, const QString &deviceName)
{
    const Node node = nodeOf(page, deviceName);
    QVERIFY2(!node.key.isEmpty(), qPrintable(deviceName));
    page.slot_treeItemClicked(node);
}

// The editor counts days from Sunday as 0, the record from Monday as 0, so the record day is
// (editor day + 6) % 7: 0 becomes 6, 1 becomes 0 and 6 becomes 5. Times go from seconds to
// "hh-mm": 30600 is 8.5 hours, hence "08-30". The end of a whole day, 86400, has to stay "24-00";
// wrapped to "00-00" it would equal the start.
void TestThermalSnapPolicy::dayAndTimeConversion_data()
{
    QTest::addColumn<int>("editorDay");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("recordDay");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::newRow("sunday whole day") << 0 << 0 << 86400 << 6 << "00-00" << "24-00";
    QTest::newRow("monday") << 1 << 30600 << 61200 << 0 << "08-30" << "17-00";
    QTest::newRow("saturday") << 6 << 1800 << 3600 << 5 << "00-30" << "01-00";
}

// Converts one segment to the record form and back. The way back must give the same segment,
// otherwise loading a policy and applying it unchanged would shift its days or times.
void TestThermalSnapPolicy::dayAndTimeConversion()
{
    QFETCH(int, editorDay);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, recordDay);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    const std::vector<ST_TimeSection> sections
        = FormThermalSnapPolicy::toRecordSchedule(scheduleOf({ ScheduleTimeSegment(editorDay, start, end) }));
    QCOMPARE(int(sections.size()), 1);
    QCOMPARE(sections[0].day, recordDay);
    QCOMPARE(QString::fromStdString(sections[0].start_time), startText);
    QCOMPARE(QString::fromStdString(sections[0].end_time), endText);
    const ScheduleTimeParam back = FormThermalSnapPolicy::fromRecordSchedule(sections);
    QCOMPARE(back.getTimeSegments(), QVector<ScheduleTimeSegment>({ ScheduleTimeSegment(editorDay, start, end) }));

    // A time without its minutes reads as whole hours, an empty one as 0.
    ST_TimeSection odd;
    odd.day = 0;
    odd.start_time = "8";
    odd.end_time = "";
    // "8" has no minutes part and must give 8 * 3600 = 28800 seconds.
    const QVector<ScheduleTimeSegment> read = FormThermalSnapPolicy::fromRecordSchedule({ odd }).getTimeSegments();
    QCOMPARE(read.first().getStartTime(), 28800);
    QCOMPARE(read.first().getEndTime(), 0);
}

// Tab titles are compared with the translation keys themselves, which holds as long as no
// translation is loaded for them. The order of the tabs matters as well, since the policy tab must
// be the one open at the start.
void TestThermalSnapPolicy::pageTabsAndAlarmConfigJump()
{
    FormThermalWidget page;
    QTabWidget *tabs = page.tabWidget();
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("TK_SnapPolicy"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("TK_SnapSearch"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("TK_HistroyTemperature"));
    QCOMPARE(tabs->currentIndex(), 0);

    page.show();
    page.policyPage()->doAfterWidgetShow();
    QList<QPair<int, ParamMap>> jumps;
    // Records each jump instead of following it, so that both the number of jumps and their
    // parameters can be checked.
    connect(&page, &BaseWidget::gotoFunctionCard, this,
        [&jumps](FunctionWidget id, ParamMap params) { jumps.append({ int(id), params }); });
    // With no camera selected there is nothing to configure: the page must show a toast and emit
    // no jump. The same call after a selection gives exactly one.
    page.policyPage()->slot_alarmConfig();
    QCOMPARE(jumps.count(), 0);
    QCOMPARE(toastText(), QStringLiteral("TK_DevEditFailed"));
    select(*page.policyPage(), "Thermal camera 17");
    page.policyPage()->slot_alarmConfig();
    QCOMPARE(jumps.count(), 1);
    QCOMPARE(jumps[0].first, 16);
    // The jump carries the uid of the device, "DEV00017", and not that of a channel such as
    // "DEV00017_001", although the policy itself belongs to a channel.
    QCOMPARE(jumps[0].second,
        ParamMap({ { "deviceUid", "DEV00017" }, { "tabIndex", "InfraredThermalConfigTab" } }));
}

// A camera with two channels must appear once in the tree, and selecting it must load the policy
// of its first channel.
void TestThermalSnapPolicy::twoChannelCameraIsOneNode()
{
    QVector<Node> nodes;
    m_page->findChild<ZqTreeView *>("treeViewDevice")->getAllItemData(nodes);
    int cameras = 0;
    // Node keys end in "#" and the device id. Matching the "#" too keeps id 7 from also counting a
    // key that ends in "#17". An unknown device gives "#-1", and the count of 0 then fails the
    // check below.
    for (const Node &node : qAsConst(nodes))
        cameras += node.key.endsWith(QStringLiteral("#%1").arg(deviceIdOf("DEV00017"))) ? 1 : 0;
    QCOMPARE(cameras, 1);
    for (const Node &node : qAsConst(nodes))
        QVERIFY2(node.type == 0 || node.type == 13, qPrintable(node.name));
    select(*m_page, "Thermal camera 17");
    // Selecting the camera sends the policy query at once, so the newest query in the journal
    // belongs to the click above.
    QCOMPARE(lastSent("OstrelGetThermalStrategyRequestMessage").value("channel_uid").toString(),
        QStringLiteral("DEV00017_001"));
    QVERIFY(child<QWidget>(m_page.get(), "widgetPolicy")->isEnabled());
}

// Needs a camera without a policy, so it has to run before the other cases that write to DEV00011.
// The first apply must add a policy and the second must modify that same one.
void TestThermalSnapPolicy::applyAddsThenModifies()
{
    select(*m_page, "Thermal camera 11");
    // What the editor shows for a camera with no stored policy: switched off, interval 1 and count
    // 1.
    QVERIFY(!child<ZqSwitchControl>(m_page.get(), "widgetChecked")->isToggled());
    QCOMPARE(child<QLineEdit>(m_page.get(), "lineEditInterval")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>(m_page.get(), "lineEditCount")->text(), QStringLiteral("1"));
    // Hands the schedule straight to the slot, without opening the schedule dialog. Sunday's whole
    // day and Monday until noon (43200 seconds) make two sections, which must arrive in this order
    // as record days 6 and 0.
    m_page->slot_SaveTime(scheduleOf({ ScheduleTimeSegment(0, 0, 86400), ScheduleTimeSegment(1, 0, 43200) }));
    child<ZqSwitchControl>(m_page.get(), "widgetChecked")->setToggled(true);
    child<QLineEdit>(m_page.get(), "lineEditCount")->setText("4");
    m_page->slot_apply();
    QCOMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));
    const QJsonObject added = lastSent("OstrelAddThermalStrategyRequestMessage").value("strategy").toObject();
    // A new policy is sent with the id -99999; the id it is stored under becomes known only
    // afterwards.
    QCOMPARE(added.value("id").toInt(), -99999);
    QCOMPARE(added.value("channel_uid").toString(), QStringLiteral("DEV00011_001"));
    QCOMPARE(added.value("enable").toInt(), 1);
    QCOMPARE(added.value("snap_count").toInt(), 4);
    const QJsonArray schedule = added.value("schedule").toArray();
    QCOMPARE(schedule.size(), 2);
    QCOMPARE(schedule[0].toObject(),
        QJsonObject({ { "day", 6 }, { "start_time", "00-00" }, { "end_time", "24-00" } }));
    QCOMPARE(schedule[1].toObject().value("day").toInt(), 0);

    // The second apply changes nothing in the editor. The number of adds must stay the same, and
    // the modify message must carry a positive id, which shows that the page took over the stored
    // policy after adding it.
    const int adds = journal("OstrelAddThermalStrategyRequestMessage").size();
    m_page->slot_apply();
    QCOMPARE(journal("OstrelAddThermalStrategyRequestMessage").size(), adds);
    const QJsonObject set = lastSent("OstrelSetThermalStrategyRequestMessage").value("strategy").toObject();
    QVERIFY(set.value("id").toInt() > 0);
    QCOMPARE(set.value("channel_uid").toString(), QStringLiteral("DEV00011_001"));
}

// A channel can hold several policies. The page shows and modifies the first one and must leave
// the others as they are.
void TestThermalSnapPolicy::firstOfTwoPoliciesIsShownAndModified()
{
    // The two policies differ in both numbers, 3 and 7 against 9 and 9, so the fields tell which
    // one was loaded.
    QVERIFY(m_platform->control({ "thermal-policy", "--channel", "DEV00018_001", "--interval", "3", "--count", "7" }));
    QVERIFY(m_platform->control({ "thermal-policy", "--channel", "DEV00018_001", "--interval", "9", "--count", "9" }));
    select(*m_page, "Thermal camera 18");
    QCOMPARE(child<QLineEdit>(m_page.get(), "lineEditInterval")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>(m_page.get(), "lineEditCount")->text(), QStringLiteral("7"));
    QVERIFY(child<ZqSwitchControl>(m_page.get(), "widgetChecked")->isToggled());
    m_page->slot_SaveTime(scheduleOf({ ScheduleTimeSegment(3, 0, 3600) }));
    m_page->slot_apply();
    const QJsonObject set = lastSent("OstrelSetThermalStrategyRequestMessage").value("strategy").toObject();
    std::vector<ST_MSGThermalStrategyParamsInfo> stored;
    // Reads the policies back through the manager instead of the page, so the id that was sent is
    // compared with what the platform really stores.
    QCOMPARE(KPTClientThermalSnapManager::getInstance()->queryThermalSnapInfo("DEV00018_001", stored), 0);
    QVERIFY(stored.size() >= 2);
    QCOMPARE(set.value("id").toInt(), stored.front().id);
    QCOMPARE(stored.front().schedule.size(), size_t(1));
    // The second policy still has its interval of 9, so the apply did not spill over to it.
    QCOMPARE(stored[1].snap_interval, 9);
}

// The interval may be 1 to 10, both ends included. The rows take each limit and its nearest
// neighbour outside, plus an empty field, which is refused as well.
void TestThermalSnapPolicy::rangeChecks_data()
{
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("passes");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("11") << "11" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("10") << "10" << true;
}

// The schedule is filled in first, because an empty one would be refused for its own reason and
// hide the result of the range check.
void TestThermalSnapPolicy::rangeChecks()
{
    QFETCH(QString, interval);
    QFETCH(bool, passes);
    select(*m_page, "Thermal camera 11");
    m_page->slot_SaveTime(scheduleOf({ ScheduleTimeSegment(2, 0, 3600) }));
    auto *edit = child<QLineEdit>(m_page.get(), "lineEditInterval");
    edit->setText(interval);
    // Adds and modifications are summed because whether DEV00011 already has a policy depends on
    // the cases run before. Either kind counts as one write.
    const int sets = journal("OstrelSetThermalStrategyRequestMessage").size()
        + journal("OstrelAddThermalStrategyRequestMessage").size();
    m_page->slot_apply();
    const int after = journal("OstrelSetThermalStrategyRequestMessage").size()
        + journal("OstrelAddThermalStrategyRequestMessage").size();
    QCOMPARE(after - sets, passes ? 1 : 0);
    if (passes) {
        QCOMPARE(edit->text(), interval);
    } else {
        // A refused value is removed from the field, and the placeholder then tells the allowed
        // range in its place.
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(edit->placeholderText(), QStringLiteral("TK_NumberRand 1-10"));
    }
}

// A policy needs a schedule even when it is switched off: the switch is turned off here and the
// apply must still be refused, with a toast and without a write.
void TestThermalSnapPolicy::emptyScheduleRefused()
{
    select(*m_page, "Thermal camera 11");
    child<ZqSwitchControl>(m_page.get(), "widgetChecked")->setToggled(false);
    m_page->slot_SaveTime(ScheduleTimeParam());
    const int sent = journal("OstrelSetThermalStrategyRequestMessage").size()
        + journal("OstrelAddThermalStrategyRequestMessage").size();
    m_page->slot_apply();
    QCOMPARE(toastText(), QStringLiteral("TK_DefenceTimeNull"));
    QCOMPARE(journal("OstrelSetThermalStrategyRequestMessage").size()
            + journal("OstrelAddThermalStrategyRequestMessage").size(),
        sent);
}

// Stores a policy behind the page's back and then selects the camera, so the editor can only have
// it from the platform. Record day 0 with "08-30" to "12-00" must show as editor day 1 from 30600
// to 43200. From here on DEV00017 holds a policy.
void TestThermalSnapPolicy::storedScheduleShownInEditor()
{
    ST_MSGThermalStrategyParamsInfo policy;
    policy.channel_uid = "DEV00017_001";
    policy.enable = 1;
    policy.snap_interval = 2;
    policy.snap_count = 2;
    ST_TimeSection monday;
    monday.day = 0;
    monday.start_time = "08-30";
    monday.end_time = "12-00";
    policy.schedule = { monday };
    QCOMPARE(KPTClientThermalSnapManager::getInstance()->addThermalSnapInfo(policy), 0);
    select(*m_page, "Thermal camera 17");
    QCOMPARE(m_page->schedule().getTimeSegments(),
        QVector<ScheduleTimeSegment>({ ScheduleTimeSegment(1, 30600, 43200) }));
    // Opens the schedule dialog, which must exist afterwards. It is closed again so that it does
    // not stay open over the cases that follow.
    m_page->slot_deployed();
    QVERIFY(m_page->scheduleDialog());
    m_page->scheduleDialog()->close();
}

void TestThermalSnapPolicy::copyTargetsAndWrites()
{
    // DEV00018 holds a policy from an earlier case (or gets one here);
    // DEV00011 may or may not: the dialog decides per target.
    QVERIFY(m_platform->control({ "thermal-policy", "--channel", "DEV00018_001" }));
    std::vector<ST_MSGThermalStrategyParamsInfo> before;
    QCOMPARE(KPTClientThermalSnapManager::getInstance()->queryThermalSnapInfo("DEV00018_001", before), 0);
    // What DEV00011 holds before the copy decides what to expect later: a modification if it has a
    // policy, one add if it has none.
    std::vector<ST_MSGThermalStrategyParamsInfo> at11;
    QCOMPARE(KPTClientThermalSnapManager::getInstance()->queryThermalSnapInfo("DEV00011_001", at11), 0);

    select(*m_page, "Thermal camera 17");
    m_page->slot_SaveTime(scheduleOf({ ScheduleTimeSegment(5, 0, 7200) }));
    // The 6 is only typed into the field, with no apply. Finding it in the copied policy later
    // shows that the copy takes the values in the editor.
    child<QLineEdit>(m_page.get(), "lineEditInterval")->setText("6");
    m_page->slot_copyPolicyTo();
    FormStrategyCopyWidget *dialog = m_page->copyDialog();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->findChild<QListWidget *>("listWidgetError")->isVisible());
    auto *combo = dialog->findChild<ZqCheckboxComboBox *>("comboBoxCopyToDevList");
    QVector<Node> targets;
    combo->getCheckedNodes(targets);
    QStringList uids;
    for (const Node &node : qAsConst(targets))
        uids << node.key;
    // The source camera must not be offered as its own target, through either of its two channels.
    // The other cameras are checked as soon as the dialog opens.
    QVERIFY(!uids.contains("DEV00017_001"));
    QVERIFY(!uids.contains("DEV00017_002"));
    QVERIFY(uids.contains("DEV00018_001"));
    QVERIFY(uids.contains("DEV00011_001"));

    const int adds = journal("OstrelAddThermalStrategyRequestMessage").size();
    dialog->slot_ok();
    QVERIFY(!dialog->isVisible());
    // The dialog asks for existing policies without naming a channel, so the newest query has an
    // empty channel uid.
    QCOMPARE(lastSent("OstrelGetThermalStrategyRequestMessage").value("channel_uid").toString(), QString());
    bool modified18 = false;
    // The journal holds the modifications of the whole run, so the copy is picked out by channel,
    // by the id of the first stored policy and by the interval of 6 together.
    for (const QJsonValue &entry : journal("OstrelSetThermalStrategyRequestMessage")) {
        const QJsonObject s = entry.toObject().value("fields").toObject().value("strategy").toObject();
        if (s.value("channel_uid").toString() == "DEV00018_001" && s.value("id").toInt() == before.front().id
            && s.value("snap_interval").toInt() == 6)
            modified18 = true;
    }
    QVERIFY(modified18);
    QCOMPARE(journal("OstrelAddThermalStrategyRequestMessage").size(), adds + (at11.empty() ? 1 : 0));
    if (at11.empty()) {
        const QJsonObject added = lastSent("OstrelAddThermalStrategyRequestMessage").value("strategy").toObject();
        QCOMPARE(added.value("id").toInt(), -99999);
        QCOMPARE(added.value("channel_uid").toString(), QStringLiteral("DEV00011_001"));
    }
}

// Targets start out checked, so they have to be cleared first. Confirming an empty choice closes
// the dialog and writes nothing.
void TestThermalSnapPolicy::copyWithNothingChecked()
{
    select(*m_page, "Thermal camera 17");
    m_page->slot_SaveTime(scheduleOf({ ScheduleTimeSegment(5, 0, 7200) }));
    m_page->slot_copyPolicyTo();
    FormStrategyCopyWidget *dialog = m_page->copyDialog();
    dialog->findChild<ZqCheckboxComboBox *>("comboBoxCopyToDevList")->AllCheckBoxState(false);
    const int writes = journal("OstrelSetThermalStrategyRequestMessage").size()
        + journal("OstrelAddThermalStrategyRequestMessage").size();
    dialog->slot_ok();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(journal("OstrelSetThermalStrategyRequestMessage").size()
            + journal("OstrelAddThermalStrategyRequestMessage").size(),
        writes);
}

void TestThermalSnapPolicy::copyFailuresListedByName()
{
    // Both targets get a policy first, so both copies go out as modifications. A target without
    // one would be sent an add, which the prepared error answer does not cover, and only one
    // failure would be listed.
    QVERIFY(m_platform->control({ "thermal-policy", "--channel", "DEV00018_001" }));
    QVERIFY(m_platform->control({ "thermal-policy", "--channel", "DEV00011_001" }));
    select(*m_page, "Thermal camera 17");
    m_page->slot_SaveTime(scheduleOf({ ScheduleTimeSegment(5, 0, 7200) }));
    m_page->slot_copyPolicyTo();
    FormStrategyCopyWidget *dialog = m_page->copyDialog();
    // Exactly two modifications are answered with an error, one for each target.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelSetThermalStrategyRequestMessage", "--times", "2", "--code", "-6047" }));
    dialog->slot_ok();
    QVERIFY(dialog->isVisible());
    auto *errors = dialog->findChild<QListWidget *>("listWidgetError");
    QVERIFY(errors->isVisible());
    QCOMPARE(errors->count(), 2);
    KptClient *client = KptClient::getInstance();
    QStringList names { QString::fromStdString(client->getChannelNameByUid("DEV00011_001")),
        QString::fromStdString(client->getChannelNameByUid("DEV00018_001")) };
    // The list is expected in name order, each row being the channel name, four spaces and then
    // the reason.
    names.sort();
    for (int i = 0; i < 2; ++i)
        QVERIFY2(errors->item(i)->text().startsWith(names[i] + "    "), qPrintable(errors->item(i)->text()));
    QVERIFY(!dialog->findChild<QPushButton *>("pushButtonOk")->isEnabled());
    // The next opening starts clean.
    dialog->slot_cancel();
    // Opens the same dialog object again, as the widgets found before are still used. The error
    // list must be hidden and the OK button enabled again.
    m_page->slot_copyPolicyTo();
    QVERIFY(!errors->isVisible());
    QVERIFY(dialog->findChild<QPushButton *>("pushButtonOk")->isEnabled());
    dialog->slot_cancel();
}

// Before writing, the dialog asks which targets already have a policy. If that query fails it
// cannot choose between add and modify, so it must show a toast, stay open and write nothing.
void TestThermalSnapPolicy::copyPreliminaryQueryFailureShown()
{
    select(*m_page, "Thermal camera 17");
    m_page->slot_SaveTime(scheduleOf({ ScheduleTimeSegment(5, 0, 7200) }));
    m_page->slot_copyPolicyTo();
    FormStrategyCopyWidget *dialog = m_page->copyDialog();
    // Prepared only after the camera is selected, because the selection sends a query of the same
    // class and would use up the single error answer.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetThermalStrategyRequestMessage", "--times", "1", "--code", "-6047" }));
    const int writes = journal("OstrelSetThermalStrategyRequestMessage").size()
        + journal("OstrelAddThermalStrategyRequestMessage").size();
    forgetToasts();
    dialog->slot_ok();
    QVERIFY(!toastText().isEmpty());
    QVERIFY(dialog->isVisible());
    QCOMPARE(journal("OstrelSetThermalStrategyRequestMessage").size()
            + journal("OstrelAddThermalStrategyRequestMessage").size(),
        writes);
    dialog->slot_cancel();
}

void TestThermalSnapPolicy::removalResetsOnlyForSelectedCamera()
{
    // DEV00017 holds no policy yet: the loaded uid is empty, and only the
    // removal of the selected camera may reset the editor.
    std::vector<ST_MSGThermalStrategyParamsInfo> stored;
    // Checks the precondition on the platform itself, so that a change in the order of the cases
    // fails here and not in a puzzling way further down.
    QCOMPARE(KPTClientThermalSnapManager::getInstance()->queryThermalSnapInfo("DEV00017_001", stored), 0);
    QVERIFY(stored.empty());
    select(*m_page, "Thermal camera 17");
    QVERIFY(child<QWidget>(m_page.get(), "widgetPolicy")->isEnabled());
    // An edit that is not applied serves as a marker: 7 differs from the default of 1, so a reset
    // by mistake would show.
    child<QLineEdit>(m_page.get(), "lineEditInterval")->setText("7");
    KptClient *client = KptClient::getInstance();
    // Removing another camera must take its node out of the tree and leave the editor enabled with
    // the 7 still in it.
    client->deleteDevices({ deviceIdOf("DEV00018") });
    QVERIFY(child<QWidget>(m_page.get(), "widgetPolicy")->isEnabled());
    QCOMPARE(child<QLineEdit>(m_page.get(), "lineEditInterval")->text(), QStringLiteral("7"));
    QVERIFY(nodeOf(*m_page, "Thermal camera 18").key.isEmpty());
    // Now the selected camera goes: the editor is disabled, the interval falls back to 1 and the
    // schedule is emptied.
    client->deleteDevices({ deviceIdOf("DEV00017") });
    QVERIFY(!child<QWidget>(m_page.get(), "widgetPolicy")->isEnabled());
    QCOMPARE(child<QLineEdit>(m_page.get(), "lineEditInterval")->text(), QStringLiteral("1"));
    QVERIFY(m_page->schedule().getTimeSegments().isEmpty());
    // The page is dropped before the new login, so it does not react to the devices being loaded
    // again. The login must bring DEV00017 back, since later cases select it. The reset in
    // cleanup() then finds an empty pointer, which does no harm.
    m_page.reset();
    QVERIFY(m_platform->login());
    QVERIFY(deviceIdOf("DEV00017") > 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included here,
// after the class.
CORVANE_TEST_MAIN(TestThermalSnapPolicy)
#include "tst_thermalsnappolicy.moc"

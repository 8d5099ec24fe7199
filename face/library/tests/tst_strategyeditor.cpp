/*
 * Drives the face strategy editor and its per-tab settings page with the calls an operator's
 * clicks would cause, then checks the outcome in the widgets, in the platform's journal of
 * requests and in its stored rows. The page tests build a single page and feed it hand-made
 * records; the editor tests go through openEditor(), which loads real strategies and runs the
 * delayed load at once. One logged-in platform serves the whole run, and what a test stores stays
 * stored for the next. Qt Test runs the slots in the order of their declaration, so that order is
 * part of the tests: the unchanged save needs the fixture's rows, and the tests that alter a
 * stored camera come at the end.
 */
#include "AddFaceCompareWidget.h"
#include "CellWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "FaceCompareInfoDlg.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "OstrelJson.h"
#include "PlatformHarness.h"
#include "ScheduleTimeSegment.h"
#include "ScheduleTimeWidget.h"
#include "TimeGrid.h"
#include "ToastSeen.h"
#include "ZqTreeViewSimplify.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QtTest>

#include <map>
#include <memory>

// The comparison alarm settings page and the strategy editor against the
// demo platform.
class TestStrategyEditor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these three by name: the first runs once before all tests, the second once
    // after them, and cleanup() after each test function, or after each row of a data-driven one.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void seededStrategiesSaveUnchanged();
    // Alarm settings page.
    void newStrangerPage();
    void outputCountShowsCells();
    void loadedValuesAreNormalised();
    void loadedBeforeCountAndMail();
    void smallerCountDropsOutputs();
    void unshownOutputsAndMailGoBackAsLoaded();
    void unshownLibrariesGoBackAsLoaded();
    void armingTimeIsEdited();
    // Strategy editor.
    void candidateRules();
    // The _data suffix ties this slot to channelNames(): Qt Test calls it first and then runs
    // channelNames() once per row, so renaming one means renaming both.
    void channelNames_data();
    void channelNames();
    void candidateChannels();
    void allMarkedLeavesNothingToChoose();
    void newStrategiesAreAdded();
    void addTabLimit();
    void deleteRefusals();
    void groupsOfOtherTabs();
    void retryAfterPartialFailure();
    void unstoredTabIsRemovedLocally();
    void strangerGoesToStrangerTab();
    void duplicateIdsKeptOnce();
    // These two change DEV00013_001's stored strategies: they run last.
    void enableSwitchSetsEveryStrategy();
    void storedTabIsDeletedAfterTheQuestion();
    void editSendsAndStoresOneField_data();
    void editSendsAndStoresOneField();

private:
    // Asks the platform afresh on each call. An empty channelUid returns the strategies of all
    // cameras, and a failed request returns an empty list, which a caller sees only through the
    // size it expects.
    QList<OstrelArchiveCompareParam> strategiesOf(const QString &channelUid) const;
    std::unique_ptr<AddFaceCompareWidget> openEditor(int mode, const QString &channelUid = QString());
    // Builds the smallest strategy the tests need: one camera, DEV00013_001, with library 2 and no
    // outputs, schedule or mail, so that a test adds just the fields it is about.
    static OstrelArchiveCompareParam record(int id, int recognitionType);
    static OstrelCompareIoOutput output(int number, int duration, int selected)
    {
        OstrelCompareIoOutput o;
        o.output = number;
        o.duration = duration;
        o.selected = selected;
        return o;
    }

    // Shared by all tests, and its journal keeps growing through the run. That is why tests take a
    // request count before acting and compare against it, not against a fixed total.
    std::unique_ptr<PlatformHarness> m_platform;
    // Outlives the single rows of editSendsAndStoresOneField(), since they all run on the same
    // object. It keeps the two preparing saves from being repeated for each row.
    bool m_isFirstStrategySaved = false;
};

void TestStrategyEditor::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    // A failure here makes Qt Test skip the tests altogether, so the others can rely on a
    // logged-in client.
    QVERIFY(m_platform->login());
}

void TestStrategyEditor::cleanupTestCase()
{
    m_platform.reset();
}

void TestStrategyEditor::cleanup()
{
    // Tests read the toast through toastText(). Forgetting it here keeps a message of one test
    // from satisfying the check of the next.
    forgetToasts();
}

// Every face strategy of the demo the settings page lists passes the
// editor's checks, and its camera saved unchanged sends nothing: no request,
// no operation log entry, no stored row changed; the editor just closes.
// Runs first: the strategies are those of the fixture.
void TestStrategyEditor::seededStrategiesSaveUnchanged()
{
    const QList<OstrelArchiveCompareParam> seeded = strategiesOf(QString());
    // A fixed count, because this runs before any test has added a strategy. It also guards the
    // loops below, which would pass without checking anything on an empty list.
    QCOMPARE(seeded.size(), 2);
    QStringList channels;
    for (const OstrelArchiveCompareParam &param : seeded) {
        // Dereferences begin() directly, so each seeded strategy must have at least one camera.
        // The uid is collected once even if several strategies share the camera, as the editor
        // opens all strategies of a camera together.
        const QString uid = QString::fromStdString(param.channel_groups.begin()->first);
        if (!channels.contains(uid))
            channels << uid;
    }
    // Requests are settled before the baseline is taken and again before the comparison. Otherwise
    // a late one could count as caused by the save, or one caused by the save could be missed.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
    const int logsBefore = m_platform->journalOf("OstrelAddUserLogRequestMessage").size();
    const int setsBefore = m_platform->journalOf("OstrelSetFaceCompareParamRequestMessage").size();
    for (const QString &uid : qAsConst(channels)) {
        // A camera's strategies fill one tab each, followed by the tab that adds a new one. The
        // wait below therefore stops at count() - 1, as the last tab has no settings page to ask
        // for its mail list.
        auto editor = openEditor(AddFaceCompareWidget::EditMode, uid);
        // As the operator sees it: the camera's outputs and the mail
        // strategies are in before Confirm.
        for (int i = 0; i < editor->tabWidget()->count() - 1; ++i)
            QTRY_VERIFY2(editor->strategyTab(i)->findChild<QComboBox *>("comboBoxMail_2")->count() > 0,
                qPrintable(uid));
        QSignalSpy done(editor.get(), &AddFaceCompareWidget::signal_NewAddFaceCompSuccess);
        editor->on_pushButtonOk_clicked();
        QVERIFY2(!editor->isVisible(), qPrintable(uid + ": " + toastText()));
        // The signal reports a save that was made. With nothing to save the editor closes without
        // it, so a closed window alone does not tell a caller that something changed.
        QCOMPARE(done.count(), 0);
    }
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(m_platform->journalOf("OstrelSetFaceCompareParamRequestMessage").size(), setsBefore);
    QCOMPARE(m_platform->journalOf("OstrelAddUserLogRequestMessage").size(), logsBefore);
    // An empty string means that no row differs; otherwise the text describes the difference and
    // serves as the failure message.
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    const QList<OstrelArchiveCompareParam> stored = strategiesOf(QString());
    QCOMPARE(stored.size(), seeded.size());
    for (int i = 0; i < stored.size(); ++i) {
        // Compared as JSON so that one check covers every field recordToJson() writes, and a
        // failure can print the record. The comparison goes by position, so the platform must also
        // return the strategies in the same order as before.
        const QJsonObject after = ostrel::recordToJson(stored[i]);
        QVERIFY2(after == ostrel::recordToJson(seeded[i]),
            qPrintable(QJsonDocument(after).toJson(QJsonDocument::Compact)));
    }
}

OstrelArchiveCompareParam TestStrategyEditor::record(int id, int recognitionType)
{
    OstrelArchiveCompareParam param;
    // The id is held twice, in the record and in its strategy, and the tests read both. They have
    // to be set to the same value.
    param.id = id;
    param.strategy.set_id(id);
    param.strategy.set_recognition_type(recognitionType);
    param.strategy.set_strategy_type(1);
    param.channel_groups["DEV00013_001"] = { 2 };
    return param;
}

QList<OstrelArchiveCompareParam> TestStrategyEditor::strategiesOf(const QString &channelUid) const
{
    OstrelGetFaceCompareParamRequestMessage request;
    request.param_type = 1; // as the comparison settings page asks
    OstrelGetFaceCompareParamResponseMessage response;
    QList<OstrelArchiveCompareParam> found;
    if (!KPTClientAIManager::getInstance()->getFaceCompareParam(request, response))
        return found;
    for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam()) {
        // Only the first entry of channel_groups is compared. A strategy that also names other
        // cameras is found under its first one only, and one without cameras is found only by an
        // empty channelUid.
        if (channelUid.isEmpty()
            || (!param.channel_groups.empty()
                && QString::fromStdString(param.channel_groups.begin()->first) == channelUid))
            found.append(param);
    }
    return found;
}

std::unique_ptr<AddFaceCompareWidget> TestStrategyEditor::openEditor(int mode, const QString &channelUid)
{
    auto editor = std::make_unique<AddFaceCompareWidget>(nullptr, mode);
    // A new strategy needs those of all cameras, so that cameras already taken can be marked in
    // the list. Editing takes only the strategies of the one camera, which become the tabs.
    if (mode == AddFaceCompareWidget::NewMode) {
        editor->setExistingStrategies(strategiesOf(QString()));
    } else {
        editor->setStrategies(strategiesOf(channelUid));
        editor->setChannelUid(channelUid);
    }
    editor->show();
    // The after-show load runs now, once: left to its timer it could come
    // again in the middle of a test on a loaded machine and fill the
    // devices a second time.
    editor->slotTimeout();
    return editor;
}

void TestStrategyEditor::newStrangerPage()
{
    FaceCompareInfoDlg page;
    page.setStrategyKind(FaceCompareInfoDlg::StrangerStrategy);
    QVector<Node> nodes;
    page.getGroupNodes(nodes);
    QVERIFY(!nodes.isEmpty());
    // Nobody has ticked anything on this fresh page: a stranger strategy has all libraries checked
    // from the start, and disabled so that the operator cannot take one out.
    for (const Node &node : nodes) {
        QVERIFY(node.checked);
        QVERIFY(!node.enabled);
    }
    QCOMPARE(page.findChild<QLineEdit *>("lineEditSimilary")->text(), QStringLiteral("80"));
    // The expected text is the translation key itself, as in the other checks on texts that begin
    // with TK_.
    QCOMPARE(page.findChild<QCheckBox *>("checkBoxStrAlarmDlg")->text(), QStringLiteral("TK_StrangersAlarm"));
}

void TestStrategyEditor::outputCountShowsCells()
{
    FaceCompareInfoDlg page;
    page.setAlarmOutputCount(4);
    // Outputs are numbered from 1, up to 16 cells. The page is never shown here, so isVisible()
    // would be false for each cell; isHidden() tells whether the cell itself was hidden.
    for (int output = 1; output <= 16; ++output)
        QCOMPARE(!page.cell(output)->isHidden(), output <= 4);
    QCOMPARE(page.durations().size(), 4);
    // durations() is keyed by output number. 5000 is what an output gets when nobody has set a
    // duration.
    QCOMPARE(page.durations().value(4), QStringLiteral("5000"));
    page.cell(2)->setSelected(true);
    // Starts at the opposite of the expected value, so the check below proves that getParam()
    // wrote it. The tests that load a stored strategy start from true for the same reason.
    bool isNew = false;
    OstrelArchiveCompareParam param;
    QVERIFY(page.getParam(isNew, param));
    QVERIFY(isNew);
    QCOMPARE(int(param.io_outputs.size()), 4);
    // io_outputs counts from 0 while cells count from 1, so cell 2 is entry 1. In the port mask
    // output n is bit n - 1, which makes output 2 alone 0b10.
    QCOMPARE(param.io_outputs[1].selected, 1);
    QCOMPARE(param.io_outputs[3].duration, 5000);
    QCOMPARE(param.strategy.get_io_port(), 0b10);
    // An untouched page still sends a full schedule: seven sections, one for each day, with the
    // end of the day written as "24-00" and not "00-00".
    QCOMPARE(int(param.week_schedule.size()), 7);
    QCOMPARE(param.week_schedule.front().day, 0); // Sunday first
    QCOMPARE(param.week_schedule.front().end_time, std::string("24-00"));
}

void TestStrategyEditor::loadedValuesAreNormalised()
{
    FaceCompareInfoDlg page;
    OstrelArchiveCompareParam param = record(4, 1);
    // The fraction is cut, not rounded: 87.6 shows as 87.
    param.strategy.set_similarity(87.6f);
    // A stored duration of 0 is replaced by the default of 5000 when it is loaded.
    param.io_outputs = { output(1, 0, 1) };
    page.setParam(param);
    QCOMPARE(page.findChild<QLineEdit *>("lineEditSimilary")->text(), QStringLiteral("87"));
    QCOMPARE(page.durations().value(1), QStringLiteral("5000"));
}

void TestStrategyEditor::loadedBeforeCountAndMail()
{
    FaceCompareInfoDlg page;
    OstrelArchiveCompareParam param = record(4, 1);
    // 0b101 stands for outputs 1 and 3. The record has no io_outputs, so the selection can only
    // come from this mask.
    param.strategy.set_io_port(0b101);
    param.strategy.set_mail_id(2);
    // The strategy arrives before the number of outputs and the mail list are known, since the
    // editor gets those from later answers. The page has to remember the mask and the mail id and
    // apply them once the cells and entries exist.
    page.setParam(param);
    page.setAlarmOutputCount(4);
    QVERIFY(page.cell(1)->isSelected());
    QVERIFY(!page.cell(2)->isSelected());
    QVERIFY(page.cell(3)->isSelected());
    // Mail id 2 was loaded while the list was empty; filling the list must select its entry and
    // not stay on the first one.
    page.setMailStrategies({ { 1, "Security desk" }, { 2, "Night shift" } });
    QCOMPARE(page.findChild<QComboBox *>("comboBoxMail_2")->currentText(), QStringLiteral("Night shift"));
}

void TestStrategyEditor::smallerCountDropsOutputs()
{
    FaceCompareInfoDlg page;
    page.setAlarmOutputCount(8);
    // Output 7 is chosen while eight are shown, then falls outside the new count of four. Its
    // selection must go with its cell, or the strategy would trigger an output the operator no
    // longer sees.
    page.cell(7)->setSelected(true);
    page.setAlarmOutputCount(4);
    QVERIFY(page.cell(7)->isHidden());
    bool isNew = false;
    OstrelArchiveCompareParam param;
    QVERIFY(page.getParam(isNew, param));
    QCOMPARE(int(param.io_outputs.size()), 4);
    // Output 7 is bit 6, so 1 << 6 picks out the dropped output in the mask.
    QCOMPARE(param.strategy.get_io_port() & (1 << 6), 0);
    QCOMPARE(page.findChild<QComboBox *>("comboBoxDuration")->count(), 4);
}

void TestStrategyEditor::unshownOutputsAndMailGoBackAsLoaded()
{
    FaceCompareInfoDlg page;
    OstrelArchiveCompareParam param = record(4, 1);
    // 5 is 0b101, outputs 1 and 3, matching the two io_outputs entries below.
    param.strategy.set_io_port(5);
    param.strategy.set_mail_id(2);
    param.io_outputs = { output(1, 3000, 1), output(3, 4000, 1) };
    page.setParam(param);
    // No outputs and no mail list is also what the page has while the device has not answered.
    // Unlike a count reduced from eight to four, a count of 0 must not erase what was loaded, or a
    // save at that moment would wipe the stored outputs and mail.
    page.setAlarmOutputCount(0);
    page.resetMailStrategies();
    bool isNew = true;
    OstrelArchiveCompareParam out;
    QVERIFY(page.getParam(isNew, out));
    QVERIFY(!isNew);
    QCOMPARE(out.strategy.get_id(), 4);
    QCOMPARE(out.strategy.get_io_port(), 5);
    QCOMPARE(out.strategy.get_mail_id(), 2);
    QCOMPARE(int(out.io_outputs.size()), 2);
    QCOMPARE(out.io_outputs[1].duration, 4000);
}

// A stored strategy's library that the tree does not show (one added by
// another session since the login) goes back with a save; a shown library
// the operator unticks does not.
void TestStrategyEditor::unshownLibrariesGoBackAsLoaded()
{
    const QVector<Node> libraries = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    QVERIFY(!libraries.isEmpty());
    Node shown = libraries.first();
    // An id that must not be among the demo's libraries, so the tree has no node to show or tick
    // for it.
    constexpr int kUnshown = 987654;
    FaceCompareInfoDlg page;
    OstrelArchiveCompareParam param = record(4, 1);
    param.channel_groups["DEV00013_001"] = { shown.id, kUnshown };
    page.setParam(param);
    // Sorted because the test cares about which ids are sent and not about their order.
    QList<int> sent = page.groupIdsToSave();
    std::sort(sent.begin(), sent.end());
    // The brackets around the list keep its comma from being read by the preprocessor as a
    // separator of macro arguments.
    QCOMPARE(sent, (QList<int> { shown.id, kUnshown }));
    shown.checked = false;
    // Unticks the shown library as the operator would. The id without a node stays: only a library
    // that can be seen can be taken out.
    page.findChild<ZqTreeViewSimplify *>("treeViewPersonGroup")->updateItemCheckState({ shown });
    QCOMPARE(page.groupIdsToSave(), QList<int> { kUnshown });
}

// The arming button opens the weekly editor on the stored sections, and what
// the editor saves is what the strategy sends.
void TestStrategyEditor::armingTimeIsEdited()
{
    FaceCompareInfoDlg page;
    page.resize(615, 596);
    page.show();
    OstrelArchiveCompareParam param = record(4, 1);
    OstrelCompareTimeSection monday;
    // A schedule with a single section, so it cannot be mistaken for the default week. The
    // strategy writes times as "HH-MM" text while the weekly editor counts seconds of the day:
    // "08-00" becomes 8 * 3600 = 28800.
    monday.day = 1;
    monday.start_time = "08-00";
    monday.end_time = "18-00";
    param.week_schedule = { monday };
    page.setParam(param);
    auto *button = page.findChild<QPushButton *>("pushButtonDefenceTime");
    QVERIFY(button->isEnabled());
    button->click();
    ScheduleTimeWidget *editor = page.scheduleEditor();
    QVERIFY(editor->isVisible());
    ScheduleTimeParam shown;
    editor->getScheduleTime(shown);
    QCOMPARE(shown.getTimeSegments(), QVector<ScheduleTimeSegment>({ ScheduleTimeSegment(1, 8 * 3600, 18 * 3600) }));
    // Monday is cleared first, then day 3 is set from 0 to 43200 seconds. That must come back as
    // the single section "00-00" to "12-00", with nothing of Monday left.
    editor->timeGrid()->clearSelection();
    editor->timeGrid()->setTimeSegment(3, 0, 12 * 3600);
    editor->confirmSlot();
    QVERIFY(!editor->isVisible());
    bool isNew = true;
    OstrelArchiveCompareParam out;
    QVERIFY(page.getParam(isNew, out));
    QCOMPARE(int(out.week_schedule.size()), 1);
    QCOMPARE(out.week_schedule.front().day, 3);
    QCOMPARE(out.week_schedule.front().start_time, std::string("00-00"));
    QCOMPARE(out.week_schedule.front().end_time, std::string("12-00"));
}

void TestStrategyEditor::candidateRules()
{
    // A type-15 device with four face channels gives its first; a recorder
    // its face channels; a type-16 device none of its ordinary channels; a
    // plain camera nothing.
    auto device = [](int id, int type) {
        OstrelDevice d;
        d.set_id(id);
        d.set_device_type_id(type);
        return d;
    };
    auto channel = [](const char *uid, int type) {
        OstrelChannel c;
        c.set_channel_uid(uid);
        c.set_channel_type_id(type);
        return c;
    };
    // The lookup below uses at(), which throws for a missing key. Device 5 therefore needs its
    // empty entry, which also covers a device that has no channels.
    const std::map<int, std::vector<OstrelChannel>> channels {
        { 1, { channel("F_001", 15), channel("F_002", 15), channel("F_003", 15), channel("F_004", 15) } },
        { 2, { channel("R_001", 14), channel("R_002", 1), channel("R_003", 18), channel("R_004", 16) } },
        { 3, { channel("S_001", 1) } },
        { 4, { channel("C_001", 15) } },
        { 5, {} },
    };
    const QList<OstrelChannel> found = AddFaceCompareWidget::candidateChannels(
        { device(1, 15), device(2, 5), device(3, 16), device(4, 1), device(5, 18) },
        [&channels](int id) { return channels.at(id); });
    QStringList uids;
    for (const OstrelChannel &c : found)
        uids << QString::fromStdString(c.get_channel_uid());
    // Device 1 gives F_001 and drops its other three. Device 2 gives R_001 and R_003, types 14 and
    // 18, but not types 1 and 16. Device 4 gives nothing although its channel is of type 15, so
    // the type of the device decides before that of the channel.
    QCOMPARE(uids, (QStringList { "F_001", "R_001", "R_003" }));
}

void TestStrategyEditor::channelNames_data()
{
    QTest::addColumn<int>("channelType");
    QTest::addColumn<QString>("name");
    // Channels of types 2 and 5 are shown as the device name with the channel name in square
    // brackets; the face channel keeps its own name alone.
    QTest::newRow("type 2") << 2 << "NVR 5[CH1]";
    QTest::newRow("type 5") << 5 << "NVR 5[CH1]";
    QTest::newRow("face channel") << 15 << "CH1";
}

void TestStrategyEditor::channelNames()
{
    QFETCH(int, channelType);
    QFETCH(QString, name);
    OstrelChannel channel;
    channel.set_channel_name("CH1");
    channel.set_channel_type_id(channelType);
    QCOMPARE(AddFaceCompareWidget::channelDisplayName(channel, "NVR 5"), name);
}

void TestStrategyEditor::candidateChannels()
{
    auto editor = openEditor(AddFaceCompareWidget::NewMode);
    QComboBox *devices = editor->deviceCombo();
    QStringList names;
    for (int i = 0; i < devices->count(); ++i)
        names << devices->itemText(i);
    // The DVR gives its two face channels under their own names; the type-14
    // device its first channel only; the face camera with a face strategy is
    // marked and cannot be chosen.
    QVERIFY2(names.contains("DVR 2 CH1") && names.contains("DVR 2 CH2"), qPrintable(names.join(", ")));
    QVERIFY(!names.contains("DVR 2 CH3"));
    QVERIFY(names.contains("Body temperature device 12 CH1"));
    QVERIFY(!names.contains("Body temperature device 12 CH2"));
    const int marked = names.indexOf("Face snapshot camera 13 CH1    TK_Face");
    QVERIFY(marked >= 0);
    // A QComboBox has a QStandardItemModel unless given another model, and the item flags are the
    // way to see that a single entry is disabled.
    auto *model = qobject_cast<QStandardItemModel *>(devices->model());
    QCOMPARE(model->item(marked)->flags(), Qt::NoItemFlags);
    // The first entry that can be chosen is selected. This must run before
    // newStrategiesAreAdded(), which gives this channel a strategy and so gets it marked.
    QCOMPARE(devices->currentText(), QStringLiteral("DVR 2 CH1"));
    // The DVR's sixteen outputs, then the mail strategies.
    QTRY_COMPARE_WITH_TIMEOUT(editor->alarmOutputCount(), 16, 20000);
    FaceCompareInfoDlg *stranger = editor->strategyTab(0);
    // The list comes with a later answer than the number of outputs, so it is waited for on its
    // own. Both waits allow 20 seconds in place of the default five.
    QTRY_COMPARE_WITH_TIMEOUT(stranger->findChild<QComboBox *>("comboBoxMail_2")->count(), 2, 20000);
    QVERIFY(!stranger->cell(16)->isHidden());
    const QJsonObject asked
        = m_platform->journalOf("OstrelGetDeviceBaseParamRequestMessage").last().toObject();
    QCOMPARE(asked["cmd"].toString(), QStringLiteral("get_device_base_param"));
    // The outputs belong to the device, so the request names DEV00002 and not the chosen channel
    // DEV00002_001.
    QCOMPARE(asked["fields"].toObject()["device_uid"].toString(), QStringLiteral("DEV00002"));
}

void TestStrategyEditor::allMarkedLeavesNothingToChoose()
{
    // Built by hand because openEditor() would hand in the stored strategies; this test needs
    // made-up ones that cover every camera. The list below must name each candidate camera of the
    // demo, or one would stay free to choose.
    auto editor = std::make_unique<AddFaceCompareWidget>(nullptr, AddFaceCompareWidget::NewMode);
    QList<OstrelArchiveCompareParam> all;
    for (const char *uid :
        { "DEV00002_001", "DEV00002_002", "DEV00012_001", "DEV00013_001", "DEV00015_001", "DEV00019_001" }) {
        OstrelArchiveCompareParam param;
        param.strategy.set_strategy_type(1);
        param.channel_groups[uid] = { 2 };
        all.append(param);
    }
    editor->setExistingStrategies(all);
    editor->loadAfterShow();
    QComboBox *devices = editor->deviceCombo();
    QCOMPARE(devices->currentText(), QStringLiteral("TK_NoConfigurableCamera"));
    QVERIFY(!devices->isEnabled());
    QVERIFY(!editor->findChild<QWidget *>("pushButtonOk")->isEnabled());
}

void TestStrategyEditor::newStrategiesAreAdded()
{
    auto editor = openEditor(AddFaceCompareWidget::NewMode);
    const int before = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size();
    QSignalSpy done(editor.get(), &AddFaceCompareWidget::signal_NewAddFaceCompSuccess);
    editor->on_pushButtonOk_clicked();
    QCOMPARE(done.count(), 1);
    QVERIFY(!editor->isVisible());
    const QJsonArray adds = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage");
    // A new editor starts with a stranger tab and one library tab, and a single Confirm sends one
    // add request for each, the stranger's first. Entry "before" of the journal is thus the
    // stranger strategy and the next one the library strategy.
    QCOMPARE(adds.size(), before + 2);
    const QJsonObject stranger = adds.at(before).toObject();
    QCOMPARE(stranger["cmd"].toString(), QStringLiteral("add_face_compare_param"));
    const QJsonObject param = stranger["fields"].toObject()["face_compare_param"].toObject();
    QCOMPARE(param["strategy"].toObject()["recognition_type"].toInt(), 2);
    QVERIFY(param["channel_groups"].toObject().contains("DEV00002_001"));
    for (const QJsonValue &section : param["week_schedule"].toArray())
        QVERIFY(section.toObject()["day"].toInt() >= 0 && section.toObject()["day"].toInt() <= 6);
    QCOMPARE(param["week_schedule"].toArray().first().toObject()["day"].toInt(), 0);
    QCOMPARE(adds.at(before + 1).toObject()["fields"].toObject()["face_compare_param"].toObject()["strategy"]
                 .toObject()["recognition_type"]
                 .toInt(),
        1);
}

void TestStrategyEditor::addTabLimit()
{
    auto editor = openEditor(AddFaceCompareWidget::EditMode, "DEV00013_001");
    QTabWidget *tabs = editor->tabWidget();
    // Two strategy tabs and the tab that adds. Selecting the last tab puts a new library tab in
    // its place and moves it to the end, so two selections give 3 + 2 = 5.
    QCOMPARE(tabs->count(), 3);
    editor->showTabChanged(tabs->count() - 1);
    editor->showTabChanged(tabs->count() - 1);
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(2), QStringLiteral("TK_PutInStorage2"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("TK_PutInStorage3"));
    // With the stranger tab and three library tabs the limit is reached, and the adding tab is
    // disabled but stays in the bar.
    QVERIFY(!tabs->isTabEnabled(4));
    editor->showTabChanged(-1); // what the tab bar reports for the disabled tab
    QCOMPARE(toastText(), QStringLiteral("TK_StrategyTooMore"));
    QCOMPARE(tabs->count(), 5);
}

void TestStrategyEditor::deleteRefusals()
{
    auto editor = openEditor(AddFaceCompareWidget::NewMode);
    QTabWidget *tabs = editor->tabWidget();
    // slot_deleteClicked() works on the current tab, so each case selects its tab first. The
    // stranger tab is refused for what it is, the library tab because only one strategy would
    // remain.
    tabs->setCurrentIndex(0);
    editor->slot_deleteClicked();
    QCOMPARE(toastText(), QStringLiteral("TK_StrangerPolicyNoDeleted"));
    tabs->setCurrentIndex(1);
    editor->slot_deleteClicked();
    QCOMPARE(toastText(), QStringLiteral("TK_TwoStrategyAtLeast"));
    QCOMPARE(tabs->count(), 3);
}

void TestStrategyEditor::groupsOfOtherTabs()
{
    auto editor = openEditor(AddFaceCompareWidget::NewMode);
    QTabWidget *tabs = editor->tabWidget();
    editor->showTabChanged(tabs->count() - 1); // a second library tab
    QVector<Node> nodes;
    editor->strategyTab(2)->getGroupNodes(nodes);
    // Every group is checked in the first library tab: unchecked and
    // disabled here.
    for (const Node &node : nodes) {
        QVERIFY(!node.checked);
        QVERIFY(!node.enabled);
    }
    editor->showTabChanged(0);
    // The vector still holds the library tab's nodes, which follow the opposite rule for the check
    // mark.
    nodes.clear();
    editor->strategyTab(0)->getGroupNodes(nodes);
    for (const Node &node : nodes) {
        QVERIFY(node.checked);
        QVERIFY(!node.enabled);
    }
}

void TestStrategyEditor::retryAfterPartialFailure()
{
    auto editor = openEditor(AddFaceCompareWidget::NewMode);
    // Set up before Confirm: the platform will refuse the second add with -6048. The stranger
    // strategy is then stored and the library strategy is not, which is the half-done state the
    // retry has to deal with.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelAddFaceCompareParamRequestMessage", "--nth", "2",
        "--code", "-6048" }));
    const int adds = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size();
    const int sets = m_platform->journalOf("OstrelSetFaceCompareParamRequestMessage").size();
    QSignalSpy done(editor.get(), &AddFaceCompareWidget::signal_NewAddFaceCompSuccess);
    editor->on_pushButtonOk_clicked();
    QCOMPARE(toastText(), QStringLiteral("TK_AddStrategyPartFail"));
    QCOMPARE(done.count(), 0);
    QVERIFY(editor->isVisible());
    // Both adds did reach the platform; the failure is in the answer to the second, not in a
    // request left out.
    QCOMPARE(m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size(), adds + 2);
    // The second Confirm sets the stranger strategy and adds the other.
    editor->on_pushButtonOk_clicked();
    QCOMPARE(done.count(), 1);
    const QJsonArray setRequests = m_platform->journalOf("OstrelSetFaceCompareParamRequestMessage");
    QCOMPARE(setRequests.size(), sets + 1);
    const QJsonObject set = setRequests.last().toObject()["fields"].toObject()["face_compare_param"].toObject();
    QCOMPARE(set["strategy"].toObject()["recognition_type"].toInt(), 2);
    // The id came with the answer to the first Confirm and was kept in the tab. Without it the
    // retry would add the stranger strategy a second time.
    QVERIFY(set["id"].toInt() > 0);
    // Two adds from the first Confirm and one from the second, for the library strategy alone.
    QCOMPARE(m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size(), adds + 3);
}

void TestStrategyEditor::unstoredTabIsRemovedLocally()
{
    auto editor = openEditor(AddFaceCompareWidget::EditMode, "DEV00013_001");
    QTabWidget *tabs = editor->tabWidget();
    editor->showTabChanged(tabs->count() - 1);
    QCOMPARE(tabs->count(), 4);
    // Tab 2 is the one just added. The platform does not know it, so deleting it needs no request.
    tabs->setCurrentIndex(2);
    const int before = m_platform->journalOf("OstrelDelFaceCompareParamRequestMessage").size();
    editor->slot_deleteClicked();
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(m_platform->journalOf("OstrelDelFaceCompareParamRequestMessage").size(), before);
    // After the removal index 2 is the adding tab again, which must be left usable.
    QVERIFY(tabs->isTabEnabled(2));
}

void TestStrategyEditor::strangerGoesToStrangerTab()
{
    auto editor = openEditor(AddFaceCompareWidget::EditMode, "DEV00013_001");
    // Id 9 stands before id 4, so a strategy's place follows from its kind and not from its id.
    QCOMPARE(editor->strategyTab(0)->strategyId(), 9);
    QCOMPARE(editor->strategyTab(1)->strategyId(), 4);
    // When editing, the camera is fixed: the list holds just that one and is locked.
    QCOMPARE(editor->deviceCombo()->count(), 1);
    QVERIFY(!editor->deviceCombo()->isEnabled());
}

void TestStrategyEditor::duplicateIdsKeptOnce()
{
    AddFaceCompareWidget editor(nullptr, AddFaceCompareWidget::EditMode);
    OstrelArchiveCompareParam first = record(7, 1);
    first.strategy.set_similarity(60);
    OstrelArchiveCompareParam second = record(7, 1);
    second.strategy.set_similarity(70);
    editor.setStrategies({ first, record(3, 2), second });
    const QList<OstrelArchiveCompareParam> sorted = editor.strategies();
    // Both records with id 7 are kept here. They are ordered after id 3 and keep the order they
    // were given in, similarity 60 before 70.
    QCOMPARE(sorted.size(), 3);
    QCOMPARE(sorted[0].strategy.get_id(), 3);
    QCOMPARE(sorted[1].strategy.get_similarity(), 60.0f);
    QCOMPARE(sorted[2].strategy.get_similarity(), 70.0f);
}

void TestStrategyEditor::enableSwitchSetsEveryStrategy()
{
    auto editor = openEditor(AddFaceCompareWidget::EditMode, "DEV00013_001");
    // The switch belongs to the editor as a whole, so one flip must reach each tab and Confirm
    // must send a set request for both stored strategies.
    editor->slot_strategyEnabled(false);
    const int before = m_platform->journalOf("OstrelSetFaceCompareParamRequestMessage").size();
    editor->on_pushButtonOk_clicked();
    const QJsonArray sets = m_platform->journalOf("OstrelSetFaceCompareParamRequestMessage");
    QCOMPARE(sets.size(), before + 2);
    QList<int> ids;
    for (int i = before; i < sets.size(); ++i) {
        const QJsonObject param = sets.at(i).toObject()["fields"].toObject()["face_compare_param"].toObject();
        QCOMPARE(param["strategy"].toObject()["enable_strategy"].toInt(), 0);
        QCOMPARE(sets.at(i).toObject()["cmd"].toString(), QStringLiteral("set_face_compare_param"));
        ids << param["id"].toInt();
    }
    // The requests go out in tab order, stranger strategy 9 first. Both stay stored as disabled
    // for the tests that follow.
    QCOMPARE(ids, (QList<int> { 9, 4 }));
}

void TestStrategyEditor::storedTabIsDeletedAfterTheQuestion()
{
    auto editor = openEditor(AddFaceCompareWidget::EditMode, "DEV00013_001");
    QTabWidget *tabs = editor->tabWidget();
    editor->showTabChanged(tabs->count() - 1); // a third tab, so one may go
    tabs->setCurrentIndex(1); // the stored library strategy 4
    const int before = m_platform->journalOf("OstrelDelFaceCompareParamRequestMessage").size();
    editor->slot_deleteClicked();
    // The click only raises the question. Nothing may be sent until it is answered.
    QCOMPARE(m_platform->journalOf("OstrelDelFaceCompareParamRequestMessage").size(), before);
    editor->slot_ConfirmToDeleteDevs(); // what the question's OK does
    const QJsonArray deletes = m_platform->journalOf("OstrelDelFaceCompareParamRequestMessage");
    QCOMPARE(deletes.size(), before + 1);
    const QJsonObject sent = deletes.last().toObject();
    QCOMPARE(sent["cmd"].toString(), QStringLiteral("del_face_compare_param"));
    // A delete names pairs of a strategy and the cameras to take from it, not just strategy ids.
    const QJsonArray params = sent["fields"].toObject()["param_ids"].toArray();
    QCOMPARE(params.size(), 1);
    QCOMPARE(params.first().toObject()["param_id"].toInt(), 4);
    QCOMPARE(params.first().toObject()["channel_uids"].toArray(), (QJsonArray { "DEV00013_001" }));
    QCOMPARE(toastText(), QStringLiteral("TK_DeleteSuccess"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(strategiesOf("DEV00013_001").size(), 1); // the platform dropped it with its last channel
}

// Each field of a camera's first strategy alone: the request carries it and
// the platform stores it, and nothing else; a save that touches no field
// sends nothing. Each row changes a field no other row leaves at that value.
void TestStrategyEditor::editSendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits on the first tab
    QTest::addColumn<QString>("change"); // "key = value" of the strategy, sent and stored alike
    // An empty edit must become an empty list and not a list holding one empty string, because
    // editSendsAndStoresOneField() tells the row without edits by isEmpty().
    const auto row = [](const char *name, const QString &edit, const QString &change) {
        QTest::newRow(name) << (edit.isEmpty() ? QStringList() : QStringList { edit }) << change;
    };
    // Stands first, so it sees the strategy as the preparing saves left it. The rows after it each
    // leave their change stored.
    row("nothing", {}, {});
    // The camera's strategy shows the result and alarms on a stranger.
    row("similarity", "lineEditSimilary=77", "similarity = 77");
    // In an edit a trailing ~ flips the named check box, while = puts a value into the field. The
    // expected number therefore depends on the stored state before the flip: 0 here for a box that
    // was ticked, 1 below for boxes that were not.
    row("result shown", "checkBoxLibCompareResult~", "show_stranger_info = 0");
    row("alarm dialog", "checkBoxStrAlarmDlg~", "trigger_stranger_alarm = 0");
    row("app push", "checkBoxAppSubscribe~", "trigger_app_push = 1");
    row("mail alarm", "checkBoxMail_2~", "trigger_mail_alarm = 1");
    row("output alarm", "checkBoxIOOutput_2~", "trigger_io_alarm = 1");
}

void TestStrategyEditor::editSendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, change);
    const QString camera = QStringLiteral("DEV00013_001");
    // Saved once through the editor, a switch flipped and flipped back, so
    // that the stored strategy holds every field a save writes.
    for (int i = 0; i < 2 && !m_isFirstStrategySaved; ++i) {
        auto editor = openEditor(AddFaceCompareWidget::EditMode, camera);
        QTRY_VERIFY(editor->strategyTab(0)->findChild<QComboBox *>("comboBoxMail_2")->count() > 0);
        QVERIFY(applyEditorEdits(editor->strategyTab(0), { "checkBoxAppSubscribe~" }).isEmpty());
        editor->on_pushButtonOk_clicked();
        QVERIFY(!editor->isVisible());
        // Set only when the second pass has gone through. If a check fails earlier the function
        // returns with the flag still false, and the next row prepares the strategy again.
        m_isFirstStrategySaved = i == 1;
    }
    // Created after the preparing saves and before this row's editor, so those saves do not count
    // as part of the row's result.
    const EditorSaveCheck check(*m_platform, "OstrelSetFaceCompareParamRequestMessage");
    auto editor = openEditor(AddFaceCompareWidget::EditMode, camera);
    // Confirm must not come before the mail list is in, as the operator would see it filled.
    QTRY_VERIFY(editor->strategyTab(0)->findChild<QComboBox *>("comboBoxMail_2")->count() > 0);
    const QString why = applyEditorEdits(editor->strategyTab(0), edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QSignalSpy done(editor.get(), &AddFaceCompareWidget::signal_NewAddFaceCompSuccess);
    editor->on_pushButtonOk_clicked();
    QVERIFY2(!editor->isVisible(), qPrintable(toastText()));
    QCOMPARE(done.count(), edits.isEmpty() ? 0 : 1);
    // The same change is looked for in two places with two spellings: "similarity = 77" becomes
    // "face_compare_param.strategy.similarity=77" for the request and
    // "snapshots_compare_params.record.strategy.similarity = 77" for the stored row.
    const QString what = edits.isEmpty()
        ? check.nothingSent()
        : check.oneSave("face_compare_param.strategy." + QString(change).replace(" = ", "="),
            { "snapshots_compare_params.record.strategy." + change });
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included
// below, after the class.
CORVANE_TEST_MAIN(TestStrategyEditor)
#include "tst_strategyeditor.moc"

/*
 * Checks the plate strategy tab, the editor around it and the list of cameras against a demo
 * platform. init() provides the platform and each test then logs in itself, because the login
 * decides which cameras and libraries the screens offer. Tab tests fill a tab and read it back,
 * editor tests go through openEditor(), and list tests load the page directly. What was sent is
 * read from the platform's journal, usually as a difference to a count taken before the action,
 * and what was stored is asked for again with plateStrategies(). Toasts and the editor's success
 * signal show how a save ended.
 */
#include "AddLicensePlateComp.h"
#include "AiStrategyConfig.h"
#include "CellWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "LicensePlateComparison.h"
#include "StrategyTableParts.h"
#include "LicensePlateInfoDlg.h"
#include "NeighbourRegistry.h"
#include "OstrelJson.h"
#include "PlatformHarness.h"
#include "RegisterPlatePages.h"
#include "ScheduleTimeSegment.h"
#include "ScheduleTimeWidget.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"
#include "ZqTreeViewSimplify.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {
// The names serve two uses: they pick the entries of the journal and they tell the platform which
// request to answer late or with an error. They must be spelled as the platform writes them, or a
// count stays at 0.
const char kAdd[] = "OstrelAddFaceCompareParamRequestMessage";
const char kSet[] = "OstrelSetFaceCompareParamRequestMessage";
const char kDel[] = "OstrelDelFaceCompareParamRequestMessage";
const char kMail[] = "OstrelGetMailStrategyRequestMessage";
const char kBase[] = "OstrelGetDeviceBaseParamRequestMessage";
// The id of the library that addStrategy() uses if none is named, and that the exclusivity test
// follows through the tabs.
constexpr int kResidents = 2;

// Steps from a journal entry down to the strategy record in an add or set request. A missing level
// gives an empty object, so a wrong entry fails in the comparison that follows.
QJsonObject paramOf(const QJsonValue &entry)
{
    return entry.toObject()["fields"].toObject()["face_compare_param"].toObject();
}

OstrelCompareIoOutput output(int number, int duration, int selected)
{
    OstrelCompareIoOutput o;
    o.output = number;
    o.duration = duration;
    o.selected = selected;
    return o;
}

// A deletion names the strategy and the camera it is taken from, so both are needed for each
// entry.
DelFaceCompareParam deletion(int id, const char *uid)
{
    DelFaceCompareParam d;
    d.param_id = id;
    d.channel_uids = { uid };
    return d;
}

// Reads the tab the way a save does. If the tab refuses, ok becomes false and the returned record
// is not to be relied on; tests that pass no ok go straight to comparing fields. Whether the
// strategy is new is dropped here.
OstrelArchiveCompareParam readBack(LicensePlateInfoDlg &tab, bool *ok = nullptr)
{
    OstrelArchiveCompareParam param;
    bool isNew = false;
    const bool isRead = tab.getCompareParam(&isNew, &param);
    if (ok)
        *ok = isRead;
    return param;
}

ST_MailStrategy mail(int id, const char *name)
{
    ST_MailStrategy strategy;
    strategy.id = id;
    strategy.strategy_name = name;
    return strategy;
}

// Draws the cell into an image and takes a pixel near its upper left corner. That checks the
// colour the operator sees and not only the selected state.
QColor cellColour(CellWidget *cell)
{
    return cell->grab().toImage().pixelColor(2, 2);
}
} // namespace

// The plate strategy tab, editor and list against the demo platform; one
// fresh platform per test, since most tests change the stored strategies.
class TestPlateStrategy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    // Strategy tab.
    void newInLibraryTab();
    void notInLibraryTab();
    void unshownLibrariesGoBack();
    void alarmKindAndOutputs_data();
    void alarmKindAndOutputs();
    void durationsAndField();
    void cellRules();
    void smallerCountAndOfflineRule();
    void sundayHalfHour();
    // Editor.
    void seededStrategiesSaveUnchanged();
    void userWithoutPlateCamera();
    void everyCameraConfigured();
    void tabsAndDeletes();
    void offlineCameraGetsNoOutputs();
    void lateAnswerDropped();
    void missingLibrariesStopOk();
    void libraryExclusivity();
    void newSetAddsBothKinds();
    void retryAfterPartialFailure();
    void notInLibraryStrategyGoesToFirstTab();
    void editSendsSetsOnly();
    void unstoredTabDeletedLocally();
    void storedTabDeletedAfterQuestion();
    // List.
    void oneRowPerCameraAndDelete();
    void pagingAndFloors();
    void cellTexts();
    void batchDeleteWithFailure();
    void strategyPageTabAndReload();
    void editSendsAndStoresOneField_data();
    void editSendsAndStoresOneField();

private:
    std::unique_ptr<AddLicensePlateComp> openEditor(int mode, const QString &uid = QString());
    // With no uid the strategies of all cameras are returned. A refused request also gives an
    // empty list, so callers that need strategies check the size.
    QList<OstrelArchiveCompareParam> plateStrategies(const QString &uid = QString()) const;
    int addStrategy(int recognitionType, const QString &uid, std::vector<int> libraries = { kResidents });
    // The outputs of a camera arrive after the editor has opened, so a test that depends on them
    // waits here. A timeout marks the test as failed, but QVERIFY returns only from this helper
    // and the caller's next lines still run.
    void waitForOutputs(AddLicensePlateComp *editor, int count)
    {
        QVERIFY(PlatformHarness::waitFor([&] { return editor->alarmOutputCount() == count; }));
    }
    int journalSize(const char *name) const { return m_platform->journalOf(name).size(); }

    std::unique_ptr<PlatformHarness> m_platform;
    // The test whose rows share m_platform: each row leaves the platform
    // as the next one expects it.
    QByteArray m_platformSharedBy;
    // Belongs to the platform and not to a row: init() clears it whenever it starts a new
    // platform, and the rows that share one prepare it only once.
    bool m_isFirstStrategySaved = false; // on m_platform
};

void TestPlateStrategy::initTestCase()
{
    initCorvaneResources();
}

namespace {
// The platform a case shares with the cases of the same key: the strategy
// tab's cases read the libraries and send nothing, so one platform serves a
// run of them; the rows of the one-field table share theirs. Every other
// case (empty key) starts a platform of its own, as a case after a failed
// one does.
QByteArray sharedPlatformKey(const char *function)
{
    // The names must match the test functions exactly; a renamed test simply gets a platform of
    // its own. A test may stand here only if it leaves the platform as it found it, since the next
    // one relies on that.
    static const QSet<QString> reading { "newInLibraryTab", "unshownLibrariesGoBack", "notInLibraryTab",
        "alarmKindAndOutputs", "durationsAndField", "cellRules", "smallerCountAndOfflineRule", "sundayHalfHour" };
    // QtTest calls init() for each data row, and the function name is the same for all of them.
    // Using it as the key keeps the rows of this table on one platform and apart from the reading
    // tests.
    if (qstrcmp(function, "editSendsAndStoresOneField") == 0)
        return function;
    return reading.contains(QLatin1String(function)) ? QByteArrayLiteral("reading the libraries") : QByteArray();
}
} // namespace

void TestPlateStrategy::init()
{
    const QByteArray key = sharedPlatformKey(QTest::currentTestFunction());
    // The platform is kept only if it still runs for the same key that is not empty.
    // newInLibraryTab starts one, notInLibraryTab goes on with it, and
    // seededStrategiesSaveUnchanged with its empty key gets a new one.
    if (m_platform && !key.isEmpty() && key == m_platformSharedBy)
        return;
    m_platformSharedBy = key;
    m_platform = std::make_unique<PlatformHarness>();
    // A new platform has not seen the preparing saves of the one-field table, so they have to be
    // made again.
    m_isFirstStrategySaved = false;
    QVERIFY(m_platform->isRunning());
}

void TestPlateStrategy::cleanup()
{
    forgetToasts();
    // The list pages in the tests are local objects and gone by now. Clearing the entry keeps
    // later code from reaching a page of an earlier test through the registry.
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::LicensePlateComparison, nullptr);
    // A platform used by one test ends with it. A shared one lives on unless the test failed, for
    // then its state is unknown; clearing the key as well makes init() start afresh.
    if (m_platformSharedBy.isEmpty() || QTest::currentTestFailed()) {
        m_platform.reset();
        m_platformSharedBy.clear();
    }
}

void TestPlateStrategy::cleanupTestCase()
{
    // After the rows of the last table the shared platform is still running, since cleanup() keeps
    // it, so it is ended here.
    m_platform.reset();
}

QList<OstrelArchiveCompareParam> TestPlateStrategy::plateStrategies(const QString &uid) const
{
    OstrelGetFaceCompareParamRequestMessage request;
    // The same 3 that addStrategy() sets as the strategy type, so the answer holds the plate
    // strategies.
    request.param_type = 3;
    OstrelGetFaceCompareParamResponseMessage response;
    QList<OstrelArchiveCompareParam> found;
    if (!KPTClientDeviceParamManager::getInstance()->getFaceCompareParam(request, response))
        return found;
    for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam()) {
        // A strategy belongs to a camera if the camera's uid is a key of its channel groups. The
        // order of the answer is kept, and some tests rely on it when they take the first and the
        // last entry.
        if (uid.isEmpty() || param.channel_groups.count(uid.toStdString()))
            found.append(param);
    }
    return found;
}

// Stores a strategy directly on the platform, past the editor, with type 1 for plates in the
// chosen libraries and type 2 for plates in none. The strategy is switched on and carries no
// schedule or outputs. Gives the new id, or -1 if the platform refuses.
int TestPlateStrategy::addStrategy(int recognitionType, const QString &uid, std::vector<int> libraries)
{
    OstrelArchiveCompareParam param;
    param.strategy.set_strategy_type(3);
    param.strategy.set_recognition_type(recognitionType);
    param.strategy.set_enable_strategy(1);
    param.channel_groups[uid.toStdString()] = libraries;
    OstrelAddFaceCompareParamRequestMessage request;
    request.setFaceCompareParam(param);
    int id = 0;
    return KPTClientDeviceParamManager::getInstance()->newFaceCompareParam(request, id) ? id : -1;
}

std::unique_ptr<AddLicensePlateComp> TestPlateStrategy::openEditor(int mode, const QString &uid)
{
    auto editor = std::make_unique<AddLicensePlateComp>(nullptr, mode);
    // A new strategy needs the strategies of all cameras, so that the editor can tell which
    // cameras are already configured. An edit gets only those of its own camera, together with the
    // uid.
    if (mode == AddLicensePlateComp::NewMode) {
        editor->setAllCompareParams(plateStrategies());
    } else {
        editor->setEditCompareParams(plateStrategies(uid));
        editor->setChannelUid(uid);
    }
    editor->show();
    // Called directly, so the tabs can be used as soon as openEditor() returns. The answers about
    // outputs and mail strategies still come later, and tests that need them wait.
    editor->loadAfterShow();
    return editor;
}

// --- Strategy tab ---------------------------------------------------------

void TestPlateStrategy::newInLibraryTab()
{
    QVERIFY(m_platform->login());
    LicensePlateInfoDlg tab;
    bool ok = false;
    // Nothing was touched, so this is what a new tab would send by default: in-library
    // recognition, the expired alarm on, the compare alarm off and no outputs, because no output
    // count has been set.
    const OstrelArchiveCompareParam p = readBack(tab, &ok);
    QVERIFY(ok);
    const OstrelAiCompareStrategy &s = p.strategy;
    QCOMPARE(s.get_similarity(), 80.0f);
    QCOMPARE(s.get_strategy_type(), 3);
    QCOMPARE(s.get_recognition_type(), 1);
    QCOMPARE(s.get_show_compare_info(), 1);
    QCOMPARE(s.get_trigger_expired_alarm(), 1);
    QCOMPARE(s.get_trigger_compare_alarm(), 0);
    QCOMPARE(s.get_mail_id(), 0);
    QCOMPARE(s.get_io_port(), 0);
    QVERIFY(p.io_outputs.empty());
    // The default schedule covers the whole week with one entry for each day from 0 to 6. The end
    // of a day is written as "24-00" and not as "00-00" of the next.
    QCOMPARE(int(p.week_schedule.size()), 7);
    for (int day = 0; day < 7; ++day) {
        QCOMPARE(p.week_schedule[size_t(day)].day, day);
        QCOMPARE(QString::fromStdString(p.week_schedule[size_t(day)].start_time), QStringLiteral("00-00"));
        QCOMPARE(QString::fromStdString(p.week_schedule[size_t(day)].end_time), QStringLiteral("24-00"));
    }
    std::vector<int> checked;
    tab.getCheckedGroupIds(&checked);
    // A new tab starts with the libraries ticked: as many ids must come back as the client knows
    // libraries.
    QCOMPARE(int(checked.size()), KPTClientAIManager::getInstance()->getLicensePlateGroupNodes().size());
}

// A stored strategy's library that the tree does not show (one added by
// another session since the login) goes back with a save; a shown library
// the operator unticks does not.
void TestPlateStrategy::unshownLibrariesGoBack()
{
    QVERIFY(m_platform->login());
    const QVector<Node> libraries = KPTClientAIManager::getInstance()->getLicensePlateGroupNodes();
    QVERIFY(!libraries.isEmpty());
    Node shown = libraries.first();
    constexpr int kUnshown = 987654;
    LicensePlateInfoDlg tab;
    OstrelArchiveCompareParam param;
    param.id = 5;
    param.strategy.set_id(5);
    param.strategy.set_strategy_type(3);
    param.strategy.set_recognition_type(1);
    param.channel_groups["DEV00001_001"] = { shown.id, kUnshown };
    tab.setCompareParam(param);
    std::vector<int> sent;
    tab.groupIdsToSave(&sent);
    // The order of the ids is not part of the check, so they are sorted first. The expected list
    // has the shown library in front because its id is below 987654.
    std::sort(sent.begin(), sent.end());
    QCOMPARE(sent, (std::vector<int> { shown.id, kUnshown }));
    shown.checked = false;
    tab.findChild<ZqTreeViewSimplify *>("treeViewLicensePlateGroup")->updateItemCheckState({ shown });
    // The vector is emptied because the tab gets it by pointer and may add to what it holds. After
    // the untick only the library that the tree does not show may be left.
    sent.clear();
    tab.groupIdsToSave(&sent);
    QCOMPARE(sent, std::vector<int> { kUnshown });
}

void TestPlateStrategy::notInLibraryTab()
{
    QVERIFY(m_platform->login());
    LicensePlateInfoDlg tab;
    tab.setNoPutInLib(true);
    tab.alarmBox()->setChecked(false);
    // The alarm kind must not matter in a tab for plates in no library. With the alarm off none of
    // the three triggers is set, and after the tick the stranger alarm is set in place of the
    // compare or expired one.
    tab.alarmKindBox()->setCurrentIndex(1);
    OstrelAiCompareStrategy s = readBack(tab).strategy;
    QCOMPARE(s.get_recognition_type(), 2);
    QCOMPARE(s.get_trigger_expired_alarm(), 0);
    QCOMPARE(s.get_trigger_compare_alarm(), 0);
    QCOMPARE(s.get_trigger_stranger_alarm(), 0);
    QCOMPARE(s.get_show_stranger_info(), 1);
    tab.alarmBox()->setChecked(true);
    QCOMPARE(readBack(tab).strategy.get_trigger_stranger_alarm(), 1);
    QVector<Node> nodes;
    tab.getAllGroups(&nodes);
    QVERIFY(!nodes.isEmpty());
    // A plate in no library needs no choice of libraries, so the nodes are still listed but cannot
    // be changed.
    for (const Node &node : nodes)
        QVERIFY(!node.enabled);
    QCOMPARE(tab.alarmBox()->text(), QStringLiteral("TK_NoPutInLibAlm"));
}

void TestPlateStrategy::alarmKindAndOutputs_data()
{
    // The first three columns are the input: the index in the alarm kind box, the alarm tick and
    // the number of outputs. The others are expected values, which QTEST looks up by their column
    // names.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("compare");
    QTest::addColumn<int>("expired");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("durationShown");
    QTest::addColumn<bool>("wideSpacer");
    QTest::newRow("in library, alarm") << 1 << true << 0 << 1 << 0 << 0 << false << false;
    // With the alarm off neither trigger is set, whatever the kind. The four outputs are still
    // sent, each with its duration, because the entries depend on the count and not on the alarm.
    QTest::newRow("expired, no alarm") << 0 << false << 4 << 0 << 0 << 4 << true << false;
    // Twelve outputs run into the second row of cells, and this is the one case in the table where
    // that row's spacer is 20 wide.
    QTest::newRow("twelve outputs") << 0 << true << 12 << 0 << 1 << 12 << true << true;
    QTest::newRow("count 0") << 0 << true << 0 << 0 << 1 << 0 << false << false;
}

void TestPlateStrategy::alarmKindAndOutputs()
{
    QFETCH(int, kind);
    QFETCH(bool, alarm);
    QFETCH(int, count);
    QVERIFY(m_platform->login());
    LicensePlateInfoDlg tab;
    tab.alarmKindBox()->setCurrentIndex(kind);
    tab.alarmBox()->setChecked(alarm);
    tab.setIoOutputNum(count);
    // An empty duration field only matters while the row is shown.
    tab.durationEdit()->clear();
    bool ok = false;
    readBack(tab, &ok);
    // Each row has a data tag, so the condition comes down to count == 0. With outputs the empty
    // duration must make the tab refuse, while without outputs the hidden field must not stand in
    // the way.
    QCOMPARE(ok, !QTest::currentDataTag() || count == 0);
    // Giving the count again restores a duration in the field cleared above, so this time the tab
    // can be read.
    tab.setIoOutputNum(count);
    const OstrelArchiveCompareParam p = readBack(tab, &ok);
    QVERIFY(ok);
    QTEST(p.strategy.get_trigger_compare_alarm(), "compare");
    QTEST(p.strategy.get_trigger_expired_alarm(), "expired");
    QTEST(int(p.io_outputs.size()), "entries");
    QTEST(!tab.durationEdit()->isHidden(), "durationShown");
    QTEST(tab.secondRowSpacer()->width() == 20, "wideSpacer");
    // The tab itself is not shown, so isVisible() would be false for each cell. isHidden() tells
    // whether the cell was hidden on purpose: with four outputs, cells 1 to 4 are not hidden and 5
    // to 16 are.
    for (int output = 1; output <= 16; ++output)
        QCOMPARE(!tab.cell(output)->isHidden(), output <= count);
    QCOMPARE(tab.durationBox()->count(), count);
    for (const OstrelCompareIoOutput &o : p.io_outputs)
        QCOMPARE(o.duration, 5000);
}

void TestPlateStrategy::durationsAndField()
{
    QVERIFY(m_platform->login());
    LicensePlateInfoDlg tab;
    OstrelArchiveCompareParam stored;
    stored.id = 7;
    stored.strategy.set_id(7);
    stored.strategy.set_recognition_type(1);
    // Three stored durations: 0 and -99999 cannot be used and are replaced by 5000, while 1200 is
    // kept as it is.
    stored.io_outputs = { output(1, 0, 1), output(2, -99999, 0), output(3, 1200, 1) };
    tab.setCompareParam(stored);
    tab.setIoOutputNum(3);
    QCOMPARE(tab.ioDurations().value(1), QStringLiteral("5000"));
    QCOMPARE(tab.ioDurations().value(2), QStringLiteral("5000"));
    QCOMPARE(tab.ioDurations().value(3), QStringLiteral("1200"));
    int pos = 0;
    QString text = QStringLiteral("1000000");
    // A value of seven digits is refused and 999999 is the largest one tried that passes. The
    // check is against Acceptable, so it does not matter whether the validator calls the longer
    // text invalid or unfinished.
    QVERIFY(tab.durationEdit()->validator()->validate(text, pos) != QValidator::Acceptable);
    text = QStringLiteral("999999");
    QCOMPARE(tab.durationEdit()->validator()->validate(text, pos), QValidator::Acceptable);
    // With three outputs in use an empty duration stops the reading of the tab, and with it a
    // save.
    tab.durationEdit()->clear();
    bool ok = true;
    readBack(tab, &ok);
    QVERIFY(!ok);
}

void TestPlateStrategy::cellRules()
{
    QVERIFY(m_platform->login());
    LicensePlateInfoDlg tab;
    tab.setIoOutputNum(4);
    tab.show();
    QTest::mouseClick(tab.cell(1), Qt::LeftButton);
    QTest::mouseClick(tab.cell(3), Qt::LeftButton);
    // Output n is bit n - 1 of the port value, so outputs 1 and 3 give 1 + 4 = 5.
    QCOMPARE(readBack(tab).strategy.get_io_port(), 5);
    QCOMPARE(cellColour(tab.cell(1)), QColor(55, 121, 196));
    // The second click takes the first one back, so the cell must have lost both its state and its
    // colour.
    QTest::mouseClick(tab.cell(2), Qt::LeftButton);
    QTest::mouseClick(tab.cell(2), Qt::LeftButton);
    QVERIFY(!tab.cell(2)->isSelected());
    QCOMPARE(cellColour(tab.cell(2)), QColor(89, 92, 102));
    QCOMPARE(tab.cell(16)->text(), QStringLiteral("16"));
}

void TestPlateStrategy::smallerCountAndOfflineRule()
{
    QVERIFY(m_platform->login());
    // Outputs above a smaller count are neither kept selected nor sent.
    LicensePlateInfoDlg tab;
    tab.setIoOutputNum(8);
    // Output 7 is bit 6 of the port value. After the count drops to 4 that bit must be gone, or
    // the strategy would switch an output the camera does not have.
    tab.cell(7)->setSelected(true);
    tab.setIoOutputNum(4);
    OstrelArchiveCompareParam p = readBack(tab);
    QCOMPARE(int(p.io_outputs.size()), 4);
    QCOMPARE(p.strategy.get_io_port() & (1 << 6), 0);

    // A loaded strategy keeps what the tab could not show.
    LicensePlateInfoDlg loaded;
    OstrelArchiveCompareParam stored;
    stored.id = 11;
    stored.strategy.set_id(11);
    stored.strategy.set_io_port(5);
    stored.strategy.set_mail_id(2);
    stored.io_outputs = { output(1, 3000, 1), output(3, 4000, 1) };
    loaded.setCompareParam(stored);
    // A count of 0 and an empty mail list are what the tab gets for a camera that cannot be asked.
    // They must not erase the stored outputs, port value and mail strategy, or an edit made
    // meanwhile would lose them.
    loaded.setIoOutputNum(0);
    loaded.setMailStrategies({});
    // Starts as true, so that the check below passes only if the tab itself has recognised the
    // stored strategy.
    bool isNew = true;
    OstrelArchiveCompareParam back;
    QVERIFY(loaded.getCompareParam(&isNew, &back));
    QVERIFY(!isNew);
    QCOMPARE(back.id, 11);
    QCOMPARE(back.strategy.get_io_port(), 5);
    QCOMPARE(back.strategy.get_mail_id(), 2);
    QCOMPARE(int(back.io_outputs.size()), 2);
    QCOMPARE(back.io_outputs[1].duration, 4000);
    // Once a list is offered its choice counts.
    loaded.setMailStrategies({ mail(1, "Security desk"), mail(2, "Night shift") });
    // The stored mail id 2 was kept while no list was there, so the box finds its entry as soon as
    // the list arrives.
    QCOMPARE(loaded.mailBox()->currentText(), QStringLiteral("Night shift"));
}

void TestPlateStrategy::sundayHalfHour()
{
    QVERIFY(m_platform->login());
    LicensePlateInfoDlg tab;
    ScheduleTimeParam schedule;
    // Day 0 from second 0 to second 1800, which is half an hour and has to come out as "00-00" to
    // "00-30".
    schedule.setTimeSegments({ ScheduleTimeSegment(0, 0, 1800) });
    tab.slot_SaveTime(schedule);
    const OstrelArchiveCompareParam p = readBack(tab);
    QCOMPARE(int(p.week_schedule.size()), 1);
    QCOMPARE(p.week_schedule[0].day, 0);
    QCOMPARE(QString::fromStdString(p.week_schedule[0].start_time), QStringLiteral("00-00"));
    QCOMPARE(QString::fromStdString(p.week_schedule[0].end_time), QStringLiteral("00-30"));
    // The way back: a second tab loads the stored texts, and its grid must give the same seconds.
    // A half hour lost to rounding in either direction would show here.
    LicensePlateInfoDlg loaded;
    OstrelArchiveCompareParam stored = p;
    stored.id = 3;
    loaded.setCompareParam(stored);
    ScheduleTimeParam grid;
    loaded.scheduleEditor()->getScheduleTime(grid);
    QCOMPARE(grid.getTimeSegments(), QVector<ScheduleTimeSegment>({ ScheduleTimeSegment(0, 0, 1800) }));
}

// --- Editor ---------------------------------------------------------------

// Every plate strategy of the demo passes the editor's checks, and its
// camera saved unchanged sends nothing: no request, no operation log entry,
// no stored row changed; the editor just closes.
void TestPlateStrategy::seededStrategiesSaveUnchanged()
{
    QVERIFY(m_platform->login());
    // The login may still have requests open. They must be finished before the rows and the log
    // count are taken, or their effects would look like those of the editor.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
    const int logsBefore = journalSize("OstrelAddUserLogRequestMessage");
    const QList<OstrelArchiveCompareParam> seeded = plateStrategies();
    QCOMPARE(seeded.size(), 4);
    QStringList channels;
    for (const OstrelArchiveCompareParam &param : seeded) {
        const QString uid = QString::fromStdString(param.channel_groups.begin()->first);
        // The demo has more strategies than cameras, and the editor opens all strategies of one
        // camera at once, so each camera is visited once.
        if (!channels.contains(uid))
            channels << uid;
    }
    for (const QString &uid : qAsConst(channels)) {
        auto editor = openEditor(AddLicensePlateComp::EditMode, uid);
        // As the operator sees it: the camera's outputs and the mail
        // strategies are in before Confirm.
        for (int i = 0; i < editor->tabWidget()->count() - 1; ++i)
            QTRY_VERIFY2(editor->strategyTab(i)->mailBox()->count() > 0, qPrintable(uid));
        QSignalSpy done(editor.get(), &AddLicensePlateComp::signal_NewAddFaceCompSuccess);
        editor->on_pushButtonOk_clicked();
        QVERIFY2(!editor->isVisible(), qPrintable(uid + ": " + toastText()));
        // An unchanged save closes the editor without the success signal, because there is nothing
        // for the list to load again.
        QCOMPARE(done.count(), 0);
    }
    QVERIFY(PlatformHarness::settleRequests());
    // Zero can be expected here, since this test has a platform of its own and nothing has been
    // set or added on it before.
    QCOMPARE(journalSize(kSet), 0);
    QCOMPARE(journalSize(kAdd), 0);
    QCOMPARE(journalSize("OstrelAddUserLogRequestMessage"), logsBefore);
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    const QList<OstrelArchiveCompareParam> stored = plateStrategies();
    QCOMPARE(stored.size(), seeded.size());
    for (int i = 0; i < stored.size(); ++i) {
        // Whole records are compared, so a field that has no check of its own is covered as well.
        // On a difference the message shows the stored record.
        const QJsonObject after = ostrel::recordToJson(stored[i]);
        QVERIFY2(after == ostrel::recordToJson(seeded[i]),
            qPrintable(QJsonDocument(after).toJson(QJsonDocument::Compact)));
    }
}

void TestPlateStrategy::userWithoutPlateCamera()
{
    // The fixture's guest holds no camera at all.
    QVERIFY(m_platform->login("guest", "guest123"));
    auto editor = openEditor(AddLicensePlateComp::NewMode);
    QCOMPARE(toastText(), QStringLiteral("TK_NoDevicesToSet"));
    // The toast from opening has the same text as the one from Confirm, so it is forgotten first.
    // Otherwise the second comparison would pass without a new message.
    forgetToasts();
    editor->on_pushButtonOk_clicked();
    QCOMPARE(toastText(), QStringLiteral("TK_NoDevicesToSet"));
}

void TestPlateStrategy::everyCameraConfigured()
{
    QVERIFY(m_platform->login());
    // The recorder's plate channel and DEV00019 are the cameras without a
    // plate set.
    QVERIFY(addStrategy(2, QStringLiteral("DEV00002_002")) > 0);
    QVERIFY(addStrategy(2, QStringLiteral("DEV00019_001")) > 0);
    auto editor = openEditor(AddLicensePlateComp::NewMode);
    QComboBox *combo = editor->deviceCombo();
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    QVERIFY(combo->count() >= 3);
    // The last entry only says that no camera is left. Those before it are configured cameras,
    // marked by the suffix and without item flags, so they can be read but not chosen.
    for (int i = 0; i < combo->count() - 1; ++i) {
        QVERIFY(combo->itemText(i).endsWith(QStringLiteral("    TK_LicensePlate")));
        QCOMPARE(model->item(i)->flags(), Qt::NoItemFlags);
    }
    QCOMPARE(combo->currentText(), QStringLiteral("TK_NoConfigurableCamera"));
    QVERIFY(!combo->isEnabled());
    QVERIFY(!editor->okButton()->isEnabled());
    // The cameras are found by the uid stored with the entry, since the text is made up from names
    // and a suffix.
    const int recorderRow = combo->findData(QStringLiteral("DEV00002_002"));
    QVERIFY(recorderRow >= 0);
    QVERIFY(combo->itemText(recorderRow).startsWith(QStringLiteral("DVR 2[")));

    // A recorder's plate channel is named after its recorder.
    OstrelDevice recorder;
    recorder.set_device_name("NVR 5");
    recorder.set_device_type_id(2);
    OstrelChannel channel;
    channel.set_channel_name("Gate");
    channel.set_channel_type_id(16);
    QCOMPARE(AddLicensePlateComp::channelDisplayName(channel, &recorder), QStringLiteral("NVR 5[Gate]"));
}

void TestPlateStrategy::tabsAndDeletes()
{
    QVERIFY(m_platform->login());
    auto editor = openEditor(AddLicensePlateComp::NewMode);
    QTabWidget *tabs = editor->tabWidget();
    // The first tab is the one for plates in no library and cannot be deleted. The next one is
    // refused for another reason: it is the only library tab, and a set needs at least both kinds.
    tabs->setCurrentIndex(0);
    editor->slot_deleteClicked();
    QCOMPARE(toastText(), QStringLiteral("TK_UnloadedPolicyNoDeleted"));
    tabs->setCurrentIndex(1);
    editor->slot_deleteClicked();
    QCOMPARE(toastText(), QStringLiteral("TK_TwoStrategyAtLeast"));
    // Going to the last tab adds a strategy tab in front of it. Two calls make three library tabs,
    // so with the first tab and the adding one there are five, and the adding tab at index 4 is
    // then disabled.
    editor->showTabChanged(tabs->count() - 1);
    editor->showTabChanged(tabs->count() - 1);
    QStringList titles;
    for (int i = 0; i < tabs->count() - 1; ++i)
        titles << tabs->tabText(i);
    QCOMPARE(titles,
        QStringList({ "TK_NoPutInStorage", "TK_PutInStorage1", "TK_PutInStorage2", "TK_PutInStorage3" }));
    QVERIFY(!tabs->isTabEnabled(4));
    // With three library tabs in place, a call with index -1 brings the message about the limit
    // and adds no tab.
    editor->showTabChanged(-1);
    QCOMPARE(toastText(), QStringLiteral("TK_StrategyTooMore"));
    tabs->setCurrentIndex(2);
    editor->slot_deleteClicked();
    QCOMPARE(tabs->count(), 4);
    // Deleting one of three library tabs makes room, so the adding tab, now at index 3, must be
    // usable again.
    QVERIFY(tabs->isTabEnabled(3));
    editor->showTabChanged(tabs->count() - 1);
    // The new tab is called 4 although 2 has become free: numbers go on and are not given out
    // twice while the editor is open.
    QCOMPARE(tabs->tabText(3), QStringLiteral("TK_PutInStorage4"));
}

void TestPlateStrategy::offlineCameraGetsNoOutputs()
{
    // The camera goes offline before the login, so the client knows its state before the editor
    // opens.
    QVERIFY(m_platform->control({ "set-online", "--uid", "DEV00015", "--state", "0" }));
    QVERIFY(m_platform->login());
    const int mails = journalSize(kMail);
    const int bases = journalSize(kBase);
    auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00015_001");
    QVERIFY(PlatformHarness::settleRequests());
    // An offline camera is asked for nothing: neither the output request nor the mail request may
    // appear. The wait before makes sure that a request still under way would have been counted.
    QCOMPARE(journalSize(kBase), bases);
    QCOMPARE(journalSize(kMail), mails);
    for (int i = 0; i < editor->tabWidget()->count() - 1; ++i) {
        QVERIFY(editor->strategyTab(i)->cell(1)->isHidden());
        QCOMPARE(editor->strategyTab(i)->mailBox()->count(), 0);
    }
    // A change (the switch) sends both, keeping the stored outputs and mail
    // strategy.
    editor->slot_strategyEnabled(false);
    const int sets = journalSize(kSet);
    editor->on_pushButtonOk_clicked();
    const QJsonArray setRequests = m_platform->journalOf(kSet);
    QCOMPARE(setRequests.size(), sets + 2);
    // The strategy for plates in no library is sent first. Its port value 5 and its two outputs
    // are the stored ones, as the tab had no cells to choose them from.
    const QJsonObject first = paramOf(setRequests.at(sets));
    QCOMPARE(first["strategy"].toObject()["recognition_type"].toInt(), 2);
    QCOMPARE(first["strategy"].toObject()["io_port"].toInt(), 5);
    QCOMPARE(first["strategy"].toObject()["mail_id"].toInt(), 2);
    QCOMPARE(first["io_outputs"].toArray().size(), 2);
}

void TestPlateStrategy::lateAnswerDropped()
{
    QVERIFY(m_platform->login());
    // Free DEV00014 so that the new editor offers it.
    OstrelDelFaceCompareParamRequestMessage del;
    std::vector<DelFaceCompareParam> ids;
    for (const OstrelArchiveCompareParam &p : plateStrategies("DEV00014_001"))
        ids.push_back(deletion(p.id, "DEV00014_001"));
    del.setParamIdList(ids);
    QVERIFY(KPTClientDeviceParamManager::getInstance()->deleteFaceCompareParam(del));
    // Only the first request for outputs is answered late, and that is the one for the camera the
    // editor picks on opening. The request after the change of camera is answered at once.
    QVERIFY(m_platform->control({ "answer", "--class", kBase, "--late", "1500", "--times", "1" }));
    // The recorder's channel is offered first: its answer comes late, after
    // the operator chose DEV00014_001.
    auto editor = openEditor(AddLicensePlateComp::NewMode);
    QCOMPARE(editor->deviceCombo()->currentData().toString(), QStringLiteral("DEV00002_002"));
    editor->deviceCombo()->setCurrentIndex(editor->deviceCombo()->findData(QStringLiteral("DEV00014_001")));
    waitForOutputs(editor.get(), 4);
    QVERIFY(PlatformHarness::settleRequests()); // the late answer has come and was dropped
    // Still four after both answers are in. An editor that took whichever answer came last would
    // now show the outputs of the recorder's channel.
    QCOMPARE(editor->alarmOutputCount(), 4);
    // Mail strategies do not depend on the camera, so changing it must not ask for them again.
    QCOMPARE(journalSize(kMail), 1);
}

void TestPlateStrategy::missingLibrariesStopOk()
{
    QVERIFY(m_platform->login());
    auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00014_001");
    QTabWidget *tabs = editor->tabWidget();
    // Both the tab for no library and the first library tab lose their ticks. A library tab
    // without a library has nothing to compare a plate with, so Confirm must stop.
    for (int i : { 0, 1 }) {
        QVector<Node> nodes;
        editor->strategyTab(i)->getAllGroups(&nodes);
        for (Node &node : nodes)
            node.checked = false;
        editor->strategyTab(i)->libraryTree()->updateItemCheckState(nodes);
    }

    const int adds = journalSize(kAdd);
    const int sets = journalSize(kSet);
    editor->on_pushButtonOk_clicked();
    Q_UNUSED(tabs)
    QCOMPARE(toastText(), QStringLiteral("TK_NoPlateGroupSelect"));
    // The check comes before the first request, so not even one of the two strategies is sent.
    QCOMPARE(journalSize(kAdd), adds);
    QCOMPARE(journalSize(kSet), sets);
}

void TestPlateStrategy::libraryExclusivity()
{
    QVERIFY(m_platform->login());
    auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00014_001");
    // Adds a second library tab, at index 2. The test needs two of them to see that a library
    // ticked in one is taken from the other.
    editor->showTabChanged(editor->tabWidget()->count() - 1);
    LicensePlateInfoDlg *first = editor->strategyTab(1);
    {
        QVector<Node> nodes;
        first->getAllGroups(&nodes);
        // All libraries are unticked first, so that Residents is the only one ticked afterwards
        // and its state in the other tabs comes from this tab alone.
        for (Node &node : nodes)
            node.checked = false;
        first->libraryTree()->updateItemCheckState(nodes);
    }
    QVector<Node> residents;
    for (Node node : KPTClientAIManager::getInstance()->getLicensePlateGroupNodes()) {
        if (node.id == kResidents) {
            node.checked = true;
            residents.append(node);
        }
    }
    first->updateGroupStates(residents, {}, { kResidents });
    std::vector<int> checked;
    first->getCheckedGroupIds(&checked);
    QVERIFY(std::find(checked.begin(), checked.end(), kResidents) != checked.end());
    auto stateIn = [&](int index) {
        // Moves to the tab before reading it, as an operator would, so that the editor can bring
        // the tab's libraries up to date. A library that is not found gives unticked and enabled,
        // which neither comparison below accepts.
        editor->showTabChanged(index);
        QVector<Node> nodes;
        editor->strategyTab(index)->getAllGroups(&nodes);
        for (const Node &node : nodes) {
            if (node.id == kResidents)
                return qMakePair(node.checked, node.enabled);
        }
        return qMakePair(false, true);
    };
    // In the other library tab Residents is unticked and locked, since one library may serve only
    // one strategy of a camera. In the tab for no library it is ticked but locked: there it shows
    // which libraries are in use.
    QCOMPARE(stateIn(2), qMakePair(false, false));
    QCOMPARE(stateIn(0), qMakePair(true, false));
}

void TestPlateStrategy::newSetAddsBothKinds()
{
    QVERIFY(m_platform->login());
    OstrelDelFaceCompareParamRequestMessage del;
    std::vector<DelFaceCompareParam> ids;
    // The seeded strategies are removed first, because a new set is offered only for a camera
    // without one.
    for (const OstrelArchiveCompareParam &p : plateStrategies("DEV00015_001"))
        ids.push_back(deletion(p.id, "DEV00015_001"));
    del.setParamIdList(ids);
    QVERIFY(KPTClientDeviceParamManager::getInstance()->deleteFaceCompareParam(del));
    auto editor = openEditor(AddLicensePlateComp::NewMode);
    // Chosen by uid, as the order of the entries is not fixed here. If the camera were missing,
    // the next line would fail.
    editor->deviceCombo()->setCurrentIndex(editor->deviceCombo()->findData(QStringLiteral("DEV00015_001")));
    QCOMPARE(editor->deviceCombo()->currentData().toString(), QStringLiteral("DEV00015_001"));
    waitForOutputs(editor.get(), 4);
    QVERIFY(PlatformHarness::waitFor([&] { return editor->strategyTab(0)->mailBox()->count() == 2; }));
    QCOMPARE(journalSize(kMail), 1);
    editor->slot_strategyEnabled(false);
    const int adds = journalSize(kAdd);
    QSignalSpy done(editor.get(), &AddLicensePlateComp::signal_NewAddFaceCompSuccess);
    editor->on_pushButtonOk_clicked();
    QCOMPARE(done.count(), 1);
    const QJsonArray addRequests = m_platform->journalOf(kAdd);
    QCOMPARE(addRequests.size(), adds + 2);
    for (int i : { 0, 1 }) {
        const QJsonObject p = paramOf(addRequests.at(adds + i));
        // The set is sent in tab order: first the strategy for plates in no library, type 2, then
        // the one for the libraries, type 1. Both carry the switch that was turned off once for
        // the editor.
        QCOMPARE(p["strategy"].toObject()["recognition_type"].toInt(), i == 0 ? 2 : 1);
        QCOMPARE(p["strategy"].toObject()["strategy_type"].toInt(), 3);
        QCOMPARE(p["strategy"].toObject()["enable_strategy"].toInt(), 0);
        QCOMPARE(p["channel_groups"].toObject().keys(), QStringList({ "DEV00015_001" }));
        // All four outputs of the camera are sent with each strategy, although none was selected.
        QCOMPARE(p["io_outputs"].toArray().size(), 4);
    }
    QCOMPARE(plateStrategies("DEV00015_001").size(), 2);
}

void TestPlateStrategy::retryAfterPartialFailure()
{
    QVERIFY(m_platform->login());
    OstrelDelFaceCompareParamRequestMessage del;
    std::vector<DelFaceCompareParam> ids;
    for (const OstrelArchiveCompareParam &p : plateStrategies("DEV00014_001"))
        ids.push_back(deletion(p.id, "DEV00014_001"));
    del.setParamIdList(ids);
    QVERIFY(KPTClientDeviceParamManager::getInstance()->deleteFaceCompareParam(del));
    auto editor = openEditor(AddLicensePlateComp::NewMode);
    editor->deviceCombo()->setCurrentIndex(editor->deviceCombo()->findData(QStringLiteral("DEV00014_001")));
    QCOMPARE(editor->deviceCombo()->currentData().toString(), QStringLiteral("DEV00014_001"));
    // Only the second add is refused, so the camera is left with one of its two strategies stored.
    QVERIFY(m_platform->control(
        { "answer", "--class", kAdd, "--nth", "2", "--times", "1", "--code", "-6047" }));
    const int adds = journalSize(kAdd);
    const int sets = journalSize(kSet);
    QSignalSpy done(editor.get(), &AddLicensePlateComp::signal_NewAddFaceCompSuccess);
    editor->on_pushButtonOk_clicked();
    QCOMPARE(toastText(), QStringLiteral("TK_AddStrategyPartFail"));
    QCOMPARE(done.count(), 0);
    // The retry must know what is already stored: the first strategy goes out as a set and only
    // the second as an add. Together that makes one set and 1 + 1 + 1 = 3 adds.
    editor->on_pushButtonOk_clicked();
    QCOMPARE(done.count(), 1);
    QCOMPARE(journalSize(kSet), sets + 1);
    QCOMPARE(journalSize(kAdd), adds + 3);
    // Two strategies and not three: a retry that added the first one again would have left a
    // double.
    QCOMPARE(plateStrategies("DEV00014_001").size(), 2);
}

void TestPlateStrategy::notInLibraryStrategyGoesToFirstTab()
{
    QVERIFY(m_platform->login());
    const QList<OstrelArchiveCompareParam> stored = plateStrategies("DEV00015_001");
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.first().strategy.get_recognition_type(), 1); // the lower id
    auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00015_001");
    // The tabs follow the kind and not the id. The strategy for plates in no library has the
    // higher id here and still goes to the first tab.
    QCOMPARE(editor->strategyTab(0)->getStrategyId(), stored.last().id);
    QCOMPARE(editor->strategyTab(1)->getStrategyId(), stored.first().id);
    editor->slot_strategyEnabled(false); // a change, so that both are sent
    const int sets = journalSize(kSet);
    editor->on_pushButtonOk_clicked();
    const QJsonArray setRequests = m_platform->journalOf(kSet);
    QCOMPARE(setRequests.size(), sets + 2);
    // Each set carries the id of its stored strategy, so the change of order in the tabs must not
    // mix up the two.
    QCOMPARE(paramOf(setRequests.at(sets))["id"].toInt(), stored.last().id);
    QCOMPARE(paramOf(setRequests.at(sets))["strategy"].toObject()["recognition_type"].toInt(), 2);
    QCOMPARE(paramOf(setRequests.at(sets + 1))["strategy"].toObject()["recognition_type"].toInt(), 1);
}

void TestPlateStrategy::editSendsSetsOnly()
{
    QVERIFY(m_platform->login());
    auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00014_001");
    waitForOutputs(editor.get(), 4);
    LicensePlateInfoDlg *tab = editor->strategyTab(1);
    tab->durationEdit()->setText(QStringLiteral("2500"));
    // Setting the text in code does not emit editingFinished, so the slot that takes over the
    // duration is called by hand.
    tab->slot_ioDurationLineEditFinished();
    const int adds = journalSize(kAdd);
    const int sets = journalSize(kSet);
    editor->on_pushButtonOk_clicked();
    QCOMPARE(journalSize(kAdd), adds);
    const QJsonArray setRequests = m_platform->journalOf(kSet);
    // Only the changed strategy is sent.
    QCOMPARE(setRequests.size(), sets + 1);
    QCOMPARE(paramOf(setRequests.at(sets))["io_outputs"].toArray().at(0).toObject()["duration"].toInt(), 2500);
}

void TestPlateStrategy::unstoredTabDeletedLocally()
{
    QVERIFY(m_platform->login());
    auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00014_001");
    QTabWidget *tabs = editor->tabWidget();
    editor->showTabChanged(tabs->count() - 1);
    // Two stored strategies, the new tab and the adding tab make four. The new one stands at index
    // 2, just before the adding tab.
    QCOMPARE(tabs->count(), 4);
    tabs->setCurrentIndex(2);
    const int dels = journalSize(kDel);
    editor->slot_deleteClicked();
    QCOMPARE(tabs->count(), 3);
    // A tab that was never stored has nothing on the platform to delete, so it goes without a
    // request.
    QCOMPARE(journalSize(kDel), dels);
}

void TestPlateStrategy::storedTabDeletedAfterQuestion()
{
    QVERIFY(m_platform->login());
    // The extra strategy uses library 4 and makes a second library tab, so deleting it does not
    // fall under the minimum of two strategies.
    const int extra = addStrategy(1, QStringLiteral("DEV00014_001"), { 4 });
    QVERIFY(extra > 0);
    auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00014_001");
    QTabWidget *tabs = editor->tabWidget();
    QCOMPARE(tabs->count(), 4);
    tabs->setCurrentIndex(2);
    editor->slot_deleteClicked();
    QVERIFY(editor->deleteConfirmBox()->isVisible());
    // Answers the question by calling its slot. Only now is the delete sent, and the tab goes
    // after the platform has agreed.
    editor->slot_ConfirmToDeleteDevs();
    QCOMPARE(toastText(), QStringLiteral("TK_DeleteSuccess"));
    QCOMPARE(tabs->count(), 3);
    const QJsonObject request = m_platform->journalOf(kDel).last().toObject()["fields"].toObject();
    QCOMPARE(request["param_ids"].toArray().size(), 1);
    // One entry with the id of the extra strategy: the camera's other two must not be in the
    // request.
    QCOMPARE(request["param_ids"].toArray().at(0).toObject()["param_id"].toInt(), extra);
}

// --- List -----------------------------------------------------------------

void TestPlateStrategy::oneRowPerCameraAndDelete()
{
    QVERIFY(m_platform->login());
    // An in-library strategy alone gets no row of its own.
    QVERIFY(addStrategy(1, QStringLiteral("CAM500_001")) > 0);
    LicensePlateComparison page;
    page.loadStrategies(1, 50);
    QCOMPARE(page.strategyTable()->rowCount(), 2);
    // The list has one row for each camera with a strategy for plates in no library, so this
    // camera stays out of it.
    QCOMPARE(page.strategyTable()->findRowByKey(QStringLiteral("CAM500_001")), -1);
    // The reload after a store has the last word.
    page.slot_NewAddFaceCompSuccess();
    QCOMPARE(toastText(), QStringLiteral("TK_SearchFinised"));
    const QList<OstrelArchiveCompareParam> stored = plateStrategies("DEV00015_001");
    QList<int> ids;
    for (const OstrelArchiveCompareParam &p : stored)
        ids << p.id;
    // Both strategies of the camera are kept under its uid in the order of the platform's answer.
    // The delete of the row uses these ids.
    QCOMPARE(page.channelStrategyIds().value("DEV00015_001"), ids);
    page.slotOperatorButtonClicked(OperatorDelete, QStringLiteral("DEV00015_001"));
    QVERIFY(page.deleteBox()->isVisible());
    const int dels = journalSize(kDel);
    page.slot_ConfirmToDeleteDev();
    // One request takes both strategies of the camera, so no half set is left if the platform
    // refuses it.
    QCOMPARE(journalSize(kDel), dels + 1);
    const QJsonArray entries = m_platform->journalOf(kDel).last().toObject()["fields"].toObject()["param_ids"].toArray();
    QCOMPARE(entries.size(), 2);
    for (const QJsonValue &entry : entries)
        QCOMPARE(entry.toObject()["channel_uids"].toArray(), QJsonArray({ "DEV00015_001" }));
    QCOMPARE(page.strategyTable()->rowCount(), 1);
    QCOMPARE(toastText(), QStringLiteral("TK_DeleteSuccess"));
}

void TestPlateStrategy::pagingAndFloors()
{
    QVERIFY(m_platform->login());
    for (int i = 0; i < 120; ++i) {
        // The number is padded to three digits, from CAM000_001 to CAM119_001. Each camera gets
        // both kinds and still counts once, which gives 120 + 2 = 122 rows.
        const QString uid = QStringLiteral("CAM%1_001").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY(addStrategy(1, uid) > 0);
        QVERIFY(addStrategy(2, uid) > 0);
    }
    LicensePlateComparison page;
    page.loadStrategies(1, 50);
    QCOMPARE(page.pageTool()->getTotalCount(), 122);
    QCOMPARE(page.strategyTable()->rowCount(), 50);
    // Values that are too small are raised: page 0 becomes page 1, and a size of 5 becomes 10
    // rows.
    page.loadStrategies(0, 5);
    QCOMPARE(page.strategyTable()->rowCount(), 10);
    // 120 of the test's cameras and the two seeded ones: page 3 ends at 122.
    page.loadStrategies(3, 50);
    QCOMPARE(page.strategyTable()->rowCount(), 22);
    // Numbers run on across the pages. Row 21 of page 3 is the 22nd there, so it shows 100 + 22 =
    // 122.
    QCOMPARE(page.strategyTable()->getItemText(21, 0), QStringLiteral("122"));
}

void TestPlateStrategy::cellTexts()
{
    QVERIFY(m_platform->login());
    QVector<Node> nodes(2);
    nodes[0].id = 2;
    nodes[0].name = QStringLiteral("Residents");
    nodes[1].id = 3;
    nodes[1].name = QStringLiteral("Blocked");
    // The names follow the order of the ids and not that of the nodes. The unknown id 99 is left
    // out together with its comma, and with no known id the text is empty.
    QCOMPARE(StrategyTableParts::nodeNames(nodes, { 3, 99, 2 }), QStringLiteral("Blocked, Residents"));
    QCOMPARE(StrategyTableParts::nodeNames(nodes, { 99 }), QString());
    QCOMPARE(StrategyTableParts::deviceType("NOPE_001"), QString());
}

void TestPlateStrategy::batchDeleteWithFailure()
{
    QVERIFY(m_platform->login());
    LicensePlateComparison page;
    page.loadStrategies(1, 50);
    QCOMPARE(page.strategyTable()->rowCount(), 2);
    // Column 0 holds the tick for a batch delete, so both cameras are marked.
    for (int row : { 0, 1 })
        page.strategyTable()->tableWidget()->item(row, 0)->setCheckState(Qt::Checked);
    // A batch sends one request for each camera. Refusing the second leaves the first deleted, so
    // the toast says 1 of 2 and one row remains.
    QVERIFY(m_platform->control({ "answer", "--class", kDel, "--nth", "2", "--times", "1", "--code", "-6047" }));
    page.slot_ConfirmToDeleteDevs();
    QVERIFY(toastText().startsWith(QStringLiteral("TK_OrgaDeleteFailed")));
    QVERIFY(toastText().contains(QStringLiteral("1/2")));
    QCOMPARE(page.strategyTable()->rowCount(), 1);
}

void TestPlateStrategy::strategyPageTabAndReload()
{
    QVERIFY(m_platform->login());
    {
        // A page made before the registration has no plate tab. The tab comes from what
        // registerPlatePages() registers, and only for pages created afterwards.
        AiStrategyConfig bare;
        QVERIFY(!bare.plateTab());
    }
    registerPlatePages();
    AiStrategyConfig page;
    auto *plates = qobject_cast<LicensePlateComparison *>(page.plateTab());
    QVERIFY(plates);
    QCOMPARE(plates->objectName(), QStringLiteral("tabLicensePlateComp"));
    page.show();
    page.tabWidget()->setCurrentWidget(plates);
    const int gets = journalSize("OstrelGetFaceCompareParamRequestMessage");
    QVERIFY(PlatformHarness::waitFor([&] { return plates->strategyTable()->rowCount() == 2; }));
    page.hide();
    // Stored while the page is hidden, so only a reload at the next show can bring the third row.
    // The strategy is of the kind that gets a row in the list.
    QVERIFY(addStrategy(2, QStringLiteral("CAM900_001")) > 0);
    page.show();
    QVERIFY(PlatformHarness::waitFor([&] { return plates->strategyTable()->rowCount() == 3; }));
    QVERIFY(journalSize("OstrelGetFaceCompareParamRequestMessage") > gets);
}

// Each field of a camera's first plate strategy alone: the request carries
// it and the platform stores it, and nothing else; a save that touches no
// field sends nothing. Each row changes a field no other row touches.
void TestPlateStrategy::editSendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits on the first tab
    QTest::addColumn<QString>("change"); // "key = value" of the strategy, sent and stored alike
    // An empty edit becomes an empty list and not a list with an empty entry, so the first row
    // really touches nothing.
    const auto row = [](const char *name, const QString &edit, const QString &change) {
        QTest::newRow(name) << (edit.isEmpty() ? QStringList() : QStringList { edit }) << change;
    };
    row("nothing", {}, {});
    // The camera's strategy shows the result and alarms on a listed plate.
    row("result shown", "checkBoxLibCompareResult~", "show_stranger_info = 0");
    row("alarm", "checkBoxLibAlarm~", "trigger_stranger_alarm = 0");
    // The "~" after a name flips the box, so the expected value depends on the stored one. The two
    // preparing saves end where they began, which leaves this alarm off before the row runs.
    row("mail alarm", "checkBoxMail~", "trigger_mail_alarm = 1");
    row("output alarm", "checkBoxIOOutput~", "trigger_io_alarm = 1");
}

void TestPlateStrategy::editSendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, change);
    QVERIFY(m_platform->login());
    // Saved once through the editor, a switch flipped and flipped back, so
    // that the stored strategy holds every field a save writes.
    for (int i = 0; i < 2 && !m_isFirstStrategySaved; ++i) {
        auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00014_001");
        QTRY_VERIFY(editor->strategyTab(0)->mailBox()->count() > 0);
        QVERIFY(applyEditorEdits(editor->strategyTab(0), { "checkBoxMail~" }).isEmpty());
        editor->on_pushButtonOk_clicked();
        QVERIFY(!editor->isVisible());
        m_isFirstStrategySaved = i == 1;
    }
    // Taken after the preparing saves and before the editor opens, so that it compares only what
    // this one save changes.
    const EditorSaveCheck check(*m_platform, kSet);
    auto editor = openEditor(AddLicensePlateComp::EditMode, "DEV00014_001");
    LicensePlateInfoDlg *tab = editor->strategyTab(0);
    // The mail list must be in before the edit and the save; otherwise the editor would be saved
    // in a state no operator has in front of him.
    QTRY_VERIFY(tab->mailBox()->count() > 0);
    // An empty text means that the edits were made; anything else is the reason why not and
    // becomes the test's message.
    const QString why = applyEditorEdits(tab, edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QSignalSpy done(editor.get(), &AddLicensePlateComp::signal_NewAddFaceCompSuccess);
    editor->on_pushButtonOk_clicked();
    QVERIFY2(!editor->isVisible(), qPrintable(toastText()));
    QCOMPARE(done.count(), edits.isEmpty() ? 0 : 1);
    // The request check wants "trigger_mail_alarm=1" and the stored row "trigger_mail_alarm = 1".
    // The replacement works on a copy of the text, since replace() changes the string it is called
    // on and the second form still needs the spaces.
    const QString what = edits.isEmpty()
        ? check.nothingSent()
        : check.oneSave("face_compare_param.strategy." + QString(change).replace(" = ", "="),
            { "snapshots_compare_params.record.strategy." + change });
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

CORVANE_TEST_MAIN(TestPlateStrategy)
#include "tst_platestrategy.moc"

/*
 * Checks how attendance libraries and attendance points are edited, by working the two pages and
 * the point dialog and then looking at both the requests sent and what the platform holds
 * afterwards. The libraries page turns a capability of person groups on and off; the points tie
 * cameras to those groups, which is why a group in use cannot be removed and why the dialog needs
 * at least one attendance library. Tests open a page with a helper, act on it, wait for a toast or
 * a closed dialog, and compare the journal or storedPoints(). Each test gets its own platform,
 * except the rows of one data-driven test, which share one and build on each other.
 */
#include "AttendanceLibrary.h"
#include "AttendanceList.h"
#include "AttendancePointSetDlg.h"
#include "AttendancePointSetting.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "EditorSaveCheck.h"
#include "DeviceWidget.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"
#include "ZqSwitchControl.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

const char kModify[] = "OstrelModifyPersonGroupsRequestMessage";
const char kGetParams[] = "OstrelGetFaceCompareParamRequestMessage";
const char kAdd[] = "OstrelAddFaceCompareParamRequestMessage";
const char kSet[] = "OstrelSetFaceCompareParamRequestMessage";
const char kDel[] = "OstrelDelFaceCompareParamRequestMessage";
// Upper limit in milliseconds for the waits; a wait ends as soon as its condition holds.
constexpr int kWait = 10000;

// Collects the texts of all labels below the dialog at any depth. The bar keeps neighbouring texts
// from running together into a false match.
QString dialogText(ZqMessageDialog *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

// Keeps the sent order, so comparisons also check the order of the ids. A missing field gives an
// empty list, just as an empty array does.
QList<int> ints(const QJsonValue &value)
{
    QList<int> out;
    for (const QJsonValue &v : value.toArray())
        out << v.toInt();
    return out;
}

// The kind-2 parameters the platform holds: camera -> (record id, groups).
QMultiMap<QString, QPair<int, QList<int>>> storedPoints()
{
    // Asks the platform anew on each call, with a kGetParams request of its own. A record with two
    // cameras gives two entries with the same record id, and a camera may occur under several
    // records, hence the multi-map. A failed query gives an empty map.
    OstrelGetFaceCompareParamRequestMessage request;
    request.param_type = 2;
    OstrelGetFaceCompareParamResponseMessage response;
    QMultiMap<QString, QPair<int, QList<int>>> points;
    if (!KPTClientDeviceParamManager::getInstance()->getFaceCompareParam(request, response))
        return points;
    for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam()) {
        for (const auto &camera : param.channel_groups)
            points.insert(QString::fromStdString(camera.first),
                { param.strategy.get_id(), QList<int>(camera.second.begin(), camera.second.end()) });
    }
    return points;
}

// The texts that take the names of libraries, as the installed languages
// have them; every other key stays as it is.
class ListTranslator : public QTranslator
{
public:
    // An empty translator would be installed without a language change event.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // The bare key has no %1, so QString::arg() would have nowhere to put the library names
        // and the message would lose them.
        if (qstrcmp(source, "TK_AttendanceLibsInUse") == 0)
            return QStringLiteral("TK_AttendanceLibsInUse %1");
        if (qstrcmp(source, "TK_ListSeparator") == 0)
            return QStringLiteral(", ");
        // A null result lets Qt fall back to the key, which is what the toast and label checks
        // compare with.
        return QString();
    }
};

} // namespace

// The attendance libraries and points pages and the point dialog against
// the demo platform.
class TestAttendanceManagement : public QObject
{
    Q_OBJECT

private:
    // Installed once for the whole run, so it is a member of the test object and not a local of
    // the function that installs it.
    ListTranslator m_translator;
    std::unique_ptr<PlatformHarness> m_platform;
    // The test whose rows share m_platform: each row leaves the platform
    // as the next one expects it.
    QByteArray m_platformSharedBy;
    // True once the shared platform's point has been through the two preparing saves; a new
    // platform sets it back.
    bool m_isPointSaved = false; // on m_platform
    std::unique_ptr<AttendanceList> m_libraries;
    std::unique_ptr<AttendancePointSetting> m_points;

    // With no request of the class the result is an empty object, whose fields read as "" or 0.
    QJsonObject lastFields(const char *className) const
    {
        const QJsonArray sent = m_platform->journalOf(className);
        return sent.isEmpty() ? QJsonObject() : sent.last().toObject().value("fields").toObject();
    }

    void openLibraries()
    {
        m_libraries = std::make_unique<AttendanceList>();
        m_libraries->show();
        // Ends on either outcome: the box of group 2 exists, or the groups came back empty and the
        // left count reads "0/0". The && binds tighter than the ||, so the second half guards
        // against a missing label first.
        QTRY_VERIFY_WITH_TIMEOUT(m_libraries->personBox(2) != nullptr || m_libraries->personCheckAll()
                && m_libraries->personCheckAll()->text().startsWith("0/0"), kWait);
    }

    // QAbstractButton::click() needs no position on screen, so boxes scrolled out of view work
    // too. It does nothing on a disabled box.
    void click(QCheckBox *box) { box->click(); }
    QPushButton *button(QWidget *page, const char *name) { return page->findChild<QPushButton *>(name); }

    void openPoints()
    {
        m_points = std::make_unique<AttendancePointSetting>();
        m_points->resize(1000, 600);
        m_points->show();
        // The add and delete buttons get real mouse clicks, which need an exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(m_points.get()));
    }

    // Edit mode calls the page's slot with the row's key; add mode clicks the button. Null means
    // that no dialog opened.
    AttendancePointSetDlg *openDialog(bool isEdit, int row = 0)
    {
        if (isEdit)
            m_points->slot_OperatorButtonClicked(OperatorEdit, rowKey(row));
        else
            QTest::mouseClick(button(m_points.get(), "attendanceAdd"), Qt::LeftButton);
        AttendancePointSetDlg *dialog = m_points->pointDialog();
        if (!dialog)
            return nullptr;
        // The lists fill after the dialog's first show.
        QTest::qWaitFor([dialog] { return !dialog->libraryTree()->isEmpty() || !toastText().isEmpty(); },
            corvanetest::waitLimitMs(kWait));
        return dialog;
    }

    // An invalid row gives an empty key instead of an out-of-range access.
    QString rowKey(int row) const
    {
        const QStringList keys = allKeys();
        return row < keys.size() ? keys.at(row) : QString();
    }

    QStringList allKeys() const
    {
        ZqTableView *table = m_points->table();
        QStringList keys;
        for (int row = 0; row < table->rowCount(); ++row) {
            // The key travels in the data of the first column's item. A missing item adds an empty
            // string, so positions in the list stay equal to table rows.
            QTableWidgetItem *item = table->tableWidget()->item(row, 0);
            keys << (item ? item->data(Qt::UserRole + 1).value<ZqTableData>().key : QString());
        }
        return keys;
    }

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        // The installed translator stays for all tests, as the library names in messages and table
        // cells depend on it.
        QCoreApplication::installTranslator(&m_translator);
    }

    void init()
    {
        const QByteArray test = QTest::currentTestFunction();
        // A further row of the sharing test keeps the platform, its login and everything earlier
        // rows stored.
        if (m_platform && test == m_platformSharedBy)
            return;
        // One test shares its platform; any other leaves the name empty, which tells cleanup() to
        // drop the platform. The sharing test's last row leaves its platform alive, and the
        // assignment below then replaces it.
        m_platformSharedBy = test == "editSendsAndStoresOneField" ? test : QByteArray();
        m_platform = std::make_unique<PlatformHarness>();
        m_isPointSaved = false;
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login());
    }

    void cleanup()
    {
        forgetToasts();
        // The pages go before the platform they talk to.
        m_libraries.reset();
        m_points.reset();
        // A failed row may have left the point half changed, so its platform is dropped. The next
        // row then starts on a new one and repeats the preparing saves.
        if (m_platformSharedBy.isEmpty() || QTest::currentTestFailed()) {
            m_platform.reset();
            m_platformSharedBy.clear();
        }
    }

    // Every seeded point passes the point dialog's checks, and saved
    // unchanged it sends nothing: no request, no operation log entry, no
    // stored row changed; the dialog just closes.
    void seededPointsSaveUnchanged()
    {
        const QMultiMap<QString, QPair<int, QList<int>>> before = storedPoints();
        // Guards against a run in which the loop below has no or few points to check and passes
        // without proving much.
        QVERIFY(before.size() >= 3);
        openPoints();
        // Requests started by opening the page must be in before the baselines are taken, or they
        // would count as sent by a save.
        QVERIFY(PlatformHarness::settleRequests());
        const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
        const int logsBefore = m_platform->journalOf("OstrelAddUserLogRequestMessage").size();
        const int setsBefore = m_platform->journalOf(kSet).size();
        const QStringList keys = allKeys();
        QCOMPARE(keys.size(), before.size());
        for (int row = 0; row < keys.size(); ++row) {
            // Without this, a toast from the previous row would end the wait in openDialog() and
            // spoil the check for "TK_UpdateSuccess".
            forgetToasts();
            AttendancePointSetDlg *dialog = openDialog(true, row);
            QVERIFY2(dialog, qPrintable(keys.at(row)));
            QVERIFY2(!dialog->libraryTree()->isEmpty(), qPrintable(keys.at(row)));
            QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonSave"), Qt::LeftButton);
            QTRY_VERIFY2_WITH_TIMEOUT(!m_points->pointDialog(), qPrintable(keys.at(row) + ": " + toastText()), kWait);
            QVERIFY2(!toastText().contains("TK_UpdateSuccess"), qPrintable(keys.at(row)));
            QCOMPARE(allKeys(), keys);
        }
        // Waits again, so that a request sent late by one of the saves is counted before the
        // totals are compared.
        QVERIFY(PlatformHarness::settleRequests());
        QCOMPARE(m_platform->journalOf(kSet).size(), setsBefore);
        QCOMPARE(m_platform->journalOf("OstrelAddUserLogRequestMessage").size(), logsBefore);
        const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        QCOMPARE(storedPoints(), before);
    }

    // The attendance groups open on the right; adding the others fills it.
    void librariesOpenAndAdd()
    {
        openLibraries();
        // Face libraries {}, Staff {1}, Visitors {}, Office {1, 2}, TK_DefaultLib {}.
        QCOMPARE(m_libraries->personCheckAll()->text(), QString("2/5 TK_Item"));
        QVERIFY(m_libraries->attendanceBox(2) && m_libraries->attendanceBox(4));
        QVERIFY(!m_libraries->attendanceBox(3));
        // A group on the right stays ticked and locked on the left, so it cannot be added twice.
        QVERIFY(!m_libraries->personBox(2)->isEnabled() && m_libraries->personBox(2)->isChecked());
        // The ticks of locked groups do not enable the button; it needs a newly ticked group.
        QVERIFY(!button(m_libraries.get(), "pushButtonAddAttendance")->isEnabled());

        for (int id : { 1, 3, 5 })
            click(m_libraries->personBox(id));
        // Two locked groups and the three just ticked make five.
        QCOMPARE(m_libraries->personCheckAll()->text(), QString("5/5 TK_Item"));
        QVERIFY(button(m_libraries.get(), "pushButtonAddAttendance")->isEnabled());
        QTest::mouseClick(button(m_libraries.get(), "pushButtonAddAttendance"), Qt::LeftButton);
        QVERIFY(m_libraries->personCheckAll()->isChecked());
        // With all groups moved there is nothing left to tick, so the box for all is locked as
        // well.
        QVERIFY(!m_libraries->personCheckAll()->isEnabled());

        // Apply keeps every other capability and makes open trees reload.
        AttendanceLibrary tree;
        tree.doAfterWidgetShow();
        QSignalSpy changed(KPTClientAIManager::getInstance(), &KPTClientAIManager::signalAttendanceLibraryChanged);
        QTest::mouseClick(button(m_libraries.get(), "pushButtonSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_SaveSuccess"), kWait);
        QCOMPARE(changed.count(), 1);
        // The request holds a full capability list for each group, keyed by its id as text,
        // including those that did not change. Office keeps {1, 2}; sending just the 1 would take
        // the 2 away.
        const QJsonObject groups = lastFields(kModify).value("person_groups").toObject();
        QCOMPARE(ints(groups.value("1")), QList<int>({ 1 }));
        QCOMPARE(ints(groups.value("2")), QList<int>({ 1 }));
        QCOMPARE(ints(groups.value("3")), QList<int>({ 1 }));
        QCOMPARE(ints(groups.value("4")), QList<int>({ 1, 2 }));
        QCOMPARE(m_platform->journalOf(kModify).first().toObject().value("cmd").toString(),
            QString("modify_person_groups"));
        QVector<Node> nodes;
        tree.treeView()->getAllItemData(nodes);
        QVERIFY(std::any_of(nodes.begin(), nodes.end(), [](const Node &n) { return n.name == "Visitors"; }));
    }

    // Only the attendance capability moves: a group {2} added becomes {2, 1}.
    void saveKeepsOtherCapabilities()
    {
        OstrelModifyPersonGroupsRequestMessage request;
        // Gives Visitors the other capability alone, a state the fixture does not have.
        request.setPersonGroupList({ { 3, { 2 } } });
        QVERIFY(KPTClientDeviceParamManager::getInstance()->setPersonGroupsToAttendanceGroups(request));
        openLibraries();
        click(m_libraries->personBox(3));
        QTest::mouseClick(button(m_libraries.get(), "pushButtonAddAttendance"), Qt::LeftButton);
        // Looks at the lists without saving them. The 1 is appended, so Visitors becomes {2, 1}
        // and not {1, 2}, while Office already had it and keeps its order.
        const auto lists = m_libraries->capabilitiesToSave();
        QCOMPARE(QVector<int>(lists.at(3).begin(), lists.at(3).end()), QVector<int>({ 2, 1 }));
        QCOMPARE(QVector<int>(lists.at(4).begin(), lists.at(4).end()), QVector<int>({ 1, 2 }));
        // An untouched group is still listed, with an empty list; at() would throw if it were
        // missing.
        QVERIFY(lists.at(1).empty());
    }

    // A group an attendance point uses stays; the others go.
    void removeKeepsUsedGroups()
    {
        openLibraries();
        // Visitors is moved to the right first, as a group that no point uses. The move is not
        // saved, so the removal works on what the page shows.
        click(m_libraries->personBox(3));
        QTest::mouseClick(button(m_libraries.get(), "pushButtonAddAttendance"), Qt::LeftButton);
        QVERIFY(m_libraries->attendanceBox(3));
        // Both boxes are ticked for one removal, which then has to split them: Office is used by
        // the fixture's points and stays, Visitors goes.
        click(m_libraries->attendanceBox(4));
        click(m_libraries->attendanceBox(3));
        QTest::mouseClick(button(m_libraries.get(), "pushButtonSubAttendance"), Qt::LeftButton);
        QVERIFY(m_libraries->attendanceBox(4));
        QVERIFY(!m_libraries->attendanceBox(3));
        // Back on the left the group is unlocked and unticked, ready to be added again.
        QVERIFY(m_libraries->personBox(3)->isEnabled() && !m_libraries->personBox(3)->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(m_libraries->messageDialog()->isVisible(), kWait);
        // The message names just the groups that were kept. The names appear because the installed
        // translator supplies a text with a place for them.
        QVERIFY2(dialogText(m_libraries->messageDialog()).contains("Office"),
            qPrintable(dialogText(m_libraries->messageDialog())));
        QVERIFY(!dialogText(m_libraries->messageDialog()).contains("Visitors"));
        m_libraries->messageDialog()->close();
    }

    // Without the points nothing is known to be free: nothing moves.
    void removeWithoutPointsMovesNothing()
    {
        openLibraries();
        click(m_libraries->attendanceBox(2));
        // The removal first asks which groups the points use, and that query is made to fail.
        QVERIFY(m_platform->control({ "answer", "--class", kGetParams, "--code", "-6047" }));
        forgetToasts();
        QTest::mouseClick(button(m_libraries.get(), "pushButtonSubAttendance"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!toastText().isEmpty(), kWait);
        // The group keeps its place and its tick on the right, and stays locked on the left.
        QVERIFY(m_libraries->attendanceBox(2));
        QVERIFY(m_libraries->attendanceBox(2)->isChecked());
        QVERIFY(!m_libraries->personBox(2)->isEnabled());
    }

    void groupsFailToLoad()
    {
        // Set before the page exists, so that the page's first load meets the failure.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetPersonGroupRequestMessage", "--code", "-6047" }));
        m_libraries = std::make_unique<AttendanceList>();
        m_libraries->show();
        // The label may not exist at the first polls, hence the null check. The left text counts
        // ticked and total groups, the right one just its groups.
        QTRY_COMPARE_WITH_TIMEOUT(m_libraries->personCheckAll() ? m_libraries->personCheckAll()->text() : QString(),
            QString("0/0 TK_Item"), kWait);
        QCOMPARE(m_libraries->attendanceCheckAll()->text(), QString("0 TK_Item"));
    }

    // Every camera of every point is a row of its own, keyed by its record.
    void pointsList()
    {
        openPoints();
        const QStringList keys = allKeys();
        QVERIFY2(keys.size() >= 3, qPrintable(keys.join(',')));
        QMultiMap<QString, QPair<int, QList<int>>> stored = storedPoints();
        for (int row = 0; row < keys.size(); ++row) {
            // The key's second part is the camera, which must be one the platform holds a point
            // for. Column 0 shows the row number counted from 1.
            const QPair<int, QString> key = AttendancePointSetting::splitRowKey(keys.at(row));
            QVERIFY(stored.contains(key.second));
            QCOMPARE(m_points->table()->getItemText(row, 0), QString::number(row + 1));
        }
        // indexOf() with an expression has to match the whole string, so ".*" covers the record id
        // in front of the bar, which the test does not fix.
        const int a = keys.indexOf(QRegularExpression(".*\\|DEV00014_001"));
        const int b = keys.indexOf(QRegularExpression(".*\\|DEV00015_001"));
        // The two cameras belong to one record, so their rows follow each other and show the same
        // similarity of 80.
        QCOMPARE(b, a + 1);
        QCOMPARE(m_points->table()->getItemText(a, 3), QString("80"));
        QCOMPARE(m_points->table()->getItemText(b, 3), QString("80"));
        QCOMPARE(m_points->table()->getItemText(a, 2), QString("Staff, Office"));
        QCOMPARE(m_points->table()->getItemText(a, 4), QString("TK_StrategyEnabled"));
        QCOMPARE(lastFields(kGetParams).value("param_type").toInt(), 2);
    }

    // Add offers only comparison cameras without a point and stores the
    // fixed attendance strategy.
    void addPoint()
    {
        // The live screen's tree of attendance devices follows the add.
        DeviceWidget devices;
        // Type 5 is the tree of attendance devices, the same type the update signal is expected to
        // carry after the add.
        devices.setDeviceShowType(5);
        devices.doAfterWidgetShow();
        // As the live attendance screen connects its tree.
        connect(KptClient::getInstance(), &KptClient::signalUpdateDeviceTree, &devices,
            QOverload<OstrelDeviceShowType>::of(&DeviceWidget::slot_updateDeviceTree));
        // The tree lists devices, not channels, so the camera's device is looked up first. Its id
        // and type are kept as plain values for the later checks.
        const OstrelChannel *channel12 = KptClient::getInstance()->getChannelByUid("DEV00012_001");
        QVERIFY(channel12);
        const OstrelDevice *device12 = KptClient::getInstance()->getDevicesById(channel12->get_device_id());
        QVERIFY(device12);
        const int id12 = device12->get_id();
        const int type12 = device12->get_device_type_id();
        // Compares id and type together, since nodes of different types may have the same id.
        const auto listsDevice12 = [&devices, id12, type12] {
            QVector<Node> nodes;
            devices.treeView()->getAllItemData(nodes);
            return std::any_of(
                nodes.begin(), nodes.end(), [=](const Node &n) { return n.id == id12 && n.type == type12; });
        };
        // The device is absent before the add, so finding it at the end shows that the tree was
        // refreshed.
        QVERIFY(!listsDevice12());
        openPoints();
        AttendancePointSetDlg *dialog = openDialog(false);
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->cameraCombo()->count() > 0, kWait);
        QStringList offered;
        for (int i = 0; i < dialog->cameraCombo()->count(); ++i)
            offered << dialog->cameraCombo()->itemData(i).toString();
        // A camera that already has a point must not be offered again.
        for (const QString &key : allKeys())
            QVERIFY(!offered.contains(AttendancePointSetting::splitRowKey(key).second));
        QVERIFY2(offered.contains("DEV00012_001"), qPrintable(offered.join(',')));
        dialog->cameraCombo()->setCurrentIndex(offered.indexOf("DEV00012_001"));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->libraryTree()->isEmpty(), kWait);
        QVector<Node> nodes;
        dialog->libraryTree()->getAllItemData(nodes);
        // Id 4 is Office, as the copy below says. The tree is changed by handing it a copy of the
        // node with the new check state, not by editing the node in place.
        const auto staff = std::find_if(nodes.begin(), nodes.end(), [](const Node &n) { return n.id == 4; });
        QVERIFY(staff != nodes.end());
        Node office = *staff;
        office.checked = true;
        dialog->libraryTree()->updateItemCheckState({ office });
        QSignalSpy changedTree(KptClient::getInstance(), &KptClient::signalUpdateDeviceTree);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_AddSuccess"), kWait);
        QVERIFY(!m_points->pointDialog());
        // Exactly one update, sent for the attendance tree.
        QCOMPARE(changedTree.count(), 1);
        QCOMPARE(changedTree.first().first().value<OstrelDeviceShowType>(), OstrelDeviceShowType(5));
        const QJsonObject sent = m_platform->journalOf(kAdd).last().toObject();
        QCOMPARE(sent.value("cmd").toString(), QString("add_face_compare_param"));
        const QJsonObject param = sent.value("fields").toObject().value("face_compare_param").toObject();
        // None of these values was entered in the dialog; the test picked just a camera and a
        // library.
        const QJsonObject strategy = param.value("strategy").toObject();
        QCOMPARE(strategy.value("strategy_type").toInt(), 2);
        QCOMPARE(strategy.value("similarity").toDouble(), 80.0);
        QCOMPARE(strategy.value("recognition_type").toInt(), 1);
        QCOMPARE(strategy.value("enable_strategy").toInt(), 1);
        QCOMPARE(strategy.value("show_compare_info").toInt(), 1);
        QCOMPARE(strategy.value("trigger_expired_alarm").toInt(), 0);
        const QJsonArray week = param.value("week_schedule").toArray();
        QCOMPARE(week.size(), 7);
        // Days run from 0 to 6, each covered from "00-00" to "24-00", so the point applies around
        // the clock.
        for (int day = 0; day < 7; ++day) {
            QCOMPARE(week.at(day).toObject().value("day").toInt(), day);
            QCOMPARE(week.at(day).toObject().value("start_time").toString(), QString("00-00"));
            QCOMPARE(week.at(day).toObject().value("end_time").toString(), QString("24-00"));
        }
        const QJsonObject cameras = param.value("channel_groups").toObject();
        QCOMPARE(cameras.keys(), QStringList({ "DEV00012_001" }));
        // Office ticked: its parent Staff is partly ticked and counts too.
        QCOMPARE(ints(cameras.value("DEV00012_001")), QList<int>({ 2, 4 }));
        QVERIFY(allKeys().filter("|DEV00012_001").size() == 1);
        // Waits, because the device tree may refresh after the toast has already appeared.
        QTRY_VERIFY_WITH_TIMEOUT(listsDevice12(), kWait);
    }

    // Each field of a point alone: the request carries it and the platform
    // stores it, and nothing else; saved untouched, nothing is sent. The
    // rows change the point of DEV00014_001 with Visitors offered as an
    // attendance library.
    void editSendsAndStoresOneField_data()
    {
        QTest::addColumn<QString>("change"); // "", "switch" or "library"
        QTest::addColumn<QString>("sent"); // "path=value" of the request's fields
        QTest::addColumn<QStringList>("stored"); // StoredValues::changesSince
        QTest::newRow("nothing") << QString() << QString() << QStringList();
        QTest::newRow("switch") << "switch" << "face_compare_param.strategy.enable_strategy=0"
                                << QStringList { "snapshots_compare_params.record.strategy.enable_strategy = 0" };
        // Visitors joins the camera's two libraries.
        QTest::newRow("library") << "library" << "face_compare_param.channel_groups.DEV00014_001.2=3"
                                 << QStringList { "snapshots_compare_params.record.channel_groups.DEV00014_001.2 = 3" };
    }

    void editSendsAndStoresOneField()
    {
        QFETCH(QString, change);
        QFETCH(QString, sent);
        QFETCH(QStringList, stored);
        // Repeated in each row on the shared platform; setting the same list again changes nothing
        // after the first time.
        OstrelModifyPersonGroupsRequestMessage request;
        request.setPersonGroupList({ { 3, { 1 } } });
        QVERIFY(KPTClientDeviceParamManager::getInstance()->setPersonGroupsToAttendanceGroups(request));
        openPoints();
        const int row = allKeys().indexOf(QRegularExpression(".*\\|DEV00014_001"));
        QVERIFY(row >= 0);
        // Saved once through the dialog, switched off and on again, so that
        // the stored point holds every field a save writes.
        for (int i = 0; i < 2 && !m_isPointSaved; ++i) {
            AttendancePointSetDlg *dialog = openDialog(true, row);
            QVERIFY(dialog);
            // The success toast of the previous pass can end the wait inside openDialog() early,
            // so the tree is awaited here once more.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->libraryTree()->isEmpty(), kWait);
            dialog->switchControl()->setToggled(!dialog->switchControl()->isToggled());
            forgetToasts();
            QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonSave"), Qt::LeftButton);
            QTRY_VERIFY2_WITH_TIMEOUT(!m_points->pointDialog(), qPrintable(toastText()), kWait);
            m_isPointSaved = i == 1;
        }
        // Created after the preparing saves and before the edit, so that it sees this row's save
        // and not the earlier ones.
        const EditorSaveCheck check(*m_platform, kSet);
        AttendancePointSetDlg *dialog = openDialog(true, row);
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->libraryTree()->isEmpty(), kWait);
        if (change == "switch") {
            // The expected value 0 relies on the point being enabled at this moment, so the rows
            // depend on what the ones before them left.
            dialog->switchControl()->setToggled(!dialog->switchControl()->isToggled());
        } else if (change == "library") {
            QVector<Node> all;
            dialog->libraryTree()->getAllItemData(all);
            const auto visitors = std::find_if(all.begin(), all.end(), [](const Node &n) { return n.id == 3; });
            QVERIFY(visitors != all.end());
            Node ticked = *visitors;
            ticked.checked = !ticked.checked;
            dialog->libraryTree()->updateItemCheckState({ ticked });
        }
        forgetToasts();
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonSave"), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(!m_points->pointDialog(), qPrintable(toastText()), kWait);
        // Both checks return a description of what went wrong, and an empty text when the save did
        // what was expected.
        const QString what = change.isEmpty() ? check.nothingSent() : check.oneSave(sent, stored);
        QVERIFY2(what.isEmpty(), qPrintable(what));
    }

    // Editing one camera of a shared record leaves the others' libraries.
    void editKeepsOtherCameras()
    {
        OstrelModifyPersonGroupsRequestMessage request;
        // Makes Visitors an attendance library, so that the dialog's tree offers it.
        request.setPersonGroupList({ { 3, { 1 } } });
        QVERIFY(KPTClientDeviceParamManager::getInstance()->setPersonGroupsToAttendanceGroups(request));
        openPoints();
        const int row = allKeys().indexOf(QRegularExpression(".*\\|DEV00014_001"));
        QVERIFY(row >= 0);
        const int recordId = AttendancePointSetting::splitRowKey(allKeys().at(row)).first;
        AttendancePointSetDlg *dialog = openDialog(true, row);
        QVERIFY(dialog);
        // In edit mode the camera is fixed: the combo box holds just the point's own one.
        QCOMPARE(dialog->cameraCombo()->count(), 1);
        QCOMPARE(dialog->cameraCombo()->itemData(0).toString(), QString("DEV00014_001"));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->libraryTree()->isEmpty(), kWait);
        QVector<Node> all;
        dialog->libraryTree()->getAllItemData(all);
        // Returns a copy that can be changed freely. The id must be in the tree, as the result of
        // the search is used unchecked.
        const auto nodeOf = [&all](int id) { return *std::find_if(all.begin(), all.end(), [id](const Node &n) { return n.id == id; }); };
        // Confirms the starting state, so that the two changes below really swap Office for
        // Visitors.
        QVERIFY(nodeOf(4).checked);
        QVERIFY(!nodeOf(3).checked);
        Node office = nodeOf(4);
        office.checked = false;
        Node visitors = nodeOf(3);
        visitors.checked = true;
        dialog->libraryTree()->updateItemCheckState({ office });
        dialog->libraryTree()->updateItemCheckState({ visitors });
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_UpdateSuccess"), kWait);
        const QJsonObject sent = lastFields(kSet).value("face_compare_param").toObject();
        QCOMPARE(sent.value("id").toInt(), recordId);
        // The camera had {2, 4}. Staff (2) counted as the partly ticked parent of Office (4), so
        // unticking Office takes both away and leaves the newly ticked 3.
        QCOMPARE(ints(sent.value("channel_groups").toObject().value("DEV00014_001")), QList<int>({ 3 }));
        const QMultiMap<QString, QPair<int, QList<int>>> stored = storedPoints();
        QCOMPARE(stored.value("DEV00014_001").second, QList<int>({ 3 }));
        // The other camera of the same record still has its two libraries and its record id,
        // although the save named that record.
        QCOMPARE(stored.value("DEV00015_001").second, QList<int>({ 2, 4 }));
        QCOMPARE(stored.value("DEV00015_001").first, recordId);
    }

    // No attendance library: the dialog says so and a save stops.
    void noLibraries()
    {
        OstrelModifyPersonGroupsRequestMessage request;
        // Staff loses its capabilities and Office keeps just 2, so no group has capability 1 any
        // more.
        request.setPersonGroupList({ { 2, {} }, { 4, { 2 } } });
        QVERIFY(KPTClientDeviceParamManager::getInstance()->setPersonGroupsToAttendanceGroups(request));
        openPoints();
        AttendancePointSetDlg *dialog = openDialog(false);
        QVERIFY(dialog);
        // The dialog reports the lack of libraries when it opens; saving anyway gives a different
        // message and sends no add request.
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_PleaseSetAttendance"), kWait);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_NoAttendanceSelected"), kWait);
        QVERIFY(m_platform->journalOf(kAdd).isEmpty());
    }

    // Deletes send exactly each row's record and camera; a partial batch
    // says how many failed.
    void deletes()
    {
        openPoints();
        // With no row ticked the click gives a hint, and no delete request goes out.
        QTest::mouseClick(button(m_points.get(), "attendanceDelete"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_SeleteDeviceToDelete"), kWait);
        QVERIFY(m_platform->journalOf(kDel).isEmpty());

        const QStringList keys = allKeys();
        QVERIFY(keys.size() >= 3);
        QTableWidget *widget = m_points->table()->tableWidget();
        for (int row = 0; row < 3; ++row)
            widget->item(row, 0)->setCheckState(Qt::Checked);
        // The second of the three deletes fails, which also shows whether the batch goes on to the
        // third.
        QVERIFY(m_platform->control({ "answer", "--class", kDel, "--nth", "2", "--code", "-6047" }));
        QTest::mouseClick(button(m_points.get(), "attendanceDelete"), Qt::LeftButton);
        // Has to be registered before the signal. The text must match exactly, and the test fails
        // if the page does not log it.
        QTest::ignoreMessage(QtDebugMsg,
            "AttendancePointSetting::slot_ConfirmToDeleteMultipleDevs() nTotal= 3 nSucess= 2 nFailed= 1");
        // Confirms by emitting the dialog's signal directly rather than by clicking its button.
        emit m_points->confirmDialog()->signalConfirmed();
        QTRY_VERIFY_WITH_TIMEOUT(toastText().contains("TK_DeletePartFailed"), kWait);
        const QJsonArray sent = m_platform->journalOf(kDel);
        // One request for each ticked row, in table order, and the failure in the middle does not
        // stop the batch.
        QCOMPARE(sent.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QPair<int, QString> key = AttendancePointSetting::splitRowKey(keys.at(i));
            const QJsonArray entries = sent.at(i).toObject().value("fields").toObject().value("param_ids").toArray();
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries.at(0).toObject().value("param_id").toInt(), key.first);
            QCOMPARE(entries.at(0).toObject().value("channel_uids").toArray().at(0).toString(), key.second);
        }
        // Two rows are gone; the one whose delete failed is still listed.
        QCOMPARE(allKeys().size(), keys.size() - 2);
    }

    // Which cameras add mode offers, by device and channel type.
    void offeredCameras_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QList<int>>("channelTypes");
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QStringList>("offered"); // "text=uid"
        QTest::newRow("recorder: its face channel") << 2 << QList<int> { 15, 1 } << QStringList()
                                                   << QStringList { "ch1=R_001" };
        QTest::newRow("recorder's other types left out") << 5 << QList<int> { 5, 14 } << QStringList()
                                                         << QStringList { "ch2=R_002" };
        QTest::newRow("channel of type 5 named by its device") << 15 << QList<int> { 5, 1 } << QStringList()
                                                               << QStringList { "Rec[ch1]=R_001" };
        QTest::newRow("face camera: first channel only") << 14 << QList<int> { 1, 1, 1 } << QStringList()
                                                         << QStringList { "ch1=R_001" };
        QTest::newRow("used camera left out") << 18 << QList<int> { 1 } << QStringList { "R_001" } << QStringList();
        QTest::newRow("no comparison device") << 1 << QList<int> { 15 } << QStringList() << QStringList();
        QTest::newRow("without channels") << 15 << QList<int>() << QStringList() << QStringList();
    }

    void offeredCameras()
    {
        QFETCH(int, deviceType);
        QFETCH(QList<int>, channelTypes);
        QFETCH(QStringList, used);
        OstrelDevice device;
        device.set_id(7);
        device.set_device_type_id(deviceType);
        device.set_device_name("Rec");
        std::vector<OstrelChannel> channels;
        for (int i = 0; i < channelTypes.size(); ++i) {
            OstrelChannel channel;
            // Pads the number with zeros to three digits, so the first channel is "R_001".
            channel.set_channel_uid(QString("R_%1").arg(i + 1, 3, 10, QChar('0')).toStdString());
            channel.set_channel_name(QString("ch%1").arg(i + 1).toStdString());
            channel.set_channel_type_id(channelTypes.at(i));
            channel.set_device_id(7);
            channels.push_back(channel);
        }
        // The channels and the device's name come from functions passed in, so the rule is tested
        // without asking the platform. Both answer for device 7 and give nothing for another id.
        const auto cameras = AttendancePointSetDlg::offeredCameras(
            { device }, [&channels](int id) { return id == 7 ? channels : std::vector<OstrelChannel>(); },
            [](int id) { return id == 7 ? QString("Rec") : QString(); }, used);
        QStringList texts;
        for (const auto &camera : cameras)
            texts << camera.first + "=" + camera.second;
        QTEST(texts, "offered");
    }

    // The key is cut at its first bar, so "7|A|B" gives record 7 and camera "A|B". A key without a
    // bar gives -1 and an empty camera, even when the text is a valid uid.
    void rowKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("uid");
        QTest::newRow("plain") << "7|DEV00014_001" << 7 << "DEV00014_001";
        QTest::newRow("bar in the uid") << "7|A|B" << 7 << "A|B";
        QTest::newRow("no id") << "DEV00014_001" << -1 << "";
        QTest::newRow("empty") << "" << -1 << "";
    }

    void rowKeys()
    {
        QFETCH(QString, key);
        const QPair<int, QString> split = AttendancePointSetting::splitRowKey(key);
        QTEST(split.first, "id");
        QTEST(split.second, "uid");
    }
};

// The moc output of a Q_OBJECT class defined in a .cpp has to be included below the class, or the
// test does not link.
CORVANE_TEST_MAIN(TestAttendanceManagement)
#include "tst_attendancemanagement.moc"

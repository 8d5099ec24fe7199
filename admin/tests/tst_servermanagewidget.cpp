// The server page against the demo platform: tree, details, checks, saving,
// deleting, the tabs of each kind and the refresh timer, with the mended
// behaviours (own domain, failed reads, edit mode, domain rows, online
// guard, LogLevel kept absent).
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "KPTClientServerManager.h"
#include "OstrelJson.h"
#include "PerformanceInServWidget.h"
#include "PlatformHarness.h"
#include "ServerManageWidget.h"
#include "TimerMarker.h"
#include "ToastSeen.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

// Drives the server page by calling its slots directly and checks three sides of each action: the
// widgets' contents, the requests in the platform's journal and the rows it stored. Tree items are
// found by their text and clicked, after which the edit, save, refresh or delete slots run. One
// platform serves the whole class and keeps what a slot changed, and Qt Test runs the slots in the
// order declared here. So a renamed or deleted server stays so for the later slots, and moving a
// slot can break others.
class TestServerManageWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void seededServersSaveUnchanged();
    void tabsOfEachKind_data();
    void tabsOfEachKind();
    void logSaveDays_data();
    void logSaveDays();
    void logLevelIsReadAndSaved();
    void changedParameterKeepsTheOtherRows();
    void serverWithoutLogLevelKeepsNone();
    void inputChecks_data();
    void inputChecks();
    void deleteGuards();
    void domainRowDisablesTheButtons();
    void ownDomainIsShown();
    void failedReadEmptiesTheDetails();
    void editModeIgnoresClicksAndShows();
    void secondDomainServerStaysSelected();
    void runTimeText();
    void saveSendsAndStoresOneField_data();
    void saveSendsAndStoresOneField();

private:
    static QStandardItem *itemOf(ServerManageWidget &page, const QString &text);
    static void click(ServerManageWidget &page, const QString &text);
    // Finds a widget by object name and type; the result is null if either does not match, so
    // renaming a widget in the page's form breaks the tests at run time and not at compile time.
    template <typename T> static T *child(ServerManageWidget &page, const char *name)
    {
        return page.findChild<T *>(QLatin1String(name));
    }
    static QStringList tabTitles(ServerManageWidget &page);
    std::map<std::string, std::string> parameters(const char *uid);
    int journalCount(const char *className) const;
    QJsonObject storedServers();

    std::unique_ptr<PlatformHarness> m_harness;
};

void TestServerManageWidget::initTestCase()
{
    m_harness = std::make_unique<PlatformHarness>();
    QVERIFY(m_harness->isRunning());
    QVERIFY(m_harness->login());
}

QStandardItem *TestServerManageWidget::itemOf(ServerManageWidget &page, const QString &text)
{
    // The page fills its tree once it is shown (or at its refresh); a page
    // the test never shows is filled here.
    auto *model = qobject_cast<QStandardItemModel *>(child<QTreeView>(page, "treeView")->model());
    if (!model || model->rowCount() == 0) {
        page.slotUpdateServerTree();
        // The model is fetched again because filling the tree may have given the view its first
        // model.
        model = qobject_cast<QStandardItemModel *>(child<QTreeView>(page, "treeView")->model());
    }
    if (!model)
        return nullptr;
    const QList<QStandardItem *> found = model->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // value(0) gives null for an empty list, where first() would assert. If several items carry
    // the text, the first one found is used.
    return found.value(0);
}

// Calls the slot with the item's index, so no mouse event or visible page is needed. QVERIFY2
// returns from this helper only: a missing item is recorded as a failure, but the calling slot
// goes on.
void TestServerManageWidget::click(ServerManageWidget &page, const QString &text)
{
    QStandardItem *item = itemOf(page, text);
    QVERIFY2(item, qPrintable(text));
    page.slotServTreeItemClicked(item->index());
}

// The titles come in tab order, so comparing them checks the order as well.
QStringList TestServerManageWidget::tabTitles(ServerManageWidget &page)
{
    QStringList titles;
    auto *tabs = child<QTabWidget>(page, "tabWidget");
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// Asks the platform itself and not the page, so a test sees what was really stored. If a key came
// twice, the last value would win.
std::map<std::string, std::string> TestServerManageWidget::parameters(const char *uid)
{
    OstrelGetServerParamRequestMessage request;
    request.setUID(uid);
    OstrelGetServerParamResponseMessage response;
    KPTClientServerManager::getInstance()->getServerParam(request, response);
    std::map<std::string, std::string> pairs;
    for (const OstrelServerParam &pair : response.getParamPairList())
        pairs[pair.key] = pair.value;
    return pairs;
}

// The journal also holds the requests of earlier slots, so a single action is measured by taking
// the count before and after it.
int TestServerManageWidget::journalCount(const char *className) const
{
    return m_harness->journalOf(QLatin1String(className)).size();
}

// Each server as the platform hands it out: its record, the name and remote
// address of its parameters and every pair, keyed by its uid.
QJsonObject TestServerManageWidget::storedServers()
{
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    OstrelGetDomainServerRequestMessage request;
    QList<OstrelDomain> domains;
    QMap<int, QList<OstrelServer>> servers;
    // A failed read gives an empty object, which the caller notices by the number of servers.
    if (!manager->getDomainServer(request, domains, servers))
        return QJsonObject();
    QJsonObject stored;
    // qAsConst keeps the loop from detaching, and so copying, the map.
    for (const QList<OstrelServer> &ofDomain : qAsConst(servers)) {
        for (const OstrelServer &server : ofDomain) {
            OstrelGetServerParamRequestMessage paramRequest;
            paramRequest.setUID(server.get_server_uid());
            OstrelGetServerParamResponseMessage params;
            QJsonObject entry = ostrel::recordToJson(server);
            // If this read fails, the entry holds the record alone and will differ from a complete
            // one. The "pair " prefix below keeps parameter keys apart from the record's own
            // fields.
            if (manager->getServerParam(paramRequest, params)) {
                entry["name"] = QString::fromStdString(params.name);
                entry["remote_ip"] = QString::fromStdString(params.remote_ip);
                entry["remote_port"] = params.remote_port;
                for (const OstrelServerParam &pair : params.getParamPairList())
                    entry["pair " + QString::fromStdString(pair.key)] = QString::fromStdString(pair.value);
            }
            stored[QString::fromStdString(server.get_server_uid())] = entry;
        }
    }
    return stored;
}

// Every server of the demo, each kind and both domains, passes the page's
// own checks, and saved unchanged it sends nothing: no request, no operation
// log entry, no stored row changed; the page says so and leaves editing.
// Runs first: the servers are those of the fixture.
void TestServerManageWidget::seededServersSaveUnchanged()
{
    const QJsonObject seeded = storedServers();
    QCOMPARE(seeded.size(), 7);
    // Requests are settled before the first snapshot and again before the comparison, so that a
    // late one cannot fall in between and look like a change made by a save.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_harness->storedRows();
    const int logsBefore = journalCount("OstrelAddUserLogRequestMessage");
    ServerManageWidget page;
    for (const QJsonValue &value : seeded) {
        const QString name = value["server_name"].toString();
        click(page, name);
        page.on_pushButtonRefresh_clicked(); // a CU or NRU shows its details so
        QCOMPARE(page.getCurServerUID(), value["server_uid"].toString());
        page.on_pushButtonEdit_clicked();
        QVERIFY2(page.isEditing(), qPrintable(name));
        const int before = journalCount("OstrelModifyServerParamRequestMessage");
        // Each pass expects the same toast, so the one from the server before must be forgotten or
        // it would satisfy the check.
        forgetToasts();
        page.on_pushButtonSave_clicked();
        // A refused field shows its reason as placeholder text; these are gathered only to make a
        // failure readable.
        QStringList refusals;
        for (QLineEdit *edit : page.findChildren<QLineEdit *>()) {
            if (!edit->placeholderText().isEmpty())
                refusals << edit->objectName() + ": " + edit->placeholderText();
        }
        QVERIFY2(!page.isEditing(), qPrintable(name + ": " + refusals.join("; ")));
        QVERIFY2(journalCount("OstrelModifyServerParamRequestMessage") == before,
            qPrintable(name + ": " + toastText()));
        QCOMPARE(toastText(), QStringLiteral("TK_NothingChanged"));
    }
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(journalCount("OstrelAddUserLogRequestMessage"), logsBefore);
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_harness->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    // The row comparison above looks at the database; this one compares what the platform hands
    // out, so a value changed only in its answers is found too.
    const QJsonObject stored = storedServers();
    for (const QString &uid : seeded.keys())
        QVERIFY2(stored[uid] == seeded[uid],
            qPrintable(uid + ": " + QJsonDocument(stored[uid].toObject()).toJson(QJsonDocument::Compact)));
}

// The backup column covers both the backup and the recover button, which only the CMU shows. An
// empty run environment means that the label has to stay empty.
void TestServerManageWidget::tabsOfEachKind_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("hasBackup");
    QTest::addColumn<QString>("runEnvironment");
    QTest::newRow("CMU") << "CMU" << QStringList { "TK_Performance", "TK_User", "TK_Device" } << true << "";
    QTest::newRow("MDU") << "MDU" << QStringList { "TK_Performance", "TK_DispenseVideo" } << false << "";
    QTest::newRow("YXA") << "Analysis 1" << QStringList { "TK_Performance", "TK_SnapInfo" } << false << "TK_CPU";
}

void TestServerManageWidget::tabsOfEachKind()
{
    QFETCH(QString, server);
    QFETCH(QStringList, tabs);
    QFETCH(bool, hasBackup);
    ServerManageWidget page;
    click(page, server);
    QCOMPARE(tabTitles(page), tabs);
    // isHidden() is used because the page is never shown here: isVisible() would be false for each
    // child, whatever the page had decided.
    QCOMPARE(!child<QPushButton>(page, "pushButtonBack")->isHidden(), hasBackup);
    QCOMPARE(!child<QPushButton>(page, "pushButtonRecover")->isHidden(), hasBackup);
    QCOMPARE(child<QLineEdit>(page, "lineEditServName")->text(), server);
    // A load's run environment shows for an analysis server alone.
    emit page.findChild<PerformanceInServWidget *>()->yxaRunEnvUpdate(2);
    // The signal carried 2, which reads TK_CPU on the analysis server and leaves the label empty
    // on the other two kinds.
    QTEST(child<QLabel>(page, "labelYxaRunEnvValue")->text(), "runEnvironment");
    // A CU or NRU changes nothing but the run environment's labels.
    click(page, QStringLiteral("Branch CU"));
    // The tabs and the name still belong to the server clicked before.
    QCOMPARE(tabTitles(page), tabs);
    QCOMPARE(child<QLineEdit>(page, "lineEditServName")->text(), server);
}

// The stored value leads the list, followed by those of 7, 30 and 1 that differ from it: 30 gives
// 30, 7, 1 without a second 30, and 15 gives 15, 7, 30, 1.
void TestServerManageWidget::logSaveDays_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("days");
    QTest::newRow("30") << "30" << QList<int> { 30, 7, 1 };
    QTest::newRow("15") << "15" << QList<int> { 15, 7, 30, 1 };
}

void TestServerManageWidget::logSaveDays()
{
    QFETCH(QString, value);
    QFETCH(QList<int>, days);
    // The value is stored through the manager before the page exists, so the page has to read it
    // from the platform. The request carries a name as well; giving the current one lets later
    // slots still find the server as MDU.
    OstrelModifyServerParamRequestMessage change;
    change.setUID("MDU-0001");
    change.setName("MDU");
    change.addServerParam("LogReserve", value.toStdString());
    OstrelModifyServerParamResponseMessage changed;
    QVERIFY(KPTClientServerManager::getInstance()->modifyServParam(change, changed));
    ServerManageWidget page;
    click(page, QStringLiteral("MDU"));
    auto *box = child<QComboBox>(page, "comboBoxLogSaveDay");
    QList<int> listed;
    // The item data holds the bare number of days, while the item text adds the unit, as in "15
    // TK_Day".
    for (int i = 0; i < box->count(); ++i)
        listed << box->itemData(i).toInt();
    QCOMPARE(listed, days);
    QCOMPARE(box->itemText(0), value + " TK_Day");
}

void TestServerManageWidget::logLevelIsReadAndSaved()
{
    OstrelModifyServerParamRequestMessage change;
    change.setUID("YXA-0002");
    change.setName("Analysis2");
    change.addServerParam("LogLevel", "x:4,y:7");
    OstrelModifyServerParamResponseMessage changed;
    QVERIFY(KPTClientServerManager::getInstance()->modifyServParam(change, changed));
    ServerManageWidget page;
    click(page, QStringLiteral("Analysis2"));
    auto *level = child<QComboBox>(page, "comboBoxLogLevel");
    // The first pair decides: x:4 shows as Warning, although y has 7, which is the level of Debug.
    QCOMPARE(level->currentText(), QStringLiteral("TK_Warning"));
    page.on_pushButtonEdit_clicked();
    level->setCurrentText(QStringLiteral("TK_Debug"));
    page.on_pushButtonSave_clicked();
    QVERIFY(!page.isEditing());
    // Saving writes the chosen level to each name in the value: from x:4,y:7, choosing Debug makes
    // x:7,y:7. The names and their order stay.
    QCOMPARE(parameters("YXA-0002").at("LogLevel"), std::string("x:7,y:7"));
    QCOMPARE(journalCount("OstrelModifyServerParamRequestMessage") > 0, true);
    QCOMPARE(ServerManageWidget::makeLogLevelValue("a:7,b:7", 3), QStringLiteral("a:3,b:3"));

    // The same request is sent again with x:5 added. The page, still open, shows the new level
    // only after its refresh. Reading 5 gives TK_Error here, while saving TK_Error writes 3, as
    // the log level row of saveSendsAndStoresOneField shows.
    change.addServerParam("LogLevel", "x:5");
    QVERIFY(KPTClientServerManager::getInstance()->modifyServParam(change, changed));
    page.on_pushButtonRefresh_clicked();
    QCOMPARE(level->currentText(), QStringLiteral("TK_Error"));
}

namespace {

// The rows of the servers' parameters and the servers document, each
// row's text to its rowid: a row deleted and inserted again shows a new
// rowid.
QMap<QString, qint64> serverRowIds(const QString &dataDir)
{
    QMap<QString, qint64> rows;
    const QString connection = QStringLiteral("server-rowids");
    {
        // The inner block ends the life of the query and the database object before
        // removeDatabase(), which must not be called while either still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataDir + QStringLiteral("/platform.db"));
        // Opened read-only, since the running platform works on the same file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // If the file cannot be opened the map stays empty, and the caller's check for rows fails.
        if (db.open()) {
            QSqlQuery q(db);
            // The key is the row's full text, such as "server|LogLevel|x:5", so a changed value
            // shows as a missing old key and a new one. Rowids of the two tables may coincide,
            // which does no harm as they are the map's values.
            q.exec(QStringLiteral("SELECT rowid, server_id || '|' || key || '|' || value FROM servers_parameters "
                                  "UNION ALL SELECT rowid, name || '|' || body FROM documents WHERE name = 'servers'"));
            while (q.next())
                rows.insert(q.value(1).toString(), q.value(0).toLongLong());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

} // namespace

// A save that changes one parameter writes that row alone: every other
// parameter row and the servers document keep their rows.
void TestServerManageWidget::changedParameterKeepsTheOtherRows()
{
    // Relies on the LogLevel that logLevelIsReadAndSaved stored for this server: the changed row
    // is reported by its old text, so it must exist before the save.
    ServerManageWidget page;
    click(page, QStringLiteral("Analysis2"));
    page.on_pushButtonEdit_clicked();
    auto *level = child<QComboBox>(page, "comboBoxLogLevel");
    // Picks an index that surely differs from the current one: 0 becomes 1, and each other index
    // becomes 0. An unchanged level would send nothing.
    level->setCurrentIndex(level->currentIndex() == 0 ? 1 : 0);
    const QMap<QString, qint64> before = serverRowIds(m_harness->dataDir());
    QVERIFY(!before.isEmpty());
    const int saves = journalCount("OstrelModifyServerParamRequestMessage");
    page.on_pushButtonSave_clicked();
    QVERIFY(!page.isEditing());
    QCOMPARE(journalCount("OstrelModifyServerParamRequestMessage"), saves + 1);
    const QMap<QString, qint64> after = serverRowIds(m_harness->dataDir());
    QStringList changed;
    for (auto it = before.begin(); it != before.end(); ++it) {
        // A changed value leaves its old text without an entry, giving -1; a row deleted and
        // inserted with the same text gives another rowid. Both count as changed.
        if (after.value(it.key(), -1) != it.value())
            changed << it.key();
    }
    QCOMPARE(changed.size(), 1);
    QVERIFY2(changed.first().contains(QLatin1String("|LogLevel|")), qPrintable(changed.join("; ")));
    // An equal number of rows shows that the new value replaced the old one and was not added
    // beside it.
    QCOMPARE(after.size(), before.size());
}

void TestServerManageWidget::serverWithoutLogLevelKeepsNone()
{
    ServerManageWidget page;
    QStandardItem *nru = itemOf(page, QStringLiteral("NRU"));
    QVERIFY(nru);
    page.slotServTreeItemClicked(nru->index()); // an NRU keeps the details shown
    page.on_pushButtonRefresh_clicked(); // ... until a refresh
    QCOMPARE(child<QLineEdit>(page, "lineEditServName")->text(), QStringLiteral("NRU"));
    // Without a stored level the box has no items at all, so there is no default that a save could
    // write back.
    QCOMPARE(child<QComboBox>(page, "comboBoxLogLevel")->count(), 0);
    page.on_pushButtonEdit_clicked();
    // The name is changed because an unchanged save sends nothing and would prove nothing about
    // LogLevel. The server stays "Recorder" from here on, so later slots cannot find it as NRU.
    child<QLineEdit>(page, "lineEditServName")->setText(QStringLiteral("Recorder"));
    page.on_pushButtonSave_clicked();
    const auto pairs = parameters("NRU-0001");
    QVERIFY(pairs.find("LogLevel") == pairs.end());
    // Finding LogReserve shows that the parameters were really read, so the missing LogLevel is
    // not just an empty answer.
    QCOMPARE(pairs.at("LogReserve"), std::string("30"));
}

// The rows sit on both sides of each limit: names of 20 and 21 characters, days 0, 1, 3285 and
// 3286, ports 0, 1 and 65535. Port "012" is refused for its leading zero, although 12 would be in
// range.
void TestServerManageWidget::inputChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isValid");
    QTest::newRow("name of 20") << "lineEditServName" << QString(20, 'n') << true;
    QTest::newRow("name of 21") << "lineEditServName" << QString(21, 'n') << false;
    QTest::newRow("name with a space") << "lineEditServName" << "a b" << false;
    QTest::newRow("days 0") << "lineEditDataSaveDay" << "0" << false;
    QTest::newRow("days 3286") << "lineEditDataSaveDay" << "3286" << false;
    QTest::newRow("days 1") << "lineEditDataSaveDay" << "1" << true;
    QTest::newRow("days 3285") << "lineEditDataSaveDay" << "3285" << true;
    QTest::newRow("port 0") << "lineEditRemotePort" << "0" << false;
    QTest::newRow("port 012") << "lineEditRemotePort" << "012" << false;
    QTest::newRow("port 123456") << "lineEditRemotePort" << "123456" << false;
    QTest::newRow("port 1") << "lineEditRemotePort" << "1" << true;
    QTest::newRow("port 65535") << "lineEditRemotePort" << "65535" << true;
}

void TestServerManageWidget::inputChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, isValid);
    ServerManageWidget page;
    click(page, QStringLiteral("CMU"));
    page.on_pushButtonEdit_clicked();
    // A good address and port go in first, so that only the field under test can stop the save.
    // The tested text has to be set after them, or 80 would overwrite it in the port rows.
    child<QLineEdit>(page, "lineEditRemoteIp")->setText(QStringLiteral("192.0.2.1"));
    child<QLineEdit>(page, "lineEditRemotePort")->setText(QStringLiteral("80"));
    auto *edit = page.findChild<QLineEdit *>(field);
    edit->setText(text);
    const int before = journalCount("OstrelModifyServerParamRequestMessage");
    page.on_pushButtonSave_clicked();
    // A valid text sends a request and ends editing; a refused one sends none and keeps the page
    // in edit mode. As an unchanged save sends nothing either, a valid row must differ from what
    // the rows before it stored.
    QCOMPARE(journalCount("OstrelModifyServerParamRequestMessage") > before, isValid);
    QCOMPARE(page.isEditing(), !isValid);
    if (field == "lineEditDataSaveDay" && !isValid)
        QCOMPARE(edit->placeholderText(), QStringLiteral("TK_NumberRand 1-3285"));
    if (isValid && field == "lineEditServName") {
        // Back to the fixture's name for the other rows.
        page.on_pushButtonEdit_clicked();
        child<QLineEdit>(page, "lineEditServName")->setText(QStringLiteral("CMU"));
        page.on_pushButtonSave_clicked();
    }
}

void TestServerManageWidget::deleteGuards()
{
    ServerManageWidget page;
    const int before = journalCount("OstrelDeleteServerRequestMessage");
    click(page, QStringLiteral("CMU"));
    page.on_pushButtonDelete_clicked();
    QCOMPARE(toastText(), QStringLiteral("TK_CurCmuCanNotDelete"));
    click(page, QStringLiteral("MDU"));
    page.on_pushButtonDelete_clicked();
    QCOMPARE(toastText(), QStringLiteral("TK_OnlineServCanNotDelete"));
    // Both refusals come from the page itself, before a delete request is made.
    QCOMPARE(journalCount("OstrelDeleteServerRequestMessage"), before);
    // A failed read leaves no run state: the server counts as online.
    QVERIFY(m_harness->control({ "server", "--uid", "NRU-0002", "--state", "0" }));
    // The parameter read fails once. The first refresh below uses that failure up, so the page
    // does not know that the server is offline and has to refuse the delete.
    QVERIFY(m_harness->control(
        { "answer", "--class", "OstrelGetServerParamRequestMessage", "--code", "-6161", "--times", "1" }));
    QStandardItem *branchNru = itemOf(page, QStringLiteral("Branch NRU"));
    page.slotServTreeItemClicked(branchNru->index());
    page.on_pushButtonRefresh_clicked();
    page.on_pushButtonDelete_clicked();
    QCOMPARE(toastText(), QStringLiteral("TK_OnlineServCanNotDelete"));
    // Read again, offline: the delete goes out after the confirmation.
    page.on_pushButtonRefresh_clicked();
    page.on_pushButtonDelete_clicked();
    // Called directly in place of confirming in the dialog; until then no delete request may go
    // out.
    page.slot_confirmDelete();
    QCOMPARE(journalCount("OstrelDeleteServerRequestMessage"), before + 1);
    // The item is gone from the page's tree. The server is also gone from the platform for the
    // remaining slots, which must not use it.
    QVERIFY(!itemOf(page, QStringLiteral("Branch NRU")));
}

void TestServerManageWidget::domainRowDisablesTheButtons()
{
    ServerManageWidget page;
    click(page, QStringLiteral("Local domain"));
    for (const char *name : { "pushButtonEdit", "pushButtonSave", "pushButtonDelete", "pushButtonRefresh" })
        QVERIFY2(!child<QPushButton>(page, name)->isEnabled(), name);
    const int before = journalCount("OstrelGetServerParamRequestMessage");
    // Calling the slots directly passes by the disabled buttons, so this checks that the slots
    // themselves do nothing for a row that is no server.
    page.on_pushButtonRefresh_clicked();
    page.on_pushButtonSave_clicked();
    QCOMPARE(journalCount("OstrelGetServerParamRequestMessage"), before);
    // Clicking a server afterwards has to enable editing again, so the disabled state does not
    // stick.
    click(page, QStringLiteral("MDU"));
    QVERIFY(child<QPushButton>(page, "pushButtonEdit")->isEnabled());
}

void TestServerManageWidget::ownDomainIsShown()
{
    ServerManageWidget page;
    click(page, QStringLiteral("CMU"));
    QCOMPARE(child<QComboBox>(page, "comboBoxDomain")->currentText(), QStringLiteral("Local domain"));
    page.on_pushButtonRefresh_clicked();
    QStandardItem *cu = itemOf(page, QStringLiteral("Branch CU"));
    // This server belongs to the other domain, so the box has to follow the server shown and not
    // stay at the first domain. The refresh is needed because clicking a CU alone keeps the
    // previous details.
    page.slotServTreeItemClicked(cu->index());
    page.on_pushButtonRefresh_clicked();
    QCOMPARE(child<QComboBox>(page, "comboBoxDomain")->currentText(), QStringLiteral("Branch domain"));
}

void TestServerManageWidget::failedReadEmptiesTheDetails()
{
    ServerManageWidget page;
    click(page, QStringLiteral("CMU"));
    QVERIFY(!child<QLineEdit>(page, "lineEditServName")->text().isEmpty());
    // One failure is prepared for the next read of parameters, which is the one the click on MDU
    // makes.
    QVERIFY(m_harness->control(
        { "answer", "--class", "OstrelGetServerParamRequestMessage", "--code", "-6161", "--times", "1" }));
    click(page, QStringLiteral("MDU"));
    // The name must be empty: if the CMU's details stayed, they would stand under the selected MDU
    // and could be saved to it.
    QVERIFY(child<QLineEdit>(page, "lineEditServName")->text().isEmpty());
    QVERIFY(!child<QPushButton>(page, "pushButtonEdit")->isEnabled());
    const int before = journalCount("OstrelModifyServerParamRequestMessage");
    // Both slots are called although the edit button is disabled, and still no request may leave
    // the page.
    page.on_pushButtonEdit_clicked();
    page.on_pushButtonSave_clicked();
    QCOMPARE(journalCount("OstrelModifyServerParamRequestMessage"), before);
    // The failure is used up and MDU is still the selected server, so a refresh alone brings its
    // details and the edit button back.
    page.on_pushButtonRefresh_clicked();
    QCOMPARE(child<QLineEdit>(page, "lineEditServName")->text(), QStringLiteral("MDU"));
    QVERIFY(child<QPushButton>(page, "pushButtonEdit")->isEnabled());
}

void TestServerManageWidget::editModeIgnoresClicksAndShows()
{
    ServerManageWidget page;
    page.show();
    // Showing the page starts the refresh only after a delay, so the state is polled.
    QTRY_VERIFY(page.isRefreshRunning());
    click(page, QStringLiteral("MDU"));
    page.on_pushButtonEdit_clicked();
    // Editing stops the timer, since a refresh would overwrite what is being typed.
    QVERIFY(!page.isRefreshRunning());
    child<QLineEdit>(page, "lineEditServName")->setText(QStringLiteral("Typed"));
    // While editing, a click on another server must not load its details over the typed name.
    click(page, QStringLiteral("CMU"));
    QCOMPARE(child<QLineEdit>(page, "lineEditServName")->text(), QStringLiteral("Typed"));
    page.hide();
    page.show();
    // Past the after-show step: a timer of its delay, started now, ends after it.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QVERIFY(!page.isRefreshRunning());
    QCOMPARE(child<QLineEdit>(page, "lineEditServName")->text(), QStringLiteral("Typed"));
    // Cancelling drops the typed text, brings back the stored name and starts the timer again.
    page.on_pushButtonCancel_clicked();
    QVERIFY(page.isRefreshRunning());
    QCOMPARE(child<QLineEdit>(page, "lineEditServName")->text(), QStringLiteral("MDU"));
    // Hiding stops the refresh; showing restarts the timer without a rebuild.
    page.hide();
    QVERIFY(!page.isRefreshRunning());
    const int before = journalCount("OstrelGetDomainServerRequestMessage");
    page.show();
    QTRY_VERIFY(page.isRefreshRunning());
    // An equal count of domain reads shows that the tree was not loaded again. The check comes
    // after the timer is seen running, so the step after the show has already happened.
    QCOMPARE(journalCount("OstrelGetDomainServerRequestMessage"), before);
}

void TestServerManageWidget::secondDomainServerStaysSelected()
{
    ServerManageWidget page;
    click(page, QStringLiteral("Branch CU"));
    // Rebuilds twice, because the second rebuild starts from the selection the first one restored
    // and would reveal one that was lost on the way.
    page.slotUpdateServerTree();
    page.slotUpdateServerTree();
    // The page's own uid and the row marked in the tree are checked apart, as one could survive a
    // rebuild without the other.
    QCOMPARE(page.getCurServerUID(), QStringLiteral("CU-0001"));
    QCOMPARE(child<QTreeView>(page, "treeView")->currentIndex().data().toString(), QStringLiteral("Branch CU"));
}

void TestServerManageWidget::runTimeText()
{
    ServerManageWidget page;
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5.
    QCOMPARE(page.formatRunTime(3725), QStringLiteral("1TK_Hour 2TK_Minute 5TK_Second"));
}


// Each field of a server alone: the request carries it and the platform
// stores it, and nothing else; a save that touches no field sends nothing.
// An analysis server shows every field (a log level read, the snapshots'
// days); its name changes last, the rows find it by its name. The platform
// keeps the servers' list as one document and their parameters as rows.
void TestServerManageWidget::saveSendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits
    QTest::addColumn<QString>("sent"); // "path=value" of the request's fields
    QTest::addColumn<QStringList>("stored"); // StoredValues::changesSince
    // Turns an empty edit or stored text into an empty list; a list holding one empty string would
    // count as an edit or a change.
    const auto row = [](const char *name, const QString &edit, const QString &sent, const QString &stored) {
        QTest::newRow(name) << (edit.isEmpty() ? QStringList() : QStringList { edit }) << sent
                            << (stored.isEmpty() ? QStringList() : QStringList { stored });
    };
    row("nothing", {}, {}, {});
    // The 3 is the place of this server in the stored list, counted from 0, so it depends on the
    // order of the demo's servers.
    row("remote address", "lineEditRemoteIp=10.0.8.1", "remote_ip=10.0.8.1", "documents.body.3.remote_ip = 10.0.8.1");
    row("remote port", "lineEditRemotePort=9100", "remote_port=9100", "documents.body.3.remote_port = 9100");
    // The numbers after "params" are places in the request: log level 0, log days 1 and snapshot
    // days 2. The request carries the other parameters too, yet only the changed one may alter a
    // stored row.
    row("log days", "comboBoxLogSaveDay=7 TK_Day", "params.1.value=7", "servers_parameters.value = 7");
    // Both names take the new level: CU:4,KPT:4 becomes CU:3,KPT:3.
    row("log level", "comboBoxLogLevel=TK_Error", "params.0.value=CU:3,KPT:3", "servers_parameters.value = CU:3,KPT:3");
    row("snapshot days", "lineEditDataSaveDay=45", "params.2.value=45", "servers_parameters.value = 45");
    row("name", "lineEditServName=AnalysisEast", "name=AnalysisEast", "documents.body.3.server_name = AnalysisEast");
}

void TestServerManageWidget::saveSendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QStringList, stored);
    // Without a stored level the box would be empty and the log level row would have nothing to
    // choose. The first row adds it, and the later rows find it there.
    if (!parameters("YXA-0001").count("LogLevel")) {
        OstrelModifyServerParamRequestMessage change;
        change.setUID("YXA-0001");
        change.setName("Analysis 1");
        change.addServerParam("LogLevel", "CU:4,KPT:4");
        OstrelModifyServerParamResponseMessage changed;
        QVERIFY(KPTClientServerManager::getInstance()->modifyServParam(change, changed));
    }
    // Created after the level is stored and before the save, so that only the save counts as a
    // change.
    const EditorSaveCheck check(*m_harness, "OstrelModifyServerParamRequestMessage");
    ServerManageWidget page;
    click(page, QStringLiteral("Analysis 1"));
    page.on_pushButtonEdit_clicked();
    QVERIFY(page.isEditing());
    // Gives an empty text if the edits could be made, otherwise the reason, which is reported
    // before a save is tried.
    const QString why = applyEditorEdits(&page, edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    forgetToasts();
    page.on_pushButtonSave_clicked();
    QVERIFY2(!page.isEditing(), qPrintable(toastText()));
    // The row without edits must send nothing; the others must send one save with the expected
    // field and store the expected change alone.
    const QString what = edits.isEmpty() ? check.nothingSent() : check.oneSave(sent, stored);
    QVERIFY2(what.isEmpty(), qPrintable(what));
    if (edits.isEmpty())
        QCOMPARE(toastText(), QStringLiteral("TK_NothingChanged"));
}

CORVANE_TEST_MAIN(TestServerManageWidget)
#include "tst_servermanagewidget.moc"

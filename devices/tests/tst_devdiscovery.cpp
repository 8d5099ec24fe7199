// LAN discovery over the demo platform's simulated LAN, the server choice
// and the add report with its retry.
#include "CorvaneTestMain.h"
#include "DevAddReportDialog.h"
#include "DevDiscoveryDialog.h"
#include "DevProgressDialog.h"
#include "DevicesHarness.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "ServerRelateDialog.h"
#include "TimerMarker.h"
#include "ZqTableView.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace DevicesHarness;

namespace {

// The lookup needs both the object name and the type to fit and gives null otherwise. Callers use
// the result unchecked, so a widget renamed in a dialog must be renamed here too.
template <typename W> W *child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QString::fromLatin1(name));
}

void setFields(DevDiscoveryDialog &dialog, const QString &user, const QString &password, const QString &first,
    const QString &last)
{
    // After the dialog's after-show step, which resets the search type and
    // its results.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    child<QLineEdit>(&dialog, "lineEditUserName")->setText(user);
    child<QLineEdit>(&dialog, "lineEditPassword")->setText(password);
    child<QLineEdit>(&dialog, "lineEditIpStart")->setText(first);
    child<QLineEdit>(&dialog, "lineEditIpEnd")->setText(last);
}

QStringList namesShown(DevDiscoveryDialog &dialog)
{
    QStringList names;
    for (int r = 0; r < dialog.table()->rowCount(); ++r)
        names.append(dialog.table()->getItemText(r, 1));
    return names;
}

// The devices of the fixture's LAN in 192.168.1.1 - 192.168.1.40.
constexpr int kDevicesInRange = 13;

// Waits until the client has received at least `reports` device reports
// since the log began, then ticks once by hand: the dialog takes them all.
bool tickAfterReports(DevDiscoveryDialog &dialog, const LogCapture &log, int reports)
{
    // The log counts from its creation, so thresholds add up over a test: one that waited for 13
    // reports asks next for 39, not for another 26. On a timeout the tick still runs, and the
    // false result fails the caller's QVERIFY.
    const bool isReceived = PlatformHarness::waitFor(
        [&] { return log.count(QStringLiteral("CuKPTClientDeviceManager:doRecvDevice")) >= reports; });
    // The searching tests set the dialog's own timer to an hour, so this direct call is what
    // brings reports into the table.
    dialog.slotCheckDeviceDiscoveryedTimer();
    return isReceived;
}

// Matches the text shown, so a name without a row is passed over silently and a name on several
// rows checks them all. Column 0 holds the check box.
void check(ZqTableView *table, const QStringList &names, int column = 1)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (names.contains(table->getItemText(r, column)))
            table->tableWidget()->item(r, 0)->setCheckState(Qt::Checked);
    }
}

OstrelDevice lanDevice(const QString &ip, int type)
{
    OstrelDevice device;
    device.set_device_ip(ip.toStdString());
    device.set_device_port(8000);
    device.set_device_name(("Retried " + ip).toStdString());
    device.set_device_authname("admin");
    device.set_device_authpassword("lan123");
    device.set_device_type_id(type);
    device.set_device_uid(("RETRY-" + ip).toStdString());
    device.set_device_state(-6047);
    device.set_group_id(1);
    return device;
}

} // namespace

// Tests start their platform through startPlatform instead of in init, because the seed may differ
// from test to test. Qt Test runs init and cleanup around each data row too, so a row does not
// inherit the platform of the row before.
class TestDevDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void inputChecks_data();
    void inputChecks();
    void countdownEndsTheSearch();
    void repeatedReportsShowOnce();
    void recordsAfterAStopStayOut();
    void alreadyAddedRowsCannotBeChecked();
    void serverChoice_data();
    void serverChoice();
    void refusedDeviceGoesToTheReport();
    void reportRetriesTheCheckedRows();

private:
    // The default is an empty std::function, which tests false, so the seed gets no further edit.
    void startPlatform(const std::function<void(QJsonObject &)> &edit = {});

    // Declared before the platform so that it is destroyed after it; cleanup keeps the same order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestDevDiscovery::startPlatform(const std::function<void(QJsonObject &)> &edit)
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_platform = std::make_unique<PlatformHarness>(writeSeed(m_dir->path(), [&edit](QJsonObject &fixture) {
        // This face device at .39 lies inside the range the tests search, so it is one of the 13
        // in kDevicesInRange. Its credentials, admin and lan123, are the ones the add tests type
        // in, and it is not on the platform yet, so it can be added.
        appendTo(fixture, "lan",
            QJsonObject { { "ip", "192.168.1.39" }, { "port", 8000 }, { "mac", "00:1a:2b:3c:4d:16" },
                { "typeId", 16 }, { "protocol", 2 }, { "channels", 1 }, { "name", "LAN face device" },
                { "uid", "LAN0016" }, { "model", "CV-1600" }, { "reachable", true }, { "onPlatform", false },
                { "deviceUser", "admin" }, { "devicePassword", "lan123" } });
        // Runs last, so the caller's edit sees the fixture with the face device in it.
        if (edit)
            edit(fixture);
    }));
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->control({ "search", "--interval", "50" }));
    QVERIFY(m_platform->login());
}

void TestDevDiscovery::init()
{
    forgetToasts();
}

void TestDevDiscovery::cleanup()
{
    m_platform.reset();
    m_dir.reset();
}

// Field and placeholder are filled together for input that verifyInputs must refuse, and are empty
// together for input it accepts.
void TestDevDiscovery::inputChecks_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("placeholder"); // empty: every field passes
    QTest::newRow("both addresses empty") << "admin" << "" << "" << "" << "";
    QTest::newRow("last empty") << "admin" << "192.168.1.1" << "" << "lineEditIpEnd" << "TK_IpEndEmpty";
    QTest::newRow("first empty") << "admin" << "" << "192.168.1.1" << "lineEditIpStart" << "TK_IpStartEmpty";
    QTest::newRow("last below first")
        << "admin" << "192.168.1.20" << "192.168.1.10" << "lineEditIpEnd" << "TK_IpEndLessThanStart";
    QTest::newRow("other subnets") << "admin" << "10.0.0.1" << "192.168.0.1" << "" << "";
    // The boundary pair: 23 characters still pass, 24 are refused.
    QTest::newRow("user of 23") << QString(23, 'u') << "" << "" << "" << "";
    QTest::newRow("user of 24") << QString(24, 'u') << "" << "" << "lineEditUserName" << "TK_StrCanNotMoreThen23";
}

void TestDevDiscovery::inputChecks()
{
    QFETCH(QString, user);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, field);
    QFETCH(QString, placeholder);
    startPlatform();
    DevDiscoveryDialog dialog;
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditUserName")->text(), QString("admin"));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditPassword")->text(), QString());
    setFields(dialog, user, "lan123", first, last);
    QCOMPARE(dialog.verifyInputs(), placeholder.isEmpty());
    if (!field.isEmpty())
        QCOMPARE(dialog.findChild<QLineEdit *>(field)->placeholderText(), placeholder);
}

void TestDevDiscovery::countdownEndsTheSearch()
{
    startPlatform();
    DevDiscoveryDialog dialog;
    // An hour keeps the dialog's timer from firing during the test, so the countdown moves only
    // with the calls below, whatever the machine's speed.
    dialog.setTickIntervalForTest(3600 * 1000);
    std::vector<OstrelDevice> failed;
    dialog.showDiscovery(&failed);
    setFields(dialog, "admin", "lan123", "", "");
    dialog.on_pushButtonDiscovery_clicked();
    auto *label = child<QLabel>(&dialog, "labelTimeCount");
    QCOMPARE(label->text(), QString("(20s)"));
    // Twenty ticks bring the label from 20s to 0s with the search still on. It is the 21st tick,
    // the one that starts from zero, that ends the search and shows the toast.
    for (int tick = 1; tick <= 20; ++tick)
        dialog.slotCheckDeviceDiscoveryedTimer();
    QCOMPARE(label->text(), QString("(0s)"));
    QVERIFY(dialog.isSearching());
    dialog.slotCheckDeviceDiscoveryedTimer();
    QVERIFY(!dialog.isSearching());
    QCOMPARE(toastText(), QString("TK_SearchFinished"));
}

void TestDevDiscovery::repeatedReportsShowOnce()
{
    startPlatform();
    QVERIFY(m_platform->control({ "search", "--repeat" }));
    DevDiscoveryDialog dialog;
    dialog.setTickIntervalForTest(3600 * 1000);
    std::vector<OstrelDevice> failed;
    dialog.showDiscovery(&failed);
    setFields(dialog, "admin", "lan123", "192.168.1.1", "192.168.1.40");
    LogCapture log;
    dialog.on_pushButtonDiscovery_clicked();
    // The platform reports every device again and again: repeats within a
    // tick and against the rows of earlier ticks.
    QVERIFY(tickAfterReports(dialog, log, kDevicesInRange));
    // The count is cumulative: this waits for 39 reports in all, three times the 13 devices,
    // before the second tick has to drop the repeats.
    QVERIFY(tickAfterReports(dialog, log, 3 * kDevicesInRange));
    QStringList names = namesShown(dialog);
    // Thirteen rows with thirteen distinct names rule out both a doubled and a lost device.
    QCOMPARE(names.size(), 13);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 13);
    // Reports keep coming while a filter keeps them out of the table.
    auto *result = child<QComboBox>(&dialog, "comboBoxResult");
    result->setCurrentIndex(result->findData(-6007));
    QVERIFY(tickAfterReports(dialog, log, 4 * kDevicesInRange));
    // The first entry lifts the filter again. The reports taken in meanwhile must not have added
    // rows to the full list.
    result->setCurrentIndex(0);
    names = namesShown(dialog);
    QCOMPARE(names.size(), 13);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 13);
}

void TestDevDiscovery::recordsAfterAStopStayOut()
{
    startPlatform();
    QVERIFY(m_platform->control({ "search", "--after-stop" }));
    DevDiscoveryDialog dialog;
    dialog.setTickIntervalForTest(3600 * 1000);
    std::vector<OstrelDevice> failed;
    dialog.showDiscovery(&failed);
    setFields(dialog, "admin", "lan123", "192.168.1.1", "192.168.1.40");
    LogCapture log;
    dialog.on_pushButtonDiscovery_clicked();
    QVERIFY(tickAfterReports(dialog, log, kDevicesInRange));
    dialog.on_pushButtonDiscovery_clicked(); // stop
    QVERIFY(!dialog.isSearching());
    // The staged batch of three lands in the manager's list.
    const int afterStop = kDevicesInRange + 3;
    // Waiting for 13 + 3 = 16 reports without a tick makes sure the late records have arrived
    // before the next search begins; otherwise the test could pass without them.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return log.count(QStringLiteral("CuKPTClientDeviceManager:doRecvDevice")) >= afterStop; }));
    setFields(dialog, "admin", "lan123", "192.168.2.1", "192.168.2.10");
    dialog.on_pushButtonDiscovery_clicked();
    // Report 17 is the first beyond those of the stopped search. The table must then show its
    // device and none of the 16 earlier records.
    QVERIFY(tickAfterReports(dialog, log, afterStop + 1));
    QCOMPARE(namesShown(dialog), QStringList { "Other subnet" });
}

void TestDevDiscovery::alreadyAddedRowsCannotBeChecked()
{
    startPlatform();
    DevDiscoveryDialog dialog;
    dialog.setTickIntervalForTest(3600 * 1000);
    std::vector<OstrelDevice> failed;
    dialog.showDiscovery(&failed);
    setFields(dialog, "admin", "lan123", "192.168.1.1", "192.168.1.40");
    LogCapture log;
    dialog.on_pushButtonDiscovery_clicked();
    QVERIFY(tickAfterReports(dialog, log, kDevicesInRange));
    auto *result = child<QComboBox>(&dialog, "comboBoxResult");
    result->setCurrentIndex(result->findData(-6007));
    QCOMPARE(dialog.table()->rowCount(), 2);
    // Qt offers a check box only where the item has a CheckStateRole value. An invalid variant
    // means the row has no box at all, which is more than being unchecked.
    for (int r = 0; r < dialog.table()->rowCount(); ++r)
        QVERIFY(!dialog.table()->tableWidget()->item(r, 0)->data(Qt::CheckStateRole).isValid());
    // The count follows the rows shown: other tests add devices from this same LAN, but the filter
    // keeps those out of the table and so out of the count.
    QCOMPARE(dialog.availableCount(), 0);
    QCOMPARE(child<QLabel>(&dialog, "labelDeviceValidate")->text(), QString("0"));
}

void TestDevDiscovery::serverChoice_data()
{
    QTest::addColumn<int>("analysisServers");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("isAsking");
    QTest::addColumn<int>("yxaId"); // of the face device's add
    // The -1 is not compared, because the test returns once the server question is open.
    QTest::newRow("two servers, face device") << 2 << QStringList { "LAN face device" } << true << -1;
    QTest::newRow("two servers, recorders only") << 2 << QStringList { "LAN device 1", "LAN device 7" } << false << 0;
    // A single server leaves nothing to ask, so its id 4 goes into the request directly.
    QTest::newRow("one server, face device") << 1 << QStringList { "LAN face device" } << false << 4;
    QTest::newRow("no server, face device") << 0 << QStringList { "LAN face device" } << false << 0;
}

void TestDevDiscovery::serverChoice()
{
    QFETCH(int, analysisServers);
    QFETCH(QStringList, checked);
    QFETCH(bool, isAsking);
    QFETCH(int, yxaId);
    startPlatform([analysisServers](QJsonObject &fixture) {
        QJsonArray servers;
        int kept = 0;
        for (const QJsonValue &v : fixture.value("servers").toArray()) {
            // The short circuit lets kept++ run for type code 5 alone, so other servers stay and
            // do not use up the limit. With a limit of 1, the first such server compares 0 >= 1
            // and stays, the second 1 >= 1 and is dropped.
            if (v.toObject().value("server_type_code").toInt() == 5 && kept++ >= analysisServers)
                continue;
            servers.append(v);
        }
        fixture.insert("servers", servers);
    });
    DevDiscoveryDialog dialog;
    dialog.setTickIntervalForTest(3600 * 1000);
    std::vector<OstrelDevice> failed;
    dialog.showDiscovery(&failed);
    setFields(dialog, "admin", "lan123", "192.168.1.1", "192.168.1.40");
    LogCapture log;
    dialog.on_pushButtonDiscovery_clicked();
    QVERIFY(tickAfterReports(dialog, log, kDevicesInRange));
    check(dialog.table(), checked);
    // Without a question the add finishes inside the click call, so the spy must be connected
    // before it.
    QSignalSpy finished(&dialog, &DevDiscoveryDialog::signalAddDeviceFinised);
    dialog.on_pushButtonAdd_clicked();
    QCOMPARE(dialog.serverDialog()->isVisible(), isAsking);
    if (isAsking) {
        // Both servers are on offer, and no add may finish while the question is open.
        QCOMPARE(dialog.serverDialog()->yxaCombo()->count(), 2);
        QCOMPARE(finished.count(), 0);
        return;
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    // The platform writes its journal line after the answer leaves.
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->journalOf("OstrelAddDeviceRequestMessage").size(), checked.size(), 20000);
    // As the total above equals the checked devices, an equal count here means each request
    // carried the expected id.
    QCOMPARE(countJournal(*m_platform, "OstrelAddDeviceRequestMessage", QString("\"yxa_id\":%1").arg(yxaId)),
        checked.size());
}

void TestDevDiscovery::refusedDeviceGoesToTheReport()
{
    startPlatform();
    // Refuses the second add request alone, so of the three devices checked below exactly one
    // should reach the failed list.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelAddDeviceRequestMessage", "--code", "-6047", "--nth", "2" }));
    DevDiscoveryDialog dialog;
    dialog.setTickIntervalForTest(3600 * 1000);
    std::vector<OstrelDevice> failed;
    dialog.showDiscovery(&failed);
    setFields(dialog, "admin", "lan123", "192.168.1.1", "192.168.1.40");
    LogCapture log;
    dialog.on_pushButtonDiscovery_clicked();
    QVERIFY(tickAfterReports(dialog, log, kDevicesInRange));
    check(dialog.table(), { "LAN device 1", "LAN device 6", "LAN device 7" });
    QSignalSpy finished(&dialog, &DevDiscoveryDialog::signalAddDeviceFinised);
    dialog.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(int(failed.size()), 1);
    QCOMPARE(failed.front().get_device_state(), -6047);
}

void TestDevDiscovery::reportRetriesTheCheckedRows()
{
    startPlatform();
    QVERIFY(m_platform->login("fieldtech", "fieldtech123"));
    // Rows are addressed by index below, so the order matters: .3 is row 0, .18 row 1 and .21 row
    // 2.
    std::vector<OstrelDevice> failed
        = { lanDevice("192.168.1.3", 2), lanDevice("192.168.1.18", 1), lanDevice("192.168.1.21", 2) };
    DevAddReportDialog report;
    report.openDialog(&failed);
    ZqTableView *table = report.table();
    QCOMPARE(table->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        QVERIFY(table->tableWidget()->item(r, 0)->data(Qt::CheckStateRole).isValid());
    table->tableWidget()->item(0, 0)->setCheckState(Qt::Checked);
    table->tableWidget()->item(2, 0)->setCheckState(Qt::Checked);

    // Stays -1 if the progress dialog is not found, which then fails the comparison with 2.
    int progressTotal = -1;
    // A zero interval timer fires whenever the event loop turns. The whole add runs inside one
    // call, so this is how the test reads the progress dialog while that call is still handling
    // events.
    QTimer watch;
    connect(&watch, &QTimer::timeout, &report, [&]() {
        if (auto *progress = report.findChild<DevProgressDialog *>())
            progressTotal = progress->totalText().toInt();
    });
    watch.start(0);
    report.on_pushButtonAdd_clicked();
    watch.stop();
    QCOMPARE(progressTotal, 2);
    const QJsonArray adds = m_platform->journalOf("OstrelAddDeviceRequestMessage");
    QCOMPARE(adds.size(), 2);
    QCOMPARE(countJournal(*m_platform, "OstrelAddDeviceRequestMessage", "192.168.1.3"), 1);
    QCOMPARE(countJournal(*m_platform, "OstrelAddDeviceRequestMessage", "192.168.1.21"), 1);
    QCOMPARE(table->getItemText(0, 5), QString("TK_AddSuccess"));
    // Success takes the check box away, so this row can no longer be picked for another retry,
    // while the row left out keeps its box.
    QVERIFY(!table->tableWidget()->item(0, 0)->data(Qt::CheckStateRole).isValid());
    QVERIFY(table->tableWidget()->item(1, 0)->data(Qt::CheckStateRole).isValid());
    // The retried devices reach the restricted user's own role.
    QCOMPARE(countJournal(*m_platform, "OstrelModifyRoleRequestMessage", "\"user\":\"fieldtech\""), 2);
}

CORVANE_TEST_MAIN(TestDevDiscovery)
#include "tst_devdiscovery.moc"

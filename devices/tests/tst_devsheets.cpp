// Device-list workbooks: row checks, import with its result workbook,
// export and template, and a round trip into a fresh platform.
#include "CorvaneTestMain.h"
#include "CuKPTClientDeviceManager.h"
#include "DevExportDialog.h"
#include "DevManageWidget.h"
#include "DeviceSheet.h"
#include "DevicesHarness.h"
#include "ExcelHelper.h"
#include "KptClient.h"
#include "KptClientOrgaManager.h"
#include "ZqTableView.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace DevicesHarness;

namespace {

// The eight columns in the order the import reads them. The tests write this as the first row of
// each workbook, and mid(0, 7) drops the organization column.
const QVariantList kHeader = { "name", "type", "ip", "port", "user", "password", "protocol", "orga" };

// Cells follow the order of kHeader. Only name, address and port vary, so a row passes or fails on
// those alone. The organization stays empty.
QVariantList row(const QString &name, const QString &ip, const QString &port = "8000")
{
    return { name, "1", ip, port, "admin", "pass1", "2", "" };
}

// Shortens the waits after showing and for toasts to 10 ms, and puts both refreshes at 60 seconds,
// well past the 10-second waits of the tests, so a refresh does not mix into what they count.
DevManageWidget::Intervals quick()
{
    DevManageWidget::Intervals intervals;
    intervals.afterShowMs = 10;
    intervals.toastMs = 10;
    intervals.firstRefreshMs = 60000;
    intervals.secondRefreshMs = 60000;
    return intervals;
}

// Readable and writable by its owner, by nobody else.
bool isOwnerOnly(const QString &path)
{
    // Collects every group and other bit; one of them set is enough to fail. With Unix modes, 0600
    // passes and 0640 fails on ReadGroup. The owner's execute bit is not looked at.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    return (permissions & others) == 0 && (permissions & QFileDevice::ReadOwner)
        && (permissions & QFileDevice::WriteOwner);
}

// The part of a device that has to survive export and import. The organization is held by its full
// name, not its id, so lists from two platforms can be compared.
struct Kept {
    QString name, ip, orga;
    int port, type;
    bool operator==(const Kept &o) const
    {
        return name == o.name && ip == o.ip && orga == o.orga && port == o.port && type == o.type;
    }
};

// Resolves group ids through the organization manager as it stands at the time of the call, so a
// list must be taken while its own platform is still logged in.
QList<Kept> keptOf(const std::vector<OstrelDevice> &devices)
{
    QList<Kept> kept;
    for (const OstrelDevice &d : devices)
        kept.append({ QString::fromStdString(d.get_device_name()), QString::fromStdString(d.get_device_ip()),
            KptClientOrgaManager::getInstance()->getOrgaFullName(d.get_group_id()), d.get_device_port(),
            d.get_device_type_id() });
    // Import may add devices in another order, so both lists are sorted before they are compared.
    // Equal names have no fixed order between them, so the comparison relies on distinct names.
    std::sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.name < b.name; });
    return kept;
}

} // namespace

// Each test gets a freshly started platform from init() and may replace it by calling start() with
// an edit of the seed. The platform goes away in cleanup(), also after a failed test.
class TestDevSheets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowChecks_data();
    void rowChecks();
    void resultNameIsXlsx();
    void sheetOfSevenColumnsAddsNothing();
    void importKeepsRowNumbersAndReportsFailures();
    void refusedAddIsNoSuccess();
    void exportHeadersAndRights();
    void exportedDevicesComeBack();

private:
    void start(const std::function<void(QJsonObject &)> &edit = {});

    // Lives as long as the test object and is shared by all tests, which is why each one writes
    // under file names of its own.
    QTemporaryDir m_dir;
    // Declared before m_platform: members are destroyed in reverse order, so the platform goes
    // before the folder that holds its seed.
    std::unique_ptr<QTemporaryDir> m_seedDir;
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestDevSheets::start(const std::function<void(QJsonObject &)> &edit)
{
    // Ends the old platform first. Assigning the new one directly would construct it while the old
    // one still ran, and the folder with the old seed is replaced on the next line.
    m_platform.reset();
    m_seedDir = std::make_unique<QTemporaryDir>();
    // Without an edit no seed file is written and the harness gets a null path.
    m_platform = std::make_unique<PlatformHarness>(edit ? writeSeed(m_seedDir->path(), edit) : QString());
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
}

void TestDevSheets::init()
{
    forgetToasts();
    start();
}

void TestDevSheets::cleanup()
{
    m_platform.reset();
}

void TestDevSheets::rowChecks_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("error"); // empty: passes
    const QStringList good = { "Cam", "1", "192.168.1.30", "8000", "admin", "pw", "2", "" };
    // Copies the good row and changes one cell, so a failing row can fail only for the column it
    // names.
    auto with = [&good](int column, const QString &value) {
        QStringList cells = good;
        cells[column] = value;
        return cells;
    };
    QTest::newRow("good") << good << "";
    QTest::newRow("address 300") << with(2, "192.168.1.300") << "ip error";
    QTest::newRow("port 0") << with(3, "0") << "port error";
    // Would read as 12, a port in range, but the leading zero alone is enough to refuse it.
    QTest::newRow("port 012") << with(3, "012") << "port error";
    QTest::newRow("type 1001") << with(1, "1001") << "device type error";
    QTest::newRow("type -1") << with(1, "-1") << "device type error";
    // Text that is no number counts as type 0, and 0 is accepted, while -1 and 1001 are refused.
    QTest::newRow("type text reads 0") << with(1, "camera") << "";
    // Cuts the last cell, which is empty in the good row too: the number of cells is checked, not
    // only their content.
    QTest::newRow("seven cells") << QStringList(good.mid(0, 7)) << "line size error";
}

void TestDevSheets::rowChecks()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, error);
    std::vector<OstrelDevice> devices;
    QString why;
    // The return value, the message and the list have to agree: a good row returns true, leaves
    // the message empty and appends one device; a bad one appends nothing.
    QCOMPARE(DevManageWidget::processLine(cells, devices, "100_1", why), error.isEmpty());
    QCOMPARE(why, error);
    QCOMPARE(int(devices.size()), error.isEmpty() ? 1 : 0);
}

void TestDevSheets::resultNameIsXlsx()
{
    // The result is written as .xlsx even when the source was .xls. Only the file name is
    // compared, not the folder.
    QCOMPARE(QFileInfo(DevManageWidget::importResultPath("/data/devices.xls")).fileName(),
        QString("Import_Result_devices.xlsx"));
}

void TestDevSheets::sheetOfSevenColumnsAddsNothing()
{
    const QString path = m_dir.path() + "/seven.xlsx";
    // Header and rows all lack the organization column, so each row fails on its size and no
    // device is left to add.
    QVERIFY(ExcelHelper::getInstance()->setExcel(
        path, { kHeader.mid(0, 7), row("A", "10.40.0.1").mid(0, 7), row("B", "10.40.0.2").mid(0, 7) }));
    DevManageWidget page;
    page.setIntervalsForTest(quick());
    // This answer is there only to be left unused. The empty offeredPaths() below shows that no
    // save dialog was opened when there was nothing to report.
    answerFileDialogs({ m_dir.path() + "/never.xlsx" });
    page.slotImportFileSelected(path);
    QCOMPARE(toastText(), QString("TK_SeleteFileNoDevToAdd"));
    QVERIFY(offeredPaths().isEmpty());
    QCOMPARE(m_platform->journalOf("OstrelAddDeviceRequestMessage").size(), 0);
}

void TestDevSheets::importKeepsRowNumbersAndReportsFailures()
{
    const QString path = m_dir.path() + "/devices.xlsx";
    QVERIFY(ExcelHelper::getInstance()->setExcel(path,
        { kHeader, row("First", "10.40.0.1"), row("Bad", "10.40.0.300"), row("Third", "10.40.0.3") }));
    const QString resultPath = m_dir.path() + "/result.xlsx";
    DevManageWidget page;
    page.setIntervalsForTest(quick());
    // Has to be set before the import starts, because the save dialog opens while the slot is
    // still running.
    answerFileDialogs({ resultPath });
    page.slotImportFileSelected(path);
    QCOMPARE(QFileInfo(offeredPaths().value(0)).fileName(), QString("Import_Result_devices.xlsx"));

    const QJsonArray adds = m_platform->journalOf("OstrelAddDeviceRequestMessage");
    // Only the two good rows reach the platform; the bad one is stopped by the row check.
    QCOMPARE(adds.size(), 2);
    const QString first = QJsonDocument(adds.at(0).toObject()).toJson(QJsonDocument::Compact);
    const QString third = QJsonDocument(adds.at(1).toObject()).toJson(QJsonDocument::Compact);
    QVERIFY2(QRegularExpression("\"device_uid\":\"\\d+_1\"").match(first).hasMatch(), qPrintable(first));
    // The uid ends in the row's number in the sheet, not in a count of the adds: the bad second
    // row still uses up number 2, so the second add ends in _3.
    QVERIFY2(QRegularExpression("\"device_uid\":\"\\d+_3\"").match(third).hasMatch(), qPrintable(third));

    QVariantList header;
    const QList<QVariantList> result = ExcelHelper::getInstance()->getExcelList(resultPath, header);
    // The result lists the added devices first and the failed rows after them, so sheet order 1,
    // 2, 3 comes back as First, Third, Bad. Cell 8 is the outcome, appended after the eight input
    // columns.
    QCOMPARE(result.size(), 3);
    QCOMPARE(result.at(0).at(0).toString(), QString("First"));
    QCOMPARE(result.at(0).at(8).toString(), QString("TK_Success"));
    QCOMPARE(result.at(1).at(0).toString(), QString("Third"));
    QCOMPARE(result.at(2).at(0).toString(), QString("Bad"));
    QCOMPARE(result.at(2).at(8).toString(), QString("ip error"));
    QVERIFY(isOwnerOnly(resultPath));
    // One row failed its checks: no plain success.
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QString("TK_ImportCompleted 2/3"), 10000);
    QCOMPARE(toastKind(), 2);
}

void TestDevSheets::refusedAddIsNoSuccess()
{
    const QString path = m_dir.path() + "/refused.xlsx";
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, { kHeader, row("One", "10.40.1.1"), row("Two", "10.40.1.2") }));
    // Makes the platform refuse an add with this code. Both rows pass the row checks, so the 1/2
    // below can only come from the refused answer.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelAddDeviceRequestMessage", "--code", "-6047" }));
    DevManageWidget page;
    page.setIntervalsForTest(quick());
    // An empty answer stands for a cancelled save dialog. The summary toast has to appear even so.
    answerFileDialogs({ QString() });
    page.slotImportFileSelected(path);
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QString("TK_ImportCompleted 1/2"), 10000);
    QCOMPARE(toastKind(), 2);
}

void TestDevSheets::exportHeadersAndRights()
{
    // Replaces the platform from init() with one that knows exactly two device types, so the
    // header text can be compared in full.
    start([](QJsonObject &fixture) {
        QJsonObject types = fixture.value("types").toObject();
        types.insert("device_types",
            QJsonArray { QJsonObject { { "id", 1 }, { "device_type_code", 1 }, { "device_type_name", "IPC" } },
                QJsonObject { { "id", 2 }, { "device_type_code", 2 }, { "device_type_name", "DVR" } } });
        // QJsonObject hands out copies, so the changed object must be put back or the edit is
        // lost.
        fixture.insert("types", types);
    });
    QString protocols;
    QString types;
    getDeviceTemplateHeaders(protocols, types);
    QCOMPARE(types, QString("TK_DevType(1:IPC 2:DVR)"));

    DevManageWidget page;
    page.setIntervalsForTest(quick());
    DeviceFilterParam filter;
    filter.name = "DVR";
    page.slotStartFilterSearch(filter);
    // The filter leaves one row in the table, yet the export below is expected to hold all devices
    // of the user: it does not follow the filter.
    QCOMPARE(page.table()->rowCount(), 1);
    const QString path = m_dir.path() + "/export.xlsx";
    page.slotStartExportDevices(path);
    QVariantList header;
    const QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    QCOMPARE(rows.size(), int(KptClient::getInstance()->getCurUserDevices().size()));
    QCOMPARE(header.at(1).toString(), QString("TK_DevType(1:IPC 2:DVR)"));
    QVERIFY(isOwnerOnly(path));
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QString("TK_ExportSuccess"), 10000);

    // A folder that is a file: the write fails and says so.
    forgetToasts();
    // The file exported above serves as the folder here. The failure is checked without waiting,
    // so the toast must be set before the slot returns.
    page.slotStartExportDevices(path + "/below.xlsx");
    QCOMPARE(toastText(), QString("TK_ExportFailed"));
    QCOMPARE(toastKind(), 2);

    // The template: the header alone, organization marked optional.
    DevExportDialog dialog;
    QSignalSpy written(&dialog, &DevExportDialog::signalExportTmpSuccess);
    answerFileDialogs({ m_dir.path() + "/template.xlsx" });
    dialog.on_pushButtonExportTemplet_clicked();
    QCOMPARE(written.count(), 1);
    // Empties the header left from the export, so the check on column 7 can only pass with what
    // the template holds.
    header.clear();
    QVERIFY(ExcelHelper::getInstance()->getExcelList(m_dir.path() + "/template.xlsx", header).isEmpty());
    QCOMPARE(header.at(7).toString(), QString("TK_Groupid(TK_Optional)"));
}

void TestDevSheets::exportedDevicesComeBack()
{
    const QString path = m_dir.path() + "/all.xlsx";
    // Taken before start() below, which replaces the platform these devices and organization names
    // come from.
    const QList<Kept> exported = keptOf(KptClient::getInstance()->getCurUserDevices());
    {
        // The block ends the page before the platform under it is replaced.
        DevManageWidget page;
        page.setIntervalsForTest(quick());
        page.slotStartExportDevices(path);
    }
    start([](QJsonObject &fixture) {
        fixture.insert("devices", QJsonArray());
        QJsonArray roles;
        for (const QJsonValue &v : fixture.value("roles").toArray()) {
            QJsonObject role = v.toObject();
            // Roles that list channels would still refer to the removed devices, so those lists
            // are emptied too. A role whose channels value is neither array nor object keeps it as
            // it is.
            if (role.value("channels").isArray() || role.value("channels").isObject())
                role.insert("channels", QJsonObject { { "privileges", QJsonArray() }, { "deviceIds", QJsonArray() } });
            roles.append(role);
        }
        fixture.insert("roles", roles);
    });
    // Without this check, devices left over from the seed could make the comparison below pass
    // without any import.
    QVERIFY(KptClient::getInstance()->getCurUserDevices().empty());
    DevManageWidget page;
    page.setIntervalsForTest(quick());
    answerFileDialogs({ QString() });
    page.slotImportFileSelected(path);
    QCOMPARE(keptOf(KptClient::getInstance()->getCurUserDevices()), exported);
}

// The class has Q_OBJECT and lives in a .cpp file, so the moc output has to be included after it;
// without that, linking fails.
CORVANE_TEST_MAIN(TestDevSheets)
#include "tst_devsheets.moc"

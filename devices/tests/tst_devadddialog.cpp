// The add and modify dialog on the demo platform: field checks, the P2P
// protocol, the type question of -6024, modify keeping type codes, strategies
// only after a stored change, restricted users, and device ids read from QR
// and Code 128 pictures.
#define ZX_USE_UTF8
#include "CorvaneTestMain.h"
#include "CuKPTClientDeviceManager.h"
#include "CuKPTClientUserManager.h"
#include "DevAddDialog.h"
#include "DevManageWidget.h"
#include "DevicesHarness.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "KptClient.h"
#include "OstrelJson.h"
#include "ZqMessageDialog.h"
#include "ZqTableView.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace DevicesHarness;

namespace {

// Searches all levels below parent by object name. The result is null when either the name or the
// type W does not match, so the names passed in have to be the dialog's own object names.
template <typename W> W *child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QString::fromLatin1(name));
}

// Types the four text fields the tests share and leaves port, protocol, type and organization as
// openDialog() or an earlier choice set them. A test that wants another port or type sets it
// separately.
void fill(DevAddDialog &dialog, const QString &name, const QString &ip, const QString &user,
    const QString &password)
{
    child<QLineEdit>(&dialog, "lineEditDevName")->setText(name);
    child<QLineEdit>(&dialog, "lineEditDevIp")->setText(ip);
    child<QLineEdit>(&dialog, "lineEditDevUsername")->setText(user);
    child<QLineEdit>(&dialog, "lineEditDevPassword")->setText(password);
}

// Picks the type by the text the combo box shows, which here is the translation key. With an
// unknown text findText() gives -1, and the box is left with nothing selected.
void chooseType(DevAddDialog &dialog, const QString &typeName)
{
    auto *types = child<QComboBox>(&dialog, "comboBoxDevType");
    types->setCurrentIndex(types->findText(typeName));
}

// Draws text as a black and white picture that a decoder can read: a QR code is asked for at 240 x
// 240, any other format at 400 x 120. The margin keeps a blank border around the code, and UTF-8
// lets the QR code carry Chinese text.
QImage codePicture(ZXing::BarcodeFormat format, const std::string &text)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(format)
                                        .setEncoding(ZXing::CharacterSet::UTF8)
                                        .setMargin(10)
                                        .encode(text, format == ZXing::BarcodeFormat::QRCode ? 240 : 400,
                                            format == ZXing::BarcodeFormat::QRCode ? 240 : 120);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

// Reads the names from column 1 of the page's table and returns the first matching row, or -1 when
// the device is not listed.
int rowOfName(DevManageWidget &page, const QString &name)
{
    for (int r = 0; r < page.table()->rowCount(); ++r) {
        if (page.table()->getItemText(r, 1) == name)
            return r;
    }
    return -1;
}

// Reads the label placed in column 5 of the device's row. A missing row or label gives an empty
// string, so a test that polls for a state just tries again until the page has caught up.
QString stateOf(DevManageWidget &page, const QString &name)
{
    const int row = rowOfName(page, name);
    auto *label = row < 0 ? nullptr : qobject_cast<QLabel *>(page.table()->tableWidget()->cellWidget(row, 5));
    return label ? label->text() : QString();
}

// Looks in the client's own copy of the devices, which carries the passwords, unlike
// listedDevice() below. An unknown name gives a default device, so a caller that depends on a
// match checks the name for emptiness.
OstrelDevice cachedDevice(const QString &name)
{
    for (const OstrelDevice &device : KptClient::getInstance()->getCurUserDevices()) {
        if (QString::fromStdString(device.get_device_name()) == name)
            return device;
    }
    return OstrelDevice();
}

// A device as the device page lists it and hands it to the dialog: with no
// password.
OstrelDevice listedDevice(const QString &name)
{
    std::vector<OstrelDevice> listed;
    // The same arguments list all 20 seeded devices in seededDevicesSaveUnchanged(), so any of
    // them can be found by name here.
    CuKPTClientDeviceManager::getInstance()->listDevices(1, 100, -1, -1, QString(), listed);
    for (const OstrelDevice &device : listed) {
        if (QString::fromStdString(device.get_device_name()) == name)
            return device;
    }
    return OstrelDevice();
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, so normally each row has a demo
// platform of its own with a logged-in client. The rows of modifySendsAndStoresOneField() are the
// exception and run one after another on the same platform. Most tests open a dialog, click its
// button and then compare the journal, the stored devices and the toasts with what was expected.
class TestDevAddDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyFieldsSendNothing_data();
    void emptyFieldsSendNothing();
    void p2pProtocolSendsTheIdAsAddress();
    void wrongTypeAsksWhichToKeep_data();
    void wrongTypeAsksWhichToKeep();
    void modifyKeepsTheTypeCode();
    void mediaServerChangeIsStored();
    void seededDevicesSaveUnchanged();
    void modifySendsAndStoresOneField_data();
    void modifySendsAndStoresOneField();
    void strategiesFollowOnlyAStoredModify_data();
    void strategiesFollowOnlyAStoredModify();
    void restrictedUserAddsToHisRole();
    void userWithoutDeviceManagementIsRefused();
    void codePicturesFillTheDeviceId_data();
    void codePicturesFillTheDeviceId();

private:
    // Null between tests that do not share it; init() fills it before the test body runs.
    std::unique_ptr<PlatformHarness> m_platform;
    // The test whose rows share m_platform: each row leaves the platform
    // as the next one expects it.
    QByteArray m_platformSharedBy;
    // Holds the code pictures. It lives as long as the test object, so files written by the _data
    // function are still there when the rows run.
    QTemporaryDir m_dir;
};

// Either keeps the platform of the previous row or starts a new one, logs in and clears what the
// toasts said. A row that keeps the platform also keeps its login, journal and stored changes.
void TestDevAddDialog::init()
{
    const QByteArray test = QTest::currentTestFunction();
    if (m_platform && test == m_platformSharedBy)
        return;
    // An empty name marks a platform meant for one row, which cleanup() then removes. Another test
    // whose rows should share a platform has to be named here, and its rows must not depend on an
    // empty journal.
    m_platformSharedBy = test == "modifySendsAndStoresOneField" ? test : QByteArray();
    // After the last shared row the old platform still exists. The new one is built before the
    // assignment destroys the old, so for a moment both are alive.
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    // Makes added devices come online after 50 ms, which wrongTypeAsksWhichToKeep() waits for.
    QVERIFY(m_platform->control({ "device-online-delay", "--ms", "50" }));
    QVERIFY(m_platform->login());
    // Comes last, so a toast from the login or an earlier test is not taken for one of this test.
    forgetToasts();
}

// Keeps a shared platform only while its rows pass. If the "address" row fails, the name is
// cleared as well, so init() starts a new platform for "port" instead of continuing on a
// half-changed one.
void TestDevAddDialog::cleanup()
{
    if (m_platformSharedBy.isEmpty() || QTest::currentTestFailed()) {
        m_platform.reset();
        m_platformSharedBy.clear();
    }
}

// Each row spoils one field of a complete form and names the placeholder that reports it. Four
// rows empty a required field; the other two give a port above 65535 (99999) and one with a
// leading zero (012).
void TestDevAddDialog::emptyFieldsSendNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("name") << "lineEditDevName" << "" << "TK_DevNameEmpty";
    QTest::newRow("address") << "lineEditDevIp" << "" << "TK_DevIpEmpty";
    QTest::newRow("user") << "lineEditDevUsername" << "" << "TK_DevUsernameEmpty";
    QTest::newRow("password") << "lineEditDevPassword" << "" << "TK_DevPasswordEmpty";
    QTest::newRow("port beyond 65535") << "lineEditDevPort" << "99999" << "TK_DevPortInvalidate";
    QTest::newRow("port with a leading zero") << "lineEditDevPort" << "012" << "TK_DevPortInvalidate";
}

void TestDevAddDialog::emptyFieldsSendNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    DevAddDialog dialog;
    dialog.openDialog(OstrelOperatorAdd, nullptr);
    // All fields are valid first, so the one overwritten below is the sole reason for a refusal.
    fill(dialog, "New camera", "10.30.0.1", "admin", "pass1");
    auto *edit = dialog.findChild<QLineEdit *>(field);
    edit->setText(text);
    child<QPushButton>(&dialog, "pushButtonAdd")->click();
    QCOMPARE(edit->placeholderText(), placeholder);
    // The platform is new for this row, so any add in its journal would come from this click.
    QCOMPARE(m_platform->journalOf("OstrelAddDeviceRequestMessage").size(), 0);
}

void TestDevAddDialog::p2pProtocolSendsTheIdAsAddress()
{
    DevAddDialog dialog;
    dialog.openDialog(OstrelOperatorAdd, nullptr);
    auto *protocols = child<QComboBox>(&dialog, "comboBoxProtocol");
    protocols->setCurrentIndex(protocols->findText("TK_ProtocolOnvif"));
    // isHidden() reports the field's own setting, while isVisible() would also depend on whether
    // its parents are shown.
    QVERIFY(child<QLineEdit>(&dialog, "lineEditDevIp")->isHidden());
    QVERIFY(!child<QLineEdit>(&dialog, "lineEditP2PDevId")->isHidden());
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditDevIp")->text(), QString("127.0.0.1"));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditDevPort")->text(), QString("30001"));
    fill(dialog, "P2P camera", "127.0.0.1", "admin", "pass1");
    child<QLineEdit>(&dialog, "lineEditP2PDevId")->setText("P2PID0042");
    // The spy has to exist before the click: requests are synchronous, so the signal is emitted
    // while click() is still running.
    QSignalSpy saved(&dialog, &DevAddDialog::signalAddDeviceFinised);
    child<QPushButton>(&dialog, "pushButtonAdd")->click();
    QCOMPARE(saved.count(), 1);
    QCOMPARE(countJournal(*m_platform, "OstrelAddDeviceRequestMessage", "\"device_ip\":\"P2PID0042\""), 1);
}

// The user chooses Nvr and the platform reports Dvr. Yes stores the reported code 2, no stores the
// chosen code 5.
void TestDevAddDialog::wrongTypeAsksWhichToKeep_data()
{
    QTest::addColumn<bool>("isKeepingReported");
    QTest::addColumn<int>("storedType");
    QTest::newRow("yes: the reported type") << true << 2;
    QTest::newRow("no: the chosen type") << false << 5;
}

// Adds a device with the wrong type through the page, answers the question and follows the second
// request. Both answers end in a stored device; they differ in the type it is stored with.
void TestDevAddDialog::wrongTypeAsksWhichToKeep()
{
    QFETCH(bool, isKeepingReported);
    QFETCH(int, storedType);
    DevManageWidget page;
    DevManageWidget::Intervals intervals;
    // Set before the add, so its toast and refreshes use them. Both refreshes, at 300 ms and 3000
    // ms, fall well within the 20 seconds waited at the end.
    intervals.toastMs = 10;
    intervals.firstRefreshMs = 300;
    intervals.secondRefreshMs = 3000;
    page.setIntervalsForTest(intervals);
    // This is the page's own dialog and not a separate one, because the last check looks for the
    // new device in the page's table.
    DevAddDialog &dialog = *page.addDialog();
    page.on_pushButtonManu_clicked();
    chooseType(dialog, "DB.OstrelDeviceType.DeviceTypeName.Nvr");
    fill(dialog, "LAN recorder", "192.168.1.3", "admin", "lan123");
    child<QLineEdit>(&dialog, "lineEditDevPort")->setText("8000");
    child<QPushButton>(&dialog, "pushButtonAdd")->click();

    // The click has returned with the question still open, so the test can read its text and
    // answer by emitting one of its signals.
    ZqMessageDialog *question = dialog.questionDialog();
    QVERIFY(question->isVisible());
    const QString message = child<QLabel>(question, "labelMessage")->text();
    QVERIFY2(message.contains("DB.OstrelDeviceType.DeviceTypeName.Nvr")
            && message.contains("DB.OstrelDeviceType.DeviceTypeName.Dvr"),
        qPrintable(message));
    if (isKeepingReported)
        emit question->signalConfirmed();
    else
        emit question->signalCanceled();

    QVERIFY(!dialog.isVisible());
    QCOMPARE(toastText(), QString("TK_AddSuccess"));
    const QJsonArray adds = m_platform->journalOf("OstrelAddDeviceRequestMessage");
    // The first add is the one that raised the question and the second is the one sent after the
    // answer, so adds.last() is the request to examine.
    QCOMPARE(adds.size(), 2);
    const QString resent = QJsonDocument(adds.last().toObject()).toJson(QJsonDocument::Compact);
    QVERIFY2(resent.contains("\"checkDevType\":false"), qPrintable(resent));
    QVERIFY2(resent.contains(QString("\"device_type_id\":%1").arg(storedType)), qPrintable(resent));
    QCOMPARE(cachedDevice("LAN recorder").get_device_type_id(), storedType);
    // The platform logs in to it; the first soft refresh shows it online.
    QTRY_VERIFY_WITH_TIMEOUT(stateOf(page, "LAN recorder").contains("TK_Online"), 20000);
}

// Renames a device of type 9 and leaves everything else alone. The modify request must still carry
// 9, so opening a device in the dialog and saving it does not turn it into another type.
void TestDevAddDialog::modifyKeepsTheTypeCode()
{
    const OstrelDevice fisheye = listedDevice("Fisheye camera 8");
    QCOMPARE(fisheye.get_device_type_id(), 9);
    DevAddDialog dialog;
    dialog.openDialog(OstrelOperatorChange, &fisheye);
    child<QLineEdit>(&dialog, "lineEditDevName")->setText("Fisheye camera renamed");
    QSignalSpy saved(&dialog, &DevAddDialog::signalAddDeviceFinised);
    child<QPushButton>(&dialog, "pushButtonUpdate")->click();
    // On failure the toast text is printed, since it tells why the save did not go through.
    QVERIFY2(saved.count() == 1, qPrintable(toastText()));
    QCOMPARE(countJournal(*m_platform, "OstrelModifyDeviceRequestMessage", "\"device_type_id\":9"), 1);
}

// A device's media server chosen in the editor is what the platform stores
// and what the editor shows when opened again; one that is no media server
// of the platform is refused, not taken as saved.
void TestDevAddDialog::mediaServerChangeIsStored()
{
    // Lists the devices anew at each call, so the checks after a save do not look at the record
    // the dialog was given.
    const auto stored = [] {
        std::vector<OstrelDevice> devices;
        CuKPTClientDeviceManager::getInstance()->listDevices(1, 100, -1, -1, QString(), devices);
        for (const OstrelDevice &device : devices) {
            if (device.get_device_name() == "Fisheye camera 8")
                return device;
        }
        return OstrelDevice();
    };
    OstrelDevice fisheye = stored();
    // The device starts with id 0, so any id above 0 chosen below is a real change.
    QCOMPARE(fisheye.get_mdu_id(), 0);
    DevAddDialog dialog;
    dialog.openDialog(OstrelOperatorChange, &fisheye);
    auto *servers = child<QComboBox>(&dialog, "comboBoxMDU");
    QVERIFY(servers->count() > 1);
    servers->setCurrentIndex(servers->count() - 1);
    const int chosen = servers->currentData().toInt();
    QVERIFY(chosen > 0);
    // This save has a typed password as well; the "media server" row of
    // modifySendsAndStoresOneField() changes the server alone.
    child<QLineEdit>(&dialog, "lineEditDevPassword")->setText("devPass8");
    QSignalSpy saved(&dialog, &DevAddDialog::signalAddDeviceFinised);
    child<QPushButton>(&dialog, "pushButtonUpdate")->click();
    QCOMPARE(saved.count(), 1);
    fisheye = stored();
    QCOMPARE(fisheye.get_mdu_id(), chosen);
    // A second dialog opened with the newly listed record shows the stored choice; the first one
    // could merely still show what was selected in it.
    DevAddDialog again;
    again.openDialog(OstrelOperatorChange, &fisheye);
    QCOMPARE(child<QComboBox>(&again, "comboBoxMDU")->currentData().toInt(), chosen);

    // Goes straight to the manager, as the dialog's list offers no such server. The call must
    // report failure, and the id stored before must remain.
    OstrelDevice unknown = fisheye;
    unknown.set_mdu_id(987);
    QVERIFY(!CuKPTClientDeviceManager::getInstance()->updateDevice(unknown));
    QCOMPARE(stored().get_mdu_id(), chosen);
}

// Every device of the demo, as the device page lists it (without its
// password), passes the dialog's own checks, and saved unchanged it sends
// nothing: no request, no operation log entry, no stored row changed, its
// channels and stored password kept; the dialog just closes.
void TestDevAddDialog::seededDevicesSaveUnchanged()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    std::vector<OstrelDevice> seeded;
    QVERIFY(manager->listDevices(1, 100, -1, -1, QString(), seeded));
    // The checks below run over this list, so a short or empty one must not pass.
    QCOMPARE(seeded.size(), size_t(20));
    QHash<int, std::string> passwords;
    for (const OstrelDevice &device : KptClient::getInstance()->getCurUserDevices()) {
        QVERIFY(!device.get_device_authpassword().empty());
        passwords.insert(device.get_id(), device.get_device_authpassword());
    }
    // A repeated id would overwrite its entry, so 20 entries mean 20 distinct devices, each with a
    // password.
    QCOMPARE(passwords.size(), 20);
    const QStringList fields { "id", "device_name", "device_type_id", "device_ip", "device_port",
        "access_protocol", "device_authname", "group_id", "yxa_id", "mdu_id" };
    // Requests still under way are finished first; otherwise their rows or log entries would look
    // like effects of the saves below.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
    // Log entries may exist already, so the count is compared with this one and not with zero.
    const int logsBefore = m_platform->journalOf("OstrelAddUserLogRequestMessage").size();
    for (const OstrelDevice &device : seeded) {
        const QString name = QString::fromStdString(device.get_device_name());
        DevAddDialog dialog;
        dialog.openDialog(OstrelOperatorChange, &device);
        QVERIFY(dialog.isVisible());
        QSignalSpy saved(&dialog, &DevAddDialog::signalAddDeviceFinised);
        child<QPushButton>(&dialog, "pushButtonUpdate")->click();
        // A refused field states its reason in its placeholder. These are gathered just for the
        // failure message, which then names the device and the field.
        QStringList refusals;
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
            if (!edit->placeholderText().isEmpty())
                refusals << edit->objectName() + ": " + edit->placeholderText();
        }
        QVERIFY2(!dialog.isVisible(), qPrintable(name + ": " + refusals.join("; ") + " " + toastText()));
        // The signal stands for a stored change, so a dialog that closes without one must not emit
        // it.
        QCOMPARE(saved.count(), 0);
    }
    // Waits again before the journal is read, so a request sent late by a save would be noticed.
    QVERIFY(PlatformHarness::settleRequests());
    QVERIFY(m_platform->journalOf("OstrelModifyDeviceRequestMessage").isEmpty());
    QCOMPARE(m_platform->journalOf("OstrelAddUserLogRequestMessage").size(), logsBefore);
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    std::vector<OstrelDevice> stored;
    QVERIFY(manager->listDevices(1, 100, -1, -1, QString(), stored));
    QCOMPARE(stored.size(), seeded.size());
    // Compares by position, which relies on both lists having the same order; id is among the
    // compared fields, so a shifted list fails.
    for (size_t i = 0; i < stored.size(); ++i) {
        const QJsonObject before = ostrel::recordToJson(seeded[i]);
        const QJsonObject after = ostrel::recordToJson(stored[i]);
        for (const QString &field : fields + QStringList { "input_number" })
            QVERIFY2(after.value(field) == before.value(field),
                qPrintable(QString::fromStdString(seeded[i].get_device_name()) + ": " + field));
    }
    // Lists and the journal hide passwords; the channel records of a login
    // carry them: the client's copy kept them, and so did the platform.
    for (bool isLoggedInAgain : { false, true }) {
        if (isLoggedInAgain)
            QVERIFY(m_platform->login());
        QHash<int, std::string> now;
        for (const OstrelDevice &device : KptClient::getInstance()->getCurUserDevices())
            now.insert(device.get_id(), device.get_device_authpassword());
        QVERIFY2(now == passwords, isLoggedInAgain ? "the platform's passwords" : "the client's passwords");
    }
}

// Each field of a modify alone: the request carries it and the platform
// stores it, and nothing else; a save that touches no field sends nothing,
// logs nothing and changes no stored row. The rows share one platform:
// each changes its field to a value no other row leaves there.
void TestDevAddDialog::modifySendsAndStoresOneField_data()
{
    // A row names a device, the edits to make, the field expected in the request and the stored
    // values expected to differ. A new row needs a value that no earlier row has left in its
    // field, or the dialog would see no change and send nothing.
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits
    QTest::addColumn<QString>("sent"); // "field=value" of the request's device, empty: not shown
    QTest::addColumn<QStringList>("stored"); // StoredValues::changesSince
    QTest::addColumn<QStringList>("alsoWritten"); // tables a change adds to on purpose
    constexpr int kFace = 14; // "Face device 16 14", on analysis server 5
    const auto row = [](const char *name, int device, const QStringList &edits, const QString &sent,
                         const QStringList &stored, const QStringList &also = {}) {
        QTest::newRow(name) << device << edits << sent << stored << also;
    };
    // With no edits the test takes the branch that expects no request.
    row("nothing", kFace, {}, {}, {});
    row("name", kFace, { "lineEditDevName=Gate camera" }, "device_name=Gate camera",
        { "devices.name = Gate camera" });
    row("address", kFace, { "lineEditDevIp=10.20.0.124" }, "device_ip=10.20.0.124", { "devices.ip = 10.20.0.124" });
    row("port", kFace, { "lineEditDevPort=8014" }, "device_port=8014", { "devices.port = 8014" });
    row("user", kFace, { "lineEditDevUsername=fitter" }, "device_authname=fitter", { "devices.auth_user = fitter" });
    // The journal masks passwords: the stored one shows it went.
    row("password", kFace, { "lineEditDevPassword=newPass14" }, {}, { "devices.auth_password = newPass14" });
    // The two dashes belong to the text of the entry, which stands for organization 4.
    row("organization", kFace, { "comboBoxOrga=--South Campus" }, "group_id=4", { "devices.org_id = 4" });
    // Another protocol sets the port to its own default: typed back.
    row("protocol", kFace, { "comboBoxProtocol=TK_ProtocolGB", "lineEditDevPort" }, "access_protocol=4",
        { "devices.protocol = 4" });
    // The new server's default strategies follow the change.
    row("analysis server", kFace, { "comboBoxYXA=Analysis 1" }, "yxa_id=4", { "devices.yxa_id = 4" },
        { "snapshots_compare_params" });
    // Kept beside the device, in a row of its own made by the first change.
    row("media server", kFace, { "comboBoxMDU=MDU" }, "mdu_id=2",
        { "device_extras.device_id = 14", "device_extras.mdu_id = 2" });
    // The type shows but is not changed while modifying.
}

// Applies a row's edits to the listed device, saves, and lets EditorSaveCheck compare request and
// storage with the row. Any further stored change, beyond the tables in alsoWritten, fails the
// row.
void TestDevAddDialog::modifySendsAndStoresOneField()
{
    QFETCH(int, deviceId);
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, alsoWritten);
    // As the device page lists it.
    std::vector<OstrelDevice> listed;
    QVERIFY(CuKPTClientDeviceManager::getInstance()->listDevices(1, 100, -1, -1, QString(), listed));
    const auto found = std::find_if(
        listed.begin(), listed.end(), [&](const OstrelDevice &d) { return d.get_id() == deviceId; });
    QVERIFY(found != listed.end());
    // Created before the save as the state to compare with. The shared platform already holds
    // requests and changes of earlier rows, which must not count for this one.
    const EditorSaveCheck check(*m_platform, "OstrelModifyDeviceRequestMessage");
    DevAddDialog dialog;
    // The dialog gets a pointer into listed, which is declared earlier and so outlives it.
    dialog.openDialog(OstrelOperatorChange, &*found);
    const QString why = applyEditorEdits(&dialog, edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QSignalSpy saved(&dialog, &DevAddDialog::signalAddDeviceFinised);
    child<QPushButton>(&dialog, "pushButtonUpdate")->click();
    QVERIFY2(!dialog.isVisible(), qPrintable(toastText()));
    QCOMPARE(saved.count(), edits.isEmpty() ? 0 : 1);
    if (edits.isEmpty()) {
        const QString what = check.nothingSent();
        QVERIFY2(what.isEmpty(), qPrintable(what));
        return;
    }
    // The prefix leads to the first device of the request: the port row looks for
    // device_info.devices.0.device_port=8014. An empty value stays empty, as for the password, and
    // then no field of the request is compared.
    const QString what = check.oneSave(sent.isEmpty() ? sent : "device_info.devices.0." + sent, stored, alsoWritten);
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

void TestDevAddDialog::strategiesFollowOnlyAStoredModify_data()
{
    QTest::addColumn<bool>("isRefused");
    QTest::newRow("stored") << false;
    QTest::newRow("refused") << true;
}

// Moves a face device to another analysis server and counts the strategy requests that follow.
// They belong to the new server, so they may go out once the modify is stored, and not after a
// refusal.
void TestDevAddDialog::strategiesFollowOnlyAStoredModify()
{
    QFETCH(bool, isRefused);
    const OstrelDevice face = listedDevice("Face device 16 14");
    QCOMPARE(face.get_device_type_id(), 16);
    // Makes the platform answer the modify with -6047, the code a user without device management
    // gets.
    if (isRefused)
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelModifyDeviceRequestMessage", "--code", "-6047" }));
    DevAddDialog dialog;
    dialog.openDialog(OstrelOperatorChange, &face);
    auto *yxa = child<QComboBox>(&dialog, "comboBoxYXA");
    QVERIFY(yxa->isEnabled());
    // Another analysis server than the device's own.
    yxa->setCurrentIndex(yxa->findText(face.get_yxa_id() == 5 ? "Analysis 1" : "Analysis 2"));
    QVERIFY(yxa->currentData().toInt() != face.get_yxa_id());
    child<QPushButton>(&dialog, "pushButtonUpdate")->click();
    // Holds for both rows: the refusal comes from the platform, so the request was sent.
    QCOMPARE(m_platform->journalOf("OstrelModifyDeviceRequestMessage").size(), 1);
    // The strategies, if any, went with the click (synchronous requests).
    const int strategies = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size();
    // Zero is required after a refusal, at least one after a stored change; the count is printed
    // on failure.
    QVERIFY2(isRefused ? strategies == 0 : strategies > 0, qPrintable(QString::number(strategies)));
}

// Adding a device as a restricted user takes a second step, a role change that gives his role the
// new channels. The test checks that this request was made in his name and then reads the role
// back.
void TestDevAddDialog::restrictedUserAddsToHisRole()
{
    // Replaces the login made by init().
    QVERIFY(m_platform->login("fieldtech", "fieldtech123"));
    DevAddDialog dialog;
    dialog.openDialog(OstrelOperatorAdd, nullptr);
    fill(dialog, "Installer camera", "10.30.0.7", "admin", "pass1");
    QSignalSpy saved(&dialog, &DevAddDialog::signalAddDeviceFinised);
    child<QPushButton>(&dialog, "pushButtonAdd")->click();
    QCOMPARE(saved.count(), 1);
    QCOMPARE(countJournal(*m_platform, "OstrelModifyRoleRequestMessage", "\"user\":\"fieldtech\""), 1);
    const QJsonArray roles = m_platform->journalOf("OstrelModifyRoleRequestMessage");
    QVERIFY(!roles.isEmpty());
    // The last result also covers what followed the add, so a failed role change would show here.
    QCOMPARE(CuKPTClientDeviceManager::getInstance()->getLastResult(), 0);
    const OstrelDevice added = cachedDevice("Installer camera");
    QVERIFY(!added.get_device_name().empty());
    // His role holds the new channels with what its menus carry: live view
    // (live view, PTZ, talk) and devices (nothing), never playback or
    // download, which a later unchanged save of the role would take away.
    constexpr int kInstallersRole = 11;
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage held;
    QVector<Node> nodes;
    QVERIFY(CuKPTClientUserManager::getInstance()->getRoleChannel(kInstallersRole, role, held, nodes));
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(added.get_id(), channels);
    // Without channels the loop below would check nothing and the test would pass.
    QVERIFY(!channels.empty());
    const auto &privileges = held.device_channel_privilege.channel_privileges;
    for (const OstrelChannel &channel : channels) {
        std::set<int> ids;
        // A channel the role does not hold leaves ids empty, so it fails the comparison and is
        // named by its uid.
        const auto onChannel = privileges.find(channel.get_id());
        if (onChannel != privileges.end()) {
            for (const OstrelChannelPrivilege &privilege : onChannel->second)
                ids.insert(privilege.get_id());
        }
        // The sets must be equal, so an extra privilege fails just as a missing one does.
        QVERIFY2(ids == (std::set<int> { 1, 3, 4 }), channel.get_channel_uid().c_str());
    }
}

// The form is complete, so the dialog's field checks pass and the refusal is about the user's
// rights: result -6047, a toast of kind 3 and no saved signal.
void TestDevAddDialog::userWithoutDeviceManagementIsRefused()
{
    QVERIFY(m_platform->login("operator", "operator123"));
    DevAddDialog dialog;
    dialog.openDialog(OstrelOperatorAdd, nullptr);
    fill(dialog, "Operator camera", "10.30.0.8", "admin", "pass1");
    QSignalSpy saved(&dialog, &DevAddDialog::signalAddDeviceFinised);
    child<QPushButton>(&dialog, "pushButtonAdd")->click();
    QCOMPARE(saved.count(), 0);
    QCOMPARE(CuKPTClientDeviceManager::getInstance()->getLastResult(), -6047);
    QCOMPARE(toastKind(), 3);
}

// Writes the pictures once, before the rows run. Three hold a readable code. blank.png loads but
// has no code in it, and x.png is plain text under a picture's name, so the two failures lead to
// different placeholders.
void TestDevAddDialog::codePicturesFillTheDeviceId_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    const QString dir = m_dir.path() + "/";
    codePicture(ZXing::BarcodeFormat::QRCode, "ABC123").save(dir + "qr.png");
    codePicture(ZXing::BarcodeFormat::Code128, "SN-0042").save(dir + "bar.png");
    codePicture(ZXing::BarcodeFormat::QRCode, "设备-001").save(dir + "cjk.png");
    QImage blank(200, 200, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    blank.save(dir + "blank.png");
    QFile text(dir + "x.png");
    text.open(QIODevice::WriteOnly);
    text.write("no picture here\n");
    text.close();
    QTest::newRow("QR code") << "qr.png" << "ABC123" << "";
    QTest::newRow("Code 128") << "bar.png" << "SN-0042" << "";
    QTest::newRow("QR code, Chinese") << "cjk.png" << QString::fromUtf8("设备-001") << "";
    QTest::newRow("no code") << "blank.png" << "" << "TK_ReadQrcodeFailed";
    QTest::newRow("no picture") << "x.png" << "" << "TK_ImgLoadFailed";
}

void TestDevAddDialog::codePicturesFillTheDeviceId()
{
    QFETCH(QString, fileName);
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    DevAddDialog dialog;
    dialog.openDialog(OstrelOperatorAdd, nullptr);
    auto *id = child<QLineEdit>(&dialog, "lineEditP2PDevId");
    // The earlier text shows that a failed read empties the field: both failing rows expect an
    // empty id, not "old".
    id->setText("old");
    // The answer has to be queued before the trigger, which opens the file dialog at once.
    answerFileDialogs({ m_dir.path() + "/" + fileName });
    dialog.qrcodeAction()->trigger();
    QCOMPARE(id->text(), text);
    QCOMPARE(id->placeholderText(), placeholder);
}

// The moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
CORVANE_TEST_MAIN(TestDevAddDialog)
#include "tst_devadddialog.moc"

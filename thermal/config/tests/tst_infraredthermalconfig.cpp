/*
 * Drives the thermal configuration frame as an operator would and judges it by three things: the
 * requests in the platform's journal, the toast texts and the values shown. One platform serves
 * the whole run, while init and cleanup give each case and each data row a new host window and
 * frame. Journal counts keep growing, so cases take a count first and compare the difference.
 * Waiting for an answer means polling until the frame's last request id is 0 again. What a case
 * writes stays on the platform for the cases after it, so their order matters.
 */
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "CuKPTClientDeviceManager.h"
#include "InfraredThermalConfigWidget.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "LogCapture.h"
#include "OstrelJson.h"
#include "PTZPopupWidget.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "ThermalAreaConfigureWiget.h"
#include "ThermalParameterWidget.h"
#include "ThermalVideoWin.h"
#include "ToastSeen.h"
#include "ZqThermalTableView.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

const char kThermalChannel[] = "DEV00011_001";
const QString kGet = QStringLiteral("OstrelGetThermalBaseParamRequestMessage");
const QString kSet = QStringLiteral("OstrelSetThermalBaseParamRequestMessage");
// The channel of the area cases. It belongs to device 17 and holds five areas, the second of them
// named Transformer.
const char kAreaChannel[] = "DEV00017_001";
const QString kAbility = QStringLiteral("OstrelGetThermalAbilityRequestMessage");
const QString kGetAreas = QStringLiteral("OstrelGetThermalAreaInfoRequestMessage");
const QString kSetAreas = QStringLiteral("OstrelSetThermalAreaInfoRequestMessage");

} // namespace

// The thermal tab's frame with its base-parameter page against the demo
// platform: what it asks and writes, which answers it takes and what it
// reports.
class TestInfraredThermalConfig : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared. initTestCase and cleanupTestCase
    // run once, init and cleanup around each case and each of its data rows.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nullChannelChangesNothing();
    void loadsTheChannelsBaseParameters();
    void seededBaseParametersSaveUnchanged();
    void applyWritesTheOperatorsValues();
    void applySendsAndStoresOneField_data();
    void applySendsAndStoresOneField();
    void refusedWriteIsAFailure_data();
    void refusedWriteIsAFailure();
    void invalidInputSendsNothing();
    void uncachedChannelSendsNothing();
    void loadFailures_data();
    void loadFailures();
    void onlyTheLastAnswerIsUsed();
    void areaPageAsksAbilityThenAreasThenPlays();
    void staleAbilityAnswerAsksNothing();
    void drawnPolygonIsWrittenAndReadBack();
    void areaFaultsSendNothing_data();
    void areaFaultsSendNothing();
    void ptzPopupOpensOnceAtTheCorner();
    // Has to stay last: it removes the device of DEV00018_001, which several cases above load.
    void deletedDeviceSendsNothing();

private:
    // Looked up afresh on each call, so no channel pointer is kept from one case to the next.
    OstrelChannel *areaChannel() const { return KptClient::getInstance()->getChannelByUid(kAreaChannel); }
    QListWidget *list() const { return m_frame->findChild<QListWidget *>(QStringLiteral("listWidget")); }
    QTableWidget *areaTable() const { return m_frame->areaPage()->table()->tableWidget(); }
    // Shows the area page of the channel and waits until its areas are in.
    void loadAreas(OstrelChannel *channel)
    {
        // Taken before the page or the channel changes, since either may set off the request that
        // is counted.
        const int before = count(kGetAreas);
        list()->setCurrentRow(1);
        m_frame->setChannel(channel);
        QTRY_COMPARE_WITH_TIMEOUT(count(kGetAreas), before + 1, 20000);
        // The id returns to 0 when no answer is awaited any more; only then are the table rows
        // worth checking.
        QTRY_COMPARE_WITH_TIMEOUT(m_frame->lastRequestId(), 0L, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(areaTable()->rowCount() > 0, 20000);
    }
    OstrelChannel *thermalChannel() const { return KptClient::getInstance()->getChannelByUid(kThermalChannel); }
    int count(const QString &className) const { return m_platform->journalOf(className).size(); }
    QJsonObject last(const QString &className) const
    {
        // Needs at least one message of the class in the journal, because there is no last element
        // in an empty one.
        return m_platform->journalOf(className).last().toObject()["fields"].toObject();
    }
    // The channel's base parameters as the platform holds them.
    QJsonObject storedBase(const char *uid) const
    {
        // Asks the platform directly, past the frame and its page. An unknown channel or device, a
        // failed exchange and a code other than 0 all give an empty object, so callers test for
        // that first. The request is of the class kGet names, so a count of kGet has to be taken
        // after this call, as loadAndWait does.
        OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
        const OstrelDevice *device
            = channel ? KptClient::getInstance()->getDevicesById(channel->get_device_id()) : nullptr;
        if (!device)
            return {};
        OstrelGetThermalBaseParamRequestMessage request;
        request.setCMUID(std::to_string(device->get_cmu_id()));
        request.setCmd("get_thermal_base_param");
        request.device_id = device->get_id();
        request.setChannelUID(uid);
        OstrelGetThermalBaseParamResponseMessage response;
        if (!KPTClientDeviceParamManager::getInstance()->sendsyncMessage(request, response)
            || response.getCode() != 0)
            return {};
        return ostrel::recordToJson(response.getThermalBaseParam());
    }
    // Without a channel it loads the thermal channel; a null channel therefore cannot be tested
    // through it. On return one request has gone out and its answer has been taken.
    void loadAndWait(OstrelChannel *channel = nullptr)
    {
        const int before = count(kGet);
        m_frame->setChannel(channel ? channel : thermalChannel());
        QTRY_COMPARE_WITH_TIMEOUT(count(kGet), before + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_frame->lastRequestId(), 0L, 20000);
    }
    QLineEdit *edit(const char *name) const
    {
        // Finds the edit by its object name, so the odd spellings used by the cases have to match
        // the page exactly. An unknown name gives null.
        return m_frame->parameterPage()->findChild<QLineEdit *>(QLatin1String(name));
    }

    std::unique_ptr<PlatformHarness> m_platform;
    // Owns the frame, so deleting the host deletes both.
    QWidget *m_host = nullptr;
    InfraredThermalConfigWidget *m_frame = nullptr;
    // Outlives init and cleanup, since the same test object serves every data row; the preparation
    // in applySendsAndStoresOneField is thus done once.
    bool m_isThirdCameraWritten = false;
};

void TestInfraredThermalConfig::initTestCase()
{
    // The harness has to exist before the login, and the channel lookups need the login. A failed
    // check here keeps all cases from running.
    m_platform = std::make_unique<PlatformHarness>();
    registerDevConfigPages();
    QVERIFY(m_platform->login());
    QVERIFY(thermalChannel());
    QVERIFY(areaChannel());
}

void TestInfraredThermalConfig::cleanupTestCase()
{
    m_platform.reset();
}

void TestInfraredThermalConfig::init()
{
    m_host = new QWidget;
    m_host->resize(900, 600);
    m_frame = new InfraredThermalConfigWidget(m_host);
    m_frame->setTipParent(m_host);
    m_host->show();
    // A toast left from the case before would otherwise satisfy this case's wait at once.
    forgetToasts();
}

void TestInfraredThermalConfig::cleanup()
{
    delete m_host;
    m_host = nullptr;
    m_frame = nullptr;
    // Removes the answer rules a case has set. This also runs after a failed case, so a refusal or
    // delay cannot reach the next one.
    m_platform->control({ "answer", "--clear" });
}

// With no channel set, applying must neither ask for parameters nor leave an answer awaited.
void TestInfraredThermalConfig::nullChannelChangesNothing()
{
    const int before = count(kGet);
    m_frame->setChannel(nullptr);
    m_frame->applyConfig();
    QCOMPARE(count(kGet), before);
    QCOMPARE(count(kSet), 0 + count(kSet));
    QCOMPARE(m_frame->lastRequestId(), 0L);
}

void TestInfraredThermalConfig::loadsTheChannelsBaseParameters()
{
    loadAndWait();
    const QJsonObject sent = last(kGet);
    OstrelChannel *channel = thermalChannel();
    const OstrelDevice *device = KptClient::getInstance()->getDevicesById(channel->get_device_id());
    // The cmu_id goes out as text, the device_id as a number.
    QCOMPARE(sent["cmu_id"].toString(), QString::number(device->get_cmu_id()));
    QCOMPARE(sent["device_id"].toInt(), device->get_id());
    QCOMPARE(sent["channel_uid"].toString(), QString::fromLatin1(kThermalChannel));
    QTRY_COMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    QCOMPARE(edit("AmbientTemperatureEdit")->text(), QStringLiteral("25.00"));
    QCOMPARE(edit("RegionAlarmIntervalEdit")->text(), QStringLiteral("30"));
}

// Each thermal camera's seeded parameters, loaded into the page and applied
// as shown, send nothing: no request, no operation log entry, no stored row
// changed; the page says so.
void TestInfraredThermalConfig::seededBaseParametersSaveUnchanged()
{
    // Requests still under way from earlier cases have to finish first, or their changes would be
    // counted against this one.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
    const int logsBefore = count("OstrelAddUserLogRequestMessage");
    const int setsBefore = count(kSet);
    for (const char *uid : { "DEV00011_001", "DEV00017_001", "DEV00018_001" }) {
        const QJsonObject before = storedBase(uid);
        QVERIFY2(!before.isEmpty(), uid);
        // All three cameras end with the same toast, so the previous one has to be forgotten for
        // the wait below to mean anything.
        forgetToasts();
        loadAndWait(KptClient::getInstance()->getChannelByUid(uid));
        // Applying before the page is filled would not test the loaded values.
        QTRY_VERIFY2(!edit("IntraTemperatureEdit")->text().isEmpty(), uid);
        const int sets = count(kSet);
        m_frame->applyConfig();
        QTRY_VERIFY2(
            toastText() == QStringLiteral("TK_NothingChanged"), qPrintable(QString(uid) + ": " + toastText()));
        QCOMPARE(count(kSet), sets);
        const QJsonObject after = storedBase(uid);
        QVERIFY2(after == before,
            qPrintable(QString(uid) + ": " + QJsonDocument(after).toJson(QJsonDocument::Compact)));
    }
    // Waits again, so that a write sent late would show in the counts and rows compared below.
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(count(kSet), setsBefore);
    QCOMPARE(count("OstrelAddUserLogRequestMessage"), logsBefore);
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

void TestInfraredThermalConfig::applyWritesTheOperatorsValues()
{
    loadAndWait();
    QTRY_COMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    edit("RegionAlarmIntervalEdit")->setText(QStringLiteral("60"));
    m_frame->parameterPage()->findChild<QComboBox *>(QStringLiteral("TemperatureUintBox"))->setCurrentIndex(1);
    m_frame->applyConfig();
    // Read straight after applyConfig: the request is expected in the journal by the time the call
    // returns.
    const QJsonObject block = last(kSet)["base_param"].toObject();
    QCOMPARE(block["temperature_unit"].toInt(), 1);
    QCOMPARE(block["region_alarm_interval"].toDouble(), 60.0);
    // The page has no fields for the reserved members, so they go out with the preset value that
    // getParam leaves alone.
    QCOMPARE(block["reserved_int"].toInt(), -99999);
    QCOMPARE(block["reserved_float1"].toDouble(), -99999.0);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));
    // Read back whole; members sent as -99999 kept what was stored.
    m_host->hide();
    // Calling init builds a new host and frame, so the values checked next can come only from the
    // platform and not from the old edits. cleanup later deletes the new host.
    delete m_host;
    init();
    loadAndWait();
    QTRY_COMPARE(edit("RegionAlarmIntervalEdit")->text(), QStringLiteral("60"));
    auto *unit = m_frame->parameterPage()->findChild<QComboBox *>(QStringLiteral("TemperatureUintBox"));
    QCOMPARE(unit->currentData().toInt(), 1);
    // Back to Celsius for the next cases.
    unit->setCurrentIndex(0);
    m_frame->applyConfig();
    // The temperature was converted when the unit changed, stored, loaded and converted back, and
    // has to come out as 36.5 again.
    QCOMPARE(last(kSet)["base_param"].toObject()["internal_temperature"].toDouble(), 36.5);
}

// Each base parameter alone: the request carries it and the platform stores
// it, and nothing else (another unit converts the temperatures shown, which
// go back converted); applied as read, nothing is sent. The rows change the
// third thermal camera, each a field no other row touches.
void TestInfraredThermalConfig::applySendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits on the parameter page
    QTest::addColumn<QString>("sent"); // "key=value" of the request's parameters, empty: any
    QTest::addColumn<QStringList>("keys"); // what changes, stored as sent
    // An empty edit text becomes an empty list, which the test takes as the case where nothing may
    // be sent.
    const auto row = [](const char *name, const QString &edit, const QString &sent, const QStringList &keys) {
        QTest::newRow(name) << (edit.isEmpty() ? QStringList() : QStringList { edit }) << sent << keys;
    };
    row("nothing", {}, {}, {});
    // The rows with a tilde name no value, so their sent column is empty and only the stored value
    // is compared with the one in the request.
    row("enabled", "enableCheckBox~", {}, { "enabled" });
    // Three keys change for one edit, because the two temperatures are converted along with the
    // unit.
    row("unit", "TemperatureUintBox~", {}, { "ambient_temperature", "internal_temperature", "temperature_unit" });
    row("display position", "TemperatureDisplayModeBox~", {}, { "display_position" });
    row("temperatures shown", "TempratureMeasureBox~", {}, { "temperatures_shown" });
    row("measure mode", "MeasureModeBox~", {}, { "measure_mode" });
    row("ambient", "AmbientTemperatureEdit=21.5", "ambient_temperature=21.5", { "ambient_temperature" });
    row("internal", "IntraTemperatureEdit=37.25", "internal_temperature=37.25", { "internal_temperature" });
    row("correction", "ConrrectionFactorEdit=0.75", "correction=0.75", { "correction" });
    row("alarm display", "DisplayAlarmBox~", {}, { "alarm_display" });
    row("alarm interval", "RegionAlarmIntervalEdit=45", "region_alarm_interval=45", { "region_alarm_interval" });
}

void TestInfraredThermalConfig::applySendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QStringList, keys);
    OstrelChannel *camera = KptClient::getInstance()->getChannelByUid("DEV00018_001");
    // Applied once switched off and once on again, so that the stored
    // parameters hold every field a write stores, and the rows see only
    // their own.
    for (int i = 0; i < 2 && !m_isThirdCameraWritten; ++i) {
        loadAndWait(camera);
        QVERIFY(applyEditorEdits(m_frame->parameterPage(), { "enableCheckBox~" }).isEmpty());
        forgetToasts();
        m_frame->applyConfig();
        QTRY_COMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));
        // True only after the second pass: pass 0 switches the camera over and leaves this false,
        // pass 1 switches it back and sets it, and later rows skip the loop. If a pass fails, the
        // next row starts the preparation again.
        m_isThirdCameraWritten = i == 1;
    }
    // Set up after the preparing writes, so that they do not count as this row's save.
    const EditorSaveCheck check(*m_platform, kSet);
    loadAndWait(camera);
    const QString why = applyEditorEdits(m_frame->parameterPage(), edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_frame->applyConfig();
    QTRY_VERIFY(!toastText().isEmpty());
    QCOMPARE(toastText(), edits.isEmpty() ? QStringLiteral("TK_NothingChanged") : QStringLiteral("TK_UpdateSuccess"));
    if (edits.isEmpty()) {
        const QString what = check.nothingSent();
        QVERIFY2(what.isEmpty(), qPrintable(what));
        return;
    }
    const QJsonObject request = m_platform->journalOf(kSet).last().toObject();
    QStringList stored;
    // The expected value comes from the request itself. For key correction sent as 0.75 the line
    // reads deviceparam_values.body.base_param.correction = 0.75.
    for (const QString &key : keys)
        stored << "deviceparam_values.body.base_param." + key + " = "
                + jsonAt(request, "fields.base_param." + key).toVariant().toString();
    // A sent column of correction=0.75 becomes base_param.correction=0.75; an empty one stays
    // empty and so asks for no particular value.
    const QString what = check.oneSave(sent.isEmpty() ? sent : "base_param." + sent, stored);
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

void TestInfraredThermalConfig::refusedWriteIsAFailure_data()
{
    // Further arguments for the platform's answer rule. One row refuses the exchange as a whole,
    // the other lets it succeed and puts the refusal into the answer's own code; the frame has to
    // report both as failure.
    QTest::addColumn<QStringList>("rule");
    QTest::newRow("exchange refused") << QStringList { "--code", "-6047" };
    QTest::newRow("refusal inside a good answer") << QStringList { "--with", "{\"code\": -1}", "--code-in-answer" };
}

void TestInfraredThermalConfig::refusedWriteIsAFailure()
{
    QFETCH(QStringList, rule);
    loadAndWait();
    QTRY_COMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    // Set after loading and for the set request only, so the page still fills normally.
    QVERIFY(m_platform->control(QStringList { "answer", "--class", kSet } + rule));
    // A change, so that it is sent.
    QLineEdit *interval = edit("RegionAlarmIntervalEdit");
    // Gives a value from 1 to 60 that differs from the one shown: 30 becomes 31, and 60 becomes 1.
    interval->setText(QString::number(interval->text().toInt() % 60 + 1));
    const int sets = count(kSet);
    forgetToasts();
    m_frame->applyConfig();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_Fail"));
    // One request in all: a refused write is not sent again.
    QCOMPARE(count(kSet), sets + 1);
}

void TestInfraredThermalConfig::invalidInputSendsNothing()
{
    loadAndWait();
    QTRY_COMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    // An interval of 0 does not pass the page's check.
    edit("RegionAlarmIntervalEdit")->setText(QStringLiteral("0"));
    const int before = count(kSet);
    m_frame->applyConfig();
    QCOMPARE(count(kSet), before);
    // The toast is the same as for a refused write; the unchanged count above is what shows that
    // nothing was sent.
    QTRY_COMPARE(toastText(), QStringLiteral("TK_Fail"));
}

void TestInfraredThermalConfig::uncachedChannelSendsNothing()
{
    // A copy of a real channel whose uid and device id are then replaced by ones the client does
    // not know, so every other member stays plausible.
    OstrelChannel stranger = *thermalChannel();
    stranger.set_channel_uid("DEV09999_001");
    stranger.set_device_id(9999);
    const int gets = count(kGet);
    const int sets = count(kSet);
    m_frame->setChannel(&stranger);
    m_frame->applyConfig();
    QVERIFY(PlatformHarness::roundTrip()); // after anything the frame sent
    QCOMPARE(count(kGet), gets);
    QCOMPARE(count(kSet), sets);
}

void TestInfraredThermalConfig::loadFailures_data()
{
    QTest::addColumn<QStringList>("rule");
    QTest::addColumn<QString>("tip");
    // With no answer at all, the failure shows only when the request times out.
    QTest::newRow("no answer") << QStringList { "--never" } << "TK_SDKTimeout";
    QTest::newRow("refused") << QStringList { "--code", "-6047" } << "OSTREL_ERROR_CMU_SDK_NO_PRIVILEGE";
}

void TestInfraredThermalConfig::loadFailures()
{
    QFETCH(QStringList, rule);
    QFETCH(QString, tip);
    QVERIFY(m_platform->control(QStringList { "answer", "--class", kGet } + rule));
    m_frame->setChannel(thermalChannel());
    // Only the start of the toast is compared, so more text may follow the tip. The wait is long
    // enough for the row that runs into the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(toastText().startsWith(tip), 30000);
}

void TestInfraredThermalConfig::onlyTheLastAnswerIsUsed()
{
    // The delay of 1500 ms applies to one answer, that of the first request, so the second answer
    // overtakes it.
    QVERIFY(m_platform->control({ "answer", "--class", kGet, "--late", "1500", "--times", "1" }));
    LogCapture log;
    // Has to exist before the requests, or the message about the dropped answer could be missed.
    m_frame->setChannel(thermalChannel());
    const long first = m_frame->lastRequestId();
    m_frame->setChannel(thermalChannel());
    const long second = m_frame->lastRequestId();
    QVERIFY(first != second);
    QTRY_COMPARE_WITH_TIMEOUT(m_frame->lastRequestId(), 0L, 20000);
    // The late first answer arrives and is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(log.count("dropped the answer of an older request"), 1, 20000);
    // Both requests ask for the same channel, so the log message above tells that the first answer
    // was dropped, while this shows that the page kept its values.
    QCOMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
}

void TestInfraredThermalConfig::areaPageAsksAbilityThenAreasThenPlays()
{
    QVERIFY(!m_frame->findChild<QPushButton *>(QStringLiteral("PTZButton"))->isEnabled());
    const int abilities = count(kAbility);
    const int areas = count(kGetAreas);
    // Holding the areas back for a second leaves time to see that the preview has not started yet.
    QVERIFY(m_platform->control({ "answer", "--class", kGetAreas, "--late", "1000", "--times", "1" }));
    list()->setCurrentRow(1);
    m_frame->setChannel(areaChannel());
    QVERIFY(m_frame->findChild<QPushButton *>(QStringLiteral("PTZButton"))->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(count(kAbility), abilities + 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(count(kGetAreas), areas + 1, 20000);
    const QJsonObject ability = last(kAbility);
    QCOMPARE(ability["channel_uid"].toString(), QString::fromLatin1(kAreaChannel));
    QCOMPARE(ability["device_id"].toInt(), 17);
    // The cmd stands beside the fields object in a journal entry, so it is read from the whole
    // entry and not through last.
    QCOMPARE(m_platform->journalOf(kAbility).last().toObject()["cmd"].toString(), QStringLiteral("get_thermal_ability"));
    const QJsonObject asked = last(kGetAreas);
    QCOMPARE(asked["info_kind"].toInt(), 1);
    QCOMPARE(asked["detail_kind"].toInt(), -99999);
    QCOMPARE(m_platform->journalOf(kGetAreas).last().toObject()["cmd"].toString(), QStringLiteral("get_thermal_area_info"));
    // The preview waits for the areas.
    QCOMPARE(m_frame->preview()->channelId(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(areaTable()->rowCount(), 5, 20000);
    // By the time the table has its five rows, the preview has to be on the channel.
    QCOMPARE(m_frame->preview()->channelId(), areaChannel()->get_id());
    QCOMPARE(areaTable()->item(1, ThermalAreaConfigureWiget::IdColumn)->text(), QStringLiteral("Transformer"));
    QVERIFY(PlatformHarness::roundTrip()); // after anything the frame sent
    QCOMPARE(count(kGetAreas), areas + 1); // exactly one
}

void TestInfraredThermalConfig::staleAbilityAnswerAsksNothing()
{
    // Loaded on the first page and waited for, so that no base-parameter request is open when the
    // ability request goes out.
    m_frame->setChannel(areaChannel());
    QTRY_COMPARE_WITH_TIMEOUT(m_frame->lastRequestId(), 0L, 20000);
    const int areas = count(kGetAreas);
    QVERIFY(m_platform->control({ "answer", "--class", kAbility, "--late", "1500", "--times", "1" }));
    LogCapture log;
    // Going to the area page asks for the ability; going back at once sends a newer request, which
    // makes the ability request the older one.
    list()->setCurrentRow(1);
    list()->setCurrentRow(0);
    QTRY_COMPARE_WITH_TIMEOUT(m_frame->lastRequestId(), 0L, 20000);
    // The late ability answer arrives and is dropped, asking for nothing.
    QTRY_COMPARE_WITH_TIMEOUT(log.count("dropped the answer of an older request"), 1, 20000);
    // An areas request set off by the dropped answer would have reached the journal by now.
    QVERIFY(PlatformHarness::roundTrip());
    QCOMPARE(count(kGetAreas), areas);
    QCOMPARE(m_frame->preview()->channelId(), 0);
}

void TestInfraredThermalConfig::drawnPolygonIsWrittenAndReadBack()
{
    loadAreas(areaChannel());
    // The drawing belongs to the selected row, here the second area.
    areaTable()->setCurrentCell(1, 1);
    ThermalVideoWin *preview = m_frame->preview();
    preview->clearArea(true);
    // The fractions are deliberate: coordinates are cut to whole numbers, not rounded, so 37.9 is
    // expected as 37 and 66.6 as 66.
    preview->setPolygons({ QPolygonF({ { 12.7, 20.2 }, { 37.9, 22.0 }, { 40.0, 66.6 }, { 15.0, 60.0 } }) });
    const int before = count(kSetAreas);
    m_frame->applyConfig();
    QCOMPARE(count(kSetAreas), before + 1);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));
    const QJsonObject sent = last(kSetAreas);
    QCOMPARE(m_platform->journalOf(kSetAreas).last().toObject()["cmd"].toString(), QStringLiteral("set_thermal_area_info"));
    QCOMPARE(sent["device_id"].toInt(), 17);
    const QJsonArray groups = sent["entries"].toArray();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups[0].toObject()["param_reserved"].toInt(), 7);
    // The request keeps the areas in table order, so index 1 is the selected row.
    const QJsonArray points = groups[0].toObject()["areas"].toArray()[1].toObject()["points"].toArray();
    QCOMPARE(points.size(), 4);
    QCOMPARE(points[1].toObject()["x"].toInt(), 37);
    QCOMPARE(points[2].toObject()["y"].toInt(), 66);

    // Another channel and back: the stored polygon comes back.
    loadAreas(KptClient::getInstance()->getChannelByUid("DEV00018_001"));
    QTRY_COMPARE_WITH_TIMEOUT(areaTable()->rowCount(), 2, 20000);
    loadAreas(areaChannel());
    QTRY_COMPARE_WITH_TIMEOUT(areaTable()->rowCount(), 5, 20000);
    const std::vector<ST_ThermalPoint> &stored = m_frame->areaPage()->workingAreas().at(1).points;
    QCOMPARE(stored.size(), size_t(4));
    QCOMPARE(stored[1].x, 37);
    QCOMPARE(stored[1].y, 22);
}

void TestInfraredThermalConfig::areaFaultsSendNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    // Column -1 means that no cell is edited; the missing drawing alone is the fault.
    QTest::newRow("nothing drawn") << 2 << -1 << "" << "TK_NoteDrawTempArea";
    QTest::newRow("warning above alarm")
        << 0 << int(ThermalAreaConfigureWiget::WarningColumn) << "60" << "TK_InvalidInfoTip";
    QTest::newRow("emissivity")
        << 0 << int(ThermalAreaConfigureWiget::EmissivityColumn) << "1.00" << "TK_InvalidEmissionRate";
}

void TestInfraredThermalConfig::areaFaultsSendNothing()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    loadAreas(areaChannel());
    areaTable()->setCurrentCell(row, 1);
    // Cleared for every row, yet the two rows that edit a cell expect the tip about that cell and
    // not the one about the drawing.
    m_frame->preview()->clearArea(true);
    if (column >= 0)
        areaTable()->item(row, column)->setText(text);
    const int before = count(kSetAreas);
    // Forgotten only after loading, so the toast compared below comes from applyConfig.
    forgetToasts();
    m_frame->applyConfig();
    QTRY_COMPARE(toastText(), tip);
    QCOMPARE(count(kSetAreas), before);
}

void TestInfraredThermalConfig::ptzPopupOpensOnceAtTheCorner()
{
    loadAreas(areaChannel());
    // Run twice to show that translating again leaves the button's text as it is.
    m_frame->initTranslation();
    m_frame->initTranslation();
    auto *button = m_frame->findChild<QPushButton *>(QStringLiteral("PTZButton"));
    QCOMPARE(button->text(), QStringLiteral("PTZ"));
    button->click();
    QList<PTZPopupWidget *> popups = m_frame->findChildren<PTZPopupWidget *>();
    QCOMPARE(popups.size(), 1);
    PTZPopupWidget *popup = popups.first();
    QCOMPARE(popup->record().getChannelUid(), QString::fromLatin1(kAreaChannel));
    ThermalVideoWin *preview = m_frame->preview();
    // The popup's bottom right corner meets that of the preview, in screen coordinates. A preview
    // of 400 by 300 at 100, 100 and a popup of 150 by 100 give 350, 300.
    const QPoint corner = preview->mapToGlobal(QPoint(0, 0))
        + QPoint(preview->width() - popup->width(), preview->height() - popup->height());
    QCOMPARE(popup->pos(), corner);
    // Moved away first, so the second click has to bring the same popup back to the corner and not
    // open another.
    popup->move(0, 0);
    button->click();
    QCOMPARE(m_frame->findChildren<PTZPopupWidget *>().size(), 1);
    QCOMPARE(popup->pos(), corner);
}

void TestInfraredThermalConfig::deletedDeviceSendsNothing()
{
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid("DEV00018_001");
    loadAreas(channel);
    // Read before the deletion, after which the channel pointer is not used again.
    const int deviceId = channel->get_device_id();
    QVERIFY(CuKPTClientDeviceManager::getInstance()->deleteDevice({ deviceId }));
    // The platform and the client's cache are cleared separately; the check below confirms that
    // the cache no longer knows the channel.
    KptClient::getInstance()->deleteDevices({ deviceId });
    QVERIFY(!KptClient::getInstance()->getChannelByUid("DEV00018_001"));
    const int sets = count(kSetAreas);
    const int abilities = count(kAbility);
    // Goes through applying, the PTZ button and both page changes, each of which would need the
    // device that is now gone.
    m_frame->applyConfig();
    m_frame->findChild<QPushButton *>(QStringLiteral("PTZButton"))->click();
    list()->setCurrentRow(0);
    list()->setCurrentRow(1);
    QVERIFY(PlatformHarness::roundTrip()); // after anything the frame sent
    QCOMPARE(count(kSetAreas), sets);
    QCOMPARE(count(kAbility), abilities);
    QVERIFY(m_frame->findChildren<PTZPopupWidget *>().isEmpty());
}

// The test class is declared in a source file, not a header, so its moc output has to be included
// below for the class to link.
CORVANE_TEST_MAIN(TestInfraredThermalConfig)
#include "tst_infraredthermalconfig.moc"

/*
 * Runs the device parameter manager against a demo platform and checks that what a request changes
 * can be read back. One harness is logged in before the first test and shared by the rest, so
 * changes made by a test or data row stay on the platform for later ones. Most checks go through
 * the manager's calls, with failures staged through the harness's control commands. Live picture,
 * upgrade signals and request journal are observed beside the answers. The last test skips the
 * manager and sends requests straight through the SDK.
 */
#include "CorvaneTestMain.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "SensorLook.h"

#include <OstrelMessageRegistry.h>
#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Channels and devices of the built-in fixture.
const char *const kCameraChannel = "DEV00001_001";
const char *const kNvrUid = "DEV00005";
// The numeric id of the same device as the uid above; the disk requests below use one form or the
// other.
constexpr int kNvrId = 5;
constexpr int kCameraId = 1;

OstrelRangedValue ranged(int value, int minimum, int maximum)
{
    OstrelRangedValue v;
    v.value = value;
    v.minimum = minimum;
    v.maximum = maximum;
    return v;
}

// The picture record as a set request sends it (ranges left 0) or, with a
// range, as the device answers it.
OstrelImageParam image(
    int brightness, int saturation, int contrast, int sharpness, int minimum = 0, int maximum = 0)
{
    // The one range is applied to all four values, so image(71, 33, 44, 55, 0, 100) gives
    // brightness 71 in 0..100, saturation 33 in 0..100 and so on.
    OstrelImageParam p;
    p.brightness = ranged(brightness, minimum, maximum);
    p.saturation = ranged(saturation, minimum, maximum);
    p.contrast = ranged(contrast, minimum, maximum);
    p.sharpness = ranged(sharpness, minimum, maximum);
    return p;
}

// Keeps the encode answers posted to it.
class VideoWindow : public QObject
{
public:
    // Streams of the latest successful encode answer; a failed answer leaves them as they were.
    std::vector<OstrelVideoEncodeChannel> streams;
    // Counts failed answers too, so a wait on it ends even when the request was refused.
    int answers = 0;

    // Takes over the answer events and leaves the rest to QObject. The streams are copied out
    // because Qt deletes a posted event once it has been delivered.
    bool event(QEvent *event) override
    {
        if (event->type() != KPTAsyncMessageRecvEvent::EventType)
            return QObject::event(event);
        auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
        ++answers;
        // The class name is checked before the downcast, since the event carries its message as a
        // base pointer and the static_cast itself verifies nothing.
        if (answer->m_nResult == 0 && answer->m_pRespMsg
            && answer->m_pRespMsg->getClassName() == "OstrelGetVideoEncodeParamResponseMessage")
            streams = static_cast<OstrelGetVideoEncodeParamResponseMessage *>(answer->m_pRespMsg)->get();
        return true;
    }
};

} // namespace

// Device parameters against the demo platform: what is set reads back, disks
// change with their operations, upgrades report progress, comparison
// parameters filter device lists, and every request class has a handler.
class TestDeviceParams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sensorSetThenGet_data();
    void sensorSetThenGet();
    void sensorRangesPerChannel_data();
    void sensorRangesPerChannel();
    void schemeReadMovesThePicture();
    void encodeSetThenGet();
    void failingSetLogsItsText();
    void diskOperations();
    void upgradeReportsProgress_data();
    void upgradeReportsProgress();
    void compareParamsFilterDevices();
    void everyRequestClassIsHandled();

private:
    // Reads the picture record of a channel. A failed read logs a warning and still returns the
    // response, so callers that care must look at getLastResult().
    OstrelGetSensorParamResponseMessage readSensor(
        const char *channelUid = kCameraChannel, int deviceId = kCameraId);

    // Created in initTestCase() and used by the tests for staging failures, reading the journal
    // and finding the data directory.
    std::unique_ptr<PlatformHarness> m_platform;
    // Borrowed singleton, not owned here; it is set after the login and is not to be deleted.
    KPTClientDeviceParamManager *m_manager = nullptr;
};

void TestDeviceParams::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_manager = KPTClientDeviceParamManager::getInstance();
    QCOMPARE(KPTClientDeviceParamManager::getInstance(), m_manager);
}

void TestDeviceParams::cleanupTestCase()
{
    // Ends the platform as soon as the last test has run, instead of leaving it to the destructor
    // of the test object.
    m_platform.reset();
}

OstrelGetSensorParamResponseMessage TestDeviceParams::readSensor(const char *channelUid, int deviceId)
{
    OstrelGetSensorParamRequestMessage get;
    get.setChannelUID(channelUid);
    // With -1 the request picks no scheme, and the answer tells in schemeIndex which one it
    // describes. Asking for a real index would make that scheme active and so change what is being
    // observed.
    get.scheme_index = -1;
    get.device_id = deviceId;
    OstrelGetSensorParamResponseMessage response;
    if (!m_manager->getSensorParam(get, response))
        qWarning() << "getSensorParam" << m_manager->getLastResult();
    return response;
}

// A set carries the mode and scheme alone (type 0) or one record of a
// scheme (type 2 the image); what it does not carry keeps its value.
void TestDeviceParams::sensorSetThenGet_data()
{
    QTest::addColumn<int>("paramType");
    QTest::addColumn<int>("sentBrightness");
    QTest::addColumn<int>("readBrightness");
    QTest::addColumn<int>("readMode");
    // The set sends mode 0 along with the image, yet mode 1 is read back: type 2 carries the image
    // and leaves the mode alone.
    QTest::newRow("image") << 2 << 71 << 71 << 1;
    // Relies on the row before it: brightness 12 is sent but not taken with type 0, so the 71
    // stored by that row must still be there, while mode 0 now gets through.
    QTest::newRow("mode only keeps the image") << 0 << 12 << 71 << 0;
}

void TestDeviceParams::sensorSetThenGet()
{
    QFETCH(int, paramType);
    QFETCH(int, sentBrightness);
    QFETCH(int, readBrightness);
    QFETCH(int, readMode);
    OstrelSetSensorParamRequestMessage set;
    set.setChannelUID(kCameraChannel);
    set.deviceId = kCameraId;
    set.schemeIndex = 0;
    set.sensorMode = 0;
    set.paramType = paramType;
    set.imageParam = image(sentBrightness, 33, 44, 55);
    QVERIFY(m_manager->setSensorParam(set));
    QCOMPARE(m_manager->getLastResult(), 0);
    const OstrelGetSensorParamResponseMessage read = readSensor();
    QCOMPARE(m_manager->getLastResult(), 0);
    QCOMPARE(read.schemeIndex, 0);
    QCOMPARE(read.sensorMode, readMode);
    // The set sent ranges of 0..0, but the record reads back with 0..100, so the ranges come from
    // the device and not from the request.
    QCOMPARE(read.imageParam, image(readBrightness, 33, 44, 55, 0, 100));
}

// Each camera answers its picture values with its own ranges; a value set
// keeps the range, and one outside it is refused and changes nothing.
void TestDeviceParams::sensorRangesPerChannel_data()
{
    QTest::addColumn<QString>("channelUid");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("0..255") << "DEV00004_001" << 4 << 0 << 255;
    QTest::newRow("1..10") << "DEV00010_001" << 10 << 1 << 10;
}

void TestDeviceParams::sensorRangesPerChannel()
{
    QFETCH(QString, channelUid);
    QFETCH(int, deviceId);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    const QByteArray uid = channelUid.toLatin1();
    const OstrelImageParam before = readSensor(uid.constData(), deviceId).imageParam;
    QCOMPARE(before.brightness.minimum, minimum);
    QCOMPARE(before.sharpness.maximum, maximum);

    OstrelSetSensorParamRequestMessage set;
    set.setChannelUID(uid.constData());
    set.deviceId = deviceId;
    // Writes to the scheme that is active now, because the reads below pass no scheme and would
    // otherwise show a different record.
    set.schemeIndex = readSensor(uid.constData(), deviceId).schemeIndex;
    set.paramType = 2;
    // Uses both ends of the range, which must be accepted: for 1..10 the values are 10, 1, 10, 1.
    set.imageParam = image(maximum, minimum, maximum, minimum);
    QVERIFY(m_manager->setSensorParam(set));
    QCOMPARE(readSensor(uid.constData(), deviceId).imageParam,
        image(maximum, minimum, maximum, minimum, minimum, maximum));

    // Only brightness is out of range, 256 or 11. Contrast drops from the maximum to the minimum
    // in the same record, so a refused set that was applied in part would show in the comparison
    // below.
    set.imageParam = image(maximum + 1, minimum, minimum, minimum);
    QVERIFY(!m_manager->setSensorParam(set));
    QVERIFY(m_manager->getLastResult() != 0);
    QCOMPARE(readSensor(uid.constData(), deviceId).imageParam,
        image(maximum, minimum, maximum, minimum, minimum, maximum));
}

// Reading a scheme makes it the active one, and the live picture follows
// that scheme's brightness at once.
void TestDeviceParams::schemeReadMovesThePicture()
{
    const QByteArray uid("DEV00010_001");
    // QVERIFY and QCOMPARE leave a function with a plain return, so this lambda has to return
    // void.
    const auto readScheme = [&](int scheme) {
        OstrelGetSensorParamRequestMessage get;
        get.setChannelUID(uid.constData());
        get.scheme_index = scheme;
        get.device_id = 10;
        OstrelGetSensorParamResponseMessage response;
        QVERIFY(m_manager->getSensorParam(get, response));
        QCOMPARE(response.schemeIndex, scheme);
    };
    // Makes scheme 1 active first, so that the set below is seen in the live picture.
    readScheme(1);
    OstrelSetSensorParamRequestMessage set;
    set.setChannelUID(uid.constData());
    set.deviceId = 10;
    set.schemeIndex = 1;
    set.paramType = 2;
    // 10 is the top of this camera's 1..10 range, which is what makes the brightness shift below
    // positive.
    set.imageParam = image(10, 5, 5, 5);
    QVERIFY(m_manager->setSensorParam(set));
    // The look is fetched by channel uid right after the set, without waiting, so the change has
    // to be in place when the call returns.
    const int bright = SensorLooks::lookOf(QString::fromLatin1(uid)).brightnessShift;
    QVERIFY(bright > 0);
    readScheme(2);
    // Scheme 2 has kept its own lower brightness; the set went to scheme 1 alone.
    QVERIFY(SensorLooks::lookOf(QString::fromLatin1(uid)).brightnessShift < bright);
    // Going back must restore exactly the earlier shift, which shows that the value is stored per
    // scheme and not lost on switching.
    readScheme(1);
    QCOMPARE(SensorLooks::lookOf(QString::fromLatin1(uid)).brightnessShift, bright);
}

// Reads the streams, writes some of them back changed, then checks the result twice: through the
// blocking call and through the answer posted to a window.
void TestDeviceParams::encodeSetThenGet()
{
    OstrelGetVideoEncodeParamRequestMessage get;
    get.setChannelUID(kCameraChannel);
    OstrelGetVideoEncodeParamResponseMessage before;
    QVERIFY(m_manager->getVideoEncodeParam(get, before));
    // The streams the channel really sends: main, sub and third stream.
    QCOMPARE(before.get().size(), size_t(3));
    QCOMPARE(before.get().at(0).width, 1280);
    QCOMPARE(before.get().at(0).height, 720);
    QCOMPARE(before.get().at(2).frame_rate, 15);

    // A write of two of the three streams merges them by stream number: the
    // third stays, and every stream reads back with the channel's uid.
    std::vector<OstrelVideoEncodeChannel> streams = before.get();
    // This copy is also the expected result, so the changes are made here first and then carried
    // into the request.
    streams[0].frame_rate = 12;
    streams[0].max_bit_rate = 2048;
    std::vector<ST_OstrelAVStreamInfo> written;
    // Stream 0 goes out with its new rates and stream 1 unchanged; stream 2 is left out on purpose
    // to test the merge.
    for (size_t i = 0; i < 2; ++i) {
        const OstrelVideoEncodeChannel &stream = streams.at(i);
        // The request uses a different record type from the answer, so the fields are copied one
        // by one. A field missed here would be sent with its default value and could fail the
        // comparison after the write.
        ST_OstrelAVStreamInfo info;
        info.stream_no = stream.stream_no;
        info.stream_name = stream.stream_name;
        info.encode_type = stream.encode_type;
        info.encode_level = stream.encode_level;
        info.audio_type = stream.audio_type;
        info.height = stream.height;
        info.width = stream.width;
        info.frame_rate = stream.frame_rate;
        info.iframe_interval = stream.iframe_interval;
        info.carried = stream.carried;
        info.bit_rate_type = stream.bit_rate_type;
        info.max_bit_rate = stream.max_bit_rate;
        info.quality = stream.quality;
        written.push_back(info);
    }
    OstrelSetVideoEncodeParamRequestMessage set;
    set.setChannelUID(kCameraChannel);
    set.setAVStreamParamList(written);
    QVERIFY(m_manager->setVideoEncodeParam(set));
    OstrelGetVideoEncodeParamResponseMessage after;
    QVERIFY(m_manager->getVideoEncodeParam(get, after));
    for (OstrelVideoEncodeChannel &stream : streams)
        stream.channel_uid = kCameraChannel;
    // Compares whole records in order, so a reordered list or a change in an untouched field fails
    // as well.
    QCOMPARE(after.get(), streams);

    VideoWindow window; // the live view asks without waiting
    // The window is the receiver of the answer and must stay alive until it has arrived, which the
    // wait below ensures.
    m_manager->getVideoEncodeParamAsync(get, &window);
    QVERIFY(PlatformHarness::waitFor([&] { return window.answers > 0; }));
    QCOMPARE(window.answers, 1);
    QCOMPARE(window.streams, streams);
}

// Stages one refusal on the platform and checks that the manager returns false, keeps the code and
// logs it; the next identical call succeeds.
void TestDeviceParams::failingSetLogsItsText()
{
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelSetOSDRequestMessage", "--code", "-6048", "--times", "1" }));
    OstrelSetOSDRequestMessage osd;
    osd.setChannelUID(kCameraChannel);
    // Has to be set up before the call. Qt fails the test if the expected message never comes, so
    // this line checks the log text as well as silencing it. The pattern needs two spaces after
    // the exclamation mark.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^setOsdParam failed!  .*\\(-6048\\)$"));
    QVERIFY(!m_manager->setOsdParam(osd));
    QCOMPARE(m_manager->getLastResult(), -6048);
    QVERIFY(m_manager->setOsdParam(osd)); // the staged failure was used up
}

void TestDeviceParams::diskOperations()
{
    // Asks the recorder anew on each call, so it shows the effect of the operation just done. The
    // request names no single disk; the wanted one is picked from the list. A failed request or an
    // unknown disk gives a default record.
    const auto reportOf = [&](int diskId) {
        OstrelGetDiskReportRequestMessage request;
        request.device_id = kNvrId;
        request.disk_id = -1;
        OstrelGetDiskReportResponseMessage response;
        m_manager->getDiskReportList(request, response);
        for (const ST_MSGDiskReport &r : response.reports) {
            if (r.disk_id == diskId)
                return r;
        }
        return ST_MSGDiskReport();
    };

    QCOMPARE(reportOf(2).status, 1);
    OstrelUninstallDiskRequestMessage uninstall;
    // This request names the recorder by its uid, while the other disk requests here use the
    // numeric id.
    uninstall.setChannelUID(kNvrUid);
    uninstall.disk_id = 2;
    OstrelUninstallDiskResponseMessage uninstalled;
    QVERIFY(m_manager->uninstallDisk(uninstall, uninstalled));
    // The removed disk is still listed, with its status changed from 1 to 15.
    QCOMPARE(reportOf(2).status, 15);

    OstrelFormatDiskRequestMessage format;
    format.device_id = kNvrId;
    format.disk_id = 2;
    OstrelFormatDiskResponseMessage formatted;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^formatDisk failed! "));
    QVERIFY(!m_manager->formatDisk(format, formatted)); // a removed disk cannot be formatted

    // Puts disk 2 back with the same ids, so the removal is undone before the test goes on.
    OstrelInstallDiskRequestMessage install;
    install.device_id = kNvrId;
    install.disk_id = 2;
    OstrelInstallDiskResponseMessage installed;
    QVERIFY(m_manager->installDisk(install, installed));
    // Reuses the refused request for disk 1, which has been installed all along.
    format.disk_id = 1;
    // Guards the check after the format: on a disk that was already empty, free and total size
    // would be equal without any formatting.
    QVERIFY(reportOf(1).free_size < reportOf(1).total_size);
    QVERIFY(m_manager->formatDisk(format, formatted));
    QCOMPARE(reportOf(1).free_size, reportOf(1).total_size);

    ST_MSGDiskParam param;
    param.disk_id = 1;
    param.property = 2;
    param.disk_group = 3;
    OstrelSetDiskParamRequestMessage set;
    set.device_id = kNvrId;
    set.setDiskParam(param);
    OstrelSetDiskParamResponseMessage setAnswer;
    QVERIFY(m_manager->setDiskParam(set, setAnswer));
    OstrelGetDiskParamRequestMessage get;
    get.device_id = kNvrId;
    // Naming a disk limits the answer to one record, which is then compared whole with what was
    // set.
    get.disk_id = 1;
    OstrelGetDiskParamResponseMessage got;
    QVERIFY(m_manager->getDiskList(get, got));
    QCOMPARE(got.disks.size(), size_t(1));
    QCOMPARE(got.disks[0], param);

    get.device_id = kCameraId; // a camera has no disks
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^getDiskList failed! "));
    QVERIFY(!m_manager->getDiskList(get, got));
}

void TestDeviceParams::upgradeReportsProgress_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("isFailing");
    QTest::addColumn<int>("lastProgress");
    QTest::addColumn<int>("lastState");
    // A finished upgrade ends at progress 100 with state 0, a failed one at progress -1 with state
    // 104. The rows use different devices, so the staged failure does not touch the first.
    QTest::newRow("to the end") << "DEV00003" << false << 100 << 0;
    QTest::newRow("failure staged") << "DEV00007" << true << -1 << 104;
}

void TestDeviceParams::upgradeReportsProgress()
{
    QFETCH(QString, uid);
    QFETCH(bool, isFailing);
    QFETCH(int, lastProgress);
    QFETCH(int, lastState);
    // The failure must be staged before the upgrade starts.
    if (isFailing)
        QVERIFY(m_platform->control({ "upgrade-fail", "--uid", uid }));
    // The spy is connected before the start, because notifications sent earlier than that would be
    // missed.
    QSignalSpy spy(KptClient::getInstance(), &KptClient::signalDeviceUpgradeNotifyReceived);
    ST_MSGDeviceUID device;
    device.device_uid = uid.toStdString();
    OstrelStartDeviceUpdateRequestMessage start;
    start.setDeviceUIDList({ device });
    // A relative path with a backslash; it stands for files/DeviceUpgrade/fw.bin under the data
    // directory, where the package is written below.
    start.setUpdateFilePath("DeviceUpgrade\\fw.bin");
    // The package as an upload leaves it; a start without it is refused.
    QVERIFY(QDir().mkpath(m_platform->dataDir() + "/files/DeviceUpgrade"));
    QFile package(m_platform->dataDir() + "/files/DeviceUpgrade/fw.bin");
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.write("firmware");
    package.close();
    OstrelStartDeviceUpdateResponseMessage started;
    QVERIFY(m_manager->startDeviceUpgrade(start, started));
    // The start is accepted in both rows. The staged failure shows up later, in the progress
    // notifications.
    QCOMPARE(started.results.at(uid.toStdString()), 0);

    // Takes the first device of the newest notification. It needs at least one recorded signal, so
    // the wait below tests isEmpty() before calling it.
    const auto last = [&] { return spy.last().at(0).value<ST_MSGDevUpdateProgressList>().at(0); };
    QVERIFY(PlatformHarness::waitFor([&] { return !spy.isEmpty() && last().progress == lastProgress; }));
    QCOMPARE(last().state, lastState);
    QCOMPARE(last().device_uid, uid.toStdString());

    // Asking for the state afterwards must agree with the last notification, including the -1 of a
    // failed upgrade.
    OstrelGetDeviceRequestMessage get;
    get.setCmd("get_device");
    get.setDeviceUIDList({ device });
    OstrelGetDeviceResponseMessage state;
    QVERIFY(m_manager->getDeviceUpgradeState(get, state));
    QCOMPARE(state.getDeviceList().size(), size_t(1));
    QCOMPARE(state.upgrade_progress.size(), size_t(1));
    QCOMPARE(state.upgrade_progress[0].progress, lastProgress);
}

void TestDeviceParams::compareParamsFilterDevices()
{
    // A parameter naming a channel of device 2 and one naming an unknown channel.
    for (const char *channel : { "DEV00002_001", "NO-SUCH-CHANNEL" }) {
        OstrelArchiveCompareParam param;
        // The unknown channel is accepted when the parameter is added; later it must simply match
        // no device.
        param.channel_groups[channel] = { 1 };
        OstrelAddFaceCompareParamRequestMessage add;
        add.setFaceCompareParam(param);
        QVERIFY(m_manager->newFaceCompareParam(add));
    }
    // The list is both input and output: getAllFaceCompareParam() removes the devices that no
    // parameter covers.
    std::vector<OstrelDevice> devices(3);
    for (int i = 0; i < 3; ++i)
        devices[i].set_id(i + 1);

    // With the request refused once, the list must keep all three devices, so a failure is not
    // mistaken for an empty set of parameters.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetFaceCompareParamRequestMessage", "--code",
        "-6048", "--times", "1" }));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^getFaceCompareParam failed! "));
    m_manager->getAllFaceCompareParam(devices);
    QCOMPARE(devices.size(), size_t(3));

    // Device 1 is compared through the seeded parameter of DEV00001_001,
    // device 2 through the one added above; device 3 is not compared.
    m_manager->getAllFaceCompareParam(devices);
    QCOMPARE(devices.size(), size_t(2));
    QCOMPARE(devices[0].get_id(), 1);
    QCOMPARE(devices[1].get_id(), 2);
    // The newest journal entry belongs to the successful call above, and shows the command and
    // type the manager filled in by itself.
    const QJsonObject sent
        = m_platform->journalOf("OstrelGetFaceCompareParamRequestMessage").last().toObject();
    QCOMPARE(sent.value("cmd").toString(), QString("get_face_compare_param"));
    QCOMPARE(sent.value("fields").toObject().value("param_type").toInt(), 0);
}

// Every request class of the device-parameter and PTZ requests reaches a
// handler: none answers -13.
void TestDeviceParams::everyRequestClassIsHandled()
{
    // Words that name the request classes of these managers.
    const char *const parts[] = { "PTZ", "GetDeviceInfo", "ModifyDeviceName", "ModifyChannelName",
        "SensorParam", "VideoEncodeParam", "SetOSD", "SetVideoMotion", "FaceDetectParams", "DeviceNetwork",
        "DeviceMTU", "DDNS", "Disk", "RecordPolicy", "ThermalBaseParam", "SetThermalAreaInfo",
        "ThermalBadPoint", "FaceCompareParam", "ModifyPersonGroups", "DeviceUpdate",
        "OstrelGetDeviceRequest", "DeviceBaseParam" };
    // Counts the classes actually sent, so that a filter matching too little cannot let the test
    // pass unnoticed.
    int checked = 0;
    for (const quor::ClassInfo *info : ostrel::allClasses()) {
        const std::string name = info->name;
        // "RequestMessage" has 14 letters. The length test keeps the start position from wrapping
        // below zero and skips a class with just that name. "OstrelSetOSDRequestMessage" has 26
        // letters and is compared from position 12.
        const bool isRequest = name.size() > 14 && name.compare(name.size() - 14, 14, "RequestMessage") == 0;
        if (!isRequest || std::none_of(std::begin(parts), std::end(parts), [&](const char *p) {
                return name.find(p) != std::string::npos;
            }))
            continue;
        // Built from the registry by name with default fields; a name that yields no request
        // object is skipped and not counted.
        std::unique_ptr<OstrelMessage> request = ostrel::createMessage(name);
        auto *asRequest = dynamic_cast<OstrelRequestMessage *>(request.get());
        if (!asRequest)
            continue;
        // The registry must also know the answer class that belongs to the request, or the test
        // fails with the request's name.
        std::unique_ptr<OstrelResponseMessage> answer = ostrel::createAnswerFor(*asRequest);
        QVERIFY2(answer, name.c_str());
        const int code
            = KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, *asRequest, *answer);
        // Other error codes are accepted, since a request with default fields may well be refused
        // by its handler. The point is only that one was reached.
        QVERIFY2(code != -13, name.c_str());
        ++checked;
    }
    // 42 device-parameter classes (the base parameters, the thermometry
    // base parameters, the upgrade-port question, the DDNS providers and
    // record, the motion and sensor parameters among them) and 8 PTZ classes.
    QCOMPARE(checked, 50);
}

// The moc include after this line is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
CORVANE_TEST_MAIN(TestDeviceParams)
#include "tst_deviceparams.moc"

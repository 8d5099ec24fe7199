// The accessors that are not plain field access, the behaviour through base
// pointers, and secret fields kept out of log texts and journals.

#include "CorvaneTestMain.h"
#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"
#include "OstrelWire.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// A channel with just these two fields set; the rest keep their defaults.
OstrelChannel channel(int id, const std::string &uid)
{
    OstrelChannel c;
    c.set_id(id);
    c.set_channel_uid(uid);
    return c;
}

} // namespace

// Each slot builds its own objects, so the tests do not depend on one another or on their order.
class TestAccessors : public QObject
{
    Q_OBJECT

private slots:
    void deviceChannelPrivilege();
    void addDeviceAnswerById();
    void layoutCells();
    void roleAndDeleteRequests();
    void serverListByDomain();
    void throughBasePointers();
    void secretsMaskedInLogAndJournal();
};

// Channels are filed under a device id. GetChannel returns how many there are and copies them out,
// so its result separates a device with no channels from one that was never entered.
void TestAccessors::deviceChannelPrivilege()
{
    OstrelDeviceChannelPrivilege set;
    OstrelDevice device;
    device.set_id(17);
    set.AddDevice(device);
    const std::vector<OstrelChannel> channels { channel(1, "a_001"), channel(2, "a_002") };
    set.AddChannel(17, channels);
    std::vector<OstrelChannel> out;
    QCOMPARE(set.GetChannel(17, out), 2);
    QVERIFY(out == channels);

    // For an unknown device the result is -1 and the caller's list keeps its old content, so
    // callers must look at the result before using the list.
    std::vector<OstrelChannel> untouched { channel(9, "x") };
    QCOMPARE(set.GetChannel(18, untouched), -1);
    QCOMPARE(untouched.size(), size_t(1));
    QCOMPARE(untouched[0].get_id(), 9);

    // Setting an empty list keeps the entry: the result is 0, not -1, and the two channels left in
    // `out` from before are cleared.
    set.SetChannel(17, {});
    QCOMPARE(set.GetChannel(17, out), 0);
    QVERIFY(out.empty());
    set.AddChannelPrivilege(1, { OstrelChannelPrivilege() });
    QCOMPARE(set.channel_privileges.at(1).size(), size_t(1));
    // Adding channels and privileges has not added devices.
    QCOMPARE(set.devices.size(), size_t(1));
}

// Ids and types are kept per device address and set separately, so the first address has an id
// without a type. A stored id may be negative, as -6024 shows, so a caller must compare with -1 to
// detect a missing address, not test for a value below 0.
void TestAccessors::addDeviceAnswerById()
{
    OstrelAddDeviceResponseMessage answer;
    answer.setID("10.0.0.5", 41);
    answer.setID("10.0.0.6", -6024);
    answer.setDevType("10.0.0.6", 16);
    // The answer travels; the accessors read what arrived.
    std::unique_ptr<OstrelMessage> received = ostrel::decodeFrame(ostrel::encodeFrame(answer), nullptr);
    // QVERIFY leaves the test on failure, so the cast below never sees a null pointer.
    QVERIFY(received);
    const auto &r = static_cast<const OstrelAddDeviceResponseMessage &>(*received);
    QCOMPARE(r.getID("10.0.0.5"), 41);
    QCOMPARE(r.getID("10.0.0.6"), -6024);
    QCOMPARE(r.getDevType("10.0.0.6"), 16);
    QCOMPARE(r.getID("10.0.0.9"), -1);

    OstrelAddDeviceRequestMessage request;
    OstrelDevice device;
    device.set_device_ip("10.0.0.5");
    request.device_info.addDevice(device);
    QCOMPARE(request.device_info.getDevice().size(), size_t(1));
}

// The first argument of addChannel is the channel, the second the window, and cells stay in the
// order added.
void TestAccessors::layoutCells()
{
    OstrelAddLayoutRequestMessage add;
    add.addChannel(230, 0);
    add.addChannel(231, 3);
    QCOMPARE(add.getChannelList().size(), size_t(2));
    QCOMPARE(add.getChannelList()[1].channel_id, 231);
    QCOMPARE(add.getChannelList()[1].window_id, 3);
    // IsType also accepts the name of a base class.
    QVERIFY(add.IsType("OstrelLayoutRequestMessage"));

    OstrelGetLayoutResponseMessage answer;
    OstrelLayoutChannelInfo_ST cell;
    cell.channel_id = 230;
    cell.window_id = 1;
    cell.text = "door";
    answer.setChannels(5, { cell });
    std::vector<OstrelLayoutChannelInfo_ST> cells;
    QCOMPARE(answer.getChannel(5, cells), 1);
    QCOMPARE(cells[0].text, std::string("door"));
    // A layout that is not there gives -1 and leaves the cell read before in place.
    QCOMPARE(answer.getChannel(6, cells), -1);
    QCOMPARE(cells.size(), size_t(1));
}

// Covers the list accessors of requests. Privileges are grouped by channel, and asking for a
// channel without an entry gives an empty list, unlike the -1 of the accessors that return a
// count.
void TestAccessors::roleAndDeleteRequests()
{
    OstrelAddRoleRequestMessage role;
    role.addMenuPrivilegeID(4);
    role.addChannelPrivilegeID(230, { 1, 2 });
    role.addChannelPrivilegeID(231, { 3 });
    // The arguments are group, mask and kind, in that order.
    role.addPersonGroup(8, 12, 2);
    QVERIFY(role.getChannelID() == std::vector<int32_t>({ 230, 231 }));
    QVERIFY(role.getChannelPrivilegeID(230) == std::vector<int32_t>({ 1, 2 }));
    QVERIFY(role.getChannelPrivilegeID(999).empty());
    QVERIFY(role.getMenuPrivilegeID() == std::vector<int32_t>({ 4 }));
    QCOMPARE(role.getPersonGroupList().size(), size_t(1));
    QCOMPARE(role.getPersonGroupList().front().group_id, 8);
    QCOMPARE(role.getPersonGroupList().front().mask, 12);
    QCOMPARE(role.getPersonGroupList().front().kind, 2);
    // A pair made without a kind names a face library.
    QCOMPARE(ST_MSGPersonGroupIDInfo().kind, 1);
    // Removes the channel together with its privileges, so getChannelID no longer lists it.
    role.removeChannelPrivilegeByID(230);
    QVERIFY(role.getChannelID() == std::vector<int32_t>({ 231 }));

    OstrelDelDeviceRequestMessage del;
    del.addID(3);
    del.addID(5);
    QVERIFY(del.getListID() == std::vector<int32_t>({ 3, 5 }));
    QVERIFY(del.IsType("OstrelDelRequestMessage"));
    OstrelDelLayoutRequestMessage delLayout;
    delLayout.setListID({ 1 });
    QCOMPARE(delLayout.getListID().size(), size_t(1));

    OstrelGetAlarmMessageRequestMessage alarms;
    alarms.setlistAlarmType({ 7, 8 });
    QCOMPARE(alarms.getlistAlarmType().size(), size_t(2));
}

// Servers are filed under a domain id, and a domain without an entry gives an empty list.
void TestAccessors::serverListByDomain()
{
    OstrelGetDomainServerResponseMessage answer;
    OstrelServer cmu;
    cmu.set_server_type_code(2);
    answer.setServerList(1, { cmu });
    QCOMPARE(answer.getServerList(1).size(), size_t(1));
    QVERIFY(answer.getServerList(2).empty());
}

// Messages are handled through base pointers once delivered, so destruction, copying and
// comparison must all act on the real class.
void TestAccessors::throughBasePointers()
{
    // The class is chosen by name at run time; the cast below is valid because the name matches
    // the type.
    std::unique_ptr<OstrelMessage> delivered = ostrel::createMessage("OstrelAlarmNotifyMessage");
    QVERIFY(delivered);
    static_cast<OstrelAlarmNotifyMessage &>(*delivered).alarm_info.set_uid("cam-1_001");

    // The notification copy: a new message of the recognised class, assigned.
    OstrelAlarmNotifyMessage *copy = new OstrelAlarmNotifyMessage;
    *copy = static_cast<const OstrelAlarmNotifyMessage &>(*delivered);
    std::unique_ptr<OstrelMessage> owned(copy); // destroyed through the base pointer
    QVERIFY(owned->equals(*delivered));

    // clone returns a plain pointer that the caller owns, hence the unique_ptr around it.
    std::unique_ptr<OstrelMessage> cloned(delivered->clone());
    QCOMPARE(QString::fromStdString(cloned->getClassName()), QStringLiteral("OstrelAlarmNotifyMessage"));
    QVERIFY(cloned->equals(*delivered));

    std::unique_ptr<OstrelMessage> blank = ostrel::createMessage("OstrelAlarmNotifyMessage");
    QVERIFY(blank->assignFrom(*delivered));
    QVERIFY(blank->equals(*delivered));
    OstrelUserLogoutNotifyMessage other;
    // Assignment across classes is refused with false, and messages of different classes never
    // compare equal, so callers need to check the result of assignFrom.
    QVERIFY(!blank->assignFrom(other));
    QVERIFY(!blank->equals(other));

    std::unique_ptr<OstrelResponseMessage> answer(new OstrelGetUserResponseMessage);
    answer->setCode(-7002);
    QCOMPARE(answer->getCode(), -7002);
    // The type test follows the inheritance chain: a response is not a request, though both are
    // messages.
    QVERIFY(answer->IsType("OstrelResponseMessage"));
    QVERIFY(!answer->IsType("OstrelRequestMessage"));
    std::string text;
    QCOMPARE(answer->toString(text), 0);
    QVERIFY(text.find("code=-7002") != std::string::npos);
}

// Masking applies to output meant for people. The log text masks secrets by itself, while the JSON
// form does so only when asked with SecretMode::Mask.
void TestAccessors::secretsMaskedInLogAndJournal()
{
    OstrelAddChannelNotifyMessage notify;
    OstrelDevice device;
    device.set_id(17);
    device.set_device_authname("admin");
    device.set_device_authpassword("s3cret");
    notify.device_channel_privilege.AddDevice(device);

    std::string text;
    notify.toString(text);
    QVERIFY(text.find("***") != std::string::npos);
    QVERIFY(text.find("s3cret") == std::string::npos);
    // The account name stays readable; masking covers the password field alone here.
    QVERIFY(text.find("admin") != std::string::npos);

    const QByteArray journal = QJsonDocument(ostrel::toJson(notify, ostrel::SecretMode::Mask)).toJson();
    QVERIFY(journal.contains("***"));
    QVERIFY(!journal.contains("s3cret"));
    // The default JSON form keeps the secret, since reading it back must restore the message.
    QVERIFY(QJsonDocument(ostrel::toJson(notify)).toJson().contains("s3cret"));

    // On the wire the password travels in full.
    std::unique_ptr<OstrelMessage> received = ostrel::decodeFrame(ostrel::encodeFrame(notify), nullptr);
    QVERIFY(received && received->equals(notify));

    // The same masking must hold for a secret directly in a message and for a record logged on its
    // own.
    OstrelGetMediaServerResponseMessage media;
    media.password = "m3dia";
    YXAServerInfo yxa;
    yxa.password = "y4a";
    std::string mediaText, yxaText;
    media.toString(mediaText);
    yxa.toString(yxaText);
    QVERIFY(mediaText.find("m3dia") == std::string::npos);
    QVERIFY(yxaText.find("y4a") == std::string::npos);
}

// Supplies main without a GUI. The moc include after it is needed because the Q_OBJECT class is
// defined in this source file.
CORVANE_TEST_GUILESS_MAIN(TestAccessors)
#include "tst_ostrelmessage_accessors.moc"

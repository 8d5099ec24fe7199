// The rules that turn the editors' check marks into channel privileges.
#include "CorvaneTestMain.h"
#include "PrivilegeRules.h"

#include <QtTest>

namespace {

OstrelChannelPrivilege privilege(int id)
{
    OstrelChannelPrivilege p;
    p.set_id(id);
    return p;
}

Node channelNode(int channelId, int type, const QString &key, bool checked)
{
    Node node;
    node.id = channelId;
    node.type = type;
    node.key = key;
    node.checked = checked;
    return node;
}

std::vector<int32_t> idsOf(const std::vector<OstrelChannelPrivilege> &list)
{
    std::vector<int32_t> ids;
    for (const OstrelChannelPrivilege &p : list)
        ids.push_back(p.get_id());
    return ids;
}

} // namespace

class TestPrivilegeRules : public QObject
{
    Q_OBJECT
private slots:
    void channelNodes_data();
    void channelNodes();
    void checkingForTwoPrivilegesKeepsBoth();
    void thermalChannelKeepsItsPrivilegeOnSave();
    void userRuleLeavesOutChannelsWithoutPrivileges();
    void storedKeyIsSentBack();
};

void TestPrivilegeRules::channelNodes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isChannel");
    QTest::newRow("camera") << 1 << "001#1" << true;
    QTest::newRow("thermal channel") << 14 << "001002#12#40" << true;
    QTest::newRow("thermal device") << 14 << "001002#12" << false;
    QTest::newRow("recorder") << 2 << "001#2" << false;
    QTest::newRow("organization") << 0 << "001" << false;
}

void TestPrivilegeRules::channelNodes()
{
    QFETCH(int, type);
    QFETCH(QString, key);
    QFETCH(bool, isChannel);
    QCOMPARE(PrivilegeRules::isChannelNode(channelNode(7, type, key, true)), isChannel);
}

void TestPrivilegeRules::checkingForTwoPrivilegesKeepsBoth()
{
    PrivilegeRules::PrivilegeMap working;
    const QMap<int, OstrelChannelPrivilege> lookup { { 1, privilege(1) }, { 2, privilege(2) } };
    const Node checked = channelNode(30, 1, "001#3", true);
    PrivilegeRules::applyCheckChanges(working, { checked }, 1, lookup);
    PrivilegeRules::applyCheckChanges(working, { checked }, 2, lookup);
    QCOMPARE(idsOf(working[30]), std::vector<int32_t>({ 1, 2 }));
    const auto lists = PrivilegeRules::buildChannelLists({ 30 }, { checked }, working, { 1, 2 }, 2, {});
    QCOMPARE(lists.at(30), std::vector<int32_t>({ 1, 2 }));
    // Unchecking a menu drops its privileges from every checked channel.
    const auto narrowed = PrivilegeRules::buildChannelLists({ 30 }, { checked }, working, { 2 }, 2, {});
    QCOMPARE(narrowed.at(30), std::vector<int32_t>({ 2 }));
    // Unchecked for the current privilege: that one goes, the other stays.
    PrivilegeRules::applyCheckChanges(working, { channelNode(30, 1, "001#3", false) }, 2, lookup);
    QCOMPARE(idsOf(working[30]), std::vector<int32_t>({ 1 }));
}

void TestPrivilegeRules::thermalChannelKeepsItsPrivilegeOnSave()
{
    // A role holding live view on a thermal device's channel: a save that
    // touched nothing sends it again instead of an empty list.
    PrivilegeRules::PrivilegeMap working { { 40, { privilege(1) } } };
    const Node thermal = channelNode(40, 14, "001002#12#40", true);
    const auto lists = PrivilegeRules::buildChannelLists({ 40 }, { thermal }, working, { 1 }, 1, {});
    QCOMPARE(lists.at(40), std::vector<int32_t>({ 1 }));
}

void TestPrivilegeRules::userRuleLeavesOutChannelsWithoutPrivileges()
{
    PrivilegeRules::PrivilegeMap working { { 50, { privilege(1) } }, { 51, { privilege(1), privilege(3) } } };
    PrivilegeRules::SaveOptions user;
    user.filterUnchecked = true;
    user.dropEmpty = true;
    const QVector<Node> nodes { channelNode(50, 1, "001#5", false), channelNode(51, 1, "001#6", false),
        channelNode(52, 1, "001#7", false) };
    const auto lists = PrivilegeRules::buildChannelLists({ 50, 51, 52 }, nodes, working, { 1, 3 }, 1, user);
    QCOMPARE(int(lists.size()), 1);
    QCOMPARE(lists.at(51), std::vector<int32_t>({ 3 }));
    // The role rule keeps every shown channel, with an empty list.
    const auto role = PrivilegeRules::buildChannelLists({ 50, 51, 52 }, nodes, working, { 1, 3 }, 1, {});
    QCOMPARE(int(role.size()), 3);
    QVERIFY(role.at(50).empty());
}

void TestPrivilegeRules::storedKeyIsSentBack()
{
    QCOMPARE(PrivilegeRules::storedOrShown("TK_Organization", QStringLiteral("TK_Organization")),
        QStringLiteral("TK_Organization"));
    QCOMPARE(PrivilegeRules::storedOrShown("TK_Organization", QStringLiteral("Head office")),
        QStringLiteral("Head office"));
}

CORVANE_TEST_GUILESS_MAIN(TestPrivilegeRules)
#include "tst_privilegerules.moc"

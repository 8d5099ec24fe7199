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

// Keeps the order of the list, so a comparison also covers the order in which privileges were
// added.
std::vector<int32_t> idsOf(const std::vector<OstrelChannelPrivilege> &list)
{
    std::vector<int32_t> ids;
    for (const OstrelChannelPrivilege &p : list)
        ids.push_back(p.get_id());
    return ids;
}

// Rights written as "channel:privilege,privilege;channel:..." ("30:1,2;40:1").
PrivilegeRules::PrivilegeMap rights(const QString &text)
{
    PrivilegeRules::PrivilegeMap map;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The entry is created before its privileges are read, so "40:" yields channel 40 with an
        // empty list, which is not the same as a channel left out. An empty text gives an empty
        // map.
        std::vector<OstrelChannelPrivilege> &list = map[entry.section(QLatin1Char(':'), 0, 0).toInt()];
        for (const QString &id : entry.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            list.push_back(privilege(id.toInt()));
    }
    return map;
}

// Writes lists in the notation that rights() reads, so expected and actual values compare as plain
// text. A channel with an empty list would show as "40:", so one that was not left out is noticed.
QString text(const PrivilegeRules::ChannelLists &lists)
{
    QStringList entries;
    for (const auto &entry : lists) {
        QStringList ids;
        for (int32_t id : entry.second)
            ids << QString::number(id);
        entries << QStringLiteral("%1:%2").arg(entry.first).arg(ids.join(QLatin1Char(',')));
    }
    return entries.join(QLatin1Char(';'));
}

QVector<int> ids(const QString &text)
{
    QVector<int> out;
    for (const QString &id : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(id.toInt());
    return out;
}

} // namespace

// These tests call the rules with plain values and need neither a platform nor a window.
class TestPrivilegeRules : public QObject
{
    Q_OBJECT
private slots:
    void channelNodes_data();
    void channelNodes();
    void checkingForTwoPrivilegesKeepsBoth();
    void savedRightsAreHeldWithTheChanges_data();
    void savedRightsAreHeldWithTheChanges();
    void userRightsStayWithinTheRole();
    void storedKeyIsSentBack();
};

// The parts of a key are separated by "#". A node of type 14 may be the device or one of its
// channels, and the third part tells which: 001002#12#40 is a channel, 001002#12 is not. For type
// 1 two parts are enough.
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

// The tree shows the check marks of one privilege at a time, so each call may touch only the
// privilege it is given. Checking channel 30 for 1 and then for 2 has to leave both.
void TestPrivilegeRules::checkingForTwoPrivilegesKeepsBoth()
{
    PrivilegeRules::PrivilegeMap working;
    const QMap<int, OstrelChannelPrivilege> lookup { { 1, privilege(1) }, { 2, privilege(2) } };
    const Node checked = channelNode(30, 1, "001#3", true);
    PrivilegeRules::applyCheckChanges(working, { checked }, 1, lookup);
    PrivilegeRules::applyCheckChanges(working, { checked }, 2, lookup);
    QCOMPARE(idsOf(working[30]), std::vector<int32_t>({ 1, 2 }));
    // Nothing is held and nothing was loaded, so everything in the working map counts as newly
    // granted.
    QCOMPARE(text(PrivilegeRules::changedRights({}, {}, working, { 1, 2 }, {})), QStringLiteral("30:1,2"));
    // Unchecked for the current privilege: that one goes, the other stays.
    PrivilegeRules::applyCheckChanges(working, { channelNode(30, 1, "001#3", false) }, 2, lookup);
    QCOMPARE(idsOf(working[30]), std::vector<int32_t>({ 1 }));
}

// What a save stores: what is held at the save with the operator's changes
// (the working map against the rights it was loaded with) on it, channel
// by channel, shown in the tree or not.
void TestPrivilegeRules::savedRightsAreHeldWithTheChanges_data()
{
    QTest::addColumn<QString>("heldNow");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("stored");
    // Channel 90 is a device's added by another session after the load.
    QTest::newRow("unchanged keeps what was added since")
        << "30:1,3;40:1;90:1" << "30:1,3;40:1" << "30:1,3;40:1" << "1,3,4" << "" << "30:1,3;40:1;90:1";
    // Privilege 3 on channel 30 is in the loaded rights but not in the working ones, so it counts
    // as taken. Channel 90 is in neither, so it stays as held.
    QTest::newRow("one privilege taken") << "30:1,3;40:1;90:1" << "30:1,3;40:1" << "30:1;40:1" << "1,3,4" << ""
                                         << "30:1;40:1;90:1";
    QTest::newRow("a channel emptied is left out")
        << "30:1,3;40:1" << "30:1,3;40:1" << "30:1,3;40:" << "1,3,4" << "" << "30:1,3";
    QTest::newRow("one granted, one taken (two organizations)")
        << "30:1,3;40:1" << "30:1,3;40:1" << "30:1;40:1,3" << "1,3,4" << "" << "30:1;40:1,3";
    QTest::newRow("a new channel granted") << "30:1" << "30:1" << "30:1;50:4" << "1,3,4" << "" << "30:1;50:4";
    // Channel 50 got privilege 4, but 4 is no longer among the listed ones, so the grant is not
    // stored.
    QTest::newRow("granted, then its menu unticked")
        << "30:1" << "30:1" << "30:1;50:4" << "1,3" << "" << "30:1";
    // Privilege 2 is dropped from every held channel, also from 90, which was not loaded. Channel
    // 40 had nothing else and is left out.
    QTest::newRow("an unticked menu's privileges go everywhere")
        << "30:1,2;40:2;90:1,2" << "30:1,2;40:2" << "30:1,2;40:2" << "1" << "2" << "30:1;90:1";
    // Privilege 3 is in both the loaded and the working rights, so the operator changed nothing
    // about it. A save that wrote the working map as it is would bring it back.
    QTest::newRow("taken elsewhere and not touched stays taken")
        << "30:1" << "30:1,3" << "30:1,3" << "1,3" << "" << "30:1";
    QTest::newRow("adding: the ticks alone") << "" << "" << "30:1;40:" << "1" << "" << "30:1";
}

void TestPrivilegeRules::savedRightsAreHeldWithTheChanges()
{
    QFETCH(QString, heldNow);
    QFETCH(QString, loaded);
    QFETCH(QString, working);
    QFETCH(QString, listed);
    QFETCH(QString, dropped);
    QFETCH(QString, stored);
    QCOMPARE(text(PrivilegeRules::changedRights(rights(heldNow), rights(loaded), rights(working), ids(listed),
                 ids(dropped))),
        stored);
}

// Only what both sides have remains: 30 loses 3, 40 has nothing in common with the role and
// disappears, and 50 does not gain the role's 3.
void TestPrivilegeRules::userRightsStayWithinTheRole()
{
    PrivilegeRules::ChannelLists lists { { 30, { 1, 3 } }, { 40, { 3 } }, { 50, { 1 } } };
    PrivilegeRules::limitTo(lists, rights(QStringLiteral("30:1;40:1;50:1,3")));
    QCOMPARE(text(lists), QStringLiteral("30:1;50:1"));
}

// A shown text that was left alone gives back the stored key, and one that was changed is sent as
// typed.
void TestPrivilegeRules::storedKeyIsSentBack()
{
    QCOMPARE(PrivilegeRules::storedOrShown("TK_Organization", QStringLiteral("TK_Organization")),
        QStringLiteral("TK_Organization"));
    QCOMPARE(PrivilegeRules::storedOrShown("TK_Organization", QStringLiteral("Head office")),
        QStringLiteral("Head office"));
}

CORVANE_TEST_GUILESS_MAIN(TestPrivilegeRules)
#include "tst_privilegerules.moc"

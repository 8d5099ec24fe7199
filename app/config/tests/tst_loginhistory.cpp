/*
 * Checks what AppConfigHelper keeps in config.ini and in the autostart folder. Each test builds
 * its own helper over fresh temporary folders, so nothing stored by one reaches the next. Results
 * are read back through the helper's getters and, where the stored form matters, from the written
 * file itself. The privilege tests state their data as plain ids, which privilegesOf and idsOf
 * convert on the way in and out.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "IniText.h"

#include <OstrelMenuPrivilege.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

// The login history, the stored order of the function cards with the
// sorting of menu privileges by it, and the desktop autostart entry.
class TestLoginHistory : public QObject
{
    Q_OBJECT

private slots:
    void history();
    void historyDropsTheOldestOfSixUsers();
    void functionalOrderDefault();
    void sortMenuPrivileges_data();
    void sortMenuPrivileges();
    void autoStartEntry_data();
    void autoStartEntry();
};

namespace {

AppConfigLogin loginOf(const QString &user, const QString &password, const QString &server)
{
    AppConfigLogin login;
    login.username = user;
    login.password = password;
    login.serverIp = server;
    return login;
}

// config.ini without [FunctionalOrder] and [HistoryLoginInfo].
void writeBareConfig(const QTemporaryDir &config)
{
    // The file closes when this function returns, so its text is on disk before the caller
    // constructs the helper.
    QFile file(config.filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[loginSettings]\nusername=admin\n");
}

std::vector<OstrelMenuPrivilege> privilegesOf(const QVector<int> &ids)
{
    std::vector<OstrelMenuPrivilege> privileges;
    for (int id : ids) {
        OstrelMenuPrivilege privilege;
        privilege.set_id(id);
        privileges.push_back(privilege);
    }
    return privileges;
}

QVector<int> idsOf(const std::vector<OstrelMenuPrivilege> &privileges)
{
    QVector<int> ids;
    for (const OstrelMenuPrivilege &privilege : privileges)
        ids.append(privilege.get_id());
    return ids;
}

} // namespace

void TestLoginHistory::history()
{
    QTemporaryDir program, config;
    writeBareConfig(config);
    AppConfigHelper helper(program.path(), config.path());
    helper.addHistoryLoginInfo(loginOf("u1", "p1", "s1"));
    {
        // Read right after the first login, which shows that adding an entry writes the file at
        // once. The keys count from 0.
        const IniText file(config.filePath("config.ini"));
        QCOMPARE(file.value("HistoryLoginInfo/user0"), QString("u1"));
        QCOMPARE(file.value("HistoryLoginInfo/password0"), QString("p1"));
        QCOMPARE(file.value("HistoryLoginInfo/serverip0"), QString("s1"));
    }
    helper.addHistoryLoginInfo(loginOf("u2", "", "s2"));
    helper.addHistoryLoginInfo(loginOf("u3", "p3", "s1"));
    // The same user again moves to the front with the new password; the
    // reused server keeps its place.
    helper.addHistoryLoginInfo(loginOf("u2", "q2", "s2"));
    const AppConfigHistoryLogin history = helper.getHistoryLoginInfo();
    // Traced: after three logins the users are u3, u2, u1; the second login of u2 lifts it over u3
    // without adding an entry.
    QCOMPARE(history.userNames, QStringList({ "u2", "u3", "u1" }));
    QCOMPARE(history.passwords.mid(0, 3), QStringList({ "q2", "p3", "p1" }));
    // The password list has five places even with three users, so only the first three are
    // compared above; they match the user names by index.
    QCOMPARE(history.passwords.size(), 5);
    // s1 came in twice and s2 twice, yet each is listed once. Logging in to s1 again as u3 did not
    // move it ahead of s2.
    QCOMPARE(history.serverIps, QStringList({ "s2", "s1" }));
}

void TestLoginHistory::historyDropsTheOldestOfSixUsers()
{
    QTemporaryDir program, config;
    writeBareConfig(config);
    AppConfigHelper helper(program.path(), config.path());
    for (int i = 1; i <= 6; ++i)
        helper.addHistoryLoginInfo(
            loginOf(QString("u%1").arg(i), QString("p%1").arg(i), QString("s%1").arg(i)));
    const AppConfigHistoryLogin history = helper.getHistoryLoginInfo();
    // Five entries are kept, newest first. The sixth login pushes u1 out together with its
    // password and server, so equal indexes still belong together.
    QCOMPARE(history.userNames, QStringList({ "u6", "u5", "u4", "u3", "u2" }));
    QCOMPARE(history.passwords, QStringList({ "p6", "p5", "p4", "p3", "p2" }));
    QCOMPARE(history.serverIps, QStringList({ "s6", "s5", "s4", "s3", "s2" }));
}

void TestLoginHistory::functionalOrderDefault()
{
    QTemporaryDir program, config;
    writeBareConfig(config);
    AppConfigHelper helper(program.path(), config.path());
    QCOMPARE(helper.getFunctionalOrder(), AppConfigHelper::kBuiltInFunctionalOrder);
    QCOMPARE(AppConfigHelper::kBuiltInFunctionalOrder.size(), 23);
    const IniText file(config.filePath("config.ini"));
    // The file started without this section, so the default order has been written out by now, not
    // just returned.
    QCOMPARE(file.value("FunctionalOrder/size"), QString("23"));
    // Array entries count from 1 in the file, so this is the third card, and its id is 4. The
    // doubled backslash is a single one in the file.
    QCOMPARE(file.value("FunctionalOrder/3\\Order"), QString("4"));
}

void TestLoginHistory::sortMenuPrivileges_data()
{
    QTest::addColumn<QVector<int>>("stored");
    QTest::addColumn<QVector<int>>("held");
    QTest::addColumn<QVector<int>>("sorted");
    QTest::addColumn<QVector<int>>("storedAfter");
    const QVector<int> builtIn = AppConfigHelper::kBuiltInFunctionalOrder;
    // 30 is not in the built-in order, so it goes last. The stored order is then replaced by the
    // result and shrinks from 23 ids to 3.
    QTest::newRow("unlisted id appended")
        << builtIn << QVector<int> { 30, 3, 1 } << QVector<int> { 1, 3, 30 } << QVector<int> { 1, 3, 30 };
    // 2 is missing from the stored order and goes last; 30 is stored but not held, so it drops out
    // when the order is rewritten.
    QTest::newRow("second user") << QVector<int> { 1, 3, 30 } << QVector<int> { 1, 2, 3 }
                                 << QVector<int> { 1, 3, 2 } << QVector<int> { 1, 3, 2 };
    // With no id to append the stored order stays as it was, including the 20 ids this user does
    // not hold.
    QTest::newRow("all listed") << builtIn << QVector<int> { 17, 2, 1 } << QVector<int> { 1, 2, 17 }
                                << builtIn;
    // An id stored twice brings its privilege out twice: two privileges go in, three come out.
    QTest::newRow("id twice") << QVector<int> { 2, 2, 1 } << QVector<int> { 1, 2 } << QVector<int> { 2, 2, 1 }
                              << QVector<int> { 2, 2, 1 };
}

void TestLoginHistory::sortMenuPrivileges()
{
    QFETCH(QVector<int>, stored);
    QFETCH(QVector<int>, held);
    QFETCH(QVector<int>, sorted);
    QFETCH(QVector<int>, storedAfter);
    QTemporaryDir program, config;
    writeBareConfig(config);
    AppConfigHelper helper(program.path(), config.path());
    helper.setFunctionalOrder(stored);
    std::vector<OstrelMenuPrivilege> privileges = privilegesOf(held);
    helper.sortMenuPrivileges(privileges);
    QCOMPARE(idsOf(privileges), sorted);
    // Read again after sorting, because sorting can itself rewrite the stored order.
    QCOMPARE(helper.getFunctionalOrder(), storedAfter);
}

void TestLoginHistory::autoStartEntry_data()
{
    QTest::addColumn<bool>("isOn");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestLoginHistory::autoStartEntry()
{
    QFETCH(bool, isOn);
    QTemporaryDir program, config, xdg;
    // Must be set before setAutoStartUp, so that the entry lands in the temporary folder and not
    // in the user's own autostart folder.
    qputenv("XDG_CONFIG_HOME", xdg.path().toUtf8());
    AppConfigHelper helper(program.path(), config.path());
    helper.setAutoStartUp(isOn);
    QFile file(xdg.filePath("autostart/vudivodu.desktop"));
    // The file must exist in both rows: switching off keeps the entry and marks it hidden.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.startsWith("[Desktop Entry]\nType=Application\n"));
    QVERIFY(text.contains("\nName="));
    QVERIFY(text.contains(QString("\nExec=\"%1\"\n").arg(QCoreApplication::applicationFilePath())));
    QCOMPARE(text.contains("\nHidden=true\n"), !isOn);
}

CORVANE_TEST_GUILESS_MAIN(TestLoginHistory)
#include "tst_loginhistory.moc"

#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "LoginWidget.h"
#include "MainWindow.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "WidgetManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// What the operator meets around one login: presses during a slow login,
// the server's port kept for the next start, and the automatic login of the
// next start reaching that port, and a remembered password that no longer
// decrypts.
class TestLoginSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void returnDuringASlowLoginStartsNoOther_data();
    void returnDuringASlowLoginStartsNoOther();
    void portIsRememberedWithTheServer();
    void olderFileWithoutPortReadsTheDefault();
    void automaticLoginAfterARestartReachesTheStoredPort();
    void passwordThatNoLongerDecryptsIsAbsent();

private:
    void fill(LoginWidget &login, int port);
    int loginCount() const { return m_shell->platform().journalOf("KPT_Login").size(); }
    std::unique_ptr<ShellHarness> m_shell;
};

namespace {

// config.ini as a file: settings objects of one file share their cache
// within the process, so this sees and makes what AppConfigHelper does.
QSettings &configFile()
{
    static QSettings file(AppConfigHelper::getInstance()->getConfigFilePath(), QSettings::IniFormat);
    return file;
}

} // namespace

void TestLoginSession::init()
{
    m_shell = std::make_unique<ShellHarness>();
    QVERIFY(m_shell->platform().isRunning());
    QVERIFY(m_shell->platform().port() != kDefaultServerPort);
    configFile().remove("HistoryLoginInfo");
    configFile().remove("loginSettings");
    configFile().sync();
}

void TestLoginSession::cleanup()
{
    KptClient::getInstance()->logout();
    m_shell.reset();
}

void TestLoginSession::fill(LoginWidget &login, int port)
{
    login.findChild<QComboBox *>("comboBoxUser")->setEditText("admin");
    login.findChild<QLineEdit *>("lineEditPassword")->setText("admin123");
    login.findChild<QComboBox *>("comboBoxServerIp")->setEditText("127.0.0.1");
    login.findChild<QLineEdit *>("lineEditPort")->setText(QString::number(port));
}

void TestLoginSession::returnDuringASlowLoginStartsNoOther_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void TestLoginSession::returnDuringASlowLoginStartsNoOther()
{
    QFETCH(int, key);
    MainWindow main;
    LoginWidget *login = main.getLoginWidget();
    fill(*login, m_shell->platform().port());
    // The type lists, the login's last step, answer 3 s late: the login
    // blocks, turning the event loop, until then.
    const QString lastStep = "OstrelGetOstrelTypeRequestMessage";
    QVERIFY(m_shell->platform().control({ "answer", "--class", lastStep, "--late", "3000" }));
    const int stepsBefore = m_shell->platform().journalOf(lastStep).size();
    const int loginsBefore = loginCount();

    // Three more presses while the first login waits for its late answer.
    int pressed = 0;
    QTimer presser;
    presser.setInterval(20);
    connect(&presser, &QTimer::timeout, this, [&] {
        if (pressed >= 3 || m_shell->platform().journalOf(lastStep).size() <= stepsBefore)
            return;
        ++pressed;
        QTest::keyClick(login, Qt::Key(key));
    });
    presser.start();
    QSignalSpy success(login, &LoginWidget::loginSuccess);
    QTest::keyClick(login, Qt::Key(key));
    presser.stop();

    QCOMPARE(pressed, 3);
    QCOMPARE(success.count(), 1);
    QCOMPARE(loginCount() - loginsBefore, 1);
    QVERIFY(PlatformHarness::waitFor([this] { return !m_shell->userLogs().isEmpty(); }));
    QCOMPARE(m_shell->userLogs(), QStringList({ "1:127.0.0.1" }));
    QCOMPARE(main.getWidgetManager()->windows().size(), 1);
    int navigationWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        navigationWindows += qobject_cast<NavigationWidget *>(window) != nullptr;
    QCOMPARE(navigationWindows, 1);
    QVERIFY(login->isHidden());

    // The window is done: a later press starts nothing either.
    QTest::keyClick(login, Qt::Key(key));
    QCOMPARE(loginCount() - loginsBefore, 1);
    m_shell->markUserLogs();
}

void TestLoginSession::portIsRememberedWithTheServer()
{
    const int port = m_shell->platform().port();
    {
        LoginWidget login;
        fill(login, port);
        QSignalSpy success(&login, &LoginWidget::loginSuccess);
        login.on_pushButtonLogin_clicked();
        QCOMPARE(success.count(), 1);
    }
    AppConfigHelper *config = AppConfigHelper::getInstance();
    QCOMPARE(config->getLoginConfig().serverPort, port);
    const AppConfigHistoryLogin history = config->getHistoryLoginInfo();
    QCOMPARE(history.serverIps, QStringList({ "127.0.0.1" }));
    QCOMPARE(history.serverPorts, QList<int>({ port }));

    // The same address on another port is another server entry.
    AppConfigLogin other = config->getLoginConfig();
    other.serverPort = 10090;
    config->addHistoryLoginInfo(other);
    QCOMPARE(config->getHistoryLoginInfo().serverPorts, QList<int>({ 10090, port }));

    // The next window offers the server with its port; choosing an entry
    // brings that entry's port.
    LoginWidget next;
    QComboBox *servers = next.findChild<QComboBox *>("comboBoxServerIp");
    QLineEdit *portField = next.findChild<QLineEdit *>("lineEditPort");
    QCOMPARE(servers->currentText(), QString("127.0.0.1"));
    QCOMPARE(portField->text(), QString::number(port));
    QCOMPARE(servers->count(), 2);
    QCOMPARE(servers->itemData(1).toInt(), 10090);
    servers->setCurrentIndex(1);
    emit servers->activated(1);
    QCOMPARE(portField->text(), QString("10090"));
}

void TestLoginSession::olderFileWithoutPortReadsTheDefault()
{
    configFile().setValue("loginSettings/serverIp", "10.1.2.3");
    configFile().setValue("HistoryLoginInfo/user0", "admin");
    configFile().setValue("HistoryLoginInfo/serverip0", "10.1.2.3");
    configFile().setValue("HistoryLoginInfo/serverip1", "10.1.2.4");
    configFile().sync();
    AppConfigHelper *config = AppConfigHelper::getInstance();
    QCOMPARE(config->getLoginConfig().serverPort, kDefaultServerPort);
    const AppConfigHistoryLogin history = config->getHistoryLoginInfo();
    QCOMPARE(history.serverIps, QStringList({ "10.1.2.3", "10.1.2.4" }));
    QCOMPARE(history.serverPorts, QList<int>({ kDefaultServerPort, kDefaultServerPort }));
    LoginWidget login;
    QCOMPARE(login.findChild<QLineEdit *>("lineEditPort")->text(), QString::number(kDefaultServerPort));
}

void TestLoginSession::automaticLoginAfterARestartReachesTheStoredPort()
{
    const int port = m_shell->platform().port();
    {
        LoginWidget login;
        fill(login, port);
        login.findChild<QCheckBox *>("checkBoxAutoLogin")->setChecked(true);
        login.findChild<QCheckBox *>("checkBoxRememPWD")->setChecked(true);
        QSignalSpy success(&login, &LoginWidget::loginSuccess);
        login.on_pushButtonLogin_clicked();
        QCOMPARE(success.count(), 1);
    }
    KptClient::getInstance()->logout();

    // The next start's window logs in by itself, half a second after it is
    // shown, to the server and port of the last login.
    const int loginsBefore = loginCount();
    LoginWidget restarted;
    QSignalSpy success(&restarted, &LoginWidget::loginSuccess);
    restarted.show();
    QVERIFY(success.wait(60000));
    QCOMPARE(loginCount() - loginsBefore, 1);
    QString server;
    int usedPort = 0;
    QString user, password;
    KptClient::getInstance()->getLoginInfo(server, usedPort, user, password);
    QCOMPARE(server, QString("127.0.0.1"));
    QCOMPARE(usedPort, port);
}

void TestLoginSession::passwordThatNoLongerDecryptsIsAbsent()
{
    // Remembered under a key that is gone: the field stays empty, and the
    // automatic login waits for the operator instead of sending it.
    configFile().setValue("loginSettings/loginRememberPass", true);
    configFile().setValue("loginSettings/loginAuto", true);
    configFile().setValue("loginSettings/username", "admin");
    configFile().setValue("loginSettings/password", "KT1:" + QByteArray(40, 'x').toBase64());
    configFile().setValue("loginSettings/serverIp", "127.0.0.1");
    configFile().setValue("loginSettings/serverPort", m_shell->platform().port());
    configFile().sync();
    const int loginsBefore = loginCount();
    LoginWidget login;
    QLineEdit *password = login.findChild<QLineEdit *>("lineEditPassword");
    QVERIFY(password->text().isEmpty());
    login.show();
    QTRY_COMPARE_WITH_TIMEOUT(password->placeholderText(), QString("TK_PasswordEmpty"), 20000);
    QCOMPARE(loginCount(), loginsBefore);
}

CORVANE_TEST_MAIN(TestLoginSession)
#include "tst_loginsession.moc"

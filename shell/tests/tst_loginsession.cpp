#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "LoginWidget.h"
#include "MainWindow.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "WidgetManager.h"

#include <ZizariSdk.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

// What the operator meets around one login: presses during a slow login,
// the server's port kept for the next start, the automatic login of the
// next start reaching that port, a remembered password that no longer
// decrypts, and an automatic login that waits for a platform that is away.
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
    void automaticLoginWaitsForThePlatform_data();
    void automaticLoginWaitsForThePlatform();
    void refusedAutomaticLoginIsNotTriedAgain();

private:
    void fill(LoginWidget &login, int port);
    void storeAutomaticLogin(const QString &password);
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

// The countdown's text with its two arguments marked.
class CountdownTexts : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return qstrcmp(source, "TK_AutoLoginRetry") == 0 ? QStringLiteral("why: %1; again in %2 s") : QString();
    }
};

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

void TestLoginSession::storeAutomaticLogin(const QString &password)
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    login.loginRememberPass = true;
    login.loginAuto = true;
    login.username = "admin";
    login.password = QString::fromStdString(KPT_TransEncrypt(password.toStdString()));
    login.serverIp = "127.0.0.1";
    login.serverPort = m_shell->platform().port();
    config->setLoginConfig(login);
}

void TestLoginSession::automaticLoginWaitsForThePlatform_data()
{
    // Whether the operator stops the tries before the platform is back.
    QTest::addColumn<bool>("isStopped");
    QTest::newRow("tries until the platform is back") << false;
    QTest::newRow("stopped by the operator") << true;
}

void TestLoginSession::automaticLoginWaitsForThePlatform()
{
    QFETCH(bool, isStopped);
    storeAutomaticLogin("admin123");
    demo::DemoPlatform &platform = m_shell->platform().platform();
    const int port = m_shell->platform().port();
    const int loginsBefore = loginCount();
    platform.stop();
    CountdownTexts texts;
    QCoreApplication::installTranslator(&texts);

    // The start after a lost connection, the platform still away: the window
    // says why and counts down to its next try instead of giving up.
    LoginWidget login;
    QSignalSpy success(&login, &LoginWidget::loginSuccess);
    login.show();
    auto *row = login.findChild<QWidget *>("retryRow");
    auto *countdown = login.findChild<QLabel *>("labelRetry");
    QVERIFY(row && countdown);
    QTRY_VERIFY(row->isVisible());
    QVERIFY2(QRegularExpression("^why: .*\\(-4004\\); again in [1-5] s$").match(countdown->text()).hasMatch(),
        qPrintable(countdown->text()));
    // A second try fails alike and counts down again: seen as the countdown
    // passing its last second and starting over.
    QList<int> seen;
    QVERIFY(PlatformHarness::waitFor([&] {
        if (seen.isEmpty() || seen.last() != login.retrySecondsLeft())
            seen << login.retrySecondsLeft();
        const int last = seen.lastIndexOf(1);
        return last >= 0 && seen.indexOf(5, last) > last;
    }));
    QVERIFY(row->isVisible());
    QCOMPARE(success.count(), 0);

    if (isStopped) {
        QTest::mouseClick(login.findChild<QPushButton *>("pushButtonStopRetry"), Qt::LeftButton);
        QVERIFY(row->isHidden());
        QCOMPARE(login.retrySecondsLeft(), 0);
    }
    demo::PlatformOptions options;
    options.dataDir = m_shell->platform().dataDir();
    options.upgradeEndpoint = m_shell->platform().upgradeEndpoint();
    options.port = port;
    QString why;
    QVERIFY2(platform.start(options, &why), qPrintable(why));
    if (isStopped) {
        // Longer than the pause between two tries: none comes.
        QTest::qWait(7000);
        QCOMPARE(loginCount(), loginsBefore);
        QCOMPARE(success.count(), 0);
        QVERIFY(row->isHidden());
    } else {
        QVERIFY(success.wait(60000));
        QCOMPARE(loginCount(), loginsBefore + 1);
        QVERIFY(row->isHidden());
    }
    QCoreApplication::removeTranslator(&texts);
}

void TestLoginSession::refusedAutomaticLoginIsNotTriedAgain()
{
    // The platform is there and refuses the remembered password: the
    // refusal shows, and no try follows.
    storeAutomaticLogin("wrong123");
    LoginWidget login;
    login.show();
    QTRY_COMPARE(loginCount(), 1);
    QTRY_VERIFY(login.findChild<QPushButton *>("pushButtonLogin")->isEnabled());
    QVERIFY(login.findChild<QWidget *>("retryRow")->isHidden());
    QTest::qWait(7000);
    QCOMPARE(loginCount(), 1);
}

CORVANE_TEST_MAIN(TestLoginSession)
#include "tst_loginsession.moc"

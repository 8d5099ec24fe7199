#include "AppConfigHelper.h"
#include "BaseWidget.h"
#include "CorvaneTestMain.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LoginWidget.h"
#include "QSystem.h"
#include "ShellHarness.h"
#include "ToastHistory.h"
#include "ToastSeen.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <SdkCore.h>
#include <ZizariSdk.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

// A server that is not the platform: to every connection it sends the
// given bytes at once and then, with isDripping, one random byte every
// 100 ms; with isClosing it closes the connection after the bytes. Runs on
// a thread of its own (the login blocks the GUI thread).
class HostileServer : public QThread
{
public:
    HostileServer(QByteArray bytes, bool isDripping, bool isClosing)
        : m_bytes(std::move(bytes))
        , m_isDripping(isDripping)
        , m_isClosing(isClosing)
    {
        start();
        m_ready.acquire();
    }
    ~HostileServer() override
    {
        quit();
        wait();
    }
    int port() const { return m_port; }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QTimer drip;
        drip.setInterval(100);
        QList<QTcpSocket *> peers;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                peer->write(m_bytes);
                peer->flush();
                if (m_isClosing)
                    peer->disconnectFromHost();
                else
                    peers.append(peer);
            }
        });
        QObject::connect(&drip, &QTimer::timeout, [&] {
            for (QTcpSocket *peer : qAsConst(peers))
                peer->write(QByteArray(1, char(QRandomGenerator::global()->bounded(256))));
        });
        if (m_isDripping)
            drip.start();
        m_ready.release();
        exec();
    }

private:
    QByteArray m_bytes;
    bool m_isDripping;
    bool m_isClosing;
    int m_port = 0;
    QSemaphore m_ready;
};

QByteArray randomBytes(int count, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(count, '\0');
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

} // namespace

// The login window: input checks, login against the demo platform, the
// stored settings and history and the login log.
class TestLoginWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void checkInput_data();
    void checkInput();
    void wrongPasswordShowsTheErrorToast();
    void unreadableAnswerEndsTheLogin_data();
    void unreadableAnswerEndsTheLogin();
    void rememberedLogin_data();
    void rememberedLogin();
    void hiddenServerLogsInToLoopback();
    void loggedOutByThePlatformSaysWhy();

private:
    void fill(LoginWidget &login, const QString &user, const QString &password, const QString &port);
    std::unique_ptr<ShellHarness> m_shell;
};

void TestLoginWidget::init()
{
    m_shell = std::make_unique<ShellHarness>();
    QVERIFY(m_shell->platform().isRunning());
}

void TestLoginWidget::cleanup()
{
    KptClient::getInstance()->logout();
    m_shell.reset();
}

void TestLoginWidget::fill(
    LoginWidget &login, const QString &user, const QString &password, const QString &port)
{
    login.findChild<QComboBox *>("comboBoxUser")->setEditText(user);
    login.findChild<QLineEdit *>("lineEditPassword")->setText(password);
    login.findChild<QComboBox *>("comboBoxServerIp")->setEditText("127.0.0.1");
    login.findChild<QLineEdit *>("lineEditPort")->setText(port);
}

void TestLoginWidget::checkInput_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("placeholder");
    // "platform": the demo platform's port, which would journal any login.
    QTest::newRow("short user") << "ab"
                                << "platform"
                                << "user"
                                << "TK_StrCanNotLessThen3";
    QTest::newRow("hyphen") << "a-b"
                            << "platform"
                            << "user"
                            << "TK_InvalidNormalStringFormat";
    QTest::newRow("21 characters") << QString(21, 'a') << "platform"
                                   << "user"
                                   << "TK_StrCanNotMoreThen20";
    // Valid input: a login goes to the platform (and fails there).
    QTest::newRow("20 characters") << QString(20, 'a') << "platform"
                                   << ""
                                   << "";
    QTest::newRow("empty port") << "admin"
                                << ""
                                << "port"
                                << "TK_Empty";
    QTest::newRow("port 0") << "admin"
                            << "0"
                            << "port"
                            << "TK_InvalidIpAddress";
}

void TestLoginWidget::checkInput()
{
    QFETCH(QString, user);
    QFETCH(QString, port);
    QFETCH(QString, field);
    QFETCH(QString, placeholder);
    if (port == "platform")
        port = QString::number(m_shell->platform().port());
    LoginWidget login;
    fill(login, user, "admin123", port);
    const int journalBefore = m_shell->platform().journalOf("KPT_Login").size();
    login.on_pushButtonLogin_clicked();
    QLineEdit *userField = login.findChild<QComboBox *>("comboBoxUser")->lineEdit();
    QLineEdit *portField = login.findChild<QLineEdit *>("lineEditPort");
    if (field.isEmpty()) {
        QVERIFY(login.checkInput());
        QVERIFY(PlatformHarness::waitFor(
            [&] { return m_shell->platform().journalOf("KPT_Login").size() == journalBefore + 1; }));
        return;
    }
    QLineEdit *marked = field == "user" ? userField : portField;
    QCOMPARE(marked->placeholderText(), placeholder);
    QVERIFY(marked->text().isEmpty());
    QVERIFY(login.findChild<QPushButton *>("pushButtonLogin")->isEnabled());
    QCOMPARE(m_shell->platform().journalOf("KPT_Login").size(), journalBefore);
}

void TestLoginWidget::wrongPasswordShowsTheErrorToast()
{
    LoginWidget login;
    login.show();
    fill(login, "admin", "wrong123", QString::number(m_shell->platform().port()));
    QSignalSpy success(&login, &LoginWidget::loginSuccess);
    ToastPlaces toasts;
    login.on_pushButtonLogin_clicked();
    QCOMPARE(success.count(), 0);
    QVERIFY(login.findChild<QPushButton *>("pushButtonLogin")->isEnabled());
    QCOMPARE(toasts.latestOn(login.findChild<QWidget *>("LoginContainer")).second,
        int(ZqMessageBoxFlowDownWidget::Warning));
    QVERIFY(!KptClient::getInstance()->getLastErrorString().isEmpty());
}

// A server that answers the login with something else than the platform's
// answer: the login ends with the error of it, and the window shows that
// error, within the login's time-out (4 s here; a blocking exchange would
// wait two minutes).
void TestLoginWidget::unreadableAnswerEndsTheLogin_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isDripping");
    QTest::addColumn<bool>("isClosing");
    QTest::addColumn<int>("code");
    QByteArray noFrame = randomBytes(4096, 7);
    noFrame[0] = char(0x9c); // a length far over the limit
    const QByteArray frame = QByteArray::fromHex("00000400") + randomBytes(1024, 11);
    QTest::newRow("random bytes") << noFrame << false << false << -7017;
    QTest::newRow("a frame of random bytes") << frame << false << false << -7017;
    QTest::newRow("random bytes, then the end") << noFrame.left(64) << false << true << -7017;
    QTest::newRow("a frame that never ends") << QByteArray::fromHex("00100000") << true << false << -4010;
    QTest::newRow("a header cut short") << QByteArray::fromHex("0000") << false << false << -4010;
    QTest::newRow("nothing") << QByteArray() << false << false << -4010;
    QTest::newRow("nothing, then the end") << QByteArray() << false << true << -4011;
}

void TestLoginWidget::unreadableAnswerEndsTheLogin()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isDripping);
    QFETCH(bool, isClosing);
    QFETCH(int, code);
    // Without the setting the login waits at most 15 s for a readable
    // answer; shortened here, as the setting allows, to keep the test short,
    // and to less than the 15 s over the load allowance, so that a login
    // that kept its default misses the bound.
    qunsetenv("ZIZARI_LOGIN_TIMEOUT_MS");
    QCOMPARE(zizari::SdkCore::loginTimeoutMs(), 15000);
    constexpr int loginTimeoutMs = 3000;
    qputenv("ZIZARI_LOGIN_TIMEOUT_MS", QByteArray::number(loginTimeoutMs));
    // Far beyond the login's bound: a login that waited for this instead
    // would show.
    qputenv("ZIZARI_SYNC_TIMEOUT_MS", "180000");
    const auto restore = qScopeGuard([] {
        qunsetenv("ZIZARI_LOGIN_TIMEOUT_MS");
        qunsetenv("ZIZARI_SYNC_TIMEOUT_MS");
    });
    HostileServer server(bytes, isDripping, isClosing);
    LoginWidget login;
    login.show();
    fill(login, "admin", "admin123", QString::number(server.port()));
    QSignalSpy success(&login, &LoginWidget::loginSuccess);
    QElapsedTimer clock;
    clock.start();
    ToastPlaces toasts;
    login.on_pushButtonLogin_clicked();
    const qint64 elapsedMs = clock.elapsed();
    QCOMPARE(success.count(), 0);
    QCOMPARE(KptClient::getInstance()->lastResult(), code);
    if (code == -4010) {
        // The login's own bound ended it, not before it and not the
        // exchange's bound minutes later (the silence judge would have
        // ended it as -4011).
        QVERIFY2(elapsedMs >= loginTimeoutMs, qPrintable(corvanetest::boundMessage(elapsedMs, loginTimeoutMs)));
        CORVANE_VERIFY_WITHIN(elapsedMs, loginTimeoutMs);
    }
    QVERIFY(login.findChild<QPushButton *>("pushButtonLogin")->isEnabled());
    QCOMPARE(toasts.latestOn(login.findChild<QWidget *>("LoginContainer")).first,
        KPTErrorCodeTranslator::getInstance()->translateErrorCode(code));
}

void TestLoginWidget::rememberedLogin_data()
{
    QTest::addColumn<bool>("isRemembered");
    QTest::newRow("remembered") << true;
    QTest::newRow("not remembered") << false;
}

void TestLoginWidget::rememberedLogin()
{
    QFETCH(bool, isRemembered);
    LoginWidget login;
    login.findChild<QCheckBox *>("checkBoxRememPWD")->setChecked(isRemembered);
    fill(login, "admin", "admin123", QString::number(m_shell->platform().port()));
    QSignalSpy success(&login, &LoginWidget::loginSuccess);
    login.on_pushButtonLogin_clicked();
    QCOMPARE(success.count(), 1);
    QVERIFY(!login.findChild<QPushButton *>("pushButtonLogin")->isEnabled());

    AppConfigHelper *config = AppConfigHelper::getInstance();
    const AppConfigLogin stored = config->getLoginConfig();
    QCOMPARE(stored.loginRememberPass, isRemembered);
    QCOMPARE(stored.username, QString("admin"));
    QCOMPARE(stored.serverIp, QString("127.0.0.1"));
    const AppConfigHistoryLogin history = config->getHistoryLoginInfo();
    QCOMPARE(history.userNames.value(0), QString("admin"));
    if (isRemembered) {
        // Never in clear: the keyed transform, which gives the password back.
        QVERIFY(!stored.password.isEmpty());
        QVERIFY(stored.password != "admin123");
        QCOMPARE(
            QString::fromStdString(KPT_TransDecrypt(stored.password.toStdString())), QString("admin123"));
        QCOMPARE(history.passwords.value(0), stored.password);
    } else {
        QVERIFY(stored.password.isEmpty());
        QVERIFY(history.passwords.value(0).isEmpty());
    }
    // The login log carries the local address that reached the platform.
    QVERIFY(PlatformHarness::waitFor([this] { return !m_shell->userLogs().isEmpty(); }));
    QCOMPARE(m_shell->userLogs(), QStringList({ "1:127.0.0.1" }));
}

void TestLoginWidget::hiddenServerLogsInToLoopback()
{
    // Settings objects of one file share their cache within the process.
    QSettings cu(AppConfigHelper::getInstance()->getCuFilePath(), QSettings::IniFormat);
    cu.setValue("OEM/ServerIpHide", 1);
    cu.sync();
    LoginWidget login;
    login.show();
    QComboBox *server = login.findChild<QComboBox *>("comboBoxServerIp");
    QVERIFY(server->isHidden());
    QCOMPARE(server->count(), 1);
    QCOMPARE(server->currentText(), QString("127.0.0.1"));
    cu.setValue("OEM/ServerIpHide", 0);
}

// The program restarted after the platform logged the operator out (a
// lock, say): its login window says why, and does not log in by itself
// although the login is remembered; the next start is an ordinary one.
void TestLoginWidget::loggedOutByThePlatformSaysWhy()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin stored = config->getLoginConfig();
    stored.username = "admin";
    stored.password = QString::fromStdString(KPT_TransEncrypt("admin123"));
    stored.serverIp = "127.0.0.1";
    stored.serverPort = m_shell->platform().port();
    stored.loginRememberPass = true;
    stored.loginAuto = true;
    config->setLoginConfig(stored);
    const int logins = m_shell->platform().journalOf("KPT_Login").size();
    qputenv(QSystem::kLogoutReasonVariable, "-6201");
    ToastHistory::instance()->clear();
    {
        LoginWidget restarted;
        QSignalSpy success(&restarted, &LoginWidget::loginSuccess);
        restarted.show();
        QVERIFY(ShellHarness::waitForToast("TK_LogoutUserInfoChange"));
        QCOMPARE(ToastHistory::instance()->latest().type, int(ZqMessageBoxFlowDownWidget::Warning));
        // Longer than the window's after-show delay: no login came.
        QTest::qWait(2 * BaseWidget::kAfterShowDelayMs);
        QCOMPARE(success.count(), 0);
        QCOMPARE(m_shell->platform().journalOf("KPT_Login").size(), logins);
    }
    QVERIFY(!qEnvironmentVariableIsSet(QSystem::kLogoutReasonVariable));
    LoginWidget next;
    QSignalSpy success(&next, &LoginWidget::loginSuccess);
    next.show();
    QVERIFY(PlatformHarness::waitFor([&success] { return success.count() == 1; }));
}

CORVANE_TEST_MAIN(TestLoginWidget)
#include "tst_loginwidget.moc"

#include "LoginWidget.h"

#include "AppConfigHelper.h"
#include "CuKPTClientLogManager.h"
#include "InputValidators.h"
#include "KptClient.h"
#include "LogoutReasons.h"
#include "QSystem.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <ZizariSdk.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace {

constexpr int kUserLogLogin = 1;
constexpr int kMinLength = 3;
constexpr int kMaxLength = 20;
// Seconds between the automatic login's tries while the platform is away.
constexpr int kRetrySeconds = 5;
const char *const kFieldStyle = "QComboBox{border-width:0;border-style:none;color:#cccccc}";

QString decrypted(const QString &stored)
{
    return stored.isEmpty() ? QString()
                            : QString::fromStdString(KPT_TransDecrypt(stored.toUtf8().toStdString()));
}

QString encrypted(const QString &password)
{
    return QString::fromStdString(KPT_TransEncrypt(password.toUtf8().toStdString()));
}

// The SDK's own codes for a platform that could not be reached: nothing
// listening, no connection in time, no answer in time, the session lost.
bool isPlatformUnreachable(int code)
{
    return code == -4004 || code == -4005 || code == -4010 || code == -4011;
}

QFrame *rowLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFixedHeight(1);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("border:1px solid rgb(59, 68, 85);"));
    return line;
}

QLabel *iconLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(16, 16);
    label->setProperty("highlight", false);
    return label;
}

// Empty: the empty-text placeholder; else the user/password checks.
bool checkAccountText(QLineEdit *field, const char *emptyKey)
{
    const QString text = field->text();
    if (text.isEmpty()) {
        field->setPlaceholderText(QObject::tr(emptyKey));
        return false;
    }
    QString error;
    if (checkNormalString(text, error) && checkStringLength(text, error, kMinLength, kMaxLength))
        return true;
    field->clear();
    field->setPlaceholderText(error);
    return false;
}

} // namespace

LoginWidget::LoginWidget(QWidget *parent)
    : ZqDialog(parent)
    , m_logoutReason(QSystem::takeLogoutReason())
{
    buildForm();
    initForm();
}

void LoginWidget::buildForm()
{
    setObjectName(QStringLiteral("LoginWidget"));
    // The window's kind before its children: changing the flags of a built
    // window re-creates and re-polishes every child.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(640, 340);
    setMinimumSize(640, 340);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(QStringLiteral("QWidget{background-color:rgba(0, 0, 0, 0);}"
                                 "QWidget#LoginWidget{border-image:url(image/logo/bg.png);}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("LoginContainer"));
    outer->addWidget(m_container);

    auto *column = new QVBoxLayout(m_container);
    auto *top = new QHBoxLayout;
    m_labelLogin = new QLabel(m_container);
    m_labelLogin->setObjectName(QStringLiteral("labelLogin"));
    m_labelLogin->setStyleSheet(QStringLiteral("color: rgb(167, 167, 170);"));
    m_pushButtonClose = new QPushButton(m_container);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setMaximumSize(32, 32);
    top->addWidget(m_labelLogin);
    top->addStretch();
    top->addWidget(m_pushButtonClose);
    column->addLayout(top);

    auto *body = new QHBoxLayout;
    auto *logoBox = new QWidget(m_container);
    logoBox->setMinimumSize(270, 230);
    auto *logoLayout = new QVBoxLayout(logoBox);
    auto *logo = new QLabel(logoBox);
    logo->setObjectName(QStringLiteral("label_5"));
    logo->setStyleSheet(QStringLiteral("border-image:url(image/logo/loginlogo.png);"));
    logoLayout->addWidget(logo);
    body->addWidget(logoBox);

    auto *fields = new QVBoxLayout;
    m_labelUser = iconLabel(m_container, "labelUser");
    m_comboBoxUser = new QComboBox(m_container);
    m_comboBoxUser->setObjectName(QStringLiteral("comboBoxUser"));
    // Sheets before the edit fields exist: each later sheet re-polishes them.
    m_comboBoxUser->setStyleSheet(QString::fromLatin1(kFieldStyle));
    m_comboBoxUser->setEditable(true);
    m_comboBoxUser->setFocusPolicy(Qt::WheelFocus);
    auto *userRow = new QHBoxLayout;
    userRow->addWidget(m_labelUser);
    userRow->addWidget(m_comboBoxUser, 1);
    fields->addLayout(userRow);
    fields->addWidget(rowLine(m_container, "line"));

    m_labelPassword = iconLabel(m_container, "labelPassword");
    m_lineEditPassword = new QLineEdit(m_container);
    m_lineEditPassword->setObjectName(QStringLiteral("lineEditPassword"));
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    m_lineEditPassword->setMaxLength(32);
    m_lineEditPassword->setMinimumWidth(42);
    m_lineEditPassword->setStyleSheet(QStringLiteral("QLineEdit{background-color:transparent;border-width:0;"
                                                     "border-style:none;color:rgb(204, 204, 204);}"));
    m_pushButtonViewPass = new QPushButton(m_container);
    m_pushButtonViewPass->setObjectName(QStringLiteral("pushButtonViewPass"));
    m_pushButtonViewPass->setFixedWidth(32);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_labelPassword);
    passwordRow->addWidget(m_lineEditPassword, 1);
    passwordRow->addWidget(m_pushButtonViewPass);
    fields->addLayout(passwordRow);
    fields->addWidget(rowLine(m_container, "line_2"));

    m_labelServerIp = iconLabel(m_container, "labelServerIp");
    m_comboBoxServerIp = new QComboBox(m_container);
    m_comboBoxServerIp->setObjectName(QStringLiteral("comboBoxServerIp"));
    m_comboBoxServerIp->setStyleSheet(QString::fromLatin1(kFieldStyle));
    m_comboBoxServerIp->setEditable(true);
    m_comboBoxServerIp->setFocusPolicy(Qt::WheelFocus);
    m_lineEditPort = new QLineEdit(m_container);
    m_lineEditPort->setObjectName(QStringLiteral("lineEditPort"));
    m_lineEditPort->setStyleSheet(
        QStringLiteral("QLineEdit{background-color:transparent;border-width:0;border-style:none}"));
    m_lineEditPort->setMaximumWidth(80);
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(m_labelServerIp);
    serverRow->addWidget(m_comboBoxServerIp, 1);
    serverRow->addWidget(m_lineEditPort);
    fields->addLayout(serverRow);
    m_lineServer = rowLine(m_container, "line_3");
    fields->addWidget(m_lineServer);

    m_checkBoxRememPWD = new QCheckBox(m_container);
    m_checkBoxRememPWD->setObjectName(QStringLiteral("checkBoxRememPWD"));
    m_checkBoxAutoLogin = new QCheckBox(m_container);
    m_checkBoxAutoLogin->setObjectName(QStringLiteral("checkBoxAutoLogin"));
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_checkBoxRememPWD);
    checks->addWidget(m_checkBoxAutoLogin);
    fields->addLayout(checks);
    // Shown only while the automatic login waits to try again.
    m_retryRow = new QWidget(m_container);
    m_retryRow->setObjectName(QStringLiteral("retryRow"));
    auto *retry = new QHBoxLayout(m_retryRow);
    retry->setContentsMargins(0, 0, 0, 0);
    m_labelRetry = new QLabel(m_retryRow);
    m_labelRetry->setObjectName(QStringLiteral("labelRetry"));
    m_labelRetry->setWordWrap(true);
    m_labelRetry->setStyleSheet(QStringLiteral("QLabel{color:#cccccc}"));
    m_pushButtonStopRetry = new QPushButton(m_retryRow);
    m_pushButtonStopRetry->setObjectName(QStringLiteral("pushButtonStopRetry"));
    m_pushButtonStopRetry->setStyleSheet(
        QStringLiteral("QPushButton{color:#cccccc;border:1px solid #cccccc;padding:2px 10px}"));
    retry->addWidget(m_labelRetry, 1);
    retry->addWidget(m_pushButtonStopRetry);
    m_retryRow->hide();
    fields->addWidget(m_retryRow);
    body->addLayout(fields, 1);
    column->addLayout(body, 3);

    m_pushButtonLogin = new QPushButton(m_container);
    m_pushButtonLogin->setObjectName(QStringLiteral("pushButtonLogin"));
    m_pushButtonLogin->setMinimumSize(228, 44);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_pushButtonLogin);
    bottom->addStretch();
    column->addLayout(bottom, 1);

    initTranslation();
    QMetaObject::connectSlotsByName(this);
}

void LoginWidget::initTranslation()
{
    m_labelLogin->setText(QCoreApplication::translate("LoginWidget", "TK_VERSION"));
    m_checkBoxRememPWD->setText(QCoreApplication::translate("LoginWidget", "TK_RememberPWD"));
    m_checkBoxAutoLogin->setText(QCoreApplication::translate("LoginWidget", "TK_AutoLogin"));
    m_pushButtonLogin->setText(QCoreApplication::translate("LoginWidget", "TK_LOGIN"));
    m_pushButtonStopRetry->setText(QCoreApplication::translate("LoginWidget", "TK_AutoLoginStop"));
    if (m_retryRow->isVisibleTo(this))
        showRetryCountdown();
}

void LoginWidget::initForm()
{
    m_lineEditPassword->installEventFilter(this);
    m_comboBoxUser->installEventFilter(this);
    m_lineEditPort->setText(QString::number(kDefaultServerPort));
    fillHistory();
    // The operator typing in a field takes the login over from the
    // automatic tries.
    for (QLineEdit *field : { m_comboBoxUser->lineEdit(), m_lineEditPassword, m_comboBoxServerIp->lineEdit(),
             m_lineEditPort }) {
        if (field)
            connect(field, &QLineEdit::textEdited, this, &LoginWidget::stopRetry);
    }
    for (QComboBox *list : { m_comboBoxUser, m_comboBoxServerIp })
        connect(list, QOverload<int>::of(&QComboBox::activated), this, &LoginWidget::stopRetry);

    AppConfigHelper *config = AppConfigHelper::getInstance();
    m_labelLogin->setText(config->getGlobalConfig().Version);
    const bool isServerHidden = config->getServerIpHide() == 1;
    m_lineServer->setVisible(!isServerHidden);
    m_labelServerIp->setVisible(!isServerHidden);
    m_comboBoxServerIp->setVisible(!isServerHidden);
    if (isServerHidden) {
        m_comboBoxServerIp->clear();
        m_comboBoxServerIp->addItem(QStringLiteral("127.0.0.1"));
    }
    applyEyeStyle();
}

void LoginWidget::fillHistory()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    const AppConfigLogin login = config->getLoginConfig();
    const QString password = decrypted(login.password);
    m_lineEditPassword->setText(password);
    m_checkBoxRememPWD->setChecked(login.loginRememberPass);
    m_checkBoxAutoLogin->setChecked(login.loginAuto);
    m_comboBoxUser->clear();
    m_comboBoxUser->addItem(login.username, password);
    m_comboBoxUser->setCurrentIndex(0);
    // Each server item carries its port; the stored server's fills the port
    // field.
    m_comboBoxServerIp->clear();
    m_comboBoxServerIp->addItem(login.serverIp, login.serverPort);
    m_comboBoxServerIp->setCurrentIndex(0);
    m_lineEditPort->setText(QString::number(login.serverPort));

    const AppConfigHistoryLogin history = config->getHistoryLoginInfo();
    for (int i = 0; i < history.userNames.size(); ++i) {
        if (history.userNames.at(i) != login.username)
            m_comboBoxUser->addItem(history.userNames.at(i), decrypted(history.passwords.value(i)));
    }
    connect(m_comboBoxUser, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &LoginWidget::slotUserNameChanged, Qt::UniqueConnection);
    for (int i = 0; i < history.serverIps.size(); ++i) {
        const QString &server = history.serverIps.at(i);
        const int port = history.serverPorts.value(i, kDefaultServerPort);
        if (!hasServerItem(server, port))
            m_comboBoxServerIp->addItem(server, port);
    }
    connect(m_comboBoxServerIp, QOverload<int>::of(&QComboBox::activated), this,
        &LoginWidget::slotServerChosen, Qt::UniqueConnection);
}

bool LoginWidget::hasServerItem(const QString &server, int port) const
{
    for (int i = 0; i < m_comboBoxServerIp->count(); ++i) {
        if (m_comboBoxServerIp->itemText(i) == server && m_comboBoxServerIp->itemData(i).toInt() == port)
            return true;
    }
    return false;
}

void LoginWidget::slotServerChosen(int index)
{
    const QVariant port = m_comboBoxServerIp->itemData(index);
    if (port.isValid())
        m_lineEditPort->setText(QString::number(port.toInt()));
}

void LoginWidget::doAfterWidgetShow()
{
    const QString damagedCopy = AppConfigHelper::getInstance()->takeSetAsideConfigFile();
    if (!damagedCopy.isEmpty()) {
        // The toast is one line: the file's name; the log has the whole path.
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_ConfigFileDamaged").arg(QFileInfo(damagedCopy).fileName()), m_container,
            ZqMessageBoxFlowDownWidget::Warning);
    }
    if (m_logoutReason != 0) {
        // The platform logged the operator out: he reads why here, and is
        // not logged in again by himself.
        const char *key = LogoutReasons::keyOf(m_logoutReason);
        qWarning() << "LoginWidget: logged out by the platform, reason" << m_logoutReason << key;
        ZqMessageBoxFlowDownWidget::showMessage(QObject::tr(key), m_container, ZqMessageBoxFlowDownWidget::Warning);
        m_logoutReason = 0;
        return;
    }
    if (m_checkBoxRememPWD->isChecked() && m_checkBoxAutoLogin->isChecked())
        startLogin(true);
}

void LoginWidget::doEnterKeyPress()
{
    on_pushButtonLogin_clicked();
}

void LoginWidget::doEscKeyPress()
{
    on_pushButtonClose_clicked();
}

bool LoginWidget::checkInput()
{
    bool isValid
        = checkAccountText(m_comboBoxUser->lineEdit(), QT_TRANSLATE_NOOP("QObject", "TK_UsernameEmpty"));
    if (m_comboBoxServerIp->currentText().isEmpty()) {
        if (QLineEdit *server = m_comboBoxServerIp->lineEdit())
            server->setPlaceholderText(QObject::tr("TK_ServerIpEmpty"));
        isValid = false;
    }
    const QString port = m_lineEditPort->text();
    if (port.isEmpty()) {
        m_lineEditPort->setPlaceholderText(QObject::tr("TK_Empty"));
        isValid = false;
    } else if (QString error; !checkPort(port, error)) {
        m_lineEditPort->clear();
        m_lineEditPort->setPlaceholderText(error);
        isValid = false;
    }
    if (!checkAccountText(m_lineEditPassword, QT_TRANSLATE_NOOP("QObject", "TK_PasswordEmpty")))
        isValid = false;
    for (QLabel *label : { m_labelUser, m_labelServerIp, m_labelPassword })
        setHighlight(label, false);
    return isValid;
}

void LoginWidget::on_pushButtonLogin_clicked()
{
    // The operator's own login: the automatic tries end here.
    if (m_loginState == LoginState::Idle)
        stopRetry();
    startLogin(false);
}

void LoginWidget::startLogin(bool isAutomatic)
{
    // The login runs the event loop while it waits, so a Return or a click
    // can arrive during it; after a success the window is done.
    if (m_loginState != LoginState::Idle) {
        qDebug() << "LoginWidget: login ignored: a login"
                 << (m_loginState == LoginState::LoggingIn ? "is running" : "has succeeded");
        return;
    }
    if (!checkInput()) {
        stopRetry();
        return;
    }
    m_loginState = LoginState::LoggingIn;
    m_pushButtonLogin->setEnabled(false);
    const QString password = m_lineEditPassword->text();
    const QString user = m_comboBoxUser->currentText();
    const QString server = m_comboBoxServerIp->currentText();
    const int port = m_lineEditPort->text().toInt();
    auto *waiting = new ZqLoaddingWidget(this);
    waiting->startLoadding(0);

    if (KptClient::getInstance()->login(server, port, user, password)) {
        stopRetry();
        m_addressSocket = new QTcpSocket(this);
        connect(m_addressSocket, &QTcpSocket::connected, this, &LoginWidget::slotWriteLog);
        m_addressSocket->connectToHost(
            server, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        waiting->stopLoadding();
        m_loginState = LoginState::LoggedIn;
        emit loginSuccess();
        storeLogin(password, port);
    } else {
        m_loginState = LoginState::Idle;
        const QString why = KptClient::getInstance()->getLastErrorString();
        const bool isRetried = isAutomatic && isPlatformUnreachable(KptClient::getInstance()->lastResult());
        qDebug() << "LoginWidget: login failed:" << why << (isRetried ? "- tried again" : "- not tried again");
        // A waiting automatic login says it on its own line, not with a
        // toast every few seconds.
        if (!isRetried || !m_retryRow->isVisibleTo(this))
            ZqMessageBoxFlowDownWidget::showMessage(why, m_container, ZqMessageBoxFlowDownWidget::Warning);
        if (isRetried)
            scheduleRetry(why);
        else
            stopRetry();
        m_pushButtonLogin->setEnabled(true);
    }
    waiting->stopLoadding();
    waiting->deleteLater();
}

void LoginWidget::scheduleRetry(const QString &why)
{
    if (!m_retryTimer) {
        m_retryTimer = new QTimer(this);
        m_retryTimer->setInterval(1000);
        connect(m_retryTimer, &QTimer::timeout, this, [this] {
            if (--m_retrySecondsLeft > 0) {
                showRetryCountdown();
                return;
            }
            m_retryTimer->stop();
            showRetryCountdown();
            startLogin(true);
        });
    }
    m_retryReason = why;
    m_retrySecondsLeft = kRetrySeconds;
    m_retryRow->show();
    showRetryCountdown();
    m_retryTimer->start();
}

void LoginWidget::showRetryCountdown()
{
    m_labelRetry->setText(m_retrySecondsLeft > 0
            ? QCoreApplication::translate("LoginWidget", "TK_AutoLoginRetry")
                  .arg(m_retryReason, QString::number(m_retrySecondsLeft))
            : QCoreApplication::translate("LoginWidget", "TK_AutoLoginTrying"));
}

void LoginWidget::stopRetry()
{
    if (m_retryTimer)
        m_retryTimer->stop();
    m_retrySecondsLeft = 0;
    m_retryRow->hide();
}

void LoginWidget::on_pushButtonStopRetry_clicked()
{
    qDebug() << "LoginWidget: automatic login stopped by the operator";
    stopRetry();
}

void LoginWidget::storeLogin(const QString &password, int port)
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    login.loginRememberPass = m_checkBoxRememPWD->isChecked();
    login.loginAuto = m_checkBoxAutoLogin->isChecked();
    login.username = m_comboBoxUser->currentText();
    // Stored only in the workstation-keyed transform, never in clear.
    login.password = login.loginRememberPass ? encrypted(password) : QString();
    login.serverIp = m_comboBoxServerIp->currentText();
    login.serverPort = port;
    config->setLoginConfig(login);
    config->addHistoryLoginInfo(login);
}

void LoginWidget::slotWriteLog()
{
    if (!m_addressSocket)
        return;
    const QString localAddress = m_addressSocket->localAddress().toString();
    CuKPTClientLogManager::getInstance()->addUserLog(kUserLogLogin, localAddress);
    // Only the local address was wanted: an open socket would hold an idle
    // connection on the platform.
    m_addressSocket->disconnect();
    m_addressSocket->abort();
    m_addressSocket->deleteLater();
    m_addressSocket = nullptr;
}

void LoginWidget::on_checkBoxAutoLogin_clicked(bool isChecked)
{
    if (isChecked)
        m_checkBoxRememPWD->setChecked(true);
    else
        stopRetry();
}

void LoginWidget::on_checkBoxRememPWD_clicked(bool isChecked)
{
    if (!isChecked) {
        m_checkBoxAutoLogin->setChecked(false);
        stopRetry();
    }
}

void LoginWidget::slotUserNameChanged(int)
{
    m_lineEditPassword->setText(m_comboBoxUser->currentData().toString());
}

void LoginWidget::on_pushButtonViewPass_clicked()
{
    m_isPasswordShown = !m_isPasswordShown;
    m_lineEditPassword->setEchoMode(m_isPasswordShown ? QLineEdit::Normal : QLineEdit::Password);
    applyEyeStyle();
}

void LoginWidget::applyEyeStyle()
{
    const QString image = m_isPasswordShown ? QStringLiteral("showS") : QStringLiteral("show");
    m_pushButtonViewPass->setStyleSheet(
        QStringLiteral(
            "QPushButton{border-width:0;border-style:none;image:url(:/images/default/login/%1);"
            "background-color:transparent;}QPushButton:hover{image:url(:/images/default/login/%2);}")
            .arg(image + QStringLiteral(".png"), image + QStringLiteral("_hover.png")));
}

void LoginWidget::on_pushButtonClose_clicked()
{
    m_pushButtonClose->setEnabled(false);
    emit signalCloseLoginWidget();
    m_pushButtonClose->setEnabled(true);
}

void LoginWidget::setHighlight(QLabel *label, bool isOn)
{
    label->setProperty("highlight", isOn);
    label->style()->unpolish(label);
    label->style()->polish(label);
    label->update();
}

bool LoginWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool isIn = event->type() == QEvent::FocusIn;
        if (watched == m_comboBoxUser)
            setHighlight(m_labelUser, isIn);
        else if (watched == m_lineEditPassword)
            setHighlight(m_labelPassword, isIn);
    }
    return QObject::eventFilter(watched, event);
}

void LoginWidget::closeEvent(QCloseEvent *event)
{
    emit signalCloseLoginWidget();
    ZqDialog::closeEvent(event);
}

#pragma once

#include "ZqDialog.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTcpSocket;
class QTimer;

// The first window the operator sees: the remembered users (with their
// passwords) and servers, the input checks, the login through the platform
// client and, on success, the stored login settings and history and a login
// log carrying the local address used to reach the server. With "Remember
// password" and "Log in automatically" ticked it logs in by itself once
// shown, and while the platform cannot be reached it tries again every few
// seconds, the countdown shown beside a Stop button, until a login passes,
// the platform refuses it or the operator takes over. After a restart that
// followed a forced logout it says why, and does not log in by itself.
// Closing it ends the program. It is dragged like every dialog. GUI thread
// only.
class LoginWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit LoginWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doEnterKeyPress() override;
    void doEscKeyPress() override;

    // All four fields checked at once; failing fields show the reason as
    // their placeholder. True when all pass.
    bool checkInput();
    // Seconds to the automatic login's next try; 0 when none waits.
    int retrySecondsLeft() const { return m_retrySecondsLeft; }

signals:
    void loginSuccess();
    void signalCloseLoginWidget();

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonLogin_clicked();
    void on_checkBoxAutoLogin_clicked(bool isChecked);
    void on_checkBoxRememPWD_clicked(bool isChecked);
    void slotWriteLog();
    void slotUserNameChanged(int index);
    // A server chosen from the list brings its port.
    void slotServerChosen(int index);
    void on_pushButtonViewPass_clicked();
    // Ends the automatic login's tries; the window waits for the operator.
    void on_pushButtonStopRetry_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void fillHistory();
    void storeLogin(const QString &password, int port);
    bool hasServerItem(const QString &server, int port) const;
    void setHighlight(QLabel *label, bool isOn);
    void applyEyeStyle();
    // One login from the fields; an automatic one that fails because the
    // platform could not be reached is tried again after a countdown.
    void startLogin(bool isAutomatic);
    void scheduleRetry(const QString &why);
    void stopRetry();
    void showRetryCountdown();

    QWidget *m_container = nullptr;
    QLabel *m_labelLogin = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_labelUser = nullptr;
    QLabel *m_labelPassword = nullptr;
    QLabel *m_labelServerIp = nullptr;
    QComboBox *m_comboBoxUser = nullptr;
    QLineEdit *m_lineEditPassword = nullptr;
    QPushButton *m_pushButtonViewPass = nullptr;
    QComboBox *m_comboBoxServerIp = nullptr;
    QLineEdit *m_lineEditPort = nullptr;
    QFrame *m_lineServer = nullptr;
    QCheckBox *m_checkBoxRememPWD = nullptr;
    QCheckBox *m_checkBoxAutoLogin = nullptr;
    QPushButton *m_pushButtonLogin = nullptr;
    QWidget *m_retryRow = nullptr;
    QLabel *m_labelRetry = nullptr;
    QPushButton *m_pushButtonStopRetry = nullptr;

    // Idle: a login may start; LoggingIn: one runs (the event loop turns
    // meanwhile); LoggedIn: done, the window stays hidden.
    enum class LoginState { Idle, LoggingIn, LoggedIn };
    LoginState m_loginState = LoginState::Idle;
    QTcpSocket *m_addressSocket = nullptr;
    bool m_isPasswordShown = false;
    // The automatic login's next try: one tick a second, m_retrySecondsLeft
    // to go; m_retryReason is why the last try failed.
    QTimer *m_retryTimer = nullptr;
    int m_retrySecondsLeft = 0;
    QString m_retryReason;
    // Why the platform logged the operator out before this start (the
    // restart handed it on); 0 once shown.
    int m_logoutReason = 0;
};

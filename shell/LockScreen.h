#pragma once

#include "ZqDialog.h"

#include <OstrelUser.h>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// Hides the operator's work behind an application-modal box until the
// password of this login is typed again. The password is checked locally
// against the one the platform client holds in memory for the session
// (KptClient::getLoginPassword); nothing is sent. The box refuses every
// close request (window manager, Alt+F4, parent closing) until an unlock
// succeeds.
class LockScreen : public ZqDialog
{
    Q_OBJECT

public:
    explicit LockScreen(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    // Space, Return or Enter: an unlock attempt. Escape does nothing.
    void doEnterKeyPress() override;
    void doEscKeyPress() override { }

public slots:
    void on_pushBtnUnlock_clicked();
    void slot_passwordInput();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    QString userLabelText() const;

    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_lockLabel = nullptr;
    QLabel *m_userLabel = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
    QPushButton *m_unlockButton = nullptr;
    QLabel *m_tipLabel = nullptr;
    OstrelUser m_user;
    // Set only while a successful unlock closes the box.
    bool m_isUnlocking = false;
};

#pragma once

#include "ZqDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Changes the logged-in user's own password on the platform: checks the
// current password against the one of this login, validates the new one
// (3 to 20 letters, digits or underscores) and sends one synchronous request
// that carries both, the way the platform client sends passwords at login.
// On success the platform client and, when the password is remembered, the
// login settings take the new password. GUI thread only.
class ModifyPwd : public ZqDialog
{
    Q_OBJECT

public:
    explicit ModifyPwd(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    // Space, Return or Enter: the change; Escape: as Cancel.
    void doEnterKeyPress() override;
    void doEscKeyPress() override;

public slots:
    // Empties the error labels and the fields, whose placeholders then show
    // the field names (the hints come back with the next initTranslation).
    void clearWidget();
    void on_pushBtnOK_clicked();
    void on_pushBtnCancel_clicked();
    void slot_curTipClear();
    void slot_newPwdTipClear();
    void slot_repeatTipClear();

signals:
    void signalModifySuccess();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // The first input error, shown beside its field; false when there is one.
    bool checkInput(const QString &current, const QString &newPassword, const QString &repeated);
    // Keeps the new password where this login's password lives.
    static void adoptNewPassword(const QString &newPassword);

    QLabel *m_pictureLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_currentLabel = nullptr;
    QLineEdit *m_currentEdit = nullptr;
    QLabel *m_currentTip = nullptr;
    QLabel *m_newLabel = nullptr;
    QLineEdit *m_newEdit = nullptr;
    QLabel *m_newTip = nullptr;
    QLabel *m_repeatLabel = nullptr;
    QLineEdit *m_repeatEdit = nullptr;
    QLabel *m_repeatTip = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

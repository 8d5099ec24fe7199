/*
 * Lets the logged-in user change the password in a modeless or modal dialog built in code. OK
 * passes the trimmed fields through checkInput(), sends one request and, after a success, hands
 * the new password to adoptNewPassword(), signals the owner, empties the form and closes. A failed
 * check or request leaves the dialog open with its fields as typed. The password held by KptClient
 * is the shared state: checkInput() compares against it and adoptNewPassword() replaces it, so a
 * second change in the same session starts from the new one.
 */
#include "ModifyPwd.h"

#include "AppConfigHelper.h"
#include "CuKPTClientUserManager.h"
#include "InputValidators.h"
#include "KptClient.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Both bounds are passed to checkStringLength() and apply to the trimmed new password, not to the
// raw field text.
constexpr int kMinPasswordLength = 3;
constexpr int kMaxPasswordLength = 20;

// One password row of the form: name label, field and the error label
// under the field.
struct FieldRow {
    // These three are references to the dialog's member pointers, so the loop in buildForm() that
    // assigns through them sets the members themselves.
    QLabel *&label;
    QLineEdit *&edit;
    QLabel *&tip;
    const char *labelName;
    const char *editName;
    const char *tipName;
    int editMinHeightPx;
};

QPushButton *dialogButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(70, 30);
    // Without a focus policy a click on the button leaves the keyboard focus where it was, in the
    // password field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ModifyPwd::ModifyPwd(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    // The order matters: initForm() dereferences the widgets that buildForm() creates.
    buildForm();
    initForm();
}

void ModifyPwd::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ModifyPwd"));
    resize(613, 405);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));

    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("label"));
    m_pictureLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_pictureLabel->setPixmap(QPixmap(QStringLiteral(":/images/default/sys/drop_edit.png")));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/images/default/login/close.png")));
    m_closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(m_pictureLabel, 0, 0);
    grid->addWidget(m_titleLabel, 0, 1, 1, 5);
    grid->addWidget(m_closeButton, 0, 6);
    grid->addItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 2);

    const FieldRow rows[] = {
        { m_currentLabel, m_currentEdit, m_currentTip, "CurrentPwdlab", "CurrentPwdlineEdit", "CurTiplab",
            35 },
        { m_newLabel, m_newEdit, m_newTip, "NewPwdlab", "NewPwdlineEdit", "NewPwdTiplab", 35 },
        { m_repeatLabel, m_repeatEdit, m_repeatTip, "RepeatNewPwdlab", "RepeatNewPwdlineEdit", "RepeatTiplab",
            30 },
    };
    // Each field takes two grid rows, the edit and the error label under it. Starting at 2, the
    // edits land in rows 2, 4 and 6 and the labels in 3, 5 and 7, which is why the spacer below
    // uses row 8 and the buttons row 9. A fourth field would need both moved down.
    int row = 2;
    for (const FieldRow &field : rows) {
        field.label = new QLabel(this);
        field.label->setObjectName(QString::fromLatin1(field.labelName));
        field.edit = new QLineEdit(this);
        field.edit->setObjectName(QString::fromLatin1(field.editName));
        field.edit->setMinimumHeight(field.editMinHeightPx);
        field.tip = new QLabel(this);
        field.tip->setObjectName(QString::fromLatin1(field.tipName));
        field.tip->setMinimumHeight(35);
        grid->addWidget(field.label, row, 2);
        grid->addWidget(field.edit, row, 3, 1, 3);
        grid->addWidget(field.tip, row + 1, 3, 1, 3);
        row += 2;
    }
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 2);
    m_okButton = dialogButton(this, "pushBtnOK");
    m_cancelButton = dialogButton(this, "pushBtnCancel");
    grid->addWidget(m_okButton, 9, 4);
    grid->addWidget(m_cancelButton, 9, 5);
    column->addLayout(grid);
}

void ModifyPwd::initForm()
{
    for (QLineEdit *edit : { m_currentEdit, m_newEdit, m_repeatEdit })
        edit->setEchoMode(QLineEdit::Password);
    connect(m_closeButton, &QPushButton::clicked, this, &ModifyPwd::on_pushBtnCancel_clicked);
    connect(m_okButton, &QPushButton::clicked, this, &ModifyPwd::on_pushBtnOK_clicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &ModifyPwd::on_pushBtnCancel_clicked);
    setTabOrder(m_currentEdit, m_newEdit);
    setTabOrder(m_newEdit, m_repeatEdit);
    setTabOrder(m_repeatEdit, m_okButton);
    setTabOrder(m_okButton, m_currentEdit);
    // Typing in a field removes the error under that field alone; errors under the others stay
    // until their own text changes or the form is cleared.
    connect(m_currentEdit, &QLineEdit::textChanged, this, &ModifyPwd::slot_curTipClear);
    connect(m_newEdit, &QLineEdit::textChanged, this, &ModifyPwd::slot_newPwdTipClear);
    connect(m_repeatEdit, &QLineEdit::textChanged, this, &ModifyPwd::slot_repeatTipClear);
    initTranslation();
}

void ModifyPwd::initTranslation()
{
    m_cancelButton->setText(QObject::tr("TK_Cancel"));
    m_okButton->setText(QObject::tr("TK_OK"));
    // This has to run before the placeholders below are set, because clearWidget() replaces them
    // with the field names. A language change therefore also drops what was typed.
    clearWidget();
    m_titleLabel->setText(QObject::tr("TK_ModifyPwd"));
    m_currentLabel->setText(QObject::tr("TK_CurrentPwd"));
    m_newLabel->setText(QObject::tr("TK_NewPwd"));
    m_repeatLabel->setText(QObject::tr("TK_RepeatNewPwd"));
    m_currentEdit->setPlaceholderText(tr("TK_CurrentPwdTip"));
    m_newEdit->setPlaceholderText(tr("TK_NewPwdTip"));
    m_repeatEdit->setPlaceholderText(tr("TK_RepeatNewPwdTip"));
}

void ModifyPwd::clearWidget()
{
    for (QLabel *tip : { m_currentTip, m_newTip, m_repeatTip })
        tip->clear();
    for (QLineEdit *edit : { m_currentEdit, m_newEdit, m_repeatEdit })
        edit->clear();
    m_currentEdit->setPlaceholderText(QObject::tr("TK_CurrentPwd"));
    m_newEdit->setPlaceholderText(QObject::tr("TK_NewPwd"));
    m_repeatEdit->setPlaceholderText(QObject::tr("TK_RepeatNewPwd"));
}

// The checks run from the top field down and stop at the first failure, so one error is set per
// call. The current password is compared locally with the one of this login, and a mismatch ends
// the attempt without a request to the platform.
bool ModifyPwd::checkInput(const QString &current, const QString &newPassword, const QString &repeated)
{
    const QString emptyText = QObject::tr("TK_PasswordEmpty");
    if (current.isEmpty()) {
        m_currentTip->setText(emptyText);
        return false;
    }
    if (current != KptClient::getInstance()->getLoginPassword()) {
        m_currentTip->setText(QObject::tr("TK_WrongPwd"));
        return false;
    }
    if (newPassword.isEmpty()) {
        m_newTip->setText(emptyText);
        return false;
    }
    if (repeated.isEmpty()) {
        m_repeatTip->setText(emptyText);
        return false;
    }
    if (repeated != newPassword) {
        m_repeatTip->setText(QObject::tr("TK_InconsistentPwd"));
        return false;
    }
    // The character check comes first and the length check is skipped when it fails, so the text
    // shown belongs to the first rule broken. For example "ab" passes the character check and then
    // fails on length, 2 being below the minimum of 3.
    QString error;
    if (!checkNormalString(newPassword, error)
        || !checkStringLength(newPassword, error, kMinPasswordLength, kMaxPasswordLength)) {
        m_repeatTip->setText(error);
        return false;
    }
    return true;
}

void ModifyPwd::on_pushBtnOK_clicked()
{
    // Spaces at either end do not count: " abc1 " is checked, sent and stored as "abc1". The
    // repeated entry is trimmed the same way, so the comparison is between trimmed texts.
    const QString current = m_currentEdit->text().trimmed();
    const QString newPassword = m_newEdit->text().trimmed();
    if (!checkInput(current, newPassword, m_repeatEdit->text().trimmed()))
        return;
    // Both passwords travel as the login sends its password (UTF-8 over the
    // session); the platform checks the current one before it changes
    // anything. The workstation's text transform is not used: the platform
    // could not read it.
    OstrelModifyUserPasswordRequestMessage request;
    request.old_password = current.toUtf8().toStdString();
    request.new_password = newPassword.toUtf8().toStdString();
    OstrelModifyUserPasswordResponseMessage response;
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    // On failure nothing local has changed yet: the stored passwords are still the old ones and
    // the user can correct the input and try again.
    if (!users->ModifyUserPassword(request, response)) {
        setTips(QObject::tr("TK_ModifyPwdFailed") + users->getLastErrorString(),
            ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The local copies change only after the platform accepted the request. Doing this earlier
    // would leave the client with a password the platform does not know if the request failed.
    adoptNewPassword(newPassword);
    emit signalModifySuccess();
    clearWidget();
    close();
}

void ModifyPwd::adoptNewPassword(const QString &newPassword)
{
    KptClient *client = KptClient::getInstance();
    // This happens even when the password is not remembered, since the next change in this session
    // compares the current password with this value.
    client->setLoginPassword(newPassword);
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    if (!login.loginRememberPass)
        return;
    // Remembered passwords are kept only in the workstation's transform, so
    // that the next automatic login uses the new one.
    QString serverIp;
    int port = 0;
    QString userName;
    QString oldPassword;
    // Only the user name is used from this call; it decides which stored entries belong to the
    // account whose password changed.
    client->getLoginInfo(serverIp, port, userName, oldPassword);
    const QString stored = QString::fromStdString(KPT_TransEncrypt(newPassword.toUtf8().toStdString()));
    // The login settings hold a single user. When they name someone else, that user's password
    // must not be overwritten, so only the history entry of the changed account is updated.
    if (login.username == userName) {
        login.password = stored;
        config->setLoginConfig(login);
    }
    config->setHistoryLoginPassword(userName, stored);
}

void ModifyPwd::on_pushBtnCancel_clicked()
{
    // The owner keeps this dialog and shows it again later, so the typed passwords are removed
    // before it closes.
    clearWidget();
    close();
}

void ModifyPwd::doEnterKeyPress()
{
    on_pushBtnOK_clicked();
}

void ModifyPwd::doEscKeyPress()
{
    on_pushBtnCancel_clicked();
}

void ModifyPwd::slot_curTipClear()
{
    m_currentTip->clear();
}

void ModifyPwd::slot_newPwdTipClear()
{
    m_newTip->clear();
}

void ModifyPwd::slot_repeatTipClear()
{
    m_repeatTip->clear();
}

void ModifyPwd::showEvent(QShowEvent *event)
{
    // In place of the base's show handling: the dialog takes the keyboard
    // at once, in the current-password field.
    QWidget::showEvent(event);
    activateWindow();
    m_currentEdit->setFocus();
}

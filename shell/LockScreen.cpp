/*
 * Blocks the application behind a modal dialog until the password of the current login is typed.
 * The constructor builds the widgets, then fills and connects them. The button, its Return
 * shortcut and doEnterKeyPress all lead to the same check, which compares the input with the
 * password held by KptClient. A match raises m_isUnlocking around close(), and closeEvent refuses
 * a close request while that flag is down.
 */
#include "LockScreen.h"

#include "KptClient.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QSize kLockPictureSize(82, 82);

QSpacerItem *rowSpacer(int heightPx)
{
    return new QSpacerItem(20, heightPx, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QSpacerItem *columnSpacer(int widthPx)
{
    return new QSpacerItem(widthPx, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

} // namespace

LockScreen::LockScreen(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    // The order matters: initForm writes to labels and connects widgets that buildForm creates.
    buildForm();
    initForm();
}

void LockScreen::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LockScreen"));
    resize(375, 250);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("label_2"));
    m_iconLabel->setPixmap(QPixmap(QStringLiteral(":/images/default/login/password.png")));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titileLabel"));
    m_lockLabel = new QLabel(this);
    m_lockLabel->setObjectName(QStringLiteral("label"));
    m_lockLabel->setAlignment(Qt::AlignCenter);
    m_userLabel = new QLabel(this);
    m_userLabel->setObjectName(QStringLiteral("loginUserLab"));
    m_userLabel->setIndent(3);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("lineEdit"));
    m_passwordEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_passwordEdit->setMinimumHeight(35);
    m_unlockButton = new QPushButton(this);
    m_unlockButton->setObjectName(QStringLiteral("pushBtnUnlock"));
    m_unlockButton->setIcon(QIcon(QStringLiteral(":/images/default/liveview/next_pressed.png")));
    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("Tiplab"));
    m_tipLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_tipLabel->setMinimumHeight(28);

    // The user name, password field and tip share column 2, so they line up, while the unlock
    // button sits beside the field in column 3.
    grid->addWidget(m_iconLabel, 0, 0);
    grid->addWidget(m_titleLabel, 0, 1, 1, 2);
    grid->addItem(rowSpacer(50), 1, 2);
    grid->addWidget(m_lockLabel, 2, 0, 1, 5);
    grid->addItem(rowSpacer(10), 3, 2);
    grid->addItem(rowSpacer(5), 4, 2);
    grid->addWidget(m_userLabel, 5, 2);
    grid->addItem(rowSpacer(5), 6, 2);
    // This spacer spans the two columns left of the password field and keeps them at least 40
    // pixels wide in total.
    grid->addItem(columnSpacer(40), 7, 0, 1, 2);
    grid->addWidget(m_passwordEdit, 7, 2);
    grid->addWidget(m_unlockButton, 7, 3);
    grid->addItem(columnSpacer(10), 7, 4);
    grid->addItem(rowSpacer(5), 8, 2);
    grid->addWidget(m_tipLabel, 9, 2);
    grid->addItem(rowSpacer(40), 10, 2);
    column->addLayout(grid);
}

void LockScreen::initForm()
{
    m_lockLabel->setPixmap(QPixmap(QStringLiteral(":/images/default/sys/lock_bg.png"))
                               .scaled(kLockPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_titleLabel->setText(QObject::tr("TK_LockScreen"));
    m_passwordEdit->setPlaceholderText(QObject::tr("TK_LoginPasswordUnlock"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    // The user is kept as a member so that a language change can rebuild the label without asking
    // the client again.
    KptClient::getInstance()->getCurUserInfo(m_user);
    // Application-modal, not the dialog base's window-modal: windows dragged
    // out of the main one must be locked too. Qt keeps an explicit modality
    // over WA_ShowModal, so it is set directly.
    setWindowModality(Qt::ApplicationModal);
    m_unlockButton->setFocus();
    // The shortcut lets Return trigger the check while the cursor is in the password field,
    // without the button having focus.
    m_unlockButton->setShortcut(QKeySequence(Qt::Key_Return));
    m_userLabel->setText(userLabelText());
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &LockScreen::slot_passwordInput);
    connect(m_unlockButton, &QPushButton::clicked, this, &LockScreen::on_pushBtnUnlock_clicked);
}

QString LockScreen::userLabelText() const
{
    // The platform client gives the user name in plain text.
    return QObject::tr("TK_LoginUser") + QStringLiteral(": ")
        + QString::fromStdString(m_user.get_user_name());
}

void LockScreen::initTranslation()
{
    m_titleLabel->setText(QObject::tr("TK_LockScreen"));
    m_passwordEdit->setPlaceholderText(QObject::tr("TK_LoginPasswordUnlock"));
    m_userLabel->setText(userLabelText());
    // A tip still showing would be in the previous language, so it is dropped instead of
    // translated.
    m_tipLabel->clear();
}

void LockScreen::doEnterKeyPress()
{
    on_pushBtnUnlock_clicked();
}

void LockScreen::on_pushBtnUnlock_clicked()
{
    // Trimming comes before the empty test, so input made of blanks alone gets the empty-password
    // message and not the wrong-password one.
    const QString password = m_passwordEdit->text().trimmed();
    if (password.isEmpty()) {
        m_tipLabel->setText(QObject::tr("TK_DevPasswordEmpty"));
        return;
    }
    // The password of this login, as typed at login and updated by a
    // successful password change; the platform hands out no password.
    if (password != KptClient::getInstance()->getLoginPassword()) {
        // After a mismatch the typed text stays in the field for correction, and the next edit
        // removes this tip.
        m_tipLabel->setText(QObject::tr("TK_WrongPwd"));
        return;
    }
    m_passwordEdit->setPlaceholderText(QObject::tr("TK_LoginPasswordUnlock"));
    // The field is emptied before closing, so the password does not remain in the dialog if it is
    // shown again.
    m_passwordEdit->clear();
    m_tipLabel->clear();
    // close() delivers closeEvent before it returns, so the flag needs to be up only for this
    // call. Lowering it afterwards makes the dialog refuse to close again the next time it locks.
    m_isUnlocking = true;
    close();
    m_isUnlocking = false;
}

void LockScreen::slot_passwordInput()
{
    // This runs on every text change, including the clear() after a successful unlock.
    m_tipLabel->clear();
}

void LockScreen::closeEvent(QCloseEvent *event)
{
    if (!m_isUnlocking) {
        // Ignoring the event keeps the dialog open when the window frame or the system asks it to
        // close without a matching password.
        event->ignore();
        return;
    }
    ZqDialog::closeEvent(event);
}

/*
 * Builds a fixed-size button that shows the current user's name beside an icon, and turns the
 * mouse entering or leaving the widget into signals. The owner decides what those signals and the
 * button do.
 */
#include "CustomUserWidget.h"

#include "KptClient.h"

#include <QPushButton>
#include <QVBoxLayout>

CustomUserWidget::CustomUserWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomUserWidget"));
    resize(88, 26);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(85, 26);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(1, 1, 1, 1);
    m_pushButtonUser = new QPushButton(this);
    m_pushButtonUser->setObjectName(QStringLiteral("pushButtonUser"));
    m_pushButtonUser->setMinimumSize(80, 26);
    m_pushButtonUser->setIcon(QIcon(QStringLiteral(":/images/black/login/user.png")));
    // The platform sends user names in plain text.
    OstrelUser user;
    // The name is read once, at construction. When the client reports no user, the button keeps
    // its icon and has no text.
    if (KptClient::getInstance()->getCurUserInfo(user))
        m_pushButtonUser->setText(QString::fromStdString(user.get_user_name()));
    layout->addWidget(m_pushButtonUser);
}

void CustomUserWidget::enterEvent(QEvent *event)
{
    emit signalEnterUserWidget();
    QWidget::enterEvent(event);
}

void CustomUserWidget::leaveEvent(QEvent *event)
{
    emit signalLeaveUserWidget();
    QWidget::leaveEvent(event);
}

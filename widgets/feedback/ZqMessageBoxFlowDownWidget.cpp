#include "ZqMessageBoxFlowDownWidget.h"

#include "ToastHistory.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kSlideMs = 400;
constexpr int kStayMs = 1300;
// Warnings and errors say why something did not happen: long enough to be
// read by an operator who was looking elsewhere.
constexpr int kProblemStayMs = 8000;
// Between a table's header row and a toast moved below it.
constexpr int kBelowHeaderGap = 4;
// The least room a toast leaves on either side within its window.
constexpr int kSideGap = 10;

// Background and border by the kind (the dynamic property "msgtype").
const char kStyle[]
    = "ZqMessageBoxFlowDownWidget[msgtype=\"1\"] { background-color: rgb(40,44,31); border: 1px solid rgb(168,194,40); }"
      "ZqMessageBoxFlowDownWidget[msgtype=\"2\"] { background-color: rgb(48,40,31); border: 1px solid rgb(255,167,38); }"
      "ZqMessageBoxFlowDownWidget[msgtype=\"3\"] { background-color: rgb(52,36,45); border: 1px solid rgb(192,65,82); }"
      "ZqMessageBoxFlowDownWidget > QLabel { background: transparent; border: none; color: rgb(229,229,229);"
      " font-size: 12px; }";

QString iconPath(ZqMessageBoxFlowDownWidget::MessageType type)
{
    switch (type) {
    case ZqMessageBoxFlowDownWidget::Success:
        return QStringLiteral(":images/default/common/message_success.png");
    case ZqMessageBoxFlowDownWidget::Error:
        return QStringLiteral(":images/default/common/message_error.png");
    default:
        return QStringLiteral(":images/default/common/message_warning.png");
    }
}

} // namespace

QPointer<ZqMessageBoxFlowDownWidget> ZqMessageBoxFlowDownWidget::s_instance;

ZqMessageBoxFlowDownWidget::ZqMessageBoxFlowDownWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZqMessageBoxFlowDownWidget"));
    resize(108, 64);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(10);
    layout->setContentsMargins(20, 5, 20, 5);
    m_labelIcon = new QLabel(this);
    m_labelIcon->setObjectName(QStringLiteral("labelIcon"));
    m_labelText = new QLabel(this);
    m_labelText->setObjectName(QStringLiteral("labelText"));
    m_labelText->setMargin(9);
    layout->addWidget(m_labelIcon);
    layout->addWidget(m_labelText);
    // Its own look, whatever a parent's style sheet sets for its children:
    // a window that makes every child transparent (the login window) would
    // leave only the toast's coloured border lines over its fields.
    setStyleSheet(QString::fromLatin1(kStyle));
}

ZqMessageBoxFlowDownWidget::~ZqMessageBoxFlowDownWidget()
{
    qDebug() << "~ZqMessageBoxFlowDownWidget";
}

ZqMessageBoxFlowDownWidget *ZqMessageBoxFlowDownWidget::instance()
{
    return s_instance.data();
}

void ZqMessageBoxFlowDownWidget::showMessage(const QString &text, QWidget *parent, MessageType type, int top)
{
    if (!s_instance)
        s_instance = new ZqMessageBoxFlowDownWidget;
    s_instance->hide();
    s_instance->setParent(nullptr);
    s_instance->setParent(parent);
    s_instance->startShow(type, text, top);
}

void ZqMessageBoxFlowDownWidget::showWhereSeen(const QString &text, QWidget *page, MessageType type)
{
    QWidget *place = page && page->isVisible() ? page : QApplication::activeWindow();
    if (!place) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !qobject_cast<ZqMessageBoxFlowDownWidget *>(window)) {
                place = window;
                break;
            }
        }
    }
    if (place)
        showMessage(text, place, type);
    else
        ToastHistory::instance()->add(type, text);
}

void ZqMessageBoxFlowDownWidget::detachMessage()
{
    if (!s_instance)
        return;
    ZqMessageBoxFlowDownWidget *toast = s_instance.data();
    s_instance.clear();
    toast->hide();
    toast->setParent(nullptr);
    toast->deleteLater();
}

void ZqMessageBoxFlowDownWidget::startShow(MessageType type, const QString &text, int)
{
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop(); // deletes it: it runs with DeleteWhenStopped
    }
    hide();
    ToastHistory::instance()->add(type, text);
    m_labelIcon->setPixmap(QPixmap(iconPath(type)));
    m_labelText->setText(text);
    fitText();
    adjustSize();
    show();
    setProperty("msgtype", int(type));
    style()->unpolish(this);
    style()->polish(this);

    const int parentWidth = parentWidget() ? parentWidget()->width() : 0;
    const int x = (parentWidth - width()) / 2;
    const int w = width();
    const int h = height();
    m_restingGeometry = belowHeaders(QRect(x, h / 2, w, h));
    auto *slide = new QPropertyAnimation(this, "geometry");
    slide->setDuration(kSlideMs);
    slide->setEasingCurve(QEasingCurve::OutQuad);
    slide->setStartValue(m_restingGeometry.translated(0, -h / 2));
    slide->setEndValue(m_restingGeometry);
    auto *group = new QSequentialAnimationGroup(this);
    group->addAnimation(slide);
    group->addAnimation(new QPauseAnimation(type == Success ? kStayMs : kProblemStayMs, group));
    m_animation = group;
    connect(group, &QAbstractAnimation::finished, this, &ZqMessageBoxFlowDownWidget::stopShow);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZqMessageBoxFlowDownWidget::fitText()
{
    // One line where the window has room for it; else the text wraps to
    // the window's width (a long refusal of the platform in a small
    // dialog), so that it is never cut at the window's edge.
    m_labelText->setWordWrap(false);
    m_labelText->setMinimumWidth(0);
    m_labelText->setMaximumWidth(QWIDGETSIZE_MAX);
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QMargins margins = layout()->contentsMargins();
    const int room = parent->width() - 2 * kSideGap - margins.left() - margins.right() - layout()->spacing()
        - m_labelIcon->sizeHint().width();
    if (room > 0 && m_labelText->sizeHint().width() > room) {
        m_labelText->setWordWrap(true);
        m_labelText->setFixedWidth(room);
    }
}

QRect ZqMessageBoxFlowDownWidget::belowHeaders(QRect place) const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return place;
    // A table's header row says what its columns are: a toast over it
    // hides that while the operator reads the rows. Moved down past each
    // header it would cover (one header below another moves it again).
    QVector<QRect> headers;
    for (QHeaderView *header : parent->findChildren<QHeaderView *>()) {
        if (header->orientation() == Qt::Horizontal && header->isVisibleTo(parent) && header->height() > 0)
            headers.append(QRect(header->mapTo(parent, QPoint(0, 0)), header->size()));
    }
    for (bool isMoved = true; isMoved;) {
        isMoved = false;
        for (const QRect &header : qAsConst(headers)) {
            if (header.intersects(place)) {
                place.moveTop(header.bottom() + 1 + kBelowHeaderGap);
                isMoved = true;
            }
        }
    }
    return place;
}

void ZqMessageBoxFlowDownWidget::stopShow()
{
    hide();
    setParent(nullptr);
}

void ZqMessageBoxFlowDownWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    takeAway();
}

void ZqMessageBoxFlowDownWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && !isHidden())
        takeAway();
    QWidget::changeEvent(event);
}

void ZqMessageBoxFlowDownWidget::takeAway()
{
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
    }
    stopShow();
}

void ZqMessageBoxFlowDownWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    QWidget::paintEvent(event);
}

/*
 * Drives a two-label marquee from one timer slot. showAlarm queues text makers and sets the badge,
 * and slotLampTimeout takes the oldest maker, lets one label slide down into view while the other
 * slides out, then holds. The two labels swap roles after each scroll through m_current, which
 * names the label parked above the visible strip. startScroll has to run first, since it picks
 * that label and starts the timer. stopScroll just raises m_isStopped, and the timer ends at the
 * next waiting tick.
 */
#include "HorseRaceLampWidget.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTimer>

namespace {

// The header keeps m_state as a plain int and state() hands it out, so these values have to stay
// as they are.
enum State { Waiting = 0, Scrolling = 1, Holding = 2 };
constexpr int kWidth = 500;
constexpr int kHeight = 32;
// 32 does not divide by 3: a scroll from y = -32 needs 11 ticks and ends at y = 1, so its end is
// tested with >= 0.
constexpr int kStepPx = 3;
constexpr int kHoldStart = 2000;
// Taken off kHoldStart each tick: 2000 / 200 gives the ten holding ticks.
constexpr int kHoldStep = 200;
constexpr int kBadgeSize = 13;
constexpr int kBadgeRight = 498; // the round badge's right edge, over the button's corner

// The label is 465 wide, so right-aligned text ends where the alarm button begins.
QLabel *messageLabel(QWidget *parent, int y)
{
    auto *label = new QLabel(parent);
    label->setGeometry(0, y, 465, kHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(
        QStringLiteral("background-color: transparent;\nborder:1px;\nborder-color:red;\ncolor: red;"));
    return label;
}

} // namespace

HorseRaceLampWidget::HorseRaceLampWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetAlarmLamp"));
    setFixedSize(kWidth, kHeight);
    // Bottom to top: button, badge, message 1, message 2.
    m_pushButtonAlarm = new QPushButton(this);
    m_pushButtonAlarm->setObjectName(QStringLiteral("pushButtonAlarm"));
    m_pushButtonAlarm->setGeometry(465, 0, 32, 32);
    // Mouse only, as the title bar's other buttons.
    m_pushButtonAlarm->setFocusPolicy(Qt::NoFocus);
    m_pushButtonAlarm->setToolTip(tr("TK_Alarm"));
    connect(m_pushButtonAlarm, &QPushButton::clicked, this, &HorseRaceLampWidget::lampClicked);
    m_labelNumber = new QLabel(this);
    m_labelNumber->setObjectName(QStringLiteral("labelNumber"));
    m_labelNumber->setGeometry(kBadgeRight - kBadgeSize, 0, kBadgeSize, kBadgeSize);
    QFont badgeFont(QStringLiteral("Agency FB"), 7, 75);
    m_labelNumber->setFont(badgeFont);
    m_labelNumber->setAlignment(Qt::AlignCenter);
    m_labelNumber->setStyleSheet(QStringLiteral("background-color: rgb(255, 7, 40);\nborder-radius:6px;"));
    // An explicit hide keeps the badge from appearing together with its parent.
    m_labelNumber->hide();
    m_labelMessage1 = messageLabel(this, 0);
    m_labelMessage1->setObjectName(QStringLiteral("labelMessage1"));
    m_labelMessage2 = messageLabel(this, -kHeight);
    m_labelMessage2->setObjectName(QStringLiteral("labelMessage2"));
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &HorseRaceLampWidget::slotLampTimeout);
}

QString HorseRaceLampWidget::badgeText() const
{
    return m_labelNumber->text();
}

bool HorseRaceLampWidget::isBadgeShown() const
{
    // isHidden, not isVisible: the answer is right even while the lamp itself is not on screen.
    return !m_labelNumber->isHidden();
}

void HorseRaceLampWidget::startScroll()
{
    m_isStopped = false;
    m_pending.clear();
    // Picks the label above the strip, also in mid-scroll, since m_state is not reset here and a
    // running scroll goes on. At first label 1 is at 0 and label 2 at -32, so label 2 starts.
    m_current = m_labelMessage1->y() < 0 ? m_labelMessage1 : m_labelMessage2;
    m_timer->start(kTickMs);
}

void HorseRaceLampWidget::stopScroll()
{
    // The timer is left running so that a scroll or hold under way finishes and the labels come to
    // rest in their places.
    m_isStopped = true;
    m_pending.clear();
    m_labelNumber->hide();
    m_labelNumber->clear();
    clearMessages();
}

void HorseRaceLampWidget::clearMessages()
{
    m_labelMessage1->clear();
    m_labelMessage2->clear();
    // Without this a language change would bring the cleared texts back.
    m_shownText1 = nullptr;
    m_shownText2 = nullptr;
}

QStringList HorseRaceLampWidget::pendingTexts() const
{
    QStringList texts;
    for (const TextMaker &text : m_pending)
        texts.append(text());
    return texts;
}

void HorseRaceLampWidget::setBadgeText(const QString &text)
{
    // The hidden test matters: a badge that is hidden has to be shown even if its text is the
    // same.
    if (m_labelNumber->text() == text && !m_labelNumber->isHidden())
        return; // a storm sets the same figure many times a second
    m_labelNumber->setText(text);
    // As wide as its text needs ("99+" does not fit the round 13 pixels),
    // its right edge where the round badge ends.
    const int width = qMax(kBadgeSize, m_labelNumber->fontMetrics().horizontalAdvance(text) + 6);
    // A text 14 pixels wide gives 14 + 6 = 20, so x = 478 and the right edge stays at 498.
    m_labelNumber->setGeometry(kBadgeRight - width, 0, width, kBadgeSize);
    m_labelNumber->show();
}

void HorseRaceLampWidget::slotRealMessageReceived(QString text, int count)
{
    // The maker holds its own copy of the text and returns it in each language alike.
    showAlarm(text.isEmpty() ? TextMaker() : TextMaker([text] { return text; }), count);
}

void HorseRaceLampWidget::setCount(int count)
{
    if (count > 99) {
        setBadgeText(QStringLiteral("99+"));
    } else if (count == 0) {
        m_labelNumber->hide();
        m_labelNumber->clear();
    } else {
        setBadgeText(QString::number(count));
    }
}

void HorseRaceLampWidget::showAlarm(const TextMaker &text, int count)
{
    setCount(count);
    // A full queue is dropped whole: the 101st waiting text clears the 100 before it and waits
    // alone.
    if (m_pending.size() >= kMaxPending)
        m_pending.clear();
    if (text)
        m_pending.append(text);
    else
        clearMessages();
}

void HorseRaceLampWidget::slotLampTimeout()
{
    switch (m_state) {
    case Waiting:
        if (m_isStopped) {
            m_timer->stop();
        } else if (!m_pending.isEmpty() && m_current) {
            TextMaker text = m_pending.takeFirst();
            // The maker is called before it is moved into the shown slot, where changeEvent calls
            // it again.
            m_current->setText(text());
            (m_current == m_labelMessage1 ? m_shownText1 : m_shownText2) = std::move(text);
            m_state = Scrolling;
        }
        break;
    case Scrolling: {
        const int x = m_labelMessage1->x();
        m_labelMessage1->move(x, m_labelMessage1->y() + kStepPx);
        m_labelMessage2->move(x, m_labelMessage2->y() + kStepPx);
        // The label coming in has arrived; the one that slid out goes back above the strip for the
        // next text.
        if (m_current && m_current->y() >= 0) {
            m_state = Holding;
            m_current = m_current == m_labelMessage1 ? m_labelMessage2 : m_labelMessage1;
            m_current->move(x, -kHeight);
            m_holdCounter = kHoldStart;
        }
        break;
    }
    default:
        m_holdCounter -= kHoldStep;
        if (m_holdCounter <= 0)
            m_state = Waiting;
        break;
    }
}

void HorseRaceLampWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass has to draw PE_Widget itself for style sheet backgrounds to show.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void HorseRaceLampWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_pushButtonAlarm->setToolTip(tr("TK_Alarm"));
        if (m_shownText1)
            m_labelMessage1->setText(m_shownText1());
        if (m_shownText2)
            m_labelMessage2->setText(m_shownText2());
    }
    QWidget::changeEvent(event);
}

/*
 * Plays the frames of a sprite strip from a timer until the caller stops it or a timeout runs out.
 * startLoadding centres the widget, resets the elapsed count and starts the timer, whose ticks run
 * update. Ticks need the GUI thread's event loop, so the picture stands still while that thread is
 * blocked.
 */
#include "ZqLoaddingWidget.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kFrameIntervalMs = 100;
constexpr int kFrameCount = 9;
constexpr int kFrameWidth = 100;
constexpr int kFrameHeight = 60;

// Shared by every waiting animation of the process; never reset.
int s_frameCounter = 0;

} // namespace

ZqLoaddingWidget::ZqLoaddingWidget(QWidget *parent, bool isModal)
    : QWidget(parent)
    , m_isModal(isModal)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(isModal ? Qt::Tool | Qt::FramelessWindowHint : Qt::FramelessWindowHint);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZqLoaddingWidget"));
    resize(118, 78);
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumSize(kFrameWidth, kFrameHeight);
    m_label->setStyleSheet(QStringLiteral("background: transparent;"));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    moveToCenter();
    setWindowModality(isModal ? Qt::WindowModal : Qt::NonModal);
    m_timer = new QTimer(this);
    // The header also brings in QWidget's update overloads, so qOverload has to pick the one
    // without arguments.
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&ZqLoaddingWidget::update));
    m_sprite.load(QStringLiteral(":/images/default/main/waiting.png"));
    hide();
}

ZqLoaddingWidget::~ZqLoaddingWidget()
{
    m_timer->disconnect(this);
    m_timer->stop();
}

void ZqLoaddingWidget::moveToCenter()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QPoint offset((parent->width() - width()) / 2, (parent->height() - height()) / 2);
    // A modal one is a window and moves in screen coordinates, a child in its parent's. In a 500 x
    // 300 parent the 118 x 78 widget gets the offset (191, 111).
    move(m_isModal ? parent->mapToGlobal(QPoint(0, 0)) + offset : offset);
}

void ZqLoaddingWidget::startLoadding(int timeoutMs)
{
    moveToCenter();
    m_timeoutMs = timeoutMs;
    m_elapsedMs = 0;
    m_timer->start(kFrameIntervalMs);
    show();
}

void ZqLoaddingWidget::stopLoadding()
{
    m_timer->stop();
    hide();
    if (m_timeoutMs > 0)
        emit loaddingFinisehd();
}

void ZqLoaddingWidget::update()
{
    // The frames lie side by side: counter 10 gives frame 1, cut out from x = 100.
    const int frame = s_frameCounter % kFrameCount;
    ++s_frameCounter;
    if (!m_sprite.isNull())
        m_label->setPixmap(m_sprite.copy(frame * kFrameWidth, 0, kFrameWidth, kFrameHeight));
    m_elapsedMs += kFrameIntervalMs;
    // Ticks are counted, not clock time, and the comparison is strict: a timeout of 1000 ms ends
    // on the 11th tick, at 1100.
    if (m_timeoutMs > 0 && m_elapsedMs > m_timeoutMs) {
        m_timer->stop();
        hide();
        emit loaddingFinisehd();
    }
}

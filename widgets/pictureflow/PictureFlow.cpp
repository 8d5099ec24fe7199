/*
 * Holds the carousel's slides and position in a FlowState that the animator and the renderer
 * share, and turns calls, keys and timer ticks into changes of it. A change ends in triggerRender,
 * whose timer calls render; that marks the renderer dirty and schedules a paint event, where the
 * drawing happens. Navigation goes through the animator, while setCenterIndex jumps without
 * animation.
 */
#include "PictureFlow.h"

#include "PictureFlowRenderer.h"
#include "PictureFlowState.h"

#include <QKeyEvent>
#include <QPixmap>

namespace {
constexpr int kCtrlJump = 10;
} // namespace

PictureFlow::PictureFlow(QWidget *parent)
    : QWidget(parent)
    , m_state(std::make_unique<FlowState>())
{
    // Placements are built from the offsets, so the offsets come first.
    m_state->computeOffsets();
    m_state->resetPlacements();
    m_renderer = std::make_unique<PictureFlowSoftwareRenderer>();
    // setupBuffer returns without a buffer unless the widget is set, so both pointers are filled
    // in before it. They are borrowed: m_state is declared first and so outlives the renderer and
    // the animator.
    m_renderer->state = m_state.get();
    m_renderer->widget = this;
    m_renderer->setupBuffer();
    m_animator = std::make_unique<FlowAnimator>(m_state.get());
    connect(&m_animator->animateTimer, &QTimer::timeout, this, &PictureFlow::updateAnimation);
    m_triggerTimer.setSingleShot(true);
    m_triggerTimer.setInterval(0);
    connect(&m_triggerTimer, &QTimer::timeout, this, &PictureFlow::render);
}

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them.
PictureFlow::~PictureFlow() = default;

QColor PictureFlow::backgroundColor() const
{
    return QColor(m_state->backgroundColor);
}

void PictureFlow::setBackgroundColor(const QColor &colour)
{
    // rgb() drops the alpha, so the stored background is opaque.
    m_state->backgroundColor = colour.rgb();
    triggerRender();
}

QSize PictureFlow::slideSize() const
{
    return QSize(m_state->slideWidth, m_state->slideHeight);
}

void PictureFlow::setSlideSize(const QSize &size)
{
    m_state->slideWidth = size.width();
    m_state->slideHeight = size.height();
    m_state->computeOffsets();
    triggerRender();
}

int PictureFlow::slideCount() const
{
    return m_state->slideImages.size();
}

QImage PictureFlow::slideImage(int index) const
{
    if (index < 0 || index >= slideCount())
        return QImage();
    // Shared, not copied: handing a slide back to setSlide keeps its
    // cacheKey and so its rendered surface.
    const QImage *image = m_state->slideImages[index];
    return image ? *image : QImage();
}

int PictureFlow::centerIndex() const
{
    return m_state->centerIndex;
}

void PictureFlow::setReflectionMode(int effect)
{
    m_state->reflectionEffect = effect;
    triggerRender();
}

void PictureFlow::addSlide(const QImage &image)
{
    // The new QImage shares its pixels with the caller's. Prepending moves the existing slides up
    // by one index, while the centre index keeps its number.
    auto *copy = new QImage(image);
    if (m_state->isReverse)
        m_state->slideImages.prepend(copy);
    else
        m_state->slideImages.append(copy);
    triggerRender();
}

void PictureFlow::addSlide(const QPixmap &pixmap)
{
    addSlide(pixmap.toImage());
}

void PictureFlow::setSlide(int index, const QImage &image)
{
    if (index < 0 || index >= slideCount())
        return;
    QImage *old = m_state->slideImages[index];
    m_state->slideImages[index] = image.isNull() ? nullptr : new QImage(image);
    // Deleted after the new image is made, so the argument may refer to the very slide it
    // replaces. A null image leaves an empty slot, drawn as the blank surface.
    delete old;
    triggerRender();
}

void PictureFlow::setSlide(int index, const QPixmap &pixmap)
{
    setSlide(index, pixmap.toImage());
}

void PictureFlow::setCenterIndex(int index)
{
    // The outer qMax wins when there are no slides: the upper limit is then -1 and the index
    // becomes 0. No centerIndexChanged is emitted from here.
    index = qMax(0, qMin(index, slideCount() - 1));
    m_state->centerIndex = index;
    m_state->resetPlacements();
    m_animator->stopAt(index);
    triggerRender();
}

void PictureFlow::clear()
{
    m_state->clearSlides();
    m_state->resetPlacements();
    triggerRender();
}

void PictureFlow::showPrevious()
{
    const int step = m_animator->step;
    const int centre = m_state->centerIndex;
    // At rest a move of one slide starts, and a move to the right is turned back to the centre
    // slide. A move already going left gets a target one further: from centre 5 on the way to 4,
    // another call aims at 3.
    if (step == 0) {
        if (centre > 0)
            m_animator->startTowards(centre - 1);
    } else if (step > 0) {
        m_animator->startTowards(centre);
    } else {
        m_animator->target = qMax(0, centre - 2);
    }
}

void PictureFlow::showNext()
{
    const int step = m_animator->step;
    const int centre = m_state->centerIndex;
    if (step == 0) {
        if (centre < slideCount() - 1)
            m_animator->startTowards(centre + 1);
    } else if (step < 0) {
        // Mirrors showPrevious: a move to the left is turned back, and one to the right is
        // extended, at most to the last slide.
        m_animator->startTowards(centre);
    } else {
        m_animator->target = qMin(centre + 2, slideCount() - 1);
    }
}

void PictureFlow::showSlide(int index)
{
    index = qMax(0, qMin(slideCount() - 1, index));
    // Compares with the slide now drawn in the centre; on a match nothing is started or stopped.
    if (index == m_state->centerSlide.slideIndex)
        return;
    m_animator->startTowards(index);
}

void PictureFlow::render()
{
    m_renderer->isDirty = true;
    update();
}

void PictureFlow::triggerRender()
{
    // Starting a running timer restarts it, so several changes in a row end in one render.
    m_triggerTimer.start();
}

void PictureFlow::setSlideReverse(bool isReverse)
{
    // Affects later addSlide calls; slides already held keep their order.
    m_state->isReverse = isReverse;
}

void PictureFlow::updateAnimation()
{
    // Remembered because a tick may or may not pass on to another slide; listeners hear only of
    // real changes.
    const int oldCentre = m_state->centerIndex;
    m_animator->advance();
    triggerRender();
    if (m_state->centerIndex != oldCentre)
        emit centerIndexChanged(m_state->centerIndex);
}

void PictureFlow::paintEvent(QPaintEvent *)
{
    m_renderer->paint();
}

void PictureFlow::keyPressEvent(QKeyEvent *event)
{
    // Exact match: Ctrl together with Shift counts as a plain arrow key. showSlide limits the
    // jump, so Ctrl+Left at slide 4 goes to 0.
    const bool isCtrl = event->modifiers() == Qt::ControlModifier;
    if (event->key() == Qt::Key_Left) {
        isCtrl ? showSlide(centerIndex() - kCtrlJump) : showPrevious();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Right) {
        isCtrl ? showSlide(centerIndex() + kCtrlJump) : showNext();
        event->accept();
        return;
    }
    // Left to the parent widget.
    event->ignore();
}

void PictureFlow::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // a press neither navigates nor reaches the parent
}

void PictureFlow::resizeEvent(QResizeEvent *event)
{
    // The buffer is not resized here; the renderer compares sizes when it next paints.
    triggerRender();
    QWidget::resizeEvent(event);
}

#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

class FlowAnimator;
class FlowState;
class PictureFlowSoftwareRenderer;

// A carousel of slides drawn in perspective: the centre slide faces the
// viewer, up to six slides on each side stand turned behind it, the
// outermost fading out; moving to another slide animates the row in 10 ms
// steps. Rendering is lazy: every change asks for one render in the next
// event-loop pass. GUI thread only.
class PictureFlow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QSize slideSize READ slideSize WRITE setSlideSize)
    Q_PROPERTY(int slideCount READ slideCount)
    Q_PROPERTY(int centerIndex READ centerIndex WRITE setCenterIndex)

public:
    explicit PictureFlow(QWidget *parent = nullptr);
    ~PictureFlow() override;

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &colour);
    QSize slideSize() const;
    // The side slides keep their old offsets until the next reset of the
    // placements (setCenterIndex, clear or the end of an animation).
    void setSlideSize(const QSize &size);
    int slideCount() const;
    // A copy of the slide, or a null image outside the slides or for an
    // empty slot.
    QImage slideImage(int index) const;
    int centerIndex() const;
    // 0 none, 1 plain reflection, 2 blurred reflection.
    void setReflectionMode(int effect);

    // Read access for tests and benchmarks.
    const FlowState &state() const { return *m_state; }
    const FlowAnimator &animator() const { return *m_animator; }
    PictureFlowSoftwareRenderer &renderer() { return *m_renderer; }

signals:
    void centerIndexChanged(int index);

public slots:
    void addSlide(const QImage &image);
    void addSlide(const QPixmap &pixmap);
    void setSlide(int index, const QImage &image);
    void setSlide(int index, const QPixmap &pixmap);
    void setCenterIndex(int index);
    void clear();
    void showPrevious();
    void showNext();
    void showSlide(int index);
    void render();
    void triggerRender();
    // New slides come first.
    void setSlideReverse(bool isReverse);
    void updateAnimation();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<FlowState> m_state;
    std::unique_ptr<FlowAnimator> m_animator;
    std::unique_ptr<PictureFlowSoftwareRenderer> m_renderer;
    QTimer m_triggerTimer;
};

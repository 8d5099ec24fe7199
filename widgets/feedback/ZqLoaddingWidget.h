#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;

// The waiting animation: a small sprite animation shown over a widget while
// the GUI thread waits for a synchronous request. Modal, it is a frameless
// tool window over its parent; otherwise a child widget inside it.
// GUI thread only. All animations share one frame counter, so a new one goes
// on from the frame where the last one stopped.
class ZqLoaddingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZqLoaddingWidget(QWidget *parent = nullptr, bool isModal = false);
    ~ZqLoaddingWidget() override;

    // Centres the widget on its parent (in screen coordinates when modal).
    void moveToCenter();
    // Starts the frames every 100 ms and shows the widget. With timeoutMs > 0
    // it stops by itself after that time and emits loaddingFinisehd.
    void startLoadding(int timeoutMs);
    // Stops and hides; emits loaddingFinisehd only when a timeout was given.
    void stopLoadding();

    using QWidget::update;

public slots:
    // Shows the next frame of the shared sequence.
    void update();

signals:
    void loaddingFinisehd();

private:
    bool m_isModal;
    int m_timeoutMs = 0;
    int m_elapsedMs = 0;
    QTimer *m_timer = nullptr;
    QLabel *m_label = nullptr;
    QPixmap m_sprite;
};

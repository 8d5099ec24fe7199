#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The alarm marquee of the title bar: alarm texts scroll in from the top one
// after another, an alarm button sits at the right end with a badge that
// counts the real-time alarms. One 100 ms timer drives the cycle: waiting
// (take the next text), scrolling (3 px a tick), holding (10 ticks).
// GUI thread only.
class HorseRaceLampWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxPending = 100;
    static constexpr int kTickMs = 100;

    explicit HorseRaceLampWidget(QWidget *parent = nullptr);

    void startScroll();
    void stopScroll();

    // For tests and the title bar.
    QStringList pendingTexts() const { return m_pending; }
    QString badgeText() const;
    bool isBadgeShown() const;
    int state() const { return m_state; }

public slots:
    // Sets the badge from count and queues text; an empty text clears the
    // message labels instead.
    void slotRealMessageReceived(QString text, int count);
    void slotLampTimeout();

signals:
    void lampClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setBadgeText(const QString &text);

    QLabel *m_labelNumber = nullptr;
    QLabel *m_labelMessage1 = nullptr;
    QLabel *m_labelMessage2 = nullptr;
    QPushButton *m_pushButtonAlarm = nullptr;
    QStringList m_pending;
    QLabel *m_current = nullptr;
    int m_state = 0; // 0 waiting, 1 scrolling, 2 holding
    int m_holdCounter = 2000;
    bool m_isStopped = false;
    QTimer *m_timer = nullptr;
};

#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// The alarm marquee of the title bar: alarm texts scroll in from the top one
// after another, an alarm button sits at the right end with a badge that
// counts the real-time alarms. One 100 ms timer drives the cycle: waiting
// (take the next text), scrolling (3 px a tick), holding (10 ticks).
// Texts are kept as the functions that make them, so that the shown and the
// waiting ones follow a language change. GUI thread only.
class HorseRaceLampWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxPending = 100;
    static constexpr int kTickMs = 100;

    // Makes a marquee text in the language in use.
    using TextMaker = std::function<QString()>;

    explicit HorseRaceLampWidget(QWidget *parent = nullptr);

    void startScroll();
    void stopScroll();

    // Sets the badge from count and queues the text text makes (again after
    // each language change); no maker clears the message labels instead.
    void showAlarm(const TextMaker &text, int count);
    // Sets the badge from count only (the list changed, nothing arrived).
    void setCount(int count);

    // For tests and the title bar: the waiting texts, in the language in use.
    QStringList pendingTexts() const;
    QString badgeText() const;
    bool isBadgeShown() const;
    int state() const { return m_state; }

public slots:
    // showAlarm with a fixed text; an empty text clears the message labels.
    void slotRealMessageReceived(QString text, int count);
    void slotLampTimeout();

signals:
    void lampClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setBadgeText(const QString &text);
    void clearMessages();

    QLabel *m_labelNumber = nullptr;
    QLabel *m_labelMessage1 = nullptr;
    QLabel *m_labelMessage2 = nullptr;
    QPushButton *m_pushButtonAlarm = nullptr;
    QList<TextMaker> m_pending;
    // What made the texts of message labels 1 and 2.
    TextMaker m_shownText1;
    TextMaker m_shownText2;
    QLabel *m_current = nullptr;
    int m_state = 0; // 0 waiting, 1 scrolling, 2 holding
    int m_holdCounter = 2000;
    bool m_isStopped = false;
    QTimer *m_timer = nullptr;
};

#pragma once

#include <QWidget>

class CustomSystemWidget;
class CustomUserWidget;
class QLabel;
class QTimer;

// The clock strip in the corner of the tab bar: the user button, the
// CPU/memory gauge and the local time, refreshed every second.
class TimeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TimeWidget(QWidget *parent = nullptr);
    ~TimeWidget() override;

    QLabel *timeLabel() const { return m_timeLabel; }
    CustomSystemWidget *gauge() const { return m_gauge; }
    CustomUserWidget *userWidget() const { return m_userWidget; }

public slots:
    void slot_updateSystemTime();

signals:
    void signalEnterUserWidget();
    void signalLeaveUserWidget();
    void signalEnterSystemWidget();
    void signalLeaveSystemWidget();

private:
    QLabel *m_timeLabel = nullptr;
    QTimer *m_timer = nullptr;
    CustomSystemWidget *m_gauge = nullptr;
    CustomUserWidget *m_userWidget = nullptr;
};

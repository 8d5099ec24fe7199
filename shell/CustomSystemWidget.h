#pragma once

#include <QWidget>

// The round CPU/memory gauge of the clock strip: the larger of the machine's
// CPU and memory use in percent, refreshed every second, orange above 60.
class CustomSystemWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 1000;
    static constexpr int kWarningPercent = 60;

    explicit CustomSystemWidget(QWidget *parent = nullptr);
    ~CustomSystemWidget() override;

    int value() const { return m_value; }
    // The fill colour for a value.
    static QColor fillColor(int percent);

public slots:
    void getSystemInfo();

signals:
    void signalEnterSystemWidget();
    void signalLeaveSystemWidget();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_value = 0;
};

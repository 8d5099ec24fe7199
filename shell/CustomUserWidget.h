#pragma once

#include <QWidget>

class QPushButton;

// The user button of the clock strip: the logged-in user's name.
class CustomUserWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CustomUserWidget(QWidget *parent = nullptr);

    QPushButton *button() const { return m_pushButtonUser; }

signals:
    void signalEnterUserWidget();
    void signalLeaveUserWidget();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPushButton *m_pushButtonUser = nullptr;
};

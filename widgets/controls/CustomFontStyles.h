#pragma once

#include <QWidget>

// One bold text line painted as a white path with a one-pixel black
// outline, readable over video.
class CustomFontStyles : public QWidget
{
    Q_OBJECT

public:
    explicit CustomFontStyles(QWidget *parent = nullptr);

    // x, y: the start of the text's base line in the widget.
    void setTextInfo(int x, int y, int pointSize, const QString &text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_x = 0;
    int m_y = 0;
    int m_pointSize = 10;
    QString m_text;
};

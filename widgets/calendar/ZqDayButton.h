#pragma once

#include <QDate>
#include <QLabel>

// One day cell of the month calendar. It paints its day number itself; a
// selected cell is framed and a "stated" cell (a day with recordings) is
// marked by the style sheet through the dynamic property "stated".
class ZqDayButton : public QLabel
{
    Q_OBJECT

public:
    explicit ZqDayButton(QWidget *parent = nullptr);

    QDate getDate() const { return m_date; }
    void setDate(const QDate &date);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool isSelected);
    bool isStated() const { return m_isStated; }
    // Writes "stated" = "selected" / "unSelected" and re-polishes.
    void setStated(bool isStated);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

signals:
    void clicked(QDate date);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QDate m_date;
    bool m_isSelected = false;
    bool m_isStated = false;
    QColor m_textColor { 0xba, 0xba, 0xba };
};

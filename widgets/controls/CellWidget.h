#pragma once

#include <QWidget>

// A small selectable cell of the alarm-output grids: a press toggles it;
// grey when clear, blue when selected, with its label in the middle.
class CellWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CellWidget(QWidget *parent = nullptr);

    void setSelected(bool isSelected);
    bool isSelected() const { return m_isSelected; }
    void setText(const QString &text);
    QString text() const { return m_text; }

signals:
    void selectedChanged(bool isSelected);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isSelected = false;
    QString m_text;
};

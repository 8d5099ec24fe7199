#pragma once

#include "BaseWidget.h"

#include <QList>

class QLabel;
class QPushButton;

// One entry of a year or month grid: entry 0 is the caption, entries 1 to 12
// the buttons.
struct SelectItem {
    QString text;
    int value = 0;
    bool selected = false; // this entry's button gets the keyboard focus
};

// A caption over a grid of twelve buttons (four rows of three); a click
// reports the value of the button's entry. Subclasses fill the entries.
class YearSelectBaseWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kEntryCount = 13;

    explicit YearSelectBaseWidget(QWidget *parent = nullptr);

    virtual void initSelectItems(int first, int second) = 0;
    // Stores the entries; only a full list of 13 changes the screen.
    void setSelectItems(const QList<SelectItem> &items);

    QLabel *caption() const { return m_caption; }
    QPushButton *button(int k) const { return m_buttons.value(k - 1); } // k from 1 to 12

signals:
    void selectFinished(int value);

public slots:
    // A click before a full list of entries is set is ignored.
    void slot_BtnClicked();

private:
    QList<SelectItem> m_items;
    QList<QPushButton *> m_buttons;
    QLabel *m_caption = nullptr;
};

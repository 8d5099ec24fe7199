/*
 * Lays out twelve buttons under a caption and turns a click into the value of the matching entry.
 * Entries and buttons are linked by position alone: entry k belongs to button k - 1, and entry 0
 * is left for the caption. A subclass builds the list and passes it to setSelectItems;
 * slot_BtnClicked later reads the stored copy.
 */
#include "YearSelectBaseWidget.h"

#include "StyleType.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kColumns = 3;
constexpr int kButtonCount = 12;
} // namespace

YearSelectBaseWidget::YearSelectBaseWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("YearSelectBaseWidget"));
    resize(362, 317);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    auto *layout = new QVBoxLayout;
    outer->addLayout(layout);
    auto *captionRow = new QHBoxLayout;
    m_caption = new QLabel(QStringLiteral("TK_Title"), this);
    m_caption->setObjectName(QStringLiteral("labelShowInfo"));
    m_caption->setFixedHeight(40);
    captionRow->addStretch(1);
    captionRow->addWidget(m_caption);
    captionRow->addStretch(1);
    layout->addLayout(captionRow);
    auto *grid = new QGridLayout;
    grid->setSpacing(50);
    for (int i = 0; i < kButtonCount; ++i) {
        auto *button = new QPushButton(QString::number(i + 1), this);
        button->setObjectName(QStringLiteral("pushButton%1").arg(i + 1));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setWidgetStyle(button, ButtonLight);
        connect(button, &QPushButton::clicked, this, &YearSelectBaseWidget::slot_BtnClicked);
        // Fills the grid row by row: i = 4, the button numbered 5, lands in row 1, column 1.
        grid->addWidget(button, i / kColumns, i % kColumns);
        m_buttons.append(button);
    }
    layout->addLayout(grid, 1);
}

void YearSelectBaseWidget::setSelectItems(const QList<SelectItem> &items)
{
    // Stored before the size check, so after a list of another size the old texts stay on screen
    // while slot_BtnClicked ignores clicks.
    m_items = items;
    if (items.size() != kEntryCount)
        return;
    m_caption->setText(items[0].text);
    for (int k = 1; k < kEntryCount; ++k) {
        m_buttons[k - 1]->setText(items[k].text);
        if (items[k].selected)
            m_buttons[k - 1]->setFocus(Qt::OtherFocusReason);
    }
}

void YearSelectBaseWidget::slot_BtnClicked()
{
    // An unknown sender gives index -1 and so k = 0, which the check below rejects; the caption's
    // value is never emitted.
    const int k = m_buttons.indexOf(qobject_cast<QPushButton *>(sender())) + 1;
    if (k < 1 || m_items.size() != kEntryCount)
        return;
    emit selectFinished(m_items[k].value);
}

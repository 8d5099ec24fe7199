/*
 * Shows a date as a caption and offers the time in three lists whose row numbers are the values
 * themselves. setDateTime writes the caption and moves the rows; a click in any list then goes
 * through one shared slot, which tells the lists apart by the sender and emits the text of that
 * list's current entry. The date lives on only as caption text, so a receiver has to join the
 * reported part to a date of its own.
 */
#include "TimeSelectWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Row i holds the number i, so setDateTime can pass an hour, minute or second directly as the row;
// 7 is shown as 07.
QListWidget *makeList(const char *name, int count, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    for (int i = 0; i < count; ++i)
        list->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    return list;
}

} // namespace

TimeSelectWidget::TimeSelectWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("TimeSelectWidget"));
    resize(400, 347);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    auto *captionRow = new QHBoxLayout;
    m_caption = new QLabel(QStringLiteral("TextLabel"), this);
    m_caption->setObjectName(QStringLiteral("label"));
    m_caption->setFixedHeight(40);
    captionRow->addStretch(1);
    captionRow->addWidget(m_caption);
    captionRow->addStretch(1);
    layout->addLayout(captionRow);
    auto *lists = new QHBoxLayout;
    m_hours = makeList("listWidgetHour", 24, this);
    m_minutes = makeList("listWidgetMinute", 60, this);
    m_seconds = makeList("listWidgetSecond", 60, this);
    for (QListWidget *list : { m_hours, m_minutes, m_seconds }) {
        lists->addWidget(list);
        connect(list, &QListWidget::itemClicked, this, &TimeSelectWidget::slot_itemClicked);
        // Gives the list a current entry from the start. This raises no itemClicked, so nothing is
        // reported.
        list->setCurrentRow(0);
    }
    layout->addLayout(lists, 1);
}

void TimeSelectWidget::setDateTime(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    m_caption->setText(QString::number(date.year()) + tr("TK_Year") + QString::number(date.month())
        + tr("TK_Month") + QString::number(date.day()) + tr("TK_Day"));
    m_hours->setCurrentRow(time.hour());
    m_minutes->setCurrentRow(time.minute());
    m_seconds->setCurrentRow(time.second());
}

void TimeSelectWidget::slot_itemClicked(QListWidgetItem *)
{
    QObject *from = sender();
    // A direct call has a null sender and therefore ends in the seconds branch.
    if (from == m_hours) {
        if (m_hours->currentItem())
            emit hourChanged(m_hours->currentItem()->text());
    } else if (from == m_minutes) {
        if (m_minutes->currentItem())
            emit minuteChanged(m_minutes->currentItem()->text());
    } else if (m_seconds->currentItem()) {
        emit secondChanged(m_seconds->currentItem()->text());
    }
}

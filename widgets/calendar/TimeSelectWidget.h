#pragma once

#include "BaseWidget.h"

#include <QDateTime>

class QLabel;
class QListWidget;
class QListWidgetItem;

// One date as a caption over three lists of hours, minutes and seconds; a
// click on an entry reports it as its two-digit text. Setting the rows
// reports nothing. GUI thread only.
class TimeSelectWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit TimeSelectWidget(QWidget *parent = nullptr);

    void setDateTime(const QDateTime &dateTime);

    QLabel *caption() const { return m_caption; }
    QListWidget *hourList() const { return m_hours; }
    QListWidget *minuteList() const { return m_minutes; }
    QListWidget *secondList() const { return m_seconds; }

signals:
    void hourChanged(QString hour);
    void minuteChanged(QString minute);
    void secondChanged(QString second);

public slots:
    void slot_itemClicked(QListWidgetItem *item);

private:
    QLabel *m_caption = nullptr;
    QListWidget *m_hours = nullptr;
    QListWidget *m_minutes = nullptr;
    QListWidget *m_seconds = nullptr;
};

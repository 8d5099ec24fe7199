#pragma once

#include <QTableWidgetItem>

// A table item that sorts by its column's sort type (ZqSortType).
class ZqTableWidgetItem : public QTableWidgetItem
{
public:
    explicit ZqTableWidgetItem(const QString &text, int sortType = 0);
    ZqTableWidgetItem(const QIcon &icon, const QString &text, int sortType = 0);

    int sortType() const { return m_sortType; }
    bool operator<(const QTableWidgetItem &other) const override;

private:
    int m_sortType;
};

#pragma once

#include "CompareUnitInfo.h"

#include <QList>
#include <QWidget>

#include <functional>

class CompareUnitWidget;
class QTableWidget;

// The grid of the comparison record search: one CompareUnitWidget per
// record of the page, four columns from a width of 1300 pixels, else three.
// It keeps a copy of every record shown since the cache was last cleared
// and lays them out again, in the order first shown, after every resize.
// It knows nothing of the platform. GUI thread only.
class CompareTableWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWideColumns = 4;
    static constexpr int kNarrowColumns = 3;
    static constexpr int kWideFrom = 1300;

    explicit CompareTableWidget(QWidget *parent = nullptr);
    ~CompareTableWidget() override;

    void initTable(int unitCount, int columnCount, int rowHeight);
    // Empties every cell; a new count also sets the rows.
    void setUnitCount(int count);
    // Reserves the first empty cell for a new, hidden cell widget.
    bool getValidUnitWidget(int &row, int &column);
    void setUnitInfo(const CompareUnitInfo &info);
    bool setUnitVisible(int row, int column, bool isVisible);
    void appendUnitCache(const CompareUnitInfo &info);
    void clearUnitCache();
    void updateDataFromCache();
    // Rewrites every cached cell (the words of a new language) and shows
    // the cells again.
    void rewriteCache(const std::function<void(CompareUnitInfo &)> &rewrite);

    int unitCount() const { return m_unitCount; }
    int columnCount() const { return m_columnCount; }
    int cacheSize() const { return m_unitCache.size(); }
    QTableWidget *table() const { return m_table; }
    CompareUnitWidget *unitAt(int row, int column) const;
    // The cell widgets that are shown, row by row.
    QList<CompareUnitWidget *> shownUnits() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillRows();

    QTableWidget *m_table = nullptr;
    int m_columnCount = kWideColumns;
    int m_rowHeight = 220;
    int m_unitCount = 0;
    QList<CompareUnitInfo *> m_unitCache;
    quint64 m_generation = 0; // grows whenever the cells or the cache are emptied
};

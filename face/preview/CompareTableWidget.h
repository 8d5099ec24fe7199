#pragma once

#include "CompareUnitInfo.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

class CompareUnitWidget;
class Piclab;
class QTableWidget;

// The grid of the comparison record search: one CompareUnitWidget per
// record of the page, four columns from a width of 1300 pixels, else three.
// It keeps a copy of every record shown since the cache was last cleared
// and lays them out again, in the order first shown, after every resize.
// Pictures are read and scaled on worker threads, and kept scaled by path
// while the cache holds records, so a re-lay shows them at once.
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
    // Shows the record in the next free cell and keeps it; its index in the
    // cache (-1 when every cell is taken: it is kept all the same).
    int appendUnit(const CompareUnitInfo &info);
    // The picture of the record at index (its snapshot, else its person)
    // arrived, or shows path in its place.
    void setUnitPicture(int index, bool isSnapshot, const QString &path);
    const CompareUnitInfo *cachedUnit(int index) const { return m_unitCache.value(index); }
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
    CompareUnitWidget *makeUnit();
    void showPicture(Piclab *card, const QString &path);

    QTableWidget *m_table = nullptr;
    int m_columnCount = kWideColumns;
    int m_rowHeight = 220;
    int m_unitCount = 0;
    QList<CompareUnitInfo *> m_unitCache;
    QHash<QString, QImage> m_scaledPictures; // by path, while the cache holds records
    quint64 m_generation = 0; // grows whenever the cells or the cache are emptied
};

#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"
#include "ZqTableThrmalData.h"

#include <QList>
#include <QMap>

class QCheckBox;
class QComboBox;
class QTableWidget;

// The table of the measuring-area page: rows of cell records shown as text
// (editable), check boxes or combos of fixed options, read back as the same
// records with the operator's edits. Rows fill one at a time with events
// processed between them, so a long table stays responsive; combos are
// connected only once built, so building sends no sendSelectShapeIndex.
// GUI thread only.
class ZqThermalTableView : public BaseWidget
{
    Q_OBJECT

public:
    // The height of the header: presses on the table body are looked up that
    // far above the press point.
    static constexpr int kHeaderOffset = 35;
    static constexpr int kIndexColumnWidth = 85;
    static constexpr int kCellRole = Qt::UserRole + 1;

    explicit ZqThermalTableView(QWidget *parent = nullptr);

    void setHeaders(const QList<ZqTableColumn> &columns, bool hasIndexCheckBox, bool isSortable);
    void setTableData(const QList<ZqThermalRow> &rows);
    void getTableData(QList<ZqThermalRow> &rows) const;
    void getCellData(int row, int column, ZqTableThrmalData &cell) const;
    void insertNewRow(int index, const ZqThermalRow &row);
    int currentRow() const;
    int rowCount() const;
    QTableWidget *tableWidget() const { return m_table; }

signals:
    void sendSelectionChanged();
    void sendSelectShapeIndex(int row, int column, int value);

public slots:
    void clickCurrentBox(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clearTable();
    void appendRows(const QList<ZqThermalRow> &rows);
    void applyHeaders();
    void resizeColumns();

    QTableWidget *m_table = nullptr;
    QCheckBox *m_indexCheckBox = nullptr;
    QList<ZqTableColumn> m_columns;
    QMap<int, int> m_sortTypes;
    bool m_hasIndexCheckBox = false;
    bool m_isSortable = false;
    bool m_hasHeaders = false;
};

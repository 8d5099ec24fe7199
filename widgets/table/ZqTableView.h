#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QVector>

class QCheckBox;
class QModelIndex;
class QProgressBar;
class QTableWidget;
class QTableWidgetItem;
class ZqTableWidgetItem;

// The table of the pages: columns described once (initHeaders), rows from
// string lists or cell records, a check column with a header box, a last
// column of row buttons or progress bars, picture and label cells, widths by
// ratio (each column at least wide enough for its header in two lines and
// its times whole), hover selection, rolling "newest on top" lists and typed sorting.
// GUI thread only.
class ZqTableView : public BaseWidget
{
    Q_OBJECT

public:
    // Rows came whose texts the columns have not been measured for yet.
    bool isWidthsQueued() const { return m_isWidthsQueued; }
    explicit ZqTableView(QWidget *parent = nullptr);

    void initHeaders(
        const QList<ZqTableColumn> &columns, bool isCheckable, int operatorTypes, bool isSortable);
    void updateHeaders(const QList<ZqTableColumn> &columns);
    void setOperatorType(int operatorTypes);
    void clearTable();
    // Every row and the header box unticked, as fresh rows would be.
    void uncheckAll();

    void insertNewRow(const QList<QStringList> &rows);
    void insertNewRow(int row, const QStringList &texts);
    void insertNewRow(int row, const ZqTableDataList &cells);
    void appendRows(const QList<ZqTableDataList> &rows);
    void setTableData(const QList<ZqTableDataList> &rows);
    // Shows rows in place of the current ones as setTableData would, with
    // the checks (by key) and scroll position kept. Text-only rows with
    // keys are written into the rows already there, which keep their items
    // and row buttons (the buttons then act for the row's new key): a
    // rolling list refreshed several times a second makes no widgets. Other
    // rows are rebuilt.
    void updateTableData(const QList<ZqTableDataList> &rows);
    // The shown rows made again in another language: each row's texts, tool
    // tips and cell labels are written into the row of its key (or, in an
    // unsorted table of rows without keys, of its place), which keeps its
    // check, pictures, buttons and the scroll position. Rows that match no
    // shown row go through updateTableData.
    void retranslateRows(const QList<ZqTableDataList> &rows);
    void refreshTableData(const QList<QStringList> &rows);
    // Rolling lists: the newest row on top, at most maxRows rows kept.
    void insertRowsOnTop(const QList<QStringList> &rows, int maxRows);
    void pushRowsOnTop(const QList<ZqTableDataList> &rows, int maxRows);

    QStringList getCheckedRowKeys() const;
    QStringList getCheckedColumnOneKeys() const;
    // The first row whose column-0 record has the key; the search stops at
    // the first row without a record. -1 when not found.
    int findRowByKey(const QString &key) const;
    QString getItemText(int row, int column) const;
    // The key of a row's column-0 record; empty for a row without one.
    QString rowKey(int row) const;
    void updateItemText(int row, int column, const QString &text);
    void setCellLabelText(int row, int column, const QString &text);

    int rowCount() const;
    int columnCount() const;
    int getVerticalScrollValue() const;
    void setVerticalScrollValue(int value);
    void setRowHeight(int height);
    void setPictureMaxWidth(int width) { m_pictureMaxWidth = width; }
    // What a picture cell shows when its picture does not decode (by
    // default nothing).
    void setMissingPicture(const QString &path) { m_missingPicture = path; }
    void setSortingEnabled(bool isEnabled);
    // Cell widgets (pictures, labels, row buttons) made only for the rows on
    // screen and for the others as they scroll into view, instead of for
    // every row as it is filled: a long page then costs about what its
    // visible rows cost. Off by default; a page turns it on before its rows
    // arrive when nothing reads other rows' cell widgets.
    void setDeferredCellWidgets(bool isDeferred) { m_isDeferred = isDeferred; }
    // Rows whose cell widgets are still to be made.
    int deferredRowCount() const { return m_deferredRows.size(); }
    QTableWidget *tableWidget() const { return m_tableWidget; }

    // Whether a last-column text may be opened with the desktop's handler:
    // an existing local folder, or a regular file that is neither executable
    // nor a desktop launcher. Cell texts can come from the platform.
    static bool isSafeToOpen(const QString &path);

    // A click on a last-column item opens its text as a local path.
    bool m_bOpenFileOnClick = false;

signals:
    void signalOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void signalItemSelectStateChanged();

public slots:
    void slotOperatorButtonClicked(ZqOperatorType type, int row);
    void slotOperatorButtonClicked(ZqOperatorType type, int row, const QString &key);
    void slotIndexCheckBoxstateChanged(bool isChecked);
    void on_tableWidget_doubleClicked(const QModelIndex &index);
    void on_tableWidget_itemClicked(QTableWidgetItem *item);
    void slot_itemClicked(QTableWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool hasButtonColumn(int operatorTypes) const;
    // Whether the cell's text is wider than its room (and so ends in "…").
    bool isElided(const QModelIndex &index) const;
    void setColumnWidths();
    void setColumnWidthsLater();
    // The widest text of each of the columns first to last in the rows (a
    // cell widget's cell counts nothing), with the cell's margins.
    QVector<int> contentWidths(int first, int last) const;
    int cellPadding(const QModelIndex &index) const;
    // What a column must have to show its header in at most two lines and,
    // for a time or date column, a time whole.
    int leastColumnWidth(int column) const;
    // Forgets a row's deferred widgets and cuts its button strip loose,
    // before the row goes.
    void releaseRow(int row);
    void removeRowAt(int row);
    // updateTableData's in-place change; false when the rows cannot be reused.
    bool updateRowsInPlace(const QList<ZqTableDataList> &rows);
    // Sets the cells, key and buttons of an existing empty row.
    void fillRow(int row, const ZqTableDataList &cells);
    ZqTableWidgetItem *makeItem(int column, const QString &text) const;
    void placeButtonStrip(int row, int operatorTypes, const QString &key);
    void placeProgressBar(int row, int column, const QString &text);
    // A progress cell's text: a percentage, with a tenth shown when given.
    static void showProgress(QProgressBar *bar, const QString &text);
    void placePicture(int row, int column, const QString &path);
    void placeLabel(int row, int column, const QString &text);
    // Makes the deferred cell widgets of the rows in view (and a row either
    // side); now, or once the view has its new geometry.
    void placeVisibleRows();
    void placeVisibleRowsLater();
    // Whether the row's column-0 item has no record or a checkable one.
    bool isCheckableRow(int row) const;
    bool recordOf(int row, int column, ZqTableData &out) const;

    QTableWidget *m_tableWidget = nullptr;
    QCheckBox *m_headerCheckBox = nullptr;
    QList<ZqTableColumn> m_columns;
    bool m_isWidthsQueued = false;
    bool m_hasRowScroll = false;
    bool m_isCheckable = false;
    int m_operatorTypes = OperatorNone;
    bool m_isSortable = false;
    QMap<int, int> m_columnSortTypes;
    int m_pictureMaxWidth = 80;
    QString m_missingPicture;
    int m_pictureColumn = 0;
    int m_operatorColumn = 0;

    // What a row's deferred cell widgets will show, keyed by the row's
    // column-0 item, which stays with the row when it is sorted.
    struct DeferredRow {
        QVector<QPair<int, QString>> pictures;
        QVector<QPair<int, QString>> labels;
        int buttonTypes = OperatorNone;
        QString buttonKey;
    };
    bool m_isDeferred = false;
    bool m_isPlaceQueued = false;
    QHash<const QTableWidgetItem *, DeferredRow> m_deferredRows;
};

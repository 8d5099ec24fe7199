#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The records tables are fed with: column descriptions, cell records and the
// bit set of row operations.

// How the cells of a column compare when sorted; any other value: as text.
enum ZqSortType { SortInt = 1, SortReal = 2, SortIPv4 = 3, SortText = 4, SortDateTime = 5, SortDate = 6 };

struct ZqTableColumn {
    QString name; // header text, translated by the page
    double widthRatio = 0; // share of the table's free width
    int sortType = SortText;
};

// The operations of a row, one button each except OperatorProgress, which
// makes the last column a progress bar. OperatorNone as a table's set means
// no operation column; as a cell's value it means "the table's own set".
enum ZqOperatorType {
    OperatorView = 1,
    OperatorEdit = 2,
    OperatorDelete = 4,
    OperatorConfig = 8,
    OperatorPlayback = 16,
    OperatorPlayReal = 32,
    OperatorProgress = 64,
    OperatorDownLoad = 128,
    OperatorReviewImages = 256,
    OperatorAddLicensePlateLib = 512,
    OperatorReviewLicensePlateLib = 1024,
    OperatorAdd = 2048,
    OperatorNone = 2049,
};

// One cell. The first cell of a row also carries the row's key, whether the
// row is checkable and its operations.
struct ZqTableData {
    bool checkable = false;
    QString icon; // when set: the item shows icon and text, no tool tip
    QString text; // for a progress column: the percentage
    QString key; // stored on the item when not empty
    QString picture; // file shown scaled in a label over the cell
    QString label; // text shown in a transparent label over the cell
    QString toolTip;
    int operatorType = OperatorNone;
    // First cell: the row keeps its operation buttons even without a check
    // box (rows that may be edited but never be part of a multi-selection).
    bool keepsButtons = false;

    // Back to a fresh cell, for pages that build a row cell by cell with one
    // record: not checkable, the six texts empty, no operations of its own.
    void reset() { *this = ZqTableData(); }
};

using ZqTableDataList = QList<ZqTableData>;

Q_DECLARE_METATYPE(ZqTableData)
Q_DECLARE_TYPEINFO(ZqTableData, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(ZqOperatorType)

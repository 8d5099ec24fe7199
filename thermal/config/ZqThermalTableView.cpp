/*
 * Fills a QTableWidget from cell records and reads the same records back with the operator's
 * edits. setHeaders comes first, because insertNewRow takes each column's sort type from the map
 * that applyHeaders fills. setTableData then empties the table, which also costs it its headers,
 * puts them back and adds the rows. Every built cell carries its whole record, in an item role for
 * text and check cells and in a widget property for combos, and getCellData starts from that
 * record and overlays what the cell shows now. Column widths follow the widget's own width and are
 * worked out again on each resize.
 */
#include "ZqThermalTableView.h"

#include "ZqTableWidgetItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Name of the dynamic property under which a combo keeps its record. It is the counterpart of
// kCellRole, which serves only table items, while a combo is a cell widget without an item.
const char kCellProperty[] = "thermalCell";

} // namespace

ZqThermalTableView::ZqThermalTableView(QWidget *parent)
    : BaseWidget(parent)
{
    qRegisterMetaType<ZqTableThrmalData>("ZqTableThrmalData");
    setObjectName(QStringLiteral("ZqThermalTableView"));
    resize(274, 210);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setAutoFillBackground(false);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->verticalHeader()->setVisible(false);
    // Every trigger opens an editor, so a cell that must not be typed into has to drop its
    // editable flag, as the check cells do in insertNewRow.
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(m_table);
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ZqThermalTableView::sendSelectionChanged);
}

void ZqThermalTableView::setHeaders(const QList<ZqTableColumn> &columns, bool hasIndexCheckBox, bool isSortable)
{
    // Emptied first, so that a shorter header leaves no sort types of former columns behind.
    m_sortTypes.clear();
    m_hasIndexCheckBox = hasIndexCheckBox;
    m_isSortable = isSortable;
    m_columns = columns;
    applyHeaders();
    m_hasHeaders = true;
}

// Called for new headers and again after each clearing, so it has to work on a table that already
// has its headers as well as on one with no columns.
void ZqThermalTableView::applyHeaders()
{
    QStringList names;
    for (const ZqTableColumn &column : qAsConst(m_columns))
        names << column.name;
    m_table->setColumnCount(m_columns.size());
    m_table->setHorizontalHeaderLabels(names);
    m_table->setSortingEnabled(m_isSortable);
    for (int i = 0; i < m_columns.size(); ++i) {
        if (QTableWidgetItem *header = m_table->horizontalHeaderItem(i))
            header->setTextAlignment(
                (i == 0 && m_hasIndexCheckBox ? Qt::AlignCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        m_sortTypes.insert(i, m_columns.at(i).sortType);
    }
    // Created once and kept: it is a child of the table and not a header item, so clearing the
    // table does not delete it.
    if (m_hasIndexCheckBox && !m_indexCheckBox) {
        m_indexCheckBox = new QCheckBox(m_table);
        m_indexCheckBox->setFocusPolicy(Qt::NoFocus);
        m_indexCheckBox->setGeometry(3, 10, 16, 16);
    }
    resizeColumns();
}

void ZqThermalTableView::setTableData(const QList<ZqThermalRow> &rows)
{
    clearTable();
    appendRows(rows);
}

void ZqThermalTableView::clearTable()
{
    if (m_indexCheckBox)
        m_indexCheckBox->setChecked(false);
    // With a current cell left in place, Qt would move it to a neighbouring row each time its row
    // is removed.
    m_table->setCurrentItem(nullptr);
    while (m_table->rowCount() > 0)
        m_table->removeRow(0);
    // Deletes the header items along with the contents, which is why applyHeaders has to run at
    // the end.
    m_table->clear();
    m_table->setRowCount(0);
    m_table->setColumnCount(0);
    applyHeaders();
}

void ZqThermalTableView::appendRows(const QList<ZqThermalRow> &rows)
{
    // Rows keep their given order while they are built.
    const bool isSorting = m_table->isSortingEnabled();
    // With sorting on, setting the item of the sorted column could move the row at once, and its
    // remaining cells would land in another row.
    m_table->setSortingEnabled(false);
    for (const ZqThermalRow &row : rows) {
        insertNewRow(m_table->rowCount(), row);
        QCoreApplication::processEvents();
    }
    m_table->setSortingEnabled(isSorting);
}

void ZqThermalTableView::insertNewRow(int index, const ZqThermalRow &row)
{
    m_table->insertRow(index);
    if (row.isEmpty()) {
        // The blank row is already in the table at this point and stays there, so row numbers
        // still match the given list.
        qWarning() << "ZqThermalTableView::insertNewRow the row data is empty, row" << index;
        return;
    }
    for (int i = 0; i < row.size(); ++i) {
        const ZqTableThrmalData &cell = row.at(i);
        if (cell.kind == ZqTableThrmalData::Text || cell.kind == ZqTableThrmalData::Check) {
            // A column without a header entry gets sort type 0, the default of the map lookup.
            auto *item = new ZqTableWidgetItem(cell.text, m_sortTypes.value(i));
            item->setData(kCellRole, QVariant::fromValue(cell));
            if (cell.kind == ZqTableThrmalData::Check) {
                item->setCheckState(cell.isChecked ? Qt::Checked : Qt::Unchecked);
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
            m_table->setItem(index, i, item);
        } else if (cell.kind == ZqTableThrmalData::Combo) {
            auto *combo = new QComboBox(this);
            combo->setObjectName(QStringLiteral("CustomComboBox"));
            combo->setFocusPolicy(Qt::NoFocus);
            for (auto it = cell.options.cbegin(); it != cell.options.cend(); ++it)
                combo->addItem(it.value(), it.key());
            // Keys are compared as numbers, because their place in the list follows string order:
            // keys 1, 2 and 10 are listed as 1, 10, 2, so text 2 selects index 2. Without a match
            // the first option stays selected.
            for (int k = 0; k < combo->count(); ++k) {
                if (combo->itemData(k).toString().toInt() == cell.text.toInt()) {
                    combo->setCurrentIndex(k);
                    break;
                }
            }
            // A combo cannot tell which cell it sits in, so its copy of the record carries the
            // position for clickCurrentBox and eventFilter.
            ZqTableThrmalData placed = cell;
            placed.row = index;
            placed.column = i;
            combo->setProperty(kCellProperty, QVariant::fromValue(placed));
            combo->installEventFilter(this);
            m_table->setCellWidget(index, i, combo);
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ZqThermalTableView::clickCurrentBox);
        }
    }
}

void ZqThermalTableView::getTableData(QList<ZqThermalRow> &rows) const
{
    rows.clear();
    for (int r = 0; r < m_table->rowCount(); ++r) {
        ZqThermalRow row;
        for (int c = 0; c < m_table->columnCount(); ++c) {
            ZqTableThrmalData cell;
            getCellData(r, c, cell);
            row << cell;
        }
        rows << row;
    }
}

// Leaves the passed record as it was when the place holds neither an item nor a widget, so
// getTableData returns a default text record there.
void ZqThermalTableView::getCellData(int row, int column, ZqTableThrmalData &cell) const
{
    if (QTableWidgetItem *item = m_table->item(row, column)) {
        const QVariant stored = item->data(kCellRole);
        if (stored.canConvert<ZqTableThrmalData>())
            cell = stored.value<ZqTableThrmalData>();
        // A partly checked box counts as checked.
        if (cell.kind == ZqTableThrmalData::Check)
            cell.isChecked = item->checkState() != Qt::Unchecked;
        else if (cell.kind == ZqTableThrmalData::Text)
            cell.text = item->text();
        return;
    }
    QWidget *widget = m_table->cellWidget(row, column);
    if (!widget)
        return;
    const QVariant stored = widget->property(kCellProperty);
    if (!stored.canConvert<ZqTableThrmalData>())
        return;
    cell = stored.value<ZqTableThrmalData>();
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && cell.kind == ZqTableThrmalData::Combo)
        cell.text = combo->currentData().toString();
}

int ZqThermalTableView::currentRow() const
{
    return m_table->currentRow();
}

int ZqThermalTableView::rowCount() const
{
    return m_table->rowCount();
}

void ZqThermalTableView::clickCurrentBox(int)
{
    // Works only as the slot of a combo's signal: without a sending combo it does nothing. The
    // signal passes on the number of the chosen key, not the list index.
    auto *combo = qobject_cast<QComboBox *>(sender());
    if (!combo)
        return;
    const ZqTableThrmalData cell = combo->property(kCellProperty).value<ZqTableThrmalData>();
    emit sendSelectShapeIndex(cell.row, cell.column, combo->currentData().toString().toInt());
}

// Shares out the width left after the index column by ratio and gives the last column the rest,
// less 2 pixels. With width 274, an index column and two ratios of 0.5, 189 is left, each column
// gets 94 and 273 is used, so the last one becomes 94 + 1 - 2 = 93.
void ZqThermalTableView::resizeColumns()
{
    const int viewWidth = width();
    int available = viewWidth;
    int used = 0;
    int first = 0;
    if (m_hasIndexCheckBox && !m_columns.isEmpty()) {
        m_table->setColumnWidth(0, kIndexColumnWidth);
        available -= kIndexColumnWidth;
        used += kIndexColumnWidth;
        first = 1;
    }
    for (int i = first; i < m_columns.size(); ++i) {
        const int columnWidth = int(m_columns.at(i).widthRatio * available);
        m_table->setColumnWidth(i, columnWidth);
        used += columnWidth;
    }
    const int last = m_columns.size() - 1;
    if (last >= 0 && used < viewWidth)
        m_table->setColumnWidth(last, m_table->columnWidth(last) + viewWidth - used - 2);
}

void ZqThermalTableView::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    resizeColumns();
}

bool ZqThermalTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            if (watched == m_table) {
                // A press at y 80 is looked up at y 45. Where the lookup finds no item, as in a
                // combo cell, no row is selected.
                const QPoint at = press->pos() - QPoint(0, kHeaderOffset);
                if (QTableWidgetItem *item = m_table->itemAt(at)) {
                    m_table->selectRow(item->row());
                    qDebug() << "ZqThermalTableView: pressed row" << item->row() << "column" << item->column()
                             << "at" << press->pos();
                }
            } else if (auto *combo = qobject_cast<QComboBox *>(watched)) {
                // A click into a combo also selects its area.
                const ZqTableThrmalData cell = combo->property(kCellProperty).value<ZqTableThrmalData>();
                m_table->selectRow(cell.row);
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        qDebug() << "ZqThermalTableView: button released";
    }
    // The presses are only observed here; whether an event is consumed is left to the base class.
    return BaseWidget::eventFilter(watched, event);
}

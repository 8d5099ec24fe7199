/*
 * Edits the points of one cruise at a time in a table of preset names and dwell times. The cruises
 * exist twice: edits change a working list, which is replaced by the saved list when another
 * cruise is picked, while reading or clearing the selected cruise saves the working list. Only one
 * row at a time carries editors, and their changes go straight into the cell and the point. Row r
 * stands for point r, so adding, removing or moving a row does the same to the points. The table's
 * current-item signal is disconnected while rows are rebuilt, added or removed.
 */
#include "CuriseActionListWidget.h"

#include <ZqMessageBoxFlowDownWidget.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// setTableHeight() counts in this unit too, so it must match the section size set in initForm().
constexpr int kRowHeight = 36;
// Given to new points, and put in place of a dwell time outside 0 to 255.
constexpr int kDefaultStay = 5;
// Marks point fields that have no value yet; presetNameOf() shows such a preset number as an empty
// name.
constexpr int kUnset = -99999;
} // namespace

// Builds the controls and connects all but the table, whose signal connectTable() switches on and
// off. The table gets its columns and first row in initForm(), which has to run before the widget
// is filled.
CuriseActionListWidget::CuriseActionListWidget(QWidget *parent)
    : PTZActionWidget(parent)
{
    setObjectName(QStringLiteral("CuriseActionListWidget"));
    m_nActionType = 1;
    resize(492, 381);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, layout->contentsMargins().top(), 0, layout->contentsMargins().bottom());
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setContentsMargins(0, 0, 10, 0);
    m_pComboCruise = new QComboBox(this);
    m_pComboCruise->setObjectName(QStringLiteral("comboBoxCruise"));
    m_pLineEditCruise = new QLineEdit(this);
    m_pLineEditCruise->setObjectName(QStringLiteral("lineEditCruise"));
    top->addWidget(m_pComboCruise, 2);
    top->addWidget(m_pLineEditCruise, 3);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Each call also appends the button to the row, so the order of the calls is the order on
    // screen.
    const auto makeButton = [&](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(40, 40);
        buttons->addWidget(button);
        return button;
    };
    m_pButtonUp = makeButton("PtzButtonUpMoveItem");
    m_pButtonDown = makeButton("PtzButtonDownMoveItem");
    m_pButtonAdd = makeButton("PtzButtonAddItem");
    m_pButtonSub = makeButton("PtzButtonSubItem");
    buttons->addStretch();
    layout->addLayout(buttons);
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName(QStringLiteral("tableWidgetPresetList"));
    m_pTable->setStyleSheet(QStringLiteral("gridline-color: rgb(63, 65, 71);"));
    layout->addWidget(m_pTable);
    layout->addStretch();

    connect(m_pComboCruise, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CuriseActionListWidget::slot_presetIndexChanged);
    connect(m_pButtonUp, &QPushButton::clicked, this, &CuriseActionListWidget::slot_upPos);
    connect(m_pButtonDown, &QPushButton::clicked, this, &CuriseActionListWidget::slot_downPos);
    connect(m_pButtonAdd, &QPushButton::clicked, this, &CuriseActionListWidget::slot_addItem);
    connect(m_pButtonSub, &QPushButton::clicked, this, &CuriseActionListWidget::slot_subtractItem);
    // editingFinished comes on Enter or loss of focus, so the cruise box is not rebuilt at every
    // keystroke.
    connect(m_pLineEditCruise, &QLineEdit::editingFinished, this,
        &CuriseActionListWidget::slot_lineEditCruiseChanged);
}

void CuriseActionListWidget::initForm()
{
    registerPtzMetaTypes();
    // The header labels need their columns first (they were "1" and "2").
    m_pTable->setColumnCount(2);
    initTranslation();
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Widths follow the table's own (resizeEvent): the preset name takes two
    // thirds, the dwell time a third.
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_pTable->verticalHeader()->hide();
    m_pTable->setRowCount(1);
    m_pTable->setItem(0, 0, new QTableWidgetItem);
    m_pTable->setItem(0, 1, new QTableWidgetItem);
    setTableHeight(1, true);
    m_pButtonUp->setEnabled(false);
    m_pButtonDown->setEnabled(false);
    m_pButtonSub->setEnabled(false);
    m_pButtonAdd->setEnabled(true);
    m_pComboCruise->setEnabled(true);
    {
        // Clearing a filled box would emit currentIndexChanged, and slot_presetIndexChanged()
        // would refill the table in the middle of the setup.
        const QSignalBlocker blocker(m_pComboCruise);
        m_pComboCruise->clear();
    }
    connectTable(true);
}

void CuriseActionListWidget::initTranslation()
{
    m_pButtonUp->setToolTip(tr("TK_UpMove"));
    m_pButtonDown->setToolTip(tr("TK_DownMove"));
    m_pButtonAdd->setToolTip(tr("TK_AddItem"));
    m_pButtonSub->setToolTip(tr("SubtractItem"));
    m_pTable->setHorizontalHeaderLabels({ tr("TK_PresetPosition"), tr("TK_Time") });
}

// Code that changes the current row itself switches the signal off first; otherwise
// slot_currentItemChanged() would open editors or create a point halfway through. The unique
// connection keeps repeated calls with true from running the slot twice per change.
void CuriseActionListWidget::connectTable(bool isConnected)
{
    if (isConnected)
        connect(m_pTable, &QTableWidget::currentItemChanged, this,
            &CuriseActionListWidget::slot_currentItemChanged, Qt::UniqueConnection);
    else
        disconnect(m_pTable, &QTableWidget::currentItemChanged, this,
            &CuriseActionListWidget::slot_currentItemChanged);
}

// Points into the working list, so the result must not be kept across an assignment to m_tours.
// The non-const access detaches the vector from m_savedTours, with which it may share data, so
// edits through the pointer leave the saved list alone. Null when no cruise is selected.
OstrelTour *CuriseActionListWidget::selectedTour()
{
    const int c = m_pComboCruise->currentIndex();
    return c >= 0 && c < m_tours.size() ? &m_tours[c] : nullptr;
}

// The key says what the data is: -100 brings the presets, -1 is ignored, and another key brings
// the cruises and is the index of the one to select. Presets alone do not redraw the table, so
// they should come before the cruises whose points need names from them.
void CuriseActionListWidget::setActionData(const int &key, QVariant data)
{
    if (key == -1 || !data.isValid())
        return;
    if (key == -100) {
        m_presets = data.value<PtzPresetList>();
        return;
    }
    m_tours = data.value<OstrelTourList>();
    // The list as received is what slot_presetIndexChanged() goes back to.
    m_savedTours = m_tours;
    fillCruiseBox(key);
    fillTable();
}

void CuriseActionListWidget::fillCruiseBox(int selected)
{
    // Without the blocker, refilling the box would run slot_presetIndexChanged(), which restores
    // the saved cruises and would drop the edit that led here.
    const QSignalBlocker blocker(m_pComboCruise);
    m_pComboCruise->clear();
    for (int p = 0; p < m_tours.size(); ++p) {
        // Numbered as the panel's cruise list numbers them: by the cruise's
        // own number, which need not start at the list's first entry.
        m_pComboCruise->addItem(QIcon(), shownNumber(p) + QLatin1Char(' ') + QString::fromStdString(m_tours[p].getTourName()));
        // Only a selected cruise with points sets the row count; for an empty one the count stays
        // as it was.
        if (p == selected && !m_tours[p].getTourPointList().empty())
            m_nShownRows = int(m_tours[p].getTourPointList().size());
    }
    if (selected >= 0 && selected < m_tours.size())
        m_pComboCruise->setCurrentIndex(selected);
    m_pLineEditCruise->setText(selected >= 0 && selected < m_tours.size()
            ? QString::fromStdString(m_tours[selected].getTourName())
            : QString());
}

// Rebuilds the rows from the selected cruise, using m_nShownRows as the row count. Zero or less
// gives one blank row, which becomes the first point once it is selected.
void CuriseActionListWidget::fillTable()
{
    connectTable(false);
    // Has to come before the row count changes, because the editors are found by their row number.
    removeRowEditors();
    m_pTable->clearContents();
    if (m_nShownRows <= 0) {
        m_pLineEditCruise->clear();
        m_pTable->setRowCount(1);
        m_pTable->setItem(0, 0, new QTableWidgetItem);
        m_pTable->setItem(0, 1, new QTableWidgetItem);
        setTableHeight(1, true);
    } else {
        m_pTable->setRowCount(m_nShownRows);
        const OstrelTour *tour = selectedTour();
        for (int r = 0; r < m_nShownRows; ++r) {
            QString name, stay;
            // A row with no point behind it stays blank instead of reading past the end of the
            // list.
            if (tour && r < int(tour->getTourPointList().size())) {
                const ST_TourPoint &point = tour->getTourPointList()[r];
                name = presetNameOf(point);
                stay = QString::number(point.presetStay);
            }
            m_pTable->setItem(r, 0, new QTableWidgetItem(name));
            m_pTable->setItem(r, 1, new QTableWidgetItem(stay));
        }
        if (tour)
            m_pLineEditCruise->setText(QString::fromStdString(tour->getTourName()));
        setTableHeight(m_nShownRows, false);
    }
    // With no current row left, a click on any row counts as a change and opens its editors.
    m_pTable->setCurrentItem(nullptr);
    m_pButtonUp->setEnabled(false);
    m_pButtonDown->setEnabled(false);
    connectTable(true);
}

// Shows at most four rows and leaves the rest to the scroll bar. Three rows give 3 * 36 + 2 = 110
// pixels plus the header; five or more give 4 * 36 = 144 plus the header.
void CuriseActionListWidget::setTableHeight(int rows, bool isEmptyRow)
{
    const int header = m_pTable->horizontalHeader()->sizeHint().height();
    int height;
    if (rows <= 1 && isEmptyRow)
        height = header + 38;
    else if (rows <= 4)
        height = rows * kRowHeight + header + 2;
    else
        height = header + 4 * kRowHeight;
    m_pTable->setFixedHeight(height);
}

// The sections are in Fixed mode and do not follow the table's width by themselves.
void CuriseActionListWidget::resizeEvent(QResizeEvent *event)
{
    PTZActionWidget::resizeEvent(event);
    fitColumns();
}

// tour_index counts from zero, so index 2 is shown as "3". The position only selects the entry.
QString CuriseActionListWidget::shownNumber(int position) const
{
    return QString::number(m_tours.at(position).tour_index + 1);
}

void CuriseActionListWidget::fitColumns()
{
    // The 10 pixels taken off each third leave room at the right edge: width 380 gives 126 - 10 =
    // 116, so the columns are 232 and 116. The lower bound keeps a very narrow table from getting
    // a zero or negative width.
    const int third = qMax(1, m_pTable->width() / 3 - 10);
    m_pTable->setColumnWidth(0, 2 * third);
    m_pTable->setColumnWidth(1, third);
}

// The point's own name wins, then the first preset with its number, then the default name made
// from the number. An unset number gives an empty text, which the table treats as an empty row.
QString CuriseActionListWidget::presetNameOf(const ST_TourPoint &point) const
{
    if (!point.preset_name.empty())
        return QString::fromStdString(point.preset_name);
    // A point the device stored by number alone: the preset of that number,
    // named as the panel names it.
    for (const PtzPresetItem &preset : qAsConst(m_presets)) {
        if (preset.presetNumber == point.preset_index)
            return preset.presetName;
    }
    return point.preset_index == kUnset ? QString() : PtzPresetItem::defaultName(point.preset_index);
}

// Starts from the first preset, matching the text slot_addItem() puts in the new row. Without
// presets the number is 0 and the name empty.
ST_TourPoint CuriseActionListWidget::newPoint(int fourthValue) const
{
    ST_TourPoint point;
    point.preset_index = m_presets.isEmpty() ? 0 : m_presets.first().presetNumber;
    point.preset_name = m_presets.isEmpty() ? std::string() : m_presets.first().presetName.toStdString();
    point.presetStay = kDefaultStay;
    point.reserved = fourthValue;
    return point;
}

// Moves the editors to the new current row. Selecting the blank row of an empty cruise also
// changes data, as it gives the working copy its first point.
void CuriseActionListWidget::slot_currentItemChanged(QTableWidgetItem *current, QTableWidgetItem *)
{
    removeRowEditors();
    const int r = current ? current->row() : -1;
    if (r < 0)
        return;
    m_pButtonUp->setEnabled(r != 0);
    m_pButtonDown->setEnabled(r + 1 != m_pTable->rowCount());
    const QTableWidgetItem *presetCell = m_pTable->item(r, 0);
    // Must be read before openRowEditors(), which writes the first preset's name into an empty
    // cell.
    const bool wasEmpty = !presetCell || presetCell->text().isEmpty();
    openRowEditors(r);
    // The empty row of a cruise without points becomes its first point.
    OstrelTour *tour = selectedTour();
    if (wasEmpty && tour && tour->getTourPointList().empty()) {
        // All fields start as unset; the preset and dwell time are filled in only when there is a
        // preset to choose.
        ST_TourPoint point;
        point.preset_index = kUnset;
        point.presetStay = kUnset;
        point.reserved = kUnset;
        if (!m_presets.isEmpty()) {
            point.preset_index = m_presets.first().presetNumber;
            point.preset_name = m_presets.first().presetName.toStdString();
            point.presetStay = kDefaultStay;
        }
        tour->setTourPointList({ point });
    }
    if (m_nShownRows > 1)
        m_pButtonSub->setEnabled(true);
}

// Fills the editors from the cells and the point, then places them over the row. They are
// connected last, so filling them does not run the slots that write back to the cruise.
void CuriseActionListWidget::openRowEditors(int row)
{
    if (row < 0 || row >= m_pTable->rowCount())
        return;
    removeRowEditors();
    QTableWidgetItem *presetCell = m_pTable->item(row, 0);
    QTableWidgetItem *stayCell = m_pTable->item(row, 1);
    if (!presetCell)
        m_pTable->setItem(row, 0, presetCell = new QTableWidgetItem);
    if (!stayCell)
        m_pTable->setItem(row, 1, stayCell = new QTableWidgetItem);
    // The container's margins take 2 pixels at top and bottom, so a 36 pixel row leaves 32 for the
    // editor.
    const int cellHeight = m_pTable->rowHeight(row);
    const auto container = [&](QWidget *editor) {
        auto *box = new QWidget;
        box->setStyleSheet(QStringLiteral("background-color: #2761A2"));
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(2, 2, 2, 2);
        editor->setFixedHeight(qMax(10, cellHeight - 4));
        editor->setStyleSheet(QStringLiteral("background-color: #000000"));
        layout->addWidget(editor);
        return box;
    };
    m_pRowCombo = new QComboBox;
    m_pRowCombo->setObjectName(QStringLiteral("rowPresetCombo"));
    for (const PtzPresetItem &preset : qAsConst(m_presets))
        m_pRowCombo->addItem(preset.presetName);
    if (!m_presets.isEmpty() && presetCell->text().isEmpty())
        presetCell->setText(m_presets.first().presetName);
    m_pRowCombo->setCurrentText(presetCell->text());
    m_pRowEdit = new QLineEdit;
    m_pRowEdit->setObjectName(QStringLiteral("rowStayEdit"));
    m_pRowEdit->setValidator(new QIntValidator(0, 255, m_pRowEdit));
    const OstrelTour *tour = selectedTour();
    QString stay = QString::number(kDefaultStay);
    // For a cruise without points the default dwell time goes into the cell as well. Otherwise the
    // point's time is used only if its name matches the cell, and the default of 5 stands in for
    // the rest.
    if (tour && tour->getTourPointList().empty()) {
        stayCell->setText(stay);
    } else if (tour && row < int(tour->getTourPointList().size())
        && presetNameOf(tour->getTourPointList()[row]) == presetCell->text()) {
        stay = QString::number(tour->getTourPointList()[row].presetStay);
    }
    m_pRowEdit->setText(stay);
    m_pTable->setCellWidget(row, 0, container(m_pRowCombo));
    m_pTable->setCellWidget(row, 1, container(m_pRowEdit));
    // The change slots and removeRowEditors() find the row through this number, not through the
    // table's current row.
    m_nEditorRow = row;
    m_pTable->selectRow(row);
    connect(m_pRowCombo, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
        &CuriseActionListWidget::slot_presetComboboxChanged);
    connect(m_pRowEdit, &QLineEdit::textChanged, this, &CuriseActionListWidget::slot_timeComboboxChanged);
}

// The table owns the cell widgets and deletes them on removal, so the pointers are dropped with
// them. May be called when no editors are open.
void CuriseActionListWidget::removeRowEditors()
{
    if (m_nEditorRow >= 0 && m_nEditorRow < m_pTable->rowCount()) {
        m_pTable->removeCellWidget(m_nEditorRow, 0);
        m_pTable->removeCellWidget(m_nEditorRow, 1);
    }
    m_pRowCombo = nullptr;
    m_pRowEdit = nullptr;
    m_nEditorRow = -1;
}

// For moveRow(), which opens the editors itself once the row is current.
void CuriseActionListWidget::setCurrentRowQuietly(int row)
{
    connectTable(false);
    m_pTable->setCurrentCell(row, 0);
    connectTable(true);
}

// Appends a point with the first preset and the default dwell time. An empty cruise already shows
// a blank row, so that row is used and none is inserted.
void CuriseActionListWidget::slot_addItem()
{
    OstrelTour *tour = selectedTour();
    if (!tour)
        return;
    connectTable(false);
    auto points = tour->getTourPointList();
    if (points.empty()) {
        // Runs while the cruise still has no points, which makes openRowEditors() write the
        // default dwell time into the cell.
        openRowEditors(0);
        points.push_back(newPoint(0));
        tour->setTourPointList(points);
        m_pTable->setCurrentCell(0, 0);
    } else {
        const int n = m_pTable->rowCount();
        removeRowEditors();
        m_nShownRows = n;
        m_pTable->insertRow(n);
        m_pTable->setItem(
            n, 0, new QTableWidgetItem(m_presets.isEmpty() ? QString() : m_presets.first().presetName));
        m_pTable->setItem(n, 1, new QTableWidgetItem(QString::number(kDefaultStay)));
        m_pTable->scrollToBottom();
        setTableHeight(n + 1, false);
        // The list is a copy, so the new point counts only after setTourPointList(). It is stored
        // before the editors open, because they read their dwell time from it.
        points.push_back(newPoint(0));
        tour->setTourPointList(points);
        m_pTable->setCurrentCell(n, 0);
        openRowEditors(n);
        m_pButtonUp->setEnabled(n != 0);
        m_pButtonDown->setEnabled(false);
        m_pButtonSub->setEnabled(true);
        // A negative maximum means no limit. With a maximum of 8, adding to 7 rows makes 8 and
        // locks the button.
        if (m_nMaxCount >= 0 && m_pTable->rowCount() >= m_nMaxCount)
            m_isAddLocked = true;
    }
    if (m_isAddLocked)
        m_pButtonAdd->setEnabled(false);
    connectTable(true);
}

void CuriseActionListWidget::slot_subtractItem()
{
    const int r = m_pTable->currentRow();
    if (r < 0) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_SeletePersonfaceToDelete"), this, ZqMessageBoxFlowDownWidget::Success, 0);
        return;
    }
    // Done while the row number is still right; after removeRow() the same number could mean the
    // next row.
    removeRowEditors();
    connectTable(false);
    m_pTable->removeRow(r);
    setTableHeight(m_pTable->rowCount(), false);
    if (OstrelTour *tour = selectedTour()) {
        auto points = tour->getTourPointList();
        // A row may have no point behind it; then only the table row goes.
        if (r < int(points.size())) {
            points.erase(points.begin() + r);
            tour->setTourPointList(points);
        }
    }
    m_nShownRows = m_pTable->rowCount();
    // The table picks a new current row after the removal. The signal is off, so the editors are
    // opened here by hand.
    const int current = m_pTable->currentRow();
    if (current >= 0)
        openRowEditors(current);
    connectTable(true);
    // The last row cannot be removed with the button, and a single row has nowhere to move.
    if (m_pTable->rowCount() <= 1) {
        m_pButtonSub->setEnabled(false);
        m_pButtonDown->setEnabled(false);
        m_pButtonUp->setEnabled(false);
    } else if (current >= 0) {
        m_pButtonUp->setEnabled(current != 0);
        m_pButtonDown->setEnabled(current + 1 != m_pTable->rowCount());
    }
}

void CuriseActionListWidget::slot_upPos()
{
    moveRow(-1);
}

void CuriseActionListWidget::slot_downPos()
{
    moveRow(1);
}

// Swaps the current row with its neighbour, -1 for up and 1 for down. Nothing happens at the
// table's ends or when either row has no point. With rows A, B, C, moving row 0 down gives B, A,
// C, and row 1 stays selected with A.
void CuriseActionListWidget::moveRow(int offset)
{
    const int r = m_pTable->currentRow();
    const int f = r + offset;
    OstrelTour *tour = selectedTour();
    if (!tour || r < 0 || f < 0 || f >= m_pTable->rowCount())
        return;
    auto points = tour->getTourPointList();
    if (r >= int(points.size()) || f >= int(points.size()))
        return;
    // Whole points change places, so the dwell time and fourth value travel with the preset. This
    // comes before openRowEditors(), which compares the point's name with the cell.
    std::swap(points[r], points[f]);
    tour->setTourPointList(points);
    removeRowEditors();
    for (int column = 0; column < 2; ++column) {
        const QString a = m_pTable->item(r, column)->text();
        m_pTable->item(r, column)->setText(m_pTable->item(f, column)->text());
        m_pTable->item(f, column)->setText(a);
    }
    setCurrentRowQuietly(f);
    openRowEditors(f);
    m_pButtonUp->setEnabled(f != 0);
    m_pButtonDown->setEnabled(f + 1 != m_pTable->rowCount());
}

// Writes the chosen preset into the cell and the point, leaving the dwell time as it is. The
// number comes from the first preset with that name, or is 0 if none has it.
void CuriseActionListWidget::slot_presetComboboxChanged(QString text)
{
    const int r = m_nEditorRow;
    if (r < 0)
        return;
    m_pTable->item(r, 0)->setText(text);
    int number = 0;
    for (const PtzPresetItem &preset : qAsConst(m_presets)) {
        if (preset.presetName == text) {
            number = preset.presetNumber;
            break;
        }
    }
    OstrelTour *tour = selectedTour();
    if (!tour || r >= int(tour->getTourPointList().size()))
        return;
    auto points = tour->getTourPointList();
    points[r].preset_name = text.toStdString();
    points[r].preset_index = number;
    tour->setTourPointList(points);
}

// Keeps the dwell time within 0 to 255: "300" turns into "5" in the editor, the cell and the
// point. An empty text stays empty on screen and is stored as 0, since toInt() returns 0 for it.
void CuriseActionListWidget::slot_timeComboboxChanged(QString text)
{
    const int r = m_nEditorRow;
    if (r < 0)
        return;
    const int value = text.toInt();
    QString shown = text;
    // toInt() accepts a leading plus sign, so "+7" has to be caught by its text.
    if (value < 0 || value > 255 || text.contains(QLatin1Char('+')))
        shown = QString::number(kDefaultStay);
    if (m_pRowEdit && m_pRowEdit->text() != shown) {
        // Keeps the corrected text from calling this slot again.
        const QSignalBlocker blocker(m_pRowEdit);
        m_pRowEdit->setText(shown);
    }
    m_pTable->item(r, 1)->setText(shown);
    OstrelTour *tour = selectedTour();
    if (!tour || r >= int(tour->getTourPointList().size()))
        return;
    auto points = tour->getTourPointList();
    points[r].presetStay = shown.toInt();
    tour->setTourPointList(points);
}

// Renames the working copy and rebuilds the box to show the new label. An empty text is ignored,
// so the old name stays.
void CuriseActionListWidget::slot_lineEditCruiseChanged()
{
    const QString text = m_pLineEditCruise->text();
    OstrelTour *tour = selectedTour();
    if (text.isEmpty() || !tour)
        return;
    tour->setTourName(text.toStdString());
    fillCruiseBox(m_pComboCruise->currentIndex());
}

void CuriseActionListWidget::slot_presetIndexChanged(int p_nIndex)
{
    // Edits not yet taken over by getActionData() are dropped here, also those of the cruise being
    // left.
    m_tours = m_savedTours;
    if (p_nIndex >= 0 && p_nIndex < m_tours.size()) {
        const int count = int(m_tours[p_nIndex].getTourPointList().size());
        // -1 makes fillTable() show the single blank row.
        m_nShownRows = count > 0 ? count : -1;
    }
    fillTable();
}

// Returns a copy of the selected cruise and its index in `number`, which may be null. With no
// cruise selected, or one without points, the result is an invalid QVariant and the index -1.
QVariant CuriseActionListWidget::getActionData(int *number)
{
    const int c = m_pComboCruise->currentIndex();
    if (number)
        *number = c;
    // No input is lost, because the editors have already written each change to the cruise.
    removeRowEditors();
    m_pTable->clearSelection();
    if (c < 0 || c >= m_tours.size()) {
        if (number)
            *number = -1;
        return QVariant();
    }
    OstrelTour copy = m_tours[c];
    if (copy.getTourPointList().empty()) {
        if (number)
            *number = -1;
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_SetCruiseInfo"), this, ZqMessageBoxFlowDownWidget::Success, 0);
        return QVariant();
    }
    // An unnamed cruise is named by its shown number: tour_index 2 gives "TK_Curise3" when
    // untranslated. The working copy gets the name too, so the box shows what is returned.
    if (copy.getTourName().empty()) {
        const std::string name = (tr("TK_Curise") + shownNumber(c)).toStdString();
        copy.setTourName(name);
        m_tours[c].setTourName(name);
        fillCruiseBox(c);
    }
    // From here on, switching to another cruise and back keeps these edits.
    m_savedTours = m_tours;
    return QVariant::fromValue(copy);
}

// Empties the selected cruise's name and points but leaves it in the list with its number. The
// saved list is updated at once, so picking another cruise does not bring the points back.
void CuriseActionListWidget::clearActionData()
{
    OstrelTour *tour = selectedTour();
    if (!tour)
        return;
    tour->setTourName(std::string());
    tour->setTourPointList({});
    m_savedTours = m_tours;
    fillCruiseBox(m_pComboCruise->currentIndex());
    // Set by hand, since fillCruiseBox() does not touch the count for a cruise without points.
    m_nShownRows = -1;
    fillTable();
    m_pButtonSub->setEnabled(false);
}

// Consulted only when slot_addItem() inserts a row; rows already present are kept even if they
// exceed it.
void CuriseActionListWidget::setMaxCount(int count)
{
    m_nMaxCount = count;
}

#include "ZqTableView.h"

#include "BoundedImageReader.h"

#include "ZqTableColumnOperator.h"
#include "ZqTableWidgetItem.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QVector>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kCheckColumnWidth = 85;
constexpr int kButtonColumnWidth = 240;
constexpr int kHeaderHeight = 35;
// Room around a time in its cell: the item margins and the sort arrow.
constexpr int kTimeCellPadding = 16;
// A pixel or two a header's text may lose to rounding between the widths
// measured here and those the style paints with.
constexpr int kHeaderTextSlack = 2;
constexpr int kHoverTopMargin = 40;
// The rows whose texts the column widths follow, and how long after rows
// change the widths are measured again.
constexpr int kMeasuredRows = 100;
constexpr int kWidthsDelayMs = 200;
// The least a column whose texts are cut keeps for them.
constexpr int kLeastCutColumn = 60;
constexpr int kHoverBottomMargin = 30;

// Keeps sorting off while a row is filled, so that the row does not move
// between the cells it receives.
class SortingPause
{
public:
    explicit SortingPause(QTableWidget *table)
        : m_table(table)
        , m_wasSorting(table->isSortingEnabled())
    {
        m_table->setSortingEnabled(false);
    }
    ~SortingPause() { m_table->setSortingEnabled(m_wasSorting); }

private:
    QTableWidget *m_table;
    bool m_wasSorting;
};

} // namespace

ZqTableView::ZqTableView(QWidget *parent)
    : BaseWidget(parent, Qt::WindowFlags())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZqTableView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(274, 210);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableWidget = new QTableWidget(this);
    m_tableWidget->setObjectName(QStringLiteral("tableWidget"));
    m_tableWidget->setFocusPolicy(Qt::NoFocus);
    m_tableWidget->setAutoFillBackground(false);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableWidget->setAlternatingRowColors(true);
    m_tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableWidget->setShowGrid(false);
    m_tableWidget->setSortingEnabled(true);
    m_tableWidget->horizontalHeader()->setHighlightSections(false);
    // A header narrower than its text wraps it onto a second line (the
    // header row holds two) instead of cutting it; the columns are made wide
    // enough for that (leastColumnWidth).
    m_tableWidget->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextWordWrap));
    m_tableWidget->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    m_tableWidget->verticalHeader()->setVisible(false);
    m_tableWidget->verticalHeader()->setHighlightSections(false);
    // Hover events drive the hover selection below.
    m_tableWidget->setAttribute(Qt::WA_Hover);
    layout->addWidget(m_tableWidget);
    QMetaObject::connectSlotsByName(this);
    connect(m_tableWidget, &QTableWidget::itemClicked, this, &ZqTableView::slot_itemClicked);
    m_tableWidget->installEventFilter(this);
    // A cell whose text ends in "…" shows the whole text in its tip.
    m_tableWidget->viewport()->installEventFilter(this);
    m_tableWidget->setProperty("elidedTextTips", true);
    // Deferred cell widgets follow what comes into view: a scroll, a sort.
    connect(m_tableWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeVisibleRows(); });
    connect(m_tableWidget->model(), &QAbstractItemModel::layoutChanged, this, [this] { placeVisibleRowsLater(); });
    // The columns follow the texts of the rows.
    connect(m_tableWidget->model(), &QAbstractItemModel::rowsInserted, this, [this] { setColumnWidthsLater(); });
    connect(m_tableWidget->model(), &QAbstractItemModel::dataChanged, this, [this] { setColumnWidthsLater(); });
    // The vertical scroll bar coming or going changes the columns' room.
    connect(m_tableWidget->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        // Only its coming or going: a range that grows with the rows does
        // not change the columns' room.
        if ((maximum > 0) != m_hasRowScroll) {
            m_hasRowScroll = maximum > 0;
            setColumnWidthsLater();
        }
    });
}

bool ZqTableView::isElided(const QModelIndex &index) const
{
    int widest = 0;
    for (const QString &line : index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n')))
        widest = qMax(widest, m_tableWidget->fontMetrics().horizontalAdvance(line));
    return widest > m_tableWidget->visualRect(index).width() - cellPadding(index);
}

int ZqTableView::cellPadding(const QModelIndex &index) const
{
    // What the cell keeps beside its text: the margin the style draws the
    // text within on either side, and a check box or an icon before it.
    QStyle *style = m_tableWidget->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tableWidget) + 1;
    int padding = 4 * margin;
    if (index.data(Qt::CheckStateRole).isValid())
        padding += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_tableWidget) + 2 * margin;
    if (!index.data(Qt::DecorationRole).isNull())
        padding += m_tableWidget->iconSize().width() + 2 * margin;
    return padding;
}

bool ZqTableView::hasButtonColumn(int operatorTypes) const
{
    return operatorTypes != OperatorNone && operatorTypes != OperatorProgress;
}

void ZqTableView::initHeaders(
    const QList<ZqTableColumn> &columns, bool isCheckable, int operatorTypes, bool isSortable)
{
    m_columnSortTypes.clear();
    m_isCheckable = isCheckable;
    m_operatorTypes = operatorTypes;
    m_columns = columns;
    m_isSortable = isSortable;

    m_tableWidget->setColumnCount(columns.size());
    QStringList labels;
    for (int c = 0; c < columns.size(); ++c) {
        labels << columns[c].name;
        m_columnSortTypes[c] = columns[c].sortType;
    }
    m_tableWidget->setHorizontalHeaderLabels(labels);
    m_tableWidget->setSortingEnabled(isSortable);
    for (int c = 0; c < columns.size(); ++c) {
        if (QTableWidgetItem *header = m_tableWidget->horizontalHeaderItem(c))
            header->setTextAlignment(
                int((c == 0 && isCheckable ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter) | Qt::TextWordWrap);
    }
    if (isCheckable && !m_headerCheckBox) {
        m_headerCheckBox = new QCheckBox(m_tableWidget);
        m_headerCheckBox->setGeometry(3, 10, 16, 16);
        m_headerCheckBox->setFocusPolicy(Qt::NoFocus);
        connect(m_headerCheckBox, &QCheckBox::clicked, this, &ZqTableView::slotIndexCheckBoxstateChanged);
    }
    setColumnWidths();
}

void ZqTableView::setColumnWidths()
{
    const int count = m_columns.size();
    if (count == 0)
        return;
    // The room beside the vertical scroll bar, when the rows need one: a
    // table as wide as the whole view would scroll sideways by its width.
    QScrollBar *rows = m_tableWidget->verticalScrollBar();
    const int room = width() - (rows->isVisible() ? rows->width() : 0);
    int free = room;
    int used = 0;
    int firstRatio = 0;
    int lastRatio = count - 1;
    if (m_isCheckable) {
        m_tableWidget->setColumnWidth(0, kCheckColumnWidth);
        free -= kCheckColumnWidth;
        used += kCheckColumnWidth;
        firstRatio = 1;
    }
    if (hasButtonColumn(m_operatorTypes)) {
        m_tableWidget->setColumnWidth(count - 1, kButtonColumnWidth);
        free -= kButtonColumnWidth;
        used += kButtonColumnWidth;
        lastRatio = count - 2;
    }
    // Shares that add up to more than the whole (the finished backups' 1.2)
    // are shares of their sum: the last columns (a backup's folder) would
    // otherwise lie beyond the view's right edge.
    double shares = 0;
    for (int c = firstRatio; c <= lastRatio; ++c)
        shares += m_columns[c].widthRatio;
    const double scale = shares > 1.0 ? 1.0 / shares : 1.0;
    // Each column gets at least what it must show whole: a time is read
    // whole or not at all ("2026-12-17 07:…"), and a header is read in at
    // most two lines ("Processed by" over "Processed b"). What the narrow
    // columns need is taken from the room the others have beyond their own
    // least; only a table with too little room for all scrolls sideways.
    QVector<int> widths(count, 0);
    QVector<int> slack(count, 0);
    int needed = 0;
    int spare = 0;
    for (int c = firstRatio; c <= lastRatio; ++c) {
        const int wanted = int(m_columns[c].widthRatio * scale * free);
        const int least = leastColumnWidth(c);
        widths[c] = qMax(wanted, least);
        slack[c] = qMax(0, wanted - least);
        needed += qMax(0, least - wanted);
        spare += slack[c];
    }
    // Taken in proportion to the givers' shares, so that they keep their
    // order of size; one that reaches its least gives no more, and the
    // rest is taken from the others in another round.
    for (int remaining = qMin(needed, spare); remaining > 0;) {
        double givingShares = 0;
        for (int c = firstRatio; c <= lastRatio; ++c)
            givingShares += slack[c] > 0 ? m_columns[c].widthRatio : 0;
        if (givingShares <= 0)
            break;
        const int round = remaining;
        for (int c = firstRatio; c <= lastRatio && remaining > 0; ++c) {
            if (slack[c] <= 0)
                continue;
            const int give = std::min({ slack[c], remaining,
                qMax(1, int(std::ceil(round * m_columns[c].widthRatio / givingShares))) });
            widths[c] -= give;
            slack[c] -= give;
            remaining -= give;
        }
    }
    // Then the texts of the rows: a column narrower than its widest text
    // (a state, a type, a name) takes what the others have beyond their own
    // widest text and least, so that a cell is cut only when the table
    // has no room left for it.
    const QVector<int> contents = contentWidths(firstRatio, lastRatio);
    QVector<int> lacking(count, 0);
    QVector<int> giving(count, 0);
    int lacked = 0;
    int given = 0;
    QVector<int> leasts(count, 0);
    for (int c = firstRatio; c <= lastRatio; ++c)
        leasts[c] = qMax(leastColumnWidth(c), kLeastCutColumn);
    for (int c = firstRatio; c <= lastRatio; ++c) {
        const int own = qMax(contents[c], leastColumnWidth(c));
        lacking[c] = qMax(0, contents[c] - widths[c]);
        giving[c] = qMax(0, widths[c] - own);
        lacked += lacking[c];
        given += giving[c];
    }
    // The last ratio column also has what lies beyond the columns.
    int beyond = 0;
    for (int c = 0; c < count; ++c)
        beyond += c >= firstRatio && c <= lastRatio ? widths[c] : m_tableWidget->columnWidth(c);
    beyond = qMax(0, room - beyond - 2);
    if (lacked > 0) {
        // The smallest lacks first: a short text of the program (a state,
        // a type) is whole before a long name takes the rest.
        QVector<int> order;
        for (int c = firstRatio; c <= lastRatio; ++c)
            if (lacking[c] > 0)
                order.append(c);
        std::stable_sort(order.begin(), order.end(), [&lacking](int a, int b) { return lacking[a] < lacking[b]; });
        int available = given + beyond;
        int taken = 0;
        for (int c : qAsConst(order)) {
            const int gets = qMin(lacking[c], available);
            widths[c] += gets;
            available -= gets;
            taken += gets;
        }
        // Taken from the givers in proportion to what each can give, after
        // the room beyond the columns.
        const int toTake = qMax(0, taken - beyond);
        for (int c = firstRatio; c <= lastRatio && given > 0; ++c)
            widths[c] -= qMin(giving[c], int(std::ceil(double(toTake) * giving[c] / given)));
        // Still too little: a shorter text takes from the columns whose
        // texts are longer and cut anyway (names, addresses, which show
        // whole in their tips), the widest first, never below a column's
        // least.
        for (int i = 0; i < order.size(); ++i) {
            const int c = order.at(i);
            int lack = contents[c] - widths[c];
            while (lack > 0) {
                int donor = -1;
                for (int j = i + 1; j < order.size(); ++j) {
                    const int d = order.at(j);
                    if (widths[d] > leasts[d] && (donor < 0 || widths[d] > widths[donor]))
                        donor = d;
                }
                if (donor < 0)
                    break;
                const int take = qMin(lack, widths[donor] - leasts[donor]);
                widths[donor] -= take;
                widths[c] += take;
                lack -= take;
            }
        }
    }
    for (int c = firstRatio; c <= lastRatio; ++c) {
        m_tableWidget->setColumnWidth(c, widths[c]);
        used += widths[c];
    }
    if (lastRatio >= firstRatio && used < room)
        m_tableWidget->setColumnWidth(lastRatio, m_tableWidget->columnWidth(lastRatio) + room - used - 2);
}

QVector<int> ZqTableView::contentWidths(int first, int last) const
{
    QVector<int> widths(m_columns.size(), 0);
    const int rows = qMin(m_tableWidget->rowCount(), kMeasuredRows);
    if (rows == 0 || first > last)
        return widths;
    const QFontMetrics metrics = m_tableWidget->fontMetrics();
    for (int c = first; c <= last; ++c) {
        int widest = 0;
        for (int row = 0; row < rows; ++row) {
            const QTableWidgetItem *item = m_tableWidget->item(row, c);
            if (!item || m_tableWidget->cellWidget(row, c))
                continue;
            for (const QString &line : item->text().split(QLatin1Char('\n')))
                widest = qMax(widest, metrics.horizontalAdvance(line));
        }
        if (widest > 0)
            widths[c] = widest + cellPadding(m_tableWidget->model()->index(0, c)) + 2;
    }
    return widths;
}

void ZqTableView::setColumnWidthsLater()
{
    if (m_isWidthsQueued)
        return;
    m_isWidthsQueued = true;
    // Rows come in bursts (a page, a storm of alarms): measured once after.
    QTimer::singleShot(kWidthsDelayMs, this, [this] {
        m_isWidthsQueued = false;
        setColumnWidths();
    });
}

int ZqTableView::leastColumnWidth(int column) const
{
    const QFontMetrics metrics = m_tableWidget->fontMetrics();
    int least = 0;
    if (m_columns[column].sortType == SortDateTime)
        least = metrics.horizontalAdvance(QStringLiteral("2088-08-28 08:08:08")) + kTimeCellPadding;
    else if (m_columns[column].sortType == SortDate)
        least = metrics.horizontalAdvance(QStringLiteral("2088-08-28")) + kTimeCellPadding;
    const QString &text = m_columns[column].name;
    if (text.trimmed().isEmpty())
        return least;
    // The room the header's style leaves a label in a section, as
    // QHeaderView paints it: the section's padding, its margins and, when
    // the style puts it beside the text, the sort arrow.
    QHeaderView *header = m_tableWidget->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = QRect(0, 0, 1000, header->height());
    option.text = text;
    QStyle *style = header->style();
    int padding = option.rect.width() - style->subElementRect(QStyle::SE_HeaderLabel, &option, header).width()
        + 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    if (m_isSortable && (style->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, header) & Qt::AlignVCenter))
        padding += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const QFontMetrics headerMetrics = header->fontMetrics();
    // The narrowest room that holds the text in two lines without cutting
    // a word: found by halving, the text's one-line width at most.
    const auto fits = [&](int room) {
        const QRect wrapped = headerMetrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
        return wrapped.width() <= room && wrapped.height() <= 2 * headerMetrics.lineSpacing();
    };
    int low = 1;
    int high = headerMetrics.horizontalAdvance(text) + 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (fits(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return qMax(least, high + padding + kHeaderTextSlack);
}

void ZqTableView::resizeEvent(QResizeEvent *event)
{
    setColumnWidths();
    BaseWidget::resizeEvent(event);
}

void ZqTableView::updateHeaders(const QList<ZqTableColumn> &columns)
{
    if (columns.size() != m_tableWidget->columnCount())
        return;
    m_columns = columns;
    QStringList labels;
    for (const ZqTableColumn &column : columns)
        labels << column.name;
    m_tableWidget->setHorizontalHeaderLabels(labels);
    // Texts of another language need other widths.
    setColumnWidths();
}

void ZqTableView::setOperatorType(int operatorTypes)
{
    m_operatorTypes = operatorTypes;
    clearTable();
}

void ZqTableView::releaseRow(int row)
{
    m_deferredRows.remove(m_tableWidget->item(row, 0));
    if (m_operatorTypes != OperatorNone && m_tableWidget->columnCount() > 0) {
        if (QWidget *cell = m_tableWidget->cellWidget(row, m_tableWidget->columnCount() - 1))
            cell->disconnect();
    }
}

void ZqTableView::removeRowAt(int row)
{
    releaseRow(row);
    m_tableWidget->removeRow(row);
}

void ZqTableView::uncheckAll()
{
    if (m_headerCheckBox)
        m_headerCheckBox->setChecked(false);
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        QTableWidgetItem *item = m_tableWidget->item(r, 0);
        if (item && isCheckableRow(r) && item->checkState() != Qt::Unchecked)
            item->setCheckState(Qt::Unchecked);
    }
}

void ZqTableView::clearTable()
{
    if (m_headerCheckBox)
        m_headerCheckBox->setChecked(false);
    // The strips first, then every row at once: removing rows one by one
    // from the top shifts the rest each time.
    if (m_operatorTypes != OperatorNone && m_tableWidget->columnCount() > 0) {
        for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
            if (QWidget *cell = m_tableWidget->cellWidget(row, m_tableWidget->columnCount() - 1))
                cell->disconnect();
        }
    }
    m_deferredRows.clear();
    m_tableWidget->setRowCount(0);
    m_tableWidget->clear();
    m_tableWidget->setRowCount(0);
    m_tableWidget->setColumnCount(0);
    initHeaders(m_columns, m_isCheckable, m_operatorTypes, m_isSortable);
}

ZqTableWidgetItem *ZqTableView::makeItem(int column, const QString &text) const
{
    return new ZqTableWidgetItem(text, m_columnSortTypes.value(column));
}

void ZqTableView::placeButtonStrip(int row, int operatorTypes, const QString &key)
{
    auto *strip = new ZqTableColumnOperator(nullptr, operatorTypes);
    strip->setRow(row);
    strip->setKey(key);
    connect(strip,
        qOverload<ZqOperatorType, int, const QString &>(&ZqTableColumnOperator::operatorButtonClicked), this,
        qOverload<ZqOperatorType, int, const QString &>(&ZqTableView::slotOperatorButtonClicked));
    m_tableWidget->setCellWidget(row, m_tableWidget->columnCount() - 1, strip);
}

void ZqTableView::placeProgressBar(int row, int column, const QString &text)
{
    auto *bar = new QProgressBar;
    showProgress(bar, text);
    m_tableWidget->setCellWidget(row, column, bar);
}

void ZqTableView::showProgress(QProgressBar *bar, const QString &text)
{
    // "42", "42%" or, for work that moves slowly, "0.4": tenths show.
    QString number = text.trimmed();
    number.remove(QLatin1Char('%'));
    bool isNumber = false;
    const double percent = qBound(0.0, number.toDouble(&isNumber), 100.0);
    const bool hasTenths = isNumber && number.contains(QLatin1Char('.'));
    const int scale = hasTenths ? 10 : 1;
    bar->setRange(0, 100 * scale);
    bar->setValue(isNumber ? qRound(percent * scale) : 0);
    bar->setFormat(hasTenths ? QStringLiteral("%1%").arg(percent, 0, 'f', 1) : QStringLiteral("%p%"));
}

void ZqTableView::placePicture(int row, int column, const QString &path)
{
    auto *picture = new QLabel(this);
    const int rowHeight = m_tableWidget->verticalHeader()->defaultSectionSize();
    const QSize box(qMin(m_pictureMaxWidth, m_tableWidget->columnWidth(column)), rowHeight - 2);
    picture->setFixedSize(box);
    // Read and stretched to the cell on a worker, so that a page of rows is
    // not held up by its pictures; the cell fills in when its picture is
    // ready (a cleared row drops the answer).
    auto *reading = new QFutureWatcher<QImage>(picture);
    connect(reading, &QFutureWatcher<QImage>::finished, picture,
        [picture, reading] { picture->setPixmap(QPixmap::fromImage(reading->result())); });
    reading->setFuture(QtConcurrent::run([path, missing = m_missingPicture, box] {
        QImage read = BoundedImageReader::read(path);
        if (read.isNull() && !missing.isEmpty())
            read = BoundedImageReader::read(missing);
        return read.isNull() ? read : read.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }));
    m_tableWidget->setCellWidget(row, column, picture);
}

void ZqTableView::placeLabel(int row, int column, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setStyleSheet(QStringLiteral("background-color: transparent"));
    m_tableWidget->setCellWidget(row, column, label);
}

void ZqTableView::placeVisibleRows()
{
    if (m_deferredRows.isEmpty() || !m_tableWidget->isVisible())
        return;
    const int rows = m_tableWidget->rowCount();
    int first = m_tableWidget->rowAt(0);
    int last = m_tableWidget->rowAt(m_tableWidget->viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = rows - 1;
    first = qMax(0, first - 1);
    last = qMin(rows - 1, last + 1);
    for (int row = first; row <= last; ++row) {
        const QTableWidgetItem *key = m_tableWidget->item(row, 0);
        if (!m_deferredRows.contains(key))
            continue;
        const DeferredRow cells = m_deferredRows.take(key);
        for (const auto &picture : cells.pictures)
            placePicture(row, picture.first, picture.second);
        for (const auto &label : cells.labels)
            placeLabel(row, label.first, label.second);
        if (cells.buttonTypes != OperatorNone)
            placeButtonStrip(row, cells.buttonTypes, cells.buttonKey);
    }
}

void ZqTableView::placeVisibleRowsLater()
{
    if (m_deferredRows.isEmpty() || m_isPlaceQueued)
        return;
    m_isPlaceQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_isPlaceQueued = false;
            placeVisibleRows();
        },
        Qt::QueuedConnection);
}

void ZqTableView::insertNewRow(const QList<QStringList> &rows)
{
    SortingPause pause(m_tableWidget); // one sort for the whole batch
    for (const QStringList &row : rows)
        insertNewRow(m_tableWidget->rowCount(), row);
}

void ZqTableView::insertNewRow(int row, const QStringList &texts)
{
    SortingPause pause(m_tableWidget);
    m_tableWidget->insertRow(row);
    if (texts.isEmpty()) {
        qWarning() << "ZqTableView::insertNewRow 1 failed! row data is empty!";
        return;
    }
    const int lastColumn = m_tableWidget->columnCount() - 1;
    for (int c = 0; c < texts.size(); ++c) {
        ZqTableWidgetItem *item = makeItem(c, texts[c]);
        if (c == 0) {
            if (m_isCheckable)
                item->setCheckState(Qt::Unchecked);
            else
                item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        }
        if (c == lastColumn && m_operatorTypes == OperatorProgress) {
            delete item;
            placeProgressBar(row, c, texts[c]);
        } else {
            m_tableWidget->setItem(row, c, item);
        }
    }
    if (hasButtonColumn(m_operatorTypes))
        placeButtonStrip(row, m_operatorTypes, texts.first());
}

void ZqTableView::insertNewRow(int row, const ZqTableDataList &cells)
{
    {
        SortingPause pause(m_tableWidget);
        m_tableWidget->insertRow(row);
        fillRow(row, cells);
    }
    placeVisibleRows();
}

void ZqTableView::fillRow(int row, const ZqTableDataList &cells)
{
    if (cells.isEmpty()) {
        qWarning() << "ZqTableView::insertNewRow 2 failed! row data is empty!";
        return;
    }
    const QString rowKey = cells.first().key;
    const int rowTypes
        = cells.first().operatorType == OperatorNone ? m_operatorTypes : cells.first().operatorType;
    const int lastColumn = m_tableWidget->columnCount() - 1;
    bool isRowCheckable = false;
    DeferredRow deferred;
    // A row is known by its column-0 item; without one its widgets come now.
    const auto isDeferring = [this, row] { return m_isDeferred && m_tableWidget->item(row, 0); };
    for (int c = 0; c < cells.size(); ++c) {
        const ZqTableData &cell = cells[c];
        ZqTableWidgetItem *item;
        if (!cell.icon.isEmpty()) {
            item = new ZqTableWidgetItem(QIcon(cell.icon), cell.text, m_columnSortTypes.value(c));
        } else {
            item = makeItem(c, cell.text);
            item->setToolTip(cell.toolTip);
        }
        if (c == 0 && m_isCheckable) {
            isRowCheckable = cell.checkable;
            if (cell.checkable)
                item->setCheckState(Qt::Unchecked);
        }
        if (!cell.key.isEmpty())
            item->setData(kRecordRole, QVariant::fromValue(cell));
        if (c == lastColumn && rowTypes == OperatorProgress) {
            delete item;
            placeProgressBar(row, c, cell.text);
        } else {
            m_tableWidget->setItem(row, c, item);
        }
        if (!cell.picture.isEmpty()) {
            if (isDeferring())
                deferred.pictures.append({ c, cell.picture });
            else
                placePicture(row, c, cell.picture);
            m_pictureColumn = c;
        }
        if (!cell.label.isEmpty()) {
            if (isDeferring())
                deferred.labels.append({ c, cell.label });
            else
                placeLabel(row, c, cell.label);
        }
    }
    if (hasButtonColumn(rowTypes) && (isRowCheckable || cells.first().keepsButtons)) {
        if (isDeferring()) {
            deferred.buttonTypes = rowTypes;
            deferred.buttonKey = rowKey;
        } else {
            placeButtonStrip(row, rowTypes, rowKey);
        }
        m_operatorColumn = lastColumn;
    }
    if (!deferred.pictures.isEmpty() || !deferred.labels.isEmpty() || deferred.buttonTypes != OperatorNone)
        m_deferredRows.insert(m_tableWidget->item(row, 0), deferred);
}

void ZqTableView::appendRows(const QList<ZqTableDataList> &rows)
{
    {
        SortingPause pause(m_tableWidget); // one sort for the whole batch
        // All rows in one insertion: each single insertion lays the view out
        // again, which makes filling a page quadratic in its rows.
        const int first = m_tableWidget->rowCount();
        m_tableWidget->setRowCount(first + rows.size());
        for (int i = 0; i < rows.size(); ++i)
            fillRow(first + i, rows.at(i));
    }
    placeVisibleRows();
}

void ZqTableView::setTableData(const QList<ZqTableDataList> &rows)
{
    clearTable();
    appendRows(rows);
}

void ZqTableView::updateTableData(const QList<ZqTableDataList> &rows)
{
    if (updateRowsInPlace(rows))
        return;
    const QStringList checked = getCheckedRowKeys();
    const int scroll = getVerticalScrollValue();
    setTableData(rows);
    for (const QString &key : checked) {
        const int row = findRowByKey(key);
        if (row >= 0)
            m_tableWidget->item(row, 0)->setCheckState(Qt::Checked);
    }
    setVerticalScrollValue(scroll);
}

bool ZqTableView::updateRowsInPlace(const QList<ZqTableDataList> &rows)
{
    const int oldCount = m_tableWidget->rowCount();
    const int columns = m_tableWidget->columnCount();
    if (oldCount == 0 || rows.isEmpty() || m_tableWidget->isSortingEnabled())
        return false;
    const auto typesOf = [this](const ZqTableData &first) {
        return first.operatorType == OperatorNone ? m_operatorTypes : first.operatorType;
    };
    const int reused = qMin(oldCount, rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const ZqTableDataList &cells = rows[row];
        if (cells.isEmpty() || cells.first().key.isEmpty() || cells.size() > columns
            || typesOf(cells.first()) == OperatorProgress)
            return false;
        for (const ZqTableData &cell : cells) {
            if (!cell.icon.isEmpty() || !cell.picture.isEmpty() || !cell.label.isEmpty())
                return false;
        }
        // A reused row keeps its check box and its buttons: they must fit.
        ZqTableData old;
        if (row < reused
            && (!recordOf(row, 0, old) || old.checkable != cells.first().checkable
                || old.keepsButtons != cells.first().keepsButtons || typesOf(old) != typesOf(cells.first())))
            return false;
    }
    const QStringList checkedKeys = getCheckedRowKeys();
    const QSet<QString> checked(checkedKeys.cbegin(), checkedKeys.cend());
    if (rows.size() < oldCount) {
        for (int row = rows.size(); row < oldCount; ++row)
            releaseRow(row);
        m_tableWidget->model()->removeRows(rows.size(), oldCount - rows.size());
    }
    bool isEveryRowChecked = true;
    for (int row = 0; row < reused; ++row) {
        const ZqTableDataList &cells = rows[row];
        for (int c = 0; c < cells.size(); ++c) {
            const ZqTableData &cell = cells[c];
            QTableWidgetItem *item = m_tableWidget->item(row, c);
            if (!item) {
                item = makeItem(c, cell.text);
                m_tableWidget->setItem(row, c, item);
            }
            if (item->text() != cell.text)
                item->setText(cell.text);
            if (item->toolTip() != cell.toolTip)
                item->setToolTip(cell.toolTip);
            if (!cell.key.isEmpty())
                item->setData(kRecordRole, QVariant::fromValue(cell));
        }
        // Cells the new row does not have (the button column has none).
        for (int c = cells.size(); c < columns; ++c) {
            if (m_tableWidget->item(row, c))
                delete m_tableWidget->takeItem(row, c);
        }
        const ZqTableData &first = cells.first();
        QTableWidgetItem *keyItem = m_tableWidget->item(row, 0);
        if (m_isCheckable && first.checkable) {
            const Qt::CheckState state = checked.contains(first.key) ? Qt::Checked : Qt::Unchecked;
            if (keyItem->checkState() != state)
                keyItem->setCheckState(state);
            isEveryRowChecked = isEveryRowChecked && state == Qt::Checked;
        }
        // The row's buttons now act for its new key.
        if (auto *strip = qobject_cast<ZqTableColumnOperator *>(m_tableWidget->cellWidget(row, columns - 1))) {
            strip->setRow(row);
            strip->setKey(first.key);
        } else {
            const auto deferred = m_deferredRows.find(keyItem);
            if (deferred != m_deferredRows.end())
                deferred->buttonKey = first.key;
        }
    }
    if (rows.size() > oldCount) {
        m_tableWidget->model()->insertRows(oldCount, rows.size() - oldCount);
        for (int row = oldCount; row < rows.size(); ++row) {
            fillRow(row, rows[row]);
            const ZqTableData &first = rows[row].first();
            if (!m_isCheckable || !first.checkable)
                continue;
            const bool isChecked = checked.contains(first.key);
            if (isChecked)
                m_tableWidget->item(row, 0)->setCheckState(Qt::Checked);
            isEveryRowChecked = isEveryRowChecked && isChecked;
        }
    }
    if (m_headerCheckBox && !isEveryRowChecked)
        m_headerCheckBox->setChecked(false);
    placeVisibleRows();
    return true;
}

void ZqTableView::retranslateRows(const QList<ZqTableDataList> &rows)
{
    const int count = m_tableWidget->rowCount();
    if (rows.size() != count) {
        updateTableData(rows);
        return;
    }
    // A sorted table shows its rows in another order than they were given:
    // rows are found by key, and held by their items while texts change.
    QHash<QString, int> rowOfKey;
    for (int row = 0; row < count; ++row) {
        ZqTableData record;
        if (recordOf(row, 0, record) && !record.key.isEmpty())
            rowOfKey.insert(record.key, row);
    }
    const bool isSorted = m_tableWidget->isSortingEnabled();
    QVector<int> targets;
    targets.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = rows.at(i).isEmpty() ? QString() : rows.at(i).first().key;
        const int row = key.isEmpty() ? (isSorted ? -1 : i) : rowOfKey.value(key, -1);
        if (row < 0 || rows.at(i).size() > m_tableWidget->columnCount()) {
            updateTableData(rows);
            return;
        }
        targets.append(row);
    }
    QVector<QVector<QTableWidgetItem *>> items(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < rows.at(i).size(); ++c)
            items[i].append(m_tableWidget->item(targets.at(i), c));
    }
    SortingPause pause(m_tableWidget); // one sort by the new texts, at the end
    for (int i = 0; i < rows.size(); ++i) {
        const int row = targets.at(i);
        const ZqTableDataList &cells = rows.at(i);
        for (int c = 0; c < cells.size(); ++c) {
            const ZqTableData &cell = cells.at(c);
            if (QTableWidgetItem *item = items.at(i).at(c)) {
                item->setText(cell.text);
                if (cell.icon.isEmpty())
                    item->setToolTip(cell.toolTip);
                if (!cell.key.isEmpty())
                    item->setData(kRecordRole, QVariant::fromValue(cell));
            }
            if (cell.label.isEmpty())
                continue;
            if (auto *label = qobject_cast<QLabel *>(m_tableWidget->cellWidget(row, c))) {
                label->setText(cell.label);
            } else {
                const auto deferred = m_deferredRows.find(m_tableWidget->item(row, 0));
                if (deferred != m_deferredRows.end()) {
                    for (auto &waiting : deferred->labels) {
                        if (waiting.first == c)
                            waiting.second = cell.label;
                    }
                }
            }
        }
    }
}

void ZqTableView::refreshTableData(const QList<QStringList> &rows)
{
    clearTable();
    insertNewRow(rows);
}

void ZqTableView::insertRowsOnTop(const QList<QStringList> &rows, int maxRows)
{
    SortingPause pause(m_tableWidget);
    for (const QStringList &row : rows)
        insertNewRow(0, row);
    while (m_tableWidget->rowCount() > maxRows)
        removeRowAt(m_tableWidget->rowCount() - 1);
}

void ZqTableView::pushRowsOnTop(const QList<ZqTableDataList> &rows, int maxRows)
{
    // Every row keeps its own record, tool tip, check state and buttons: a
    // new record is inserted on top and, once the list is full, the bottom
    // row leaves, so keys always name the rows they are stored on.
    const bool isFull = m_tableWidget->rowCount() >= maxRows;
    SortingPause pause(m_tableWidget);
    for (const ZqTableDataList &row : rows) {
        insertNewRow(0, row);
        if (isFull)
            removeRowAt(m_tableWidget->rowCount() - 1);
    }
}

bool ZqTableView::recordOf(int row, int column, ZqTableData &out) const
{
    const QTableWidgetItem *item = m_tableWidget->item(row, column);
    if (!item)
        return false;
    const QVariant data = item->data(kRecordRole);
    if (!data.canConvert<ZqTableData>())
        return false;
    out = data.value<ZqTableData>();
    return true;
}

QString ZqTableView::rowKey(int row) const
{
    ZqTableData record;
    return recordOf(row, 0, record) ? record.key : QString();
}

bool ZqTableView::isCheckableRow(int row) const
{
    ZqTableData record;
    return !recordOf(row, 0, record) || record.checkable;
}

QStringList ZqTableView::getCheckedRowKeys() const
{
    QStringList keys;
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        const QTableWidgetItem *item = m_tableWidget->item(r, 0);
        if (!item || item->checkState() != Qt::Checked)
            continue;
        ZqTableData record;
        keys << (recordOf(r, 0, record) ? record.key : item->text());
    }
    return keys;
}

QStringList ZqTableView::getCheckedColumnOneKeys() const
{
    QStringList keys;
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        const QTableWidgetItem *item = m_tableWidget->item(r, 0);
        const QTableWidgetItem *second = m_tableWidget->item(r, 1);
        if (!item || item->checkState() != Qt::Checked || !second)
            continue;
        ZqTableData record;
        keys << (recordOf(r, 1, record) ? record.key : second->text());
    }
    return keys;
}

int ZqTableView::findRowByKey(const QString &key) const
{
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        ZqTableData record;
        if (!recordOf(r, 0, record))
            return -1;
        if (record.key == key)
            return r;
    }
    return -1;
}

QString ZqTableView::getItemText(int row, int column) const
{
    const QTableWidgetItem *item = m_tableWidget->item(row, column);
    return item ? item->text() : QString();
}

void ZqTableView::updateItemText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_tableWidget->rowCount() || column < 0 || column >= m_tableWidget->columnCount())
        return;
    if (m_operatorTypes == OperatorProgress && column == m_tableWidget->columnCount() - 1) {
        if (auto *bar = qobject_cast<QProgressBar *>(m_tableWidget->cellWidget(row, column))) {
            showProgress(bar, text);
            return;
        }
    }
    SortingPause pause(m_tableWidget);
    QTableWidgetItem *item = m_tableWidget->takeItem(row, column);
    if (!item)
        item = makeItem(column, QString());
    item->setText(text);
    m_tableWidget->setItem(row, column, item);
}

void ZqTableView::setCellLabelText(int row, int column, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(m_tableWidget->cellWidget(row, column))) {
        label->setText(text);
        return;
    }
    const auto deferred = m_deferredRows.find(m_tableWidget->item(row, 0));
    if (deferred == m_deferredRows.end())
        return;
    for (auto &label : deferred->labels) {
        if (label.first == column)
            label.second = text;
    }
}

int ZqTableView::rowCount() const
{
    return m_tableWidget->rowCount();
}

int ZqTableView::columnCount() const
{
    return m_tableWidget->columnCount();
}

int ZqTableView::getVerticalScrollValue() const
{
    const QScrollBar *bar = m_tableWidget->verticalScrollBar();
    return bar ? bar->value() : 0;
}

void ZqTableView::setVerticalScrollValue(int value)
{
    if (QScrollBar *bar = m_tableWidget->verticalScrollBar())
        bar->setValue(value);
}

void ZqTableView::setRowHeight(int height)
{
    m_tableWidget->verticalHeader()->setDefaultSectionSize(height);
}

void ZqTableView::setSortingEnabled(bool isEnabled)
{
    m_tableWidget->setSortingEnabled(isEnabled);
}

void ZqTableView::slotOperatorButtonClicked(ZqOperatorType type, int row)
{
    if (row < 0 || row >= m_tableWidget->rowCount())
        return;
    m_tableWidget->setCurrentCell(row, 0);
    ZqTableData record;
    if (!recordOf(row, 0, record)) {
        const QTableWidgetItem *item = m_tableWidget->item(row, 0);
        emit signalOperatorButtonClicked(type, item ? item->text() : QString());
    } else if (record.checkable) {
        emit signalOperatorButtonClicked(type, record.key);
    }
}

void ZqTableView::slotOperatorButtonClicked(ZqOperatorType type, int row, const QString &key)
{
    // The row of the key (its record's key; the first cell's text for a row
    // without one), not a row whose first cell merely reads like it (a
    // running number equal to a user's id).
    int current = row;
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        ZqTableData record;
        const QTableWidgetItem *item = m_tableWidget->item(r, 0);
        const bool isKey = recordOf(r, 0, record) ? record.key == key : item && item->text() == key;
        if (isKey) {
            current = r;
            break;
        }
    }
    m_tableWidget->setCurrentCell(current, 0);
    emit signalOperatorButtonClicked(type, key);
}

void ZqTableView::slotIndexCheckBoxstateChanged(bool isChecked)
{
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        QTableWidgetItem *item = m_tableWidget->item(r, 0);
        if (item && isCheckableRow(r))
            item->setCheckState(isChecked ? Qt::Checked : Qt::Unchecked);
    }
    emit signalItemSelectStateChanged();
}

void ZqTableView::on_tableWidget_doubleClicked(const QModelIndex &index)
{
    slotOperatorButtonClicked(OperatorEdit, index.row());
}

void ZqTableView::on_tableWidget_itemClicked(QTableWidgetItem *item)
{
    if (!m_isCheckable || !item || item->column() != 0)
        return;
    int checkableRows = 0;
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        if (m_tableWidget->item(r, 0) && isCheckableRow(r))
            ++checkableRows;
    }
    if (m_headerCheckBox)
        m_headerCheckBox->setChecked(getCheckedRowKeys().size() >= checkableRows);
    emit signalItemSelectStateChanged();
}

bool ZqTableView::isSafeToOpen(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    if (info.isDir())
        return true;
    return info.isFile() && !info.isExecutable()
        && info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) != 0;
}

void ZqTableView::slot_itemClicked(QTableWidgetItem *item)
{
    if (!m_bOpenFileOnClick || !item || item->column() != m_tableWidget->columnCount() - 1)
        return;
    const QString path = item->text().trimmed();
    if (path.isEmpty())
        return;
    if (!isSafeToOpen(path)) {
        qWarning() << "ZqTableView: not opening" << path << "(no local folder or plain file)";
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ZqTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableWidget->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_tableWidget->indexAt(help->pos());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (index.isValid() && index.data(Qt::ToolTipRole).toString().isEmpty() && !text.isEmpty()
            && isElided(index)) {
            QToolTip::showText(help->globalPos(), text, m_tableWidget->viewport(), m_tableWidget->visualRect(index));
            return true;
        }
    }
    if (watched == m_tableWidget && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        placeVisibleRowsLater();
    if (watched == m_tableWidget && event->type() == QEvent::HoverMove) {
        const QPoint pos = static_cast<QHoverEvent *>(event)->pos();
        if (pos.y() >= kHoverTopMargin && pos.y() <= height() - kHoverBottomMargin) {
            if (QTableWidgetItem *item = m_tableWidget->itemAt(pos - QPoint(0, kHeaderHeight)))
                m_tableWidget->selectRow(item->row());
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

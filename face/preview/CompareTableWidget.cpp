#include "CompareTableWidget.h"

#include "CompareUnitWidget.h"
#include "Piclab.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHeaderView>
#include <QPointer>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

CompareTableWidget::CompareTableWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CompareTableWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    layout->addWidget(m_table);
}

CompareTableWidget::~CompareTableWidget()
{
    qDeleteAll(m_unitCache);
}

void CompareTableWidget::initTable(int unitCount, int columnCount, int rowHeight)
{
    m_unitCount = unitCount;
    m_columnCount = columnCount;
    m_rowHeight = rowHeight;
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setMouseTracking(true);
    m_table->setStyleSheet(QStringLiteral("QTableWidget::item:hover{background-color:rgb(20,23,28)} "
                                          "QTableWidget{gridline-color:rgb(28, 28, 28);}"));
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fillRows();
}

void CompareTableWidget::fillRows()
{
    const int columns = qMax(1, m_columnCount);
    // Records may come before the first lay-out (a page not yet shown).
    m_table->setColumnCount(columns);
    m_table->setRowCount((m_unitCount + columns - 1) / columns);
    for (int row = 0; row < m_table->rowCount(); ++row)
        m_table->setRowHeight(row, m_rowHeight);
}

void CompareTableWidget::setUnitCount(int count)
{
    ++m_generation;
    m_table->clearContents();
    if (count == m_unitCount)
        return;
    m_unitCount = count;
    fillRows();
}

CompareUnitWidget *CompareTableWidget::makeUnit()
{
    auto *unit = new CompareUnitWidget(this);
    // A picture read and scaled for a card is kept for the re-lays.
    for (Piclab *card : { unit->snapCard(), unit->personCard() }) {
        connect(card, &Piclab::pictureReady, this, [this, card](bool isLoaded) {
            if (isLoaded)
                m_scaledPictures.insert(card->getPicPath(), card->scaledPicture());
        });
    }
    return unit;
}

void CompareTableWidget::showPicture(Piclab *card, const QString &path)
{
    if (path.isEmpty())
        return; // still coming: the card keeps its placeholder
    const auto scaled = m_scaledPictures.constFind(path);
    if (scaled != m_scaledPictures.constEnd())
        card->setScaledPicture(path, scaled.value());
    else if (path.startsWith(QLatin1Char(':')))
        card->setPicture(path); // the program's own small picture
    else
        card->setPictureAsync(path);
}

bool CompareTableWidget::getValidUnitWidget(int &row, int &column)
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        for (int c = 0; c < m_table->columnCount(); ++c) {
            if (m_table->cellWidget(r, c))
                continue;
            CompareUnitWidget *unit = makeUnit();
            m_table->setCellWidget(r, c, unit);
            unit->hide();
            row = r;
            column = c;
            return true;
        }
    }
    return false;
}

CompareUnitWidget *CompareTableWidget::unitAt(int row, int column) const
{
    return qobject_cast<CompareUnitWidget *>(m_table->cellWidget(row, column));
}

QList<CompareUnitWidget *> CompareTableWidget::shownUnits() const
{
    QList<CompareUnitWidget *> units;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        for (int c = 0; c < m_table->columnCount(); ++c) {
            CompareUnitWidget *unit = unitAt(r, c);
            if (unit && !unit->isHidden())
                units.append(unit);
        }
    }
    return units;
}

void CompareTableWidget::setUnitInfo(const CompareUnitInfo &info)
{
    CompareUnitWidget *unit = unitAt(info.row, info.column);
    if (!unit) {
        unit = makeUnit();
        m_table->setCellWidget(info.row, info.column, unit);
    }
    if (unit->isHidden())
        unit->show();
    setUnitVisible(info.row, info.column, true);
    unit->setSimilarity(info.similarity, info.captureTime);
    // The texts first; the pictures from the kept ones or a worker.
    unit->setPersonInfo(
        QString(), info.nameAndGender, info.libraryPath, info.personCardKind, info.libraryFullName);
    unit->setSnapInfo(
        QString(), info.channelName, info.temperatureText, info.snapCardKind, info.isOverTemperature);
    showPicture(unit->personCard(), info.personPicture);
    showPicture(unit->snapCard(), info.snapPicture);
}

int CompareTableWidget::appendUnit(const CompareUnitInfo &info)
{
    CompareUnitInfo placed = info;
    const bool hasCell = getValidUnitWidget(placed.row, placed.column);
    if (hasCell)
        setUnitInfo(placed);
    appendUnitCache(placed);
    return hasCell ? m_unitCache.size() - 1 : -1;
}

void CompareTableWidget::setUnitPicture(int index, bool isSnapshot, const QString &path)
{
    if (index < 0 || index >= m_unitCache.size())
        return;
    CompareUnitInfo *info = m_unitCache.at(index);
    (isSnapshot ? info->snapPicture : info->personPicture) = path;
    // The cells hold the cache in its order, row by row.
    const int columns = qMax(1, m_table->columnCount());
    if (CompareUnitWidget *unit = unitAt(index / columns, index % columns))
        showPicture(isSnapshot ? unit->snapCard() : unit->personCard(), path);
}

bool CompareTableWidget::setUnitVisible(int row, int column, bool isVisible)
{
    if (row > m_table->rowCount() - 1 || column > m_table->columnCount() - 1 || row < 0 || column < 0)
        return false;
    CompareUnitWidget *unit = unitAt(row, column);
    if (isVisible) {
        if (!unit)
            m_table->setCellWidget(row, column, makeUnit());
        else if (unit->isHidden())
            unit->show();
    } else if (unit && !unit->isHidden()) {
        unit->hide();
    }
    return true;
}

void CompareTableWidget::appendUnitCache(const CompareUnitInfo &info)
{
    m_unitCache.append(new CompareUnitInfo(info));
}

void CompareTableWidget::clearUnitCache()
{
    ++m_generation;
    qDeleteAll(m_unitCache);
    m_unitCache.clear();
    m_scaledPictures.clear();
}

void CompareTableWidget::updateDataFromCache()
{
    // The table fills the grid (no margins); the grid's width is already
    // the new one while the layout may not have moved the table yet.
    const int width = this->width();
    const quint64 generation = ++m_generation;
    m_columnCount = width >= kWideFrom ? kWideColumns : kNarrowColumns;
    m_table->setColumnCount(m_columnCount);
    fillRows();
    for (int c = 0; c < m_columnCount; ++c)
        m_table->setColumnWidth(c, (width - 3) / m_columnCount);
    m_table->clearContents();
    // The event loop runs between two cells, where a new query may empty
    // the cache and the cells: the walk is over copies and stops then. The
    // table is painted once, when the walk ends (or stops), not once per
    // cell: those paints made a re-lay of a full page take seconds.
    m_table->setUpdatesEnabled(false);
    const QPointer<QTableWidget> table = m_table;
    const auto repaint = qScopeGuard([table] {
        if (table)
            table->setUpdatesEnabled(true);
    });
    // Each record is read when its cell is made: a picture that arrived
    // meanwhile shows at once.
    for (int index = 0; index < m_unitCache.size(); ++index) {
        CompareUnitInfo info = *m_unitCache.at(index);
        int row = 0;
        int column = 0;
        if (!getValidUnitWidget(row, column)) {
            qCritical() << "CompareTableWidget::updateDataFromCache no valid unit widget";
            continue;
        }
        info.row = row;
        info.column = column;
        setUnitInfo(info);
        QCoreApplication::processEvents();
        if (generation != m_generation)
            return; // emptied or laid out again meanwhile

    }
}

void CompareTableWidget::rewriteCache(const std::function<void(CompareUnitInfo &)> &rewrite)
{
    for (CompareUnitInfo *info : qAsConst(m_unitCache))
        rewrite(*info);
    updateDataFromCache();
}

void CompareTableWidget::resizeEvent(QResizeEvent *event)
{
    updateDataFromCache();
    QWidget::resizeEvent(event);
}

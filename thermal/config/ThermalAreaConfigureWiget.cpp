/*
 * Edits temperature areas as table rows and draws the selected one on the preview. A response is
 * copied into m_working and turned into rows; on collection the rows become areas again. Rows
 * carry no vertices, so these come from the drawing for the selected row and from m_working for
 * the others, which is why a row number must also be the index into m_working. Row 0 offers only
 * the rectangle and is left out of drawing. Without a preview from setVideoWin() the table is
 * still filled, but nothing is drawn.
 */
#include "ThermalAreaConfigureWiget.h"

#include "ThermalVideoWin.h"
#include "ZqLoaddingWidget.h"
#include "ZqThermalTableView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

ZqTableThrmalData cellOf(int kind, const QString &text)
{
    ZqTableThrmalData cell;
    cell.kind = kind;
    cell.text = text;
    return cell;
}

// int() cuts toward zero, so 49.9 becomes 49. Whole coordinates survive a trip through
// pointsToPolygon() and back unchanged.
std::vector<ST_ThermalPoint> polygonToPoints(const QPolygonF &polygon)
{
    std::vector<ST_ThermalPoint> points;
    for (const QPointF &vertex : polygon) {
        ST_ThermalPoint point;
        point.x = int(vertex.x()); // whole percent, cut
        point.y = int(vertex.y());
        points.push_back(point);
    }
    return points;
}

QPolygonF pointsToPolygon(const std::vector<ST_ThermalPoint> &points)
{
    QPolygonF polygon;
    for (const ST_ThermalPoint &point : points)
        polygon << QPointF(point.x, point.y);
    return polygon;
}

} // namespace

ThermalAreaConfigureWiget::ThermalAreaConfigureWiget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("ThermalAreaConfigureWiget"));
    resize(354, 362);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *modeRow = new QHBoxLayout;
    modeRow->setObjectName(QStringLiteral("horizontalLayout"));
    modeRow->setContentsMargins(0, 0, 0, 0);
    m_measureText = new QLabel(this);
    m_measureText->setObjectName(QStringLiteral("MeasureText"));
    modeRow->addWidget(m_measureText);
    modeRow->addSpacing(10);
    m_measureModeText = new QLabel(this);
    m_measureModeText->setObjectName(QStringLiteral("MeasureModeText"));
    modeRow->addWidget(m_measureModeText);
    modeRow->addStretch();
    column->addLayout(modeRow, 1);
    m_table = new ZqThermalTableView(this);
    m_table->setObjectName(QStringLiteral("widget"));
    column->addWidget(m_table, 10);
    outer->addLayout(column, 20);
    auto *explainRow = new QHBoxLayout;
    explainRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    explainRow->setSpacing(6);
    m_explainText = new QLabel(this);
    m_explainText->setObjectName(QStringLiteral("ExplainText"));
    m_explainText->setMinimumSize(80, 28);
    m_explainText->setWordWrap(true);
    explainRow->addWidget(m_explainText, 1);
    outer->addLayout(explainRow, 1);
    initForm();
}

void ThermalAreaConfigureWiget::initForm()
{
    initTranslation();
    connect(m_table, &ZqThermalTableView::sendSelectionChanged, this,
        &ThermalAreaConfigureWiget::slot_SelectRowIndex);
    connect(m_table, &ZqThermalTableView::sendSelectShapeIndex, this,
        &ThermalAreaConfigureWiget::slot_SelectShapeIndex);
}

// The order must match the column constants and the order in which areasToRows() appends its
// cells. The fractions add up to 1.00; a new column must take its share from the others to keep
// that sum.
QList<ZqTableColumn> ThermalAreaConfigureWiget::organizeHeaders() const
{
    return { { tr("TK_Use"), 0.10, SortInt }, { tr("TK_Id"), 0.10, SortText },
        { tr("TK_Type"), 0.13, SortText }, { tr("TK_AlarmType"), 0.15, SortText },
        { tr("TK_WarningValue"), 0.09, SortReal }, { tr("TK_AlarmValue"), 0.09, SortReal },
        { tr("TK_TargetEmissivity"), 0.13, SortReal }, { tr("TK_Distance"), 0.13, SortReal },
        { tr("TK_Alarm"), 0.08, SortText } };
}

// The keys are shape_type numbers as text; rowsToAreas() turns the chosen one back with toInt(),
// so they must stay numeric. The rectangle is offered in the first row and in no other.
QMap<QString, QString> ThermalAreaConfigureWiget::shapeOptions(int row) const
{
    if (row == 0)
        return { { QStringLiteral("3"), tr("TK_Rectangle") } };
    return { { QStringLiteral("1"), tr("TK_Point") }, { QStringLiteral("2"), tr("TK_Line") },
        { QStringLiteral("4"), tr("TK_Polygon") } };
}

QMap<QString, QString> ThermalAreaConfigureWiget::alarmTypeOptions() const
{
    return { { QStringLiteral("0"), tr("TK_TempDiffAlarm") }, { QStringLiteral("1"), tr("TK_ThresholeAlarm") } };
}

void ThermalAreaConfigureWiget::showMeasureMode()
{
    switch (m_measureMode) {
    case 0:
        m_measureModeText->setText(tr("TK_General"));
        break;
    case 1:
        m_measureModeText->setText(tr("TK_PresetTemp"));
        break;
    case 2:
        m_measureModeText->setText(tr("TK_FaceTemp"));
        break;
    default:
        break;
    }
}

// Renews the option texts in the rows already shown by reading the table, changing it and writing
// it back. A cell's text holds the option key, not its translation, so the choices stay valid in
// the new language.
void ThermalAreaConfigureWiget::initTranslation()
{
    m_explainText->setText(tr("TK_Explain"));
    m_measureText->setText(tr("TK_CurrentMeasureMode") + QLatin1Char(':'));
    showMeasureMode();
    m_table->setHeaders(organizeHeaders(), false, false);
    QList<ZqThermalRow> rows;
    m_table->getTableData(rows);
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].size() > AlarmTypeColumn) {
            rows[r][TypeColumn].options = shapeOptions(r);
            rows[r][AlarmTypeColumn].options = alarmTypeOptions();
        }
    }
    setRowsLoading(rows);
}

void ThermalAreaConfigureWiget::setRowsLoading(const QList<ZqThermalRow> &rows)
{
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    m_table->setTableData(rows);
    loading.stopLoadding();
}

void ThermalAreaConfigureWiget::setVideoWin(ThermalVideoWin *videoWin)
{
    m_videoWin = videoWin;
}

// Only the first group is used, and an empty response leaves table, mode and areas as they were.
// m_working is set before the table is filled, so a selection change during filling already finds
// the new areas.
void ThermalAreaConfigureWiget::setThermalAreaInfo(const OstrelGetThermalAreaInfoResponseMessage &response)
{
    if (response.entries.empty())
        return;
    const OstrelThermalTemperatureParam &group = response.entries.front();
    m_measureMode = group.measure_mode;
    m_paramReserved = group.param_reserved;
    m_loaded = group.areas;
    m_working = m_loaded;
    showMeasureMode();
    if (m_videoWin)
        m_videoWin->clearArea(true);
    m_table->setTableData(areasToRows(m_working));
}

// Creates one row per area in the same order. The id travels as the text of the first check cell,
// and values are written with two decimals: 36.456 becomes 36.46, which is also what is collected
// later if left alone.
QList<ZqThermalRow> ThermalAreaConfigureWiget::areasToRows(const std::vector<ST_ThermalAreaEntry> &areas) const
{
    QList<ZqThermalRow> rows;
    for (int i = 0; i < int(areas.size()); ++i) {
        const ST_ThermalAreaEntry &area = areas.at(size_t(i));
        ZqThermalRow row;
        ZqTableThrmalData use = cellOf(ZqTableThrmalData::Check, QString::number(area.area_id));
        use.isChecked = area.in_use == 1;
        row << use << cellOf(ZqTableThrmalData::Text, QString::fromStdString(area.area_name));
        ZqTableThrmalData shape = cellOf(ZqTableThrmalData::Combo, QString::number(area.shape_type));
        shape.options = shapeOptions(i);
        ZqTableThrmalData alarmType = cellOf(ZqTableThrmalData::Combo, QString::number(area.alarm_type));
        alarmType.options = alarmTypeOptions();
        row << shape << alarmType;
        for (float value : { area.warning_value, area.alarm_value, area.emissivity, area.distance })
            row << cellOf(ZqTableThrmalData::Text, QString::number(double(value), 'f', 2));
        ZqTableThrmalData alarm = cellOf(ZqTableThrmalData::Check, QString());
        alarm.isChecked = area.alarm_enable == 1;
        row << alarm;
        rows << row;
    }
    return rows;
}

// Reverses areasToRows() except for the points, which stay empty for getThermalAreaInfo() to fill.
// Text that is not a number yields 0.
std::vector<ST_ThermalAreaEntry> ThermalAreaConfigureWiget::rowsToAreas(const QList<ZqThermalRow> &rows) const
{
    std::vector<ST_ThermalAreaEntry> areas;
    for (const ZqThermalRow &row : rows) {
        // Ends at the first short row; skipping it would shift later areas against their table
        // rows and m_working.
        if (row.size() < ColumnCount)
            break;
        ST_ThermalAreaEntry area; // no-value members
        area.area_id = row.at(UseColumn).text.toInt();
        area.area_name = row.at(IdColumn).text.toStdString();
        area.shape_type = row.at(TypeColumn).text.toInt();
        area.alarm_type = row.at(AlarmTypeColumn).text.toInt();
        area.warning_value = row.at(WarningColumn).text.toFloat();
        area.alarm_value = row.at(AlarmColumn).text.toFloat();
        area.emissivity = row.at(EmissivityColumn).text.toFloat();
        area.distance = row.at(DistanceColumn).text.toFloat();
        area.in_use = row.at(UseColumn).isChecked ? 1 : 0;
        area.alarm_enable = row.at(AlarmFlagColumn).isChecked ? 1 : 0;
        areas.push_back(area);
    }
    return areas;
}

// Returns the first problem in row order and leaves param untouched unless the result is Ok. New
// vertices of the selected row can already be stored in m_working when a later check fails.
int ThermalAreaConfigureWiget::getThermalAreaInfo(OstrelThermalTemperatureParam &param)
{
    const int selected = m_table->currentRow();
    // Without a preview nothing counts as drawn.
    QVector<QPolygonF> drawn;
    if (m_videoWin)
        m_videoWin->getPolygons(drawn);
    QList<ZqThermalRow> rows;
    m_table->getTableData(rows);
    std::vector<ST_ThermalAreaEntry> areas = rowsToAreas(rows);
    for (int i = 0; i < int(areas.size()); ++i) {
        ST_ThermalAreaEntry &area = areas[size_t(i)];
        // Only the selected row, when in use and not row 0, takes its vertices from the preview.
        // Other rows keep those in m_working.
        if (selected != 0 && i == selected && area.in_use == 1) {
            if (drawn.isEmpty() || drawn.first().isEmpty())
                return NothingDrawn;
            area.points = polygonToPoints(drawn.first());
            if (i < int(m_working.size()))
                m_working[size_t(i)].points = area.points;
        } else if (i < int(m_working.size())) {
            area.points = m_working.at(size_t(i)).points;
        }
        // Warning must lie strictly below alarm: 38.00 and 38.00 are refused, 37.50 and 38.00
        // pass. Rows not in use are checked too.
        if (area.warning_value * 100.0f >= area.alarm_value * 100.0f)
            return WarningNotBelowAlarm;
        // Accepts 0.10 to 0.99 inclusive: 0.95 becomes 95 and passes, 1.00 becomes 100 and is
        // refused.
        const float emissivity = area.emissivity * 100.0f;
        if (emissivity < 10.0f || emissivity > 99.0f)
            return EmissivityOutOfRange;
        if (area.in_use == 1) {
            const size_t count = area.points.size();
            // A point may have one vertex at most, a line needs exactly two and a polygon three or
            // more; a line with three is refused. Rectangles are not tested here.
            if ((area.shape_type == PointShape && count > 1) || (area.shape_type == LineShape && count != 2)
                || (area.shape_type == PolygonShape && count < 3))
                return ShapeDoesNotFit;
        }
    }
    param.measure_mode = m_measureMode;
    param.param_reserved = m_paramReserved;
    param.areas = areas;
    return Ok;
}

int ThermalAreaConfigureWiget::drawModeOf(int shapeType)
{
    switch (shapeType) {
    case PointShape:
        return 101;
    case LineShape:
        return 102;
    case PolygonShape:
        return 104;
    default:
        return 0;
    }
}

// Old shapes go first, so the new mode starts on an empty preview. For a type to which
// drawModeOf() gives 0, the preview is cleared but no new mode is set.
void ThermalAreaConfigureWiget::prepareDrawing(int shapeType)
{
    if (!m_videoWin)
        return;
    m_videoWin->clearArea(true);
    if (const int mode = drawModeOf(shapeType))
        m_videoWin->setDrawMode(mode);
}

// Row 0 and a missing selection leave the preview as it is. The shape type is read from the table
// cell, so a type just chosen counts, while the in-use flag and points come from m_working.
void ThermalAreaConfigureWiget::slot_SelectRowIndex()
{
    const int row = m_table->currentRow();
    if (row <= 0 || row >= int(m_working.size()))
        return;
    ZqTableThrmalData shape;
    m_table->getCellData(row, TypeColumn, shape);
    prepareDrawing(shape.text.toInt());
    const ST_ThermalAreaEntry &area = m_working.at(size_t(row));
    if (area.in_use == 1 && m_videoWin && !area.points.empty()) {
        m_videoWin->setPolygons({ pointsToPolygon(area.points) });
        m_videoWin->refreshTransparentRect();
    }
}

// Picking another type clears the drawing on the preview. The points in m_working stay until
// getThermalAreaInfo() replaces them.
void ThermalAreaConfigureWiget::slot_SelectShapeIndex(int row, int column, int value)
{
    if (column != TypeColumn || row == 0 || row >= int(m_working.size()))
        return;
    prepareDrawing(value);
}

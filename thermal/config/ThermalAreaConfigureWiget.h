#pragma once

#include "BaseWidget.h"
#include "ThermalVideoWin.h"
#include "ZqTableRecords.h"
#include "ZqTableThrmalData.h"

#include <OstrelMessages.h>

#include <QPointer>
#include <QPolygonF>

#include <vector>

class QLabel;
class ZqThermalTableView;

// The measuring areas of one thermal channel: a table row per area (use,
// id, shape, alarm type, warning and alarm values, emissivity, distance,
// alarm flag) beside the preview on which the selected area's shape is shown
// and redrawn. Row 0 is the fixed full-view rectangle: never drawn, never
// taken from the preview. The frame loads the page from the area answer and
// asks it for the group to write, which checks the rows first. Points are in
// whole percent of the preview's overlay. GUI thread only.
class ThermalAreaConfigureWiget : public BaseWidget
{
    Q_OBJECT

public:
    // What getThermalAreaInfo finds wrong.
    enum Result {
        Ok = 0,
        NothingDrawn = -1, // the selected used area has no shape on the preview
        WarningNotBelowAlarm = -2,
        EmissivityOutOfRange = -3, // outside 0.10 to 0.99
        ShapeDoesNotFit = -4, // a used area's points do not fit its shape type
    };
    enum Column { UseColumn, IdColumn, TypeColumn, AlarmTypeColumn, WarningColumn, AlarmColumn,
        EmissivityColumn, DistanceColumn, AlarmFlagColumn, ColumnCount };
    enum Shape { PointShape = 1, LineShape = 2, RectangleShape = 3, PolygonShape = 4 };

    explicit ThermalAreaConfigureWiget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    void setVideoWin(ThermalVideoWin *videoWin);
    ThermalVideoWin *videoWin() const { return m_videoWin; }
    void setThermalAreaInfo(const OstrelGetThermalAreaInfoResponseMessage &response);
    // Fills the group of the write request and returns Ok, or the first
    // fault (a Result) without changing any row.
    int getThermalAreaInfo(OstrelThermalTemperatureParam &param);

    ZqThermalTableView *table() const { return m_table; }
    const std::vector<ST_ThermalAreaEntry> &workingAreas() const { return m_working; }
    int measureMode() const { return m_measureMode; }

    static int drawModeOf(int shapeType);

public slots:
    void slot_SelectRowIndex();
    void slot_SelectShapeIndex(int row, int column, int value);

private:
    QList<ZqTableColumn> organizeHeaders() const;
    QList<ZqThermalRow> areasToRows(const std::vector<ST_ThermalAreaEntry> &areas) const;
    std::vector<ST_ThermalAreaEntry> rowsToAreas(const QList<ZqThermalRow> &rows) const;
    QMap<QString, QString> shapeOptions(int row) const;
    QMap<QString, QString> alarmTypeOptions() const;
    void showMeasureMode();
    void setRowsLoading(const QList<ZqThermalRow> &rows);
    // Clears the overlay and sets the draw mode of that shape type.
    void prepareDrawing(int shapeType);

    ZqThermalTableView *m_table = nullptr;
    QLabel *m_measureText = nullptr;
    QLabel *m_measureModeText = nullptr;
    QLabel *m_explainText = nullptr;
    QPointer<ThermalVideoWin> m_videoWin;
    int m_measureMode = -99999;
    int m_paramReserved = -99999;
    std::vector<ST_ThermalAreaEntry> m_loaded;
    std::vector<ST_ThermalAreaEntry> m_working;
};

#pragma once

#include "ZqDialog.h"

#include <QuorRecords.h>

#include <array>

class QComboBox;
class ZqSwitchControl;

// The editor of the four image schemes' time segments: one table row per
// scheme with its start, end and on/off switch. Every change of a row is
// reported at once with the row (0 to 3) and its segment; Cancel puts the
// rows that differ from the stored segments back and reports them again.
// GUI thread only.
class SensorSchemeWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit SensorSchemeWidget(QWidget *parent = nullptr);

    void setSensorMode(int mode);
    void setScheme1Param(OstrelTimeSegmentParam segment) { setSchemeParam(0, segment); }
    void setScheme2Param(OstrelTimeSegmentParam segment) { setSchemeParam(1, segment); }
    void setScheme3Param(OstrelTimeSegmentParam segment) { setSchemeParam(2, segment); }
    void setScheme4Param(OstrelTimeSegmentParam segment) { setSchemeParam(3, segment); }
    // Scheme 1 to 4; any other number leaves the record as it is.
    void getSchemeParam(OstrelTimeSegmentParam &segment, int scheme) const;

signals:
    void signal_TimeSegmentChanged(int row, OstrelTimeSegmentParam segment);

public slots:
    void slot_close(bool checked = false);
    // The changes are on the device already: OK only closes the editor.
    void slot_ok(bool checked = false);
    void slot_clear(bool checked = false);

protected:
    void initForm() override;
    void initTranslation() override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Row {
        QComboBox *startHour = nullptr;
        QComboBox *startMinute = nullptr;
        QComboBox *endHour = nullptr;
        QComboBox *endMinute = nullptr;
        ZqSwitchControl *switchControl = nullptr;
    };
    void setSchemeParam(int row, const OstrelTimeSegmentParam &segment);
    OstrelTimeSegmentParam rowSegment(int row) const;
    void reportRow(int row);

    std::array<Row, 4> m_rows {};
    std::array<OstrelTimeSegmentParam, 4> m_stored {};
};

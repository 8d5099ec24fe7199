#pragma once

#include "BaseWidget.h"

class CalendarWidget;
class PictureFlow;
class ZqCalendarWidget;
class ZqCheckboxComboBox;

// The second gallery page: combo boxes, pickers and calendars, switches,
// the picture flow, small widgets, library trees and the side tool box with
// sample pages. After the first show it opens the combo pop-up and both
// pickers, and keeps the picture flow moving.
class GalleryPickersWindow : public BaseWidget
{
    Q_OBJECT

public:
    explicit GalleryPickersWindow(QWidget *parent = nullptr);

    void doAfterWidgetShow() override;

private:
    QWidget *buildFilters();
    QWidget *buildSmallWidgets();
    QWidget *buildTrees();
    QWidget *buildToolBox();
    QWidget *buildPictureFlow();
    void moveFlow();

    ZqCheckboxComboBox *m_combo = nullptr;
    ZqCalendarWidget *m_rangePicker = nullptr;
    CalendarWidget *m_popup = nullptr;
    PictureFlow *m_flow = nullptr;
    bool m_isFlowMovingRight = true;
};

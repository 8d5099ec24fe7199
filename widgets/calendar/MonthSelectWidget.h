#pragma once

#include "YearSelectBaseWidget.h"

// The twelve months; the given month is marked. The year is not used.
class MonthSelectWidget : public YearSelectBaseWidget
{
    Q_OBJECT

public:
    using YearSelectBaseWidget::YearSelectBaseWidget;
    void initSelectItems(int year, int month) override;
};

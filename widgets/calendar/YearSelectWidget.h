#pragma once

#include "YearSelectBaseWidget.h"

// Twelve consecutive years from the first year; the current year is marked.
class YearSelectWidget : public YearSelectBaseWidget
{
    Q_OBJECT

public:
    using YearSelectBaseWidget::YearSelectBaseWidget;
    void initSelectItems(int firstYear, int currentYear) override;
};

/*
 * Puts the current year in the caption entry and twelve years after it: first year 2020 gives 2020
 * to 2031.
 */
#include "YearSelectWidget.h"

void YearSelectWidget::initSelectItems(int firstYear, int currentYear)
{
    QList<SelectItem> items { { QString::number(currentYear), currentYear, false } };
    for (int year = firstYear; year < firstYear + kEntryCount - 1; ++year)
        items.append({ QString::number(year), year, year == currentYear });
    setSelectItems(items);
}

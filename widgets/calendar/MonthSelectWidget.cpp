/*
 * Builds the month grid's items: the given month first, unmarked, then the months in order, the
 * given one marked.
 */
#include "MonthSelectWidget.h"

void MonthSelectWidget::initSelectItems(int, int month)
{
    const QString suffix = tr("TK_Month");
    QList<SelectItem> items { { QString::number(month) + suffix, month, false } };
    for (int m = 1; m < kEntryCount; ++m)
        items.append({ QString::number(m) + suffix, m, m == month });
    setSelectItems(items);
}

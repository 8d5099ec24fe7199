#include "StatisticsPages.h"

#include "DataStaticsWidget.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "NeighbourRegistry.h"
#include "StatisticalDataWidget.h"

void registerStatisticsPages()
{
    FunctionPageRegistry::registerPage(DataStatistic, [] { return new DataStaticsWidget; });
    // The snapshot figures of the intelligent preview. Arguments: none; the
    // widget is made under the given parent and refreshes itself until its
    // doBeforeWidgetClose.
    NeighbourRegistry::registerNeighbour(QString::fromLatin1(NeighbourRegistry::StatisticsWidget),
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new StatisticalDataWidget(parent); });
}

#include "RegisterPlatePages.h"

#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "LicensePlateComparison.h"
#include "NeighbourRegistry.h"
#include "PersonAndLicensePlate.h"

void registerPlatePages()
{
    FunctionPageRegistry::registerPage(AIPersonManagement, [] { return new PersonAndLicensePlate; });
    // The plate strategies as a tab of the strategy configuration page: no
    // arguments; the page calls slot_tabchange() when it is hidden.
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::LicensePlateComparison),
        [](QWidget *parent, const QVariantList &) { return new LicensePlateComparison(parent); });
}

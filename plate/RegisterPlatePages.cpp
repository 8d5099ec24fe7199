#include "RegisterPlatePages.h"

#include "AiSearchWidget.h"
#include "AlarmSearchNeighbours.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "LicensePlateComparison.h"
#include "LicensePlateAlmRetrieval.h"
#include "LicensePlateRecognition.h"
#include "NeighbourRegistry.h"
#include "PersonAndLicensePlate.h"

void registerPlatePages()
{
    FunctionPageRegistry::registerPage(AIPersonManagement, [] { return new PersonAndLicensePlate; });
    // The plate strategies as a tab of the strategy configuration page: no
    // arguments; the page calls slot_tabchange() when it is hidden.
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::LicensePlateComparison),
        [](QWidget *parent, const QVariantList &) { return new LicensePlateComparison(parent); });
    FunctionPageRegistry::registerPage(LicensePlateDiscern, [] { return new LicensePlateRecognition; });
    // The alarm search's kind 5: made with the frame as parent, no arguments.
    NeighbourRegistry::registerNeighbour(QLatin1String(AlarmSearchNeighbours::LicensePlateAlmRetrieval),
        [](QWidget *parent, const QVariantList &) { return new LicensePlateAlmRetrieval(parent); });
    // The plate snapshot search, AI search's third tab: made without a
    // parent (the frame adopts it), no arguments.
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::LicensePlateSearch),
        [](QWidget *parent, const QVariantList &) { return new AiSearchWidget(parent); });
}

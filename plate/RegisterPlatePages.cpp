#include "RegisterPlatePages.h"

#include "AlarmSearchNeighbours.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "LicensePlateAlmRetrieval.h"
#include "LicensePlateRecognition.h"
#include "NeighbourRegistry.h"
#include "PersonAndLicensePlate.h"

void registerPlatePages()
{
    FunctionPageRegistry::registerPage(AIPersonManagement, [] { return new PersonAndLicensePlate; });
    FunctionPageRegistry::registerPage(LicensePlateDiscern, [] { return new LicensePlateRecognition; });
    // The alarm search's kind 5: made with the frame as parent, no arguments.
    NeighbourRegistry::registerNeighbour(QLatin1String(AlarmSearchNeighbours::LicensePlateAlmRetrieval),
        [](QWidget *parent, const QVariantList &) { return new LicensePlateAlmRetrieval(parent); });
}

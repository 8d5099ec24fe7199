#include "RegisterPlatePages.h"

#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "PersonAndLicensePlate.h"

void registerPlatePages()
{
    FunctionPageRegistry::registerPage(AIPersonManagement, [] { return new PersonAndLicensePlate; });
}

/*
 * Registers a factory that creates a new DevManageWidget on each call.
 */
#include "RegisterDevicePages.h"

#include "DevManageWidget.h"
#include "FunctionPageRegistry.h"

void registerDevicePages()
{
    FunctionPageRegistry::registerPage(DevManager, []() -> BaseWidget * { return new DevManageWidget; });
}

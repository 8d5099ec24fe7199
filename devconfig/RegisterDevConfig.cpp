#include "RegisterDevConfig.h"

#include "DevConfigWidget.h"
#include "FunctionPageRegistry.h"

#include "Node.h"

void registerDevConfigPages()
{
    registerNodeMetaTypes();
    FunctionPageRegistry::registerPage(DeviceConfiguration, [] { return new DevConfigWidget; });
}

#include "LiveViewPages.h"

#include "DeviceWidget.h"
#include "ToolBoxPageRegistry.h"

void registerLiveViewPages()
{
    ToolBoxPageRegistry::registerPage(
        ToolBoxPageRegistry::DevicePage, [](QWidget *parent) { return new DeviceWidget(parent); });
}

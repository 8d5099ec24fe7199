/*
 * Gives the live view's registry one factory per PTZ tool, each call making a new widget under the
 * given parent; it must run before the registry is asked for these tools.
 */
#include "RegisterPtzTools.h"

#include "FisheyeToolWidget.h"
#include "PTZControlWidget.h"
#include "PanoramaToolWidget.h"

#include <LiveViewToolRegistry.h>

void registerPtzTools()
{
    LiveViewToolRegistry::registerTool(
        LiveViewToolRegistry::PtzPanelTool, [](QWidget *parent) { return new PTZControlWidget(parent); });
    LiveViewToolRegistry::registerTool(
        LiveViewToolRegistry::FourEyeTool, [](QWidget *parent) { return new PanoramaToolWidget(parent); });
    LiveViewToolRegistry::registerTool(
        LiveViewToolRegistry::FishEyeTool, [](QWidget *parent) { return new FisheyeToolWidget(parent); });
}

/*
 * Registers factories rather than widgets, so a page is built when its factory is called.
 */
#include "LiveViewPages.h"

#include "DeviceWidget.h"
#include "FunctionPageRegistry.h"
#include "LiveViewWidget.h"
#include "OperatorWidget.h"
#include "ToolBoxPageRegistry.h"

void registerLiveViewPages()
{
    // This page is created without a parent, while the tool box pages below receive theirs from
    // the caller.
    FunctionPageRegistry::registerPage(1, [] { return new LiveViewWidget; });
    ToolBoxPageRegistry::registerPage(
        ToolBoxPageRegistry::DevicePage, [](QWidget *parent) { return new DeviceWidget(parent); });
    ToolBoxPageRegistry::registerPage(
        ToolBoxPageRegistry::OperatorPage, [](QWidget *parent) { return new OperatorWidget(parent); });
}

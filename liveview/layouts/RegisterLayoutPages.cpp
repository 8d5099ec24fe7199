/*
 * Gives each registry a factory that builds its page when the factory is called, so registering
 * creates no widget yet.
 */
#include "RegisterLayoutPages.h"

#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "LayoutManage.h"
#include "Layoutwidget.h"
#include "ToolBoxPageRegistry.h"

void registerLayoutPages()
{
    ToolBoxPageRegistry::registerPage(
        ToolBoxPageRegistry::LayoutPage, [](QWidget *parent) { return new Layoutwidget(parent); });
    FunctionPageRegistry::registerPage(LayoutManager, [] { return new LayoutManage; });
}

/*
 * Hands the configuration page a factory that builds the recorder frame under its parent.
 */
#include "RegisterRecorderConfig.h"

#include "DevConfigFrameRegistry.h"
#include "FormNvrAndDvrConfigSetWidget.h"

void registerRecorderConfigPages()
{
    DevConfigFrameRegistry::registerRecorderFrame(
        [](QWidget *parent) { return new FormNvrAndDvrConfigSetWidget(parent); });
}

#include "DevConfigFrameRegistry.h"

#include "RecorderConfigFrame.h"

namespace DevConfigFrameRegistry {

namespace {

RecorderFrameFactory &recorderFactory()
{
    static RecorderFrameFactory factory;
    return factory;
}

UpgradeDialogHooks &upgradeHooks()
{
    static UpgradeDialogHooks hooks;
    return hooks;
}

} // namespace

void registerRecorderFrame(RecorderFrameFactory factory)
{
    recorderFactory() = std::move(factory);
}

bool hasRecorderFrame()
{
    return bool(recorderFactory());
}

RecorderConfigFrame *createRecorderFrame(QWidget *parent)
{
    return recorderFactory() ? recorderFactory()(parent) : nullptr;
}

void registerUpgradeDialog(UpgradeDialogHooks hooks)
{
    upgradeHooks() = std::move(hooks);
}

bool hasUpgradeDialog()
{
    return bool(upgradeHooks().create);
}

QWidget *createUpgradeDialog()
{
    return upgradeHooks().create ? upgradeHooks().create() : nullptr;
}

void setUpgradeDevice(QWidget *dialog, const OstrelDevice &device)
{
    if (dialog && upgradeHooks().setDevice)
        upgradeHooks().setDevice(dialog, device);
}

} // namespace DevConfigFrameRegistry

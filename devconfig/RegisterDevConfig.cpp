/*
 * Hands the program's registries the video sub-window kind, the configuration page and the upgrade
 * dialog, as factories rather than finished widgets.
 */
#include "RegisterDevConfig.h"

#include "DevConfigFrameRegistry.h"
#include "DevConfigVideoSubWin.h"
#include "DevConfigWidget.h"
#include "DeviceUpgradeDlg.h"
#include "FunctionPageRegistry.h"
#include "VideoSubWinRegistry.h"

#include "Node.h"

void registerDevConfigPages()
{
    registerNodeMetaTypes();
    VideoSubWinRegistry::registerKind(16, [](QWidget *parent) -> VideoSubWin * { return new DevConfigVideoSubWin(parent); });
    FunctionPageRegistry::registerPage(DeviceConfiguration, [] { return new DevConfigWidget; });
    // The information page's Upgrade button opens device management's dialog.
    DevConfigFrameRegistry::registerUpgradeDialog({ [] { return new DeviceUpgradeDlg(nullptr); },
        [](QWidget *dialog, const OstrelDevice &device) {
            // The dialog comes back as a plain QWidget; the cast holds because the factory beside
            // it makes a DeviceUpgradeDlg.
            static_cast<DeviceUpgradeDlg *>(dialog)->setDevice(device);
        } });
}

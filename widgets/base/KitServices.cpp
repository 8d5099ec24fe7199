#include "KitServices.h"

#include "AppConfigHelper.h"


namespace {

QString configuredVendor()
{
    return AppConfigHelper::getInstance()->getGlobalConfig().Vender;
}

KitServices::WindowTitleProvider &titleProvider()
{
    static KitServices::WindowTitleProvider provider = configuredVendor;
    return provider;
}

KitServices::DeviceStateLookup &stateLookup()
{
    static KitServices::DeviceStateLookup lookup;
    return lookup;
}

} // namespace

namespace KitServices {

void setWindowTitleProvider(WindowTitleProvider provider)
{
    titleProvider() = provider ? std::move(provider) : WindowTitleProvider(configuredVendor);
}

QString windowTitle()
{
    return titleProvider()();
}

void setDeviceStateLookup(DeviceStateLookup lookup)
{
    stateLookup() = std::move(lookup);
}

std::optional<int> deviceState(int deviceId)
{
    if (!stateLookup())
        return std::nullopt;
    return stateLookup()(deviceId);
}

} // namespace KitServices

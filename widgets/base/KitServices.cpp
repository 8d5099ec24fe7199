/*
 * Keeps each borrowed service in a std::function created on first access, whether a setter or a
 * call comes first. Setters assign through the returned reference and calls read the same object,
 * so a replacement counts from the next call.
 */
#include "KitServices.h"

#include "AppConfigHelper.h"
#include "QSystem.h"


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

KitServices::QuitRequest &quitRequest()
{
    static KitServices::QuitRequest request;
    return request;
}

} // namespace

namespace KitServices {

void setQuitRequest(QuitRequest request)
{
    quitRequest() = std::move(request);
}

void requestQuit()
{
    if (quitRequest())
        quitRequest()();
    else
        QSystem::quitApplication();
}

void setWindowTitleProvider(WindowTitleProvider provider)
{
    // windowTitle calls the provider unchecked, and an empty std::function throws when called, so
    // null is swapped for the default here.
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

#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the widget kit takes from the layers around it. The kit does not link
// the platform client, which installs its services here at start; until a
// service is installed the kit uses the default named at its setter, so the
// kit and its tests run on their own.
// GUI thread only; install before the first widget uses a service.
namespace KitServices {

// The title every shown page and dialog takes, asked anew on every show.
// Default (also after installing null): Vender of CU.ini's Global group.
using WindowTitleProvider = std::function<QString()>;
void setWindowTitleProvider(WindowTitleProvider provider);
QString windowTitle();

// The online state of a device by id: 1 is online; nullopt for a device the
// platform does not know. Default: every device is unknown.
using DeviceStateLookup = std::function<std::optional<int>(int deviceId)>;
void setDeviceStateLookup(DeviceStateLookup lookup);
std::optional<int> deviceState(int deviceId);

// Ends the program the way the operator's quit does, without asking: the
// logout log, the open tabs saved, the quit tasks, the grace time. The shell
// installs its first window's quit; default (also after installing null):
// QSystem::quitApplication.
using QuitRequest = std::function<void()>;
void setQuitRequest(QuitRequest request);
void requestQuit();

} // namespace KitServices

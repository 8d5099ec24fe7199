#pragma once

// Hands the device-management page (function 3) to the page registry.
// Called once by the program's start-up, before the main window exists.
void registerDevicePages();

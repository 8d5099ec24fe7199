#pragma once

#include <vector>

// What the window factory asks of a device-configuration preview window
// with a drawing overlay (areas, lines): re-fit the overlay to the window's
// place on the screen, and hand it a value or a list. A window without an
// overlay does nothing.
class ConfigOverlayWindow
{
public:
    virtual ~ConfigOverlayWindow() = default;
    virtual void refreshTransparentRect() = 0;
    virtual void setOverlayValue(void *value) = 0;
    virtual void setOverlayList(std::vector<int> list) = 0;
};

#pragma once

#include "BaseWidget.h"

class OstrelChannel;

// What the channel configuration area needs of the thermal camera
// configuration frame, hosted on its infrared thermal tab. Thermal
// screening registers the frame through DevConfigFrameRegistry; without a
// registration the tab does not exist.
class ThermalConfigFrame : public BaseWidget
{
    Q_OBJECT

public:
    using BaseWidget::BaseWidget;

    // The widget over which the frame's result toasts appear.
    virtual void setTipParent(QWidget *parent) = 0;
    // Takes the channel and reloads its current page; null is ignored.
    virtual void setChannel(OstrelChannel *channel) = 0;
    // Writes the settings of its current page and shows the outcome.
    virtual void applyConfig() = 0;
    // Stops its previews and clears their drawn areas.
    virtual void stopPreview() = 0;
    // Re-fits the overlays of those of its previews that are visible.
    virtual void refreshOverlay() = 0;
};

#pragma once

#include "BaseWidget.h"
#include "Node.h"

class OstrelChannel;
class OstrelGetDeviceBaseParamResponseMessage;

// What the device information page needs of the recorder configuration
// frame, shown in place of the channel configuration area while a recorder
// is chosen. The recorder configuration registers its frame through
// DevConfigFrameRegistry. The frame has no restore-defaults slot.
class RecorderConfigFrame : public BaseWidget
{
    Q_OBJECT

public:
    using BaseWidget::BaseWidget;

    // Adapts the frame's tabs to the device's base parameters (never null).
    virtual void updateTabsFromBaseParam(OstrelGetDeviceBaseParamResponseMessage *baseParam) = 0;

public slots:
    // The chosen recorder's channel (null for a recorder without channels)
    // and the node chosen in the tree.
    virtual void treeItemDoubleClickedSlot(OstrelChannel *channel, Node node) = 0;
    // Apply of the current tab.
    virtual void applyChangeSlot(bool checked) = 0;

signals:
    void hideOrShowDefaultConfigSignal(bool isShown);
};

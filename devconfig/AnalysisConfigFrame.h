#pragma once

#include "BaseWidget.h"

class OstrelChannel;

// What the channel configuration area needs of the intelligent-analysis
// page, hosted on its intelligent-analysis tab. The intelligent rules
// register the page through DevConfigFrameRegistry; without a registration
// the tab does not exist.
class AnalysisConfigFrame : public BaseWidget
{
    Q_OBJECT

public:
    using BaseWidget::BaseWidget;

    // The channel to configure (never null); the page reloads its rule.
    virtual void setConfigParm(OstrelChannel *channel) = 0;
    // Sends the current rule's parameters; the page reports the outcome
    // through showMessageInfo.
    virtual void saveConfig() = 0;
    // Re-fits its preview's drawing overlay when that preview is visible.
    virtual void refreshVideoOverlay() = 0;

signals:
    // A text for the owner to show; isError non-zero marks an error.
    void showMessageInfo(const QString &text, const int &isError);
};

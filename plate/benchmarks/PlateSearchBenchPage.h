#pragma once

#include "AiSearchWidget.h"
#include "KptClient.h"
#include "ZqTreeView.h"

#include <QLatin1String>

// The plate search page for the benchmarks: shown with its device tree
// filled, noting when a search says it is finished, and able to tick one
// camera.
class PlateSearchBenchPage : public AiSearchWidget
{
public:
    PlateSearchBenchPage()
    {
        setStartDelayForTest(10);
        resize(1400, 800);
        show();
        setFirstShowFlag(false);
        doAfterWidgetShow();
    }
    void setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind) override
    {
        isFinished = isFinished || text == QLatin1String("TK_SearchFinished");
        AiSearchWidget::setTips(text, kind);
    }
    // Ticks the camera of a channel uid and nothing else.
    bool tick(const QString &channelUid)
    {
        const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(channelUid.toStdString());
        QVector<Node> nodes;
        treeView()->getAllItemData(nodes);
        bool isFound = false;
        for (Node &node : nodes) {
            node.checked = channel && node.type != 0 && node.id == channel->get_id();
            isFound = isFound || node.checked;
        }
        treeView()->updateItemCheckState(nodes);
        return isFound;
    }
    bool isFinished = false;
};

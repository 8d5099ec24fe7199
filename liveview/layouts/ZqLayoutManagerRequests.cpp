// The request operations of the layout store (ZqLayoutManager.h). They live
// here, above the platform client, so that the record library below the
// request managers stays free of it.
#include "ZqLayoutManager.h"

#include "KPTClientLayoutManager.h"

int ZqLayoutManager::getLayoutList(QVector<ZqLayoutInfo> &layouts)
{
    const int result = KPTClientLayoutManager::getInstance()->listLayout(*this);
    layouts = cachedLayouts();
    return result;
}

int ZqLayoutManager::requestAddLayout(ZqLayoutInfo &layout, const int &functionId)
{
    return KPTClientLayoutManager::getInstance()->addLayout(layout, functionId);
}

int ZqLayoutManager::requestDeleteLayouts(const QVector<ZqLayoutInfo> &layouts)
{
    const int result = KPTClientLayoutManager::getInstance()->deleteLayout(layouts);
    if (result == 0 && !layouts.isEmpty())
        emit deleteLayoutInfo(layouts);
    return result;
}

int ZqLayoutManager::requestUpdateLayout(const ZqLayoutInfo &layout)
{
    const int result = KPTClientLayoutManager::getInstance()->updateLayout(layout);
    if (result == 0)
        emit updateLayoutInfo(layout);
    return result;
}

#include "ZqLayoutManager.h"

ZqLayoutManager *ZqLayoutManager::getInstance()
{
    static ZqLayoutManager instance;
    return &instance;
}

void ZqLayoutManager::clearCachedLayouts()
{
    m_objLayouts.clear(); // keeps the capacity unless shared
}

void ZqLayoutManager::appendCachedLayout(const ZqLayoutInfo &layout)
{
    m_objLayouts.append(layout);
}

#include "ZqLayoutManager.h"

ZqLayoutManager::ZqLayoutManager()
{
    // The records travel in signals and in list items' data, also queued.
    qRegisterMetaType<LayoutinfoStruct>("LayoutinfoStruct");
    qRegisterMetaType<QVector<LayoutinfoStruct>>("QVector<LayoutinfoStruct>");
    qRegisterMetaType<ZqLayoutInfo>("ZqLayoutInfo");
    qRegisterMetaType<QVector<ZqLayoutInfo>>("QVector<ZqLayoutInfo>");
}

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

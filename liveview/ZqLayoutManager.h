#pragma once

#include "ZqLayoutInfo.h"

#include <QObject>
#include <QVector>

// The live view's layout store: the layouts as the platform last listed them.
// The layout requests refill the list; pages read copies of it. GUI thread
// only.
class ZqLayoutManager : public QObject
{
    Q_OBJECT

public:
    static ZqLayoutManager *getInstance();

    // Empties the list, keeping its capacity for the next listing.
    void clearCachedLayouts();
    void appendCachedLayout(const ZqLayoutInfo &layout);
    QVector<ZqLayoutInfo> cachedLayouts() const { return m_objLayouts; }

private:
    ZqLayoutManager() = default;

    QVector<ZqLayoutInfo> m_objLayouts;
};

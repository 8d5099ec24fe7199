#pragma once

#include "ZqLayoutInfo.h"

#include <QObject>
#include <QVector>

// The live view's layout store: the layouts as the platform last listed them,
// and the one road by which pages list, add, change and delete layouts.
// Successful changes are announced, so that every open layout list follows
// them without asking the platform again: an add by the platform client's
// layout manager (addLayoutInfo, with the adding page's function id),
// updates and deletes by this store's own signals.
//
// The request operations are defined in liveview/layouts/
// (corvane_liveview_layouts), which links the platform client; a program
// that calls them links that library. Results are the platform's codes,
// 0 for success; the store logs nothing itself (the platform client does).
// GUI thread only: every request blocks until the platform answers.
class ZqLayoutManager : public QObject
{
    Q_OBJECT

public:
    static ZqLayoutManager *getInstance();

    // Lists the user's layouts. On success the cache becomes the platform's
    // list; on failure (-1) it keeps the last successful list (empty before
    // any). Either way `layouts` becomes a copy of the cache.
    int getLayoutList(QVector<ZqLayoutInfo> &layouts);
    // Stores a new layout. On success the new id is written into `layout` and
    // the platform client's layout manager has emitted
    // addLayoutInfo(layout, functionId) before this returns. The cache is
    // left unchanged.
    int requestAddLayout(ZqLayoutInfo &layout, const int &functionId);
    // Deletes the layouts (one request with all their ids, sent even when the
    // list is empty); emits deleteLayoutInfo on success with a non-empty list.
    int requestDeleteLayouts(const QVector<ZqLayoutInfo> &layouts);
    // Sends the whole layout; emits updateLayoutInfo on success.
    int requestUpdateLayout(const ZqLayoutInfo &layout);

    // Empties the list, keeping its capacity for the next listing.
    void clearCachedLayouts();
    void appendCachedLayout(const ZqLayoutInfo &layout);
    QVector<ZqLayoutInfo> cachedLayouts() const { return m_objLayouts; }

signals:
    void updateLayoutInfo(const ZqLayoutInfo &layout);
    void deleteLayoutInfo(const QVector<ZqLayoutInfo> &layouts);

private:
    ZqLayoutManager();

    QVector<ZqLayoutInfo> m_objLayouts;
};

#pragma once

#include "CuKPTClientManager.h"

#include <QVector>

class ZqLayoutInfo;
class ZqLayoutManager;

// The operator's saved live-view layouts on the platform: add, delete, list
// and update, converting between the live view's layout record and the
// platform's. Only the last result of the base is used. No meta-object of
// its own: the one signal, addLayoutInfo, is the base's.
//
// Threads: GUI thread only; every call blocks until the SDK answers.
class KPTClientLayoutManager : public CuKPTClientManager
{
public:
    static KPTClientLayoutManager *getInstance();

    // Stores a new layout for the current user. On success the new id is
    // written into `layout` and addLayoutInfo(layout, tag) is emitted.
    // Returns 0, the SDK's code, or the negative id of a refused add.
    int addLayout(ZqLayoutInfo &layout, const int &tag);
    // Deletes the layouts with the ids of the given records; the records
    // themselves are left to the store. Returns the code.
    int deleteLayout(const QVector<ZqLayoutInfo> &layouts);
    // Replaces the store's list with the current user's layouts, in the
    // platform's order. 0, or -1 when the request failed (the store keeps its
    // list; the last result holds the code).
    int listLayout(ZqLayoutManager &store);
    // Sends the whole layout, cells included. Returns the code.
    int updateLayout(const ZqLayoutInfo &layout);

private:
    KPTClientLayoutManager() = default;
    int exchange(OstrelRequestMessage &request, OstrelResponseMessage &response);
};

/*
 * Stores, deletes, lists and updates a user's screen layouts on the platform. Helpers translate
 * between ZqLayoutInfo and the platform's record plus channel entries, and exchange() sends each
 * request and keeps its code in m_nLastResult. Adding writes the new id back into the caller's
 * layout and then emits addLayoutInfo; listing refills the ZqLayoutManager cache. Deleting and
 * updating change only the platform side here, so the cache is left to the caller.
 */
#include "KPTClientLayoutManager.h"

#include "KptClient.h"
#include "ZqLayoutInfo.h"
#include "ZqLayoutManager.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QDebug>

namespace {

// The platform record of a layout, without its cells.
OstrelLayout toPlatformLayout(const ZqLayoutInfo &layout)
{
    // Id and user id are not set here: addLayout adds the user, updateLayout the id.
    OstrelLayout record;
    record.set_layout_name(layout.getLayoutName().toStdString());
    record.set_layout_note(layout.getLayoutNote().toStdString());
    record.set_polling_time(layout.getPollingTime());
    record.set_layout_division_model(layout.getLayoutMode());
    return record;
}

// Fills a request with the layout and one channel entry per cell, in order;
// the cell text is the platform's and is not sent back.
void fillRequest(OstrelLayoutRequestMessage &request, const OstrelLayout &record, const ZqLayoutInfo &layout)
{
    request.setLayout(record);
    for (const LayoutinfoStruct &cell : layout.getLayoutInfo())
        request.addChannel(cell.channelId, cell.winId);
}

ZqLayoutInfo fromPlatformLayout(
    const OstrelLayout &record, const std::vector<OstrelLayoutChannelInfo_ST> &entries)
{
    ZqLayoutInfo layout;
    layout.setLayoutId(record.get_id());
    layout.setLayoutMode(record.get_layout_division_model());
    layout.setLayoutName(QByteArray::fromStdString(record.get_layout_name()));
    layout.setLayoutNote(QByteArray::fromStdString(record.get_layout_note()));
    layout.setPollingTime(record.get_polling_time());
    QVector<LayoutinfoStruct> cells;
    cells.reserve(int(entries.size()));
    // Cells keep the order of the entries, and the platform's text is taken over for display,
    // though fillRequest never sends it back.
    for (const OstrelLayoutChannelInfo_ST &entry : entries)
        cells.append({ entry.channel_id, entry.window_id, QString::fromStdString(entry.text) });
    layout.setLayoutInfo(cells);
    return layout;
}

} // namespace

KPTClientLayoutManager *KPTClientLayoutManager::getInstance()
{
    static KPTClientLayoutManager *instance = new KPTClientLayoutManager;
    return instance;
}

int KPTClientLayoutManager::exchange(OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    // Overwritten by each exchange, success included, so it reflects the latest request.
    m_nLastResult = keepingResults(
        [&] { return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response); });
    return m_nLastResult;
}

int KPTClientLayoutManager::addLayout(ZqLayoutInfo &layout, const int &tag)
{
    OstrelLayout record = toPlatformLayout(layout);
    record.set_user_id(KptClient::getInstance()->m_nUserId);
    OstrelAddLayoutRequestMessage request;
    fillRequest(request, record, layout);
    OstrelAddLayoutResponseMessage response;
    const int code = exchange(request, response);
    if (code != 0) {
        qDebug() << "addLayout error " << code;
        return code;
    }
    // A code of 0 only means the exchange worked; a negative id is still a refusal. An id of -3
    // replaces the stored 0 and is returned, so the result and m_nLastResult agree.
    if (response.id < 0) {
        qDebug() << "addLayout failed " << response.id;
        m_nLastResult = response.id;
        return response.id;
    }
    // The id must be set before the signal, since receivers are handed this layout. The tag is
    // passed through unchanged for them.
    layout.setLayoutId(response.id);
    qDebug() << "addLayout ok " << response.id;
    emit addLayoutInfo(layout, tag);
    return 0;
}

int KPTClientLayoutManager::deleteLayout(const QVector<ZqLayoutInfo> &layouts)
{
    std::vector<int32_t> ids;
    ids.reserve(size_t(layouts.size()));
    // Only the ids matter, so the other fields of the given layouts may be stale. An empty list is
    // still sent.
    for (const ZqLayoutInfo &layout : layouts)
        ids.push_back(layout.getLayoutId());
    OstrelDelLayoutRequestMessage request;
    request.setListID(ids);
    OstrelDelLayoutResponseMessage response;
    const int code = exchange(request, response);
    if (code != 0)
        qDebug() << "deleteLayout error " << code;
    return code;
}

int KPTClientLayoutManager::listLayout(ZqLayoutManager &store)
{
    OstrelGetLayoutRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetLayoutResponseMessage response;
    const int code = exchange(request, response);
    if (code != 0) {
        qDebug() << "listLayout error " << code;
        // Any failure becomes -1 for the caller; the actual code remains in m_nLastResult.
        return -1;
    }
    // Cleared only once the answer is in, so a failed query leaves the cached layouts in place.
    store.clearCachedLayouts();
    for (const OstrelLayout &record : response.getLayoutList()) {
        // Cells come separately from the records and are fetched by layout id, into a fresh vector
        // so that none carry over from the layout before.
        std::vector<OstrelLayoutChannelInfo_ST> entries;
        response.getChannel(record.get_id(), entries);
        store.appendCachedLayout(fromPlatformLayout(record, entries));
    }
    return 0;
}

int KPTClientLayoutManager::updateLayout(const ZqLayoutInfo &layout)
{
    OstrelLayout record = toPlatformLayout(layout);
    // The id tells the platform which layout to change, so the layout must already have one from
    // addLayout or listLayout. All its cells are sent, not just the changed ones.
    record.set_id(layout.getLayoutId());
    OstrelModifyLayoutRequestMessage request;
    fillRequest(request, record, layout);
    OstrelModifyLayoutResponseMessage response;
    const int code = exchange(request, response);
    if (code != 0)
        qDebug() << "updateLayout error " << code;
    return code;
}

// Snapshot searches over an analysis-server session and the platform's
// comparison queries, of the analysis request manager.

#include "KPTClientAIManager.h"

#include <QDebug>

// An empty channel list is refused here: nothing is sent and false is returned, so the last result
// does not describe this call.
bool KPTClientAIManager::searchSnapFace(
    int handle, OstrelSearchSnapFaceRequestMessage &request, OstrelSearchSnapFaceResponseMessage &response)
{
    if (request.getChannelUIDList().empty()) {
        qDebug() << "ChannelUIDList  empty!";
        return false;
    }
    return sendOver(handle, request, response, "searchSnapFace failed! ");
}

// Chosen by the request type. Unlike the other overload it copies the answer's page figures, and
// it does so only after success, so a failed search keeps the figures of the previous one.
bool KPTClientAIManager::searchSnapFace(
    int handle, OstrelGetSnapInfoRequestMessage &request, OstrelGeSnapInfoResponseMessage &response)
{
    if (request.getChannelUIDList().empty()) {
        qDebug() << "ChannelUIDList  empty!";
        return false;
    }
    if (!sendOver(handle, request, response, "searchSnapFace failed! "))
        return false;
    copyPaging(response.paging);
    return true;
}

bool KPTClientAIManager::stopSearchSnapFace(int handle, OstrelStopSearchSnapFaceRequestMessage &request,
    OstrelStopSearchSnapFaceResponseMessage &response)
{
    return sendOver(handle, request, response, "stopSearchSnapFace failed! ");
}

// --- Comparisons --------------------------------------------------------------

bool KPTClientAIManager::getCompareResult(
    OstrelGetCompareAlarmRequestMessage &request, OstrelGetCompareAlarmResponseMessage &response)
{
    if (!send(request, response, "getGetCompareResult failed! "))
        return false;
    // Copied before the response code is examined: a non-zero code gives false, but the page
    // figures have already changed.
    copyPaging(response.paging);
    return response.getCode() == 0;
}

bool KPTClientAIManager::getSnapCompareResult(
    OstrelGetSnapCompareResultRequestMessage &request, OstrelGetSnapCompareResultResponseMessage &response)
{
    if (!send(request, response, "getGetSnapCompareResult failed! "))
        return false;
    // The same page figures serve both comparison queries and the other paged ones, so they
    // describe whichever query came last and must be read before the next.
    copyPaging(response.paging);
    return response.getCode() == 0;
}

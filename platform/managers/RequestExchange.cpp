/*
 * Sends a request over the client's current login, directly or for a manager that keeps the result
 * code, and copies page figures out of list answers.
 */
#include "RequestExchange.h"

#include "KptClient.h"

#include <ZizariSdk.h>

#include <QDebug>

int exchangeOnLogin(OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response);
}

bool exchangeLogged(CuKPTClientManager &manager, OstrelRequestMessage &request,
    OstrelResponseMessage &response, const QString &logText)
{
    manager.setLastResult(manager.syncExchange(request, response));
    // Reads back the code stored just above, so the exchange has to go through setLastResult
    // first.
    if (manager.getLastResult() == 0)
        return true;
    qDebug().noquote() << logText + manager.getLastErrorString();
    return false;
}

void takePaging(const OstrelPaging &paging, PageInfo &info)
{
    info.pageNum = paging.page_num;
    info.pageCount = paging.page_count;
    info.pageSize = paging.page_size;
    info.totalCount = paging.total_count;
}

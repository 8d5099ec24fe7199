#include "RequestExchange.h"

#include "KptClient.h"

#include <ZizariSdk.h>

int exchangeOnLogin(OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response);
}

void takePaging(const OstrelPaging &paging, PageInfo &info)
{
    info.pageNum = paging.page_num;
    info.pageCount = paging.page_count;
    info.pageSize = paging.page_size;
    info.totalCount = paging.total_count;
}

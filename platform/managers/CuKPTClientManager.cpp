/*
 * Sends requests to the platform, blocking or asynchronously, and keeps the last result code and
 * paging for the managers built on it. A blocking request runs inside keepingResults, and its own
 * code is stored only after the earlier results are back in place. An asynchronous request gives
 * the SDK a guard around the receiver as context; the callback passes that guard and the answer on
 * to AsyncAnswerRelay.
 */
#include "CuKPTClientManager.h"

#include "AsyncAnswerRelay.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"

#include <ZizariSdk.h>

#include <QCoreApplication>
#include <QDebug>

CuKPTClientManager::CuKPTClientManager(QObject *parent)
    : QObject(parent)
{
}

int CuKPTClientManager::syncExchange(OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    return keepingResults(
        [&] { return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response); });
}

bool CuKPTClientManager::sendsyncMessage(OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    // The assignment comes after syncExchange has restored the old code, so the new one survives.
    m_nLastResult = syncExchange(request, response);
    if (m_nLastResult != 0) {
        qDebug() << "sendsyncMessage failed! " << getLastErrorString();
        return false;
    }
    return true;
}

int CuKPTClientManager::effectiveTimeoutSeconds(int timeoutSeconds)
{
    return timeoutSeconds <= 0 ? kDefaultTimeoutSeconds : timeoutSeconds;
}

long CuKPTClientManager::sendAsyncMessage(
    OstrelRequestMessage &request, QObject *receiver, int timeoutSeconds)
{
    auto *guard = new AsyncAnswerRelay::ReceiverGuard { receiver };
    // Counted before sending, because the answer arrives on an SDK thread and may come before the
    // call below returns.
    AsyncAnswerRelay::expectAnswer();
    long requestId = 0;
    const int result = KPT_AsyncMessageReq(KptClient::getInstance()->m_nLoginHandle, request,
        kptAsyncMessageReqCallbackFun, &requestId, guard, effectiveTimeoutSeconds(timeoutSeconds));
    if (result != 0) {
        // The SDK never calls back for a refused request: answer at once so
        // that the receiver does not wait for ever.
        delete guard;
        AsyncAnswerRelay::forgetAnswer();
        qDebug() << "sendAsyncMessage failed! "
                 << KPTErrorCodeTranslator::getInstance()->translateErrorCode(result);
        // Posted, not sent, so the receiver handles the refusal in its event loop and not inside
        // this call. Qt takes ownership of the event.
        if (receiver)
            QCoreApplication::postEvent(receiver, new KPTAsyncMessageRecvEvent(nullptr, result, 0));
        return 0;
    }
    return requestId;
}

int CuKPTClientManager::kptAsyncMessageReqCallbackFun(
    long requestId, int result, OstrelResponseMessage *response, void *context)
{
    if (!context) {
        qCritical() << "kptAsyncMessageReqCallbackFun recv error msg";
        // Without a guard there is no receiver to pass the answer to, so it is freed here;
        // deleting a null response does nothing.
        delete response;
        return 0;
    }
    AsyncAnswerRelay::deliver(
        static_cast<AsyncAnswerRelay::ReceiverGuard *>(context), requestId, result, response);
    return 1;
}

QString CuKPTClientManager::getLastErrorString() const
{
    return KPTErrorCodeTranslator::getInstance()->translateErrorCode(m_nLastResult);
}

void CuKPTClientManager::copyPaging(const OstrelPaging &paging)
{
    m_objPageInfo.pageNum = paging.page_num;
    m_objPageInfo.pageCount = paging.page_count;
    m_objPageInfo.pageSize = paging.page_size;
    m_objPageInfo.totalCount = paging.total_count;
    m_objPageInfo.onlineCount = paging.online_count;
    m_objPageInfo.offlineCount = paging.offline_count;
}

#pragma once

#include <OstrelMessage.h>
#include <OstrelPaging.h>

#include <QObject>
#include <QString>

#include <atomic>

class ZqLayoutInfo;

// Paging figures of a manager's last list request.
struct PageInfo {
    int pageNum = 0;
    int pageCount = 0;
    int pageSize = 0;
    int totalCount = 0;
    int onlineCount = 0;
    int offlineCount = 0;
};

// The frame every request manager shares: synchronous requests in the
// calling thread, asynchronous requests answered later as a
// KPTAsyncMessageRecvEvent (type 1003) sent to a receiver on the GUI thread,
// the last result code and the paging of the last list.
//
// Threads: a manager is used from one thread at a time; the last result is
// atomic because record-segment queries write it from worker threads.
// Receivers of asynchronous answers live on the GUI thread.
class CuKPTClientManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutSeconds = 10;

    explicit CuKPTClientManager(QObject *parent = nullptr);

    // Exchanges request and response over the platform login. True when the
    // code is 0; the code becomes the last result.
    bool sendsyncMessage(OstrelRequestMessage &request, OstrelResponseMessage &response);

    // Returns at once with the request id (0 when the SDK refused it). The
    // receiver gets exactly one event: the answer, a null response when the
    // request timed out, or - when the SDK refused the request - a null
    // response with the SDK's code and request id 0. Nothing is delivered to
    // a receiver destroyed meanwhile. The last result is left alone.
    long sendAsyncMessage(OstrelRequestMessage &request, QObject *receiver, int timeoutSeconds = 0);

    // The SDK's answer callback (SDK thread). Hands the answer to the GUI
    // thread; returns 1 for an answer taken, 0 for one without context.
    static int kptAsyncMessageReqCallbackFun(
        long requestId, int result, OstrelResponseMessage *response, void *context);

    // A timeout of 0 or less means kDefaultTimeoutSeconds.
    static int effectiveTimeoutSeconds(int timeoutSeconds);

    QString getLastErrorString() const;
    int getLastResult() const { return m_nLastResult; }
    void setLastResult(int result) { m_nLastResult = result; }

    PageInfo m_objPageInfo;

signals:
    // Emitted by the layout manager when a layout was added.
    void addLayoutInfo(ZqLayoutInfo &layout, const int &functionId);

protected:
    // Copies a list answer's paging block as it stands (no value raised).
    void copyPaging(const OstrelPaging &paging);

    std::atomic<int> m_nLastResult { 0 };
};

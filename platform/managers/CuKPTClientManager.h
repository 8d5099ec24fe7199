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
//
// Nested requests: a blocking request serves events while it waits (the
// SDK's idle callback), so a click or timer may run a second blocking
// request on the same manager inside the first. Each blocking call keeps
// its own results: the nested call's last result and paging are there for
// its caller, who reads them before the wait goes on, and are put back to
// what the outer call had when its wait ends (keepingResults). The outer
// caller so reads only what its own call did, nested calls are served, and
// nothing is refused.
class CuKPTClientManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutSeconds = 10;

    explicit CuKPTClientManager(QObject *parent = nullptr);

    // Exchanges request and response over the platform login. True when the
    // code is 0; the code becomes the last result.
    bool sendsyncMessage(OstrelRequestMessage &request, OstrelResponseMessage &response);
    // The blocking exchange over the platform login with this manager's
    // results kept (see keepingResults); returns the SDK's code and stores
    // nothing, so a manager that keeps the code apart can use it too.
    int syncExchange(OstrelRequestMessage &request, OstrelResponseMessage &response);

    // Runs call, which may serve events while it waits (a blocking SDK call,
    // a batch that lets the GUI breathe), and then puts this manager's last
    // result and paging back as they were before it: whatever a request
    // nested inside the wait left there belonged to that request's caller.
    // The caller stores its own result after this returns.
    template <typename Call> auto keepingResults(Call &&call) -> decltype(call())
    {
        const ResultKeeper keeper(*this);
        return call();
    }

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
    // Saves the last result and paging; puts them back when destroyed.
    class ResultKeeper
    {
    public:
        explicit ResultKeeper(CuKPTClientManager &manager)
            : m_manager(manager)
            , m_lastResult(manager.m_nLastResult)
            , m_pageInfo(manager.m_objPageInfo)
        {
        }
        ~ResultKeeper()
        {
            m_manager.m_nLastResult = m_lastResult;
            m_manager.m_objPageInfo = m_pageInfo;
        }
        ResultKeeper(const ResultKeeper &) = delete;
        ResultKeeper &operator=(const ResultKeeper &) = delete;

    private:
        CuKPTClientManager &m_manager;
        const int m_lastResult;
        const PageInfo m_pageInfo;
    };

    // Copies a list answer's paging block as it stands (no value raised).
    void copyPaging(const OstrelPaging &paging);

    std::atomic<int> m_nLastResult { 0 };
};

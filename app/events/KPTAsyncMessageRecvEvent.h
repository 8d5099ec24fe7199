#pragma once

#include "TavrelEvent.h"

class OstrelResponseMessage;

// The answer of an asynchronous platform request, posted by the request
// manager from the SDK's thread to the receiver the request named. The
// receiver compares m_nReqHandle with the handle the request returned and
// ignores other answers.
//
// Ownership: the event owns the response and deletes it once, through the
// message base's virtual destructor, when it is destroyed - also when Qt
// drops the event because the receiver went first. A receiver that keeps the
// response takes the pointer and sets m_pRespMsg to null.
class KPTAsyncMessageRecvEvent : public TavrelEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1003);

    // response is null when no answer came in time; result is the SDK's
    // result code (0 success).
    KPTAsyncMessageRecvEvent(OstrelResponseMessage *response, int result, int reqHandle)
        : TavrelEvent(EventType)
        , m_pRespMsg(response)
        , m_nResult(result)
        , m_nReqHandle(reqHandle)
    {
    }
    ~KPTAsyncMessageRecvEvent() override;
    Q_DISABLE_COPY(KPTAsyncMessageRecvEvent)

    OstrelResponseMessage *m_pRespMsg;
    int m_nResult;
    int m_nReqHandle;
};

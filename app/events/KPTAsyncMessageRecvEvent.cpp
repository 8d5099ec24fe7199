/*
 * Deletes a still-held response here, where its full type is known.
 */
#include "KPTAsyncMessageRecvEvent.h"

#include <OstrelMessage.h>

KPTAsyncMessageRecvEvent::~KPTAsyncMessageRecvEvent()
{
    if (m_pRespMsg) {
        delete m_pRespMsg;
        m_pRespMsg = nullptr;
    }
}

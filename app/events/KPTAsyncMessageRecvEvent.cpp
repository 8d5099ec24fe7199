#include "KPTAsyncMessageRecvEvent.h"

KPTAsyncMessageRecvEvent::~KPTAsyncMessageRecvEvent()
{
    if (m_pRespMsg) {
        deleteOstrelResponseMessage(m_pRespMsg);
        m_pRespMsg = nullptr;
    }
}

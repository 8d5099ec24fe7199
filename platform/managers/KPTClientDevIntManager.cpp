/*
 * Sends the rule requests of a camera and reports each outcome to the caller. The rule methods are
 * generated from the list in the header and all end in sendRule(), which hands the code back
 * through result. The library query takes the other path and records its code in the manager.
 */
#include "KPTClientDevIntManager.h"

#include "KPTErrorCodeTranslator.h"
#include "RequestExchange.h"

#include <QDebug>

KPTClientDevIntManager *KPTClientDevIntManager::getInstance()
{
    static KPTClientDevIntManager *instance = new KPTClientDevIntManager; // never freed
    return instance;
}

bool KPTClientDevIntManager::sendRule(
    OstrelRequestMessage &request, OstrelResponseMessage &response, int &result, const char *operation)
{
    result = exchangeOnLogin(request, response); // static: no manager results to keep
    if (result == 0)
        return true;
    qDebug().noquote() << QStringLiteral("KPTClientDevIntManager::%1 failed! ").arg(QLatin1String(operation))
            + KPTErrorCodeTranslator::getInstance()->translateErrorCode(result);
    return false;
}

// Pasting stem gives the message classes, and #operation turns the method's name into the text for
// the log.
#define CORVANE_DEFINE_RULE_OPERATION(operation, stem)                                                       \
    bool KPTClientDevIntManager::operation(                                                                  \
        stem##RequestMessage &request, stem##ResponseMessage &response, int &result)                         \
    {                                                                                                        \
        return sendRule(request, response, result, #operation);                                              \
    }
// Expands to one definition per list entry. X(getLoiterParam, OstrelGetLoiterParam) becomes
// getLoiterParam() taking OstrelGetLoiterParamRequestMessage. The header declares from the same
// list, so a new operation needs one entry there.
CORVANE_DEV_INT_RULE_OPERATIONS(CORVANE_DEFINE_RULE_OPERATION)
#undef CORVANE_DEFINE_RULE_OPERATION

int KPTClientDevIntManager::getIntelligenceLibInfo(OstrelGetIntelligenceLibInfoRequestMessage &request,
    OstrelGetIntelligenceLibInfoResponseMessage &response)
{
    // Stored before logging, since getLastErrorString() is given no code.
    m_nLastResult = syncExchange(request, response);
    if (m_nLastResult != 0)
        qDebug().noquote() << getLastErrorString();
    return m_nLastResult;
}

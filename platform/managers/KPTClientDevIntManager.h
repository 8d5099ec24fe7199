#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

// Every rule operation: (operation, message stem). The request class is the
// stem with "RequestMessage", the response class the stem with
// "ResponseMessage". The perimeter rule's ability is the intrusion ability.
#define CORVANE_DEV_INT_RULE_OPERATIONS(X)                                                                   \
    X(getInvadeAbility, OstrelGetInvadeAbility)                                                              \
    X(getPerimeterParam, OstrelGetPerimeterParam)                                                            \
    X(setPerimeterParam, OstrelSetPerimeterParam)                                                            \
    X(getTripwireAbility, OstrelGetTripwireAbility)                                                          \
    X(getTripwireParam, OstrelGetTripWireParam)                                                              \
    X(setTripwireParam, OstrelSetTripWireParam)                                                              \
    X(getMultiTripwireAbility, OstrelGetMultiTripwireAbility)                                                \
    X(getMultiTripwireParam, OstrelGetMultiTripWireParam)                                                    \
    X(setMultiTripwireParam, OstrelSetMultiTripWireParam)                                                    \
    X(getLoiterAbility, OstrelGetLoiterAbility)                                                              \
    X(getLoiterParam, OstrelGetLoiterParam)                                                                  \
    X(setLoiterParam, OstrelSetLoiterParam)                                                                  \
    X(getMultiLoiterAbility, OstrelGetMultiLoiterAbility)                                                    \
    X(getMultiLoiterParam, OstrelGetMultiLoiterParam)                                                        \
    X(setMultiLoiterParam, OstrelSetMultiLoiterParam)                                                        \
    X(getLegacyAbility, OstrelGetObjLeftAbility)                                                             \
    X(getLegacyParam, OstrelGetObjLeftParam)                                                                 \
    X(setLegacyParam, OstrelSetObjLeftParam)                                                                 \
    X(getRemovalAbility, OstrelGetObjMovedAbility)                                                           \
    X(getRemovalParam, OstrelGetObjMovedParam)                                                               \
    X(setRemovalParam, OstrelSetObjMovedParam)                                                               \
    X(getSignalAbnormalAbility, OstrelGetSignalBadAbility)                                                   \
    X(getSignalAbnormalParam, OstrelGetSignalBadParam)                                                       \
    X(setSignalAbnormalParam, OstrelSetSignalBadParam)

// The requests of a camera's intelligent-analysis rules (eight kinds: the
// ability, the parameters read and written) and of its intelligence-library
// information. The pages fill each request (CMU id, channel uid, the rule)
// and read each response; nothing is cached.
//
// Threads: GUI thread; each operation blocks until the SDK answers.
class KPTClientDevIntManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientDevIntManager *getInstance();

    // Each rule operation writes the SDK's code into result and returns
    // whether it is 0. The manager's own last result is not touched; a
    // failure logs "KPTClientDevIntManager::<operation> failed! " and the
    // code's text.
#define CORVANE_DECLARE_RULE_OPERATION(operation, stem)                                                      \
    bool operation(stem##RequestMessage &request, stem##ResponseMessage &response, int &result);
    CORVANE_DEV_INT_RULE_OPERATIONS(CORVANE_DECLARE_RULE_OPERATION)
#undef CORVANE_DECLARE_RULE_OPERATION

    // Returns the code, which also becomes the last result; a failure logs
    // the code's text.
    int getIntelligenceLibInfo(OstrelGetIntelligenceLibInfoRequestMessage &request,
        OstrelGetIntelligenceLibInfoResponseMessage &response);

private:
    KPTClientDevIntManager() = default;
    static bool sendRule(
        OstrelRequestMessage &request, OstrelResponseMessage &response, int &result, const char *operation);
};

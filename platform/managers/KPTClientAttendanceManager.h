#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

// The attendance pages' synchronous requests: saving the attendance strategy
// and reading details and statistics page by page. The pages fill every
// request (including the strategy's command word) and read the records from
// the response; the current strategy is read with the base class's
// asynchronous request.
//
// Threads: GUI thread; the requests block until the SDK answers.
class KPTClientAttendanceManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientAttendanceManager *getInstance();

    // Each: true when the last result is 0; on failure one debug line with
    // the translated error text. The two queries copy the answer's page
    // figures into PageInfo on success only.
    bool SetAttendanceStrategy(OstrelSetAttendanceStrategyRequestMessage &request,
        OstrelSetAttendanceStrategyResponseMessage &response);
    bool getAttendanceDetail(
        OstrelGetAttendanceDetailRequestMessage &request, OstrelGetAttendanceDetailResponseMessage &response);
    bool getAttendanceStatistic(OstrelGetAttendanceStatisticRequestMessage &request,
        OstrelGetAttendanceStatisticResponseMessage &response);

private:
    KPTClientAttendanceManager() = default;
};

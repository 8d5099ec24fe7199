/*
 * Defines every statistics request from the header's table as a thin wrapper around one send,
 * which exchanges the messages, stores the code and logs.
 */
#include "KPTClientStatisticsManager.h"

#include "RequestExchange.h"

#include <QDebug>

KPTClientStatisticsManager *KPTClientStatisticsManager::getInstance()
{
    static KPTClientStatisticsManager *instance = new KPTClientStatisticsManager; // never freed
    return instance;
}

bool KPTClientStatisticsManager::send(OstrelRequestMessage &request, OstrelResponseMessage &response,
    const char *logName, const char *operation, bool logsCode)
{
    // Stored first, because the log lines and the success test below all read the result back from
    // the base.
    setLastResult(syncExchange(request, response));
    if (logsCode)
        qDebug().noquote() << QStringLiteral("KPTClientStatisticsManager::%1").arg(QLatin1String(operation))
                           << getLastResult();
    if (getLastResult() == 0)
        return true;
    // The code line above comes first, so the shared logged exchange does
    // not fit here.
    const QString logText = *logName
        ? QStringLiteral("KPTClientStatisticsManager::%1 failed! ").arg(QLatin1String(logName))
        : QString();
    qDebug().noquote() << logText + getLastErrorString();
    return false;
}

// The stem is pasted into both class names and the operation is also turned into text. The code
// line therefore shows the method's real name, while the failure line shows logName, which can
// differ.
#define CORVANE_DEFINE_STATISTICS_OPERATION(operation, stem, logName, logsCode)                              \
    bool KPTClientStatisticsManager::operation(                                                              \
        stem##RequestMessage &request, stem##ResponseMessage &response)                                      \
    {                                                                                                        \
        return send(request, response, logName, #operation, logsCode);                                       \
    }
CORVANE_STATISTICS_OPERATIONS(CORVANE_DEFINE_STATISTICS_OPERATION)
#undef CORVANE_DEFINE_STATISTICS_OPERATION

#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QList>
#include <QString>

// Requests handed to the platform as they are: name, request, answer.
// Generates addHealthArchive, getOvertempDiagnosis and getPersonTemp.
#define KPT_HEALTH_EXCHANGES(X)                                                                              \
    X(addHealthArchive, OstrelAddHealthArchiveRequestMessage, OstrelAddHealthArchiveResponseMessage)         \
    X(getOvertempDiagnosis, OstrelGetOvertempDiagnosisRequestMessage,                                        \
        OstrelGetOvertempDiagnosisResponseMessage)                                                           \
    X(getPersonTemp, OstrelGetPersonTempRequestMessage, OstrelGetPersonTempResponseMessage)

// The health archive requests of thermal screening: add an archive, read
// over-temperature diagnoses, read a person's temperatures over a span, and
// search archives page by page; plus the display path of a person group.
// The pages fill every request and read every response; nothing is logged.
//
// Threads: GUI thread; the requests block until the SDK answers.
class KPTClientHealthRecords : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientHealthRecords *getInstance();

    // Each: true when the last result (the SDK's code) is 0.
#define KPT_DECLARE_HEALTH_EXCHANGE(name, Request, Response) bool name(Request &request, Response &response);
    KPT_HEALTH_EXCHANGES(KPT_DECLARE_HEALTH_EXCHANGE)
#undef KPT_DECLARE_HEALTH_EXCHANGE

    // On success the answer's page figures go into PageInfo; a failure
    // leaves PageInfo as the previous page left it.
    bool queryHealthRecords(
        OstrelGetHealthArchiveRequestMessage &request, OstrelGetHealthArchiveResponseMessage &response);

    // "parent/group" for a group below another, the translated name alone
    // for the top group (id 1). Both outputs start as the translated
    // "TK_Unknown", which also stands for a parent missing from the list.
    // An id not in the list gives an empty path.
    static QString getPersonGroupNames(
        int groupId, const QList<OstrelPersonGroup> &groups, QString &groupName, QString &parentName);

private:
    KPTClientHealthRecords() = default;
    bool send(OstrelRequestMessage &request, OstrelResponseMessage &response);
};

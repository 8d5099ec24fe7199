// Persons and person types of the analysis request manager.

#include "KPTClientAIManager.h"
#include "RequestExchange.h"

#include <QDebug>

// The cache holds the persons of the latest successful query only, and getPersons() returns just
// those. A new query drops the former ones even if the two asked for different groups or pages.
bool KPTClientAIManager::getPerson(
    OstrelGetPersonRequestMessage &request, OstrelGetPersonResponseMessage &response)
{
    if (!send(request, response, "getPerson failed! "))
        return false;
    copyPaging(response.paging);
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPerson.clear();
    for (const OstrelPerson &person : response.getPersonList())
        m_hashPerson.insert(person.get_id(), person);
    return true;
}

// The new person is not put into m_hashPerson; listeners learn of the change through
// personsChanged() and have to query again to see the record.
bool KPTClientAIManager::addPerson(
    OstrelAddPersonRequestMessage &request, OstrelAddPersonResponseMessage &response)
{
    if (!send(request, response, "addPerson failed! "))
        return false;
    writeUserLog(kLogAdd, request.getPerson().get_name());
    emit personsChanged();
    return true;
}

// Writes one log entry per person but emits the signal once, so a large batch does not make
// listeners reload for each record.
bool KPTClientAIManager::addPersons(
    OstrelAddPersonsRequestMessage &request, OstrelAddPersonsResponseMessage &response)
{
    if (!send(request, response, "addPersons failed! "))
        return false;
    for (const OstrelPerson &person : request.getPersonInfoList())
        writeUserLog(kLogAdd, person.get_name());
    emit personsChanged();
    return true;
}

// An empty list succeeds without a request. Otherwise a failure is only logged and returned as
// false, and the manager's last result stays as it was.
bool KPTClientAIManager::removeUploads(const std::vector<std::string> &remoteNames)
{
    if (remoteNames.empty())
        return true;
    OstrelDelUploadRequestMessage request;
    request.files = remoteNames;
    OstrelDelUploadResponseMessage response;
    // Not through send(): the manager's last result belongs to the request
    // the caller reports on.
    const int code = exchangeOnLogin(request, response);
    if (code != 0)
        qDebug() << "removeUploads failed" << code << remoteNames.size();
    return code == 0;
}

bool KPTClientAIManager::modifyPerson(
    OstrelModifyPersonRequestMessage &request, OstrelModifyPersonResponseMessage &response)
{
    if (!send(request, response, "modifyPerson failed! "))
        return false;
    const OstrelPerson &person = request.getPerson();
    writeUserLog(kLogModify, person.get_name());
    {
        // The block releases the mutex before the signal. A directly connected slot runs inside
        // emit, and if it called getPersons() with the mutex still held, it would deadlock, as
        // std::mutex is not recursive.
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        m_hashPerson.insert(person.get_id(), person);
    }
    emit personsChanged();
    return true;
}

// The signal comes after the cache has been updated, so a slot reading getPersons() no longer
// meets the deleted records.
bool KPTClientAIManager::delPerson(
    OstrelDelPersonRequestMessage &request, OstrelDelPersonResponseMessage &response)
{
    if (!send(request, response, "delPerson failed! "))
        return false;
    forgetDeleted<OstrelPerson>(
        m_hashPerson, request.getListID(), [](const OstrelPerson &r) { return r.get_name(); });
    emit personsChanged();
    return true;
}

// The answer carries pairs of id and name only, so the cached types have those two fields set and
// no type code. The hash is emptied first, which drops types deleted on the server.
bool KPTClientAIManager::getPersonType(
    OstrelGetPersonTypeRequestMessage &request, OstrelGetPersonTypeResponseMessage &response)
{
    if (!send(request, response, "getPersonType failed! "))
        return false;
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPersonType.clear();
    for (const auto &entry : response.person_types) {
        OstrelArchiveType type;
        type.set_id(entry.first);
        type.set_type_name(entry.second);
        m_hashPersonType.insert(entry.first, type);
    }
    return true;
}

// The log entry takes the name from the request, while the cached type takes id and name from the
// answer.
bool KPTClientAIManager::addPersonType(
    OstrelAddPersonTypeRequestMessage &request, OstrelAddPersonTypeResponseMessage &response)
{
    if (!send(request, response, "addPersonType failed! "))
        return false;
    writeUserLog(kLogAdd, request.type_name);
    OstrelArchiveType type;
    type.set_id(response.id);
    type.set_type_name(response.type_name);
    type.set_type_code(response.getCode());
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPersonType.insert(type.get_id(), type);
    return true;
}

bool KPTClientAIManager::deletePersonType(
    OstrelDeletePersonTypeRequestMessage &request, OstrelDeletePersonTypeResponseMessage &response)
{
    if (!send(request, response, "deletePersonType failed! "))
        return false;
    // The request identifies the type by id alone, so the name for the log comes from the cached
    // record as it is removed. The log is written after the block has released the mutex; for an
    // id that was not cached, the name is that of a default-constructed type.
    std::string name;
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        name = m_hashPersonType.take(request.type_id).get_type_name();
    }
    writeUserLog(kLogDelete, name);
    return true;
}

// Persons of the last query, or as changed since by modifyPerson() and delPerson(), copied in
// arbitrary order.
QList<OstrelPerson> KPTClientAIManager::getPersons() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPerson.values();
}

QList<OstrelArchiveType> KPTClientAIManager::getPersonTypes() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPersonType.values();
}

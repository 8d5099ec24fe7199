/*
 * Keeps a local copy of the platform's map records and runs the transfers of the map pictures. A
 * record request is sent first and the cache changes only after it succeeded, so a refused request
 * leaves the cache as it was. A transfer starts by resetting its progress record, then opens at
 * the SDK; the handle it gets marks that direction as busy until the matching close. In between,
 * the SDK calls the static callbacks, which find the manager through the user pointer and write
 * the record under the mutex.
 */
#include "KPTClientMapManager.h"

#include "KptClient.h"

#include <ZizariSdk.h>

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace {

// Guards the upload and download records of the one manager: the SDK's
// transfer threads write them while the GUI thread resets and copies them.
std::mutex transInfoMutex;

// Reads the fields without taking the mutex, so pass it a private copy, as recordProgress does,
// not one of the shared records.
QDebug operator<<(QDebug debug, const MapTransInfo &info)
{
    return debug << "state" << info.m_nFileTransState << "transferred" << info.m_nTransSize << "size"
                 << info.m_nFileSize << "file" << info.m_objFileName;
}

} // namespace

KPTClientMapManager *KPTClientMapManager::getInstance()
{
    // Never deleted, so the pointer given to the SDK as callback user data stays valid for late
    // callbacks.
    static KPTClientMapManager *instance = new KPTClientMapManager;
    return instance;
}

const std::vector<OstrelLocalMap> &KPTClientMapManager::getMapList()
{
    OstrelGetMapRequestMessage request;
    OstrelGetMapResponseMessage response;
    if (sendsyncMessage(request, response))
        m_vecMaps = response.getMapList();
    // This is the cache itself, not a copy: a later listing, add or delete changes it and can
    // invalidate the caller's iterators.
    return m_vecMaps;
}

bool KPTClientMapManager::addMap(OstrelLocalMap &map)
{
    OstrelAddMapRequestMessage request;
    request.setMap(map);
    OstrelAddMapResponseMessage response;
    if (!sendsyncMessage(request, response))
        return false;
    // The id must be set before the map is cached, because modify, delete and look-up find a
    // cached map by its id alone.
    map.set_id(response.id);
    m_vecMaps.push_back(map);
    emit signalMapInfoChanged(map, OstrelOperatorAdd);
    return true;
}

bool KPTClientMapManager::modifyMap(const OstrelLocalMap &map)
{
    OstrelModifyMapRequestMessage request;
    request.setMap(map);
    OstrelModifyMapResponseMessage response;
    if (!sendsyncMessage(request, response))
        return false;
    for (OstrelLocalMap &cached : m_vecMaps) {
        // The loop adds nothing: a map that the platform accepted but that is not cached stays
        // uncached, and the result is still true.
        if (cached.get_id() == map.get_id())
            cached = map;
    }
    return true;
}

bool KPTClientMapManager::deleteMap(const QVector<int> &ids)
{
    OstrelDelMapRequestMessage request;
    request.setListID(std::vector<int32_t>(ids.begin(), ids.end()));
    OstrelDelMapResponseMessage response;
    if (!sendsyncMessage(request, response))
        return false;
    for (const int id : ids) {
        const auto it = std::find_if(m_vecMaps.begin(), m_vecMaps.end(),
            [id](const OstrelLocalMap &map) { return map.get_id() == id; });
        // An id that is not cached is skipped without a signal. With ids 5, 5 and one cached map
        // 5, the first round erases it and the second ends here.
        if (it == m_vecMaps.end())
            continue;
        // Copied because a slot may change the cache and leave the iterator dangling. While the
        // slots run, the map is still in the cache.
        const OstrelLocalMap deleted = *it;
        emit signalMapInfoChanged(deleted, OstrelOperatorDelete);
        // The slot may have changed the cache: erase by id again.
        const auto again = std::find_if(m_vecMaps.begin(), m_vecMaps.end(),
            [id](const OstrelLocalMap &map) { return map.get_id() == id; });
        if (again != m_vecMaps.end())
            m_vecMaps.erase(again);
    }
    return true;
}

bool KPTClientMapManager::getMapInfoById(int id, OstrelLocalMap &map) const
{
    const auto it = std::find_if(m_vecMaps.begin(), m_vecMaps.end(),
        [id](const OstrelLocalMap &cached) { return cached.get_id() == id; });
    if (it == m_vecMaps.end())
        return false;
    map = *it;
    return true;
}

void KPTClientMapManager::setRecord(MapTransInfo &record, const MapTransInfo &value)
{
    // The whole record is replaced under one lock, so a reader cannot see the new file name beside
    // the old byte counts.
    std::lock_guard<std::mutex> lock(transInfoMutex);
    record = value;
}

bool KPTClientMapManager::downloadMap(const QString &localPath, const QString &remotePath)
{
    // A second open would leak the first transfer and mix two into one record.
    if (m_nDownloadHandle != 0) {
        qDebug() << "downloadMap failed! file transing";
        return false;
    }
    MapTransInfo record;
    record.m_objFileName = localPath;
    // Reset before the open, since callbacks may arrive before the open returns and a later reset
    // would wipe their progress.
    setRecord(m_objDownloadInfo, record);
    long handle = 0;
    long long fileSize = 0;
    m_nLastResult
        = KPT_downloadFileOpen(KptClient::getInstance()->m_nLoginHandle, localPath.toStdString().c_str(),
            remotePath.toStdString().c_str(), kptFileDownloadCallbackFun, this, &handle, &fileSize);
    if (m_nLastResult != 0) {
        qDebug() << "KPT_downloadFileOpen failed! " << m_nLastResult;
        return false;
    }
    // Stored only after a successful open, so a failed one does not block the next attempt.
    m_nDownloadHandle = handle;
    std::lock_guard<std::mutex> lock(transInfoMutex);
    // Only the size is written here: assigning a whole record would discard the state and byte
    // count that a callback may already have stored.
    m_objDownloadInfo.m_nFileSize = fileSize;
    return true;
}

bool KPTClientMapManager::uploadMap(const QString &localPath, const QString &remotePath)
{
    if (m_nUploadHandle != 0) {
        qCritical() << "uploadMap failed! file transing";
        return false;
    }
    // Cleared before the file checks, so that a refused file leaves an empty record and not the
    // figures of the previous upload.
    setRecord(m_objUploadInfo, MapTransInfo());
    const QFileInfo file(localPath);
    // A missing path or a directory counts as size 0 and is refused with the empty files below.
    const qint64 fileSize = file.isFile() ? file.size() : 0;
    if (fileSize <= 0) {
        qCritical() << "uploadMap failed! fileSize is 0";
        return false;
    }
    // The platform takes map pictures below 2 GiB only.
    if (fileSize >= kMaxUploadBytes) {
        qCritical() << "uploadMap failed! fileSize is too large " << fileSize;
        return false;
    }
    MapTransInfo record;
    record.m_nFileSize = fileSize;
    record.m_objFileName = localPath;
    setRecord(m_objUploadInfo, record);
    long handle = 0;
    m_nLastResult
        = KPT_uploadFileOpen(KptClient::getInstance()->m_nLoginHandle, localPath.toStdString().c_str(),
            remotePath.toStdString().c_str(), kptFileUploadCallbackFun, this, &handle);
    if (m_nLastResult != 0) {
        qDebug() << "KPT_uploadFileOpen failed! " << m_nLastResult;
        return false;
    }
    m_nUploadHandle = handle;
    return true;
}

bool KPTClientMapManager::closeDownload()
{
    KPT_downloadFileClose(m_nDownloadHandle);
    // Zero is what lets the next download start. The record is left alone, so the final state can
    // still be read after the close.
    m_nDownloadHandle = 0;
    return true;
}

bool KPTClientMapManager::closeUpload()
{
    KPT_uploadFileClose(m_nUploadHandle);
    m_nUploadHandle = 0;
    return true;
}

MapTransInfo KPTClientMapManager::getTransInfo() const
{
    std::lock_guard<std::mutex> lock(transInfoMutex);
    return m_objUploadInfo;
}

MapTransInfo KPTClientMapManager::getDownloadTransInfo() const
{
    std::lock_guard<std::mutex> lock(transInfoMutex);
    return m_objDownloadInfo;
}

void KPTClientMapManager::recordProgress(
    const char *callbackName, MapTransInfo &record, int state, long long transferredBytes)
{
    MapTransInfo copy;
    {
        std::lock_guard<std::mutex> lock(transInfoMutex);
        record.m_nFileTransState = state;
        record.m_nTransSize = transferredBytes;
        copy = record;
    }
    // Logged from the copy after the lock is released, so that slow log output does not hold up
    // the GUI thread's getters.
    qDebug() << callbackName << copy;
}

int KPTClientMapManager::kptFileDownloadCallbackFun(
    int, long, int state, long long transferredBytes, void *user)
{
    // The cast is valid because both opens pass `this` as a KPTClientMapManager pointer; passing
    // another type there would break it.
    auto *manager = static_cast<KPTClientMapManager *>(user);
    manager->recordProgress(
        "kptFileDownloadCallbackFun", manager->m_objDownloadInfo, state, transferredBytes);
    return 0;
}

int KPTClientMapManager::kptFileUploadCallbackFun(
    int, long, int state, long long transferredBytes, void *user)
{
    auto *manager = static_cast<KPTClientMapManager *>(user);
    manager->recordProgress("kptFileUploadCallbackFun", manager->m_objUploadInfo, state, transferredBytes);
    return 0;
}

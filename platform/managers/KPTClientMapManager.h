#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QString>
#include <QVector>

#include <vector>

// One map-file transfer's progress, copied by value.
struct MapTransInfo {
    int m_nFileTransState = 0; // the SDK's transfer state as last reported; 0 after a start
    qint64 m_nTransSize = 0; // bytes transferred, as last reported
    qint64 m_nFileSize = 0; // upload: the local file's size; download: the size the open returned
    QString m_objFileName; // the local path
};

// The platform's e-maps: the map records, cached as last listed and kept in
// step by add, modify and delete, and the map picture files, one upload
// and one download at a time, each with a progress record that the pages
// poll.
//
// Threads: requests, the cache and the signal on the GUI thread. The SDK's
// transfer threads write the progress records through the two callbacks;
// one mutex (private to the .cpp) guards both records against the GUI
// thread's copies.
class KPTClientMapManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientMapManager *getInstance();

    // Replaces the cache with the platform's maps; returns the cache, also
    // after a failure (then unchanged).
    const std::vector<OstrelLocalMap> &getMapList();
    // On success the new id is written into `map` and a copy is cached and
    // announced (0).
    bool addMap(OstrelLocalMap &map);
    // On success every cached map with that id is replaced; no signal.
    bool modifyMap(const OstrelLocalMap &map);
    // On success, for each id in order, the first cached map with that id is
    // announced (1) and erased.
    bool deleteMap(const QVector<int> &ids);
    bool getMapInfoById(int id, OstrelLocalMap &map) const;

    // Start a transfer; false when one of that direction is still open (a
    // finished one stays open until its close), when the open fails, or -
    // for an upload - when the local file is missing, empty or 2 GiB or
    // larger.
    bool downloadMap(const QString &localPath, const QString &remotePath);
    bool uploadMap(const QString &localPath, const QString &remotePath);
    bool closeDownload();
    bool closeUpload();
    MapTransInfo getTransInfo() const; // the upload's record
    MapTransInfo getDownloadTransInfo() const;

    // The SDK's progress callbacks (transfer threads); user is the manager.
    static int kptFileDownloadCallbackFun(
        int handle, long transferHandle, int state, long long transferredBytes, void *user);
    static int kptFileUploadCallbackFun(
        int handle, long transferHandle, int state, long long transferredBytes, void *user);

    // Files of this size or more are refused by uploadMap.
    static constexpr qint64 kMaxUploadBytes = qint64(1) << 31;

signals:
    // type: 0 added, 1 deleted.
    void signalMapInfoChanged(OstrelLocalMap map, OstrelOperatorType type);

private:
    KPTClientMapManager() = default;
    void recordProgress(
        const char *callbackName, MapTransInfo &record, int state, long long transferredBytes);
    void setRecord(MapTransInfo &record, const MapTransInfo &value);

    long m_nUploadHandle = 0; // 0: no upload open
    long m_nDownloadHandle = 0; // 0: no download open
    MapTransInfo m_objUploadInfo; // guarded
    MapTransInfo m_objDownloadInfo; // guarded
    std::vector<OstrelLocalMap> m_vecMaps;
};

/*
 * Fetches one map picture into the local maps folder and checks every name before it becomes a
 * path. download() opens the transfer and starts a timer, timerEvent reads the manager's record on
 * each tick, and the outcome leaves as downloadFinished. The timer id doubles as the mark of
 * ownership: while it is not 0, the manager's open download belongs to this object.
 */
#include "MapUtil.h"

#include "AppConfigHelper.h"
#include "KPTClientMapManager.h"
#include "KPTErrorCodeTranslator.h"
#include "LocalFileNames.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimerEvent>

namespace {
// Shared by all watchers and read when a timer starts, so a change does not affect a timer already
// running. MapWidget polls its uploads at the same interval.
int pollMs = 100;
} // namespace

MapUtil::MapUtil(QObject *parent)
    : QObject(parent)
{
}

// A timer id of 0 means this object has no download open, so the manager's is left alone.
// Otherwise the transfer is closed first and its partial file removed after.
MapUtil::~MapUtil()
{
    if (m_nTimerId == 0)
        return;
    KPTClientMapManager::getInstance()->closeDownload();
    QFile::remove(m_strPartPath);
}

int MapUtil::pollIntervalMs()
{
    return pollMs;
}

void MapUtil::setPollIntervalMsForTest(int ms)
{
    pollMs = ms;
}

QString MapUtil::mapsDir()
{
    const QString dir = AppConfigHelper::getInstance()->getConfigDir() + QStringLiteral("/maps");
    QDir().mkpath(dir);
    return QFileInfo(dir).absoluteFilePath();
}

bool MapUtil::isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // A name that safeComponent would change is refused, not adapted, so the local and the remote
    // name stay the same.
    return LocalFileNames::safeComponent(name, QString()) == name;
}

QString MapUtil::localPath(const QString &name)
{
    if (!isPlainName(name))
        return QString();
    return mapsDir() + QLatin1Char('/') + name;
}

QString MapUtil::remotePath(const QString &name)
{
    return QStringLiteral("map/") + name;
}

// A folder with that name does not count as the picture.
bool MapUtil::fileExists(const QString &name)
{
    const QString path = localPath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool MapUtil::download(const QString &name)
{
    const QString path = localPath(name);
    if (path.isEmpty()) {
        qCritical() << "MapUtil::download refused, not a plain picture name " << name;
        return false;
    }
    KPTClientMapManager *manager = KPTClientMapManager::getInstance();
    // The transfer writes beside the final name, so a failed one leaves no
    // picture that a later visit would take for the map.
    m_strFinalPath = path;
    m_strPartPath = path + QStringLiteral(".part");
    QFile::remove(m_strPartPath);
    if (!manager->downloadMap(m_strPartPath, remotePath(name))) {
        // Only our own open failed here; another watcher's download stays.
        if (manager->getDownloadTransInfo().m_objFileName == m_strPartPath)
            manager->closeDownload();
        return false;
    }
    // The result is first looked at on a later tick, so downloadFinished does not arrive before
    // download() has returned true.
    m_nTimerId = startTimer(pollMs, Qt::CoarseTimer);
    return true;
}

void MapUtil::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_nTimerId)
        return QObject::timerEvent(event);
    KPTClientMapManager *manager = KPTClientMapManager::getInstance();
    const MapTransInfo info = manager->getDownloadTransInfo();
    qDebug() << "trans state changed! "
             << "m_nFileTransState " << info.m_nFileTransState << "m_nTransSize " << info.m_nTransSize
             << "m_nFileSize " << info.m_nFileSize << info.m_objFileName;
    const int state = info.m_nFileTransState;
    // States 1 to 3 keep the timer running. Everything else ends the watch, and only 4 or 5 with
    // the partial file present counts as success.
    if (state >= 1 && state <= 3)
        return;
    killTimer(m_nTimerId);
    // Cleared before the signal goes out, so a slot called by it finds isWatching() false and may
    // start the next download.
    m_nTimerId = 0;
    manager->closeDownload();
    const bool isDone = (state == 4 || state == 5) && QFileInfo(m_strPartPath).isFile();
    if (isDone) {
        // QFile::rename does not overwrite, so an old picture under the final name has to go
        // first.
        QFile::remove(m_strFinalPath);
        if (QFile::rename(m_strPartPath, m_strFinalPath)) {
            emit downloadFinished(0);
            return;
        }
    }
    // Reached after a failed state, a missing partial file or a failed rename, so no partial file
    // is left behind in any of them.
    QFile::remove(m_strPartPath);
    emit downloadFinished(KPTErrorCodeTranslator::kFileTransferFailed);
}

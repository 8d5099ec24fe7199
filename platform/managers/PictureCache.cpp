/*
 * Keeps an index of downloaded pictures and deletes the oldest files when they exceed a size or an
 * age. A download calls reserve for a pinned name, writes the file there and then calls add, which
 * records it and trims. Paths, sizes, times and pin counts sit in one PictureCacheIndex under one
 * mutex; the cache owns it and pin tokens refer to it weakly. The mutex is not recursive, so
 * methods leave their locked block before they call pin or trim. scanFolder feeds files already on
 * disk into the same index.
 */
#include "PictureCache.h"

#include "RegistrationPictures.h"

#include <AppConfigHelper.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>

// The cache's state, shared with the pins so that a pin may outlive the
// cache (a card copied into a worker's queue at the end of a test).
struct PictureCacheIndex {
    struct Entry {
        qint64 bytes;
        qint64 atMs;
    };

    mutable QMutex mutex;
    // entries and byTime list the same paths, and totalBytes is the sum of the entries' sizes.
    // Code that changes one must change all three under the mutex.
    QHash<QString, Entry> entries;
    std::multimap<qint64, QString> byTime; // oldest first
    // Pin count per path. A path can be here without an entry: a reserved name whose file has not
    // been added yet, or a file outside the cache.
    QHash<QString, int> pins;
    qint64 totalBytes = 0;
    PictureCache::Limits limits { 0, 0 };
    qint64 nextNumber = 0;
    // The folder of the latest reserve. trim leaves it in place even when empty, because a name
    // just handed out there may not be written yet.
    QString lastHourFolder;

    // The callers hold the mutex.
    void insert(const QString &path, qint64 bytes, qint64 atMs)
    {
        // Dropping an older record first lets a path be added twice: 100 bytes added again as 150
        // raise the total by 50, not by 150.
        erase(path);
        entries.insert(path, { bytes, atMs });
        byTime.emplace(atMs, path);
        totalBytes += bytes;
    }
    void erase(const QString &path)
    {
        const auto found = entries.constFind(path);
        if (found == entries.cend())
            return;
        // Pictures can share a millisecond, so the path is looked for among the equal times;
        // erasing by time alone would drop the others as well.
        auto range = byTime.equal_range(found->atMs);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == path) {
                byTime.erase(it);
                break;
            }
        }
        totalBytes -= found->bytes;
        entries.erase(found);
    }
    void unpin(const QString &path)
    {
        QMutexLocker lock(&mutex);
        const auto it = pins.find(path);
        // The key goes with the last pin, since trim and reserve only ask whether the path is
        // present. Nothing is deleted here; the picture is considered at the next trim.
        if (it != pins.end() && --it.value() <= 0)
            pins.erase(it);
    }
};

// One token stands for one count in pins. Copies of a PicturePin share it, so the count falls
// once, when the last copy is gone.
struct PicturePin::Token {
    std::weak_ptr<PictureCacheIndex> index;
    QString path;
    ~Token()
    {
        // Locking the weak pointer keeps the index alive until unpin returns, even if the cache is
        // destroyed on another thread meanwhile.
        if (const std::shared_ptr<PictureCacheIndex> alive = index.lock())
            alive->unpin(path);
    }
};

QString PicturePin::path() const
{
    return m_token ? m_token->path : QString();
}

namespace {

constexpr qint64 kMB = 1024 * 1024;
constexpr qint64 kDayMs = 24 * 3600 * 1000LL;
constexpr int kMaxSegmentChars = 64;

// Holds a pin for the life of its parent.
class PinKeeper : public QObject
{
public:
    PinKeeper(PicturePin pin, QObject *holder)
        : QObject(holder)
        , m_pin(std::move(pin))
    {
    }

private:
    PicturePin m_pin;
};

// Reduces a remote name to one file name: "pics/a b.jpg?size=1/2" loses its query, then its
// folder, and becomes "a_b.jpg". The query has to go first, as a slash inside it would otherwise
// be taken for the last separator.
QString safeSegment(const QString &remoteName)
{
    QString last = remoteName;
    for (const QChar end : { QLatin1Char('?'), QLatin1Char('#') }) {
        const int at = last.indexOf(end);
        if (at >= 0)
            last.truncate(at);
    }
    last = last.mid(qMax(last.lastIndexOf(QLatin1Char('/')), last.lastIndexOf(QLatin1Char('\\'))) + 1);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    last.replace(unsafe, QStringLiteral("_"));
    // The end is kept rather than the start, so that the extension survives. Leading dots are
    // stripped afterwards because the cut can bring one to the front.
    last = last.right(kMaxSegmentChars);
    while (last.startsWith(QLatin1Char('.')))
        last.remove(0, 1);
    return last.isEmpty() ? QStringLiteral("picture.jpg") : last;
}

} // namespace

PictureCache::Limits PictureCache::configuredLimits()
{
    const AppConfigPictureCache config = AppConfigHelper::getInstance()->getPictureCacheConfig();
    // Held in 64 bits before multiplying: the default of 2048 MB is 2147483648 bytes, one more
    // than a 32-bit int can hold.
    const qint64 megabytes = config.MaxSizeMB > 0 ? config.MaxSizeMB : kDefaultMaxSizeMB;
    const qint64 days = config.MaxAgeDays > 0 ? config.MaxAgeDays : kDefaultMaxAgeDays;
    return { megabytes * kMB, days * kDayMs };
}

PictureCache *PictureCache::instance()
{
    // The static is initialized once, even with concurrent first calls. The thread of that first
    // call owns the timer and needs an event loop for the timed trims.
    static PictureCache *const cache = [] {
        auto *made = new PictureCache(
            RegistrationPictures::localPicDir() + QStringLiteral("/pushed"), configuredLimits());
        // Only this cache rereads its limits; one built directly keeps what the constructor or
        // setLimits gave it.
        made->m_limitsSource = &PictureCache::configuredLimits;
        // An earlier run's pictures join off the GUI thread: a day of them
        // is many files.
        QThread *scan = QThread::create([made] { made->scanFolder(); });
        scan->setObjectName(QStringLiteral("picture-cache-scan"));
        connect(scan, &QThread::finished, scan, &QObject::deleteLater);
        scan->start(QThread::LowPriority);
        const Limits limits = made->limits();
        qInfo().noquote() << "PictureCache:" << made->folder() << "holds at most" << limits.maxBytes / kMB
                          << "MB of pictures for" << limits.maxAgeMs / kDayMs << "days";
        return made;
    }();
    return cache;
}

// Paths are matched as plain strings, so the folder is made absolute and clean once; names from
// reserve then equal those scanFolder finds.
PictureCache::PictureCache(const QString &folder, Limits limits, Clock clock, QObject *parent)
    : QObject(parent)
    , m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
    , m_index(std::make_shared<PictureCacheIndex>())
    , m_timer(new QTimer(this))
{
    QDir().mkpath(m_folder);
    m_index->limits = limits;
    // Numbers go on from the start's millisecond: a later run never meets
    // an earlier run's name.
    m_index->nextNumber = QDateTime::currentMSecsSinceEpoch();
    m_timer->setInterval(kTrimIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_limitsSource)
            setLimits(m_limitsSource());
        trim();
    });
    m_timer->start();
}

PictureCache::~PictureCache() = default;

PictureCache::Limits PictureCache::limits() const
{
    QMutexLocker lock(&m_index->mutex);
    return m_index->limits;
}

// Only stores the values; lower limits remove nothing until the next trim.
void PictureCache::setLimits(Limits limits)
{
    QMutexLocker lock(&m_index->mutex);
    m_index->limits = limits;
}

PicturePin PictureCache::reserve(const QString &remoteName)
{
    const QString hour = m_folder + QLatin1Char('/')
        + QDateTime::fromMSecsSinceEpoch(m_clock()).toString(QStringLiteral("yyyyMMdd-HH"));
    const QString segment = safeSegment(remoteName);
    QString path;
    {
        QMutexLocker lock(&m_index->mutex);
        // Made again when a trim removed it meanwhile.
        if ((hour != m_index->lastHourFolder || !QFileInfo::exists(hour)) && !QDir().mkpath(hour)) {
            qWarning() << "PictureCache::reserve cannot make" << hour;
            return PicturePin();
        }
        m_index->lastHourFolder = hour;
        // A number is passed over when its name is indexed, pinned or on disk. The counter has
        // moved on before the lock is released, so another reserve cannot get this name before it
        // is pinned below.
        do {
            path = hour + QLatin1Char('/') + QString::number(m_index->nextNumber++) + QLatin1Char('_')
                + segment;
        } while (m_index->entries.contains(path) || m_index->pins.contains(path) || QFileInfo::exists(path));
    }
    return pin(path);
}

// Keep the pin from reserve until this returns. Without it, a 12 MB picture under a 10 MB limit
// would be deleted by the trim at the end.
void PictureCache::add(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        qWarning() << "PictureCache::add: no picture at" << path;
        return;
    }
    {
        QMutexLocker lock(&m_index->mutex);
        m_index->insert(file.absoluteFilePath(), file.size(), m_clock());
    }
    trim();
}

PicturePin PictureCache::pin(const QString &path)
{
    auto token = std::make_shared<PicturePin::Token>();
    token->index = m_index;
    token->path = path;
    {
        QMutexLocker lock(&m_index->mutex);
        ++m_index->pins[path];
    }
    return PicturePin(std::move(token));
}

// The keeper is a child of holder and is deleted with it, which drops the pin. Qt wants parent and
// child on one thread, so call this on holder's thread.
void PictureCache::pinFor(QObject *holder, const QString &path)
{
    if (holder && !path.isEmpty())
        new PinKeeper(pin(path), holder);
}

int PictureCache::trim()
{
    int removed = 0;
    QSet<QString> folders;
    {
        // Held during the deletions too, so that no pin can be taken between the check for pins
        // and the removal of the file.
        QMutexLocker lock(&m_index->mutex);
        PictureCacheIndex &index = *m_index;
        const qint64 now = m_clock();
        for (auto it = index.byTime.begin(); it != index.byTime.end();) {
            const bool isOld = now - it->first > index.limits.maxAgeMs;
            // Times ascend, so once an entry is young enough and the size fits, the later ones
            // need no look.
            if (!isOld && index.totalBytes <= index.limits.maxBytes)
                break;
            // A pinned picture still counts towards the size, so newer ones go in its place. With
            // a limit of 100 and sizes 60 (pinned), 50 and 30, the second is removed and the total
            // of 90 ends the loop.
            if (index.pins.contains(it->second)) {
                ++it;
                continue;
            }
            const QString path = it->second;
            // Gone already (removed by hand) counts as removed.
            if (!QFile::remove(path) && QFileInfo::exists(path))
                qWarning() << "PictureCache::trim cannot remove" << path << "- forgotten";
            folders.insert(QFileInfo(path).absolutePath());
            const auto entry = index.entries.constFind(path);
            // Used without a check for the end, which relies on byTime and entries holding the
            // same paths.
            index.totalBytes -= entry->bytes;
            index.entries.erase(entry);
            it = index.byTime.erase(it);
            ++removed;
        }
        // Empty hour folders go too (rmdir leaves a folder with files).
        for (const QString &folder : qAsConst(folders)) {
            if (folder != m_folder && folder != index.lastHourFolder)
                QDir().rmdir(folder);
        }
    }
    // Emitted after the lock is released, as a directly connected slot may call back into the
    // cache.
    if (removed > 0)
        emit trimmed(removed);
    return removed;
}

// The disk is read without the lock, so a long scan does not block the other callers; only the
// merge holds it. The final trim runs on the calling thread, and trimmed can therefore be emitted
// from a worker.
void PictureCache::scanFolder()
{
    struct Found {
        QString path;
        qint64 bytes;
        qint64 atMs;
    };
    std::vector<Found> found;
    QDirIterator it(m_folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        found.push_back({ info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch() });
    }
    int joined = 0;
    {
        QMutexLocker lock(&m_index->mutex);
        for (const Found &file : found) {
            // A picture reserved or added meanwhile is known better.
            if (m_index->entries.contains(file.path) || m_index->pins.contains(file.path))
                continue;
            m_index->insert(file.path, file.bytes, file.atMs);
            ++joined;
        }
    }
    if (joined > 0)
        qInfo() << "PictureCache:" << joined << "pictures of an earlier run in" << m_folder;
    trim();
}

qint64 PictureCache::bytes() const
{
    QMutexLocker lock(&m_index->mutex);
    return m_index->totalBytes;
}

int PictureCache::count() const
{
    QMutexLocker lock(&m_index->mutex);
    return m_index->entries.size();
}

// Counts distinct paths: two pins on one picture count once, and reserved names are included.
int PictureCache::pinnedCount() const
{
    QMutexLocker lock(&m_index->mutex);
    return m_index->pins.size();
}

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
struct PictureCacheIndex;

// A hold on a picture of the cache: as long as any copy of it exists, the
// cache does not remove the file. Copies are cheap and may go on any thread.
// A default pin holds nothing.
class PicturePin
{
public:
    PicturePin() = default;

    bool isNull() const { return !m_token; }
    QString path() const;

private:
    friend class PictureCache;
    struct Token;
    explicit PicturePin(std::shared_ptr<const Token> token)
        : m_token(std::move(token))
    {
    }
    std::shared_ptr<const Token> m_token;
};

// The pictures the platform pushes (face snapshots of the live pages,
// intelligent, attendance and plate snapshots), each downloaded under a new
// name into a folder of their own, kept within a size and an age: whenever
// a picture arrives and once a minute the oldest go until both limits hold.
// A picture a page shows or an export uses is pinned and never removed;
// pinned pictures may keep the folder above its size for as long as they
// are held. Files found in the folder at start (an earlier run's) join the
// cache as of their modification time.
//
// Threads: made and trimmed on one thread (the GUI thread for the program's
// cache); pins may be copied and dropped on any thread. The index and the
// pins share one mutex, private to the .cpp, and the files are removed under
// it.
class PictureCache : public QObject
{
    Q_OBJECT

public:
    struct Limits {
        qint64 maxBytes;
        qint64 maxAgeMs;
    };
    static constexpr int kDefaultMaxSizeMB = 2048;
    static constexpr int kDefaultMaxAgeDays = 7;
    static constexpr int kTrimIntervalMs = 60000;
    // Milliseconds since the epoch; the wall clock unless a test gives one.
    using Clock = std::function<qint64()>;

    // The program's cache: "pushed" in the picture folder, the limits of
    // config.ini's [PictureCache] (read again at every timed trim). Made on
    // first use, on the GUI thread, with a scan of the folder on a worker
    // thread; never freed.
    static PictureCache *instance();
    // The limits config.ini gives; the defaults for a missing or wrong value.
    static Limits configuredLimits();

    // A cache of the pictures in folder (made when missing).
    PictureCache(const QString &folder, Limits limits, Clock clock = Clock(), QObject *parent = nullptr);
    ~PictureCache() override;

    QString folder() const { return m_folder; }
    Limits limits() const;
    void setLimits(Limits limits);

    // A new file name for a pushed picture, pinned: "<folder>/<yyyyMMdd-HH>/
    // <n>_<last segment of remoteName, made safe>". The picture counts only
    // once added; a failed download leaves nothing to count. Null when the
    // folder cannot be made.
    PicturePin reserve(const QString &remoteName);
    // The reserved file is there whole: it joins the cache (its size read
    // from disk) as the newest, and the limits are applied.
    void add(const QString &path);
    // A pin on any path; one outside the cache holds nothing but costs
    // nothing either.
    PicturePin pin(const QString &path);
    // Holds the picture as long as holder exists.
    void pinFor(QObject *holder, const QString &path);

    // Removes the oldest unpinned pictures until the limits hold; returns
    // how many went.
    int trim();
    // Adds what the folder holds and the cache does not know yet (at
    // start: an earlier run's pictures), then trims. Any thread.
    void scanFolder();

    qint64 bytes() const;
    int count() const;
    int pinnedCount() const;

signals:
    void trimmed(int removed);

private:
    QString m_folder;
    Clock m_clock;
    std::shared_ptr<PictureCacheIndex> m_index;
    QTimer *m_timer = nullptr;
    std::function<Limits()> m_limitsSource; // read before every timed trim
};

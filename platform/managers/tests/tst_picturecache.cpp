// The cache of pushed pictures on a folder of its own and a clock of the
// test's: the oldest go first when the size or the age is passed, pinned
// and reserved pictures never do, and an earlier run's files join it.
#include "CorvaneTestMain.h"
#include "PictureCache.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kStart = 1700000000000; // a fixed instant of the test's clock

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

class TestPictureCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void limitsRemoveTheOldestUnpinned_data();
    void limitsRemoveTheOldestUnpinned();
    void reservedNamesAreUniqueAndKept();
    void earlierRunJoinsByItsTimes();

private:
    // Reserves, writes `bytes` bytes and adds a picture one minute after
    // the previous one.
    QString push(int bytes, PicturePin *keep = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PictureCache> m_cache;
    qint64 m_now = kStart;
};

void TestPictureCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_now = kStart;
    m_cache = std::make_unique<PictureCache>(
        m_dir->filePath("pushed"), PictureCache::Limits { 1000, 60 * kMinuteMs }, [this] { return m_now; });
}

QString TestPictureCache::push(int bytes, PicturePin *keep)
{
    m_now += kMinuteMs;
    const PicturePin pin = m_cache->reserve("snap/DEV00013_001/1700000000_1.jpg?x=1");
    QFile file(pin.path());
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QByteArray(bytes, 'p'));
    file.close();
    m_cache->add(pin.path());
    if (keep)
        *keep = pin;
    return pin.path();
}

// Ten pictures of 300 bytes a minute apart under 1000 bytes and an hour:
// the newest stay, and a held one stays however old until it is let go.
void TestPictureCache::limitsRemoveTheOldestUnpinned_data()
{
    QTest::addColumn<QString>("holder"); // how the second picture is held
    QTest::newRow("nothing holds it") << "";
    QTest::newRow("a pin") << "pin";
    QTest::newRow("a widget's pin") << "object";
}

void TestPictureCache::limitsRemoveTheOldestUnpinned()
{
    QFETCH(QString, holder);
    QStringList pushed;
    PicturePin held;
    auto owner = std::make_unique<QObject>();
    for (int i = 0; i < 10; ++i) {
        pushed << push(300, i == 1 && holder == "pin" ? &held : nullptr);
        if (i == 1 && holder == "object")
            m_cache->pinFor(owner.get(), pushed.last());
    }
    // 900 bytes: the newest three, or the held one and the newest two.
    QStringList expected = holder.isEmpty() ? pushed.mid(7) : QStringList { pushed.at(1) } + pushed.mid(8);
    QCOMPARE(filesUnder(m_cache->folder()), expected);
    QCOMPARE(m_cache->count(), expected.size());
    QCOMPARE(m_cache->bytes(), 300 * expected.size());

    held = PicturePin();
    owner.reset();
    // The age alone: an hour and more later every picture goes.
    m_now += 2 * 60 * kMinuteMs;
    m_cache->trim();
    QCOMPARE(filesUnder(m_cache->folder()), QStringList());
    QCOMPARE(m_cache->bytes(), 0);
    // The hour folders went with their pictures.
    QCOMPARE(QDir(m_cache->folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// A name handed out for a download stays free of trims while the download
// runs, and no two reservations share a name.
void TestPictureCache::reservedNamesAreUniqueAndKept()
{
    QSet<QString> names;
    QList<PicturePin> pins;
    for (int i = 0; i < 100; ++i) {
        pins << m_cache->reserve("../../etc/passwd");
        names << pins.last().path();
        QVERIFY(pins.last().path().startsWith(m_cache->folder() + "/"));
        QVERIFY(!pins.last().path().contains(".."));
    }
    QCOMPARE(names.size(), 100);
    // A download in progress: bytes on disk, not yet added.
    QFile partial(pins.first().path());
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write(QByteArray(5000, 'x'));
    partial.close();
    m_cache->scanFolder();
    for (int i = 0; i < 5; ++i)
        push(300);
    QVERIFY(QFile::exists(pins.first().path()));
    QCOMPARE(m_cache->pinnedCount(), 100);
    pins.clear();
    QCOMPARE(m_cache->pinnedCount(), 0);
}

// Files of an earlier run (a cache made again on the same folder) join at
// their modification times: the ones past the age go, the rest stay within
// the size.
void TestPictureCache::earlierRunJoinsByItsTimes()
{
    const QString old = push(300);
    const QString young = push(300);
    for (const auto &[path, atMs] : { std::make_pair(old, kStart - 3 * 60 * kMinuteMs), std::make_pair(young, m_now) }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(atMs), QFileDevice::FileModificationTime));
    }
    m_cache.reset();
    m_cache = std::make_unique<PictureCache>(
        m_dir->filePath("pushed"), PictureCache::Limits { 1000, 60 * kMinuteMs }, [this] { return m_now; });
    QCOMPARE(m_cache->count(), 0);
    m_cache->scanFolder();
    QCOMPARE(filesUnder(m_cache->folder()), QStringList { young });
    QCOMPARE(m_cache->count(), 1);
    QCOMPARE(m_cache->bytes(), 300);
}

CORVANE_TEST_GUILESS_MAIN(TestPictureCache)
#include "tst_picturecache.moc"

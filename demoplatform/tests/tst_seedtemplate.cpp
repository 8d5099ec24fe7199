// Platforms started from a seed cache hold what the cached seed holds, the
// cache is seeded once however many start at once, and a start from a copy
// adds nothing of the minutes since the copy was seeded.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"

#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <thread>

using namespace demo;

namespace {

// Rows of every table of a stopped platform's database.
QMap<QString, int> rowCounts(const QString &dataDir)
{
    QMap<QString, int> counts;
    const QString connection = QStringLiteral("counts-%1").arg(qHash(dataDir));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataDir + QStringLiteral("/platform.db"));
        if (db.open()) {
            for (const QString &table : db.tables()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) && q.next())
                    counts.insert(table, q.value(0).toInt());
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return counts;
}

// The clock's ten-minute slot, which names a cached seed's folder beside
// its fixture's hash ("<hash>-<slot>", demoplatform/SeedTemplate.cpp).
qint64 slotNow()
{
    return QDateTime::currentSecsSinceEpoch() / 600;
}

qint64 slotOf(const QString &folder)
{
    return folder.section(QLatin1Char('-'), -1).toLongLong();
}

// Whether the cache's folders are what the slot turning while the starts
// ran leaves, and nothing else: two seeds of the same fixture whose slots
// differ, both within the slots from `from` to `to`. Two seeds of one slot,
// or of another fixture, are a fault of the cache, never a reason to retry.
bool isSlotTurn(const QStringList &folders, qint64 from, qint64 to)
{
    if (folders.size() != 2 || folders.at(0).section(QLatin1Char('-'), 0, -2)
            != folders.at(1).section(QLatin1Char('-'), 0, -2))
        return false;
    const qint64 first = slotOf(folders.at(0));
    const qint64 second = slotOf(folders.at(1));
    return first != second && std::min(first, second) >= from && std::max(first, second) <= to;
}

bool startAndStop(const QString &dataDir, const QString &cacheDir, QString *why)
{
    PlatformOptions options;
    options.dataDir = dataDir;
    options.seedCacheDir = cacheDir;
    options.hasControlSocket = false;
    DemoPlatform platform;
    return platform.start(options, why);
}

} // namespace

class TestSeedTemplate : public QObject
{
    Q_OBJECT
private slots:
    void copiesHoldWhatASeedHolds();
    void aCopyDoesNotCatchUpButALaterStartDoes();

private:
    QTemporaryDir m_dir;
};

void TestSeedTemplate::copiesHoldWhatASeedHolds()
{
    // Three platforms at once on an empty cache; tried once more when the
    // cache's ten-minute slot turned while they started (two seeds, rightly).
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString cache = m_dir.filePath(QStringLiteral("cache%1").arg(attempt));
        const auto copy = [&](int i) { return m_dir.filePath(QStringLiteral("copy%1-%2").arg(attempt).arg(i)); };
        bool isStarted[3] = {};
        QString whys[3];
        std::vector<std::thread> starts;
        const qint64 slotBefore = slotNow();
        for (int i = 0; i < 3; ++i)
            starts.emplace_back([&, i] { isStarted[i] = startAndStop(copy(i), cache, &whys[i]); });
        for (std::thread &start : starts)
            start.join();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(isStarted[i], qPrintable(whys[i]));
        // Seeded once: one folder (beside its lock file), which holds the seed.
        const QStringList folders = QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (attempt == 0 && isSlotTurn(folders, slotBefore, slotNow()))
            continue;
        QCOMPARE(folders.size(), 1);
        const QMap<QString, int> seeded = rowCounts(cache + QLatin1Char('/') + folders.first());
        for (const char *table : { "users", "devices", "library_members", "compare_records", "snapshots_attributes",
                 "snapshots_plates" })
            QVERIFY2(seeded.value(table) > 0, table);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rowCounts(copy(i)), seeded);
        // The copy is the platform's own: owner-only like a seeded folder.
        QCOMPARE(QFileInfo(copy(0) + QStringLiteral("/platform.db")).permissions()
                & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
        return;
    }
}

void TestSeedTemplate::aCopyDoesNotCatchUpButALaterStartDoes()
{
    // The cache keeps a seed per ten minutes of the clock: when that slot
    // turns between the first start and the copy, the copy comes from a new
    // seed, not the aged one, and the case is tried once more in a new slot.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString cache = m_dir.filePath(QStringLiteral("aged-cache%1").arg(attempt));
        QString why;
        QVERIFY2(startAndStop(m_dir.filePath(QStringLiteral("first%1").arg(attempt)), cache, &why), qPrintable(why));
        // The cached seed made an hour earlier: every record an hour older.
        const QStringList folders = QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        const qint64 agedSlot = slotOf(folders.first());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("age"));
            db.setDatabaseName(cache + QLatin1Char('/') + folders.first() + QStringLiteral("/platform.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("UPDATE compare_records SET capture_time = strftime('%Y-%m-%d %H:%M:%S', capture_time, "
                           "'-1 hour')"));
            QVERIFY(q.exec("UPDATE snapshots_attributes SET snap_time = strftime('%Y-%m-%d %H:%M:%S', snap_time, "
                           "'-1 hour')"));
            QVERIFY(q.exec("UPDATE snapshots_plates SET snap_time = strftime('%Y-%m-%d %H:%M:%S', snap_time, "
                           "'-1 hour')"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("age"));
        const QMap<QString, int> cached = rowCounts(cache + QLatin1Char('/') + folders.first());

        const QString dataDir = m_dir.filePath(QStringLiteral("aged%1").arg(attempt));
        QVERIFY2(startAndStop(dataDir, cache, &why), qPrintable(why));
        const QStringList afterCopy = QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (isSlotTurn(afterCopy, agedSlot, slotNow()))
            continue;
        QCOMPARE(afterCopy, folders);
        QCOMPARE(rowCounts(dataDir), cached);
        // A later start on the same data adds the hour since.
        QVERIFY2(startAndStop(dataDir, cache, &why), qPrintable(why));
        const QMap<QString, int> later = rowCounts(dataDir);
        for (const char *table : { "compare_records", "snapshots_attributes", "snapshots_plates" })
            QVERIFY2(later.value(table) > cached.value(table), table);
        return;
    }
    QFAIL("the cache's ten-minute slot turned during both tries");
}

CORVANE_TEST_MAIN(TestSeedTemplate)
#include "tst_seedtemplate.moc"

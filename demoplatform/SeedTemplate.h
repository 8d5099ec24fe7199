#pragma once

#include <QString>

namespace demo {

struct PlatformOptions;

// Seeded data folders made once and copied. A test run starts hundreds of
// platforms on the same fixture, and seeding one takes seconds in the
// sanitizer build; a platform whose options name a seed cache
// (PlatformOptions::seedCacheDir) and whose data folder holds no database
// yet starts from a copy of the cached folder instead, seeded alike.
//
// The cache holds one seeded folder per fixture and ten-minute slot of the
// clock: the seed places records relative to the time it runs (the last
// hours' snapshots, today's readings), so a copy is never more than ten
// minutes older than a seed made at start. Several processes share the
// cache: the first that needs a folder makes it under a lock file, the
// others wait for it and copy. The cache belongs to one build: a changed
// seed or schema needs a new cache folder (scripts/test makes one a run).
class SeedTemplate
{
public:
    // Copies the seeded folder for options' fixture into options.dataDir,
    // making it first when the cache has none. False with errorText when
    // the fixture cannot be read or seeded, or the copy fails.
    static bool copyInto(const PlatformOptions &options, QString *errorText);

private:
    static bool make(const PlatformOptions &options, const QString &folder, QString *errorText);
    static bool copyTree(const QString &from, const QString &to, QString *errorText);
};

} // namespace demo

#pragma once

#include <QString>

namespace demo {

// How a platform starts. Port 0 (the in-process default) picks ephemeral
// ports for every listener; the program uses 10086, with the media port
// 10088 and the analysis servers from 10089 upward.
struct PlatformOptions {
    QString dataDir;
    QString seedFile; // empty: the built-in fixture
    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = 0;
    bool hasControlSocket = true;
    // Uploads declaring more bytes than this are refused at their open.
    qint64 maxUploadBytes = qint64(256) * 1024 * 1024;
    // Where the local analysis unit tells the upgrade library how to reach
    // it; empty: $XDG_RUNTIME_DIR/corvane-platform/yxa-upgrade-<port>.json,
    // <port> the login port the platform listens on.
    QString upgradeEndpoint;
    // At start, face snapshots on the face cameras for the hours since the
    // newest one (at most 24 h), so that a face search over the last day
    // finds some. Off in the process (tests count the stored snapshots);
    // the program turns it on unless --no-recent-faces.
    bool addsRecentFaces = false;
    // Where seeded data folders are cached and copied from (SeedTemplate)
    // when the data folder holds no database yet; empty: seed in place.
    // The test runner names one a run through CORVANE_PLATFORM_SEED_CACHE.
    QString seedCacheDir = qEnvironmentVariable("CORVANE_PLATFORM_SEED_CACHE");

    int mediaPort() const { return port == 0 ? 0 : port + 2; }
    int analysisPort(int index) const { return port == 0 ? 0 : port + 3 + index; }
};

} // namespace demo

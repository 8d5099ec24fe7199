#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// Stored form of a platform password: PBKDF2-HMAC-SHA256 over a 16-byte
// random salt. The iteration count is stored with each hash so it can be
// raised later without invalidating older rows.
struct PasswordHash {
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;
    static constexpr int kDefaultIterations = 100000;

    QByteArray salt;
    QByteArray hash;
    int iterations = kDefaultIterations;

    // A fresh salt and the hash of password under it. An empty result (no
    // salt) means the random source failed.
    static PasswordHash make(const QByteArray &password, int iterations = kDefaultIterations);

    // The same for a password seeded from the fixture, derived once per
    // process and account: a test program starts many platforms from one
    // fixture, and deriving every account again at each start was most of
    // its time. Each account keeps a salt of its own.
    static PasswordHash makeForSeed(const QString &account, const QByteArray &password);

    // Whether password hashes to this stored hash (constant-time compare).
    bool matches(const QByteArray &password) const;

    static QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations);
};

} // namespace demo

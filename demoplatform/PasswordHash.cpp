#include "PasswordHash.h"

// The SHA-256 context functions are deprecated in favour of EVP, whose
// contexts live on the heap; these are the stack-based ones on purpose.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QHash>
#include <QMutex>
#include <QPair>

#include <cstring>

namespace demo {

// PBKDF2-HMAC-SHA256 (RFC 8018) on SHA-256 contexts kept on the stack.
// OpenSSL's own PBKDF2 allocates on every iteration, which makes each login
// cost seconds under the test build's allocator; this form allocates
// nothing per iteration and gives the same bytes (see the store's tests).
QByteArray PasswordHash::derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    constexpr int kBlock = 64;
    unsigned char key[kBlock] = {};
    if (password.size() > kBlock)
        SHA256(reinterpret_cast<const unsigned char *>(password.constData()), size_t(password.size()), key);
    else
        memcpy(key, password.constData(), size_t(password.size()));
    unsigned char ipad[kBlock];
    unsigned char opad[kBlock];
    for (int i = 0; i < kBlock; ++i) {
        ipad[i] = key[i] ^ 0x36;
        opad[i] = key[i] ^ 0x5c;
    }
    SHA256_CTX inner;
    SHA256_CTX outer;
    SHA256_Init(&inner);
    SHA256_Update(&inner, ipad, kBlock);
    SHA256_Init(&outer);
    SHA256_Update(&outer, opad, kBlock);
    auto hmac = [&](const unsigned char *data, size_t size, const unsigned char *more, size_t moreSize,
                    unsigned char *out) {
        SHA256_CTX ctx = inner;
        SHA256_Update(&ctx, data, size);
        if (more)
            SHA256_Update(&ctx, more, moreSize);
        unsigned char innerDigest[SHA256_DIGEST_LENGTH];
        SHA256_Final(innerDigest, &ctx);
        ctx = outer;
        SHA256_Update(&ctx, innerDigest, sizeof innerDigest);
        SHA256_Final(out, &ctx);
    };
    // One block of 32 bytes is the whole derived key.
    const unsigned char blockIndex[4] = { 0, 0, 0, 1 };
    unsigned char u[SHA256_DIGEST_LENGTH];
    hmac(reinterpret_cast<const unsigned char *>(salt.constData()), size_t(salt.size()), blockIndex, 4, u);
    // The sum stays in a plain array: indexing a QByteArray in the loop
    // cost most of a login in the test build.
    unsigned char sum[kHashBytes];
    memcpy(sum, u, kHashBytes);
    for (int n = 1; n < iterations; ++n) {
        hmac(u, sizeof u, nullptr, 0, u);
        for (int i = 0; i < kHashBytes; ++i)
            sum[i] ^= u[i];
    }
    const QByteArray out(reinterpret_cast<const char *>(sum), kHashBytes);
    OPENSSL_cleanse(sum, sizeof sum);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(ipad, sizeof ipad);
    OPENSSL_cleanse(opad, sizeof opad);
    return out;
}

PasswordHash PasswordHash::make(const QByteArray &password, int iterations)
{
    PasswordHash result;
    result.iterations = iterations;
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        return result;
    result.salt = salt;
    result.hash = derive(password, salt, iterations);
    return result;
}

PasswordHash PasswordHash::makeForSeed(const QString &account, const QByteArray &password)
{
    static QMutex mutex;
    static QHash<QPair<QString, QByteArray>, PasswordHash> derived;
    const QMutexLocker locker(&mutex);
    const QPair<QString, QByteArray> key(account, password);
    auto it = derived.constFind(key);
    if (it != derived.constEnd())
        return it.value();
    const PasswordHash hash = make(password);
    if (!hash.hash.isEmpty())
        derived.insert(key, hash);
    return hash;
}

bool PasswordHash::matches(const QByteArray &password) const
{
    if (salt.isEmpty() || hash.size() != kHashBytes || iterations <= 0)
        return false;
    const QByteArray candidate = derive(password, salt, iterations);
    return candidate.size() == hash.size()
        && CRYPTO_memcmp(candidate.constData(), hash.constData(), hash.size()) == 0;
}

} // namespace demo

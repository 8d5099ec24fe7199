/*
 * Derives password hashes with PBKDF2 over SHA-256 and checks passwords against them. make draws a
 * random salt and stores it with the iteration count and the hash; matches repeats the derivation
 * with those stored values and compares the results.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace demo {

QByteArray PasswordHash::derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray out(kHashBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
        reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), iterations, EVP_sha256(),
        out.size(), reinterpret_cast<unsigned char *>(out.data()));
    // An empty array signals failure; matches rejects it by its size.
    return ok == 1 ? out : QByteArray();
}

PasswordHash PasswordHash::make(const QByteArray &password, int iterations)
{
    PasswordHash result;
    result.iterations = iterations;
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // On failure the result keeps neither salt nor hash, so matches returns false for it.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        return result;
    result.salt = salt;
    result.hash = derive(password, salt, iterations);
    return result;
}

bool PasswordHash::matches(const QByteArray &password) const
{
    if (salt.isEmpty() || hash.size() != kHashBytes || iterations <= 0)
        return false;
    const QByteArray candidate = derive(password, salt, iterations);
    // The sizes must agree before CRYPTO_memcmp reads hash.size() bytes from both; its running
    // time does not depend on where the bytes differ.
    return candidate.size() == hash.size()
        && CRYPTO_memcmp(candidate.constData(), hash.constData(), hash.size()) == 0;
}

} // namespace demo

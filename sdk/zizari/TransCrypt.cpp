/*
 * Encrypts short texts with AES-256-GCM under a random key kept in a file and made on first use.
 * The result is a marker followed by the base64url form of nonce, cipher text and tag, in that
 * order; decrypt cuts the same pieces apart again. Both directions get the key from loadKey on
 * each call, and an empty result stands for failure.
 */
#include "TransCrypt.h"

#include "OstrelConfigDir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <mutex>

namespace zizari {

namespace {

constexpr int kKeyBytes = 32;
// 12 bytes is OpenSSL's default nonce length for GCM, so no call sets it. Changing it would need
// one, and texts already stored could no longer be split correctly.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// One process may encrypt from several threads; key creation must not race.
std::mutex g_keyMutex;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const QByteArray::Base64Options kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

unsigned char *bytes(QByteArray &a)
{
    // data() detaches a shared array, so writing through the pointer cannot alter another copy.
    // The const overload avoids that copying.
    return reinterpret_cast<unsigned char *>(a.data());
}

const unsigned char *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

} // namespace

QString TransCrypt::keyFilePath()
{
    const QString fromEnv = qEnvironmentVariable("ZIZARI_TRANSKEY_FILE");
    // A variable that is set but empty counts as not set.
    return fromEnv.isEmpty() ? ostrel::configDir() + QStringLiteral("/transkey") : fromEnv;
}

QByteArray TransCrypt::loadKey()
{
    // Held from the read to the commit, so two threads that find no key cannot each make one and
    // encrypt under different keys.
    std::lock_guard<std::mutex> lock(g_keyMutex);
    const QString path = keyFilePath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // One byte more than needed is asked for, to notice a file that is too long: 40 bytes on
        // disk give 33 here, not 32.
        const QByteArray key = file.read(kKeyBytes + 1);
        if (key.size() == kKeyBytes)
            return key;
        // A damaged key would refuse every remembered password for good. A
        // new key loses only what the old one protected: those passwords
        // no longer decrypt and are typed once more.
        qWarning().noquote() << "TransCrypt: the key file" << path << "is damaged (" << key.size()
                             << "bytes where" << kKeyBytes
                             << "belong); a new key is made and remembered passwords are forgotten";
        file.close();
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        // Only a folder made here is limited to its owner; an existing one keeps its permissions.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    if (RAND_bytes(bytes(key), key.size()) != 1)
        return QByteArray();
    // QSaveFile writes to a temporary file and renames it on commit, so an interrupted write
    // leaves no half key behind.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QByteArray();
    // Set before the key is written, so it is not readable by others even for a moment.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write(key);
    // A key that did not reach the disk is not handed out, because text encrypted under it could
    // not be decrypted later.
    return out.commit() ? key : QByteArray();
}

QByteArray TransCrypt::encrypt(const QByteArray &plain)
{
    const QByteArray key = loadKey();
    // A fresh nonce for each call: GCM loses its protection when one repeats under the same key.
    // The same text therefore gives a different result each time.
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    if (key.isEmpty() || RAND_bytes(bytes(nonce), nonce.size()) != 1)
        return QByteArray();
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // GCM does not pad, so the cipher text is as long as the plain text. A text of 10 bytes gives
    // 12 + 10 + 16 = 38 raw bytes, or 51 characters after the marker.
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    QByteArray tag(kTagBytes, Qt::Uninitialized);
    int length = 0;
    int finalLength = 0;
    // The order matters: the tag exists only after the final step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), bytes(cipher), &length, bytes(plain), plain.size()) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + length, &finalLength) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        return QByteArray();
    return QByteArray(kMarker) + (nonce + cipher + tag).toBase64(kBase64);
}

QByteArray TransCrypt::decrypt(const QByteArray &text)
{
    // Text without the marker is taken as never encrypted and returned as it is.
    if (!text.startsWith(kMarker))
        return text;
    // sizeof counts the closing NUL, hence the 1 taken off. kMarker must stay a char array for
    // this; a pointer would give the wrong length.
    const QByteArray raw = QByteArray::fromBase64(text.mid(int(sizeof(kMarker) - 1)), kBase64);
    // Anything under 28 bytes cannot hold nonce and tag; the check also keeps the cipher length
    // below from going negative.
    if (raw.size() < kNonceBytes + kTagBytes)
        return QByteArray();
    const QByteArray key = loadKey();
    if (key.isEmpty())
        return QByteArray();
    const QByteArray nonce = raw.left(kNonceBytes);
    const QByteArray cipher = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
    QByteArray tag = raw.right(kTagBytes);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    int length = 0;
    int finalLength = 0;
    // The final step compares the tag, which must be set before it. Until then the bytes in plain
    // are unverified, so a wrong key or a changed byte returns empty, not partly decrypted text.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_DecryptUpdate(ctx.get(), bytes(plain), &length, bytes(cipher), cipher.size()) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + length, &finalLength) != 1)
        return QByteArray();
    plain.truncate(length + finalLength);
    return plain;
}

} // namespace zizari

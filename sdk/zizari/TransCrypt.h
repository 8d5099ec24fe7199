#pragma once

#include <QByteArray>
#include <QString>

namespace zizari {

// The transform of remembered passwords: AES-256-GCM under a random key of
// the local user, kept in the file "transkey" (0600) of the program's
// configuration folder, or in the file ZIZARI_TRANSKEY_FILE names. The
// encrypted form is "KT1:" followed by base64url of nonce, ciphertext and
// tag: printable and safe in an INI file. It protects local storage only.
class TransCrypt
{
public:
    static constexpr char kMarker[] = "KT1:";

    // The encrypted form, or an empty text when no key can be had.
    static QByteArray encrypt(const QByteArray &plain);
    // A text without the marker comes back unchanged (names the platform
    // sends in plain form); a marked text that fails authentication gives an
    // empty text.
    static QByteArray decrypt(const QByteArray &text);

    static QString keyFilePath();

private:
    // Reads the key, making it (and its folder, 0700) on first use.
    static QByteArray loadKey();
};

} // namespace zizari

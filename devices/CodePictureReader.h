#pragma once

#include <QString>

// Reads a device id from a picture: a QR code or a Code 128 bar code,
// nothing else. GUI thread or any other; it keeps no state.
namespace CodePictureReader {

enum class Outcome { Found, NotLoaded, NoCode };

// On Found, text holds the code's whole text (as Unicode); otherwise it is
// emptied.
Outcome read(const QString &path, QString &text);

} // namespace CodePictureReader

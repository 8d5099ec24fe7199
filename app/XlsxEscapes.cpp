/*
 * Converts texts to and from _xHHHH_ escapes, one UTF-16 unit at a time. Both directions share
 * isEscapeAt(), so encode() protects just those underscores that decode() would take for an
 * escape. The literal text _x000D_ is written as _x005F_x000D_; decode() turns its first seven
 * characters into an underscore and copies the rest, which gives the literal back.
 */
#include "XlsxEscapes.h"

#include <algorithm>

namespace {

constexpr int kEscapeLength = 7; // _xHHHH_

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isEscapeAt(const QString &text, int i)
{
    // The length check comes first, so that the at() calls after it stay inside the text.
    if (i + kEscapeLength > text.size() || text.at(i) != QLatin1Char('_')
        || text.at(i + 1) != QLatin1Char('x') || text.at(i + kEscapeLength - 1) != QLatin1Char('_'))
        return false;
    return std::all_of(text.cbegin() + i + 2, text.cbegin() + i + 6, isHexDigit);
}

// Characters that XML cannot hold, and the carriage return, which XML
// readers turn into a line feed.
bool needsEscape(QChar c)
{
    const ushort code = c.unicode();
    return code >= 0x20 ? code >= 0xFFFE : (code != 0x09 && code != 0x0A);
}

} // namespace

QString XlsxEscapes::encode(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), needsEscape) && !text.contains(QLatin1String("_x")))
        return text;
    QString encoded;
    encoded.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (needsEscape(c) || isEscapeAt(text, i))
            encoded += QStringLiteral("_x%1_").arg(
                QString::number(c.unicode(), 16).toUpper(), 4, QLatin1Char('0'));
        else
            encoded += c;
    }
    return encoded;
}

QString XlsxEscapes::decode(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (isEscapeAt(text, i)) {
            decoded += QChar(ushort(text.midRef(i + 2, 4).toUInt(nullptr, 16)));
            // Together with the loop's own ++i this passes all seven characters, so the decoded
            // character is not examined again.
            i += kEscapeLength - 1;
        } else {
            decoded += text.at(i);
        }
    }
    return decoded;
}

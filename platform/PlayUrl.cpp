/*
 * Writes and reads the kpt play URL. build() encodes the text values of the query and joins
 * everything in a fixed order; parse() leaves the address to QUrl but splits the query by hand,
 * and writes the query fields only after the required keys have passed. maskPassword() works on
 * the plain text, so it also serves URLs that parse() would reject.
 */
#include "PlayUrl.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Query keys, in URL order; channelId and channelName are read when present
// but never written.
const char *const kQueryKeys[] = { "username", "password", "channelUid", "streamId", "channelId",
    "channelName", "startTime", "endTime", "playRecTime", "type" };
// These must have a non-empty value. A streamId of 0 passes, because it is written as the text
// "0".
const char *const kRequiredKeys[] = { "username", "password", "channelUid", "streamId" };

// The encoded form is pure ASCII, so Latin-1 loses nothing. "a&b" becomes "a%26b", which parse()
// does not split.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString PlayUrl::build(const Parts &parts)
{
    // Concatenated rather than filled by QString::arg: encoded values hold
    // "%" followed by digits, which a later arg() pass would take for markers.
    return QStringLiteral("kpt://") + parts.host + QLatin1Char(':') + QString::number(parts.port)
        + QStringLiteral("/?username=") + encoded(parts.userName) + QStringLiteral("&password=")
        + encoded(parts.password) + QStringLiteral("&channelUid=") + encoded(parts.channelUid)
        + QStringLiteral("&streamId=") + QString::number(parts.streamId) + QStringLiteral("&startTime=")
        + encoded(parts.startTime) + QStringLiteral("&endTime=") + encoded(parts.endTime)
        + QStringLiteral("&playRecTime=") + encoded(parts.playRecTime) + QStringLiteral("&type=")
        + QString::number(parts.type);
}

bool PlayUrl::parse(const QString &url, QMap<QString, QString> &fields)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (parsed.scheme() != QLatin1String("kpt")) {
        qDebug() << "KptClient::parsePlayUrl invalidate kpt url!! miss kpt";
        return false;
    }
    fields.insert(QStringLiteral("scheme"), QStringLiteral("kpt"));
    fields.insert(QStringLiteral("serverIp"), parsed.host(QUrl::FullyDecoded));
    fields.insert(QStringLiteral("serverPort"), QString::number(parsed.port()));
    // The query is split on the text as written, so that an encoded "&",
    // "=" or "+" inside a value stays part of that value.
    const int queryStart = url.indexOf(QLatin1Char('?'));
    if (queryStart < 0) {
        qDebug() << "invalidate kpt url!! mis param";
        return false;
    }
    QString query = url.mid(queryStart + 1);
    // Cuts off a fragment. A "#" inside a value written by build() is "%23" and is not affected.
    query.truncate(query.indexOf(QLatin1Char('#')) < 0 ? query.size() : query.indexOf(QLatin1Char('#')));
    QMap<QString, QString> values;
    for (const QString &pair : query.split(QLatin1Char('&'))) {
        // Only the first "=" separates, so "a=b=c" gives the value "b=c". Without one, equals is
        // -1 and left(-1) returns the whole text: the key gets an empty value.
        const int equals = pair.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding(pair.left(equals).toUtf8());
        const QString value
            = equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
        // The first of repeated keys wins: "type=0&type=1" gives "0".
        if (!values.contains(key))
            values.insert(key, value);
    }
    for (const char *key : kRequiredKeys) {
        if (values.value(QLatin1String(key)).isEmpty()) {
            qDebug() << "invalidate kpt url!! miss param";
            return false;
        }
    }
    // Unknown keys are dropped here, and absent ones overwrite any earlier entry in fields with an
    // empty text.
    for (const char *key : kQueryKeys)
        fields.insert(QLatin1String(key), values.value(QLatin1String(key)));
    return true;
}

QString PlayUrl::maskPassword(const QString &url)
{
    // Group 1 keeps the separator and key. An encoded "&" does not end the match, so
    // "&password=b%26c&type=0" becomes "&password=***&type=0".
    static const QRegularExpression password(QStringLiteral("([?&]password=)[^&#]*"));
    QString masked = url;
    masked.replace(password, QStringLiteral("\\1***"));
    return masked;
}

#include "PlayUrl.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Query keys, in URL order; channelId and channelName are read when present
// but never written.
const char *const kQueryKeys[] = { "username", "password", "channelUid", "streamId", "channelId",
    "channelName", "startTime", "endTime", "playRecTime", "type" };
const char *const kRequiredKeys[] = { "username", "password", "channelUid", "streamId" };

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString PlayUrl::build(const Parts &parts)
{
    return QStringLiteral("kpt://%1:%2/?username=%3&password=%4&channelUid=%5&streamId=%6&startTime=%7"
                          "&endTime=%8&playRecTime=%9&type=%10")
        .arg(parts.host, QString::number(parts.port), encoded(parts.userName), encoded(parts.password),
            encoded(parts.channelUid), QString::number(parts.streamId), encoded(parts.startTime),
            encoded(parts.endTime), encoded(parts.playRecTime))
        .arg(parts.type);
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
    if (!parsed.hasQuery()) {
        qDebug() << "invalidate kpt url!! mis param";
        return false;
    }
    // Split on the raw query so that an encoded "&", "=" or "+" inside a
    // value stays part of that value.
    QMap<QString, QString> values;
    for (const QString &pair : parsed.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
        const int equals = pair.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding(pair.left(equals).toLatin1());
        const QString value
            = equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1).toLatin1());
        if (!values.contains(key))
            values.insert(key, value);
    }
    for (const char *key : kRequiredKeys) {
        if (values.value(QLatin1String(key)).isEmpty()) {
            qDebug() << "invalidate kpt url!! miss param";
            return false;
        }
    }
    for (const char *key : kQueryKeys)
        fields.insert(QLatin1String(key), values.value(QLatin1String(key)));
    return true;
}

QString PlayUrl::maskPassword(const QString &url)
{
    static const QRegularExpression password(QStringLiteral("([?&]password=)[^&#]*"));
    QString masked = url;
    masked.replace(password, QStringLiteral("\\1***"));
    return masked;
}

/*
 * Writes the raw HTTP login request for a device's web server and turns the reply text into an
 * address that can be shown as a link. formFor picks the request shape for loginRequest; target
 * then reads the reply, takes the path or the Location value that suits the device type, and
 * passes it through withPath or checkedLocation. Both answer an invalid QUrl for text they turn
 * down, so an invalid result means no link. Nothing here opens a socket or keeps state.
 */
#include "DeviceWebLink.h"

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// An empty text between the markers still counts as found, which is why target also tests
// isEmpty(). Without the end marker nothing is taken, and on false the value keeps what it held.
bool extractBetween(const QString &reply, const QString &start, const QString &end, QString &value)
{
    const int from = reply.indexOf(start);
    if (from < 0)
        return false;
    const int valueStart = from + start.size();
    const int to = reply.indexOf(end, valueStart);
    if (to < 0)
        return false;
    value = reply.mid(valueStart, to - valueStart);
    return true;
}

} // namespace

DeviceWebLink::Form DeviceWebLink::formFor(int deviceType, bool isChannelNode)
{
    return deviceType != 2 && deviceType != 5 && (isChannelNode || deviceType == 14) ? FormA : FormB;
}

int DeviceWebLink::languageParam(int languageId)
{
    return languageId == 2 ? 1 : 2;
}

QByteArray DeviceWebLink::loginRequest(Form form, const QString &host, int languageParam)
{
    const QString language = QString::number(languageParam);
    const QString requestLine = form == FormA
        ? QStringLiteral("POST /goform/WEB_UsrLoginAjaxProc HTTP/1.1\r\n")
        : QStringLiteral("POST /goform/WEB_UsrLoginProc HTTP/1.1\r\n");
    const QString body = form == FormA ? QStringLiteral("User=&Pwd=&LanguageParam=") + language
                                       : QStringLiteral("UserName=&Password=&LanguageParam=") + language
            + QStringLiteral("&Usr=&Pwd=&languageType=") + language + QStringLiteral("&languageType=");
    // size() counts UTF-16 units, which equals the byte count only because the body is pure ASCII.
    // Form A with language 1 gives "User=&Pwd=&LanguageParam=1", so the length sent is 26.
    const QString request = requestLine + QStringLiteral("Host:") + host + QStringLiteral("\r\n")
        + QStringLiteral("Connection: keep-alive\r\n") + QStringLiteral("Content-Length: ")
        + QString::number(body.size()) + QStringLiteral("\r\n") + QStringLiteral("Referer: http://") + host
        + QStringLiteral("/asppage/common/login.asp?id=2&ret=1\r\n") + QStringLiteral("\r\n") + body;
    return request.toUtf8();
}

bool DeviceWebLink::extractSzPath(const QString &reply, QString &value)
{
    return extractBetween(reply, QStringLiteral("szPath=../.."), QStringLiteral("\n"), value);
}

bool DeviceWebLink::extractLocation(const QString &reply, QString &value)
{
    return extractBetween(reply, QStringLiteral("Location: "), QStringLiteral("\r\n"), value);
}

QUrl DeviceWebLink::baseUrl(const QString &ip, int webPort)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(ip);
    url.setPort(webPort);
    return url;
}

QUrl DeviceWebLink::withPath(const QUrl &base, const QString &path)
{
    // Scheme, host and port must come from the base alone, so text that could name another host is
    // turned down.
    if (path.contains(QLatin1String("://")) || path.contains(QLatin1Char('\\'))
        || path.startsWith(QLatin1String("//")) || hasControlCharacter(path))
        return QUrl();
    QUrl url = base;
    // QUrl calls a relative path beside a host invalid, hence the added slash.
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path, QUrl::DecodedMode);
    return url.isValid() ? url : QUrl();
}

QUrl DeviceWebLink::checkedLocation(const QString &location, const QString &ip)
{
    // Tested before trimmed(), which would silently drop a trailing line break or tab.
    if (hasControlCharacter(location))
        return QUrl();
    const QUrl url(location.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    // The port is not compared, so a Location on another port of the same address passes.
    if (url.host().compare(ip, Qt::CaseInsensitive) != 0 || !url.userInfo().isEmpty())
        return QUrl();
    return url;
}

QUrl DeviceWebLink::target(const QString &reply, int deviceType, const QString &ip, int webPort)
{
    const QUrl base = baseUrl(ip, webPort);
    QString path;
    const bool hasPath = extractSzPath(reply, path) && !path.isEmpty();
    // Decided ahead of the device type: a 404 reply that names a path gives no link, one without a
    // path gives the root address.
    if (reply.contains(QLatin1String("404")))
        return hasPath ? QUrl() : base;
    switch (deviceType) {
    case 2:
    case 3:
    case 5:
    case 10: {
        QString location;
        return extractLocation(reply, location) ? checkedLocation(location, ip) : QUrl();
    }
    // Without a path these types fall back to the root address, while the next group gives no
    // link.
    case 13:
    case 14:
        return hasPath ? withPath(base, path) : base;
    case 0:
    case 1:
    case 4:
    case 6:
    case 7:
    case 9:
    case 15:
    case 100:
    case 101:
    case 102:
    case 103:
    case 1000:
    case 1001:
        return hasPath ? withPath(base, path) : QUrl();
    default:
        // Other device types have no known web pages.
        return QUrl();
    }
}

QString DeviceWebLink::linkText(const QUrl &target, const QString &caption)
{
    // Escaping keeps a quote or an ampersand from breaking out of the attribute or the caption.
    return QStringLiteral("<a href = \"") + target.toString(QUrl::FullyEncoded).toHtmlEscaped()
        + QStringLiteral(
            "\"><a style='color: white; font:18px; text-decoration: none; font-style:normal;' href=>")
        + caption.toHtmlEscaped() + QStringLiteral("</a>");
}

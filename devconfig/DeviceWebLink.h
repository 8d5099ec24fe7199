#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The device web link's protocol side: the device's web login request and
// the reading of its reply into the address of the device's web pages.
//
// The login request carries no credentials: the user and password fields
// are sent empty, since the device answers where its pages are without
// them, and the stored device password must not leave the client unasked.
// A target is always an http or https address on the device's own IP
// address; anything else the reply names gives no link. Stateless.
class DeviceWebLink
{
public:
    // Form A ("WEB_UsrLoginAjaxProc", no reply timer) for a device of a type
    // other than 2 and 5 that is shown as a channel or is of type 14; form B
    // ("WEB_UsrLoginProc", judged after a while) for every other device.
    enum Form { FormA, FormB };
    static Form formFor(int deviceType, bool isChannelNode);
    // 1 for the language id 2, else 2.
    static int languageParam(int languageId);
    // host: "<ip>:<web port>".
    static QByteArray loginRequest(Form form, const QString &host, int languageParam);

    // The text after the first "szPath=../.." up to the next "\n".
    static bool extractSzPath(const QString &reply, QString &value);
    // The text after the first "Location: " up to the next "\r\n".
    static bool extractLocation(const QString &reply, QString &value);

    // "http://<ip>:<port>".
    static QUrl baseUrl(const QString &ip, int webPort);
    // The link a reply gives for the device type; invalid for none.
    static QUrl target(const QString &reply, int deviceType, const QString &ip, int webPort);
    // The base address with the device's path; invalid for a path that is
    // not a plain path on the device.
    static QUrl withPath(const QUrl &base, const QString &path);
    // A Location value naming the device itself over http or https, or an
    // invalid address.
    static QUrl checkedLocation(const QString &location, const QString &ip);

    // The rich text of the link label; the address escaped.
    static QString linkText(const QUrl &target, const QString &caption);
};

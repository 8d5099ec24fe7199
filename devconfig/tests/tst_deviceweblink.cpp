/*
 * Feeds fixed strings and numbers to the device web link code and compares the text or address
 * that comes back. The data slots fill a table, and Qt Test runs the slot of the same name once
 * per row. One group checks the login request byte for byte, another the choice of form and
 * language. The rest turns a device reply plus a type number into a link, or into an invalid
 * address when the reply must give none, and then into HTML text.
 */
#include "CorvaneTestMain.h"
#include "DeviceWebLink.h"

#include <QtTest>

// The device web link's request and reply reading: what leaves the client
// for the device, and which replies give which link.
class TestDeviceWebLink : public QObject
{
    Q_OBJECT

private slots:
    void loginRequestHasItsFormAndNoCredentials_data()
    {
        // The form travels as an int, so the enum needs no meta type registration; the test casts
        // it back.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("requestLine");
        QTest::addColumn<QString>("body");
        QTest::newRow("A") << int(DeviceWebLink::FormA) << "POST /goform/WEB_UsrLoginAjaxProc HTTP/1.1"
                           << "User=&Pwd=&LanguageParam=2";
        QTest::newRow("B") << int(DeviceWebLink::FormB) << "POST /goform/WEB_UsrLoginProc HTTP/1.1"
                           << "UserName=&Password=&LanguageParam=2&Usr=&Pwd=&languageType=2&languageType=";
    }
    void loginRequestHasItsFormAndNoCredentials()
    {
        QFETCH(int, form);
        QFETCH(QString, requestLine);
        QFETCH(QString, body);
        const QString request = QString::fromUtf8(
            DeviceWebLink::loginRequest(DeviceWebLink::Form(form), QStringLiteral("127.0.0.1:8080"), 2));
        // The language argument 2 shows up both in the body and as id=2 in the Referer. The bodies
        // are plain ASCII, so the QString length equals the byte count: form A's body gives
        // Content-Length 26.
        const QString expected = requestLine + "\r\nHost:127.0.0.1:8080\r\nConnection: keep-alive\r\n"
            + "Content-Length: " + QString::number(body.size())
            + "\r\nReferer: http://127.0.0.1:8080/asppage/common/login.asp?id=2&ret=1\r\n\r\n" + body;
        QCOMPARE(request, expected);
    }

    void formAndLanguage()
    {
        // The flag alone does not decide the form: true gives form A for 1 but form B for 5.
        QCOMPARE(DeviceWebLink::formFor(1, true), DeviceWebLink::FormA);
        QCOMPARE(DeviceWebLink::formFor(14, false), DeviceWebLink::FormA);
        QCOMPARE(DeviceWebLink::formFor(5, true), DeviceWebLink::FormB);
        QCOMPARE(DeviceWebLink::formFor(3, false), DeviceWebLink::FormB);
        QCOMPARE(DeviceWebLink::languageParam(2), 1);
        QCOMPARE(DeviceWebLink::languageParam(31), 2);
    }

    void target_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("link"); // empty: no link
        const QString base = QStringLiteral("http://127.0.0.1:8080");
        QTest::newRow("404 without szPath") << "HTTP/1.1 404 Not Found\r\n\r\n" << 1 << base;
        QTest::newRow("404 with szPath") << "HTTP/1.1 404 Not Found\r\n\r\nszPath=../../a.asp\n" << 1 << "";
        QTest::newRow("camera path") << "HTTP/1.1 200 OK\r\n\r\nszPath=../../index.asp\n"
                                     << 1 << base + "/index.asp";
        // After the leading ../.. is dropped nothing remains: type 1 then gives no link, while
        // type 13 in the next row gives the bare host and port.
        QTest::newRow("camera empty path") << "HTTP/1.1 200 OK\r\n\r\nszPath=../..\n" << 1 << "";
        QTest::newRow("thermal empty path") << "HTTP/1.1 200 OK\r\n\r\nszPath=../..\n" << 13 << base;
        QTest::newRow("recorder location")
            << "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:8080/index.asp\r\n\r\n"
            << 5 << "http://127.0.0.1:8080/index.asp";
        QTest::newRow("recorder without location") << "HTTP/1.1 200 OK\r\n\r\n" << 5 << "";
        QTest::newRow("location of a file") << "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n"
                                            << 2 << "";
        QTest::newRow("location of another host")
            << "HTTP/1.1 302 Found\r\nLocation: http://192.0.2.9/\r\n\r\n"
            << 10 << "";
        // These replies have no status line, so the path must be found from szPath= alone.
        QTest::newRow("path with a scheme") << "szPath=../..http://evil/\n" << 1 << "";
        QTest::newRow("path with a leading //") << "szPath=../..//evil/x\n" << 1 << "";
        QTest::newRow("path with a backslash") << "szPath=../..\\x\n" << 1 << "";
        QTest::newRow("path with a control character") << QStringLiteral("szPath=../../a\x01\n") << 1 << "";
        QTest::newRow("path is percent-encoded") << "szPath=../../a b.asp\n" << 4 << base + "/a%20b.asp";
        QTest::newRow("unknown type") << "szPath=../../index.asp\n" << 999 << "";
    }
    void target()
    {
        QFETCH(QString, reply);
        QFETCH(int, type);
        QFETCH(QString, link);
        const QUrl url = DeviceWebLink::target(reply, type, QStringLiteral("127.0.0.1"), 8080);
        // An invalid address is mapped to an empty string, which equals the empty link column.
        // FullyEncoded keeps the %20 visible for the percent-encoding row.
        QCOMPARE(url.isValid() ? url.toString(QUrl::FullyEncoded) : QString(), link);
    }

    // A device path with a double quote stays inside the link's attribute.
    void linkTextEscapesTheAddress()
    {
        const QUrl url = DeviceWebLink::target(
            QStringLiteral("szPath=../../a\"><img src=x>\n"), 1, QStringLiteral("127.0.0.1"), 80);
        QVERIFY(url.isValid());
        const QString text = DeviceWebLink::linkText(url, QStringLiteral("<b>"));
        QVERIFY(!text.contains(QLatin1String("\"><img")));
        QVERIFY(!text.contains(QLatin1String("<b>")));
        // The expected start ends just before the quote in the path, and the port stays written
        // out although 80 is the HTTP default.
        QVERIFY(text.startsWith(QLatin1String("<a href = \"http://127.0.0.1:80/a")));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestDeviceWebLink)
#include "tst_deviceweblink.moc"

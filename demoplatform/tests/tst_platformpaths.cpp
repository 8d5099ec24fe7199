/*
 * Checks two helpers from tables: one places a remote path under a root folder, the other tells
 * whether an IPv4 address lies in a range. Each _data method fills the rows, and Qt Test hands
 * them one at a time to the method of the same name. For paths an empty expected string means the
 * input is refused. For ranges an empty end means there is no limit on that side.
 */
#include "CorvaneTestMain.h"
#include "LanRange.h"
#include "RemotePath.h"

#include <QtTest>

using namespace demo;

class TestPlatformPaths : public QObject
{
    Q_OBJECT
private slots:
    void remotePath_data();
    void remotePath();
    void lanRange_data();
    void lanRange();
};

void TestPlatformPaths::remotePath_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "map/test.png"
                           << "/root/map/test.png";
    // Backslashes count as separators and come out as slashes, so the segment rules below hold for
    // both spellings.
    QTest::newRow("backslashes") << "map\\a\\b.png"
                                 << "/root/map/a/b.png";
    QTest::newRow("parent") << "../x"
                            << "";
    // A parent segment is refused wherever it stands, even here, where a\..\b would come to plain
    // b and stay inside the root.
    QTest::newRow("parent inside, backslashes") << "a\\..\\b"
                                                << "";
    QTest::newRow("dot") << "a/./b"
                         << "";
    QTest::newRow("empty segment") << "a//b"
                                   << "";
    // An absolute path is refused, not re-rooted to /root/etc/passwd.
    QTest::newRow("leading slash") << "/etc/passwd"
                                   << "";
    QTest::newRow("leading backslash") << "\\x"
                                       << "";
    QTest::newRow("drive letter") << "C:/x"
                                  << "";
    // The length 3 keeps the NUL in the string. Without it the conversion would stop after "a",
    // which is an ordinary name and would not test the refusal.
    QTest::newRow("nul") << QString::fromLatin1("a\0b", 3) << "";
    QTest::newRow("empty") << ""
                           << "";
    // A trailing separator is not trimmed to "a"; the whole path is refused.
    QTest::newRow("trailing separator") << "a/"
                                        << "";
}

void TestPlatformPaths::remotePath()
{
    QFETCH(QString, remote);
    QFETCH(QString, expected);
    QCOMPARE(RemotePath::resolve(QStringLiteral("/root"), remote), expected);
}

void TestPlatformPaths::lanRange_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("inside");
    QTest::newRow("inside") << "192.168.1.1"
                            << "192.168.1.40"
                            << "192.168.1.33" << true;
    // Both ends belong to the range, as this row and the next show; .41 is the first address
    // outside.
    QTest::newRow("first end") << "192.168.1.1"
                               << "192.168.1.40"
                               << "192.168.1.1" << true;
    QTest::newRow("last end") << "192.168.1.1"
                              << "192.168.1.40"
                              << "192.168.1.40" << true;
    QTest::newRow("after") << "192.168.1.1"
                           << "192.168.1.40"
                           << "192.168.1.41" << false;
    QTest::newRow("other subnet") << "192.168.1.1"
                                  << "192.168.1.40"
                                  << "192.168.2.7" << false;
    QTest::newRow("empty first") << ""
                                 << "10.0.0.5"
                                 << "0.0.0.0" << true;
    QTest::newRow("empty last") << "10.0.0.5"
                                << ""
                                << "255.255.255.255" << true;
    // The ends are not swapped. The address .20 would have to be at least .40 and at most .1,
    // which nothing can be.
    QTest::newRow("reversed finds nothing") << "192.168.1.40"
                                            << "192.168.1.1"
                                            << "192.168.1.20" << false;
    // Both ends are open here, so the false answer can come only from the address, which has three
    // octets.
    QTest::newRow("bad address") << ""
                                 << ""
                                 << "192.168.1" << false;
    // 256 is neither clipped to 255 nor wrapped to 0; the address as a whole is invalid and so
    // outside.
    QTest::newRow("octet too big") << ""
                                   << ""
                                   << "1.2.3.256" << false;
    // An end that is present but malformed differs from an empty one: it does not open the range,
    // and a valid address is still outside.
    QTest::newRow("bad range end") << "1.2.3"
                                   << ""
                                   << "1.2.3.4" << false;
}

void TestPlatformPaths::lanRange()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, address);
    QFETCH(bool, inside);
    QCOMPARE(LanRange(first, last).contains(address), inside);
}

CORVANE_TEST_GUILESS_MAIN(TestPlatformPaths)
#include "tst_platformpaths.moc"

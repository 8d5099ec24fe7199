/*
 * Checks the pair KPT_TransEncrypt and KPT_TransDecrypt, which turn a password into printable text
 * and back with a key kept in a file. The key file normally lies in the configuration folder; two
 * tests point ZIZARI_TRANSKEY_FILE to a temporary folder and unset it at the end, since the
 * environment belongs to the whole process. Text that cannot be decrypted has to give an empty
 * string, while text that was never encrypted comes back as it is. No platform is needed.
 */
#include "CorvaneTestMain.h"
#include "ZizariSdk.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestTransCrypt : public QObject
{
    Q_OBJECT
private slots:
    void roundTripIsPrintableAndSurvivesSettings();
    void keyFileIsPrivate();
    void plainTextPassesThrough();
    void anotherKeyGivesNothing();
    void tamperedTextGivesNothing();
    void damagedKeyIsReplaced_data();
    void damagedKeyIsReplaced();
};

void TestTransCrypt::roundTripIsPrintableAndSurvivesSettings()
{
    const std::string plain = "pässwörd&=#";
    const std::string encrypted = KPT_TransEncrypt(plain);
    QVERIFY(encrypted.rfind("KT1:", 0) == 0);
    // Printable ASCII without the space, although the plain text has UTF-8 bytes beyond ASCII.
    for (char c : encrypted)
        QVERIFY(c > 32 && c < 127);
    // No part of the clear text shows (base64url itself may hold any letter pair).
    QVERIFY(encrypted.find(plain) == std::string::npos);
    QVERIFY(encrypted.find("&=#") == std::string::npos);
    QCOMPARE(KPT_TransDecrypt(encrypted), plain);
    // The same text encrypts differently each time, so encrypted texts cannot be compared to find
    // equal passwords.
    QVERIFY(KPT_TransEncrypt(plain) != encrypted);

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    {
        // Leaving the scope destroys this object, which writes pending changes to the file before
        // the second one opens it.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Login/Password"), QString::fromStdString(encrypted));
    }
    QSettings settings(ini, QSettings::IniFormat);
    const std::string stored = settings.value(QStringLiteral("Login/Password")).toString().toStdString();
    QCOMPARE(KPT_TransDecrypt(stored), plain);
}

void TestTransCrypt::keyFileIsPrivate()
{
    // Called for its side effect: the key file has to exist even when this test runs alone.
    KPT_TransEncrypt("x");
    // The configuration folder is named after the program file.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString path
        = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QLatin1Char('/') + program + QStringLiteral("/transkey");
    QFileInfo key(path);
    QVERIFY2(key.exists(), qPrintable(path));
    // Qt's "group" and "other" bits are the low byte.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The mask leaves out Qt's "user" bits, which describe the current user and not the file's
    // mode. What remains has to be exactly 0600, and 0700 for the folder below.
    QCOMPARE(
        key.permissions() & (ownerOnly | QFile::Permissions(0xff)), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(key.size(), 32);
    QCOMPARE(QFileInfo(key.absolutePath()).permissions() & (ownerOnly | QFile::Permissions(0xff)), ownerOnly);
}

void TestTransCrypt::plainTextPassesThrough()
{
    QCOMPARE(KPT_TransDecrypt("admin123"), std::string("admin123"));
    QCOMPARE(KPT_TransDecrypt(""), std::string());
}

void TestTransCrypt::anotherKeyGivesNothing()
{
    const std::string encrypted = KPT_TransEncrypt("secret");
    QTemporaryDir dir;
    // Neither the file nor its folder exists yet, so a new key has to be made there.
    qputenv("ZIZARI_TRANSKEY_FILE", dir.filePath(QStringLiteral("other/transkey")).toUtf8());
    QCOMPARE(KPT_TransDecrypt(encrypted), std::string());
    QCOMPARE(KPT_TransDecrypt(KPT_TransEncrypt("secret")), std::string("secret"));
    qunsetenv("ZIZARI_TRANSKEY_FILE");
    // The first key counts again as soon as the variable is gone, so the choice of file is not
    // fixed by the first call.
    QCOMPARE(KPT_TransDecrypt(encrypted), std::string("secret"));
}

void TestTransCrypt::tamperedTextGivesNothing()
{
    std::string encrypted = KPT_TransEncrypt("secret");
    // Picking between A and B makes sure the character really changes while the length stays. In
    // base64 the very last character can carry unused bits, so a change there might not count.
    encrypted[encrypted.size() - 3] = encrypted[encrypted.size() - 3] == 'A' ? 'B' : 'A';
    QCOMPARE(KPT_TransDecrypt(encrypted), std::string());
    // A prefix without content, and one with characters outside base64url, give an empty string
    // and not the input.
    QCOMPARE(KPT_TransDecrypt("KT1:"), std::string());
    QCOMPARE(KPT_TransDecrypt("KT1:%%%"), std::string());
}

void TestTransCrypt::damagedKeyIsReplaced_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("16 bytes") << QByteArray(16, 'k');
    // One byte more than a good key: a file that is too long is not simply cut to 32 bytes.
    QTest::newRow("33 bytes") << QByteArray(33, 'k');
}

void TestTransCrypt::damagedKeyIsReplaced()
{
    QFETCH(QByteArray, damaged);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keys/transkey"));
    qputenv("ZIZARI_TRANSKEY_FILE", path.toUtf8());
    // Also creates the key file and its folder, which the QFile below could not do for the folder.
    const std::string remembered = KPT_TransEncrypt("secret");
    {
        QFile key(path);
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(damaged);
    }
    // Said once, in the log; the password remembered under the lost key is
    // gone, and remembering works again at once.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TransCrypt: the key file .* is damaged"));
    // The call that finds the damaged file still has to succeed, with a fresh key.
    const std::string again = KPT_TransEncrypt("secret");
    QVERIFY(!again.empty());
    QCOMPARE(KPT_TransDecrypt(again), std::string("secret"));
    QCOMPARE(KPT_TransDecrypt(remembered), std::string());
    QFileInfo key(path);
    QCOMPARE(key.size(), 32);
    QCOMPARE(key.permissions() & QFile::Permissions(0xff), QFile::Permissions());
    qunsetenv("ZIZARI_TRANSKEY_FILE");
}

CORVANE_TEST_GUILESS_MAIN(TestTransCrypt)
#include "tst_transcrypt.moc"

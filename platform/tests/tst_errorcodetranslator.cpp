/*
 * Checks the text the error code translator gives for a code: a key followed by the code in
 * parentheses, the bare key for a few codes, and a default key for unknown ones. One test compares
 * chosen codes with their exact text, the other sweeps a range of codes and counts what is known.
 */
#include "CorvaneTestMain.h"
#include "KPTErrorCodeTranslator.h"

#include <QSet>
#include <QtTest>

class TestErrorCodeTranslator : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs untranslatedText() once for each row.
    void untranslatedText_data();
    void untranslatedText();
    void tableCoversExactlyTheKnownCodes();
};

void TestErrorCodeTranslator::untranslatedText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("password") << -7002 << "OSTREL_ERROR_SDK_PASSWORD_ERROR(-7002)";
    QTest::newRow("success takes the default") << 0 << "OSTREL_ERROR_SYSTEM_ERROR(0)";
    // This code and its two neighbours share one key, but only this one goes without its number.
    QTest::newRow("bare no-record") << -5022 << "OSTREL_ERROR_STORAGE_NO_RECORD_DATA";
    QTest::newRow("same key, not bare") << -5021 << "OSTREL_ERROR_STORAGE_NO_RECORD_DATA(-5021)";
    QTest::newRow("same key, not bare 2") << -5023 << "OSTREL_ERROR_STORAGE_NO_RECORD_DATA(-5023)";
    QTest::newRow("gap in a range") << -4006 << "OSTREL_ERROR_SYSTEM_ERROR(-4006)";
    QTest::newRow("player gap") << -10107 << "OSTREL_ERROR_SYSTEM_ERROR(-10107)";
    QTest::newRow("socket closed") << 4 << "TK_SOCKET_CLOSE(4)";
    QTest::newRow("other positive") << 5 << "OSTREL_ERROR_SYSTEM_ERROR(5)";
    QTest::newRow("bare device") << -10151 << "TK_DeviceNull";
    QTest::newRow("bare disconnect") << -7021 << "TK_Disconnect";
    QTest::newRow("bare request") << -7018 << "TK_RequestDataFailed";
    QTest::newRow("bare seek") << -5003 << "TK_SeekFailed";
    QTest::newRow("device block") << -3114 << "OSTREL_ERROR_DB_ADD_DEVICE_CMUID_IP_PORT_EXSIT(-3114)";
    QTest::newRow("role get") << -3026 << "OSTREL_ERROR_DB_GET_ROLE_INVALIDARG(-3026)";
    QTest::newRow("player last") << -10122 << "TK_AVPLAYER_OVER_MAX_CHANNEL_OPENGL(-10122)";
    QTest::newRow("unsupported") << -13 << "TK_DEVICE_NOT_SUPPORT(-13)";
    // The platform's refusal of a request its user has no right to.
    QTest::newRow("no right") << -6047 << "OSTREL_ERROR_CMU_SDK_NO_PRIVILEGE(-6047)";
    // This value has no positive counterpart in an int, so a lookup that negated the code would
    // overflow here.
    QTest::newRow("most negative") << INT_MIN << QStringLiteral("OSTREL_ERROR_SYSTEM_ERROR(%1)").arg(INT_MIN);
}

void TestErrorCodeTranslator::untranslatedText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(KPTErrorCodeTranslator::getInstance()->translateErrorCode(code), text);
}

void TestErrorCodeTranslator::tableCoversExactlyTheKnownCodes()
{
    // Every code of every range: 151 known codes with 149 distinct keys, of
    // which 5 are bare.
    int known = 0, bare = 0;
    QSet<QString> keys;
    for (int code = -20000; code <= 100; ++code) {
        const QString text = KPTErrorCodeTranslator::getInstance()->translateErrorCode(code);
        // The default text marks a code as unknown. The opening parenthesis is part of the check,
        // so a longer key with the same beginning would still count as known.
        if (text.startsWith(QLatin1String("OSTREL_ERROR_SYSTEM_ERROR(")))
            continue;
        ++known;
        const QString suffix = QStringLiteral("(%1)").arg(code);
        // For -5021 the suffix is "(-5021)", and cutting its 7 characters leaves the key. Text
        // without its own code at the end is a bare key.
        if (text.endsWith(suffix))
            keys.insert(text.chopped(suffix.size()));
        else {
            ++bare;
            keys.insert(text);
        }
    }
    QCOMPARE(known, 154);
    // There are fewer keys than codes because -5021, -5022 and -5023 share one.
    QCOMPARE(keys.size(), 152);
    // The bare codes are the ones listed in the rows above: -5022, -10151, -7021, -7018 and -5003.
    QCOMPARE(bare, 5);
}

CORVANE_TEST_GUILESS_MAIN(TestErrorCodeTranslator)
#include "tst_errorcodetranslator.moc"

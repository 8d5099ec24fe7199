/*
 * Checks the text and number validators, mostly from data rows. A row names a check, and
 * textChecks looks that name up in a table of callables that share one signature, then compares
 * the verdict and the error key. Integer and float ranges have rows of their own because they take
 * bounds as well as a value. One last test starts with an error already filled in, which the rows
 * cannot express.
 */
#include "CorvaneTestMain.h"
#include "InputValidators.h"

#include <QtTest>

#include <functional>

namespace {

using Check = std::function<bool(const QString &, QString &)>;

// The text checks by name, so one table drives them all. The is* functions
// leave the error alone.
const QMap<QString, Check> &checks()
{
    // Built once, on the first call. The keys must match the names used in the rows exactly:
    // value() gives an empty std::function for an unknown name, and calling that throws
    // std::bad_function_call. The length entries bind their bounds here, so a new pair of bounds
    // needs an entry of its own.
    static const QMap<QString, Check> table = {
        { "checkDeviceName", checkDeviceName },
        { "checkDevicePassword", checkDevicePassword },
        { "isValidIpAddress", [](const QString &text, QString &) { return isValidIpAddress(text); } },
        { "checkIpAddress", checkIpAddress },
        { "isNormalString", [](const QString &text, QString &) { return isNormalString(text); } },
        { "checkNormalString", checkNormalString },
        { "checkPhone", checkPhone },
        { "isValidPort", [](const QString &text, QString &) { return isValidPort(text); } },
        { "checkPort", checkPort },
        { "checkTemperature", checkTemperature },
        { "length 1-20",
            [](const QString &text, QString &error) { return checkStringLength(text, error, 1, 20); } },
        { "length 0-20",
            [](const QString &text, QString &error) { return checkStringLength(text, error, 0, 20); } },
        { "length 3-20",
            [](const QString &text, QString &error) { return checkStringLength(text, error, 3, 20); } },
        { "hasSpecialChar", hasSpecialChar },
        { "hasSpaceInHead", hasSpaceInHead },
    };
    return table;
}

} // namespace

class TestInputValidators : public QObject
{
    Q_OBJECT

private slots:
    void textChecks_data();
    void textChecks();
    void ranges_data();
    void ranges();
    void hasSpaceInHeadKeepsErrorWhenAbsent();
};

void TestInputValidators::textChecks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("expectedError");

    // The row name joins check and text, as in "checkPort(080)", so a failure shows its input.
    // Leaving out the error expects an empty one; QString compares null and empty as equal.
    const auto add = [](const char *check, const QString &text, bool expected,
                         const QString &error = QString()) {
        QTest::addRow("%s(%s)", check, qUtf8Printable(text)) << QString(check) << text << expected << error;
    };

    const QString nameError = "TK_DeviceNameFormatError";
    add("checkDeviceName", "", false, nameError);
    add("checkDeviceName", "a\\b", false, nameError);
    add("checkDeviceName", "a,b", false, nameError);
    add("checkDeviceName", "Cam 1_x-y", true);
    add("checkDeviceName", "张三", true);

    for (const char *password : { " ", ",", "=", "\\", "Ab1.?:{}`~!@#$^*-_+ ][()" })
        add("checkDevicePassword", password, true);
    for (const char *password : { "%", "&", "|", "" })
        add("checkDevicePassword", password, false, "TK_DevicePasswordFormaError");

    // The octets sit on the edges 0, 199, 200, 249 and 255. One leading zero passes, as in "05",
    // while the "001" of the next list does not.
    for (const char *address : { "0.0.0.0", "05.1.1.1", "199.200.255.249", "255.255.255.255" })
        add("isValidIpAddress", address, true);
    // Too few or too many octets fail, and so does a leading space, because the text is not
    // trimmed first.
    for (const char *address : { "001.1.1.1", "256.1.1.1", "1.2.3", "1.2.3.4.5", " 1.2.3.4", "1a2.3.4.5" })
        add("isValidIpAddress", address, false);
    add("checkIpAddress", "1.2.3", false, "TK_InvalidIpAddress");
    add("checkIpAddress", "10.0.0.1", true);

    add("isNormalString", "user_01", true);
    add("isNormalString", "user-01", false);
    add("checkNormalString", "", false, "TK_InvalidNormalStringFormat");
    add("checkPhone", "+86-138", true);
    add("checkPhone", "138 0", false, "TK_InvalidPhoneFormat");

    // Both port checks run over the same lists so that their verdicts cannot drift apart. Just the
    // expected error differs, since the table entry for isValidPort drops its error argument.
    for (const char *check : { "isValidPort", "checkPort" }) {
        const QString error = QString(check) == "checkPort" ? "TK_InvalidIpAddress" : "";
        for (const char *port : { "1", "10086", "65535" })
            add(check, port, true);
        // 65536 is one past the highest port, 99999 has five digits but is too large, and "080"
        // fails for its leading zero although 80 is in range.
        for (const char *port : { "0", "080", "65536", "99999", "123456", "", "-1" })
            add(check, port, false, error);
    }

    // This is a check of form, not of a sensible temperature: 365 passes. The rows allow up to
    // three digits before the point and, if there is a point, one or two after it.
    for (const char *temperature : { "36.5", "36.55", "365", "-5", "0.5" })
        add("checkTemperature", temperature, true);
    // "1000" has a digit too many before the point and "36.555" one too many after it; ".5" and
    // "36." lack digits on one side.
    for (const char *temperature : { "", "36,5", "3x5", "a5", "36.555", "1000.5", "1000", ".5", "36." })
        add("checkTemperature", temperature, false, "TK_InvalidTempFormat");

    // With a minimum of 1, empty text gets its own key instead of the "less than" one; with a
    // minimum of 0 it is accepted.
    add("length 1-20", "", false, "TK_StrCanNotEmpty");
    // The bound is part of the key: 21 characters against a maximum of 20 end in "20", and 2
    // against a minimum of 3 end in "3".
    add("length 1-20", QString(21, 'a'), false, "TK_StrCanNotMoreThen20");
    add("length 1-20", QString(20, 'a'), true);
    add("length 0-20", "", true);
    add("length 3-20", "ab", false, "TK_StrCanNotLessThen3");
    // Lengths count UTF-16 units: one character outside the BMP counts twice.
    add("length 3-20", QString::fromUtf8("a\xF0\x9F\x98\x80"), true);

    // True means that something was found, the reverse of the check functions, so here the error
    // goes with true. The full-width comma, the long dash and the ellipsis count as special;
    // underscore, space and backslash do not.
    add("hasSpecialChar", "，", true, "TK_WithSpecialChar");
    add("hasSpecialChar", "a@b", true, "TK_WithSpecialChar");
    add("hasSpecialChar", "a——b", true, "TK_WithSpecialChar");
    add("hasSpecialChar", "a……b", true, "TK_WithSpecialChar");
    add("hasSpecialChar", "a_b \\c", false);
    add("hasSpaceInHead", " a", true, "TK_SpaceInHead");
    add("hasSpaceInHead", "", false);
}

void TestInputValidators::textChecks()
{
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QFETCH(QString, expectedError);

    // Starts empty, so a row without an expected error also proves that the check wrote none.
    QString error;
    QCOMPARE(checks().value(check)(text, error), expected);
    QCOMPARE(error, expectedError);
}

void TestInputValidators::ranges_data()
{
    QTest::addColumn<bool>("isFloat");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expectedError");

    // The bounds travel as doubles so that integer and float rows can share columns. An empty
    // expected error stands for an accepted value.
    QTest::newRow("int below") << false << 1.0 << 100.0 << 0.0 << "TK_NumberRand 1-100";
    // Both bounds are inclusive: with 1 to 1, the value 1 passes.
    QTest::newRow("int at bounds") << false << 1.0 << 1.0 << 1.0 << "";
    // No value can satisfy 5 to 1, so 3 is refused, and the message prints the bounds in the order
    // given.
    QTest::newRow("int minimum above maximum") << false << 5.0 << 1.0 << 3.0 << "TK_NumberRand 5-1";
    QTest::newRow("float above") << true << 30.0 << 45.5 << 50.0 << "TK_NumberRand 30.0-45.5";
    QTest::newRow("float inside") << true << 30.0 << 45.5 << 36.6 << "";
}

void TestInputValidators::ranges()
{
    QFETCH(bool, isFloat);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(QString, expectedError);

    QString error;
    // The casts cut off fractions, so integer rows need whole numbers: 0.9 would be tested as 0.
    const bool accepted = isFloat ? checkFloatRange(minimum, maximum, value, error)
                                  : checkIntRange(int(minimum), int(maximum), int(value), error);
    QCOMPARE(accepted, expectedError.isEmpty());
    QCOMPARE(error, expectedError);
}

// textChecks starts from an empty error and so cannot tell "left alone" from "cleared"; this test
// can. The space in "a " is at the end and must not count.
void TestInputValidators::hasSpaceInHeadKeepsErrorWhenAbsent()
{
    QString error = "earlier";
    QVERIFY(!hasSpaceInHead("a ", error));
    QCOMPARE(error, QString("earlier"));
}

CORVANE_TEST_GUILESS_MAIN(TestInputValidators)
#include "tst_inputvalidators.moc"

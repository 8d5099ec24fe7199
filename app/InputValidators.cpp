/*
 * Checks typed text and numbers and turns a failure into a translated message. Most text checks
 * pair a whole-text pattern from one table with an error key through checkWith(); the range checks
 * share checkRange(), and the plate check chains the special-character and length checks. The
 * compiled patterns and the special-character set are built on first use and only read afterwards.
 */
#include "InputValidators.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>

namespace {

// The order must match kPatterns, since the value is used as its index. PatternCount stays last
// because it gives the size of both arrays.
enum Pattern { DeviceName, DevicePassword, Ipv4Address, Identifier, Phone, Port, Temperature, PatternCount };

// Indexed by Pattern.
const std::array<const char *, PatternCount> kPatterns = {
    R"([^\\/"'%<>&|=+*?&:<>,()$@#^!;]+)",
    R"([0-9a-zA-Z.?:{}`~!@#$^*-_+ \]\[()]+)",
    R"(((1{0,1}[0-9]{1,2})|(2(([0-4][0-9])|(5[0-5]))))\.((1{0,1}[0-9]{1,2})|(2(([0-4][0-9])|(5[0-5]))))\.)"
    R"(((1{0,1}[0-9]{1,2})|(2(([0-4][0-9])|(5[0-5]))))\.((1{0,1}[0-9]{1,2})|(2(([0-4][0-9])|(5[0-5])))))",
    R"([A-Za-z_0-9]+)",
    R"([-+0-9]+)",
    R"([1-9][0-9]{0,4})",
    R"(-?[0-9]{1,3}(\.[0-9]{1,2})?)",
};

constexpr int kMaximumPort = 65535;

// The anchored form must cover the text from its first to its last character, so a trailing line
// break fails as well. An empty text fails every pattern, as each needs at least one character.
bool matchesWhole(Pattern pattern, const QString &text)
{
    static const std::array<QRegularExpression, PatternCount> expressions = [] {
        std::array<QRegularExpression, PatternCount> compiled;
        for (int i = 0; i < PatternCount; ++i)
            compiled[i].setPattern(QRegularExpression::anchoredPattern(QString::fromLatin1(kPatterns[i])));
        return compiled;
    }();
    return expressions[pattern].match(text).hasMatch();
}

// The key arrives as a variable, which lupdate cannot collect; the callers therefore wrap their
// literals in QT_TRANSLATE_NOOP with the same context. Without a translation the key itself comes
// back.
QString translated(const char *key)
{
    return QCoreApplication::translate("QObject", key);
}

bool checkWith(bool isAccepted, const char *errorKey, QString &error)
{
    // On success the error is left as it came, not emptied.
    if (!isAccepted)
        error = translated(errorKey);
    return isAccepted;
}

// The bounds also come as texts because whole and floating numbers are written differently. For 1
// to 10 and the value 11 the error ends in " 1-10". The result is read from the error text, so a
// text left over from an earlier check would reject a good value.
template <typename Number>
bool checkRange(Number minimum, Number maximum, Number value, const QString &minimumText,
    const QString &maximumText, QString &error)
{
    if (value > maximum || minimum > value)
        error = translated(QT_TRANSLATE_NOOP("QObject", "TK_NumberRand")) + QLatin1Char(' ') + minimumText
            + QLatin1Char('-') + maximumText;
    return error.isEmpty();
}

} // namespace

bool checkDeviceName(const QString &text, QString &error)
{
    return checkWith(
        matchesWhole(DeviceName, text), QT_TRANSLATE_NOOP("QObject", "TK_DeviceNameFormatError"), error);
}

bool checkDevicePassword(const QString &text, QString &error)
{
    return checkWith(matchesWhole(DevicePassword, text),
        QT_TRANSLATE_NOOP("QObject", "TK_DevicePasswordFormaError"), error);
}

bool isValidIpAddress(const QString &text)
{
    return matchesWhole(Ipv4Address, text);
}

bool checkIpAddress(const QString &text, QString &error)
{
    return checkWith(isValidIpAddress(text), QT_TRANSLATE_NOOP("QObject", "TK_InvalidIpAddress"), error);
}

bool isNormalString(const QString &text)
{
    return matchesWhole(Identifier, text);
}

bool checkNormalString(const QString &text, QString &error)
{
    return checkWith(
        isNormalString(text), QT_TRANSLATE_NOOP("QObject", "TK_InvalidNormalStringFormat"), error);
}

bool checkPhone(const QString &text, QString &error)
{
    return checkWith(matchesWhole(Phone, text), QT_TRANSLATE_NOOP("QObject", "TK_InvalidPhoneFormat"), error);
}

bool isValidPort(const QString &text)
{
    // The pattern admits five digits; values above 65535 are no ports.
    return matchesWhole(Port, text) && text.toInt() <= kMaximumPort;
}

bool checkPort(const QString &text, QString &error)
{
    return checkWith(isValidPort(text), QT_TRANSLATE_NOOP("QObject", "TK_InvalidIpAddress"), error);
}

bool checkTemperature(const QString &text, QString &error)
{
    // Only the form is checked: 36.55 passes, "36." and 36.555 fail, and 999.99 passes too. Limits
    // need checkFloatRange() on the converted number.
    return checkWith(
        matchesWhole(Temperature, text), QT_TRANSLATE_NOOP("QObject", "TK_InvalidTempFormat"), error);
}

bool checkIntRange(int minimum, int maximum, int value, QString &error)
{
    return checkRange(minimum, maximum, value, QString::number(minimum), QString::number(maximum), error);
}

bool checkFloatRange(double minimum, double maximum, double value, QString &error)
{
    // The comparison uses the full bounds; only the message rounds them to one decimal.
    return checkRange(
        minimum, maximum, value, QString::number(minimum, 'f', 1), QString::number(maximum, 'f', 1), error);
}

bool checkStringLength(const QString &text, QString &error, int minimumLength, int maximumLength)
{
    error.clear();
    // With a minimum of 0 an empty text skips this branch and passes the minimum check below.
    if (text.isEmpty() && minimumLength >= 1) {
        error = translated(QT_TRANSLATE_NOOP("QObject", "TK_StrCanNotEmpty"));
        return false;
    }
    if (text.length() < minimumLength)
        error = translated(QT_TRANSLATE_NOOP("QObject", "TK_StrCanNotLessThen"))
            + QString::number(minimumLength);
    else if (text.length() > maximumLength)
        error = translated(QT_TRANSLATE_NOOP("QObject", "TK_StrCanNotMoreThen"))
            + QString::number(maximumLength);
    return error.isEmpty();
}

bool hasSpaceInHead(const QString &text, QString &error)
{
    // Only the plain space counts, not a tab.
    const bool startsWithBlank = text.startsWith(QLatin1Char(' '));
    if (startsWithBlank)
        error = translated(QT_TRANSLATE_NOOP("QObject", "TK_SpaceInHead"));
    return startsWithBlank;
}

bool hasSpecialChar(const QString &text, QString &error)
{
    // Written as UTF-16 so that the set does not depend on the system's code page.
    static const QString specialCharacters = QString::fromUtf16(u"`~!@#$%^&*()-+=<>?:\"{}|,./;'[]"
                                                                u"·！￥…（）—《》？：“”【】、；‘’，。");
    error.clear();
    for (const QChar character : specialCharacters) {
        if (text.contains(character)) {
            error = translated(QT_TRANSLATE_NOOP("QObject", "TK_WithSpecialChar"));
            return true;
        }
    }
    return false;
}

bool checkPlateNumber(const QString &text, QString &error)
{
    constexpr int kMaxPlateLength = 20;
    // Only this copy is trimmed; the caller's text keeps its outer blanks and must be trimmed
    // before use. A text of blanks alone becomes empty and gets the error for empty texts, while
    // "AB-123" already fails on its hyphen.
    const QString plate = text.trimmed();
    if (hasSpecialChar(plate, error))
        return false;
    return checkStringLength(plate, error, 1, kMaxPlateLength);
}

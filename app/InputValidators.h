#pragma once

#include <QString>

// Shared checks of what the operator typed, run before a page sends a
// request. They keep no state and are called on the GUI thread.
//
// Contract of the check* functions: the caller passes an empty error text;
// on failure the function puts a translated error text into it (context
// "QObject"). The result is true exactly when the error text is empty
// afterwards. The is* functions only answer. The has* functions answer the
// opposite question: true means the problem is present, and then the error
// text is set.
//
// Patterns match the whole text and are case-sensitive.

// One or more characters, none of \ / " ' % < > & | = + * ? : , ( ) $ @ # ^ ! ;
bool checkDeviceName(const QString &text, QString &error);
// Letters, digits, blank and . ? : { } ` ~ ! @ # $ ^ + ] [ ( ) and every
// character from * to _ in code order (which admits , = and \).
bool checkDevicePassword(const QString &text, QString &error);

// Four dot-separated parts of 0 to 255; one- and two-digit parts may start
// with 0 (05), three-digit ones may not (001).
bool isValidIpAddress(const QString &text);
bool checkIpAddress(const QString &text, QString &error);

// Letters, digits and underscore only.
bool isNormalString(const QString &text);
bool checkNormalString(const QString &text, QString &error);

// Digits, "+" and "-".
bool checkPhone(const QString &text, QString &error);

// A port of 1 to 65535 without a leading zero. checkPort reports a failure
// with the address error text, which the login window shows for both fields.
bool isValidPort(const QString &text);
bool checkPort(const QString &text, QString &error);

// An optional minus, up to three digits and an optional "." with one or two
// decimals, e.g. 36.5, 365 or -5.
bool checkTemperature(const QString &text, QString &error);

// minimum <= value <= maximum. The error names the range, the float bounds
// written with one decimal ("30.0-45.5"). A minimum above the maximum rejects
// every value.
bool checkIntRange(int minimum, int maximum, int value, QString &error);
bool checkFloatRange(double minimum, double maximum, double value, QString &error);

// The length in UTF-16 units must lie in [minimumLength, maximumLength]; an
// empty text with a minimum of 1 or more gets its own error. Empties the
// error first.
bool checkStringLength(const QString &text, QString &error, int minimumLength, int maximumLength);

// True when the text begins with a blank. Sets the error only then and leaves
// it untouched otherwise.
bool hasSpaceInHead(const QString &text, QString &error);

// True when the text holds ASCII punctuation other than blank, "_" and "\",
// or one of the full-width marks · ！ ￥ … （ ） — 《 》 ？ ： “ ” 【 】 、 ； ‘ ’ ， 。
// Empties the error first.
bool hasSpecialChar(const QString &text, QString &error);

// A licence plate number as the plate record dialog and the plate import
// accept it: trimmed, 1 to 20 characters and no special character.
bool checkPlateNumber(const QString &text, QString &error);

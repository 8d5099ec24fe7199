/*
 * Tests one field against its rules in order and stops at the first that fails, appending that
 * rule's text to the caller's error, so a call reports one problem at a time.
 */
#include "OrgaInputRules.h"

#include "InputValidators.h"

#include <QCoreApplication>

namespace OrgaInputRules {

namespace {

constexpr int kShortMax = 20;
constexpr int kAddressMax = 50;

} // namespace

bool check(Field field, const QString &text, QString &error)
{
    if (text.isEmpty()) {
        if (field != Field::Name)
            return true;
        error += QCoreApplication::translate("QObject", "TK_OrgaNameEmpty");
        return false;
    }
    QString one;
    // The phone skips this test because checkPhone, run after the length test, decides its
    // characters.
    if (field != Field::Phone && hasSpecialChar(text, one)) {
        error += one;
        return false;
    }
    const bool isLengthOk = field == Field::Address ? checkStringLength(text, one, 1, kAddressMax)
                                                    : checkStringLength(text, one, 0, kShortMax);
    if (!isLengthOk || (field == Field::Phone && !checkPhone(text, one))) {
        error += one;
        return false;
    }
    return true;
}

} // namespace OrgaInputRules

#include "LogoutReasons.h"

#include <QtGlobal>

namespace {

struct LogoutReason {
    int code;
    const char *key;
};
const LogoutReason kLogoutReasons[] = {
    { -6201, QT_TRANSLATE_NOOP("QObject", "TK_LogoutUserInfoChange") },
    { -6202, QT_TRANSLATE_NOOP("QObject", "TK_LogoutOrgChange") },
    { -6203, QT_TRANSLATE_NOOP("QObject", "TK_LogoutMapChange") },
    { -6204, QT_TRANSLATE_NOOP("QObject", "TK_LogoutUserDeviceChange") },
    { -6206, QT_TRANSLATE_NOOP("QObject", "TK_LogoutBackuping") },
    { -6225, QT_TRANSLATE_NOOP("QObject", "TK_LogoutRestoring") },
};
const char *const kLogoutOtherReason = QT_TRANSLATE_NOOP("QObject", "TK_LogoutUserReLogin");

} // namespace

const char *LogoutReasons::keyOf(int reason)
{
    for (const LogoutReason &known : kLogoutReasons) {
        if (known.code == reason)
            return known.key;
    }
    return kLogoutOtherReason;
}

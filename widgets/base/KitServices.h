#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the widget kit takes from the layers around it. The kit links neither
// the application core's settings nor the platform client: those install
// their services here at start. Until a service is installed the kit uses the
// default named at its setter, so the kit and its tests run on their own.
// GUI thread only; install before the first widget uses a service.
namespace KitServices {

// The title every shown page and dialog takes (the vendor name of CU.ini),
// asked anew on every show. Default: none, and the title stays as it is.
using WindowTitleProvider = std::function<QString()>;
void setWindowTitleProvider(WindowTitleProvider provider);
std::optional<QString> windowTitle();

// The online state of a device by id: 1 is online; nullopt for a device the
// platform does not know. Default: every device is unknown.
using DeviceStateLookup = std::function<std::optional<int>(int deviceId)>;
void setDeviceStateLookup(DeviceStateLookup lookup);
std::optional<int> deviceState(int deviceId);

// The length check of names: clears error; an empty text with min >= 1, a
// text shorter than min or longer than max (in QString characters) fills it.
// True when error stays empty. Default: that rule with the translation keys
// "TK_StrCanNotEmpty", "TK_StrCanNotLessThen" and "TK_StrCanNotMoreThen".
using StringLengthCheck = std::function<bool(const QString &text, QString &error, int min, int max)>;
void setStringLengthCheck(StringLengthCheck check);
bool checkStringLength(const QString &text, QString &error, int min, int max);

// Whether a text holds a punctuation mark that names may not hold (every
// ASCII mark except backslash and underscore, and the full-width marks);
// then error is "TK_WithSpecialChar" translated. Default: that rule.
using SpecialCharCheck = std::function<bool(const QString &text, QString &error)>;
void setSpecialCharCheck(SpecialCharCheck check);
bool hasSpecialChar(const QString &text, QString &error);

} // namespace KitServices

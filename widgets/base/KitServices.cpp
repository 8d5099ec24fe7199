#include "KitServices.h"

#include <QObject>

namespace {

KitServices::WindowTitleProvider &titleProvider()
{
    static KitServices::WindowTitleProvider provider;
    return provider;
}

KitServices::DeviceStateLookup &stateLookup()
{
    static KitServices::DeviceStateLookup lookup;
    return lookup;
}

bool defaultStringLengthCheck(const QString &text, QString &error, int min, int max)
{
    error.clear();
    if (text.isEmpty() && min >= 1)
        error = QObject::tr("TK_StrCanNotEmpty");
    else if (text.size() < min)
        error = QObject::tr("TK_StrCanNotLessThen") + QString::number(min);
    else if (text.size() > max)
        error = QObject::tr("TK_StrCanNotMoreThen") + QString::number(max);
    return error.isEmpty();
}

bool defaultSpecialCharCheck(const QString &text, QString &error)
{
    // Held as Unicode text so that the full-width marks match whatever the
    // locale's 8-bit encoding is.
    static const QString marks = QStringLiteral("~`!@#$%^&*()-+=[]{}|;:'\",.<>/?")
        + QString::fromUtf8("·！￥……（）——《》？：“”【】、；‘’，。");
    error.clear();
    for (const QChar c : text) {
        if (marks.contains(c)) {
            error = QObject::tr("TK_WithSpecialChar");
            return true;
        }
    }
    return false;
}

KitServices::StringLengthCheck &lengthCheck()
{
    static KitServices::StringLengthCheck check = defaultStringLengthCheck;
    return check;
}

KitServices::SpecialCharCheck &specialCheck()
{
    static KitServices::SpecialCharCheck check = defaultSpecialCharCheck;
    return check;
}

} // namespace

namespace KitServices {

void setWindowTitleProvider(WindowTitleProvider provider) { titleProvider() = std::move(provider); }

std::optional<QString> windowTitle()
{
    if (!titleProvider())
        return std::nullopt;
    return titleProvider()();
}

void setDeviceStateLookup(DeviceStateLookup lookup) { stateLookup() = std::move(lookup); }

std::optional<int> deviceState(int deviceId)
{
    if (!stateLookup())
        return std::nullopt;
    return stateLookup()(deviceId);
}

void setStringLengthCheck(StringLengthCheck check)
{
    lengthCheck() = check ? std::move(check) : StringLengthCheck(defaultStringLengthCheck);
}

bool checkStringLength(const QString &text, QString &error, int min, int max)
{
    return lengthCheck()(text, error, min, max);
}

void setSpecialCharCheck(SpecialCharCheck check)
{
    specialCheck() = check ? std::move(check) : SpecialCharCheck(defaultSpecialCharCheck);
}

bool hasSpecialChar(const QString &text, QString &error) { return specialCheck()(text, error); }

} // namespace KitServices

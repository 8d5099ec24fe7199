/*
 * Orders table cells by what their displayed text means instead of by its characters. The
 * comparison picks a conversion from the left item's sort type, and the helpers return nullopt for
 * text they cannot read. Address and date comparisons then fall back to the base class's order, as
 * do unlisted sort types.
 */
#include "ZqTableWidgetItem.h"

#include "ZqTableRecords.h"

#include <QDateTime>
#include <optional>

namespace {

// The value of a dotted IPv4 text, or nullopt when it is no address.
std::optional<quint32> ipv4Value(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString &part : parts) {
        const int octet = part.toInt(); // a part that is no number counts as 0
        if (octet < 0 || octet > 255)
            return std::nullopt;
        value = (value << 8) | quint32(octet);
    }
    return value;
}

// Compares two texts as dates in the format, or nullopt when either is none.
std::optional<bool> dateLess(const QString &a, const QString &b, const QString &format)
{
    const QDateTime left = QDateTime::fromString(a, format);
    const QDateTime right = QDateTime::fromString(b, format);
    if (!left.isValid() || !right.isValid())
        return std::nullopt;
    return left < right;
}

} // namespace

ZqTableWidgetItem::ZqTableWidgetItem(const QString &text, int sortType)
    : QTableWidgetItem(text)
    , m_sortType(sortType)
{
}

ZqTableWidgetItem::ZqTableWidgetItem(const QIcon &icon, const QString &text, int sortType)
    : QTableWidgetItem(icon, text)
    , m_sortType(sortType)
{
}

bool ZqTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    const QVariant mine = data(Qt::DisplayRole);
    const QVariant theirs = other.data(Qt::DisplayRole);
    if (column() != other.column())
        return QTableWidgetItem::operator<(other);
    switch (m_sortType) {
    case SortInt:
        // Text that is no number converts to 0 and sorts among the zeros, with no fallback.
        return mine.toInt() < theirs.toInt();
    case SortReal:
        return mine.toDouble() < theirs.toDouble();
    case SortIPv4: {
        const auto left = ipv4Value(mine.toString());
        const auto right = ipv4Value(theirs.toString());
        if (left && right)
            return *left < *right;
        break;
    }
    case SortDateTime:
        // The condition tests whether both texts parsed, not which is earlier; a parsed "not less"
        // still returns false here.
        if (const auto less
            = dateLess(mine.toString(), theirs.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss")))
            return *less;
        break;
    case SortDate:
        if (const auto less = dateLess(mine.toString(), theirs.toString(), QStringLiteral("yyyy-MM-dd")))
            return *less;
        break;
    default:
        break;
    }
    return QTableWidgetItem::operator<(other);
}

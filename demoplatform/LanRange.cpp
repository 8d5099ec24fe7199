/*
 * Turns dotted IPv4 text into 32-bit numbers, so that a range test is two integer comparisons. The
 * constructor parses the ends once; contains() runs each address through the same parse().
 */
#include "LanRange.h"

#include <QStringList>

namespace demo {

LanRange::LanRange(const QString &first, const QString &last)
{
    if (!first.trimmed().isEmpty())
        m_isValid = parse(first.trimmed(), m_first);
    if (!last.trimmed().isEmpty())
        m_isValid = parse(last.trimmed(), m_last) && m_isValid;
}

bool LanRange::parse(const QString &text, quint32 &value)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 result = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const uint octet = part.toUInt(&ok, 10);
        if (!ok || part.isEmpty() || part.size() > 3 || octet > 255)
            return false;
        result = (result << 8) | octet;
    }
    value = result;
    return true;
}

bool LanRange::contains(const QString &address) const
{
    quint32 value = 0;
    return m_isValid && parse(address, value) && value >= m_first && value <= m_last;
}

} // namespace demo

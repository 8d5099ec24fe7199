#pragma once

#include <QString>

namespace demo {

// An inclusive IPv4 range of a LAN search. An empty first address means
// 0.0.0.0, an empty last one 255.255.255.255; a range whose first address
// lies after its last contains nothing.
class LanRange
{
public:
    LanRange(const QString &first, const QString &last);

    // Whether both ends were valid (or empty).
    bool isValid() const { return m_isValid; }
    bool contains(const QString &address) const;

    // Dotted IPv4 text to a number; false for anything else.
    static bool parse(const QString &text, quint32 &value);

private:
    quint32 m_first = 0;
    quint32 m_last = 0xffffffffu;
    bool m_isValid = true;
};

} // namespace demo

/*
 * Parses the file once, in the constructor, into a map from "group/key" to raw text and a list of
 * group names; the accessors only look things up there.
 */
#include "IniText.h"

#include <QFile>

IniText::IniText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    QString group;
    QByteArray data = file.readAll();
    if (data.startsWith("\xef\xbb\xbf"))
        data.remove(0, 3);
    for (const QString &rawLine : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return of a CRLF line end.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            m_groups << group;
            continue;
        }
        // The first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // The size check keeps a lone quote character as it is.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // A key before any group header is stored as "/key". Of a repeated key the last value
        // stays.
        m_values.insert(group + QLatin1Char('/') + line.left(eq).trimmed(), value);
    }
}

bool IniText::hasGroup(const QString &group) const
{
    return m_groups.contains(group);
}

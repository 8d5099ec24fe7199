#include "PlatformJournal.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>

namespace demo {

bool PlatformJournal::open(const QString &path, QString *errorText)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (errorText)
            *errorText = m_file.errorString();
        return false;
    }
    m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void PlatformJournal::append(int handle, const QString &clientId, const QString &server, const QString &user,
    const QString &className, const QString &cmd, const QJsonValue &fields)
{
    if (!m_file.isOpen())
        return;
    QJsonObject line;
    line.insert(QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    line.insert(QStringLiteral("handle"), handle);
    line.insert(QStringLiteral("client"), clientId);
    line.insert(QStringLiteral("server"), server);
    line.insert(QStringLiteral("user"), user);
    line.insert(QStringLiteral("class"), className);
    line.insert(QStringLiteral("cmd"), cmd);
    line.insert(QStringLiteral("fields"), fields);
    QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact);
    text.append('\n');
    m_file.write(text);
    m_file.flush();
}

QJsonArray PlatformJournal::linesOf(const QString &path, const QString &className)
{
    QFile file(path);
    QJsonArray lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // A line of the class holds its name as a JSON string: lines without it
    // are not parsed (a journal of a long test holds thousands of lines, and
    // tests read it while they wait). A name the writer would escape is
    // looked for in every line.
    const QByteArray name = className.toUtf8();
    const bool isPlain = std::none_of(name.cbegin(), name.cend(),
        [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f; });
    const QByteArray quoted = '"' + name + '"';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (isPlain && !line.contains(quoted))
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QLatin1String("class")).toString() == className)
            lines.append(entry);
    }
    return lines;
}

} // namespace demo

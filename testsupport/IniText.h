#pragma once

#include <QMap>
#include <QString>

// An INI file read as plain text, without QSettings, so tests check what
// really is in the file. Keys are "group/key"; values are the raw text after
// the first "=", with surrounding quotes removed.
class IniText
{
public:
    explicit IniText(const QString &path);

    bool exists() const { return m_exists; }
    bool hasGroup(const QString &group) const;
    bool contains(const QString &groupAndKey) const { return m_values.contains(groupAndKey); }
    QString value(const QString &groupAndKey) const { return m_values.value(groupAndKey); }
    const QMap<QString, QString> &values() const { return m_values; }

private:
    bool m_exists = false;
    QMap<QString, QString> m_values;
    QStringList m_groups;
};

#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace demo {

// A control command as typed after "ctl": the command word, then options
// "--name value" and the value-less flags (--never, --clear, --all, --stall,
// --repeat, --after-stop, --code-in-answer, --busy, --stranger).
class ControlArgs
{
public:
    static ControlArgs parse(const QStringList &words);

    bool isValid() const { return m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    QString command() const { return m_command; }

    bool has(const QString &name) const { return m_options.contains(name); }
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        return m_options.value(name, fallback);
    }
    // The option as an integer; ok (when given) tells whether it parsed.
    qint64 number(const QString &name, qint64 fallback, bool *ok = nullptr) const;

private:
    QString m_command;
    QMap<QString, QString> m_options;
    QString m_errorText;
};

} // namespace demo

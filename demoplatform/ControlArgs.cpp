/*
 * Turns the words of a control command into a command name and a map of options, from which
 * callers read texts and numbers. parse relies on isFlag to tell whether the next word is an
 * option's value, and reports trouble through the error text of the returned object, so callers
 * should check isValid before they use the options.
 */
#include "ControlArgs.h"

namespace demo {

namespace {

// A flag missing from this list would take the next word as its value, or fail as the last word.
bool isFlag(const QString &command, const QString &name)
{
    static const QStringList flags
        = { QStringLiteral("never"), QStringLiteral("clear"), QStringLiteral("all"), QStringLiteral("stall"),
              QStringLiteral("repeat"), QStringLiteral("after-stop"), QStringLiteral("code-in-answer"),
              QStringLiteral("corrupt-package"), QStringLiteral("reset"), QStringLiteral("busy"),
              QStringLiteral("stranger"), QStringLiteral("store-only"),
              QStringLiteral("no-end"), QStringLiteral("odd-rect"), QStringLiteral("corrupt"),
              QStringLiteral("silent"), QStringLiteral("same-picture") };
    // Flags of one command whose name other commands give a value.
    if (command == QLatin1String("add-persons") && name == QLatin1String("faces"))
        return true;
    return flags.contains(name);
}

} // namespace

ControlArgs ControlArgs::parse(const QStringList &words)
{
    ControlArgs args;
    if (words.isEmpty()) {
        args.m_errorText = QStringLiteral("no command");
        return args;
    }
    args.m_command = words.first();
    for (int i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // A bare "--" has no name and is refused like a word without dashes.
        if (!word.startsWith(QLatin1String("--")) || word.size() < 3) {
            args.m_errorText = QStringLiteral("unexpected argument %1").arg(word);
            return args;
        }
        const QString name = word.mid(2);
        if (isFlag(args.m_command, name)) {
            args.m_options.insert(name, QString());
        } else if (name == QLatin1String("add")) {
            // "--add BEGIN END": two values, kept joined by a line feed.
            if (i + 2 >= words.size()) {
                args.m_errorText = QStringLiteral("option --add needs a begin and an end");
                return args;
            }
            args.m_options.insert(name, words.at(i + 1) + QLatin1Char('\n') + words.at(i + 2));
            i += 2;
        } else if (i + 1 < words.size()) {
            // The next word is taken as it stands, even with leading dashes, so "--count -5" gives
            // "-5". A repeated option keeps its last value.
            args.m_options.insert(name, words.at(++i));
        } else {
            args.m_errorText = QStringLiteral("option %1 needs a value").arg(word);
            return args;
        }
    }
    return args;
}

// An absent option counts as success with the fallback; an unreadable one also gives the fallback,
// but sets ok to false.
qint64 ControlArgs::number(const QString &name, qint64 fallback, bool *ok) const
{
    if (!m_options.contains(name)) {
        if (ok)
            *ok = true;
        return fallback;
    }
    bool parsed = false;
    const qint64 result = m_options.value(name).toLongLong(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? result : fallback;
}

} // namespace demo

#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

namespace demo {

// Staged misbehaviour of request classes, set by "ctl answer": answer late,
// never, with a code, or with given fields. A rule matches a class (and a
// command word and the channel uid a request names, when given); it skips
// the first nth-1 matching requests and then applies to the next `times`
// ones (0 = every one until cleared).
class AnswerRules
{
public:
    enum class Action { None, Late, Never, Code, With };

    struct Rule {
        QString className;
        QString cmd;
        QString channelUid; // empty: any request of the class
        Action action = Action::None;
        int value = 0; // milliseconds for Late, the result for Code
        int lateCode = 0; // Late: a refusal to answer with instead (0: the real answer)
        QJsonObject fields; // With: the answer's fields
        // With: the exchange succeeds (result 0) and the answer's code
        // travels only inside the answer, as a server's refusal does.
        bool isCodeInAnswerOnly = false;
        int skip = 0;
        int timesLeft = 1;
    };

    void add(const Rule &rule) { m_rules.append(rule); }
    // Removes the rules of that class (and command word when given).
    void clear(const QString &className, const QString &cmd);
    void clearAll() { m_rules.clear(); }

    // The rule that applies to this request, counted as used; Action::None
    // when no rule applies.
    Rule take(const QString &className, const QString &cmd, const QString &channelUid = QString());

private:
    QVector<Rule> m_rules;
};

} // namespace demo

/*
 * Holds answer rules in a list where the first match wins, an empty cmd or channelUid in a rule
 * matching any.
 */
#include "AnswerRules.h"

namespace demo {

void AnswerRules::clear(const QString &className, const QString &cmd)
{
    // Runs backwards so that a removal does not shift entries still to be visited.
    for (int i = m_rules.size() - 1; i >= 0; --i) {
        const Rule &r = m_rules.at(i);
        if (r.className == className && (cmd.isEmpty() || r.cmd == cmd))
            m_rules.removeAt(i);
    }
}

AnswerRules::Rule AnswerRules::take(const QString &className, const QString &cmd, const QString &channelUid)
{
    for (int i = 0; i < m_rules.size(); ++i) {
        Rule &r = m_rules[i];
        if (r.className != className || (!r.cmd.isEmpty() && r.cmd != cmd)
            || (!r.channelUid.isEmpty() && r.channelUid != channelUid))
            continue;
        // A skipping rule uses up one skip and lets later rules match.
        if (r.skip > 0) {
            --r.skip;
            continue;
        }
        // Copied first, because removal invalidates r; a timesLeft of 0 never expires.
        const Rule applied = r;
        if (r.timesLeft > 0 && --r.timesLeft == 0)
            m_rules.removeAt(i);
        return applied;
    }
    return Rule();
}

} // namespace demo

/*
 * Compares the platform before and after an editor's save. The constructor waits for earlier
 * requests to finish, then notes the stored values and two journal counts. Each check waits again,
 * so that what the save sent has arrived, and compares the counts before the stored values. The
 * first difference found is returned as text.
 */
#include "EditorSaveCheck.h"

#include "PlatformHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

QString settled()
{
    return PlatformHarness::settleRequests() ? QString() : QStringLiteral("the client's requests did not settle");
}

// The platform once the client's earlier requests have all been answered.
const PlatformHarness &settledFirst(const PlatformHarness &platform)
{
    PlatformHarness::settleRequests();
    return platform;
}

} // namespace

// Members are initialised in the order the class declares them: the stored values are read after
// the wait, and the counts after that, when the platform and request class they need are set.
EditorSaveCheck::EditorSaveCheck(PlatformHarness &platform, const QString &requestClass)
    : m_platform(platform)
    , m_requestClass(requestClass)
    , m_before(settledFirst(platform))
    , m_requestsBefore(requests())
    , m_logsBefore(logs())
{
}

int EditorSaveCheck::requests() const
{
    // Counts the whole journal of the class, so a result has meaning only against the count noted
    // at the start.
    return m_platform.journalOf(m_requestClass).size();
}

int EditorSaveCheck::logs() const
{
    return m_platform.journalOf(QStringLiteral("OstrelAddUserLogRequestMessage")).size();
}

QString EditorSaveCheck::nothingSent() const
{
    const QString why = settled();
    if (!why.isEmpty())
        return why;
    if (requests() != m_requestsBefore)
        return QStringLiteral("%1 sent %2 times").arg(m_requestClass).arg(requests() - m_requestsBefore);
    if (logs() != m_logsBefore)
        return QStringLiteral("%1 operation log entries written").arg(logs() - m_logsBefore);
    // Nothing is left out here, unlike in oneSave, so a changed operation log counts too.
    const QStringList changes = StoredValues(m_platform).changesSince(m_before, {});
    if (!changes.isEmpty())
        return QStringLiteral("stored values changed: ") + changes.mid(0, 12).join(QStringLiteral("; "));
    return QString();
}

QString EditorSaveCheck::oneSave(
    const QString &sent, const QStringList &stored, const QStringList &alsoWritten, int count) const
{
    const QString why = settled();
    if (!why.isEmpty())
        return why;
    const QJsonArray lines = m_platform.journalOf(m_requestClass);
    // Exact in both directions: with 3 noted and a count of 1 there must be 4. With a count of at
    // least 1 it also ensures that there is a last line to read below.
    if (lines.size() != m_requestsBefore + count)
        return QStringLiteral("%1 sent %2 times, not %3").arg(m_requestClass).arg(lines.size() - m_requestsBefore).arg(count);
    if (!sent.isEmpty()) {
        const QString path = QStringLiteral("fields.") + sent.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so "url=a=b" looks for "a=b" at fields.url.
        const QString value = sent.section(QLatin1Char('='), 1);
        const QJsonValue was = jsonAt(lines.last(), path);
        // Numbers and booleans are compared as text, 5 as "5" and true as "true". A missing value
        // would also turn into an empty text, hence the separate test for undefined.
        const QString carried = was.isString() ? was.toString() : was.toVariant().toString();
        if (was.isUndefined() || carried != value)
            return QStringLiteral("the request carries %1 = %2, not %3: %4")
                .arg(path, was.isUndefined() ? QStringLiteral("nothing") : carried, value,
                    QString::fromUtf8(QJsonDocument(lines.last().toObject()).toJson(QJsonDocument::Compact)).left(600));
    }
    const StoredValues after(m_platform);
    const QStringList changes = after.changesSince(m_before, QStringList { StoredValues::kOperationLog } + alsoWritten);
    // The lists must agree in order as well as in content.
    if (changes != stored)
        return QStringLiteral("stored [%1], not [%2]")
            .arg(changes.mid(0, 12).join(QStringLiteral("; ")), stored.join(QStringLiteral("; ")));
    const QStringList all = after.changesSince(m_before);
    for (const QString &table : alsoWritten) {
        // The escaped dot ends the table's name, so a change in "role_menu" does not pass for one
        // in "role".
        if (all.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(table) + QStringLiteral("\\."))).isEmpty())
            return table + QStringLiteral(" not written");
    }
    return QString();
}

/*
 * Gives area modules their default hooks and shared helpers. The default hooks succeed or return
 * nothing, so a module overrides just those it needs. The helpers reach the store, router and
 * sessions through the engine reference, which must outlive the module.
 */
#include "PlatformModule.h"

#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"

#include "OstrelWire.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace demo {

PlatformModule::PlatformModule(PlatformEngine &engine)
    : m_engine(engine)
{
}

PlatformModule::~PlatformModule() = default;

bool PlatformModule::createTables(QString *)
{
    return true;
}

bool PlatformModule::seed(const QJsonObject &, QString *)
{
    return true;
}

bool PlatformModule::catchUp(QString *)
{
    return true;
}

QVector<ControlEntry> PlatformModule::controls()
{
    return {};
}

QStringList PlatformModule::endWithdrawn(int)
{
    return {};
}

PlatformStore &PlatformModule::store() const
{
    return m_engine.store();
}

// A member that is not an object counts as absent and falls back to the resource. Text that does
// not parse gives an empty object, the same as a missing resource.
QJsonObject PlatformModule::moduleFixture(const QJsonObject &fixture) const
{
    const QJsonValue own = fixture.value(name());
    if (own.isObject())
        return own.toObject();
    QFile file(QStringLiteral(":/platform/%1.json").arg(name()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Statements that ran before the failing one are not undone here; that is left to the caller's
// transaction.
bool PlatformModule::execAll(const QStringList &statements, QString *errorText) const
{
    for (const QString &statement : statements) {
        QSqlQuery q(store().database());
        if (!q.exec(statement)) {
            if (errorText)
                *errorText = QStringLiteral("%1: %2").arg(name(), q.lastError().text());
            return false;
        }
    }
    return true;
}

// The item is built once and shared by all targets. A non-empty reason is the sign of failure, and
// then nothing is sent to anyone.
bool PlatformModule::push(
    const QList<PlatformSession *> &targets, const QString &className, const QJsonObject &fields) const
{
    QString why;
    const QCborValue item = m_engine.router().notifyItem(className, QString(), fields, &why);
    if (!why.isEmpty()) {
        qWarning().noquote() << "platform:" << name() << "cannot build" << className << why;
        return false;
    }
    m_engine.pushNotify(targets, item);
    return true;
}

void PlatformModule::push(const QList<PlatformSession *> &targets, const OstrelMessage &message) const
{
    m_engine.pushNotify(targets, QCborValue(ostrel::encodeMessage(message)));
}

QList<PlatformSession *> PlatformModule::otherSessions(const RequestContext &context) const
{
    QList<PlatformSession *> out;
    for (PlatformSession *s : m_engine.sessions()) {
        if (s->isLoggedIn() && s->serial() != context.sessionSerial)
            out.append(s);
    }
    return out;
}

// A user logged in several times appears once per session; an empty set of ids gives an empty
// list.
QList<PlatformSession *> PlatformModule::sessionsOfUsers(const QSet<int> &userIds) const
{
    QList<PlatformSession *> out;
    for (PlatformSession *s : m_engine.sessions()) {
        if (s->isLoggedIn() && userIds.contains(s->userId()))
            out.append(s);
    }
    return out;
}

} // namespace demo

/*
 * Lists, adds, changes and deletes the organizations of the store's tree, and keeps a note and
 * contact texts for them in two side tables keyed by organization id. A listing takes the tree
 * from the router's built-in answer and then lays the stored texts over it. Adding and changing
 * check the name and the tree first, then write the organization's row and its texts in one
 * transaction. Deleting checks all requested ids before the first row goes, then clears the three
 * tables together.
 */
#include "OrgasModule.h"

#include "MenuIds.h"
#include "ModuleHelpers.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"

#include <OstrelMessages.h>

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace demo {

namespace {

// Digits that each level adds to a code, so a child's code is its parent's plus three;
// kMaxChildren is the largest number that fits.
constexpr int kSegmentLength = 3;
constexpr int kNameEmpty = -3040;
constexpr int kNameTaken = -3041;
constexpr int kParentMissing = -3042;
constexpr int kUnknownOrga = -3043;
constexpr int kOrgaNotEmpty = -3045;
// Also the answer when a parent has no free child code left or when the next id cannot be read.
constexpr int kInvalidArgument = -7009;

// Copies the row with this id to out; when there is none, out stays as it was and the result is
// false.
bool orgaById(const PlatformStore &store, int orgaId, OrgaRow &out)
{
    for (const OrgaRow &orga : store.orgas()) {
        if (orga.id == orgaId) {
            out = orga;
            return true;
        }
    }
    return false;
}

} // namespace

bool OrgasModule::createTables(QString *errorText)
{
    // The primary key on orga_id allows one row per organization, which the INSERT OR REPLACE of
    // setExtra needs to overwrite instead of adding a second row.
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS orgas_notes(orga_id INTEGER PRIMARY KEY, "
                                    "note TEXT NOT NULL)"),
                       QStringLiteral("CREATE TABLE IF NOT EXISTS orgas_contacts(orga_id INTEGER PRIMARY KEY, "
                                      "contact_name TEXT NOT NULL, contact_phone TEXT NOT NULL, "
                                      "address TEXT NOT NULL)") },
        errorText);
}

QVector<HandlerEntry> OrgasModule::handlers()
{
    return {
        memberHandler(this, "OstrelGetOrgaRequestMessage", &OrgasModule::getOrgas),
        memberHandler(this, "OstrelAddOrgaRequestMessage", 
            &OrgasModule::addOrga),
        memberHandler(this, "OstrelModifyOrgaRequestMessage", 
            &OrgasModule::modifyOrga),
        memberHandler(this, "OstrelDelOrgaRequestMessage", 
            &OrgasModule::deleteOrgas),
    };
}

int OrgasModule::getOrgas(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    // This has to run first, since it fills the list that the loop below completes; its code is
    // passed on unchanged.
    const int code = engine().router().answerBuiltIn(message, answer, context);
    auto &response = static_cast<OstrelGetOrgaResponseMessage &>(answer);
    for (OstrelGroup &orga : response.orgas) {
        QSqlQuery q = store().query(QStringLiteral("SELECT note FROM orgas_notes WHERE orga_id = ?"));
        // Without a row, or when the query fails, the field stays as the built-in answer left it,
        // and the listing still succeeds.
        if (execBound(q, { orga.get_id() }) && q.next())
            orga.set_note(q.value(0).toString().toStdString());
        QSqlQuery c = store().query(
            QStringLiteral("SELECT contact_name, contact_phone, address FROM orgas_contacts WHERE orga_id = ?"));
        if (execBound(c, { orga.get_id() }) && c.next()) {
            orga.set_group_contact_name(c.value(0).toString().toStdString());
            orga.set_group_contact_phone(c.value(1).toString().toStdString());
            orga.set_group_address(c.value(2).toString().toStdString());
        }
    }
    return code;
}

bool OrgasModule::setContacts(int orgaId, const OstrelGroup &orga) const
{
    // The texts are bound by position, so their order must follow the column list.
    return setExtra(QStringLiteral("orgas_contacts(orga_id, contact_name, contact_phone, address)"), orgaId,
        { QString::fromStdString(orga.get_group_contact_name()),
            QString::fromStdString(orga.get_group_contact_phone()),
            QString::fromStdString(orga.get_group_address()) });
}

bool OrgasModule::setExtra(const QString &tableAndColumns, int orgaId, const QVariantList &texts) const
{
    // An organization without a row reads as having empty texts there:
    // empty ones are not stored for it, so an unchanged save changes no row.
    const QString table = tableAndColumns.section(QLatin1Char('('), 0, 0);
    // A table name cannot be a bound parameter, so it is put into the SQL text; the callers pass
    // fixed literals, and "orgas_notes(orga_id, note)" gives orgas_notes.
    QSqlQuery stored = store().query(QStringLiteral("SELECT 1 FROM %1 WHERE orga_id = ?").arg(table));
    if (!execBound(stored, { orgaId }))
        return false;
    const bool isEmpty = std::all_of(
        texts.cbegin(), texts.cend(), [](const QVariant &text) { return text.toString().isEmpty(); });
    // Where a row exists, empty texts do overwrite it; that is how a note or contact is cleared.
    if (!stored.next() && isEmpty)
        return true;
    // One placeholder for the id and one per text: the three contact texts give "VALUES(?, ?, ?,
    // ?)".
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO %1 VALUES(?%2)")
                                    .arg(tableAndColumns, QStringLiteral(", ?").repeated(texts.size())));
    return execBound(q, QVariantList { orgaId } + texts);
}

// Two children of one parent never share a stored name.
bool OrgasModule::hasSiblingNamed(int parentId, int exceptId, const QString &name) const
{
    // The root is its own parent, so the test of id against parentId keeps it from counting as one
    // of its own children. Names are compared exactly, including case.
    for (const OrgaRow &orga : store().orgas()) {
        if (orga.parentId == parentId && orga.id != exceptId && orga.id != orga.parentId && orga.name == name)
            return true;
    }
    return false;
}

// Collects the last three digits of the children's codes and takes the first free number. With
// parent code 001 and children 001001 and 001003, the taken numbers are 1 and 3, and the new code
// is 001002. A number freed by a deletion is therefore used again.
QString OrgasModule::childCode(int parentId, const QString &parentCode) const
{
    QSet<int> taken;
    for (const OrgaRow &orga : store().orgas()) {
        // Codes of another length than parent plus one segment are passed over, as their last
        // three digits would not be a child number of this parent.
        if (orga.parentId == parentId && orga.id != parentId
            && orga.code.size() == parentCode.size() + kSegmentLength)
            taken.insert(orga.code.right(kSegmentLength).toInt());
    }
    for (int number = 1; number <= kMaxChildren; ++number) {
        if (!taken.contains(number))
            return QStringLiteral("%1%2").arg(parentCode).arg(number, kSegmentLength, 10, QLatin1Char('0'));
    }
    return QString();
}

bool OrgasModule::setNote(int orgaId, const QString &note) const
{
    return setExtra(QStringLiteral("orgas_notes(orga_id, note)"), orgaId, { note });
}

int OrgasModule::addOrga(const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &)
{
    const auto &request = static_cast<const OstrelAddOrgaRequestMessage &>(message);
    auto &response = static_cast<OstrelAddOrgaResponseMessage &>(answer);
    const OstrelGroup &orga = request.getOrga();
    const QString name = QString::fromStdString(orga.get_group_name());
    if (name.isEmpty())
        return kNameEmpty;
    OrgaRow parent;
    if (!orgaById(store(), orga.get_parent_id(), parent))
        return kParentMissing;
    // A new organization has no id to leave out yet, hence the 0.
    if (hasSiblingNamed(parent.id, 0, name))
        return kNameTaken;
    // The platform hands out the code; the one the client proposes is ignored.
    const QString code = childCode(parent.id, parent.code);
    if (code.isEmpty())
        return kInvalidArgument;
    // One above the highest id, or 1 in an empty table. The id of a deleted highest organization
    // comes back this way, so deleteOrgas must clear the side tables too, or the new organization
    // would show the old texts.
    QSqlQuery next = store().query(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM orgas"));
    if (!next.exec() || !next.next())
        return kInvalidArgument;
    const int orgaId = next.value(0).toInt();
    const int written = StoreTransaction::run(store().database(), [&] {
        QSqlQuery insert = store().query(
            QStringLiteral("INSERT INTO orgas(id, parent_id, code, name) VALUES(?, ?, ?, ?)"));
        // The && stops at the first write that fails, and its false fails the whole transaction.
        return execBound(insert, { orgaId, parent.id, code, name })
            && setNote(orgaId, QString::fromStdString(orga.get_note())) && setContacts(orgaId, orga);
    });
    if (written != 0)
        return written;
    // The client learns id and code once they are stored; it needs both, as the platform chose
    // them.
    response.id = orgaId;
    response.group_code = code.toStdString();
    return 0;
}

int OrgasModule::modifyOrga(const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &)
{
    const auto &request = static_cast<const OstrelModifyOrgaRequestMessage &>(message);
    const OstrelGroup &orga = request.getOrga();
    OrgaRow existing;
    if (!orgaById(store(), orga.get_id(), existing))
        return kUnknownOrga;
    const QString name = QString::fromStdString(orga.get_group_name());
    if (name.isEmpty())
        return kUnknownOrga;
    // The organization itself is left out, so that a save with an unchanged name passes.
    if (hasSiblingNamed(existing.parentId, existing.id, name))
        return kNameTaken;
    // Name, note and contacts change, together; the place in the tree and
    // the code stay.
    return StoreTransaction::run(store().database(), [&] {
        QSqlQuery q = store().query(QStringLiteral("UPDATE orgas SET name = ? WHERE id = ?"));
        return execBound(q, { name, existing.id })
            && setNote(existing.id, QString::fromStdString(orga.get_note()))
            && setContacts(existing.id, orga);
    });
}

// True when a sub-organization, device, user or role still refers to the organization. A query
// that fails also counts as in use, so an error can never lead to a deletion.
bool OrgasModule::isInUse(int orgaId) const
{
    static const char *const holders[] = {
        "SELECT COUNT(*) FROM orgas WHERE parent_id = ? AND id != parent_id",
        "SELECT COUNT(*) FROM devices WHERE org_id = ?",
        "SELECT COUNT(*) FROM users_profiles WHERE group_id = ?",
        "SELECT COUNT(*) FROM users_role_profiles WHERE group_id = ?",
    };
    for (const char *sql : holders) {
        QSqlQuery q = store().query(QLatin1String(sql));
        if (!execBound(q, { orgaId }) || !q.next() || q.value(0).toInt() > 0)
            return true;
    }
    return false;
}

int OrgasModule::deleteOrgas(const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &)
{
    const auto &request = static_cast<const OstrelDelOrgaRequestMessage &>(message);
    // All ids are checked before anything is deleted, so one bad id leaves the whole list
    // untouched. The checks see the tree as it stands: a parent listed together with its child is
    // refused, because the child still exists.
    for (int32_t id : request.getListID()) {
        OrgaRow orga;
        if (!orgaById(store(), id, orga))
            return kUnknownOrga;
        // The root is refused even when nothing hangs below it.
        if (orga.parentId == orga.id || isInUse(id))
            return kOrgaNotEmpty;
    }
    // The texts go in the same transaction as the organization, so neither is left without the
    // other; the helper also makes the store forget its role counts.
    return execForEachId(store(), request.getListID(),
        { "DELETE FROM orgas WHERE id = ?", "DELETE FROM orgas_notes WHERE orga_id = ?",
            "DELETE FROM orgas_contacts WHERE orga_id = ?" });
}

} // namespace demo

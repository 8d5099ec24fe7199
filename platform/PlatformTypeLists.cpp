/*
 * Answers lookups and fills item lists from one type-list answer kept in memory. reset() leaves
 * the lists that are never edited as value vectors and splits each editable one in two: a store
 * that owns the records and a list of raw pointers that lookups and items read. Adding appends to
 * both, while deleting shortens the pointer list alone. Searches go through firstOf();
 * appendItems() puts the address of the stored record into each node, so nodes, like lookup
 * results, must not be used after the next reset().
 */
#include "PlatformTypeLists.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace {

// Looks the name up in the "QObject" translation context. A name without a translation comes back
// unchanged, so new platform entries still show.
QString translated(const std::string &name)
{
    return QCoreApplication::translate("QObject", name.c_str());
}

// key is a predicate, not a value. The result points into the vector itself, so it holds only
// while the vector neither grows nor shrinks.
template <typename Record, typename Key> Record *firstOf(std::vector<Record> &list, Key key)
{
    auto it = std::find_if(list.begin(), list.end(), key);
    return it == list.end() ? nullptr : &*it;
}

// For the editable lists: returns the stored pointer rather than the address of its slot, so later
// changes to the list do not invalidate it. Entries must not be null.
template <typename Record, typename Key> Record *firstOf(const std::vector<Record *> &list, Key key)
{
    auto it = std::find_if(list.begin(), list.end(), [&key](const Record *r) { return key(*r); });
    return it == list.end() ? nullptr : *it;
}

// One item per record: translated name, the record as object pointer.
template <typename Record, typename Name, typename Id>
void appendItems(QVector<Node> &items, Record *record, Name name, Id id)
{
    Node node;
    node.name = translated(name(*record));
    node.object = record;
    id(node, *record);
    items.append(node);
}

// Leaves node.id as Node's construction set it. Generic in the record, so one object serves all
// the fixed lists.
const auto kNoId = [](Node &, const auto &) {};

// Callers name Record explicitly because it cannot be deduced from the arguments. Only the first
// match goes: with ids 4, 7, 7, detaching 7 leaves 4, 7, and the next lookup of 7 finds the second
// entry.
template <typename Record, typename Pointer> bool detachFirst(std::vector<Pointer> &list, int id)
{
    auto it = std::find_if(list.begin(), list.end(), [id](const Record *r) { return r->get_id() == id; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

void PlatformTypeLists::reset(OstrelGetOstrelTypeResponseMessage lists)
{
    m_lists = std::move(lists);
    // The pointers go before the records they point to, so the list never holds freed addresses.
    m_personTypes.clear();
    m_personTypeStore.clear();
    m_reasons.clear();
    m_reasonStore.clear();
    for (const OstrelPersonType &type : m_lists.person_types)
        addPersonType(type);
    for (const OstrelOverTemperatureReason &reason : m_lists.over_temperature_reasons) {
        m_reasonStore.push_back(std::make_unique<OstrelOverTemperatureReason>(reason));
        m_reasons.push_back(m_reasonStore.back().get());
    }
    // The records now live in the stores. Emptying the originals leaves one copy of each, so an
    // edit cannot leave an outdated twin in m_lists.
    m_lists.person_types.clear();
    m_lists.over_temperature_reasons.clear();
}

// Although the method is const, the caller gets a writable pointer, which the mutable m_lists
// permits; a write through it changes the cached record for everyone.
OstrelAlarmRank *PlatformTypeLists::alarmRankById(int id) const
{
    return firstOf(m_lists.alarm_ranks, [id](const OstrelAlarmRank &r) { return r.get_id() == id; });
}

OstrelAlarmType *PlatformTypeLists::alarmTypeByCode(int code) const
{
    return firstOf(
        m_lists.alarm_types, [code](const OstrelAlarmType &t) { return t.get_alarm_type_code() == code; });
}

QString PlatformTypeLists::alarmNameByCode(int code) const
{
    const OstrelAlarmType *type = alarmTypeByCode(code);
    return type ? translated(type->get_alarm_type_name()) : QString();
}

OstrelDeviceType *PlatformTypeLists::deviceTypeByCode(int code) const
{
    return firstOf(
        m_lists.device_types, [code](const OstrelDeviceType &t) { return t.get_device_type_code() == code; });
}

OstrelDeviceType *PlatformTypeLists::deviceTypeById(int id) const
{
    return firstOf(m_lists.device_types, [id](const OstrelDeviceType &t) { return t.get_id() == id; });
}

OstrelLogTypeOption *PlatformTypeLists::logTypeOptionById(int id) const
{
    return firstOf(m_lists.log_type_options, [id](const OstrelLogTypeOption &o) { return o.get_id() == id; });
}

// Searches the pointer list, not the store, so a deleted reason is no longer found although its
// record still exists.
OstrelOverTemperatureReason *PlatformTypeLists::overTmpReasonById(int id) const
{
    return firstOf(m_reasons, [id](const OstrelOverTemperatureReason &r) { return r.get_id() == id; });
}

OstrelPersonType *PlatformTypeLists::personTypeById(int id) const
{
    return firstOf(m_personTypes, [id](const OstrelPersonType &t) { return t.get_id() == id; });
}

OstrelDeviceProvider *PlatformTypeLists::providerByProtocol(int protocol) const
{
    return firstOf(m_lists.device_providers,
        [protocol](const OstrelDeviceProvider &p) { return p.get_access_protocol() == protocol; });
}

void PlatformTypeLists::deviceTypeItems(QVector<Node> &items) const
{
    // The loop variable must be a reference: its address goes into the node, and a copy would be
    // gone after the iteration.
    for (OstrelDeviceType &type : m_lists.device_types)
        appendItems(
            items, &type, [](const OstrelDeviceType &t) { return t.get_device_type_name(); }, kNoId);
}

void PlatformTypeLists::logTypeItems(QVector<Node> &items) const
{
    for (OstrelLogType &type : m_lists.log_types)
        appendItems(
            items, &type, [](const OstrelLogType &t) { return t.get_log_type_name(); }, kNoId);
}

void PlatformTypeLists::logTypeOptionItems(QVector<Node> &items) const
{
    for (OstrelLogTypeOption &option : m_lists.log_type_options) {
        appendItems(
            items, &option, [](const OstrelLogTypeOption &o) { return o.get_log_type_option_name(); }, kNoId);
    }
}

void PlatformTypeLists::overTmpReasonItems(QVector<Node> &items) const
{
    for (OstrelOverTemperatureReason *reason : m_reasons) {
        // Unlike the fixed lists' nodes, these carry the record's id as well.
        appendItems(
            items, reason, [](const OstrelOverTemperatureReason &r) { return r.get_reason_type_name(); },
            [](Node &node, const OstrelOverTemperatureReason &r) { node.id = r.get_id(); });
    }
}

void PlatformTypeLists::personTypeItems(QVector<Node> &items) const
{
    for (OstrelPersonType *type : m_personTypes) {
        appendItems(
            items, type, [](const OstrelPersonType &t) { return t.get_person_type_name(); },
            [](Node &node, const OstrelPersonType &t) { node.id = t.get_id(); });
    }
}

void PlatformTypeLists::protocolItems(QVector<Node> &items) const
{
    std::set<int> taken;
    for (OstrelDeviceProvider &provider : m_lists.device_providers) {
        // insert() reports false for a protocol already seen. Providers with protocols 1, 2, 1
        // give two items, for the first and second provider; each item holds the record that
        // providerByProtocol() returns for that protocol.
        if (!taken.insert(provider.get_access_protocol()).second)
            continue;
        appendItems(
            items, &provider, [](const OstrelDeviceProvider &p) { return p.get_protocol_name(); }, kNoId);
    }
}

// Appends without checking the id; if it is already listed, lookups keep finding the older entry.
void PlatformTypeLists::addOverTmpReason(int id, const QString &reasonTypeName)
{
    auto reason = std::make_unique<OstrelOverTemperatureReason>();
    reason->set_id(id);
    reason->set_reason_type_name(reasonTypeName.toStdString());
    // The raw pointer is taken first, since reason is null once it has been moved into the store.
    m_reasons.push_back(reason.get());
    m_reasonStore.push_back(std::move(reason));
}

bool PlatformTypeLists::deleteOverTmpReason(int id)
{
    return detachFirst<OstrelOverTemperatureReason>(m_reasons, id);
}

void PlatformTypeLists::addPersonType(const OstrelPersonType &type)
{
    m_personTypeStore.push_back(std::make_unique<OstrelPersonType>(type));
    m_personTypes.push_back(m_personTypeStore.back().get());
}

bool PlatformTypeLists::deletePersonType(int id)
{
    return detachFirst<OstrelPersonType>(m_personTypes, id);
}

/*
 * Keeps each record in a heap allocation owned by a store vector or by the channel map, and
 * answers lookups through lists and hashed indexes of plain pointers to it. A change therefore has
 * to update the record and its index entries together. Apart from clear(), the changing methods
 * take no lock themselves and rely on running inside write(). The two copying reads take the read
 * lock and then use the same unlocked lookups as the GUI thread.
 */
#include "ClientCache.h"

#include <algorithm>

void ClientCache::clear()
{
    // Takes the write lock itself, so clear() must not be called from inside write(): the mutex is
    // not recursive.
    std::unique_lock<std::shared_mutex> locker(m_lock);
    m_devices.clear();
    m_deviceById.clear();
    m_deviceByUid.clear();
    m_deviceStore.clear();
    m_deviceChannels.clear();
    m_channelPrivileges.clear();
    m_privilegeIdsOf.clear();
    m_privilegeIdLists.clear();
    m_channelIdsByUid.clear();
    m_channelById.clear();
    m_channels.clear();
    m_orgas.clear();
    m_orgaStore.clear();
}

OstrelDevice *ClientCache::appendDevice(const OstrelDevice &device)
{
    m_deviceStore.push_back(std::make_unique<OstrelDevice>(device));
    OstrelDevice *record = m_deviceStore.back().get();
    m_devices.push_back(record);
    // emplace leaves an existing entry alone, so with two devices of id 7 the index keeps the one
    // appended first.
    m_deviceById.emplace(record->get_id(), record);
    m_deviceByUid.emplace(record->get_device_uid(), record);
    return record;
}

void ClientCache::detachDevice(const OstrelDevice *device)
{
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return;
    m_devices.erase(it);
    // A later device with the same id or uid was passed over by emplace; a full pass brings it
    // forward. The removed record itself stays in m_deviceStore.
    reindexDevices();
}

void ClientCache::setDeviceUid(OstrelDevice *device, const std::string &uid)
{
    device->set_device_uid(uid);
    // A detached device can be renamed too, but it stays out of the indexes because the pass walks
    // m_devices only.
    reindexDevices();
}

// Rebuilt after a removal or a renaming, so that every index entry is again
// the first device in list order. Both happen rarely.
void ClientCache::reindexDevices()
{
    m_deviceById.clear();
    m_deviceByUid.clear();
    for (OstrelDevice *device : m_devices) {
        m_deviceById.emplace(device->get_id(), device);
        m_deviceByUid.emplace(device->get_device_uid(), device);
    }
}

OstrelDevice *ClientCache::deviceById(int id) const
{
    auto it = m_deviceById.find(id);
    return it == m_deviceById.end() ? nullptr : it->second;
}

OstrelDevice *ClientCache::deviceByUid(const std::string &uid) const
{
    auto it = m_deviceByUid.find(uid);
    return it == m_deviceByUid.end() ? nullptr : it->second;
}

bool ClientCache::copyDeviceById(int id, OstrelDevice &out) const
{
    std::shared_lock<std::shared_mutex> locker(m_lock);
    const OstrelDevice *device = deviceById(id);
    if (!device)
        return false;
    out = *device;
    return true;
}

void ClientCache::setChannelPrivileges(int channelId, std::vector<OstrelChannelPrivilege> privileges)
{
    std::vector<int32_t> ids;
    ids.reserve(privileges.size());
    for (const OstrelChannelPrivilege &privilege : privileges)
        ids.push_back(privilege.get_id());
    // Sorting serves two ends: binary_search needs it, and {3, 1} and {1, 3} become the same list.
    std::sort(ids.begin(), ids.end());
    // insert() gives the existing list when an equal one is there. A list that no channel uses any
    // more stays in the set until clear().
    m_privilegeIdsOf[channelId] = &*m_privilegeIdLists.insert(std::move(ids)).first;
    m_channelPrivileges[channelId] = std::move(privileges);
}

bool ClientCache::hasChannelPrivilege(int channelId, int privilegeId) const
{
    auto it = m_privilegeIdsOf.find(channelId);
    return it != m_privilegeIdsOf.end()
        && std::binary_search(it->second->begin(), it->second->end(), privilegeId);
}

std::vector<OstrelChannel> *ClientCache::channelsOfDevice(int deviceId)
{
    auto it = m_deviceChannels.find(deviceId);
    return it == m_deviceChannels.end() ? nullptr : &it->second;
}

OstrelChannel *ClientCache::putChannel(const OstrelChannel &channel)
{
    return putChannel(OstrelChannel(channel));
}

OstrelChannel *ClientCache::putChannel(OstrelChannel &&channel)
{
    const int id = channel.get_id();
    OstrelChannel *record = channelById(id);
    if (!record) {
        // The hint makes insertion cheap when ids arrive in ascending order; any other order is
        // still placed correctly.
        auto it = m_channels.emplace_hint(m_channels.end(), id, std::make_unique<OstrelChannel>(std::move(channel)));
        record = it->second.get();
        m_channelById.emplace(id, record);
        m_channelIdsByUid[record->get_channel_uid()].insert(id);
        return record;
    }
    // Must run before the assignment: it finds the index entry by the uid the record still holds,
    // and the old uid would otherwise keep leading to this channel.
    unindexChannel(*record);
    *record = std::move(channel);
    m_channelIdsByUid[record->get_channel_uid()].insert(id);
    return record;
}

void ClientCache::reserveChannels(size_t count)
{
    m_channelById.reserve(count);
    m_channelIdsByUid.reserve(count);
}

void ClientCache::unindexChannel(const OstrelChannel &channel)
{
    auto it = m_channelIdsByUid.find(channel.get_channel_uid());
    if (it == m_channelIdsByUid.end())
        return;
    it->second.erase(channel.get_id());
    if (it->second.empty())
        m_channelIdsByUid.erase(it);
}

void ClientCache::setChannelUid(OstrelChannel *channel, const std::string &uid)
{
    unindexChannel(*channel);
    channel->set_channel_uid(uid);
    m_channelIdsByUid[uid].insert(channel->get_id());
}

OstrelChannel *ClientCache::channelById(int id) const
{
    auto it = m_channelById.find(id);
    return it == m_channelById.end() ? nullptr : it->second;
}

OstrelChannel *ClientCache::channelByUid(const std::string &uid) const
{
    if (uid.empty())
        return nullptr;
    auto it = m_channelIdsByUid.find(uid);
    if (it == m_channelIdsByUid.end() || it->second.empty())
        return nullptr;
    // The set is ordered, so ids {12, 7} under one uid give channel 7.
    return channelById(*it->second.begin());
}

bool ClientCache::copyChannelByUid(const std::string &uid, OstrelChannel &out) const
{
    std::shared_lock<std::shared_mutex> locker(m_lock);
    const OstrelChannel *channel = channelByUid(uid);
    if (!channel)
        return false;
    out = *channel;
    return true;
}

OstrelGroup *ClientCache::appendOrga(const OstrelGroup &orga)
{
    m_orgaStore.push_back(std::make_unique<OstrelGroup>(orga));
    m_orgas.push_back(m_orgaStore.back().get());
    return m_orgas.back();
}

void ClientCache::detachOrga(const OstrelGroup *orga)
{
    auto it = std::find(m_orgas.begin(), m_orgas.end(), orga);
    if (it != m_orgas.end())
        m_orgas.erase(it);
}

OstrelGroup *ClientCache::orgaById(int id) const
{
    // A linear scan in list order, so organizations need no index that has to be kept in step.
    auto it = std::find_if(
        m_orgas.begin(), m_orgas.end(), [id](const OstrelGroup *g) { return g->get_id() == id; });
    return it == m_orgas.end() ? nullptr : *it;
}

#pragma once

#include <OstrelChannel.h>
#include <OstrelChannelPrivilege.h>
#include <OstrelDevice.h>
#include <OstrelGroup.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The platform client's store of the current user's devices, channels and
// organizations between one login and the next.
//
// Address stability: every device, channel-map entry and organization lives
// in an allocation of its own, and its address stays valid until clear() (the
// next login). Removing a record only detaches it from the visible lists and
// indexes; tree nodes and pointers handed out earlier can still read it.
//
// Threads: the GUI thread is the only writer and reads without locking.
// Other threads (record queries) use the copying reads, which take the read
// lock; every change runs inside write(), which takes the write lock. Never
// call a copying read from inside write() (the lock is not recursive).
class ClientCache
{
public:
    using ChannelVectors = std::map<int32_t, std::vector<OstrelChannel>>;
    using PrivilegeVectors = std::map<int32_t, std::vector<OstrelChannelPrivilege>>;

    ClientCache() = default;
    ClientCache(const ClientCache &) = delete;
    ClientCache &operator=(const ClientCache &) = delete;

    // Frees every record, detached ones included. GUI thread.
    void clear();

    // Runs fn under the write lock. GUI thread.
    template <typename Fn> void write(Fn &&fn)
    {
        std::unique_lock<std::shared_mutex> locker(m_lock);
        fn();
    }

    // Devices, in the order the platform listed them (then in order of
    // addition). Lookups give the first match in that order.
    OstrelDevice *appendDevice(const OstrelDevice &device);
    void detachDevice(const OstrelDevice *device);
    void setDeviceUid(OstrelDevice *device, const std::string &uid);
    const std::vector<OstrelDevice *> &devices() const { return m_devices; }
    OstrelDevice *deviceById(int id) const;
    OstrelDevice *deviceByUid(const std::string &uid) const;
    bool copyDeviceById(int id, OstrelDevice &out) const;

    // The user-channel record: each device's channel vector and each
    // channel's privileges. These are copies separate from the channel map.
    ChannelVectors &deviceChannels() { return m_deviceChannels; }
    const ChannelVectors &deviceChannels() const { return m_deviceChannels; }
    const PrivilegeVectors &channelPrivileges() const { return m_channelPrivileges; }
    void setChannelPrivileges(int channelId, std::vector<OstrelChannelPrivilege> privileges);
    // Whether the channel's privileges hold that id. A tree build asks this
    // once per channel: it reads a shared list of ids, not the channel's
    // own records, which for tens of thousands of channels lie all over the
    // heap and made the build grow faster than the tree.
    bool hasChannelPrivilege(int channelId, int privilegeId) const;
    // The channel vector of a device, or null when the record has none.
    std::vector<OstrelChannel> *channelsOfDevice(int deviceId);

    // The channel map by id. put() copies into an existing entry of the same
    // id (its address stays) or makes a new one.
    OstrelChannel *putChannel(const OstrelChannel &channel);
    OstrelChannel *putChannel(OstrelChannel &&channel);
    // Room for count channels in the hashed indexes (a login's whole set).
    void reserveChannels(size_t count);
    void setChannelUid(OstrelChannel *channel, const std::string &uid);
    const std::map<int, std::unique_ptr<OstrelChannel>> &channelMap() const { return m_channels; }
    OstrelChannel *channelById(int id) const;
    // The channel of the lowest id with that uid; an empty uid never matches.
    OstrelChannel *channelByUid(const std::string &uid) const;
    bool copyChannelByUid(const std::string &uid, OstrelChannel &out) const;

    // Organizations in server order.
    OstrelGroup *appendOrga(const OstrelGroup &orga);
    void detachOrga(const OstrelGroup *orga);
    const std::vector<OstrelGroup *> &orgas() const { return m_orgas; }
    OstrelGroup *orgaById(int id) const;

private:
    void reindexDevices();
    void unindexChannel(const OstrelChannel &channel);

    mutable std::shared_mutex m_lock;

    std::vector<std::unique_ptr<OstrelDevice>> m_deviceStore; // visible and detached
    std::vector<OstrelDevice *> m_devices;
    std::unordered_map<int, OstrelDevice *> m_deviceById; // first in order
    std::unordered_map<std::string, OstrelDevice *> m_deviceByUid; // first in order

    ChannelVectors m_deviceChannels;
    PrivilegeVectors m_channelPrivileges;
    // Each channel's privilege ids, sorted; channels with the same ids (most
    // of them) share one list. std::set keeps each list at its address.
    std::set<std::vector<int32_t>> m_privilegeIdLists;
    std::unordered_map<int, const std::vector<int32_t> *> m_privilegeIdsOf;

    std::map<int, std::unique_ptr<OstrelChannel>> m_channels;
    std::unordered_map<int, OstrelChannel *> m_channelById; // the same entries, hashed
    std::unordered_map<std::string, std::set<int>> m_channelIdsByUid;

    std::vector<std::unique_ptr<OstrelGroup>> m_orgaStore;
    std::vector<OstrelGroup *> m_orgas;
};

#pragma once

#include <OstrelMessages.h>

#include <memory>

class KptClient;

// What the client does with each kind of server notification: which kinds
// are queued at all (on the SDK thread) and, on the GUI thread, which signal
// a kind becomes or which cache change it makes.
class NotifyHandler
{
public:
    explicit NotifyHandler(KptClient &client)
        : m_client(client)
    {
    }

    // SDK thread: a heap copy of a kind worth queuing, else null (face
    // snapshots are dropped quietly, unknown kinds with a log line).
    static std::unique_ptr<OstrelMessage> copyForQueue(const OstrelMessage &message);

    // GUI thread: handles one queued message; false asks for a retry.
    bool handle(OstrelMessage *message);
    bool processDeviceOnlineMessage(const OstrelDeviceOnlineNotifyMessage *message);
    void processAddChannelNotifyMessage(const OstrelAddChannelNotifyMessage *message);

private:
    bool applyDeviceRecord(const OstrelDeviceOnlineMessage &record);
    bool applyChannelRecord(const OstrelDeviceOnlineMessage &record);
    void mergeAnnouncedChannels(int deviceId, const std::vector<OstrelChannel> &channels);

    KptClient &m_client;
};

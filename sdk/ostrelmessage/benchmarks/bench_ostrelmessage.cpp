// Encode plus decode of the messages that dominate the traffic: a page of
// the user-channel answer (100 devices, 4 channels each, with privileges;
// goal under 1 ms per page) and small requests (goal at least 50,000 per
// second on one core).

#include "OstrelMessages.h"
#include "OstrelWire.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the same page on each call, with 400 channels and 1200 privilege records in all. Channels
// are filed under their device id, privileges under their channel id, so those ids must be unique
// within the page.
OstrelGetUserChannelResponseMessage userChannelPage()
{
    OstrelGetUserChannelResponseMessage page;
    page.paging.page_num = 1;
    page.paging.page_size = 100;
    OstrelDeviceChannelPrivilege &set = page.device_channel_privilege;
    for (int d = 1; d <= 100; ++d) {
        OstrelDevice device;
        device.set_id(d);
        device.set_device_uid("dev-" + std::to_string(d));
        device.set_device_name("Entrance camera " + std::to_string(d));
        device.set_device_ip("10.0.1." + std::to_string(d));
        device.set_device_port(8000);
        device.set_device_authname("admin");
        device.set_device_authpassword("secret-password");
        device.set_device_type_id(2);
        device.set_group_id(3);
        set.AddDevice(device);
        std::vector<OstrelChannel> channels;
        for (int c = 1; c <= 4; ++c) {
            OstrelChannel channel;
            // Ids stay distinct because c is below 10: device 1 gets 11 to 14, device 100 gets
            // 1001 to 1004.
            channel.set_id(d * 10 + c);
            channel.set_device_id(d);
            channel.set_channel_uid(device.get_device_uid() + "_00" + std::to_string(c));
            channel.set_channel_name("Channel " + std::to_string(c));
            channel.set_channel_state(1);
            channels.push_back(channel);
            std::vector<OstrelChannelPrivilege> privileges(3);
            for (int p = 0; p < 3; ++p) {
                privileges[p].set_id(p + 1);
                privileges[p].set_channel_privilege_name(
                    "DB.OstrelChannelPrivilege.ChannelPrivilegeName.Preview");
            }
            set.AddChannelPrivilege(d * 10 + c, privileges);
        }
        set.AddChannel(d, channels);
    }
    return page;
}

// Times encoding, decoding and freeing together, since the decoded message is destroyed at the end
// of each pass. The byte rate counts a frame once per pass, its 4-byte header included.
void roundTrip(benchmark::State &state, const OstrelMessage &message)
{
    int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray frame = ostrel::encodeFrame(message);
        std::unique_ptr<OstrelMessage> decoded = ostrel::decodeFrame(frame, nullptr);
        // Keeps the compiler from dropping the decoding as unused work.
        benchmark::DoNotOptimize(decoded.get());
        bytes += frame.size();
    }
    state.SetBytesProcessed(bytes);
}

void BM_UserChannelPage(benchmark::State &state)
{
    // The page is built before the timed loop starts, and the temporary lives until roundTrip
    // returns.
    roundTrip(state, userChannelPage());
}
// In this unit the goal of 1 ms per page reads as 1000.
BENCHMARK(BM_UserChannelPage)->Unit(benchmark::kMicrosecond);

void BM_SmallRequest(benchmark::State &state)
{
    OstrelGetDeviceRequestMessage request;
    request.user_id = 5;
    request.group_id = 3;
    request.setDeviceName("Entrance");
    request.page_num = 2;
    request.page_size = 100;
    roundTrip(state, request);
}
// Times appear in nanoseconds by default, so 50,000 requests per second means at most 20,000 per
// pass.
BENCHMARK(BM_SmallRequest);

void BM_PtzCommand(benchmark::State &state)
{
    OstrelPTZCtrlRequestMessage request;
    request.setCMUID("-99999");
    request.setChannelUID("dev-1_001");
    request.action = 3;
    request.speed = 5;
    roundTrip(state, request);
}
BENCHMARK(BM_PtzCommand);

} // namespace

BENCHMARK_MAIN();

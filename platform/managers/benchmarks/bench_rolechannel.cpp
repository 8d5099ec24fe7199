// A role's channel privileges read page by page and merged while the GUI
// thread keeps turning. Prints the figures with their goal; run by hand,
// never by the test script:
//   build-test/benchmarks/bench_rolechannel [devices]
#include "CuKPTClientUserManager.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// The default of 10000 devices gives 10000 * 4 = 40000 channels.
constexpr int kChannelsPerDevice = 4;
constexpr qint64 kGoalGapMs = 100;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // toInt yields 0 for text that is not a number, so a mistyped count asks for 0 devices.
    const int devices = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    PlatformHarness platform;
    // The login is tried only when the platform runs; the manager calls below need its session.
    if (!platform.isRunning() || !platform.login()) {
        std::fprintf(stderr, "the demo platform did not start or refused the login\n");
        return 1;
    }
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    OstrelRole role;
    role.set_role_name("Benchmark");
    OstrelAddRoleRequestMessage addRole;
    addRole.setRole(role);
    int roleId = 0;
    OstrelUser user;
    user.set_user_name("bench");
    user.set_user_password("bench#Pass1");
    OstrelAddUserRequestMessage addUser;
    addUser.setUser(user);
    int userId = 0;
    // addRole fills roleId, which the user request takes on the next line, so the role has to come
    // first.
    const bool hasRole = manager->addRole(addRole, roleId);
    addUser.addRoleID(roleId);
    // The order of the tests matters: no user is sent without its role, and the devices are asked
    // for only once the user they are given to, bench, exists.
    if (!hasRole || !manager->addUser(addUser, userId)
        || !platform.control({ "add-devices", "--count", QString::number(devices), "--channels",
            QString::number(kChannelsPerDevice), "--user", "bench" })) {
        std::fprintf(stderr, "the role could not be made\n");
        return 1;
    }

    OstrelGetRoleResponseMessage roleAnswer;
    OstrelGetRoleChannelResponseMessage privileges;
    QVector<Node> nodes;
    // Created after the setup, so the adding of role, user and devices cannot count as a gap.
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    const bool isRead = manager->getRoleChannel(roleId, roleAnswer, privileges, nodes);
    const qint64 totalMs = timer.elapsed();
    const size_t channels = privileges.device_channel_privilege.channel_privileges.size();
    std::printf("getRoleChannel, %d devices, %zu channels with privileges: %s in %lld ms\n", devices,
        channels, isRead ? "read" : "FAILED", static_cast<long long>(totalMs));
    std::printf("longest gap between event-loop turns: %lld ms (goal: at most %lld ms)\n",
        static_cast<long long>(gaps.longestMs()), static_cast<long long>(kGoalGapMs));
    // Only a failed read makes the run fail; a gap above the goal shows in the printed line alone.
    return isRead ? 0 : 1;
}

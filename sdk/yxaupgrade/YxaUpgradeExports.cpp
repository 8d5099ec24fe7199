// The library's exported calls (see exports.map).
#include "YXAUpgrade64.h"
#include "YxaUpgradeClient.h"

extern "C" {

// These calls forward to the one client, which the first of them creates. Results pass unchanged,
// so a refused login returns the SDK's own code.
int yxa_upgrade_init(const char *address)
{
    return YxaUpgradeClient::instance().init(address);
}

int yxa_is_upgrade(void)
{
    return YxaUpgradeClient::instance().isUpgrade();
}

int yxa_upgrade_start(YxaUpgradeCallback callback, void *user)
{
    return YxaUpgradeClient::instance().start(callback, user);
}

int yxa_upgrade_stop(void)
{
    return YxaUpgradeClient::instance().stop();
}

} // extern "C"

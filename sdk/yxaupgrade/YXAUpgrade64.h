#pragma once

// The face-upgrade library of the local analysis unit, as the upgrade tool
// calls it. Call order: yxa_upgrade_init, yxa_is_upgrade, then
// yxa_upgrade_start; the callback receives the progress reports on a thread
// of the library's own, in order.

#include <stdint.h>

#if defined(YXAUPGRADE_BUILDING_LIBRARY)
#define YXAUPGRADE_API __attribute__((visibility("default")))
#else
#define YXAUPGRADE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ST_YXAUpgradeProgress {
    int32_t total;
    int32_t done;
} ST_YXAUpgradeProgress;

// A report whose done is negative ends a failed upgrade; done is then one of
// these codes (a successful run never reports a negative done).
enum {
    YXA_UPGRADE_PACKAGE_REFUSED = -1, // the package could not be had or failed its check
    YXA_UPGRADE_START_REFUSED = -2, // the unit refused to start
    YXA_UPGRADE_UNIT_FAILED = -3, // the unit reported a failure or the connection was lost
    YXA_UPGRADE_STALLED = -4, // no report within YXAUPGRADE_STALL_SECONDS (300 s)
};

typedef int (*YxaUpgradeCallback)(ST_YXAUpgradeProgress progress, void *user);

// Finds the unit at address (its entry in the endpoint file, see README) and
// logs in to it. The address may end in ":port", the login port of the
// platform whose unit is meant; without it the only platform on this
// machine with a unit at that address is taken. 0 on success.
YXAUPGRADE_API int yxa_upgrade_init(const char *address);
// 1: nothing is due or an upgrade already runs; 0: an upgrade is due;
// negative: the state could not be had.
YXAUPGRADE_API int yxa_is_upgrade(void);
// 0 once the upgrade's thread runs; non-zero when the library is not
// initialised or was started already.
YXAUPGRADE_API int yxa_upgrade_start(YxaUpgradeCallback callback, void *user);
// Stops following the upgrade: once it returns, no callback runs or will run
// (one under way has finished), so the user pointer may go. The library's
// thread stops waiting (for the package's download, for the next report) and
// ends soon after on its own; the unit is not asked to stop an upgrade it
// has begun. Returns at once, without waiting for the unit. Afterwards
// yxa_upgrade_init may start over. 0, also when nothing ran. The callback
// must not call it.
YXAUPGRADE_API int yxa_upgrade_stop(void);

#ifdef __cplusplus
}
#endif

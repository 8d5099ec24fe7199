#pragma once

#include <QtGlobal>

namespace corvanetest {

// The least time a test waits for a state before it gives up. A wait ends as
// soon as its state holds, so its limit only decides how long a broken build
// takes to fail; a short one fails a sound build on a loaded machine, where
// the platform's threads and the test's own may wait seconds for a core.
// cmake/run-test.sh sets CORVANE_TEST_WAIT_FLOOR_MS for every test; programs
// started otherwise (the benchmarks) keep the limits they ask for.
inline int waitLimitMs(int askedMs)
{
    static const int floorMs = qEnvironmentVariableIntValue("CORVANE_TEST_WAIT_FLOOR_MS");
    return qMax(askedMs, floorMs);
}

} // namespace corvanetest

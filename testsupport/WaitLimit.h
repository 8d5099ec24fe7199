#pragma once

#include <QString>
#include <QtGlobal>

#include <cmath>

namespace corvanetest {

// The least time a test waits for a state before it gives up. A wait ends as
// soon as its state holds, so its limit only decides how long a broken build
// takes to fail; a short one fails a sound build on a loaded machine, where
// the platform's threads and the test's own may wait seconds for a core.
// cmake/run-test.sh sets CORVANE_TEST_WAIT_FLOOR_MS for every test; programs
// started otherwise (the benchmarks) keep the limits they ask for.
//
// So a wait's limit never checks a bound. A test that checks one of the
// program's own times (a delay, a time-out, a watchdog: "returns after 1 s",
// "gives up after 15 s") measures it: the time it took against the bound
// stretched by the load allowance below (CORVANE_VERIFY_WITHIN,
// CorvaneTestMain.h), or, for a timer of the program, by the order in
// which timers fire (TimerMarker.h), which no load changes.
inline int waitLimitMs(int askedMs)
{
    static const int floorMs = qEnvironmentVariableIntValue("CORVANE_TEST_WAIT_FLOOR_MS");
    return qMax(askedMs, floorMs);
}

// The load allowance: a bound of the program's time may take this many
// times its length in a test run and still count as kept. A loaded
// two-core machine running the sanitizer build stretches a timer or a
// blocking wait of a few seconds to twice or three times its length; a
// bound that is broken (a time-out not applied, a delay of the wrong
// setting) is many times longer than its own. 4 unless
// CORVANE_TEST_LOAD_ALLOWANCE names another factor (a slower machine, a
// run under valgrind). Bounds shorter than a second are not checked with it:
// there the scheduler's delays, not the bound, decide; check their order
// against a marker timer instead.
inline double loadAllowance()
{
    static const double factor = [] {
        bool ok = false;
        const double given = qEnvironmentVariable("CORVANE_TEST_LOAD_ALLOWANCE").toDouble(&ok);
        return ok && given >= 1 ? given : 4.0;
    }();
    return factor;
}

// The longest time a bound of boundMs may take in a test run.
inline qint64 allowedMs(qint64 boundMs)
{
    return qint64(std::ceil(double(boundMs) * loadAllowance()));
}

// What a check of a bound says when it fails.
inline QString boundMessage(qint64 elapsedMs, qint64 boundMs)
{
    return QStringLiteral("took %1 ms; the bound is %2 ms, %3 ms with the load allowance of %4")
        .arg(elapsedMs)
        .arg(boundMs)
        .arg(allowedMs(boundMs))
        .arg(loadAllowance());
}

} // namespace corvanetest

#!/bin/sh
# Runs one test program in a private environment made for this run alone.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/corvane-test.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/config" "$root/runtime"
chmod 700 "$root" "$root/home" "$root/config" "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root"
# The demo platform of most tests runs in the test's own process, which
# shares the processor with many others: a heartbeat answer can wait longer
# than the SDK's 15 s silence limit there. tst_zizarisilence drops it and
# judges a platform of its own process at the real limit.
export ZIZARI_SILENCE_MS="${ZIZARI_SILENCE_MS:-120000}"
# A test waits at least a minute for a state it expects (WaitLimit.h): its
# waits end as soon as the state holds, and a loaded machine is slow.
export CORVANE_TEST_WAIT_FLOOR_MS="${CORVANE_TEST_WAIT_FLOOR_MS:-60000}"
# ctest's time-out catches a hung test; QtTest's own limit of five minutes a
# function only cut short slow functions on a loaded machine.
export QTEST_FUNCTION_TIMEOUT="${QTEST_FUNCTION_TIMEOUT:-900000}"
# A test program asked to restart (a lost platform session) must neither
# start a copy of itself nor end quietly in the middle of its functions: it
# writes this record instead and ends, and the run fails below. Tests of the
# restart give their probes a record of their own.
restart_record="$root/restart-record"
export CORVANE_RESTART_RECORD="$restart_record"
# A program whose configuration folder cannot be made (a full disk) falls
# back to its own folder; a config.ini left there would seed every later
# test program of this build. Take it away and fail the run that left it.
beside="$(dirname "$1")/config.ini"
[ -e "$beside" ] && had_beside=1 || had_beside=0
# A test still running a minute before ctest's time-out
# (CORVANE_TEST_TIMEOUT) prints its threads' stacks, when gdb is there, so
# that a hang can be told from a slow run afterwards. The main thread comes
# first: on a loaded machine gdb may not get through all of them in time.
"$@" &
test_pid=$!
watchdog=
if [ "${CORVANE_TEST_TIMEOUT:-0}" -gt 120 ] && command -v gdb >/dev/null 2>&1; then
    (
        trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
        sleep $((CORVANE_TEST_TIMEOUT - 60)) &
        sleeper=$!
        wait "$sleeper"
        if kill -0 "$test_pid" 2>/dev/null; then
            echo "run-test.sh: $1 still running after $((CORVANE_TEST_TIMEOUT - 60)) s; its threads:" >&2
            gdb -p "$test_pid" -batch -nx -ex "set pagination off" -ex "thread apply 1 bt" -ex "thread apply all bt" </dev/null >&2 2>&1
        fi
    ) &
    watchdog=$!
fi
wait "$test_pid"
status=$?
if [ -n "$watchdog" ]; then
    kill "$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
fi
if [ "$had_beside" = 0 ] && [ -e "$beside" ]; then
    echo "run-test.sh: $1 left $beside behind (its configuration folder could not be made); removed" >&2
    rm -f "$beside" "$(dirname "$1")/CU.ini"
    [ "$status" = 0 ] && status=1
fi
if [ -e "$restart_record" ]; then
    echo "run-test.sh: $1 asked the program to restart (a lost platform session?) and ended early" >&2
    status=1
fi
rm -rf "$root"
exit $status

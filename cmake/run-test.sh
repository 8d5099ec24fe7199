#!/bin/sh
# Runs one test program in a private environment made for this run alone.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/corvane-test.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/config" "$root/runtime"
chmod 700 "$root" "$root/home" "$root/config" "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root"
"$@"
status=$?
rm -rf "$root"
exit $status

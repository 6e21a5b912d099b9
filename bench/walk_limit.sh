#!/bin/sh
# Builds and runs the endless-column benchmark in a loopback-only network namespace: one
# column of the forwarding table that never ends, then all three (at some 4,000 to 5,000
# GETNEXTs a second, about 4 and 13 minutes); with PASSES set, only the one column, refreshed
# once in each of that many passes (64: about 5 minutes). Another tree's build folder
# measures that tree, once bench/walk_limit.cpp is built there.
# Usage: [PASSES=n] bench/walk_limit.sh [build folder]  (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
cmake --build "$build" --target walk_limit -j8 >/dev/null
echo "load: $(uptime)"
if [ -n "${PASSES:-}" ]; then
    exec unshare -n sh -c 'ip link set lo up && exec "$@"' walk_limit "$build/bench/walk_limit" 1 "$PASSES"
fi
for columns in 1 3; do
    unshare -n sh -c 'ip link set lo up && exec "$@"' walk_limit "$build/bench/walk_limit" $columns
done

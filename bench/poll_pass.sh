#!/bin/sh
# Builds and runs the polling-pass benchmark in a loopback-only network namespace: 48
# ports on two switches, then 5,000 ports on 100 switches of 50 (one snmpd each), and the
# cost per port of each.
# Usage: bench/poll_pass.sh [build folder]  (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
cmake --build "$build" --target poll_pass -j8 >/dev/null
for size in "2 24 20" "100 50 2"; do
    # shellcheck disable=SC2086
    RRDCACHED_ADDRESS= unshare -n sh -c 'ip link set lo up && exec "$@"' poll_pass "$build/bench/poll_pass" $size
done

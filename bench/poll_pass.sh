#!/bin/sh
# Builds and runs the polling-pass benchmark in a loopback-only network namespace: 12 ports on
# one switch, 48 on two and 192 on eight, with the sweep and ARP read stubbed and then real,
# and 5,000 ports on 100 switches of 50 (one snmpd each) stubbed only; the cost per port of each.
# Usage: bench/poll_pass.sh [build folder]  (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
cmake --build "$build" --target poll_pass -j8 >/dev/null
echo "load: $(uptime)"
for size in "1 12 20 3" "2 24 20 3" "8 24 5 2" "100 50 2 0"; do
    # shellcheck disable=SC2086
    RRDCACHED_ADDRESS= unshare -n sh -c 'ip link set lo up && exec "$@"' poll_pass "$build/bench/poll_pass" $size
done

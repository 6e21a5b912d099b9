#!/bin/sh
# Builds and runs the start-up benchmark in a loopback-only network namespace (as root:
# its 100 simulated switches listen on port 161).
# Usage: bench/startup_bench.sh [build folder]  (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
cmake --build "$build" --target startup_bench -j8 >/dev/null
RRDCACHED_ADDRESS= exec unshare -n sh -c 'ip link set lo up && exec "$@"' startup_bench "$build/bench/startup_bench"

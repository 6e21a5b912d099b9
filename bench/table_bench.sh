#!/bin/sh
# Builds and runs the table benchmark in a loopback-only network namespace.
# Usage: bench/table_bench.sh [build folder]  (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
cmake --build "$build" --target table_bench -j8 >/dev/null
RRDCACHED_ADDRESS= exec unshare -n sh -c 'ip link set lo up && exec "$@"' table_bench "$build/bench/table_bench"

#!/bin/sh
# Builds and runs the polling-pass benchmark in a loopback-only network namespace.
# Usage: bench/poll_pass.sh [build folder]  (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
cmake --build "$build" --target poll_pass -j8 >/dev/null
RRDCACHED_ADDRESS= exec unshare -n sh -c 'ip link set lo up && exec "$@"' poll_pass "$build/bench/poll_pass"

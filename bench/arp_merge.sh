#!/bin/sh
# Builds and runs the "arp.txt" merge benchmark (no network needed; run in a namespace anyway).
# Usage: bench/arp_merge.sh [build folder]  (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
cmake --build "$build" --target arp_merge -j8 >/dev/null
exec unshare -n sh -c 'ip link set lo up && exec "$@"' arp_merge "$build/bench/arp_merge"

#!/bin/sh
# A switch that stops answering but keeps sending traps, against the whole program (its window
# offscreen), in a loopback-only namespace; with BASELINE set to another kestrix binary, that
# program runs beside the built one on the same switches and is measured the same way.
# The two 24-port switches of bench/two_switches.sh, polled every 10 s; after two passes
# 127.0.0.2 is stopped (SIGSTOP) and a sender per program sends it a linkDown of 127.0.0.2's
# port 5 every 1-2 s: the passes run meanwhile, the answering switch's rows polled in each,
# the longest time between two polls of one of its ports against period + timeout + sweep,
# and the traps logged. The figures: see bench/silent_traps_measure.py.
# Usage: [BASELINE=path/kestrix] bench/silent_traps.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${SILENT_TRAPS_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target kestrix -j4 >/dev/null
    exec unshare -n env SILENT_TRAPS_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/two_switches.sh"

program_folder traps-kestrix "$build/kestrix" 11192
programs="kestrix:$work/traps-kestrix:11192"
if [ -n "${BASELINE:-}" ]; then
    program_folder traps-baseline "$BASELINE" 11194
    programs="$programs baseline:$work/traps-baseline:11194"
fi

echo "load: $(uptime)"
# shellcheck disable=SC2086
python3 "$here/silent_traps_measure.py" "$work/switch-127.0.0.2/pid" $programs

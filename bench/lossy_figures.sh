#!/bin/sh
# Figures of switches that lose requests, against the whole program (its window offscreen), in
# a loopback-only namespace; with BASELINE set to another kestrix binary (or its build folder),
# that program runs beside the built one, on switches of its own, measured the same way. Three
# scenarios side by side, each on a switch of its own behind the relay of tests/sim/relay.py,
# polled every 10 s for 10 minutes: one GET lost with all its six tries, and 10 % and 30 % of
# the requests and answers lost at random. With the switches' true rates known: the alerts the
# true rates would not raise, the figures of the event log and the known values of the
# statistics files outside 25 % of the truth, and the share of the polls with both samples of
# the load that show one. The figures: see bench/lossy_figures_measure.py. About 11 minutes.
# Usage: [BASELINE=path/kestrix] [LOSSY_SECONDS=600] bench/lossy_figures.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${LOSSY_FIGURES_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target kestrix -j4 >/dev/null
    exec unshare -n env LOSSY_FIGURES_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/work_folder.sh"
relay_answers=1

# Each program's switches: 127.0.N.1 to 127.0.N.3, N = 1 for the built one, 2 for BASELINE.
programs="kestrix:$build/kestrix:1"
baseline=${BASELINE:-}
[ ! -d "$baseline" ] || baseline="$baseline/kestrix"
[ -z "$baseline" ] || programs="$programs baseline:$baseline:2"
measure="$here/lossy_figures_measure.py"
for program in $programs; do
    n=${program##*:}
    python3 "$measure" prepare "$work" "$n"
    for i in 1 2 3; do start_switch "127.0.$n.$i" relay; done
done

echo "load: $(uptime)"
# shellcheck disable=SC2086
python3 "$measure" run "$work" $programs

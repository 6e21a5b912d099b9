#!/bin/sh
# Switches that fail in part, against the whole program (its window offscreen), in a
# loopback-only namespace; with BASELINE set to another kestrix binary, that program runs
# beside the built one, on switches of its own, measured the same way, and gives the ratios.
# (A) 24-port switches polled every 10 s: one behind a relay that drops every GET of
#     dot1qPvid, the same switch with nothing dropped, and one whose forwarding table's first
#     GETNEXT is answered only after 7 s: their rows shown up, named and loaded, in every
#     pass, and the pass times.
# (B) Forwarding tables polled every 10 s, with the black list on: 5,000 rows whose first walk
#     meets one stray answer, port 24's MACs only past row 4,500 and a black-listed MAC in the
#     last row; 3,000 rows that grow to 7,000 after the third pass, with a stray answer in the
#     next walk; and an agent that wraps its table round, its 12 ports polled between those
#     of an ordinary switch, passes back to back (every row refreshes a table, so the learnt
#     MACs are reset every few passes): the pass of port 24's first MAC and of the first
#     black-list alert, and the passes in which a row of the wrapping agent shows no MAC.
# (C) 4 ports of a switch that never answers the five ifXTable objects and the two NUcast
#     counters, then 4 of a clean one, polled every 10 s for 8 minutes: the longest time between
#     two polls of the clean switch's port, the dropping switch's loads against the true rate,
#     and the pass times.
# The figures: see bench/switch_faults_measure.py. About 18 minutes; PHASES picks some of A, B, C.
# Usage: [BASELINE=path/kestrix] [PHASES=ABC] bench/switch_faults.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${SWITCH_FAULTS_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target kestrix -j4 >/dev/null
    exec unshare -n env SWITCH_FAULTS_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/work_folder.sh"

# Each program's switches: 127.0.N.1 to 127.0.N.9, N = 1 for the built one, 2 for BASELINE.
programs="kestrix:$build/kestrix:1"
[ -z "${BASELINE:-}" ] || programs="$programs baseline:$BASELINE:2"
measure="$here/switch_faults_measure.py"
for program in $programs; do
    n=${program##*:}
    python3 "$measure" prepare "$work" "$n"
    for i in 1 2 3 4 5 6 7 8 9; do start_switch "127.0.$n.$i" relay; done
done

echo "load: $(uptime)"
# shellcheck disable=SC2086
python3 "$measure" run "$work" $programs

#!/bin/sh
# A switch that stops answering, and one whose forwarding table never ends, against the whole
# program (its window offscreen), in a loopback-only namespace; with BASELINE set to another
# kestrix binary, that program runs beside the built one on the same switches and is measured
# the same way (before and after), and gives the ratios.
# (1) The two 24-port switches of bench/two_switches.sh, polled every 10 s; 127.0.0.2 is
#     stopped (SIGSTOP) for a while and then resumed: pass time, the answering switch's rows
#     polled in every pass, the silent rows shown down within one pass and up again within one
#     pass of the resume. A program that spends minutes on each silent row is given its cost
#     per row, measured on the rows it gets through meanwhile.
# (2) A 24-port switch whose forwarding-table address column never ends (one each, so that
#     the programs do not share its back-end), polled every 30 s: the time between two polls
#     of a port after the first cut walk, and the resident memory over the passes.
# The figures: see bench/silent_switch_measure.py.
# Usage: [BASELINE=path/kestrix] bench/silent_switch.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${SILENT_SWITCH_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target kestrix -j4 >/dev/null
    exec unshare -n env SILENT_SWITCH_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/two_switches.sh"

# endless_switch ADDRESS: 24 ports, one learnt MAC each, and an address column without end.
endless_switch() {
    dir="$work/switch-$1"
    mkdir -p "$dir"
    python3 - > "$dir/fixture.json" <<'PY'
import json
ports = {str(p): {"step": 1000} for p in range(1, 25)}
fdb = [{"mac": "02:00:00:00:01:%02x" % p, "port": p} for p in range(1, 25)]
print(json.dumps({"ports": ports, "fdb": fdb, "endless": [{"column": "1.3.6.1.2.1.17.4.3.1.1"}]}))
PY
    start_switch "$1"
}
endless_switch 127.0.0.4
endless_switch 127.0.0.5

# endless_folder NAME BINARY ADDRESS: BINARY polling the 24 ports of ADDRESS every 30 s.
endless_folder() {
    dir="$work/$1"
    mkdir -p "$dir"
    cp "$2" "$dir/kestrix"
    printf 'community_read=public\nport_trap=%s\npollperiod=30\n' "$4" > "$dir/setting.txt"
    for port in $(seq 1 24); do printf '%s,%s,S-%s\n' "$3" "$port" "$port"; done > "$dir/controlports.txt"
}

program_folder silent-kestrix "$build/kestrix" 11182
endless_folder endless-kestrix "$build/kestrix" 127.0.0.4 11183
programs="kestrix:$work/silent-kestrix:$work/endless-kestrix"
if [ -n "${BASELINE:-}" ]; then
    program_folder silent-baseline "$BASELINE" 11184
    endless_folder endless-baseline "$BASELINE" 127.0.0.5 11185
    programs="$programs baseline:$work/silent-baseline:$work/endless-baseline"
fi

echo "load: $(uptime)"
# shellcheck disable=SC2086
python3 "$here/silent_switch_measure.py" "$work/switch-127.0.0.2/pid" $programs

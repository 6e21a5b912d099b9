#!/bin/sh
# The operator's input while a SET waits 6 s for an address where nothing answers, the monitor
# thread's passes ending inside it (the sample folder polled every 2 s, its two switches on
# 127.0.0.2 and .3): the actions begun inside each SET and after it, and how long its outcome
# stays on the status bar. bench/gui_freeze_input_probe queues the input as a window system
# does. With BASELINE set to another tree's build folder (gui_freeze_input_probe.cpp built
# there), that build is measured first, on the same switches, as the anchor.
# Usage: [BASELINE=other/build] bench/gui_freeze_input.sh [build folder] [SETs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${GUI_FREEZE_INPUT_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    for tree in ${BASELINE:-} "$build"; do
        cmake --build "$tree" --target gui_freeze_input_probe -j"$(nproc)" >/dev/null
    done
    exec unshare -n env GUI_FREEZE_INPUT_INSIDE=1 sh "$0" "$build" "${2:-5}"
fi

build=$1
sets=$2
ip link set lo up
. "$here/work_folder.sh"

start_sample_switches

run() {  # NAME BUILD
    probe="$work/$1"
    mkdir -p "$probe"
    cp -r "$top/tools/sample/." "$probe/"
    rm -rf "$probe/switches"
    cp "$2/bench/gui_freeze_input_probe" "$probe/kestrix"
    sed -i -e 's/^port_trap=.*/port_trap=11174/' -e 's/^pollperiod=.*/pollperiod=2/' "$probe/setting.txt"
    printf '%-8s ' "$1"
    (cd "$probe" && QT_QPA_PLATFORM=offscreen ./kestrix "$sets" 2>err.txt) || { cat "$probe/err.txt" >&2; exit 1; }
    grep '^SET ' "$probe/err.txt" | sed 's/^/         /' >&2
}
if [ -n "${BASELINE:-}" ]; then
    run baseline "$BASELINE"
fi
run this "$build"

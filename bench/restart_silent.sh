#!/bin/sh
# "Restart" pressed at once as a switch that was silent in the pass answers again, against the
# whole program polling the 48 ports of the two simulated switches of bench/two_switches.sh
# every 60 s. bench/restart_probe, in its "silent" mode, is the program's own start with "log":
# once idle, it stops 127.0.0.2 in the wait after the second pass, and once all its rows show it
# silent in the pass that follows (one with no wait after it), resumes it and clicks "Restart".
# The figure: how long after the click every row of 127.0.0.2 is up with figures again.
# Anchor: BASELINE_BUILD, an older tree's build folder: the probe is compiled against that
# tree's headers and linked with its kestrix_core objects, and runs after the built one on the
# same switches.
# Usage: [BASELINE_BUILD=other/build] bench/restart_silent.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${RESTART_SILENT_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target restart_probe -j4 >/dev/null
    exec unshare -n env RESTART_SILENT_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/two_switches.sh"

# baseline_probe BUILD OUT: the probe of this tree, built against the tree of BUILD.
baseline_probe() {
    tree=$(cd "$1/.." && pwd)
    flags="$build/bench/CMakeFiles/restart_probe.dir/flags.make"
    defines=$(sed -n 's/^CXX_DEFINES = //p' "$flags")
    system=$(sed -n 's/^CXX_INCLUDES = //p' "$flags" | tr ' ' '\n' | grep -A1 -x -- -isystem | grep -v -x -e -isystem -e -- |
        sed 's/^/-isystem /' | tr '\n' ' ')
    libs=$(tr ' ' '\n' < "$build/bench/CMakeFiles/restart_probe.dir/link.txt" | grep '\.so')
    # shellcheck disable=SC2086
    c++ -O2 -std=gnu++17 -fPIC $defines -I"$tree" -I"$1" $system -c "$here/restart_probe.cpp" -o "$2.o"
    # shellcheck disable=SC2086
    c++ -o "$2" "$2.o" $(find "$1/CMakeFiles/kestrix_core.dir" -name '*.o') $libs
}

programs="kestrix:$build/bench/restart_probe"
if [ -n "${BASELINE_BUILD:-}" ]; then
    baseline_probe "$(cd "$BASELINE_BUILD" && pwd)" "$work/baseline_probe"
    programs="$programs baseline:$work/baseline_probe"
fi
echo "load: $(uptime)"
for entry in $programs; do
    name=${entry%%:*}
    program_folder "$name" "${entry#*:}" 11179
    sed -i 's/^pollperiod=.*/pollperiod=60/' "$work/$name/setting.txt"
    start=$(date +%s)
    (cd "$work/$name" && QT_QPA_PLATFORM=offscreen timeout 900 ./kestrix log ${DEBUG:+debug} silent "$work/switch-127.0.0.2/pid" 127.0.0.2 \
        >"$work/$name/out.txt" 2>&1) || true
    echo "$name: $(grep -v -e QMetaObject -e QStandardPaths -e propagateSizeHints "$work/$name/out.txt") (run of $(( $(date +%s) - start )) s)"
    [ -z "${DEBUG:-}" ] || cp "$work/$name/debug.txt" "$DEBUG.$name"
done

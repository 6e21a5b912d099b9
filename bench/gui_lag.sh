#!/bin/sh
# The main window's responsiveness while it polls 48 ports on the two simulated switches of
# bench/two_switches.sh: bench/gui_lag_probe (the program's own start, with ticks and tab
# changes timed) for 10 quiet seconds, then through a storm of 20,000 traps from 127.0.0.2 at
# a paced 2,000/s, until all of them are logged (at most 10 s after the last one was sent).
# Usage: bench/gui_lag.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${GUI_LAG_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target gui_lag_probe -j"$(nproc)" >/dev/null
    exec unshare -n env GUI_LAG_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/two_switches.sh"

program_folder probe "$build/bench/gui_lag_probe" 11162
logged() { cat "$work/probe"/log-*.txt 2>/dev/null | grep -cF ',127.0.0.2,iso.3.6.1.6.3.1.1.5.3,' || true; }
all_logged() { [ "$(logged)" -ge 20000 ]; }

# Each line to the probe names the period that follows; the end of the input ends it.
{
    wait_for 60 bound 11162
    wait_for 120 polled probe
    echo quiet
    sleep 10
    echo storm
    "$build/bench/trap_burst_sender" 127.0.0.2 udp:127.0.0.1:11162 20000 public 500 >"$work/sent.txt" 2>/dev/null
    wait_for 10 all_logged
} | (cd "$work/probe" && QT_QPA_PLATFORM=offscreen exec ./kestrix 300 log 2>err.txt)
echo "storm: $(cat "$work/sent.txt") traps sent, $(logged) logged"

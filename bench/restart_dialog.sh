#!/bin/sh
# "Restart" with a settings dialog opened in it and left open for 30 s, while 1,000 traps a
# second arrive, against the whole program polling the 48 ports of the two simulated switches
# of bench/two_switches.sh every 10 s. bench/restart_probe is the program's own start with
# "log": once idle it clicks "Restart", opens the General dialog 2 s later and closes it 30 s
# after that. The figures: the kernel's drop count of the trap socket (/proc/net/udp) over the
# stream, the traps logged, how long no monitor thread ran, and when the restart ended.
# Anchor: BASELINE_BUILD, another tree's build folder where bench/restart_probe.cpp is built,
# runs beside the built one on the same switches.
# Usage: [BASELINE_BUILD=other/build] bench/restart_dialog.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
probe=restart_probe
. "$here/probe_namespace.sh"
. "$here/two_switches.sh"

# The socket's drops: the last column of its line in /proc/net/udp.
drops() { awk -v port="$(printf ':%04X' "$1")" 'index($2, port) == length($2) - 4 { print $NF }' /proc/net/udp; }
logged() { cat "$work/$1"/log-*.txt 2>/dev/null | grep -c ',127\.0\.0\.2,iso\.3\.6\.1\.6\.3\.1\.1\.5\.3,' || true; }
idle() { [ -e "$work/$1/idle.now" ]; }

traps=45000
programs="kestrix:$build:11177"
[ -z "${BASELINE_BUILD:-}" ] || programs="$programs baseline:$BASELINE_BUILD:11178"
for entry in $programs; do
    name=${entry%%:*}; rest=${entry#*:}; tree=${rest%:*}; port=${rest##*:}
    program_folder "$name" "$tree/bench/restart_probe" "$port"
    QT_QPA_PLATFORM=offscreen "$work/$name/kestrix" log >"$work/$name/out.txt" 2>&1 &
    pids="$pids $!"
done
echo "load: $(uptime)"
senders=""
for entry in $programs; do
    name=${entry%%:*}; port=${entry##*:}
    wait_for 120 idle "$name"
    echo "$name: receive buffer $(ss -ulnmH "sport = :$port" | grep -o 'rb[0-9]*' | head -n 1 | cut -c3-) bytes"
    echo "$(drops "$port")" > "$work/$name/drops0"
    "$build/bench/trap_burst_sender" 127.0.0.2 "udp:127.0.0.1:$port" "$traps" public 1000 >/dev/null 2>&1 &
    senders="$senders $!"
done
# shellcheck disable=SC2086
wait $senders
sleep 10
echo "$traps traps at 1,000/s from 2 s before the click to about 10 s after the dialog closed:"
for entry in $programs; do
    name=${entry%%:*}; port=${entry##*:}
    wait_for 60 grep -q 'restart ended' "$work/$name/out.txt"
    echo "$name: $(( $(drops "$port") - $(cat "$work/$name/drops0") )) dropped by the kernel, $(logged "$name") logged;" \
        "$(grep 'restart ended' "$work/$name/out.txt")"
done

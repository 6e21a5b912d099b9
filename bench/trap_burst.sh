#!/bin/sh
# Trap bursts from 127.0.0.2 against the running program (its window offscreen) while it polls
# 48 ports on the two simulated switches of bench/two_switches.sh, side by side in one run with
# Debian's snmptrapd, the anchor of every ratio, run without name lookups (-n) and without its
# agent side (-X, no AgentX master: that side keeps a log of every notification, work the
# program does not do, and doubles snmptrapd's CPU per trap). Every receiver asks for the same
# receive buffer (the program's 4 MiB, which the kernel doubles; the sizes granted are printed).
# With BASELINE set to another kestrix binary, that program runs beside the built one and is
# measured the same way (before and after).
# The bursts and the figures: see bench/trap_burst_measure.py.
# Usage: [BASELINE=path/kestrix] bench/trap_burst.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${TRAP_BURST_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target kestrix trap_burst_sender -j"$(nproc)" >/dev/null
    exec unshare -n env TRAP_BURST_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/two_switches.sh"

printf 'disableAuthorization yes\n[snmp] serverRecvBuf 4194304\n' > "$work/snmptrapd.conf"
snmptrapd -f -n -X -C -c "$work/snmptrapd.conf" -m "" -Lf "$work/snmptrapd.log" -F 'TRAP %b %v\n' \
    -p "$work/snmptrapd.pid" udp:11163 >/dev/null 2>&1 &
pids="$pids $!"
receivers="snmptrapd:$!:11163:$work/snmptrapd.log"
export TRAP_MATCH_0='TRAP '

# start_program NAME BINARY PORT N: the program in a folder of its own, polling the 48 ports,
# the N-th receiver.
start_program() {
    program_folder "$1" "$2" "$3"
    QT_QPA_PLATFORM=offscreen "$dir/kestrix" log >"$dir/out.txt" 2>&1 &
    pids="$pids $!"
    receivers="$receivers $1:$!:$3:$dir/log-*.txt"
    eval "export TRAP_MATCH_$4=',127.0.0.2,iso.3.6.1.6.3.1.1.5.3,' TRAP_PASS_$4=',127.0.0.3,port24,'"
}

start_program kestrix "$build/kestrix" 11162 1
[ -z "${BASELINE:-}" ] || start_program baseline "$BASELINE" 11165 2
wait_for 30 bound 11163
wait_for 60 bound 11162
wait_for 120 polled kestrix
[ -z "${BASELINE:-}" ] || wait_for 120 polled baseline

echo "snmptrapd -n -X: the anchor; kestrix: the built program; baseline: \$BASELINE; both polling 48 ports"
for port in 11163 11162 11165; do
    rb=$(ss -ulnmH "sport = :$port" | grep -o 'rb[0-9]*' | head -n 1)
    [ -z "$rb" ] || echo "receive buffer of port $port: ${rb#rb} bytes"
done
echo "load: $(uptime)"
# shellcheck disable=SC2086
python3 "$here/trap_burst_measure.py" "$build/bench/trap_burst_sender" $receivers

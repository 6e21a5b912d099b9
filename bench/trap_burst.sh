#!/bin/sh
# Trap bursts from 127.0.0.2 against the running program while it polls 48 ports on the two
# simulated switches of bench/two_switches.sh, side by side in one run with
# Debian's snmptrapd and with bench/trap_path_bench (the program's trap path alone: listener,
# callback and event log, served by the dummy request, no window and no polling). Every
# receiver gets the same 4 MiB receive buffer. With BASELINE set to another kestrix binary,
# that program runs beside the built one and is measured the same way (before and after).
# The bursts and the figures: see bench/trap_burst_measure.py.
# Usage: [BASELINE=path/kestrix] bench/trap_burst.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${TRAP_BURST_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target kestrix trap_burst_sender trap_path_bench -j"$(nproc)" >/dev/null
    exec unshare -n env TRAP_BURST_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/two_switches.sh"

# start_program NAME BINARY PORT: the program in a folder of its own, polling the 48 ports.
start_program() {
    program_folder "$@"
    QT_QPA_PLATFORM=offscreen "$dir/kestrix" log >"$dir/out.txt" 2>&1 &
    pids="$pids $!"
    eval "pid_$1=$!"
}

start_program kestrix "$build/kestrix" 11162
receivers="kestrix:$pid_kestrix:11162:$work/kestrix/log-*.txt"
export TRAP_MATCH_0=',127.0.0.2,iso.3.6.1.6.3.1.1.5.3,'
n=1
if [ -n "${BASELINE:-}" ]; then
    start_program baseline "$BASELINE" 11165
    receivers="$receivers baseline:$pid_baseline:11165:$work/baseline/log-*.txt"
    export TRAP_MATCH_1="$TRAP_MATCH_0"
    n=2
fi
wait_for 60 bound 11162
wait_for 120 polled kestrix
[ -z "${BASELINE:-}" ] || wait_for 120 polled baseline

mkdir -p "$work/path"
(cd "$work/path" && QT_QPA_PLATFORM=offscreen exec "$build/bench/trap_path_bench" 11164 >out.txt 2>&1) &
pids="$pids $!"
receivers="$receivers path:$!:11164:$work/path/log-*.txt"
eval "export TRAP_MATCH_$n='$TRAP_MATCH_0'"
n=$((n + 1))
wait_for 30 bound 11164

printf 'disableAuthorization yes\n[snmp] serverRecvBuf 4194304\n' > "$work/snmptrapd.conf"
snmptrapd -f -C -c "$work/snmptrapd.conf" -m "" -Lf "$work/snmptrapd.log" -F 'TRAP %b %v\n' \
    -p "$work/snmptrapd.pid" udp:11163 >/dev/null 2>&1 &
pids="$pids $!"
receivers="$receivers snmptrapd:$!:11163:$work/snmptrapd.log"
eval "export TRAP_MATCH_$n='TRAP '"
wait_for 30 bound 11163

echo "kestrix: the built program; baseline: \$BASELINE; path: the trap path alone; all polling 48 ports but path and snmptrapd"
# shellcheck disable=SC2086
python3 "$here/trap_burst_measure.py" "$build/bench/trap_burst_sender" $receivers

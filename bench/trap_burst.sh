#!/bin/sh
# Trap bursts from 127.0.0.2 against the running program while it polls 48 ports on two
# simulated switches (127.0.0.2 and 127.0.0.3, 24 ports each, with forwarding tables, so every
# pass refreshes both tables and runs the broadcast ping sweep), side by side in one run with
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
work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export SNMP_PERSISTENT_DIR="$work/persist"
mkdir -p "$SNMP_PERSISTENT_DIR"

bound() { ss -ulnH "sport = :$1" | grep -q .; }
wait_for() {  # seconds, then a command that succeeds when ready
    limit=$1; shift
    while ! "$@"; do
        limit=$((limit - 1))
        [ "$limit" -gt 0 ] || { echo "timed out waiting for: $*" >&2; exit 1; }
        sleep 1
    done
}

# The two simulated switches: 24 ports each, one learnt MAC per port.
for address in 127.0.0.2 127.0.0.3; do
    dir="$work/switch-$address"
    mkdir -p "$dir"
    python3 - "$address" > "$dir/fixture.json" <<'PY'
import json, sys
last = int(sys.argv[1].rsplit(".", 1)[1])
ports = {str(p): {"step": 1000, "counters": {"inOctets": {"base": 0, "step": 5000000}}} for p in range(1, 25)}
fdb = [{"mac": "02:00:00:00:%02x:%02x" % (last, p), "port": p} for p in range(1, 25)]
print(json.dumps({"ports": ports, "fdb": fdb}))
PY
    cat > "$dir/snmpd.conf" <<CONF
rocommunity public 127.0.0.0/8
pass_persist .1.3.6.1.2.1 /usr/bin/python3 $top/tests/sim/switch.py .1.3.6.1.2.1 $dir/fixture.json $dir/requests.log
CONF
    snmpd -f -Lo -C -c "$dir/snmpd.conf" -m "" -I -ifTable,ifXTable,smux -p "$dir/pid" \
        "udp:$address:161" >"$dir/out.txt" 2>&1 &
    pids="$pids $!"
done

# start_program NAME BINARY PORT: the program in a folder of its own, polling the 48 ports.
start_program() {
    dir="$work/$1"
    mkdir -p "$dir"
    cp "$2" "$dir/kestrix"
    printf 'community_read=public\nport_trap=%s\npollperiod=10\n' "$3" > "$dir/setting.txt"
    for address in 127.0.0.2 127.0.0.3; do
        for port in $(seq 1 24); do printf '%s,%s,S-%s\n' "$address" "$port" "$port"; done
    done > "$dir/controlports.txt"
    QT_QPA_PLATFORM=offscreen "$dir/kestrix" log >"$dir/out.txt" 2>&1 &
    pids="$pids $!"
    eval "pid_$1=$!"
}
polled() { cat "$work/$1"/log-*.txt 2>/dev/null | grep -q ',127\.0\.0\.3,port24,'; }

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

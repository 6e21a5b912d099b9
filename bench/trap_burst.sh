#!/bin/sh
# Trap burst: COUNT SNMPv2c traps sent as fast as possible from 127.0.0.2 to the running
# program (switch "log", its monitor thread polling a simulated switch on 127.0.0.2), then
# the same burst to Debian's snmptrapd (disableAuthorization, logging to a file), all in a
# loopback-only network namespace. Every listener gets the same 4 MiB receive buffer.
# A third receiver, bench/trap_path_bench, runs the program's trap path alone (listener,
# callback, records and event log, no window and no polling) for a like-for-like figure.
# Reports sent, logged, lost and CPU seconds per 1,000 traps of each receiver.
# Usage: bench/trap_burst.sh [build folder] [count]   (defaults: build, 5000)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${TRAP_BURST_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target kestrix trap_burst_sender trap_path_bench -j"$(nproc)" >/dev/null
    exec unshare -n env TRAP_BURST_INSIDE=1 sh "$0" "$build" "${2:-5000}"
fi

build=$1
count=$2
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
mkdir -p "$SNMP_PERSISTENT_DIR" "$work/switch" "$work/program"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
bound() { ss -ulnH "sport = :$1" | grep -q .; }
wait_for() {  # seconds, then a command that succeeds when ready
    limit=$1; shift
    while ! "$@"; do
        limit=$((limit - 1))
        [ "$limit" -gt 0 ] || { echo "timed out waiting for: $*" >&2; exit 1; }
        sleep 1
    done
}

# The simulated switch: four ports.
printf '{"ports": {"1": {}, "2": {}, "3": {}, "4": {}}}\n' > "$work/switch/fixture.json"
cat > "$work/switch/snmpd.conf" <<CONF
rocommunity public 127.0.0.0/8
pass_persist .1.3.6.1.2.1 /usr/bin/python3 $top/tests/sim/switch.py .1.3.6.1.2.1 $work/switch/fixture.json $work/switch/requests.log
CONF
snmpd -f -Lo -C -c "$work/switch/snmpd.conf" -m "" -I -ifTable,ifXTable -p "$work/switch/pid" \
    udp:127.0.0.2:161 >"$work/switch/out.txt" 2>&1 &
pids="$pids $!"

# The program, in a folder of its own.
cp "$build/kestrix" "$work/program/"
printf 'community_read=public\nport_trap=11162\npollperiod=10\n' > "$work/program/setting.txt"
printf '127.0.0.2,1,S-1\n127.0.0.2,2,S-2\n127.0.0.2,3,S-3\n127.0.0.2,4,S-4\n' > "$work/program/controlports.txt"
QT_QPA_PLATFORM=offscreen "$work/program/kestrix" log >"$work/program/out.txt" 2>&1 &
program=$!
pids="$pids $program"
program_log() { cat "$work"/program/log-*.txt 2>/dev/null || true; }
polled() { program_log | grep -q ',127\.0\.0\.2,port1,'; }
wait_for 60 bound 11162
wait_for 60 polled

# The trap path alone, in a folder of its own.
mkdir -p "$work/path"
(cd "$work/path" && QT_QPA_PLATFORM=offscreen exec "$build/bench/trap_path_bench" 11164 >out.txt 2>&1) &
path=$!
pids="$pids $path"
wait_for 30 bound 11164

# snmptrapd with the same receive buffer.
printf 'disableAuthorization yes\n[snmp] serverRecvBuf 4194304\n' > "$work/snmptrapd.conf"
snmptrapd -f -C -c "$work/snmptrapd.conf" -m "" -Lf "$work/snmptrapd.log" -F 'TRAP %b %v\n' \
    -p "$work/snmptrapd.pid" udp:11163 >/dev/null 2>&1 &
trapd=$!
pids="$pids $trapd"
wait_for 30 bound 11163

# burst NAME PID PORT COUNTER: measures the receiver's CPU over 10 quiet seconds, sends the
# burst, and follows the log until nothing more comes for 15 s. CPU and wall time are taken
# at the last new line; "net" subtracts the quiet rate over that time.
burst() {
    name=$1 pid=$2 port=$3 counter=$4
    buffer=$(ss -ulnmH "sport = :$port" | grep -o 'rb[0-9]*' | head -1)
    quiet=$(cpu_ticks "$pid")
    sleep 10
    before=$(cpu_ticks "$pid")
    quiet=$((before - quiet))
    start=$(date +%s.%N)
    sent=$("$build/bench/trap_burst_sender" 127.0.0.2 "udp:127.0.0.1:$port" "$count" public 2>/dev/null || true)
    logged=0 last=-1 still=0 done_at=$start done_cpu=$before
    while [ "$still" -lt 15 ] && [ "$logged" -lt "$sent" ]; do
        sleep 1
        logged=$($counter)
        if [ "$logged" -eq "$last" ]; then
            still=$((still + 1))
        else
            still=0 done_at=$(date +%s.%N) done_cpu=$(cpu_ticks "$pid")
        fi
        last=$logged
    done
    awk -v n="$name" -v s="$sent" -v l="$logged" -v c="$((done_cpu - before))" -v q="$quiet" -v t="$ticks" \
        -v w0="$start" -v w1="$done_at" -v b="$buffer" 'BEGIN {
        w = w1 - w0; net = (c - q * w / 10) / t; if (net < 0) net = 0
        printf "%-10s sent %5d  logged %5d  lost %5d  wall %6.1f s  CPU %6.2f s  per 1,000 traps %.3f s (net of quiet %.3f s)  %s\n",
               n, s, l, s - l, w, c / t, (s > 0 ? c / t * 1000 / s : 0), (s > 0 ? net * 1000 / s : 0), b }'
}

program_traps() { program_log | grep -c ',127\.0\.0\.2,iso\.3\.6\.1\.6\.3\.1\.1\.5\.3,' || true; }
trapd_traps() { grep -c '^TRAP ' "$work/snmptrapd.log" || true; }
path_traps() { cat "$work"/path/log-*.txt 2>/dev/null | grep -c ',127\.0\.0\.2,iso\.3\.6\.1\.6\.3\.1\.1\.5\.3,' || true; }

echo "burst of $count traps from 127.0.0.2"
echo "kestrix: the program, its monitor thread polling 4 ports of 127.0.0.2 every 10 s"
echo "trap path: listener, callback and event log alone (bench/trap_path_bench), served by the dummy request"
burst kestrix "$program" 11162 program_traps
burst "trap path" "$path" 11164 path_traps
burst snmptrapd "$trapd" 11163 trapd_traps

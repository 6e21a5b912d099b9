#!/bin/sh
# Traps against a large host ARP table: the whole program (its window offscreen) polling the
# 48 ports of the two simulated switches of bench/two_switches.sh every 10 s (each pass merges
# "arp.txt" twice), with an "arp.txt" of 50,000 lines and, as the anchor, one of 10 lines
# holding the same entries for the MACs the traps name; 20,000 linkDowns at 1,000/s to each.
# With BASELINE set to another kestrix binary, that program runs the same two cases beside it.
# The figures: those of bench/trap_burst_measure.py, whose anchor is here each build's 10-line
# case, and the kernel's drop count of each trap socket (the drops column of /proc/net/udp).
# Usage: [BASELINE=path/kestrix] bench/arp_traps.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${ARP_TRAPS_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target kestrix trap_burst_sender -j"$(nproc)" >/dev/null
    exec unshare -n env ARP_TRAPS_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
. "$here/two_switches.sh"

# arp_file LINES: the ten entries of the MACs of ports 1 to 5 of both switches first, then
# entries of MACs no switch has learnt.
arp_file() {
    for address in 2 3; do
        for port in 1 2 3 4 5; do printf 'host-%s-%s 02-00-00-00-%02x-%02x\n' "$address" "$port" "$address" "$port"; done
    done
    awk -v n="$(($1 - 10))" 'BEGIN { for (i = 0; i < n; i++)
        printf "filler%d 06-00-%02x-%02x-%02x-00\n", i, int(i / 65536) % 256, int(i / 256) % 256, i % 256 }'
}

# The socket's drops: the last column of its line in /proc/net/udp.
drops() { awk -v port="$(printf ':%04X' "$1")" 'index($2, port) == length($2) - 4 { print $NF }' /proc/net/udp; }

# start NAME BINARY: BINARY with each arp.txt, as 10-NAME and 50000-NAME; sets $receivers.
trap_port=11186
start() {
    receivers=""
    for lines in 10 50000; do
        program_folder "$lines-$1" "$2" "$trap_port"
        arp_file "$lines" > "$dir/arp.txt"
        QT_QPA_PLATFORM=offscreen "$dir/kestrix" log >"$dir/out.txt" 2>&1 &
        pids="$pids $!"
        receivers="$receivers $lines-$1:$!:$trap_port:$dir/log-*.txt"
        trap_port=$((trap_port + 1))
    done
}
start kestrix "$build/kestrix"
built=$receivers
before=""
if [ -n "${BASELINE:-}" ]; then
    start baseline "$BASELINE"
    before=$receivers
fi
for receiver in $built $before; do
    wait_for 180 polled "${receiver%%:*}"
done
echo "the built program: kestrix; \$BASELINE: baseline; each with an arp.txt of 10 and of 50,000 lines"
echo "load: $(uptime)"
port=11186
while [ "$port" -lt "$trap_port" ]; do drops "$port" > "$work/drops-$port"; port=$((port + 1)); done
export TRAP_BURSTS=20000:1000 TRAP_MATCH_0=',127.0.0.2,iso.3.6.1.6.3.1.1.5.3,' TRAP_PASS_0=',127.0.0.3,port24,'
export TRAP_MATCH_1="$TRAP_MATCH_0" TRAP_PASS_1="$TRAP_PASS_0"
# shellcheck disable=SC2086
python3 "$here/trap_burst_measure.py" "$build/bench/trap_burst_sender" $built
# shellcheck disable=SC2086
[ -z "$before" ] || python3 "$here/trap_burst_measure.py" "$build/bench/trap_burst_sender" $before
port=11186
for receiver in $built $before; do
    echo "${receiver%%:*}: $(( $(drops "$port") - $(cat "$work/drops-$port") )) dropped by the kernel at its socket"
    port=$((port + 1))
done

#!/bin/sh
# Traps against a large host ARP table: the whole program (its window offscreen) polling the
# 48 ports of the two simulated switches of bench/two_switches.sh every 10 s (each pass merges
# "arp.txt" twice), with an "arp.txt" of 50,000 lines and, as the anchor, one of 10 lines
# holding the same entries for the MACs the traps name; 20,000 linkDowns at 1,000/s to each.
# With BASELINE set to another kestrix binary, that program runs the same two cases beside it.
# The figures: see bench/arp_traps_measure.py.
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

receivers=""
trap_port=11186
for entry in "kestrix:$build/kestrix" ${BASELINE:+"baseline:$BASELINE"}; do
    name=${entry%%:*}; binary=${entry#*:}
    for lines in 10 50000; do
        program_folder "$lines-$name" "$binary" "$trap_port"
        arp_file "$lines" > "$dir/arp.txt"
        QT_QPA_PLATFORM=offscreen "$dir/kestrix" log >"$dir/out.txt" 2>&1 &
        pids="$pids $!"
        receivers="$receivers $lines-$name:$!:$trap_port:$dir/log-*.txt"
        trap_port=$((trap_port + 1))
    done
done
for receiver in $receivers; do
    name=${receiver%%:*}
    wait_for 180 polled "$name"
done
echo "the built program: kestrix; \$BASELINE: baseline; each with an arp.txt of 10 and of 50,000 lines"
echo "load: $(uptime)"
# shellcheck disable=SC2086
python3 "$here/arp_traps_measure.py" "$build/bench/trap_burst_sender" 20000 1000 $receivers

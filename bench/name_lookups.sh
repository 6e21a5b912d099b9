#!/bin/sh
# Host-name lookups with "resolving_name" on, from a name server on loopback
# (tests/fixtures/slow_dns.py) that each program gets through a resolv.conf of its own (a mount
# namespace each), while it polls the 4 ports of a simulated switch (127.0.0.2) and takes
# linkDown traps for them. An agent on 127.0.0.1 answers the dummy requests of the waits
# between passes, so that only lookups can hold a close. bench/close_probe is the program's
# own start with "log"; it closes its window on request and prints how long the close took.
#   (1) silent: a name server that never answers (the resolver gives up after 2 s, one try),
#       4 MACs on port 1 with 2 entries each in "arp.txt", 5 traps/s for port 1 for 20 s; the
#       window is closed as the last trap is sent: the close time. Then the same start again,
#       closed 1 s after the first query, while the first poll of port 1 looks its addresses up.
#   (2) slow: a name server that answers each reverse lookup after 0.9 s, 2 MACs on each of the
#       4 ports with 2 entries each (16 addresses), 20 traps/s for 60 s over the 4 ports: the
#       traps handled when the last is sent and 10 s later, the lookups per address, and the
#       close time then.
# With "crowded", other cases instead, with the resolver's own defaults (a name server that
# never answers costs about 10 s a lookup, 5 s times 2 tries), 50 MACs on port 1 with 2 entries
# each in "arp.txt" (100 addresses), and a second switch (127.0.0.3) for a background stream:
#   (3) for a name server answering after 0.9 s and for one that never answers: a linkDown
#       for port 1 every 10 s and 500 traps/s from 127.0.0.3 for 100 s: the traps dropped by
#       the kernel at the program's trap socket, the background traps logged, and each port-1
#       trap's delay from sent to logged, with how many of its 100 names it showed;
#   (4) with a name server that never answers and 5 traps/s for port 1, a fresh program each
#       time, the window closed 5, 10, 15, 25 and 40 s after the start: how long until the
#       program has ended.
# Anchor: BASELINE_BUILD (or BASELINE), another tree's build folder, runs beside the built one on
# the same switch, each with its own name server (bench/probe_namespace.sh builds its probe).
# Usage: [BASELINE_BUILD=other/build] bench/name_lookups.sh [build folder] [crowded]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
probe=close_probe
. "$here/probe_namespace.sh"
. "$here/work_folder.sh"
# The resolver's options in each program's resolv.conf.
resolver_options="options timeout:2 attempts:1"

# The agent of 127.0.0.1, for the dummy requests (community "z").
mkdir -p "$work/local"
echo 'rocommunity z 127.0.0.0/8' > "$work/local/snmpd.conf"
snmpd -f -Lo -C -c "$work/local/snmpd.conf" -m "" -I -smux -p "$work/local/pid" udp:127.0.0.1:161 \
    >"$work/local/out.txt" 2>&1 &
pids="$pids $!"

answers() { snmpget -v2c -c public -t 1 -r 0 127.0.0.2 1.3.6.1.2.1.2.2.1.8.1 >/dev/null 2>&1; }
mac() { printf '02:00:00:00:%02x:%02x' "$1" "$2"; }  # port, number on the port

# fixture MACS_PER_PORT PORTS...: the switch's forwarding table.
fixture() {
    per=$1; shift
    printf '{"ports": {"1": {}, "2": {}, "3": {}, "4": {}}, "fdb": ['
    sep=""
    for port in "$@"; do
        for n in $(seq 1 "$per"); do
            printf '%s{"mac": "%s", "port": %s}' "$sep" "$(mac "$port" "$n")" "$port"
            sep=", "
        done
    done
    printf ']}\n'
}

# arp_file MACS_PER_PORT PORTS...: 2 entries for each MAC, 127.0.P.N1 and 127.0.P.N2.
arp_file() {
    per=$1; shift
    for port in "$@"; do
        for n in $(seq 1 "$per"); do
            for e in 1 2; do
                echo "127.0.$port.$((n * 10 + e)) $(mac "$port" "$n" | tr ':' '-')"
            done
        done
    done
}

# start_program NAME BUILD TRAP_PORT NAME_SERVER DELAY: the probe in a folder of its own with
# a name server on NAME_SERVER:53; sets $program_pid.
start_program() {
    dir="$work/$1"
    mkdir -p "$dir"
    cp "$2/bench/close_probe" "$dir/kestrix"
    printf 'community_read=public\nport_trap=%s\npollperiod=300\nresolving_name=yes\n' "$3" > "$dir/setting.txt"
    for port in 1 2 3 4; do echo "127.0.0.2,$port,S-$port"; done > "$dir/controlports.txt"
    cp "$work/arp.txt" "$dir/arp.txt"
    printf 'nameserver %s\n%s\n' "$4" "$resolver_options" > "$dir/resolv.conf"
    python3 "$top/tests/fixtures/slow_dns.py" "$4" 53 "$5" "$dir/queries.txt" >"$dir/dns.txt" &
    pids="$pids $!"
    servers="$servers $!"
    wait_for 20 grep -q ready "$dir/dns.txt"
    QT_QPA_PLATFORM=offscreen unshare -m sh -c 'mount --bind "$1/resolv.conf" /etc/resolv.conf && cd "$1" && exec ./kestrix log' \
        start_program "$dir" >"$dir/out.txt" 2>&1 &
    program_pid=$!
    pids="$pids $program_pid"
}

logged() { cat "$work/$1"/log-*.txt 2>/dev/null | grep -c ',127\.0\.0\.2,iso\.3\.6\.1\.6\.3\.1\.1\.5\.3,' || true; }
polled() { cat "$work/$1"/log-*.txt 2>/dev/null | grep -q ',127\.0\.0\.2,port4,'; }
closed() { grep -q 'closed in' "$work/$1/out.txt"; }
close_time() { sed -n 's/^closed in \([0-9.]*\) s$/\1/p' "$work/$1/out.txt"; }

# windows_closed CASE: waits for each program's window to close, with its time, and stops the
# name servers ($servers).
windows_closed() {
    for p in $programs; do
        wait_for 300 closed "$p-$1"
        echo "$p: window closed in $(close_time "$p-$1") s"
    done
    # shellcheck disable=SC2086
    kill $servers && wait $servers 2>/dev/null || true
}

# run_case CASE DELAY COUNT INTERVAL_US AFTER_S: both programs and their traps; the windows are
# closed AFTER_S seconds after the last trap was sent.
run_case() {
    programs="kestrix"
    servers=""
    start_program "kestrix-$1" "$build" 11175 127.0.0.1 "$2"
    if [ -n "${BASELINE_BUILD:-}" ]; then
        programs="$programs baseline"
        start_program "baseline-$1" "$BASELINE_BUILD" 11176 127.0.0.53 "$2"
    fi
    for p in $programs; do wait_for 120 polled "$p-$1"; done
    port=11175
    senders=""
    for p in $programs; do
        "$build/bench/trap_burst_sender" 127.0.0.2 "udp:127.0.0.1:$port" "$3" public "$4" >/dev/null 2>&1 &
        senders="$senders $!"
        port=$((port + 1))
    done
    # shellcheck disable=SC2086
    wait $senders
    for p in $programs; do echo "$p: $(logged "$p-$1") of $3 traps handled when the last was sent"; done
    if [ "$5" -gt 0 ]; then
        sleep "$5"
        for p in $programs; do echo "$p: $(logged "$p-$1") of $3 traps handled $5 s after the last was sent"; done
    fi
    for p in $programs; do
        dir="$work/$p-$1"
        awk '/in-addr\.arpa$/ { n[$0]++ } END { for (a in n) { c++; t += n[a]; if (n[a] > m) m = n[a] }
             printf "%d addresses looked up, %.1f lookups each on average, %d at most\n", c, c ? t / c : 0, m }' \
            "$dir/queries.txt" | sed "s/^/$p: /"
        touch "$dir/close.now"
    done
    windows_closed "$1"
}

if [ "$mode" = crowded ]; then
    . "$here/name_lookups_crowded.sh"
    exit 0
fi

echo "load: $(uptime)"
echo "(1) a name server that never answers (one lookup: 2 s), 4 MACs with 2 entries each on port 1, 5 traps/s"
mkdir -p "$work/switch-127.0.0.2"
fixture 4 1 > "$work/switch-127.0.0.2/fixture.json"
arp_file 4 1 > "$work/arp.txt"
start_switch 127.0.0.2
wait_for 20 answers
# 20 traps a second for ports 1 to 4 in turn, for 20 s: 5 a second for port 1, the port with
# the MACs; the window is closed as the last one is sent.
run_case silent never 400 50000 0

echo "(1) again, the window closed 1 s after the first query, during the first poll's lookups"
servers=""
start_program kestrix-first "$build" 11175 127.0.0.1 never
[ -z "${BASELINE_BUILD:-}" ] || start_program baseline-first "$BASELINE_BUILD" 11176 127.0.0.53 never
for p in kestrix ${BASELINE_BUILD:+baseline}; do
    wait_for 60 test -s "$work/$p-first/queries.txt"
    sleep 1
    touch "$work/$p-first/close.now"
done
for p in kestrix ${BASELINE_BUILD:+baseline}; do
    wait_for 300 closed "$p-first"
    echo "$p: window closed in $(close_time "$p-first") s, after $(wc -l < "$work/$p-first/queries.txt") queries"
done
# shellcheck disable=SC2086
kill $servers && wait $servers 2>/dev/null || true

echo "(2) a name server answering after 0.9 s, 2 MACs with 2 entries each on 4 ports, 20 traps/s for 60 s"
kill "$switch_pid"
wait "$switch_pid" 2>/dev/null || true
fixture 2 1 2 3 4 > "$work/switch-127.0.0.2/fixture.json"
arp_file 2 1 2 3 4 > "$work/arp.txt"
start_switch 127.0.0.2
wait_for 20 answers
run_case slow 0.9 1200 50000 10

# The "crowded" cases of bench/name_lookups.sh, sourced by it inside its namespace with its
# functions and $work, $build and BASELINE_BUILD set: (3) traps dropped and the delays of a
# 50-MAC port's traps under a 500/s stream, (4) closes at five moments.
resolver_options=""

# The socket's drops: the last column of its line in /proc/net/udp.
drops() { awk -v port="$(printf ':%04X' "$1")" 'index($2, port) == length($2) - 4 { print $NF }' /proc/net/udp; }
from_other() { cat "$work/$1"/log-*.txt 2>/dev/null | grep -c ',127\.0\.0\.3,iso\.3\.6\.1\.6\.3\.1\.1\.5\.3,' || true; }
link_down() {  # TRAP_PORT: a linkDown of port 1 from 127.0.0.2
    snmptrap -v2c -c public -m "" --clientaddr=127.0.0.2 "127.0.0.1:$1" '' 1.3.6.1.6.3.1.1.5.3 \
        1.3.6.1.2.1.2.2.1.1.1 i 1 >/dev/null 2>&1
}
# Whether a process has ended (a child not yet waited for stays a zombie).
gone() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
other_answers() { snmpget -v2c -c public -t 1 -r 0 127.0.0.3 1.3.6.1.2.1.2.2.1.8.1 >/dev/null 2>&1; }
# Each port-1 trap's delay from sent to logged, and the names it showed, from the send times
# ($dir/sent.txt, seconds since the epoch) and the trap lines of the event log.
delays() {
    python3 - "$1" <<'PY'
import datetime, glob, sys
folder = sys.argv[1]
sent = [float(line) for line in open(folder + "/sent.txt")]
logged = []
for name in sorted(glob.glob(folder + "/log-*.txt")):
    for line in open(name, encoding="cp1251", errors="replace"):
        fields = line.rstrip("\n").split(",")
        if len(fields) >= 9 and fields[1] == "127.0.0.2" and fields[2] == "iso.3.6.1.6.3.1.1.5.3":
            stamp = datetime.datetime.strptime(fields[0], "%d.%m.%Y-%H:%M:%S:%f").timestamp()
            names = fields[-1].replace(";", " ").split()
            logged.append((stamp, sum(1 for n in names if n != "-"), len(names)))
parts = []
for i, at in enumerate(sent):
    if i < len(logged):
        parts.append("%.1f s (%d/%d names)" % (logged[i][0] - at, logged[i][1], logged[i][2]))
    else:
        parts.append("not logged")
done = [logged[i][0] - at for i, at in enumerate(sent) if i < len(logged)]
print("%d of %d port-1 traps logged, at most %.1f s after sent; each: %s"
      % (len(done), len(sent), max(done) if done else float("nan"), ", ".join(parts)))
PY
}

programs="kestrix ${BASELINE_BUILD:+baseline}"
build_of() { if [ "$1" = kestrix ]; then echo "$build"; else echo "$BASELINE_BUILD"; fi; }
port_of() { if [ "$1" = kestrix ]; then echo 11175; else echo 11176; fi; }
server_of() { if [ "$1" = kestrix ]; then echo 127.0.0.1; else echo 127.0.0.53; fi; }

# crowded_case CASE DELAY: both programs, 100 s of a 500/s stream from 127.0.0.3 and a port-1
# trap every 10 s; then up to 30 s for the stream to be logged, and the close.
crowded_case() {
    servers=""
    for p in $programs; do
        start_program "$p-$1" "$(build_of "$p")" "$(port_of "$p")" "$(server_of "$p")" "$2"
        eval "pid_$p=\$program_pid"
    done
    # The first port-1 trap comes as the start-up's first poll of port 1 looks its addresses up.
    for p in $programs; do wait_for 60 bound "$(port_of "$p")"; done
    senders=""
    for p in $programs; do
        drops "$(port_of "$p")" > "$work/$p-$1/drops0"
        "$build/bench/trap_burst_sender" 127.0.0.3 "udp:127.0.0.1:$(port_of "$p")" 50000 public 2000 >/dev/null 2>&1 &
        senders="$senders $!"
    done
    for n in $(seq 1 10); do
        for p in $programs; do
            date +%s.%N >> "$work/$p-$1/sent.txt"
            link_down "$(port_of "$p")"
        done
        [ "$n" -eq 10 ] || sleep 10
    done
    # shellcheck disable=SC2086
    wait $senders
    limit=30
    for p in $programs; do
        while [ "$(from_other "$p-$1")" -lt 50000 ] && [ "$limit" -gt 0 ]; do sleep 1; limit=$((limit - 1)); done
    done
    for p in $programs; do
        dir="$work/$p-$1"
        echo "$p: $(( $(drops "$(port_of "$p")") - $(cat "$dir/drops0") )) traps dropped by the kernel;" \
            "$(from_other "$p-$1") of 50000 background traps logged"
        echo "$p: $(delays "$dir")"
        touch "$dir/close.now"
    done
    windows_closed "$1"
}

echo "load: $(uptime)"
mkdir -p "$work/switch-127.0.0.2" "$work/switch-127.0.0.3"
fixture 50 1 > "$work/switch-127.0.0.2/fixture.json"
fixture 0 > "$work/switch-127.0.0.3/fixture.json"
arp_file 50 1 > "$work/arp.txt"
start_switch 127.0.0.2
start_switch 127.0.0.3
wait_for 20 answers
wait_for 20 other_answers
echo "(3) 0.9 s name server: 50 MACs x 2 entries on port 1, its trap every 10 s, 500/s from 127.0.0.3 for 100 s"
crowded_case slow 0.9
echo "(3) a name server that never answers, the same"
crowded_case silent never

echo "(4) a name server that never answers, 5 traps/s for port 1: the window closed at a moment, a fresh program each"
for moment in 5 10 15 25 40; do
    servers=""
    senders=""
    for p in $programs; do
        start_program "$p-close$moment" "$(build_of "$p")" "$(port_of "$p")" "$(server_of "$p")" never
        eval "pid_$p=\$program_pid"
        wait_for 60 bound "$(port_of "$p")"
        # 20 a second over ports 1 to 4 in turn: 5 a second for port 1.
        "$build/bench/trap_burst_sender" 127.0.0.2 "udp:127.0.0.1:$(port_of "$p")" $((moment * 20 + 400)) public 50000 \
            >/dev/null 2>&1 &
        senders="$senders $!"
    done
    sleep "$moment"
    start=$(date +%s.%N)
    for p in $programs; do touch "$work/$p-close$moment/close.now"; done
    remaining=$programs
    while [ -n "$remaining" ]; do
        left=""
        for p in $remaining; do
            eval "pid=\$pid_$p"
            if gone "$pid"; then eval "end_$p=\$(date +%s.%N)"; else left="$left $p"; fi
        done
        remaining=$left
        sleep 0.05
    done
    line="closed $moment s in:"
    for p in $programs; do
        eval "end=\$end_$p"
        line="$line $p ended $(echo "$end - $start" | bc) s after the close request"
        line="$line (window $(close_time "$p-close$moment") s, $(wc -l < "$work/$p-close$moment/queries.txt") queries);"
    done
    echo "$line"
    # shellcheck disable=SC2086
    kill $senders $servers 2>/dev/null || true
    # shellcheck disable=SC2086
    wait $senders $servers 2>/dev/null || true
done

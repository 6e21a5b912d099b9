# Sourced by the benchmarks that run the whole program, inside their loopback-only namespace,
# with $top and $here set: the work folder of bench/work_folder.sh and two simulated switches
# (127.0.0.2 and 127.0.0.3, 24 ports each, with forwarding tables, so every pass refreshes
# both tables and runs the broadcast ping sweep).
. "$here/work_folder.sh"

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
    start_switch "$address"
done

# program_folder NAME BINARY PORT: BINARY as "kestrix" in a folder of its own, set to poll
# the 48 ports and to take traps on PORT.
program_folder() {
    dir="$work/$1"
    mkdir -p "$dir"
    cp "$2" "$dir/kestrix"
    printf 'community_read=public\nport_trap=%s\npollperiod=10\n' "$3" > "$dir/setting.txt"
    for address in 127.0.0.2 127.0.0.3; do
        for port in $(seq 1 24); do printf '%s,%s,S-%s\n' "$address" "$port" "$port"; done
    done > "$dir/controlports.txt"
}
polled() { cat "$work/$1"/log-*.txt 2>/dev/null | grep -q ',127\.0\.0\.3,port24,'; }

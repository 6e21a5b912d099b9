# Sourced by the benchmarks inside their loopback-only namespace, with $top set: a work folder
# ($work, made under $work_under when that is set and can hold it) removed at the end with
# every process listed in $pids, net-snmp's persistent folder in it, the waits for what they
# start, and the simulated switches.
work=$(mktemp -d ${work_under:+-p "$work_under"} 2>/dev/null || mktemp -d)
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

# start_switch ADDRESS [relay]: a simulated switch on ADDRESS:161 (read "public", write
# "private") serving $work/switch-ADDRESS/fixture.json, which the caller has written; its
# request log beside it. Sets $switch_pid. With "relay", tests/sim/relay.py takes
# ADDRESS:161 and hands requests on to snmpd on ADDRESS:1161 as the fixture's "drop", "lose",
# "loss", "late" and "silentFrom" keys say; with $relay_answers set, it logs the answers it
# hands back in answers.log beside the request log.
start_switch() {
    dir="$work/switch-$1"
    port=161
    if [ "${2:-}" = relay ]; then
        port=1161
        python3 "$top/tests/sim/relay.py" "$1" "$port" "$dir/fixture.json" "$dir/requests.log" \
            ${relay_answers:+"$dir/answers.log"} >"$dir/relay.txt" 2>&1 &
        pids="$pids $!"
    fi
    cat > "$dir/snmpd.conf" <<CONF
rocommunity public 127.0.0.0/8
rwcommunity private 127.0.0.0/8
pass_persist .1.3.6.1.2.1 /usr/bin/python3 $top/tests/sim/switch.py .1.3.6.1.2.1 $dir/fixture.json $dir/requests.log
pass_persist .1.3.6.1.4.1.171 /usr/bin/python3 $top/tests/sim/switch.py .1.3.6.1.4.1.171 $dir/fixture.json $dir/requests.log
CONF
    snmpd -f -Lo -C -c "$dir/snmpd.conf" -m "" -I -ifTable,ifXTable,smux -p "$dir/pid" \
        "udp:$1:$port" >"$dir/out.txt" 2>&1 &
    switch_pid=$!
    pids="$pids $switch_pid"
}

# start_sample_switches: the sample folder's two switches (tools/sample/switches) on 127.0.0.2
# and 127.0.0.3, once both answer below the vendor OID too (snmpd starts each pass_persist
# back-end at its first request, so that no SET is timed with a Python start). Sets
# $switch_pid to the second one's.
start_sample_switches() {
    for address in 127.0.0.2 127.0.0.3; do
        mkdir -p "$work/switch-$address"
        cp "$top/tools/sample/switches/$address.json" "$work/switch-$address/fixture.json"
        start_switch "$address"
    done
    for address in 127.0.0.2 127.0.0.3; do
        wait_for 20 vendor_answers "$address"
    done
}
vendor_answers() { snmpget -v2c -c public -t 1 -r 0 "$1" 1.3.6.1.4.1.171.12.1.2.11.1.0 >/dev/null 2>&1; }

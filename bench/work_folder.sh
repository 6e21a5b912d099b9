# Sourced by the benchmarks inside their loopback-only namespace: a work folder ($work, made
# under $work_under when that is set and can hold it) removed at the end with every process
# listed in $pids, net-snmp's persistent folder in it, and the waits for what they start.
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

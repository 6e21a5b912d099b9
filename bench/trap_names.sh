#!/bin/sh
# Name GETs of traps that nest in one another's waits, and "Enable port" clicks meanwhile:
# eight monitored switches (127.0.0.2 to .9, one port each, polled with "public") each send
# a linkDown every 1.8 s for a port the program knows no name of, with a community they
# answer no GET for, for 40 s. bench/trap_names_probe is the program's own start with
# "debug"; it prints each trap's handling time and each click's wall time; anchor: the same
# clicks with no traps arriving.
# Usage: bench/trap_names.sh [build folder]   (default: build; another tree's build folder
# measures that tree, once bench/trap_names_probe.cpp is built there)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${TRAP_NAMES_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target trap_names_probe -j"$(nproc)" >/dev/null
    exec unshare -n env TRAP_NAMES_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
work_under=/dev/shm
. "$here/work_folder.sh"

probe="$work/probe"
mkdir -p "$probe"
for i in 2 3 4 5 6 7 8 9; do
    address=127.0.0.$i
    dir="$work/switch-$address"
    mkdir -p "$dir"
    echo '{"ports": {"1": {}}}' > "$dir/fixture.json"
    start_switch "$address"
    echo "$address,1,S-$i" >> "$probe/controlports.txt"
done
answers() { snmpget -v2c -c public -t 1 -r 0 "$1" 1.3.6.1.2.1.2.2.1.8.1 >/dev/null 2>&1; }
for i in 2 3 4 5 6 7 8 9; do
    wait_for 20 answers "127.0.0.$i"
done

cp "$build/bench/trap_names_probe" "$probe/kestrix"
printf 'community_read=public\ncommunity_write=private\nport_trap=11173\npollperiod=300\n' > "$probe/setting.txt"
(cd "$probe" && QT_QPA_PLATFORM=offscreen ./kestrix debug 2>err.txt) || { cat "$probe/err.txt" >&2; exit 1; }

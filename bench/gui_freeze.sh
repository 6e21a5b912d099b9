#!/bin/sh
# How long the main window is frozen by each action that needs the SNMP library ("Disable
# port" / "Enable port", "Clear FDB (1)" / "(2)", Save in the trap filters and MIB dialogs)
# while the monitor thread waits in its dummy request, 6 s to 127.0.0.1, which never answers;
# anchor: the same actions with the monitor thread stopped. bench/gui_freeze_probe is the
# program's own start on the sample folder (tools/sample, polled every 300 s, so that the
# thread sits in its dummy requests), with the two sample switches on 127.0.0.2 and .3 and
# Debian's net-snmp MIB files to load. "Disable silent" is "Disable port" on a row of
# 127.0.0.3 with that switch's agent stopped (SIGSTOP) for the SET's 6 s.
# Usage: bench/gui_freeze.sh [build folder]   (default: build; another tree's build folder
# measures that tree, once bench/gui_freeze_probe.cpp is built there)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ -z "${GUI_FREEZE_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target gui_freeze_probe -j"$(nproc)" >/dev/null
    exec unshare -n env GUI_FREEZE_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
# On a tmpfs: each dialog's Save syncs its file, and a disk busy with other work would blur
# what the library costs.
work_under=/dev/shm
. "$here/work_folder.sh"

start_sample_switches
silent_pid=$switch_pid

probe="$work/probe"
mkdir -p "$probe/mibs"
cp -r "$top/tools/sample/." "$probe/"
cp "$build/bench/gui_freeze_probe" "$probe/kestrix"
sed -i -e 's/^port_trap=.*/port_trap=11172/' -e 's/^pollperiod=.*/pollperiod=300/' "$probe/setting.txt"
cp /usr/share/snmp/mibs/*.txt "$probe/mibs/"
(cd "$probe/mibs" && ls) > "$probe/loadmib.txt"

# The probe's own notes only: the library reports every import the MIB files lack.
(cd "$probe" && GUI_FREEZE_SILENT_PID=$silent_pid QT_QPA_PLATFORM=offscreen ./kestrix 2>err.txt) || { cat "$probe/err.txt" >&2; exit 1; }
grep -E '^(note|box): ' "$probe/err.txt" >&2 || true
for address in 127.0.0.2 127.0.0.3; do
    echo "$address: $(grep -c '^set ' "$work/switch-$address/requests.log" || true) SETs taken"
done

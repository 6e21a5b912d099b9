#!/usr/bin/env python3
"""Sends a burst of traps to each running receiver in turn and prints its figures: the traps
the kernel dropped at its socket (the drops column of /proc/net/udp), the traps it logged,
the time until the last one was logged, and its CPU per trap (every thread, from the burst's
start until the last trap was logged, net of its CPU rate without traps, measured beforehand
over QUIET seconds for all receivers at once). Receivers are named SIZE-BUILD; each build's
CPU per trap is also given as a ratio to that of its smallest SIZE. Run by bench/arp_traps.sh.

Usage: arp_traps_measure.py SENDER COUNT INTERVAL_US RECEIVER...
  RECEIVER is NAME:PID:PORT:LOG, LOG a glob of its event logs.
"""
import glob
import os
import subprocess
import sys
import time

QUIET = 40
MATCH = b",127.0.0.2,iso.3.6.1.6.3.1.1.5.3,"
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def socket_drops(port):
    suffix = ":%04X" % port
    with open("/proc/net/udp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            if fields[1].endswith(suffix):
                return int(fields[-1])
    return 0


def logged(pattern):
    count = 0
    for path in glob.glob(pattern):
        with open(path, "rb") as f:
            count += sum(1 for line in f if MATCH in line)
    return count


def main():
    sender, count, interval = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    receivers = []
    for spec in sys.argv[4:]:
        name, pid, port, pattern = spec.split(":", 3)
        receivers.append({"name": name, "pid": int(pid), "port": int(port), "log": pattern})

    start = {r["name"]: cpu_seconds(r["pid"]) for r in receivers}
    time.sleep(QUIET)
    for r in receivers:
        r["rate"] = (cpu_seconds(r["pid"]) - start[r["name"]]) / QUIET

    print(f"{count} traps at {1e6 / int(interval):,.0f}/s to each in turn")
    print(f"{'':16} {'dropped':>8} {'logged':>8} {'time s':>8} {'idle CPU %':>10} {'CPU us/trap':>12}")
    for r in receivers:
        logged0, drops0, cpu0 = logged(r["log"]), socket_drops(r["port"]), cpu_seconds(r["pid"])
        began = time.time()
        subprocess.run([sender, "127.0.0.2", f"udp:127.0.0.1:{r['port']}", str(count), "public", interval],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        last, growth = logged(r["log"]) - logged0, time.time()
        while time.time() - growth < 15 and time.time() - began < 600:
            dropped = socket_drops(r["port"]) - drops0
            if last + dropped >= count:
                break
            time.sleep(0.2)
            now = logged(r["log"]) - logged0
            if now > last:
                last, growth = now, time.time()
        elapsed = growth - began
        r["dropped"] = socket_drops(r["port"]) - drops0
        r["logged"] = last
        cpu = cpu_seconds(r["pid"]) - cpu0 - r["rate"] * (time.time() - began)
        r["per_trap"] = cpu / max(last, 1) * 1e6
        print(f"{r['name']:16} {r['dropped']:8d} {r['logged']:8d} {elapsed:8.1f} {r['rate'] * 100:10.1f}"
              f" {r['per_trap']:12.1f}")

    builds = {}
    for r in receivers:
        size, build = r["name"].split("-", 1)
        builds.setdefault(build, []).append((int(size), r))
    for build, sized in builds.items():
        sized.sort(key=lambda item: item[0])
        anchor = sized[0][1]["per_trap"]
        for size, r in sized[1:]:
            print(f"{build}: CPU per trap with {size:,} lines / with {sized[0][0]:,}: "
                  f"{r['per_trap'] / anchor if anchor > 0 else float('nan'):.2f}")


if __name__ == "__main__":
    main()

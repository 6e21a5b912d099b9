#!/usr/bin/env python3
"""Measures trap bursts against running receivers, one receiver and one burst at a time, and
prints one table. Run by bench/trap_burst.sh inside its loopback-only namespace.

Usage: trap_burst_measure.py SENDER RECEIVER...
  RECEIVER is NAME:PID:PORT:LOG, LOG a file or a glob of the receiver's log; a trap counts
  as logged when its line holds MATCH (set by the environment variable TRAP_MATCH_<n> for
  the n-th receiver, 0-based).

Bursts: (a) 5,000 at full speed, (b) 20,000 at a paced 2,000/s, (c) 20, one every 300 ms.
Dropped counts the namespace's UDP RcvbufErrors over the burst. CPU is per 1,000 traps per
thread (the main thread, the monitor thread, all others), net of the rate of 5 quiet seconds
before the burst. Latency is from a trap's send to the moment its line shows in the log,
seen by polling the log every 5 ms.
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")
BURSTS = [("a", 5000, 0), ("b", 20000, 500), ("c", 20, 300000)]


def rcvbuf_errors():
    with open("/proc/net/snmp") as f:
        lines = [l.split() for l in f if l.startswith("Udp:")]
    return int(lines[1][lines[0].index("RcvbufErrors")])


def thread_cpu(pid):
    """Seconds of CPU by thread role: main, monitor, other."""
    roles = {"main": 0.0, "monitor": 0.0, "other": 0.0}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(f"{task}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        cpu = (int(fields[11]) + int(fields[12])) / TICKS
        tid = int(os.path.basename(task))
        role = "main" if tid == pid else "monitor" if name.startswith("MyThreadMon") else "other"
        roles[role] += cpu
    return roles


class Log:
    """Counts the matching lines of a growing log, reading only what is new."""

    def __init__(self, pattern, match):
        self.pattern, self.match, self.offsets, self.count, self.rest = pattern, match, {}, 0, {}

    def poll(self):
        for path in sorted(glob.glob(self.pattern)):
            with open(path, "rb") as f:
                f.seek(self.offsets.get(path, 0))
                data = self.rest.get(path, b"") + f.read()
                self.offsets[path] = f.tell()
            lines = data.split(b"\n")
            self.rest[path] = lines.pop()
            self.count += sum(1 for l in lines if self.match in l)
        return self.count


def burst(sender, pid, port, log, count, interval):
    log.poll()
    logged0 = log.count
    cpu0 = thread_cpu(pid)
    time.sleep(5)
    cpu1 = thread_cpu(pid)
    quiet = {k: (cpu1[k] - cpu0[k]) / 5 for k in cpu1}
    dropped0 = rcvbuf_errors()
    times = tempfile.NamedTemporaryFile(delete=False)
    times.close()
    args = [sender, "127.0.0.2", f"udp:127.0.0.1:{port}", str(count), "public"]
    if interval:
        args += [str(interval), times.name]
    start = time.time()
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    seen = []  # (time, count) at each growth of the count
    last_growth = start
    while True:
        now = time.time()
        n = log.poll() - logged0
        if not seen or n > seen[-1][1]:
            seen.append((now, n))
            last_growth = now
        finished = proc.poll() is not None
        if finished and n >= count:
            break
        if finished and now - last_growth > 10:
            break
        time.sleep(0.005)
    sent = int(proc.stdout.read().strip() or 0)
    done = seen[-1][0]
    cpu2 = thread_cpu(pid)
    wall = done - start
    cpu = {k: max(cpu2[k] - cpu1[k] - quiet[k] * wall, 0.0) * 1000 / max(sent, 1) for k in cpu2}
    latency = None
    if interval:
        with open(times.name) as f:
            sends = [int(l) / 1000 for l in f if l.strip()]
        shown = []
        for k in range(1, len(sends) + 1):
            at = next((t for t, c in seen if c >= k), None)
            if at is not None:
                shown.append((at - sends[k - 1]) * 1000)
        shown.sort()
        if shown:
            latency = (shown[len(shown) // 2], shown[min(len(shown) - 1, int(len(shown) * 0.95))], shown[-1])
    os.unlink(times.name)
    return {"sent": sent, "logged": seen[-1][1], "dropped": rcvbuf_errors() - dropped0,
            "wall": wall, "cpu": cpu, "latency": latency}


def main():
    sender = sys.argv[1]
    receivers = []
    for n, spec in enumerate(sys.argv[2:]):
        name, pid, port, pattern = spec.split(":", 3)
        receivers.append((name, int(pid), port, Log(pattern, os.environ[f"TRAP_MATCH_{n}"].encode())))
    print(f"{'receiver':<10} {'burst':<22} {'sent':>6} {'logged':>6} {'dropped':>7} {'first sent->last logged':>24}"
          f" {'CPU s/1000: main':>17} {'monitor':>8} {'other':>6} {'latency p50/p95/max ms':>24}")
    titles = {"a": "(a) 5,000 full speed", "b": "(b) 20,000 at 2,000/s", "c": "(c) 20 every 300 ms"}
    for name, pid, port, log in receivers:
        for key, count, interval in BURSTS:
            r = burst(sender, pid, port, log, count, interval)
            lat = "-" if r["latency"] is None else "%.0f / %.0f / %.0f" % r["latency"]
            print(f"{name:<10} {titles[key]:<22} {r['sent']:>6} {r['logged']:>6} {r['dropped']:>7}"
                  f" {r['wall']:>22.2f} s {r['cpu']['main']:>17.3f} {r['cpu']['monitor']:>8.3f}"
                  f" {r['cpu']['other']:>6.3f} {lat:>24}", flush=True)


main()

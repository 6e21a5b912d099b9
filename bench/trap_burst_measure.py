#!/usr/bin/env python3
"""Measures trap bursts against running receivers and prints, burst by burst, each receiver's
figures and their ratios to the first receiver's (the anchor) in the same run. Run by
bench/trap_burst.sh inside its loopback-only namespace.

Usage: trap_burst_measure.py SENDER RECEIVER...
  RECEIVER is NAME:PID:PORT:LOG, LOG a file or a glob of the receiver's log; a trap counts
  as logged when its line holds MATCH (set by the environment variable TRAP_MATCH_<n> for
  the n-th receiver, 0-based). A receiver that polls sets TRAP_PASS_<n> as well, a text of
  the line that ends each of its polling passes.

Bursts: (a) 5,000 at full speed, (b) 20,000 at a paced 2,000/s, (c) 20, one every 300 ms,
(d) 100,000 at a paced 5,000/s; each burst goes to every receiver in turn before the next.
TRAP_BURSTS=COUNT:INTERVAL_US[,...] replaces them (an interval of 0: full speed).
Drops count the namespace's UDP RcvbufErrors over the burst. Time runs from the first trap
sent to the last one logged. CPU is that of the whole process (every thread), from the
burst's start until the process is quiet again, net of what it spends without traps (measured
once, over QUIET seconds, for all receivers at once), per trap logged; the program's is also
split into the main (GUI) thread, the monitor thread and the others. A receiver that polls
gets each burst right after the end of a pass, and what it spends without traps is the mean
course of its CPU from a pass end on: its passes' CPU comes in lumps that a burst of a few
seconds would otherwise catch or miss whole. A CPU figure within twice the spread of that
course from pass to pass shows as "<" that bound, and gets no ratio. Latency is from a trap's send to
the moment its line shows in the log, seen by polling the logs every 2 ms.
"""
import glob
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

BURSTS = [("(a) 5,000 full speed", 5000, 0), ("(b) 20,000 at 2,000/s", 20000, 500),
          ("(c) 20 every 300 ms", 20, 300000), ("(d) 100,000 at 5,000/s", 100000, 200)]
if os.environ.get("TRAP_BURSTS"):
    BURSTS = [(f"{int(c):,} " + (f"at {1e6 / int(i):,.0f}/s" if int(i) else "full speed"), int(c), int(i))
              for c, i in (b.split(":") for b in os.environ["TRAP_BURSTS"].split(","))]
QUIET = 45
SETTLE_STEP = 0.25


def rcvbuf_errors():
    with open("/proc/net/snmp") as f:
        lines = [l.split() for l in f if l.startswith("Udp:")]
    return int(lines[1][lines[0].index("RcvbufErrors")])


def thread_cpu(pid):
    """Seconds of CPU (scheduler run time) by thread role: main, monitor, other."""
    roles = {"main": 0.0, "monitor": 0.0, "other": 0.0}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(f"{task}/comm") as f:
                name = f.read().strip()
            with open(f"{task}/schedstat") as f:
                cpu = int(f.read().split()[0]) / 1e9
        except (OSError, ValueError, IndexError):
            continue
        tid = int(os.path.basename(task))
        role = "main" if tid == pid else "monitor" if name.startswith("MyThreadMon") else "other"
        roles[role] += cpu
    return roles


def total(cpu):
    return sum(cpu.values())


class Log:
    """Counts the lines of a growing log that hold each of a few texts, reading only what is new."""

    def __init__(self, pattern, matches):
        self.pattern, self.matches, self.offsets, self.rest = pattern, matches, {}, {}
        self.counts = [0] * len(matches)

    def poll(self):
        for path in sorted(glob.glob(self.pattern)):
            with open(path, "rb") as f:
                f.seek(self.offsets.get(path, 0))
                data = self.rest.get(path, b"") + f.read()
                self.offsets[path] = f.tell()
            lines = data.split(b"\n")
            self.rest[path] = lines.pop()
            for i, match in enumerate(self.matches):
                self.counts[i] += sum(1 for l in lines if match in l)
        return self.counts


class Receiver:
    def __init__(self, spec, n):
        self.name, pid, self.port, pattern = spec.split(":", 3)
        self.pid = int(pid)
        passes = os.environ.get(f"TRAP_PASS_{n}")
        self.polls = passes is not None
        self.log = Log(pattern, [os.environ[f"TRAP_MATCH_{n}"].encode()] + ([passes.encode()] if passes else []))
        self.cycle = None  # seconds from one pass end to the next
        self.curve = None  # CPU seconds by role at each SAMPLE step after a pass end, no traps
        self.spread = None  # the standard deviation of its total from pass to pass

    def traps(self):
        return self.log.poll()[0]

    def passes(self):
        return self.log.poll()[1] if self.polls else 0

    def after_pass(self):
        """Waits (up to 30 s) for the end of a polling pass."""
        if not self.polls:
            return
        ends = self.passes()
        limit = time.time() + 30
        while self.passes() == ends and time.time() < limit:
            time.sleep(0.002)

    def rate(self):
        """Mean CPU seconds per second without traps."""
        return total(self.curve[-1]) / self.cycle

    def without_traps(self, elapsed):
        """CPU by role spent without traps over `elapsed` seconds from a pass end, and the
        spread of its total from pass to pass."""
        cycles, rest = divmod(elapsed, self.cycle)
        step = min(int(rest / SAMPLE), len(self.curve) - 1)
        at = self.curve[step]
        spread = math.sqrt(cycles * self.spread[-1] ** 2 + self.spread[step] ** 2)
        return {k: cycles * self.curve[-1][k] + at[k] for k in at}, spread


SAMPLE = 0.05


def measure_quiet(receivers):
    """Samples every receiver for QUIET seconds. A receiver that polls gets the mean course
    of its CPU over the time from one pass end to the next; the others a steady rate."""
    samples = {r.name: [] for r in receivers}  # (time, cpu, passes ended)
    start = time.time()
    while time.time() - start < QUIET:
        for r in receivers:
            samples[r.name].append((time.time(), thread_cpu(r.pid), r.passes()))
        time.sleep(SAMPLE)
    for r in receivers:
        series = samples[r.name]
        roles = list(series[0][1].keys())
        ends = [i for i in range(1, len(series)) if series[i][2] > series[i - 1][2]]
        if not r.polls or len(ends) < 2:
            if r.polls:
                print(f"{r.name}: fewer than two passes in {QUIET} s", file=sys.stderr)
            ends = [0, len(series) - 1]
        cycles = list(zip(ends, ends[1:]))
        r.cycle = sum(series[b][0] - series[a][0] for a, b in cycles) / len(cycles)
        r.curve, r.spread = [], []
        for step in range(int(r.cycle / SAMPLE) + 1):
            point = {k: 0.0 for k in roles}
            totals = []
            for a, b in cycles:
                j = next((j for j in range(a, b + 1) if series[j][0] - series[a][0] >= step * SAMPLE), b)
                for k in roles:
                    point[k] += (series[j][1][k] - series[a][1][k]) / len(cycles)
                totals.append(total(series[j][1]) - total(series[a][1]))
            r.curve.append(point)
            r.spread.append(statistics.pstdev(totals))


def settle(receiver, since):
    """Waits (up to 10 s) for the process to fall back to its rate without traps; returns its
    CPU then and the time since `since`."""
    last = thread_cpu(receiver.pid)
    limit = time.time() + 10
    while time.time() < limit:
        time.sleep(SETTLE_STEP)
        now = thread_cpu(receiver.pid)
        if total(now) - total(last) <= receiver.rate() * SETTLE_STEP * 2 + 0.002:
            return now, time.time() - since
        last = now
    return last, time.time() - since


def percentile(values, share):
    return values[min(len(values) - 1, int(len(values) * share))]


def burst(sender, receiver, count, interval):
    receiver.after_pass()
    logged0 = receiver.traps()
    times = tempfile.NamedTemporaryFile(delete=False)
    times.close()
    args = [sender, "127.0.0.2", f"udp:127.0.0.1:{receiver.port}", str(count), "public", str(interval), times.name]
    dropped0 = rcvbuf_errors()
    start = time.time()
    cpu0 = thread_cpu(receiver.pid)
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    seen = []  # (time, count) at each growth of the count
    last_growth = start
    while True:
        now = time.time()
        n = receiver.traps() - logged0
        if n > (seen[-1][1] if seen else 0):
            seen.append((now, n))
            last_growth = now
        finished = proc.poll() is not None
        if finished and (n >= count or now - last_growth > 10):
            break
        time.sleep(0.002)
    dropped = rcvbuf_errors() - dropped0
    sent = int(proc.stdout.read().strip() or 0)
    cpu1, elapsed = settle(receiver, start)
    without, spread = receiver.without_traps(elapsed)
    with open(times.name) as f:
        sends = [int(l) / 1e6 for l in f if l.strip()]
    os.unlink(times.name)
    logged = seen[-1][1] if seen else 0
    per_trap = 1000 / max(logged, 1)
    cpu = {k: max(cpu1[k] - cpu0[k] - without[k], 0.0) * per_trap for k in cpu1}
    shown = []
    growth = iter(seen)
    at, reached = 0.0, 0
    for k in range(1, min(len(sends), logged) + 1):
        while reached < k:
            at, reached = next(growth)
        shown.append((at - sends[k - 1]) * 1000)
    shown.sort()
    return {"sent": sent, "logged": logged, "dropped": dropped,
            "span": (seen[-1][0] - sends[0]) if seen and sends else float("nan"),
            "cpu": cpu, "noise": 2 * spread * per_trap,
            "latency": [percentile(shown, 0.5), percentile(shown, 0.95), shown[-1]] if shown else None}


def ratio(value, anchor):
    if anchor is None or value is None or anchor <= 0:
        return "    -"
    return "%5.2f" % (value / anchor)


def row(name, r, anchor):
    share = r["logged"] / max(r["sent"], 1)
    lat = r["latency"] or [None] * 3
    alat = anchor["latency"] or [None] * 3
    cpu = total(r["cpu"])
    split = "%.3f/%.3f/%.3f" % (r["cpu"]["main"], r["cpu"]["monitor"], r["cpu"]["other"])
    lost = cpu < r["noise"] or total(anchor["cpu"]) < anchor["noise"]
    shown_cpu = "<%.3f" % r["noise"] if cpu < r["noise"] else "%.4f" % cpu
    latency = "-" if r["latency"] is None else "%.1f/%.1f/%.0f" % tuple(lat)
    print(f"  {name:<10} {r['logged']:>6}/{r['sent']:<6} {r['dropped']:>6} {r['span']:>8.2f} {shown_cpu:>8}"
          f" {split:>20} {latency:>17}", flush=True)
    if r is anchor:
        return
    print(f"  {'  ratio':<10} {ratio(share, anchor['logged'] / max(anchor['sent'], 1)):>13}"
          f" {ratio(r['dropped'], anchor['dropped']):>6} {ratio(r['span'], anchor['span']):>8}"
          f" {'    -' if lost else ratio(cpu, total(anchor['cpu'])):>8} {'':>20}"
          f" {'/'.join(ratio(v, a).strip() for v, a in zip(lat, alat)):>17}", flush=True)


def main():
    sender = sys.argv[1]
    receivers = [Receiver(spec, n) for n, spec in enumerate(sys.argv[2:])]
    measure_quiet(receivers)
    print("without traps:", ", ".join("%s %.1f ms/s (%.1f s from pass to pass)" % (r.name, r.rate() * 1000, r.cycle)
                                      if r.polls else "%s %.1f ms/s" % (r.name, r.rate() * 1000) for r in receivers))
    print(f"  {'receiver':<10} {'logged/sent':>13} {'drops':>6} {'first-last s':>8} {'CPU ms/trap':>8}"
          f" {'main/monitor/other':>20} {'latency p50/p95/max ms':>17}")
    for title, count, interval in BURSTS:
        print(title)
        results = [burst(sender, r, count, interval) for r in receivers]
        for r, result in zip(receivers, results):
            row(r.name, result, results[0])


main()

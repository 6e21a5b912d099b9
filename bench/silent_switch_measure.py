#!/usr/bin/env python3
"""Starts the programs of bench/silent_switch.sh, stops and resumes the silent switch, and
prints each program's figures with the ratio of the first program's (the built one) to the
others' (BASELINE). Run by bench/silent_switch.sh inside its loopback-only namespace.

Usage: silent_switch_measure.py SILENT_PID_FILE NAME:SILENT_FOLDER:ENDLESS_FOLDER...

(1) In SILENT_FOLDER the program polls 127.0.0.2 and 127.0.0.3 (24 ports each, rows 0 to 47,
every 10 s) with its "debug" and "log" switches. After two passes 127.0.0.2's snmpd is stopped
until the built program has run three passes and every other one has been through three of
its silent rows (at most SILENT_LIMIT seconds), and then resumed. A pass runs from the debug
line "begin getMonOID row 0" to the end of the poll of row 47; a row is shown down or up by
its event-log port line ("0," or "1,"). The cost of a silent row is the time between the
port lines of two rows of the silent switch that follow each other while it is stopped.
(2) In ENDLESS_FOLDER the program polls the 24 ports of a switch whose forwarding-table
address column never ends, every 30 s, with its "log" switch, until the built program has
run ENDLESS_PASSES passes and every other one three (at most ENDLESS_LIMIT seconds). The
time between two polls of a port is that between two port lines of its row 0; the resident
set is sampled every second.
"""
import datetime
import os
import signal
import statistics
import subprocess
import sys
import time

SILENT = "127.0.0.2"
ANSWERING = "127.0.0.3"
SILENT_LIMIT = 900
RESUME_LIMIT = 300
ENDLESS_PASSES = 12
ENDLESS_LIMIT = 1500
SILENT_PERIOD, ENDLESS_PERIOD = 10, 30


def stamp(line):
    """The time of a log line, and its text."""
    head, _, text = line.partition(",")
    return datetime.datetime.strptime(head, "%d.%m.%Y-%H:%M:%S:%f"), text


class Lines:
    """The new lines of a growing log file, each as (time, text)."""

    def __init__(self, path):
        self.path, self.offset, self.rest, self.lines = path, 0, b"", []

    def poll(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = self.rest + f.read()
                self.offset = f.tell()
        except OSError:
            return self.lines
        parts = data.split(b"\n")
        self.rest = parts.pop()
        for part in parts:
            try:
                self.lines.append(stamp(part.decode("utf-8", "replace")))
            except ValueError:
                pass
        return self.lines


class Program:
    def __init__(self, name, folder, last_row, debug):
        self.name, self.folder, self.last_row = name, folder, last_row
        day = datetime.date.today().strftime("%d-%m-%Y")
        self.events = Lines(os.path.join(folder, "log-%s.txt" % day))
        self.debug = Lines(os.path.join(folder, "debug.txt")) if debug else None
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        args = ["./kestrix", "log"] + (["debug"] if debug else [])
        self.process = subprocess.Popen(args, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.rss = []  # (time, KiB)

    def ports(self, device, up=None, since=None):
        """Port lines of a device: (time, port name, up)."""
        found = []
        for t, text in self.events.poll():
            fields = text.split(",")
            if len(fields) > 2 and fields[1] == device and fields[0] in ("0", "1") \
                    and (since is None or t >= since):
                if up is None or (fields[0] == "1") == up:
                    found.append((t, fields[2], fields[0] == "1"))
        return found

    def passes(self):
        """(start, end) of every pass the debug log shows, end None while it runs."""
        result, row = [], None
        for t, text in self.debug.poll():
            if text.startswith("begin getMonOID row "):
                row = int(text.rsplit(" ", 1)[1])
                if row == 0:
                    result.append([t, None])
            elif text == "end getMonOID from " and row == self.last_row and result and result[-1][1] is None:
                result[-1][1] = t
        return result

    def sample_rss(self):
        try:
            with open("/proc/%d/status" % self.process.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        self.rss.append((datetime.datetime.now(), int(line.split()[1])))
        except OSError:
            pass

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def wait_until(condition, limit, step=0.5, each=None):
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            return False
        if each:
            each()
        time.sleep(step)
    return True


def seconds(delta):
    return delta.total_seconds()


def table(title, rows, figures, names):
    """rows: (goal, key, unit, with ratio); a value marked "*" is an estimate, ">" a lower bound."""
    print("\n" + title)
    head = "%-60s" % "goal" + "".join("%16s" % n for n in names)
    print(head + ("%10s" % "ratio" if len(names) > 1 else ""))
    for goal, key, unit, ratio in rows:
        cells = []
        for n in names:
            value = figures[n].get(key)
            mark = figures[n].get("marks", {}).get(key, "")
            cells.append("-" if value is None else mark + ("%d" % value if unit == "" else "%.1f %s" % (value, unit)))
        line = "%-60s" % goal + "".join("%16s" % c for c in cells)
        if len(names) > 1:
            built, other = figures[names[0]].get(key), figures[names[-1]].get(key)
            line += "%10s" % ("%.3g" % (built / other) if ratio and built is not None and other else "")
        print(line)


def silent_phase(entries, pid_file):
    with open(pid_file) as f:
        snmpd = int(f.read().split()[0])
    programs = [Program(name, folder, 47, True) for name, folder, _ in entries]
    figures = {p.name: {} for p in programs}
    try:
        if not wait_until(lambda: all(len([x for x in p.passes() if x[1]]) >= 2 for p in programs), 300):
            sys.exit("the programs did not finish two passes")
        answered = {p.name: [seconds(e - s) for s, e in p.passes() if e][1] for p in programs}
        stopped = datetime.datetime.now()
        os.kill(snmpd, signal.SIGSTOP)
        built = programs[0]

        def silent_rows(p):
            return p.ports(SILENT, since=stopped)

        def enough():
            done = len([1 for s, e in built.passes() if s > stopped and e]) >= 3
            return done and all(len(silent_rows(p)) >= 3 for p in programs[1:])

        wait_until(enough, SILENT_LIMIT)
        resumed = datetime.datetime.now()
        os.kill(snmpd, signal.SIGCONT)
        wait_until(lambda: all(len({n for _, n, _ in p.ports(SILENT, up=True, since=resumed)}) == 24
                               for p in programs), RESUME_LIMIT)
        for p in programs:
            f = figures[p.name]
            marks = f["marks"] = {}
            f["answering"] = answered[p.name]
            passes = [(s, e) for s, e in p.passes() if s > stopped and e and e < resumed]
            rows = silent_rows(p)
            rows = [r for r in rows if r[0] < resumed]
            costs = [seconds(b[0] - a[0]) for a, b in zip(rows, rows[1:])]
            f["row cost"] = statistics.median(costs) if costs else None
            if passes:
                f["pass"] = statistics.median(seconds(e - s) for s, e in passes)
                # A poll's port line comes just after its last debug line.
                late = datetime.timedelta(seconds=1)
                f["answering rows"] = min(len({n for t, n, up in p.ports(ANSWERING, up=True)
                                               if s <= t <= e + late}) for s, e in passes)
            elif f["row cost"] is not None:
                f["pass"] = 24 * f["row cost"] + answered[p.name]
                marks["pass"] = "*"
            grey = {}
            for t, n, up in rows:
                if not up:
                    grey.setdefault(n, t)
            f["grey rows"] = len(grey)
            starts = [s for s, _ in p.passes()]
            if len(grey) == 24:
                last = max(grey.values())
                f["grey"] = seconds(last - stopped)
                f["grey passes"] = len([s for s in starts if stopped < s <= last])
            back = {}
            for t, n, _ in p.ports(SILENT, up=True, since=resumed):
                back.setdefault(n, t)
            if len(back) == 24:
                last = max(back.values())
                f["back"] = seconds(last - resumed)
                f["back passes"] = len([s for s in starts if resumed < s <= last])
            polls = [t for t, n, _ in p.ports(ANSWERING, up=True) if n == "port1" and stopped < t < resumed]
            if len(polls) >= 2:
                f["answering gap"] = max(seconds(b - a) for a, b in zip(polls, polls[1:]))
            else:
                f["answering gap"] = seconds(resumed - (polls or [stopped])[-1])
                marks["answering gap"] = ">"
            f["silence"] = seconds(resumed - stopped)
    finally:
        for p in programs:
            p.stop()
        os.kill(snmpd, signal.SIGCONT)
    return figures


def endless_phase(entries):
    programs = [Program(name, folder, 23, False) for name, _, folder in entries]
    device = {programs[0].name: "127.0.0.4"}
    for p in programs[1:]:
        device[p.name] = "127.0.0.5"
    figures = {p.name: {} for p in programs}
    started = datetime.datetime.now()

    def firsts(p):
        return [t for t, n, _ in p.ports(device[p.name]) if n == "port1"]

    def sample():
        for p in programs:
            p.sample_rss()

    try:
        wait_until(lambda: len(firsts(programs[0])) >= ENDLESS_PASSES
                   and all(len(firsts(p)) >= 3 for p in programs[1:]), ENDLESS_LIMIT, 1.0, sample)
        for p in programs:
            f = figures[p.name]
            polls = firsts(p)
            if not polls:
                continue
            f["first"] = seconds(polls[0] - started)
            gaps = [seconds(b - a) for a, b in zip(polls, polls[1:])]
            f["passes"] = len(polls)
            f["gap max"] = max(gaps) if gaps else None
            f["gap mean"] = statistics.mean(gaps) if gaps else None
            at_first = [kib for t, kib in p.rss if t <= polls[0]]
            after = [kib for t, kib in p.rss if t > polls[0]]
            f["rss first"] = at_first[-1] / 1024 if at_first else None
            f["rss max"] = max(after) / 1024 if after else None
            f["rss last"] = after[-1] / 1024 if after else None
            f["gaps"] = gaps
            f["rss per pass"] = [next((kib / 1024 for t, kib in p.rss if t >= poll), None) for poll in polls]
    finally:
        for p in programs:
            p.stop()
    return figures


def main():
    pid_file = sys.argv[1]
    entries = [arg.split(":") for arg in sys.argv[2:]]
    names = [name for name, _, _ in entries]
    print("(1) a silent switch: %s stopped, %s answering, 24 ports each, polled every %d s"
          % (SILENT, ANSWERING, SILENT_PERIOD))
    silent = silent_phase(entries, pid_file)
    table("(1) silent switch, %.0f s stopped (*: from the cost of the silent rows polled; "
          ">: at least, no second poll came)" % silent[names[0]]["silence"], [
              ("pass time, both switches answering", "answering", "s", True),
              ("pass time, 127.0.0.2 silent", "pass", "s", True),
              ("  one silent row (median)", "row cost", "s", True),
              ("longest gap between polls of 127.0.0.3 port1, silent", "answering gap", "s", True),
              ("127.0.0.3 rows polled in every silent pass (of 24)", "answering rows", "", False),
              ("silent rows shown down before the resume (of 24)", "grey rows", "", False),
              ("all 24 silent rows shown down, after the stop", "grey", "s", True),
              ("  passes begun meanwhile", "grey passes", "", False),
              ("all 24 rows shown up again, after the resume", "back", "s", True),
              ("  passes begun meanwhile", "back passes", "", False),
          ], silent, names)

    print("\n(2) an endless forwarding table: 24 ports polled every %d s" % ENDLESS_PERIOD)
    endless = endless_phase(entries)
    table("(2) endless forwarding-table column", [
        ("first pass, with the first cut walk (from the start)", "first", "s", True),
        ("passes seen", "passes", "", False),
        ("longest time between two polls of a port after it", "gap max", "s", True),
        ("mean time between two polls of a port after it", "gap mean", "s", True),
        ("resident set after the first cut walk", "rss first", "MiB", True),
        ("resident set, largest after it", "rss max", "MiB", True),
        ("resident set at the end", "rss last", "MiB", True),
    ], endless, names)
    for n in names:
        print("%s: times between polls of row 0 (s): %s"
              % (n, " ".join("%.0f" % g for g in endless[n].get("gaps", []))))
        print("%s: resident set at each poll of row 0 (MiB): %s"
              % (n, " ".join("-" if v is None else "%.0f" % v for v in endless[n].get("rss per pass", []))))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Starts the programs of bench/silent_traps.sh, stops the silent switch, sends its traps, and
prints each program's figures with the ratio of the first program's (the built one) to the
others' (BASELINE). Run by bench/silent_traps.sh inside its loopback-only namespace.

Usage: silent_traps_measure.py SILENT_PID_FILE NAME:FOLDER:TRAP_PORT...

In FOLDER the program polls 127.0.0.2 and 127.0.0.3 (24 ports each, rows 0 to 47, every 10 s)
with its "debug" and "log" switches and takes traps on TRAP_PORT. After two passes of every
program 127.0.0.2's snmpd is stopped for SILENCE seconds, while a sender per program sends a
linkDown of 127.0.0.2's port 5 from 127.0.0.2 every 1-2 s; then it is resumed. A pass begins
at the debug line "begin getMonOID row 0"; the polls of a port are its event-log port lines
(a trap's re-poll is of 127.0.0.2 only, so 127.0.0.3's lines all come from passes). The pass
interval is the time between the ends of two passes (row 47's poll), as the status bar shows it.
A port's gaps are counted from the stop to its last poll before the resume.
"""
import datetime
import os
import random
import signal
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from silent_switch_measure import Program, seconds, table, wait_until  # noqa: E402

SILENT = "127.0.0.2"
ANSWERING = "127.0.0.3"
SILENCE = 150
PERIOD, TIMEOUT = 10, 6


class Sender(threading.Thread):
    """Sends a linkDown of the silent switch's port 5 to a trap port every 1-2 s."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.port, self.sent, self.done = port, 0, threading.Event()

    def run(self):
        while not self.done.is_set():
            subprocess.run(["snmptrap", "-v2c", "-c", "public", "--clientaddr=" + SILENT,
                            "127.0.0.1:%d" % self.port, "", "1.3.6.1.6.3.1.1.5.3",
                            "1.3.6.1.2.1.2.2.1.1.5", "i", "5", "1.3.6.1.2.1.2.2.1.8.5", "i", "2"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.sent += 1
            self.done.wait(random.uniform(1.0, 2.0))


def measure(p, stopped, resumed, sent):
    f = {"sent": sent, "marks": {}}
    passes = [(a, b) for a, b in p.passes() if stopped < a and b and b < resumed]
    f["passes"] = len(passes)
    # The answering switch's rows (24 to 47) begun in each pass.
    begun = [(t, int(text.rsplit(" ", 1)[1])) for t, text in p.debug.poll()
             if text.startswith("begin getMonOID row ")]
    counts = [len({row for t, row in begun if a <= t <= b and row >= 24}) for a, b in passes]
    f["rows min"] = min(counts) if counts else 0
    f["whole passes"] = len([c for c in counts if c == 24])
    # A port's longest time without a poll, from the stop on: the pass under way at the resume
    # meets the resumed switch's late answers and is left out.
    polls = [(t, n) for t, n, _ in p.ports(ANSWERING) if stopped < t < resumed]
    gaps = []
    for port in ["port%d" % k for k in range(1, 25)]:
        times = [stopped] + [t for t, n in polls if n == port]
        gaps.append(max(seconds(b - a) for a, b in zip(times, times[1:])) if len(times) > 1
                    else seconds(resumed - stopped))
        if len(times) == 1:
            f["marks"]["gap max"] = f["marks"]["gap median"] = ">"
    f["gap max"] = max(gaps)
    f["gap median"] = statistics.median(gaps)
    ends = [b for _, b in passes]
    intervals = [seconds(b - a) for a, b in zip(ends, ends[1:])]
    f["interval median"] = statistics.median(intervals) if intervals else None
    f["interval max"] = max(intervals) if intervals else None
    f["traps"] = len([1 for t, text in p.events.poll()
                      if stopped < t and text.startswith(SILENT + ",") and ",port5," in text])
    return f


def main():
    with open(sys.argv[1]) as f:
        snmpd = int(f.read().split()[0])
    entries = [arg.split(":") for arg in sys.argv[2:]]
    names = [name for name, _, _ in entries]
    programs = [Program(name, folder, 47, True) for name, folder, _ in entries]
    senders = [Sender(int(port)) for _, _, port in entries]
    figures = {}
    print("a silent switch sending traps: %s stopped for %d s, a linkDown every 1-2 s; %s answering;"
          " 24 ports each, polled every %d s" % (SILENT, SILENCE, ANSWERING, PERIOD))
    try:
        if not wait_until(lambda: all(len([1 for _, e in p.passes() if e]) >= 2 for p in programs), 300):
            sys.exit("the programs did not finish two passes")
        stopped = datetime.datetime.now()
        os.kill(snmpd, signal.SIGSTOP)
        for s in senders:
            s.start()
        time.sleep(SILENCE)
        resumed = datetime.datetime.now()
        for s in senders:
            s.done.set()
        os.kill(snmpd, signal.SIGCONT)
        time.sleep(2)
        for p, s in zip(programs, senders):
            figures[p.name] = measure(p, stopped, resumed, s.sent)
    finally:
        for p in programs:
            p.stop()
        os.kill(snmpd, signal.SIGCONT)
    table("silent switch sending traps, %d s (>: at least, no poll at all); goal: longest gap at most"
          " period + timeout + sweep = %d s + sweep" % (SILENCE, PERIOD + TIMEOUT), [
              ("passes run in the silence", "passes", "", False),
              ("  of them polling all 24 rows of 127.0.0.3", "whole passes", "", False),
              ("127.0.0.3 rows polled in the poorest pass (of 24)", "rows min", "", False),
              ("longest time without a poll of a 127.0.0.3 port", "gap max", "s", True),
              ("  median over the 24 ports of their longest", "gap median", "s", True),
              ("pass interval (the status bar's figure), median", "interval median", "s", True),
              ("pass interval, longest", "interval max", "s", True),
              ("traps sent", "sent", "", False),
              ("traps logged", "traps", "", False),
          ], figures, names)


if __name__ == "__main__":
    main()

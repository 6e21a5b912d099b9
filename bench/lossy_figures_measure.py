#!/usr/bin/env python3
"""The switches, folders and figures of bench/lossy_figures.sh, inside its loopback-only
namespace. Each program N polls switches of its own, 127.0.N.1 to 127.0.N.3, each behind the
relay of tests/sim/relay.py, which logs the answers it hands back.

Usage: lossy_figures_measure.py prepare WORK N        (fixtures of program N's switches)
       lossy_figures_measure.py run WORK NAME:BINARY:N...

Every switch has six ports of 100 Mbit/s, port 2 at a load of 50 % and the others at 10 %
(half of it in each direction), 100 unicast packets a second in and out, and no errors,
broadcasts or multicasts. Scenario "lost" (.1): the 13th GET of port 2's ifInOctets goes
unanswered with all its six tries; "loss 10" (.2) and "loss 30" (.3): each request and each
answer is lost at random with that chance. One program instance per scenario polls its six
ports every 10 s, with "log", for DURATION seconds; all of them side by side.

The figures, from each row's second poll on (the first has none by design):
- alerts: event-log alert lines (load, errors, broadcasts); the true rates raise none;
- wrong log figures: in the port lines of an up port, a load outside 25 % of the truth, an
  error or broadcast share other than 0, or one of the ten changes outside 25 % of its rate
  times the time between this poll's answer of that counter and that of the row's last poll
  that found the port up (by the relay's answer log), and also outside 25 % of its rate times
  the time between those two polls' port lines; an empty field is no figure; a silent poll
  (port line "0,") counts in "not up";
- wrong stored values: known values of the statistics files (fetched with librrd) outside
  25 % of the truth (a rate of 0 must be 0), of the steps after the first minute;
  LOSSY_DETAILS=1 lists each wrong figure and value on the error output;
- shown load: of the polls whose octet counters and speed were answered in that poll and in
  the row's last poll that found the port up (by the relay's answer log), the share whose port
  line has a load.
"""
import ctypes
import datetime
import json
import math
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from silent_switch_measure import Lines, Program, table  # noqa: E402

DURATION = int(os.environ.get("LOSSY_SECONDS", 600))  # shorter for a trial run
PERIOD = 10
PORTS = range(1, 7)
SPEED = 100000000
IF = "1.3.6.1.2.1.2.2.1."
SCENARIOS = {1: "lost", 2: "loss 10", 3: "loss 30"}
# The ten changes of the port line (fields 12 to 21) as their counters' columns and rates.
CHANGES = [("31.1.1.1.2", "mcastIn"), ("31.1.1.1.3", "bcastIn"), (IF + "11", "ucastIn"), (IF + "14", "errorIn"),
           ("31.1.1.1.4", "mcastOut"), ("31.1.1.1.5", "bcastOut"), (IF + "17", "ucastOut"), (IF + "20", "errorOut"),
           (IF + "10", "octetIn"), (IF + "16", "octetOut")]
LOAD_OBJECTS = [IF + "10", IF + "16", IF + "5"]
SOURCES = ["util", "error", "bcast", "errorin", "errorout", "ucastin", "ucastout", "bcastin", "bcastout",
           "mcastin", "mcastout", "ncastin", "ncastout", "octetin", "octetout"]


def load(port):
    return 50 if port == 2 else 10


def rates(port):
    """Per second, by the names of CHANGES and SOURCES."""
    octets = load(port) * SPEED // 800 // 2
    r = {name: 0 for _, name in CHANGES}
    r.update(ucastIn=100, ucastOut=100, octetIn=octets, octetOut=octets)
    return r


def fixture(scenario, n):
    ports = {}
    for p in PORTS:
        r = rates(p)
        ports[str(p)] = {"counters": {"inOctets": {"rate": r["octetIn"]}, "outOctets": {"rate": r["octetOut"]},
                                      "inUcastPkts": {"rate": 100}, "outUcastPkts": {"rate": 100}}}
    f = {"ports": ports}
    if scenario == 1:
        f["lose"] = [{"oid": IF + "10.2", "after": 12, "times": 6}]
    else:
        chance = 0.1 if scenario == 2 else 0.3
        f["loss"] = {"requests": chance, "answers": chance, "seed": 10 * n + scenario}
    return f


def full(name):
    return name if name.startswith("1.3.6.1.2.1.2.") else "1.3.6.1.2.1." + name


def prepare(work, n):
    for scenario in SCENARIOS:
        folder = os.path.join(work, "switch-127.0.%s.%d" % (n, scenario))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "fixture.json"), "w") as f:
            json.dump(fixture(scenario, n), f)


def program_folder(work, name, binary, device, trap_port):
    path = os.path.join(work, "%s-%s" % (name, device))
    os.makedirs(path, exist_ok=True)
    os.system("cp '%s' '%s/kestrix'" % (binary, path))
    with open(os.path.join(path, "setting.txt"), "w") as f:
        f.write("community_read=public\nport_trap=%d\npollperiod=%d\n" % (trap_port, PERIOD))
    with open(os.path.join(path, "controlports.txt"), "w") as f:
        for p in PORTS:
            f.write("%s,%d,S-%d\n" % (device, p, p))
    return path


def answers(work, device):
    """object OID -> sorted answer times (seconds since the epoch)."""
    found = {}
    try:
        with open(os.path.join(work, "switch-%s" % device, "answers.log")) as f:
            for line in f:
                parts = line.split()
                for name in parts[1:]:
                    found.setdefault(name, []).append(float(parts[0]))
    except OSError:
        pass
    return found


def latest(times, after, until):
    inside = [t for t in times if after < t <= until]
    return inside[-1] if inside else None


def epoch(t):
    return t.timestamp()


class Rrd:
    """librrd's fetch, through ctypes."""

    def __init__(self):
        self.lib = ctypes.CDLL("librrd.so.8")

    def fetch(self, path, start, end):
        args = [b"fetch", path.encode(), b"MAX", b"--start", str(int(start)).encode(), b"--end", str(int(end)).encode()]
        argv = (ctypes.c_char_p * len(args))(*args)
        first, last = ctypes.c_long(), ctypes.c_long()
        step, count = ctypes.c_ulong(), ctypes.c_ulong()
        names = ctypes.POINTER(ctypes.c_char_p)()
        data = ctypes.POINTER(ctypes.c_double)()
        self.lib.rrd_clear_error()
        if self.lib.rrd_fetch(len(args), argv, ctypes.byref(first), ctypes.byref(last), ctypes.byref(step),
                              ctypes.byref(count), ctypes.byref(names), ctypes.byref(data)) != 0:
            return []
        rows = (last.value - first.value) // step.value
        return [[data[k * count.value + s] for s in range(count.value)] for k in range(rows)]


def detail(text):
    """With LOSSY_DETAILS set, each wrong figure on the error output."""
    if os.environ.get("LOSSY_DETAILS"):
        print(text, file=sys.stderr)


def within(value, truth):
    return abs(value - truth) <= 0.25 * truth


def measure(work, program, device, started, rrd):
    f = {"alerts": 0, "log figures": 0, "log wrong": 0, "stored": 0, "stored wrong": 0,
         "eligible": 0, "shown": 0, "not up": 0}
    asked = answers(work, device)
    lines = {}
    for t, text in program.events.poll():
        fields = text.split(",")
        if "persent" in text or "multiple incoming broadcast" in text:
            f["alerts"] += 1
        elif len(fields) == 22 and fields[0] in ("0", "1") and fields[1] == device:
            lines.setdefault(int(fields[7][2:]), []).append((epoch(t), fields))  # socket "S-<port>"
    for port, polls in lines.items():
        r = rates(port)
        answered = [dict((o, latest(asked.get("%s.%d" % (full(o), port), []), polls[k - 1][0] if k else 0, t))
                         for o, _ in CHANGES + [(IF + "5", "speed")]) for k, (t, _) in enumerate(polls)]
        previous = None  # the row's last poll that found the port up
        for k in range(len(polls)):
            t, fields = polls[k]
            if fields[0] != "1":
                f["not up"] += k > 0
                continue
            if previous is None:
                previous = k
                continue
            j, previous = previous, k
            now, before = answered[k], answered[j]
            paired = all(now[o] and before[o] for o in LOAD_OBJECTS)
            if paired:
                f["eligible"] += 1
                f["shown"] += fields[4] != "" and int(fields[4]) > 0
            figures = [(fields[4], lambda v: within(v, load(port))), (fields[5], lambda v: v == 0),
                       (fields[6], lambda v: v == 0)]
            for (oid, name), text in zip(CHANGES, fields[11:21]):
                span = now[oid] - before[oid] if now[oid] and before[oid] else None
                line_span = t - polls[j][0]
                figures.append((text, lambda v, rate=r[name], span=span, line_span=line_span:
                                (span is not None and within(v, rate * span)) or within(v, rate * line_span)))
            for field, (text, right) in enumerate(figures):
                if text == "":
                    continue
                f["log figures"] += 1
                if not right(float(text)):
                    f["log wrong"] += 1
                    detail("%s port %d field %d: %s" % (device, port, field, ",".join(fields)))
        path = os.path.join(program.folder, "stat", "%s-%d-%d.rrd" % (device, PERIOD, port))
        truths = [load(port), 0, 0, 0, 0, r["ucastIn"], r["ucastOut"], 0, 0, 0, 0, 0, 0, r["octetIn"], r["octetOut"]]
        for k, row in enumerate(rrd.fetch(path, started + 60, time.time())):
            for source, (value, truth) in enumerate(zip(row, truths)):
                if math.isnan(value):
                    continue
                f["stored"] += 1
                if not (value == truth if truth == 0 else within(value, truth)):
                    f["stored wrong"] += 1
                    detail("%s port %d step %d %s: %s" % (device, port, k, SOURCES[source],
                                                            " ".join("%.4g" % v for v in row)))
    f["share"] = 100.0 * f["shown"] / f["eligible"] if f["eligible"] else None
    return f


def main():
    if sys.argv[1] == "prepare":
        prepare(sys.argv[2], int(sys.argv[3]))
        return
    work = sys.argv[2]
    entries = [arg.split(":") for arg in sys.argv[3:]]
    programs = {}
    trap_port = 11300
    for name, binary, n in entries:
        for scenario in SCENARIOS:
            device = "127.0.%s.%d" % (n, scenario)
            trap_port += 1
            programs[(name, scenario)] = (Program(name, program_folder(work, name, binary, device, trap_port), 5,
                                                  False), device)
    started = time.time()
    print("running %d s from %s" % (DURATION, datetime.datetime.now().strftime("%H:%M:%S")), flush=True)
    time.sleep(DURATION)
    for p, _ in programs.values():
        p.stop()
    rrd = Rrd()
    names = [name for name, _, _ in entries]
    for scenario, title in SCENARIOS.items():
        figures = {name: measure(work, programs[(name, scenario)][0], programs[(name, scenario)][1], started, rrd)
                   for name in names}
        table("%s: six ports for %d s, true load 50 %% (port 2) and 10 %%" % (title, DURATION), [
            ("alerts (the true rates raise none)", "alerts", "", False),
            ("event-log figures of up ports outside 25 % of the truth", "log wrong", "", False),
            ("  event-log figures of up ports", "log figures", "", False),
            ("known statistics values outside 25 % of the truth", "stored wrong", "", False),
            ("  known statistics values", "stored", "", False),
            ("polls with both samples for the load: share showing a load", "share", "%", False),
            ("  polls with both samples for the load", "eligible", "", False),
            ("polls whose port line is not up", "not up", "", False),
        ], figures, names)


if __name__ == "__main__":
    main()

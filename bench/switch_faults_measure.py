#!/usr/bin/env python3
"""The switches, folders and figures of bench/switch_faults.sh, inside its loopback-only
namespace. Each program N polls switches of its own, 127.0.N.1 to 127.0.N.9, all behind the
relay of tests/sim/relay.py.

Usage: switch_faults_measure.py prepare WORK N        (fixtures of program N's switches)
       [PHASES=ABC] switch_faults_measure.py run WORK NAME:BINARY:N...

(A) Folders "drop", "clean" and "slow" poll the 24 ports of 127.0.N.1 (dot1qPvid dropped),
.2 (nothing dropped) and .3 (the forwarding table's first GETNEXT 7 s late) every 10 s, with
"debug" and "log", until every program has run PASSES_A passes (at most LIMIT_A seconds). A
pass runs from the debug line "begin getMonOID row 0" to the end of the poll of row 23. A row
counts as up, named and loaded in a pass when its event-log port line begins "1," and carries
its name and a load above 0 (from the second pass on, the first having no figures).
(C) Folder "objects" polls the 4 ports of .8, which never answers the five ifXTable objects and
the two NUcast counters, then the 4 of .9 (nothing dropped) every 10 s, with "debug" and "log",
for OBJECTS_SECONDS: the longest time between two port lines of .9's port 1, the loads of .8's
rows (from each row's second line on) against the true 50 %, and the pass times.
(B) Folders "big" (.4), "grow" (.5) and "wrap" (.6 and .7, interleaved) with "log": "big" and
"grow" every 10 s, with the black list on, until every program has run PASSES_B passes of them
and WRAP_PASSES of "wrap", back to back (at most LIMIT_B seconds). The last row's MAC (the
black-listed one) counts once the port line of port 24 shows it. A pass begins with the
port line of its row 0; an event counts in the pass whose row-0 line came last before it. The
grow switch's table grows after its program's third pass.
"""
import datetime
import itertools
import json
import os
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from silent_switch_measure import Program, seconds, table, wait_until  # noqa: E402

FDB_ADDRESS = "1.3.6.1.2.1.17.4.3.1.1"
PVID = "1.3.6.1.2.1.17.7.1.4.5.1.1"
PASSES_A, LIMIT_A = 13, 420
PASSES_B, LIMIT_B = 10, 600
WRAP_PASSES = 20
GROW_AFTER = 3
OBJECTS_SECONDS = 480
# The five ifXTable objects and the two NUcast counters.
UNANSWERED = ["1.3.6.1.2.1.31.1.1.1.%d" % k for k in range(1, 6)] + ["1.3.6.1.2.1.2.2.1.12", "1.3.6.1.2.1.2.2.1.18"]
TRUE_LOAD = 50  # 6,250,000 octets a second at 100 Mbit/s
trap_ports = itertools.count(11200)


def ports(count):
    return {str(p): {"step": 1000, "counters": {"inOctets": {"base": 0, "step": 5000000}}}
            for p in range(1, count + 1)}


def loaded(count):
    """Ports that take in octets at half their speed and 100 unicast packets a second."""
    return {str(p): {"counters": {"inOctets": {"base": 0, "rate": 6250000}, "inUcastPkts": {"base": 0, "rate": 100}}}
            for p in range(1, count + 1)}


def table_rows(rows, port24_from):
    """A forwarding table: row i has the MAC 02:00:00:00:HH:LL (i = HH * 256 + LL), port 24 from
    row port24_from on, ports 1 to 23 in turn before."""
    return [{"mac": "02:00:00:00:%02x:%02x" % (i >> 8, i & 0xFF), "port": 24 if i >= port24_from else i % 23 + 1}
            for i in range(rows)]


def mac_text(i):
    return "02 00 00 00 %02X %02X " % (i >> 8, i & 0xFF)


def stray():
    return [{"column": FDB_ADDRESS, "after": 2000}]


def grown():
    return {"ports": ports(24), "fdb": table_rows(7000, 6500), "stray": stray()}


def write_json(path, data):
    with open(path + ".new", "w") as f:
        json.dump(data, f)
    os.replace(path + ".new", path)


def prepare(work, n):
    own = [{"mac": "02:00:00:%02x:00:%02x" % (n, p), "port": p} for p in range(1, 25)]
    fixtures = {
        1: {"ports": ports(24), "fdb": own, "drop": [PVID]},
        2: {"ports": ports(24), "fdb": own},
        3: {"ports": ports(24), "fdb": own, "late": [{"oid": FDB_ADDRESS, "seconds": 7}]},
        4: {"ports": ports(24), "fdb": table_rows(5000, 4500), "stray": stray()},
        5: {"ports": ports(24), "fdb": table_rows(3000, 2700)},
        6: {"ports": ports(12), "fdb": own[:12], "wrap": [FDB_ADDRESS]},
        7: {"ports": ports(12), "fdb": own[:12]},
        8: {"ports": loaded(4), "fdb": own[:4], "drop": UNANSWERED},
        9: {"ports": loaded(4), "fdb": own[:4]},
    }
    for i, fixture in fixtures.items():
        folder = os.path.join(work, "switch-127.0.%s.%d" % (n, i))
        os.makedirs(folder, exist_ok=True)
        write_json(os.path.join(folder, "fixture.json"), fixture)


def folder(work, name, binary, n, kind, rows, period, black=None):
    path = os.path.join(work, "%s-%s" % (name, kind))
    os.makedirs(path, exist_ok=True)
    os.system("cp '%s' '%s/kestrix'" % (binary, path))
    with open(os.path.join(path, "setting.txt"), "w") as f:
        f.write("community_read=public\nport_trap=%d\npollperiod=%d\n" % (next(trap_ports), period))
        if black:
            f.write("check_mac_black_list=true\n")
    if black:
        with open(os.path.join(path, "macblacklist.txt"), "w") as f:
            f.write("%s,intruder\n" % "-".join(black.split()))
    with open(os.path.join(path, "controlports.txt"), "w") as f:
        for address, port in rows:
            f.write("%s,%d,S-%d\n" % (address, port, port))
    return path


def port_lines(program):
    """(time, device, name, up, load, MAC text) of every event-log port line."""
    found = []
    for t, text in program.events.poll():
        f = text.split(",")
        if len(f) > 8 and f[0] in ("0", "1"):
            found.append((t, f[1], f[2], f[0] == "1", int(f[4]) if f[4].lstrip("-").isdigit() else 0, f[8]))
    return found


def pass_starts(program, device):
    return [t for t, d, name, _, _, _ in port_lines(program) if d == device and name == "port1"]


def pass_of(starts, t):
    return len([s for s in starts if s <= t])


def phase_a(work, entries):
    kinds = {"drop": 1, "clean": 2, "slow": 3}
    programs = {}
    for name, binary, n in entries:
        for kind, i in kinds.items():
            device = "127.0.%s.%d" % (n, i)
            path = folder(work, name, binary, n, kind, [(device, p) for p in range(1, 25)], 10)
            programs[(name, kind)] = (Program(name, path, 23, True), device)
    figures = {name: {} for name, _, _ in entries}
    try:
        wait_until(lambda: all(len([1 for _, e in p.passes() if e]) >= PASSES_A for p, _ in programs.values()),
                   LIMIT_A)
        for (name, kind), (p, device) in programs.items():
            f = figures[name]
            passes = [(s, e) for s, e in p.passes() if e]
            f[kind + " passes"] = len(passes)
            later = [seconds(e - s) for s, e in passes[3:]]
            f[kind + " pass"] = statistics.median(later) if later else None
            lines = [x for x in port_lines(p) if x[1] == device]
            good = []
            late = datetime.timedelta(seconds=1)  # a poll's port line comes just after its last debug line
            for number, (s, e) in enumerate(passes):
                rows = {row for t, _, row, up, load, _ in lines
                        if s <= t <= e + late and up and row.startswith("port") and (number == 0 or load > 0)}
                good.append(len(rows))
            f[kind + " rows"] = min(good) if good else None
        for name in figures:
            f = figures[name]
            if f.get("drop pass") and f.get("clean pass"):
                f["drop ratio"] = f["drop pass"] / f["clean pass"]
    finally:
        for p, _ in programs.values():
            p.stop()
    return figures


def phase_c(work, entries):
    programs = {}
    for name, binary, n in entries:
        dropping, clean = "127.0.%s.8" % n, "127.0.%s.9" % n
        rows = [(dropping, p) for p in range(1, 5)] + [(clean, p) for p in range(1, 5)]
        programs[name] = (Program(name, folder(work, name, binary, n, "objects", rows, 10), 7, True), dropping, clean)
    figures = {name: {} for name, _, _ in entries}
    try:
        time.sleep(OBJECTS_SECONDS)
        for name, (p, dropping, clean) in programs.items():
            f = figures[name]
            lines = port_lines(p)
            polls = [t for t, d, row, _, _, _ in lines if d == clean and row == "port1"]
            gaps = [seconds(b - a) for a, b in zip(polls, polls[1:])]
            f["clean gap"] = max(gaps) if gaps else None
            f["clean over"] = len([g for g in gaps if g > 22])
            # Every poll writes a line, in row order: the k-th line of the switch is port k mod 4 + 1.
            mine = [(t, up, load) for t, d, _, up, load, _ in lines if d == dropping]
            later = [(up, load) for k, (_, up, load) in enumerate(mine) if k >= 4]
            f["drop lines"] = len(later)
            f["drop near"] = len([1 for up, load in later if up and abs(load - TRUE_LOAD) <= TRUE_LOAD / 4])
            loads = [load for up, load in later if up]
            f["drop min"] = min(loads) if loads else None
            f["drop max"] = max(loads) if loads else None
            passes = [seconds(e - s) for s, e in p.passes() if e]
            f["first pass"] = passes[0] if passes else None
            f["pass median"] = statistics.median(passes[1:]) if len(passes) > 1 else None
            f["pass max"] = max(passes[1:]) if len(passes) > 1 else None
            f["passes"] = len(passes)
    finally:
        for p, _, _ in programs.values():
            p.stop()
    return figures


def phase_b(work, entries):
    programs = {}
    for name, binary, n in entries:
        big, grow = "127.0.%s.4" % n, "127.0.%s.5" % n
        wrap, other = "127.0.%s.6" % n, "127.0.%s.7" % n
        programs[(name, "big")] = (Program(name, folder(work, name, binary, n, "big", [(big, p) for p in range(1, 25)],
                                                        10, mac_text(4999)), 23, False), big)
        programs[(name, "grow")] = (Program(name, folder(work, name, binary, n, "grow",
                                                         [(grow, p) for p in range(1, 25)], 10, mac_text(6999)),
                                            23, False), grow)
        interleaved = [(d, p) for p in range(1, 13) for d in (wrap, other)]
        programs[(name, "wrap")] = (Program(name, folder(work, name, binary, n, "wrap", interleaved, 0), 23, False),
                                    wrap)
    grown_at = {}

    def step():
        for (name, kind), (p, device) in programs.items():
            if kind == "grow" and name not in grown_at and len(pass_starts(p, device)) >= GROW_AFTER:
                grown_at[name] = len(pass_starts(p, device))
                write_json(os.path.join(work, "switch-%s" % device, "fixture.json"), grown())

    def done():
        return all(len(pass_starts(p, d)) >= (WRAP_PASSES + 1 if kind == "wrap" else PASSES_B)
                   for (_, kind), (p, d) in programs.items())

    figures = {name: {} for name, _, _ in entries}
    try:
        wait_until(done, LIMIT_B, 0.5, step)
        for (name, kind), (p, device) in programs.items():
            f = figures[name]
            starts = pass_starts(p, device)
            lines = [x for x in port_lines(p) if x[1] == device]
            if kind == "wrap":
                empty = {pass_of(starts, t) for t, _, _, _, _, mac in lines if not mac}
                counted = range(2, len(starts) + 1)
                f["wrap passes"] = len(counted)
                f["wrap empty"] = len([k for k in counted if k in empty])
                continue
            alerts = [t for t, text in p.events.poll() if "black list" in text]
            last = mac_text(4999 if kind == "big" else 6999)
            firsts = [t for t, _, row, _, _, mac in lines if row == "port24" and last.strip() in mac]
            since = 0 if kind == "big" else grown_at.get(name, 0)
            f[kind + " passes"] = len(starts) - since
            f[kind + " mac"] = pass_of(starts, firsts[0]) - since if firsts else None
            f[kind + " alert"] = pass_of(starts, alerts[0]) - since if alerts else None
    finally:
        for p, _ in programs.values():
            p.stop()
    return figures


def main():
    if sys.argv[1] == "prepare":
        prepare(sys.argv[2], int(sys.argv[3]))
        return
    work = sys.argv[2]
    entries = [arg.split(":") for arg in sys.argv[3:]]
    names = [name for name, _, _ in entries]
    phases = os.environ.get("PHASES", "ABC")
    if "C" in phases:
        c = phase_c(work, entries)
        table("(C) 4 ports never answering 7 objects, then 4 clean ports, every 10 s, for %d s" % OBJECTS_SECONDS, [
            ("clean switch's port 1: longest time between two polls (<= 22 s)", "clean gap", "s", True),
            ("  times between two polls over 22 s", "clean over", "", False),
            ("dropping switch: loads within 25 % of the true 50 %", "drop near", "", False),
            ("  of its port lines from each row's second on", "drop lines", "", False),
            ("  lowest load shown of a row up", "drop min", "", False),
            ("  highest load shown", "drop max", "", False),
            ("first pass", "first pass", "s", True),
            ("later passes: median", "pass median", "s", True),
            ("later passes: longest (a pass in which objects come due)", "pass max", "s", True),
            ("passes seen", "passes", "", False),
        ], c, names)
    if "A" not in phases:
        return
    a = phase_a(work, entries)
    table("(A) 24 ports every 10 s; pass times from the fourth pass on", [
        ("dropped dot1qPvid: rows up, named, loaded, fewest in a pass (of 24)", "drop rows", "", False),
        ("dropped dot1qPvid: median pass time", "drop pass", "s", True),
        ("nothing dropped: median pass time", "clean pass", "s", True),
        ("dropped / nothing dropped", "drop ratio", "x", False),
        ("first GETNEXT 7 s late: rows up and named, fewest in a pass (of 24)", "slow rows", "", False),
        ("first GETNEXT 7 s late: median pass time", "slow pass", "s", True),
        ("passes seen (dropped, late)", "drop passes", "", False),
    ], a, names)
    if "B" not in phases:
        return
    b = phase_b(work, entries)
    table("(B) forwarding tables (passes counted from 1; '-': not within the passes seen)", [
        ("5,000 rows, a stray answer: pass of the last row's MAC on port 24", "big mac", "", False),
        ("5,000 rows, a stray answer: pass of the first black-list alert", "big alert", "", False),
        ("  passes seen", "big passes", "", False),
        ("3,000 grown to 7,000: passes after the growth to the last row's MAC", "grow mac", "", False),
        ("3,000 grown to 7,000: passes after the growth to the alert", "grow alert", "", False),
        ("  passes seen after the growth", "grow passes", "", False),
        ("wrapping agent: passes with a row showing no MAC", "wrap empty", "", False),
        ("  of the passes from the second on", "wrap passes", "", False),
    ], b, names)


if __name__ == "__main__":
    main()

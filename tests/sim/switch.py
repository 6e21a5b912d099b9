#!/usr/bin/python3
"""pass_persist back-end of the simulated switch.

Usage (from snmpd.conf): pass_persist ROOT /usr/bin/python3 switch.py ROOT FIXTURE LOG
Serves the objects of the JSON fixture that lie below ROOT and appends every request to LOG.
The fixture format is described in README.md beside this file.
"""
import bisect
import json
import os
import re
import sys
import time

WRAP = 1 << 32
STARTED = time.monotonic()
IF = (1, 3, 6, 1, 2, 1, 2, 2, 1)
IFX = (1, 3, 6, 1, 2, 1, 31, 1, 1, 1)
FDB = (1, 3, 6, 1, 2, 1, 17, 4, 3, 1)
IF_NUMBER = (1, 3, 6, 1, 2, 1, 2, 1, 0)
VLAN_EGRESS = (1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 2, 1, 4, 0)
VLAN_NAME = (1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 3, 1, 1)
PVID = (1, 3, 6, 1, 2, 1, 17, 7, 1, 4, 5, 1, 1)
ADMIN = IF + (7,)
OPER = IF + (8,)
CLEARING = ((1, 3, 6, 1, 4, 1, 171, 10, 94, 89, 89, 1, 2, 0),
            (1, 3, 6, 1, 4, 1, 171, 12, 1, 2, 11, 1, 0))

COUNTERS = {
    'inOctets': IF + (10,), 'inUcastPkts': IF + (11,), 'inNUcastPkts': IF + (12,),
    'inErrors': IF + (14,), 'outOctets': IF + (16,), 'outUcastPkts': IF + (17,),
    'outNUcastPkts': IF + (18,), 'outErrors': IF + (20,),
    'inMulticastPkts': IFX + (2,), 'inBroadcastPkts': IFX + (3,),
    'outMulticastPkts': IFX + (4,), 'outBroadcastPkts': IFX + (5,),
}


def parse_oid(text):
    try:
        return tuple(int(part) for part in text.strip().strip('.').split('.'))
    except ValueError:
        return None


def oid_text(oid):
    return '.'.join(str(part) for part in oid)


def octets(data):
    """pass_persist's hex form of an octet string."""
    if isinstance(data, str):
        data = data.encode('utf-8')
    return ' '.join('%02x' % byte for byte in data)


def mac_bytes(text):
    parts = [p for p in re.split(r'[^0-9A-Fa-f]+', text) if p]
    if len(parts) == 1 and len(parts[0]) == 12:
        parts = [parts[0][i:i + 2] for i in range(0, 12, 2)]
    if len(parts) != 6:
        raise ValueError('bad MAC address: %r' % text)
    return bytes(int(p, 16) for p in parts)


class Counter:
    """A counter that answers its n-th GET (n = 0, 1, ...) from a list of values or base + step * n,
    plus `rate` for every second the back-end has run (a counter that moves with the clock)."""

    def __init__(self, spec, default_step):
        if isinstance(spec, (int, float)):
            spec = {'base': spec}
        elif isinstance(spec, list):
            spec = {'values': spec}
        self.values = [int(v) for v in spec.get('values', [])]
        self.base = int(spec.get('base', 0))
        self.step = int(spec.get('step', 0 if self.values else default_step))
        self.rate = float(spec.get('rate', 0))
        self.key = (tuple(self.values), self.base, self.step, self.rate)

    def value(self, n):
        timed = int(self.rate * (time.monotonic() - STARTED))
        if n < len(self.values):
            return (self.values[n] + timed) % WRAP
        if self.values:
            return (self.values[-1] + self.step * (n - len(self.values) + 1) + timed) % WRAP
        return (self.base + self.step * n + timed) % WRAP


class Switch:
    def __init__(self, root, fixture_path, log_path):
        self.root = root
        self.fixture_path = fixture_path
        self.log = open(log_path, 'a', buffering=1)
        self.stamp = None
        self.fixture = {}
        self.objects = {}
        self.keys = []
        self.gets = {}       # counter OID -> (counter key, number of GETs so far)
        self.overrides = {}  # OID -> (fixture value when set, value set)
        self.endless = []    # (column OID, type, rows before it starts again or None)
        self.wraps = []      # columns whose last row is followed by their first one
        self.strays = []     # (column OID, row after which it answers column.0, times)
        self.strays_given = {}
        self.load()

    # --- fixture -----------------------------------------------------------------------
    def load(self):
        try:
            st = os.stat(self.fixture_path)
            stamp = (st.st_mtime_ns, st.st_ino, st.st_size)
            if stamp == self.stamp:
                return
            with open(self.fixture_path, encoding='utf-8') as f:
                fixture = json.load(f)
            objects = self.build(fixture)
            endless = [(parse_oid(e['column']), e.get('type', 'octet'), e.get('loop'))
                       for e in fixture.get('endless', [])]
            wraps = [parse_oid(c) for c in fixture.get('wrap', [])]
            strays = [(parse_oid(e['column']), int(e['after']), int(e.get('times', 1)))
                      for e in fixture.get('stray', [])]
            if any(column is None for column, _, _ in endless + strays) or None in wraps:
                raise ValueError('bad endless, wrap or stray column')
        except (OSError, ValueError, TypeError, KeyError, AttributeError) as e:
            sys.stderr.write('error fixture not loaded: %s\n' % e)
            return
        self.stamp, self.fixture = stamp, fixture
        self.objects = {oid: v for oid, v in objects.items() if oid[:len(self.root)] == self.root}
        self.keys = sorted(self.objects)
        self.endless = [e for e in endless if e[0][:len(self.root)] == self.root]
        self.wraps, self.strays, self.strays_given = wraps, strays, {}
        for oid, (fixture_value, value) in list(self.overrides.items()):
            current = self.objects.get(oid)
            if current is not None and current[1] == fixture_value:
                self.objects[oid] = (current[0], value)
            else:
                del self.overrides[oid]

    def build(self, fx):
        objects = {IF_NUMBER: ('integer', len(fx.get('ports', {})))}
        ports = {int(k): v for k, v in fx.get('ports', {}).items()}
        for i, p in ports.items():
            admin = int(p.get('admin', 1))
            objects[IF + (1, i)] = ('integer', i)
            objects[IF + (2, i)] = ('octet', octets(p.get('descr', 'Port %d' % i)))
            objects[IF + (5, i)] = ('gauge', int(p.get('speed', 100000000)))
            objects[ADMIN + (i,)] = ('integer', admin)
            objects[OPER + (i,)] = ('integer', int(p.get('oper', admin)))
            objects[IFX + (1, i)] = ('octet', octets(p.get('name', 'port%d' % i)))
            objects[PVID + (i,)] = ('gauge', int(p.get('pvid', 1)))
            specs = p.get('counters', {})
            unknown = set(specs) - set(COUNTERS)
            if unknown:
                raise ValueError('unknown counters %s' % sorted(unknown))
            for name, column in COUNTERS.items():
                objects[column + (i,)] = ('counter', Counter(specs.get(name, 0), int(p.get('step', 0))))
        for entry in fx.get('fdb', []):
            mac = mac_bytes(entry['mac'])
            objects[FDB + (1,) + tuple(mac)] = ('octet', octets(mac))
            objects[FDB + (2,) + tuple(mac)] = ('integer', int(entry['port']))
            objects[FDB + (3,) + tuple(mac)] = ('integer', int(entry.get('status', 3)))
        vlans = fx.get('vlans', [{'vid': 1, 'name': 'default', 'ports': sorted(ports)}])
        width = max([1] + list(ports) + [port for v in vlans for port in v.get('ports', [])])
        for v in vlans:
            vid, bitmap = int(v['vid']), bytearray(int(v.get('octets', (width + 7) // 8)))
            for port in v.get('ports', []):
                if 1 <= port <= len(bitmap) * 8:
                    bitmap[(port - 1) // 8] |= 0x80 >> ((port - 1) % 8)
            objects[VLAN_NAME + (vid,)] = ('octet', octets(v.get('name', '')))
            objects[VLAN_EGRESS + (vid,)] = ('octet', octets(bytes(bitmap)))
        for oid in CLEARING:
            objects[oid] = ('integer', 0)
        return objects

    # --- requests ----------------------------------------------------------------------
    def value(self, oid, is_get):
        """The answer lines for one object; a GET of a counter moves it on."""
        kind, value = self.objects[oid]
        if isinstance(value, Counter):
            key, n = self.gets.get(oid, (None, 0))
            if key != value.key:
                n = 0
            if is_get:
                self.gets[oid] = (value.key, n + 1)
            value = value.value(n)
        return '.%s\n%s\n%s' % (oid_text(oid), kind, value)

    def get(self, oid):
        return self.value(oid, True) if oid in self.objects else 'NONE'

    def getnext(self, oid):
        for column, kind, loop in self.endless:
            if oid[:len(column)] == column:
                row = oid[len(column)] if len(oid) > len(column) else 0
                row = row + 1 if loop is None or row < loop else 1
                value = row if kind == 'integer' else octets('row %d' % row)
                return '.%s\n%s\n%s' % (oid_text(column + (row,)), kind, value)
        for column, after, times in self.strays:
            first = bisect.bisect_left(self.keys, column)
            row = first + after - 1
            if after > 0 and row < len(self.keys) and self.keys[row] == oid and oid[:len(column)] == column \
                    and self.strays_given.get(column, 0) < times:
                self.strays_given[column] = self.strays_given.get(column, 0) + 1
                kind, value = self.value(self.keys[row], False).split('\n')[1:]
                return '.%s\n%s\n%s' % (oid_text(column + (0,)), kind, value)
        pos = bisect.bisect_right(self.keys, oid)
        for column in self.wraps:
            leaves = pos >= len(self.keys) or self.keys[pos][:len(column)] != column
            if oid[:len(column)] == column and leaves:
                first = bisect.bisect_left(self.keys, column)
                if first < len(self.keys) and self.keys[first][:len(column)] == column:
                    pos = first
        return self.value(self.keys[pos], False) if pos < len(self.keys) else 'NONE'

    def set(self, oid, typed_value):
        kind, _, text = typed_value.partition(' ')
        if not self.fixture.get('writable', True) or (oid[:-1] != ADMIN and oid not in CLEARING) \
                or oid not in self.objects:
            return 'not-writable'
        if kind != 'integer':
            return 'wrong-type'
        value = int(text)
        if oid in CLEARING:
            self.objects[oid] = ('integer', value)
            return 'DONE'
        if value not in (1, 2):
            return 'wrong-value'
        self.assign(oid, value)
        if self.fixture.get('adminSetsOper', True):
            self.assign(OPER + oid[-1:], value)
        return 'DONE'

    def assign(self, oid, value):
        fixture_value = self.overrides.get(oid, (self.objects[oid][1],))[0]
        self.overrides[oid] = (fixture_value, value)
        self.objects[oid] = ('integer', value)

    def serve(self, stdin, stdout):
        for line in stdin:
            command = line.strip()
            if not command:
                continue  # snmpd sends an empty line after each set
            if command == 'PING':
                answer = 'PONG'
            else:
                oid_line = stdin.readline().strip()
                value_line = stdin.readline().strip() if command == 'set' else ''
                self.log.write(' '.join(filter(None, [command, oid_line.lstrip('.'), value_line])) + '\n')
                self.load()
                time.sleep(float(self.fixture.get('delay', 0)))
                oid = parse_oid(oid_line)
                if oid is None:
                    answer = 'NONE' if command != 'set' else 'not-writable'
                elif command == 'get':
                    answer = self.get(oid)
                elif command == 'getnext':
                    answer = self.getnext(oid)
                elif command == 'set':
                    answer = self.set(oid, value_line)
                else:
                    answer = 'NONE'
            stdout.write(answer + '\n')
            stdout.flush()


if __name__ == '__main__':
    root_arg, fixture_arg, log_arg = sys.argv[1:4]
    # snmpd reads our stderr as answers: errors and tracebacks go to the log instead.
    sys.stderr = open(log_arg, 'a', buffering=1)
    Switch(parse_oid(root_arg), fixture_arg, log_arg).serve(sys.stdin, sys.stdout)

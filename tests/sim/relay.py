#!/usr/bin/python3
"""UDP relay in front of the simulated switch's snmpd: an agent that drops some requests.

Usage: relay.py ADDRESS AGENT_PORT FIXTURE LOG [ANSWERS]
Listens on ADDRESS:161 and hands every request datagram to snmpd on ADDRESS:AGENT_PORT, and its
answers back, except as the fixture's "drop", "lose", "loss", "late" and "silentFrom" keys say
(README.md beside this file). It reads no more of a request than its PDU type and variable names. With ANSWERS,
every answer it hands back is written there as the time (seconds since the epoch) and the
variable names of its request.
"""
import heapq
import json
import os
import random
import selectors
import socket
import sys
import time

PDU_NAMES = {0xA0: 'GET', 0xA1: 'GETNEXT', 0xA3: 'SET', 0xA5: 'GETBULK'}
IDLE_SECONDS = 60  # a client's socket to the agent outlives its last request this long


def tlv(data, pos):
    """Tag, start and end of the value of the BER element at pos."""
    tag, length = data[pos], data[pos + 1]
    pos += 2
    if length & 0x80:
        count = length & 0x7F
        length = int.from_bytes(data[pos:pos + count], 'big')
        pos += count
    return tag, pos, pos + length


def elements(data, start, end):
    while start < end:
        tag, value, start = tlv(data, start)
        yield tag, value, start


def oid_of(octets):
    parts, value = [octets[0] // 40, octets[0] % 40], 0
    for byte in octets[1:]:
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            parts.append(value)
            value = 0
    return tuple(parts)


def request(data):
    """The PDU name and variable names of a v1/v2c message, or None."""
    try:
        _, start, end = tlv(data, 0)
        pdu_tag, start, end = list(elements(data, start, end))[2]
        _, start, end = list(elements(data, start, end))[3]
        names = []
        for _, bind, bind_end in elements(data, start, end):
            _, name, name_end = next(elements(data, bind, bind_end))
            names.append(oid_of(data[name:name_end]))
        return PDU_NAMES.get(pdu_tag, 'PDU%02X' % pdu_tag), names
    except (IndexError, StopIteration):
        return None


def request_id(data):
    """The request-id of a v1/v2c message, the same in a request and its answer, or None."""
    try:
        _, start, end = tlv(data, 0)
        _, start, end = list(elements(data, start, end))[2]
        _, value, value_end = next(elements(data, start, end))
        return int.from_bytes(data[value:value_end], 'big', signed=True)
    except (IndexError, StopIteration):
        return None


def parse_oid(text):
    return tuple(int(part) for part in str(text).strip('.').split('.'))


def below(name, prefix):
    return name[:len(prefix)] == prefix


class Rules:
    def __init__(self, path):
        self.path, self.stamp = path, None
        self.drop, self.late, self.silent_from, self.silent = [], {}, None, False
        self.lose, self.loss, self.chance = [], {}, random.Random()

    def load(self):
        try:
            st = os.stat(self.path)
            stamp = (st.st_mtime_ns, st.st_ino, st.st_size)
            if stamp == self.stamp:
                return
            with open(self.path, encoding='utf-8') as f:
                fixture = json.load(f)
            drop = [parse_oid(p) for p in fixture.get('drop', [])]
            late = {parse_oid(e['oid']): float(e['seconds']) for e in fixture.get('late', [])}
            silent_from = fixture.get('silentFrom')
            silent_from = parse_oid(silent_from) if silent_from else None
            # [oid, requests still let through, requests still to lose]
            lose = [[parse_oid(e['oid']), int(e.get('after', 0)), int(e.get('times', 1))]
                    for e in fixture.get('lose', [])]
            loss = {k: float(v) for k, v in fixture.get('loss', {}).items()}
        except (OSError, ValueError, TypeError, KeyError, AttributeError):
            return
        self.stamp, self.drop, self.late, self.silent_from = stamp, drop, late, silent_from
        self.lose, self.loss = lose, loss
        self.chance.seed(loss.get('seed', 0))
        self.silent = False

    def lost(self, pdu, names):
        """Whether a request is one of the fixture's lost ones, or lost at random."""
        for entry in self.lose:
            if any(below(n, entry[0]) for n in names):
                if entry[1] > 0:
                    entry[1] -= 1
                elif entry[2] > 0:
                    entry[2] -= 1
                    return True
        return self.chance.random() < self.loss.get('requests', 0)

    def answer_lost(self):
        self.load()
        return self.chance.random() < self.loss.get('answers', 0)

    def verdict(self, pdu, names):
        """None to drop the request, else the seconds it waits before it goes on."""
        self.load()
        if self.silent_from and any(below(n, self.silent_from) for n in names):
            self.silent = True
        if self.silent or any(below(n, p) for n in names for p in self.drop) or self.lost(pdu, names):
            return None
        if pdu == 'GETNEXT' and len(names) == 1:
            return self.late.get(names[0], 0)
        return 0


def forward(upstream, data):
    try:
        upstream.send(data)
    except OSError:
        pass  # the agent is not up (yet): the request goes unanswered


def main():
    address, agent_port, fixture, log_path = sys.argv[1:5]
    agent = (address, int(agent_port))
    log = open(log_path, 'a', buffering=1)
    answers = open(sys.argv[5], 'a', buffering=1) if len(sys.argv) > 5 else None
    asked = {}  # request-id -> variable names, while ANSWERS is written
    rules = Rules(fixture)
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.bind((address, 161))
    chooser = selectors.DefaultSelector()
    chooser.register(listener, selectors.EVENT_READ)
    clients = {}   # client address -> [socket to the agent, time of its last request]
    waiting = []   # (due, sequence, socket to the agent, datagram)
    sequence = 0
    while True:
        now = time.monotonic()
        while waiting and waiting[0][0] <= now:
            _, _, upstream, data = heapq.heappop(waiting)
            forward(upstream, data)
        for client, (upstream, last) in list(clients.items()):
            if now - last > IDLE_SECONDS and not any(w[2] is upstream for w in waiting):
                chooser.unregister(upstream)
                upstream.close()
                del clients[client]
        timeout = max(0.0, waiting[0][0] - now) if waiting else 1.0
        for key, _ in chooser.select(timeout):
            if key.fileobj is not listener:
                try:
                    answer = key.fileobj.recv(65535)
                    if rules.answer_lost():
                        log.write('lost answer\n')
                    else:
                        listener.sendto(answer, key.data)
                        names = asked.get(request_id(answer)) if answers else None
                        if names:
                            answers.write('%.3f %s\n' % (time.time(), ' '.join('.'.join(map(str, n)) for n in names)))
                except OSError:
                    pass
                continue
            data, client = listener.recvfrom(65535)
            parsed = request(data)
            delay = rules.verdict(*parsed) if parsed else 0
            if delay is None:
                log.write('dropped %s %s\n' % (parsed[0], ' '.join('.'.join(map(str, n)) for n in parsed[1])))
                continue
            if answers and parsed:
                asked[request_id(data)] = parsed[1]
                if len(asked) > 10000:
                    asked.clear()
            if client not in clients:
                upstream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                upstream.connect(agent)
                chooser.register(upstream, selectors.EVENT_READ, client)
                clients[client] = [upstream, now]
            clients[client][1] = now
            if delay > 0:
                sequence += 1
                heapq.heappush(waiting, (now + delay, sequence, clients[client][0], data))
            else:
                forward(clients[client][0], data)


if __name__ == '__main__':
    main()

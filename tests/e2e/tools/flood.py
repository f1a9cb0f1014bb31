#!/usr/bin/env python3
"""A stranger on the online lab's network, against the host at HOST:PORT for
SECONDS: from each of the addresses FIRST .. FIRST+COUNT-1 (its own, on its
interface), PER_SECOND ENet connect commands a second, each from a new port
and never finished; and from NOISE_FROM, random datagrams as fast as it can
send them (or NOISE_PER_SECOND a second when that is above 0). Ends by itself.

usage: flood.py HOST PORT FIRST COUNT PER_SECOND SECONDS NOISE_FROM NOISE_PER_SECOND
"""
import ipaddress
import os
import random
import socket
import struct
import sys
import time


def connect_datagram(connect_id):
    # ENet's header: no peer yet (0xFFF) with the sender's time flag, the
    # time; the connect command with its acknowledge flag on channel 0xFF,
    # sequence 1; then peer 0, sessions 0xFF, MTU 1392, window 32768, two
    # channels, no bandwidth limits, throttle 5000/2/2, connect id, data 0.
    return (struct.pack(">HH", 0x8FFF, random.getrandbits(16)) +
            struct.pack(">BBH", 0x82, 0xFF, 1) +
            struct.pack(">HBBIIIIIIIIII", 0, 0xFF, 0xFF, 1392, 32768, 2, 0, 0, 5000, 2, 2,
                        connect_id, 0))


def noise(host, port, source, per_second, end):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((source, 0))
    s.setblocking(False)
    sent = 0
    start = time.monotonic()
    while time.monotonic() < end:
        for _ in range(64):
            try:
                s.sendto(os.urandom(random.randint(8, 200)), (host, port))
                sent += 1
            except (BlockingIOError, OSError):
                pass
        if per_second > 0:
            ahead = sent / per_second - (time.monotonic() - start)
            if ahead > 0:
                time.sleep(ahead)
    print("flood: %d random datagrams" % sent, file=sys.stderr)


def connects(host, port, first, count, per_second, end):
    addresses = [str(ipaddress.ip_address(first) + i) for i in range(count)]
    period = 1.0 / per_second
    start = time.monotonic()
    sent = 0
    n = 0
    while time.monotonic() < end:
        n += 1
        for i, address in enumerate(addresses):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                s.bind((address, 0))
                s.sendto(connect_datagram(random.getrandbits(32)), (host, port))
                sent += 1
            except OSError:
                pass
            finally:
                s.close()
            # The addresses spread over the period.
            pause = start + (n - 1) * period + (i + 1) * period / count - time.monotonic()
            if pause > 0:
                time.sleep(pause)
    print("flood: %d connects from %d addresses" % (sent, count), file=sys.stderr)


def main():
    if len(sys.argv) != 9:
        print(__doc__, file=sys.stderr)
        return 2
    host, port = sys.argv[1], int(sys.argv[2])
    first, count, per_second = sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
    end = time.monotonic() + float(sys.argv[6])
    noise_from, noise_per_second = sys.argv[7], float(sys.argv[8])
    child = os.fork()
    if child == 0:
        try:
            noise(host, port, noise_from, noise_per_second, end)
        finally:
            os._exit(0)
    try:
        connects(host, port, first, count, per_second, end)
    finally:
        os.waitpid(child, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Measures whether a link keeps the order of datagrams.

  udp_order.py receive PORT COUNT READY_FILE   waits (10 s at most, 2 s after
      the last datagram) for COUNT numbered datagrams on PORT; creates
      READY_FILE once it listens; prints "received R out-of-order O
      duplicated D": O counts the first copies of numbers that came after a
      higher number had come
  udp_order.py send ADDRESS PORT COUNT GAP_MS   sends datagrams 0..COUNT-1,
      GAP_MS apart (ADDRESS IPv4 or IPv6)
"""
import socket
import sys
import time


def receive(port, count, ready):
    # IPv6 and IPv4 on one socket where the machine has IPv6, else IPv4.
    try:
        sock = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
        sock.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
        sock.bind(("::", port))
    except OSError:
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind(("0.0.0.0", port))
    open(ready, "w").close()
    seen = set()
    highest = -1
    late = duplicated = 0
    deadline = time.monotonic() + 10
    end = deadline
    while len(seen) < count:
        left = end - time.monotonic()
        if left <= 0:
            break
        sock.settimeout(left)
        try:
            data = sock.recv(64)
        except socket.timeout:
            break
        try:
            number = int(data.decode("ascii"))
        except ValueError:
            continue
        if number in seen:
            duplicated += 1
            continue
        seen.add(number)
        if number < highest:
            late += 1
        highest = max(highest, number)
        end = min(deadline, time.monotonic() + 2)
    print(f"received {len(seen)} out-of-order {late} duplicated {duplicated}")


def send(address, port, count, gap_ms):
    family = socket.AF_INET6 if ":" in address else socket.AF_INET
    sock = socket.socket(family, socket.SOCK_DGRAM)
    start = time.monotonic()
    for number in range(count):
        wait = start + number * gap_ms / 1000 - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        try:
            sock.sendto(str(number).encode("ascii"), (address, port))
        except OSError:
            pass  # the lab's loss rule refuses some sends outright


def main(argv):
    if len(argv) == 5 and argv[1] == "receive":
        receive(int(argv[2]), int(argv[3]), argv[4])
    elif len(argv) == 6 and argv[1] == "send":
        send(argv[2], int(argv[3]), int(argv[4]), float(argv[5]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

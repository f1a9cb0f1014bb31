#!/usr/bin/env python3
"""Another local user squatting the game's single-instance names: binds the
abstract socket name anyone could take, and where given, makes the per-user
folder first (open to all) and listens on the socket the game would make
there. Counts the connections it receives until its time is up.
It ends early once a file named <ready file>.stop appears.
usage: squatter.py <owner uid> <lock name> <folder or ""> <result file> <seconds> <ready file>"""
import os
import socket
import sys
import time

owner, name, folder, result, seconds, ready = sys.argv[1:7]
listeners = []
abstract = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
try:
    abstract.bind(b"\0" + ("instance-lock/%s/%s" % (owner, name)).encode())
    abstract.listen(4)
    listeners.append(abstract)
except OSError as error:
    # Taken already (by an older build's game, say): squatted all the same.
    print("abstract name not bound: %s" % error, file=sys.stderr)
if folder:
    os.mkdir(folder)
    os.chmod(folder, 0o777)
    hashed = 1469598103934665603
    for byte in name.encode():
        hashed = ((hashed ^ byte) * 1099511628211) % (1 << 64)
    inside = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    inside.bind(os.path.join(folder, "instance-%016x.sock" % hashed))
    inside.listen(4)
    listeners.append(inside)
for s in listeners:
    s.settimeout(0.05)
open(ready, "w").close()
received = 0
end = time.monotonic() + float(seconds)
while time.monotonic() < end and not os.path.exists(ready + ".stop"):
    for s in listeners:
        try:
            peer, _ = s.accept()
            received += 1
            peer.close()
        except OSError:
            pass
with open(result, "w") as out:
    out.write("%d\n" % received)

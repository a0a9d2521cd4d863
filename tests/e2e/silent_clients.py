#!/usr/bin/python3
"""Holds COUNT connections open on a local socket without ever sending a byte, opening a new one
for every one the server closes, until SECONDS have passed or it is told to end (SIGTERM). Prints
"holding COUNT" once that many are open at the same time, and, at the end, how many it opened.

    silent_clients.py unix PATH COUNT SECONDS
    silent_clients.py tcp PORT COUNT SECONDS      (127.0.0.1)
"""

import errno
import selectors
import signal
import socket
import sys
import time


def main():
    kind, where, count, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
    family, address = (socket.AF_UNIX, where) if kind == "unix" else (socket.AF_INET, ("127.0.0.1", int(where)))
    until = time.monotonic() + seconds
    ending = []
    signal.signal(signal.SIGTERM, lambda *_: ending.append(True))
    chooser = selectors.DefaultSelector()
    opened = 0
    told = False

    def open_one():
        nonlocal opened
        s = socket.socket(family, socket.SOCK_STREAM)
        s.setblocking(False)
        code = s.connect_ex(address)
        if code not in (0, errno.EINPROGRESS):
            s.close()  # a full queue: tried again on the next round
            return False
        chooser.register(s, selectors.EVENT_READ)
        opened += 1
        return True

    while not ending and time.monotonic() < until:
        while len(chooser.get_map()) < count and open_one():
            pass
        if not told and len(chooser.get_map()) >= count:
            print(f"holding {count}", flush=True)
            told = True
        for key, _ in chooser.select(timeout=0.05):
            # Readable: the server closed it (silent clients are never answered).
            chooser.unregister(key.fileobj)
            key.fileobj.close()
    print(f"opened {opened}", flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The MIDI events of the Ardour end-to-end test, as ardour_tarvo.py takes them
("seconds:status:data1:data2,...", data2 -1 for two-byte messages), and as a standard MIDI
file for tarvo-host (format 0, 480 ticks per beat at the default 120 beats per minute: 960
ticks per second, so times in whole milliseconds land on the same samples).

usage: events.py chord                      C4 E4 G4 from 0.2 s to 1.7 s
       events.py change COUNT EVERY SWITCH  C4 struck COUNT times from 0.2 s, every EVERY s
                                            for half of it; program 2 (index 1) at SWITCH s
       events.py smf "EVENTS" OUT.mid"""
import struct
import sys


def chord():
    on = ["0.2:0x90:%d:100" % n for n in (60, 64, 67)]
    off = ["1.7:0x80:%d:0" % n for n in (60, 64, 67)]
    return ",".join(on + off)


def change(count, every, switch):
    ev = ["%.3f:0xC0:1:-1" % switch]
    for k in range(count):
        t = 0.2 + k * every
        ev += ["%.3f:0x90:60:100" % t, "%.3f:0x80:60:0" % (t + every / 2.0)]
    return ",".join(ev)


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def smf(events, path):
    parsed = []
    for e in events.split(","):
        t, status, d1, d2 = e.split(":")
        parsed.append((round(float(t) * 960), int(status, 0), int(d1, 0), int(d2, 0)))
    parsed.sort(key=lambda e: e[0])
    track, last = bytearray(), 0
    for tick, status, d1, d2 in parsed:
        track += vlq(tick - last) + bytes([status, d1] + ([d2] if d2 >= 0 else []))
        last = tick
    track += vlq(0) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track)


if __name__ == "__main__":
    if sys.argv[1:2] == ["chord"]:
        print(chord())
    elif sys.argv[1:2] == ["change"] and len(sys.argv) == 5:
        print(change(int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])))
    elif sys.argv[1:2] == ["smf"] and len(sys.argv) == 4:
        smf(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)

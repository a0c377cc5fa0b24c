#!/usr/bin/env python3
"""Checks which notes sound in a rendered WAV file (PCM or float, any channel count), with
the Python standard library only.

usage: wav_notes.py chord FILE.wav --from S --to S --notes 60,64,67 [--absent 61,66] [--min-rms R]
       wav_notes.py change FILE.wav --note 60 --first S --every S --count N --switch S

chord: each note of --notes must stand out in the spectrum of the stretch: its power at its
fundamental (equal temperament, A4 = 440 Hz) at least 20 times the power a quarter tone
above and below, and at least 1/1000 of the strongest note's. Each note of --absent must
stay below 1/100 of the weakest sounding one. The stretch's RMS level must reach --min-rms.

change: the note is struck N times, from --first every --every seconds, and a program that
plays it an octave higher is selected at --switch. Each strike sounds either at its own
pitch (its fundamental has power) or an octave up (nothing at its fundamental, below 1/1000
of the octave's power). Every strike before the switch must be at its own pitch; from some
strike after it on, every strike must be an octave up. Prints when the change was heard.

Prints what it measured; exits 1 when a check fails, 2 when the file cannot be read."""
import argparse
import math
import struct
import sys


def read_wav(path):
    """(rate, channels, frames as a list of per-frame sums of the channels)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF WAVE file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate = struct.unpack_from("<HHI", body, 0)
            bits = struct.unpack_from("<H", body, 14)[0]
            if tag == 0xFFFE and len(body) >= 26:
                tag = struct.unpack_from("<H", body, 24)[0]  # the sub-format's first two bytes
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if not fmt or samples is None:
        raise ValueError("no fmt or data chunk")
    tag, channels, rate, bits = fmt
    width = bits // 8
    count = len(samples) // width
    if tag == 3 and bits == 32:
        values = struct.unpack_from("<%df" % count, samples)
    elif tag == 3 and bits == 64:
        values = struct.unpack_from("<%dd" % count, samples)
    elif tag == 1 and bits == 16:
        values = [v / 32768.0 for v in struct.unpack_from("<%dh" % count, samples)]
    elif tag == 1 and bits == 32:
        values = [v / 2147483648.0 for v in struct.unpack_from("<%di" % count, samples)]
    elif tag == 1 and bits == 24:
        values = [int.from_bytes(samples[i:i + 3], "little", signed=True) / 8388608.0 for i in range(0, count * 3, 3)]
    else:
        raise ValueError("unsupported sample format %d with %d bits" % (tag, bits))
    frames = [sum(values[i:i + channels]) for i in range(0, len(values) - channels + 1, channels)]
    return rate, channels, frames


def power(x, rate, freq):
    """Power of the Hann-windowed stretch x at freq (Goertzel)."""
    n = len(x)
    coeff = 2.0 * math.cos(2.0 * math.pi * freq / rate)
    s1 = s2 = 0.0
    for i, v in enumerate(x):
        w = 0.5 - 0.5 * math.cos(2.0 * math.pi * i / (n - 1))
        s0 = v * w + coeff * s1 - s2
        s2, s1 = s1, s0
    return s1 * s1 + s2 * s2 - coeff * s1 * s2


def note_freq(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def chord(a, rate, channels, frames):
    x = frames[int(a.start * rate):int(a.end * rate)]
    if len(x) < rate // 10:
        print("wav_notes: %s: the stretch %.3f..%.3f s is not in the file (%.3f s long)" %
              (a.wav, a.start, a.end, len(frames) / rate))
        return 1
    rms = math.sqrt(sum(v * v for v in x) / len(x)) / channels
    notes = [int(n) for n in a.notes.split(",") if n]
    absent = [int(n) for n in a.absent.split(",") if n]
    quarter = 2.0 ** (0.5 / 12.0)
    ok = rms >= a.min_rms
    print("wav_notes: %s %.3f..%.3f s: %d Hz, %d channels, RMS %.4f%s" %
          (a.wav, a.start, a.end, rate, channels, rms, "" if rms >= a.min_rms else " (below %.4f)" % a.min_rms))
    sounding = {}
    for n in notes:
        f = note_freq(n)
        p, below, above = power(x, rate, f), power(x, rate, f / quarter), power(x, rate, f * quarter)
        sounding[n] = p
        stands = p >= 20.0 * max(below, above)
        ok = ok and stands
        print("  note %3d (%7.2f Hz): power %.3g, a quarter tone off %.3g / %.3g%s" %
              (n, f, p, below, above, "" if stands else "  <- does not stand out"))
    strongest = max(sounding.values()) if sounding else 0.0
    weakest = min(sounding.values()) if sounding else 0.0
    for n, p in sounding.items():
        if p < strongest / 1000.0:
            ok = False
            print("  note %d is too weak beside the strongest" % n)
    for n in absent:
        p = power(x, rate, note_freq(n))
        quiet = p < weakest / 100.0
        ok = ok and quiet
        print("  absent %3d (%7.2f Hz): power %.3g%s" % (n, note_freq(n), p, "" if quiet else "  <- sounds"))
    return 0 if ok else 1


def change(a, rate, channels, frames):
    f = note_freq(a.note)
    seen = ""
    for k in range(a.count):
        t = a.first + k * a.every
        # The middle of the strike, clear of its attack and release.
        x = frames[int((t + 0.15 * a.every) * rate):int((t + 0.4 * a.every) * rate)]
        if len(x) < rate // 20:
            print("wav_notes: %s: strike %d at %.2f s is not in the file" % (a.wav, k, t))
            return 1
        own, octave = power(x, rate, f), power(x, rate, 2.0 * f)
        seen += "H" if own < octave / 1000.0 else "L"
    print("wav_notes: %s: strikes every %.2f s from %.2f s, program switch at %.2f s:" % (a.wav, a.every, a.first, a.switch))
    print("  " + seen + "  (L own pitch, H an octave up)")
    before = [i for i in range(a.count) if a.first + i * a.every < a.switch]
    if "H" in "".join(seen[i] for i in before):
        print("  the octave sounded before the program was switched")
        return 1
    last_low = seen.rfind("L")
    if last_low == a.count - 1:
        print("  the switched program was never heard")
        return 1
    heard = a.first + (last_low + 1) * a.every
    print("  the switched program is heard from the strike at %.2f s on (%.2f s of audio after the switch)" %
          (heard, heard - a.switch))
    return 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="command", required=True)
    c = sub.add_parser("chord")
    c.add_argument("wav")
    c.add_argument("--from", dest="start", type=float, required=True)
    c.add_argument("--to", dest="end", type=float, required=True)
    c.add_argument("--notes", required=True)
    c.add_argument("--absent", default="")
    c.add_argument("--min-rms", type=float, default=0.01)
    s = sub.add_parser("change")
    s.add_argument("wav")
    s.add_argument("--note", type=int, required=True)
    s.add_argument("--first", type=float, required=True)
    s.add_argument("--every", type=float, required=True)
    s.add_argument("--count", type=int, required=True)
    s.add_argument("--switch", type=float, required=True)
    a = ap.parse_args()
    try:
        rate, channels, frames = read_wav(a.wav)
    except (OSError, ValueError, struct.error) as e:
        print("wav_notes: cannot read %s: %s" % (a.wav, e))
        return 2
    return chord(a, rate, channels, frames) if a.command == "chord" else change(a, rate, channels, frames)


if __name__ == "__main__":
    sys.exit(main())

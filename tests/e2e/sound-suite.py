#!/usr/bin/env python3
"""The sound suite: a few short programs that together reach every module and mode of the
plug-in, for the end-to-end tests to render on every build.

  sound-suite.py list
      one line per program: name, note list, seconds (separated by "|")
  sound-suite.py write <base bank chunk> <out folder> <tuning file as the plug-in sees it>
      writes <out folder>/<name>.chunk for every program and the tuning file suite.tun

Each program is the plug-in's own bank chunk (saved by `tarvo-host chunk save` from a fresh
plug-in) with some parameter values replaced. A parameter-set block holds one field per
parameter, in parameter order: one little-endian word for numbers and switches, a length
word and a NUL-padded text for enumerations and texts, a count and floats for arrays.
Enumerations are stored by their item text. The layouts below say which kind each field of
an edited block is; a block that does not match its layout in size stops the script, so a
changed part is noticed here rather than written wrongly.
"""

import os
import struct
import sys

# Field kinds: i = one word, t = text form, a = float array.
LAYOUTS = {
    # TarvoGlo_c: version, programme name, volume, key-follow centre, 24 matrix sources,
    # 24 amounts, 24 destinations, then the global sound rows 76..103.
    "SYG2": "iti" "i" + "t" * 24 + "i" * 24 + "t" * 24
            + "iii" "tt" "iiiiiiii" "t" "iiiii" "t" "t" "iiii" "t" "ii",
    "ML01": "iitiitiiiiiii",   # voice LFO
    "ME03": "i" * 19,           # envelope
    "VCH0": "i" * 11,           # chorus
    "MRG0": "itiit",            # glide
    "GOD2": "i" * 9,            # oscillator
    "VD01": "iiit",             # distortion
    "GCN1": "iit",              # noise
    "VFS0": "iitiiii",          # filter
    "TUN0": "iiatt",            # tuning table
}

# Rows by name, per block type.
GLO = {"source": 4, "amount": 28, "dest": 52, "env depth": 81, "detune": 86, "fil type": 89,
       "fil inv": 90, "spread": 91, "lfo 1 mono": 92, "voices": 95, "ringmod mix": 97,
       "ringmod on": 98, "fm source": 101, "fm depth": 102}
LFO = {"wave": 2, "hz": 3, "tempo": 5, "delay": 6, "attack": 7, "decay": 8, "symmetry": 10,
       "phase": 11}
ENV = {"a": 1, "d": 2, "s": 3, "f": 4, "r": 5, "log": 9, "sync": 14, "a_sync": 15, "d_sync": 16,
       "f_sync": 17, "r_sync": 18}
CHORUS = {"time": 2, "time spread": 3, "speed": 4, "speed spread": 5, "wet": 6, "mode": 7,
          "invert": 8, "dry": 9, "stereo": 10}
GLIDE = {"mode": 1, "bend": 2, "time": 3, "const": 4}
OSC = {"freerun": 6, "pw": 7}

# Blocks by (type, version): the voice modules' rows are told apart by their version.
LFO1 = ("ML01", 0)
AMP_ENV = ("ME03", 0)
FIL_ENV = ("ME03", 1)
GLO_ROW = ("SYG2", 0)

WAVE = {"sine": "Sine  ", "triang": "Triang", "saw": "Sawtoo", "square": "Square",
        "noise": "Noise ", "s&h": "Sam&Ho"}


def mat(slot, source, amount, dest):
    """Matrix slot (0..): source and destination by item text, amount x 10000."""
    return [(GLO_ROW, GLO["source"] + slot, source.ljust(16)),
            (GLO_ROW, GLO["amount"] + slot, amount),
            (GLO_ROW, GLO["dest"] + slot, dest.ljust(16))]


def lfo1(wave, hz=None, **rows):
    """LFO 1 on a waveform; with hz (x 100) it runs free, else on the tempo."""
    edits = [(LFO1, LFO["wave"], WAVE[wave])]
    if hz is not None:
        edits += [(LFO1, LFO["tempo"], " Off "), (LFO1, LFO["hz"], hz)]
    edits += [(LFO1, LFO[k], v) for k, v in rows.items()]
    return edits


def glo(**rows):
    return [(GLO_ROW, GLO[k.replace("_", " ")], v) for k, v in rows.items()]


def env(block, **rows):
    return [(block, ENV[k], v) for k, v in rows.items()]


def chorus(**rows):
    return [(("VCH0", 0), CHORUS[k.replace("_", " ")], v) for k, v in rows.items()]


def glide(**rows):
    return [(("MRG0", 0), GLIDE[k], v) for k, v in rows.items()]


CHORD = "0:48:100:1.0,0.25:55:90:0.9,0.5:60:110:0.7,0.75:64:80:0.5"
RUN = "0:57:100:0.4,0.3:60:90:0.4,0.6:64:110:0.4,0.9:69:80:0.4"  # legato overlaps
STEAL = ",".join("%.2f:%d:%d:0.9" % (i * 0.12, 50 + 3 * i, 70 + 5 * i) for i in range(9))

# name, edits, notes, seconds. Filter types: 0 LP12, 1 LP24, 2 LP2+, 3 BP12, 4 HP12.
PROGRAMS = [
    ("lfo-sine-pitch", lfo1("sine") + mat(0, "LFO 1", 400, "Osc 1 Pitch") + glo(fil_type="LP12"),
     CHORD, 1.6),
    ("lfo-triang-cutoff", lfo1("triang", hz=600, symmetry=25) + mat(0, "LFO 1", 4000, "Filter Cutoff")
     + glo(fil_type="LP24") + [(("VFS0", 0), 4, 70)], CHORD, 1.6),
    ("lfo-saw-amp", lfo1("saw", hz=900) + mat(0, "LFO 1", 6000, "Main Amplitude") + glo(fil_type="LP2+"),
     CHORD, 1.6),
    ("lfo-square-symmetry", lfo1("square", hz=300, phase=30, delay=100, attack=200)
     + mat(0, "LFO 1", 5000, "Osc 1 Symmetry") + glo(fil_type="BP12"), CHORD, 1.6),
    ("lfo-noise-pitch", lfo1("noise", hz=700) + mat(0, "LFO 1", 300, "Osc 2 Pitch")
     + mat(1, "LFO 1", 2000, "Filter Resonance") + glo(fil_type="HP12"), CHORD, 1.6),
    ("lfo-s&h-cutoff-fm-osc2", lfo1("s&h", hz=1100, decay=800) + mat(0, "LFO 1", 5000, "Filter Cutoff")
     + mat(1, "Velocity", 3000, "Matrix Depth 1") + glo(fil_type="LP24", fm_source="Osc 2", fm_depth=60),
     CHORD, 1.6),
    ("lfo-mono-speed-fm-osc1", lfo1("triang", hz=400) + mat(0, "LFO 1", 300, "Main Pitch")
     + mat(1, "Amp Envelope", 5000, "LFO 1 Speed") + glo(lfo_1_mono=1, fil_type="LP12", fm_source="Osc 1",
                                                       fm_depth=80), CHORD, 1.6),
    # The noise generator is heard only as the filter's FM source: one program per colour.
    ("fm-noise-white-drive", glo(fil_type="LP2+", fm_source="Noise", fm_depth=90)
     + [(("GCN1", 1), 2, "White"), (("VD01", 0), 2, 70), (("VD01", 0), 3, "Soft  ")], CHORD, 1.4),
    ("fm-noise-pink", glo(fil_type="LP24", fm_source="Noise", fm_depth=70)
     + [(("GCN1", 1), 2, "Pink ")], CHORD, 1.4),
    ("fm-noise-brown", glo(fil_type="BP12", fm_source="Noise", fm_depth=100)
     + [(("GCN1", 1), 2, "Brown")], CHORD, 1.4),
    ("ringmod-drive-hard", glo(ringmod_on=1, ringmod_mix=80, fil_type="LP24")
     + [(("VD01", 0), 2, 90), (("VD01", 0), 3, "Hard  ")], CHORD, 1.4),
    ("drive-modula-detune-spread", glo(detune=150, spread=800, fil_type="BP12")
     + [(("VD01", 0), 2, 60), (("VD01", 0), 3, "Modula")], CHORD, 1.4),
    ("glide-held", glide(mode="Held", time=200), RUN, 1.6),
    ("glide-on-rate", glide(mode="On  ", time=300, const="Rate"), RUN, 1.6),
    ("glide-bend", glide(mode="Bend", bend=-12, time=250), RUN, 1.6),
    ("env-sync-invert", env(AMP_ENV, sync=1, a_sync=50, d_sync=100, s=0, f_sync=200, r_sync=100)
     + env(FIL_ENV, sync=1, a_sync=25, d_sync=50, s=600, f_sync=-300, r_sync=50, log=0)
     + glo(env_depth=70, fil_inv=1, fil_type="LP24"), CHORD, 1.6),
    ("chorus-two-taps", chorus(mode=0, wet=100, time=500, speed=2500, stereo=40, invert=1),
     CHORD, 1.6),
    ("chorus-four-taps", chorus(mode=1, wet=80, time=350, time_spread=90, speed=1200,
                                speed_spread=60, dry=50), CHORD, 1.6),
    ("voices-3-stealing", glo(voices="  3 ") + env(AMP_ENV, r=400), STEAL, 1.8),
    ("tuning-file-freerun", [(("GOD2", 0), OSC["freerun"], 1), (("GOD2", 1), OSC["freerun"], 1)]
     + glo(fil_type="LP12"), CHORD, 1.4),
]

# A scale of 19 equal steps to the octave for the keys the suite plays, written as the
# tuning file format wants it (cents above MIDI note 0), with a comment and a header.
TUNING_KEYS = range(36, 85)


def tuning_text():
    lines = ["; the sound suite's tuning: 19 steps to the octave around middle C", "[Tuning]"]
    for k in TUNING_KEYS:
        cents = 6000.0 + (k - 60) * 1200.0 / 19.0
        lines.append("note %d=%.4f" % (k, cents))
    return "\r\n".join(lines) + "\r\n"


def fail(text):
    sys.stderr.write("sound-suite.py: %s\n" % text)
    sys.exit(1)


def code_of(word):
    return struct.pack(">I", word).decode("latin-1")


def text_field(text):
    raw = text.encode("latin-1") + b"\0"
    raw += b"\0" * (-len(raw) % 4)
    return struct.pack("<i", len(raw)) + raw


def split_fields(block, kinds, name):
    """The fields of a block (bytes each, header excluded), checked against its layout."""
    fields = []
    pos = 12
    for k in kinds:
        if pos + 4 > len(block):
            fail("%s block ends before its layout does" % name)
        if k == "i":
            n = 4
        elif k == "t":
            n = 4 + struct.unpack_from("<i", block, pos)[0]
        else:
            n = 4 + 4 * struct.unpack_from("<i", block, pos)[0]
        if n < 4 or pos + n > len(block):
            fail("%s block does not match its layout" % name)
        fields.append(block[pos:pos + n])
        pos += n
    if pos != len(block):
        fail("%s block is %d bytes, its layout %d: the part's rows changed" % (name, len(block), pos))
    return fields


def edit_block(block, edits, name):
    kinds = LAYOUTS[name]
    fields = split_fields(block, kinds, name)
    for row, value in edits:
        if kinds[row] == "i":
            fields[row] = struct.pack("<i", value)
        elif kinds[row] == "t":
            fields[row] = text_field(value)
        else:
            fields[row] = struct.pack("<i", len(value)) + struct.pack("<%df" % len(value), *value)
    body = b"".join(fields)
    return block[:4] + struct.pack("<I", 12 + len(body)) + block[8:12] + body


def records(data, start, end):
    pos = start
    while pos < end:
        if pos + 12 > end:
            fail("truncated record at byte %d" % pos)
        word, size, third = struct.unpack_from("<IIi", data, pos)
        if size < 12 or pos + size > end:
            fail("bad record size at byte %d" % pos)
        yield code_of(word), third, data[pos:pos + size]
        pos += size


def edit_records(data, start, end, edits):
    """The records in data[start:end] with the edits applied; PROG records are entered."""
    out = []
    for name, third, rec in records(data, start, end):
        if name == "PROG":
            body = edit_records(rec, 12, len(rec), edits)
            out.append(rec[:4] + struct.pack("<I", 12 + len(body)) + rec[8:12] + body)
            continue
        mine = [(row, v) for (key, row, v) in edits if key == (name, third)]
        out.append(edit_block(rec, mine, name) if mine else rec)
    return b"".join(out)


def write(base_path, folder, tuning_path):
    with open(base_path, "rb") as f:
        base = f.read()
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "suite.tun"), "w", newline="") as f:
        f.write(tuning_text())
    for name, edits, _, _ in PROGRAMS:
        if name.startswith("tuning-file"):
            edits = edits + [(("TUN0", 0), 3, tuning_path)]
        wanted = {key for key, _, _ in edits}
        found = {(n, t) for n, t, _ in records(base, 0, len(base))}
        for n, t, rec in records(base, 0, len(base)):
            if n == "PROG":
                found |= {(m, u) for m, u, _ in records(rec, 12, len(rec))}
        missing = wanted - found
        if missing:
            fail("%s: the base chunk has no block %s" % (name, sorted(missing)))
        with open(os.path.join(folder, name + ".chunk"), "wb") as f:
            f.write(edit_records(base, 0, len(base), edits))


def main(argv):
    if len(argv) == 2 and argv[1] == "list":
        for name, _, notes, seconds in PROGRAMS:
            print("%s|%s|%s" % (name, notes, seconds))
        return 0
    if len(argv) == 5 and argv[1] == "write":
        write(argv[2], argv[3], argv[4])
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

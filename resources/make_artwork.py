#!/usr/bin/env python3
"""Draws Tarvo's editor artwork and writes it as PNG files, plus the forms the build embeds.

    make_artwork.py --out DIR [--cpp FILE] [--rc FILE]

DIR receives png_<id>.png for every resource id; --cpp writes a C++ source with the files
as byte arrays (the table of platform/gui/EmbeddedArtwork.h); --rc writes a Windows
resource script that names the files as "PNG" resources. Only the standard library is used.
"""
import argparse
import math
import os
import re
import struct
import zlib

# ---------------------------------------------------------------- images and PNG output


class Image:
    def __init__(self, w, h, colour=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def get(self, x, y):
        return self.px[y * self.w + x]

    def blend(self, x, y, c, cover=1.0):
        if x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        a = c[3] / 255.0 * cover
        if a <= 0:
            return
        d = self.px[y * self.w + x]
        da = d[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i in range(3):
            d[i] = int(round((c[i] * a + d[i] * da * (1 - a)) / oa))
        d[3] = int(round(oa * 255))

    def fill(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.blend(x, y0, c)
            self.blend(x, y1 - 1, c)
        for y in range(y0 + 1, y1 - 1):
            self.blend(x0, y, c)
            self.blend(x1 - 1, y, c)

    def round_box(self, x0, y0, x1, y1, r, fill, edge=None):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + r - x - 0.5, 0, x + 0.5 - (x1 - r))
                dy = max(y0 + r - y - 0.5, 0, y + 0.5 - (y1 - r))
                d = math.hypot(dx, dy)
                if d <= r:
                    cover = min(1.0, r - d + 0.5) if (dx or dy) else 1.0
                    inner = edge is not None and d >= r - 1.2 or (
                        edge is not None and (x in (x0, x1 - 1) or y in (y0, y1 - 1)))
                    self.blend(x, y, edge if inner else fill, cover)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = max(0.0, min(1.0, r - d + 0.5))
                if cover > 0:
                    self.blend(x, y, c, cover)

    def line(self, x0, y0, x1, y1, c, width=1.0):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 3) + 1
        for i in range(n + 1):
            t = i / n
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.blend(ox + x, oy + y, other.get(x, y))

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for p in self.px[y * self.w:(y + 1) * self.w]:
                raw.extend(bytes(max(0, min(255, v)) for v in p))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- lettering (5 x 7)

GLYPHS = {
    "A": "0E1111111F1111", "B": "1E11111E11111E", "C": "0E11101010110E", "D": "1C12111111121C",
    "E": "1F10101E10101F", "F": "1F10101E101010", "G": "0E11101711110F",
    "H": "1111111F111111", "I": "0E04040404040E", "J": "0702020202120C", "K": "11121418141211",
    "L": "1010101010101F", "M": "111B1515111111", "N": "11111915131111", "O": "0E11111111110E",
    "P": "1E11111E101010", "Q": "0E11111115120D", "R": "1E11111E141211",
    "S": "0F10100E01011E", "T": "1F040404040404", "U": "1111111111110E", "V": "11111111110A04",
    "W": "1111111515150A", "X": "11110A040A1111", "Y": "1111110A040404", "Z": "1F01020408101F",
    "0": "0E11131519110E", "1": "040C040404040E", "2": "0E11010204081F",
    "3": "1F02040201110E", "4": "02060A121F0202", "5": "1F101E0101110E", "6": "0608101E11110E",
    "7": "1F010204080808", "8": "0E11110E11110E", "9": "0E11110F01020C", " ": "00000000000000",
    ".": "00000000000C0C", "-": "0000001F000000", "/": "00010204081000",
}


def text(img, x, y, s, c, scale=1):
    if hasattr(img, 'labels'):
        img.labels.append((s, x, y, x + text_width(s, scale), y + 7 * scale))
    for ch in s.upper():
        rows = GLYPHS.get(ch, GLYPHS[" "])
        for gy in range(7):
            bits = int(rows[gy * 2:gy * 2 + 2], 16)
            for gx in range(5):
                if bits & (0x10 >> gx):
                    img.fill(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c)
        x += 6 * scale


def text_width(s, scale=1):
    return len(s) * 6 * scale - scale


# ---------------------------------------------------------------- the pictures

INK = (204, 219, 237, 255)
DIM = (120, 136, 160, 255)
BOX = (38, 46, 62, 255)
EDGE = (86, 100, 126, 255)
ACCENT = (255, 170, 60, 255)


def background(w, h, top, bottom):
    img = Image(w, h)
    for y in range(h):
        t = y / (h - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        for x in range(w):
            img.px[y * w + x] = list(c)
    return img


def section(img, x0, y0, x1, y1, title, right=False):
    """A section box; its title sits inside the top edge, at the left or the right."""
    img.round_box(x0, y0, x1, y1, 4, BOX, EDGE)
    if title:
        tx = x1 - 6 - text_width(title) if right else x0 + 4
        text(img, tx, y0 + 3, title, DIM)


def knob_well(img, x, y):
    img.disc(x + 12.5, y + 12.5, 13.5, (18, 22, 30, 255))


def label_under(img, x, y, s):
    text(img, x + 12 - text_width(s) // 2, y + 27, s, DIM)


def centred(img, x0, x1, y, s, c=DIM):
    text(img, x0 + (x1 - x0 - text_width(s)) // 2, y, s, c)


# Sections of the main panel, (x0, y0, x1, y1) with x1 and y1 exclusive. Every control of
# the editor's layout lies inside the box of its section, clear of the edge lines (the
# editor tests check this against the control table).
SECTIONS = {
    "OSC 1": (4, 4, 206, 103),
    "OSC 2": (4, 106, 206, 208),
    "FILTER": (209, 4, 312, 208),
    "AMP": (315, 4, 411, 208),
    "MATRIX": (414, 4, 720, 106),
    "LFO 1": (414, 109, 571, 208),
    "GLIDE": (574, 109, 720, 208),
    "": (4, 210, 260, 278),  # voices and the logo; the voices menu has its own label
    "PRESET": (263, 210, 524, 278),
    "CHORUS": (527, 210, 720, 278),
}
RIGHT_TITLES = ("MATRIX", "GLIDE")

FIELD = (20, 24, 34, 255)


def button_face(img, x, y, w, h, label=None):
    img.round_box(x, y, x + w, y + h, 2, (60, 70, 92, 255), EDGE)
    if label:
        text(img, x + (w - text_width(label)) // 2, y + (h - 7) // 2, label, INK)


def check_labels(img):
    """Every label lies inside a section box, at least two pixels clear of its edge lines."""
    for s, x0, y0, x1, y1 in img.labels:
        if not any(bx0 + 2 <= x0 and x1 <= bx1 - 2 and by0 + 2 <= y0 and y1 <= by1 - 2
                   for bx0, by0, bx1, by1 in SECTIONS.values()):
            raise SystemExit('make_artwork.py: the label %r at %d, %d crosses a section edge' % (s, x0, y0))


def main_panel():
    img = background(724, 282, (52, 62, 82), (30, 36, 48))
    img.labels = []
    for name, (x0, y0, x1, y1) in SECTIONS.items():
        section(img, x0, y0, x1, y1, name, name in RIGHT_TITLES)
    # logo area (opens the back panel)
    text(img, 60, 256, "TARVO", INK, 2)
    text(img, 124, 263, "16 VOICE SYNTH", DIM)
    knobs = [(70, 66, "MIX"), (120, 66, "DETUNE"), (70, 170, "MIX"), (120, 171, "BAL"),
             (221, 24, "CUT"), (271, 24, "RES"), (221, 86, "A"), (271, 86, "D"), (221, 128, "S"),
             (271, 128, "R"), (221, 170, "F"), (271, 170, "ENV"),
             (321, 24, "VOL"), (371, 24, "VEL"), (321, 86, "A"), (371, 86, "D"), (321, 128, "S"),
             (371, 128, "R"), (321, 170, "F"),
             (487, 128, "RATE"), (537, 128, "ATTACK"), (637, 128, "TIME"),
             (537, 232, "WET"), (587, 232, "TIME"), (637, 232, "RATE")]
    for x, y, name in knobs:
        knob_well(img, x, y)
        label_under(img, x, y, name)
    # menu and display fields
    fields = [(73, 20, 53), (73, 36, 53), (127, 20, 21), (127, 36, 21), (73, 124, 53), (73, 140, 53),
              (127, 124, 21), (127, 140, 21), (431, 124, 45), (431, 140, 45), (93, 212, 34),
              (298, 231, 122), (298, 246, 122), (585, 139, 33)]
    for x, y, w in fields:
        img.fill(x, y, x + w, y + 12, FIELD)
    text(img, 8, 216, "VOICES", DIM)
    for y in (20, 124):
        text(img, 8, y + 2, "WAVE 1", DIM)
        text(img, 8, y + 18, "WAVE 2", DIM)
    # modulation matrix: source, amount and destination of seven slots
    for k in range(7):
        y = 23 + 11 * k
        stripe = (24, 28, 40, 255) if k % 2 else (28, 33, 46, 255)
        img.fill(417, y, 523, y + 11, stripe)
        img.fill(523, y, 559, y + 12, FIELD)
        img.fill(559, y, 665, y + 11, stripe)
    centred(img, 417, 523, 13, "SOURCE")
    centred(img, 523, 559, 13, "AMOUNT")
    centred(img, 559, 665, 13, "DESTINATION")
    # LFO 1: the wave and sync menus beside the rate and attack knobs
    text(img, 476 - text_width("WAVE"), 112, "WAVE", DIM)
    centred(img, 431, 476, 155, "SYNC")
    # glide: mode button, bend display, time knob
    centred(img, 587, 617, 112, "MODE")
    centred(img, 585, 618, 155, "BEND")
    # presets: bank and program lists, arrows, import, export, controller menu, randomise
    text(img, 420 - text_width("BANK"), 222, "BANK", DIM)
    text(img, 420 - text_width("PROGRAM"), 262, "PROGRAM", DIM)
    for x, y, up in ((270, 225, True), (270, 251, False)):
        img.fill(x, y, x + 15, y + 13, FIELD)
        for i in range(5):
            yy = y + 4 + (i if up else 4 - i)
            img.fill(x + 7 - i, yy, x + 8 + i, yy + 1, INK)
    img.fill(270, 238, 285, 251, FIELD)
    folder(img, 272, 240)
    button_face(img, 429, 226, 30, 12, "SAVE")
    button_face(img, 429, 252, 30, 12, "RND")
    check_labels(img)
    return img


def folder(img, x, y):
    """An open-folder sign for the program import button (11 x 9)."""
    img.fill(x, y, x + 4, y + 1, INK)
    img.fill(x, y + 1, x + 11, y + 2, INK)
    img.fill(x, y + 2, x + 1, y + 9, INK)
    img.fill(x + 10, y + 2, x + 11, y + 9, INK)
    img.fill(x, y + 8, x + 11, y + 9, INK)
    img.fill(x + 2, y + 4, x + 9, y + 5, DIM)


def back_panel():
    img = background(724, 282, (40, 34, 52), (24, 20, 32))
    section(img, 350, 4, 720, 56, "INFO")
    text(img, 360, 24, "TARVO 3.2", INK, 2)
    text(img, 40, 110, "VOSTREM TARVO", INK, 2)
    text(img, 40, 140, "CLICK TO RETURN TO THE PANEL", DIM)
    return img


def knob_strip():
    img = Image(125, 275)
    for f in range(55):
        col, row = f // 11, f % 11
        ox, oy = col * 25, row * 25
        cx, cy = ox + 12.5, oy + 12.5
        img.disc(cx, cy, 11.5, (70, 80, 100, 255))
        img.disc(cx, cy, 10.0, (120, 132, 156, 255))
        img.disc(cx, cy - 0.7, 8.5, (150, 162, 186, 255))
        angle = math.radians(-165 + 330 * f / 54)
        img.line(cx + math.sin(angle) * 3, cy - math.cos(angle) * 3,
                 cx + math.sin(angle) * 9, cy - math.cos(angle) * 9, ACCENT, 2.0)
    return img


def two_frames(w, h, lit_colour=ACCENT, label=None):
    img = Image(w, 2 * h)
    for i, c in enumerate(((60, 70, 92, 255), lit_colour)):
        img.round_box(0, i * h, w, (i + 1) * h, 2, c, EDGE)
        if label:
            text(img, (w - text_width(label)) // 2, i * h + (h - 7) // 2, label,
                 INK if i == 0 else (20, 20, 30, 255))
    return img


# ---------------------------------------------------------------- item texts of the code

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
# The parameters whose items the pictures show, and where their item lists are defined.
FILTER_TYPE_SOURCE = 'engine/product/TarvoGlo.cpp'
GLIDE_MODE_SOURCE = 'engine/modules/glide/RampGlide.cpp'


def item_texts(source, pattern, width):
    """The fixed-width item list a source file defines, split into trimmed items."""
    with open(os.path.join(ROOT, source)) as f:
        code = f.read()
    m = re.search(pattern, code)
    if not m:
        raise SystemExit('make_artwork.py: no item list found in %s' % source)
    items = m.group(1)
    return [items[i:i + width].strip() for i in range(0, len(items), width)]


def filter_type_items():
    return item_texts(FILTER_TYPE_SOURCE, r'"Fil Type",[^"]*"",[^"]*"([^"]+)"', 4)


def glide_mode_items():
    return item_texts(GLIDE_MODE_SOURCE, r'defineEnum\("Glide Mode",[^"]*"",[^"]*"([^"]+)"', 4)


# A 3 x 5 lettering for the filter-type cells, which are 18 pixels wide.
SMALL = {
    "A": (2, 5, 7, 5, 5), "B": (6, 5, 6, 5, 6), "D": (6, 5, 5, 5, 6), "E": (7, 4, 6, 4, 7),
    "F": (7, 4, 6, 4, 4), "H": (5, 5, 7, 5, 5), "L": (4, 4, 4, 4, 7), "N": (5, 7, 7, 7, 5),
    "P": (6, 5, 6, 4, 4), "R": (6, 5, 6, 5, 5), "S": (3, 4, 2, 1, 6), "T": (7, 2, 2, 2, 2),
    "0": (2, 5, 5, 5, 2), "1": (2, 6, 2, 2, 7), "2": (6, 1, 2, 4, 7), "3": (6, 1, 2, 1, 6),
    "4": (5, 5, 7, 1, 1), "5": (7, 4, 6, 1, 6), "6": (3, 4, 6, 5, 2), "8": (2, 5, 2, 5, 2),
    "+": (0, 2, 7, 2, 0), "-": (0, 0, 7, 0, 0), " ": (0, 0, 0, 0, 0),
}


def small_text(img, x, y, s, c):
    for ch in s.upper():
        rows = SMALL.get(ch)
        if rows is None:
            raise SystemExit('make_artwork.py: no small letter for %r' % ch)
        for gy, bits in enumerate(rows):
            for gx in range(3):
                if bits & (4 >> gx):
                    img.fill(x + gx, y + gy, x + gx + 1, y + gy + 1, c)
        x += 4


def small_width(s):
    return len(s) * 4 - 1


def filter_selector():
    """Five cells of 18 x 12, one per filter-type item; upper row normal, lower selected."""
    img = Image(90, 24)
    names = filter_type_items()
    if len(names) != 5:
        raise SystemExit('make_artwork.py: the filter type has %d items, the selector 5' % len(names))
    for row in range(2):
        for cell, name in enumerate(names):
            x, y = cell * 18, row * 12
            img.round_box(x, y, x + 17, y + 12, 2, (60, 70, 92, 255) if row == 0 else ACCENT)
            small_text(img, x + (17 - small_width(name) + 1) // 2, y + 4, name,
                       INK if row == 0 else (20, 20, 30, 255))
    return img


def glide_button():
    """One 30 x 12 frame per glide-mode item, in item order."""
    names = glide_mode_items()
    img = Image(30, 12 * len(names))
    for i, name in enumerate(names):
        img.round_box(0, i * 12, 30, (i + 1) * 12, 2, (60, 70, 92, 255) if i == 0 else (90, 70, 40, 255), EDGE)
        text(img, (30 - text_width(name)) // 2, i * 12 + 3, name.upper(), INK)
    return img


def lamp():
    img = Image(7, 14)
    img.disc(3.5, 3.5, 3.4, (50, 40, 30, 255))
    img.disc(3.5, 10.5, 3.4, (255, 190, 80, 255))
    return img


def pictures():
    return {
        1: main_panel(),
        4: two_frames(30, 12, label="MIDI"),
        5: knob_strip(),
        8: filter_selector(),
        9: two_frames(39, 12),
        10: glide_button(),
        11: two_frames(30, 12),
        12: lamp(),
        13: two_frames(25, 12),
        20: two_frames(9, 9),
        22: two_frames(12, 12),
        23: two_frames(12, 12),
        24: two_frames(30, 12),
        25: back_panel(),
    }


# ---------------------------------------------------------------- outputs


def write_cpp(path, files):
    out = ['// Generated by resources/make_artwork.py; do not edit.',
           '#include "platform/gui/EmbeddedArtwork.h"', '', 'namespace {']
    for rid, data in files:
        out.append('const unsigned char kPng%d[] = {' % rid)
        for i in range(0, len(data), 20):
            out.append('    ' + ', '.join(str(b) for b in data[i:i + 20]) + ',')
        out.append('};')
    out.append('}  // namespace')
    out.append('')
    out.append('const EmbeddedPng gEmbeddedArtwork[] = {')
    for rid, data in files:
        out.append('    {%d, kPng%d, sizeof(kPng%d)},' % (rid, rid, rid))
    out.append('};')
    out.append('const size_t gEmbeddedArtworkCount = sizeof(gEmbeddedArtwork) / sizeof(gEmbeddedArtwork[0]);')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def write_rc(path, names):
    lines = ['// Generated by resources/make_artwork.py; do not edit.']
    for rid, name in names:
        lines.append('%d PNG "%s"' % (rid, name.replace('\\', '/')))
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', required=True)
    ap.add_argument('--cpp')
    ap.add_argument('--rc')
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    files, names = [], []
    for rid, img in sorted(pictures().items()):
        data = img.png()
        name = os.path.abspath(os.path.join(args.out, 'png_%d.png' % rid))
        with open(name, 'wb') as f:
            f.write(data)
        files.append((rid, data))
        names.append((rid, name))
    if args.cpp:
        write_cpp(args.cpp, files)
    if args.rc:
        write_rc(args.rc, names)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""png_pixels.py same A.png B.png: exit 0 when both 8-bit PNG files hold the same pixels
(whatever their compression), else print where they differ and exit 1."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit('%s: not a PNG file' % path)
    pos, idat, header = 8, b'', None
    while pos + 8 <= len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
    if not header or header[2] != 8 or header[3] not in (2, 6) or header[6] != 0:
        raise SystemExit('%s: only 8-bit RGB or RGBA without interlace is read here' % path)
    w, h, _, colour = header[:4]
    bpp = 4 if colour == 6 else 3
    raw, stride, rows, prev, i = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp), 0
    for _ in range(h):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k:k + 3]) for k in range(0, stride, bpp))
        rows[-1] = list(rows[-1])
        prev = line
    return w, h, rows


def main():
    if len(sys.argv) != 4 or sys.argv[1] != 'same':
        raise SystemExit('usage: png_pixels.py same A.png B.png')
    wa, ha, a = pixels(sys.argv[2])
    wb, hb, b = pixels(sys.argv[3])
    if (wa, ha) != (wb, hb):
        print('sizes differ: %d x %d and %d x %d' % (wa, ha, wb, hb))
        return 1
    differ = [(x, y) for y in range(ha) for x in range(wa) if a[y][x] != b[y][x]]
    if differ:
        print('%d pixels differ, the first at %d, %d' % (len(differ), differ[0][0], differ[0][1]))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

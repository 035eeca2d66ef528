#!/usr/bin/env python3
"""Draws Morvane's icon (a page with a folded corner and a green check mark) and writes
res/Morvane.ico: 16, 32 and 48 pixel images at 4, 8 and 32 bits per pixel, and the sizes that
Windows picks at higher display scales (20, 24, 40, 64 pixels, and 256 as PNG) at 32 bits."""
import struct
import sys
import zlib


def render(size):
    """RGBA rows, top row first, drawn with 4x4 supersampling."""
    ss = 4
    n = size * ss

    def inside_page(x, y):
        left, right, top, bottom = 0.16, 0.80, 0.06, 0.94
        fold = 0.20
        if not (left <= x <= right and top <= y <= bottom):
            return None
        if x > right - fold and y < top + fold:
            # the folded corner: the triangle below the diagonal is the flap
            if (x - (right - fold)) > (y - top):
                return None
            return 'flap'
        return 'page'

    def on_check(x, y):
        # two thick strokes: (0.30,0.58)->(0.46,0.76)->(0.86,0.34)
        def seg(px, py, ax, ay, bx, by):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
            cx, cy = ax + t * dx, ay + t * dy
            return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5
        d = min(seg(x, y, 0.30, 0.58, 0.46, 0.76), seg(x, y, 0.46, 0.76, 0.88, 0.30))
        return d < 0.085

    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    x = (px * ss + sx + 0.5) / n
                    y = (py * ss + sy + 0.5) / n
                    color = None
                    if on_check(x, y):
                        color = (20, 150, 40)
                    else:
                        part = inside_page(x, y)
                        # an outline of 1.5 pixels, a little thicker on the large images
                        border = max(1.5, size / 40) / size
                        if part == 'flap':
                            color = (170, 185, 205)
                        elif part == 'page':
                            edge = (x < 0.16 + border or x > 0.80 - border or y < 0.06 + border
                                    or y > 0.94 - border or abs((x - 0.60) - (y - 0.06)) < border)
                            color = (60, 80, 110) if edge else (245, 248, 252)
                    if color:
                        acc[0] += color[0]; acc[1] += color[1]; acc[2] += color[2]; acc[3] += 1
            if acc[3]:
                row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], 255 * acc[3] // (ss * ss)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]
CUBE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PAL256 = CUBE + [(i * 255 // 39, i * 255 // 39, i * 255 // 39) for i in range(40)]


def nearest(palette, c):
    return min(range(len(palette)), key=lambda i: sum((palette[i][k] - c[k]) ** 2 for k in range(3)))


def and_mask(rows, size):
    stride = ((size + 31) // 32) * 4
    out = b''
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def image(rows, size, bpp):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bpp, 0, 0, 0, 0, 0, 0)
    if bpp == 32:
        pixels = b''.join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
        return header + pixels + and_mask(rows, size), 0
    palette = VGA16 if bpp == 4 else PAL256
    ncolors = 16 if bpp == 4 else 256
    pal = b''.join(bytes((c[2], c[1], c[0], 0)) for c in palette) + b'\0' * 4 * (ncolors - len(palette))
    stride = ((size * bpp + 31) // 32) * 4
    data = b''
    for row in reversed(rows):
        line = bytearray(stride)
        for x, p in enumerate(row):
            # composite on white so the opaque edge of a paletted image is not dark
            a = p[3] / 255
            c = tuple(round(p[k] * a + 255 * (1 - a)) for k in range(3))
            idx = nearest(palette, c) if p[3] >= 128 else 0
            if bpp == 4:
                line[x // 2] |= idx << (4 if x % 2 == 0 else 0)
            else:
                line[x] = idx
        data += bytes(line)
    return header + pal + data + and_mask(rows, size), ncolors if ncolors < 256 else 0


def png(rows, size):
    """The image as an RGBA PNG, as icons store their 256 pixel image."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(path):
    entries = []
    for bpp in (4, 8, 32):
        for size in (16, 32, 48):
            blob, colors = image(render(size), size, bpp)
            entries.append((size, bpp, colors, blob))
    # 125%, 150% and 200% display scales: small icons of 20, 24 and 32 pixels, large ones of
    # 40, 48 and 64; 256 for the largest views of the shell.
    for size in (20, 24, 40, 64):
        blob, colors = image(render(size), size, 32)
        entries.append((size, 32, colors, blob))
    entries.append((256, 32, 0, png(render(256), 256)))
    out = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, bpp, colors, blob in entries:
        # a directory entry gives 256 as 0
        out += struct.pack('<BBBBHHII', size % 256, size % 256, colors, 0, 1, bpp, len(blob), offset)
        offset += len(blob)
    out += b''.join(e[3] for e in entries)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'res/Morvane.ico')

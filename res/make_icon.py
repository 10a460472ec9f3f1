#!/usr/bin/env python3
"""Draws the program's icon, app.ico: a white notebook page with a blue
binding and a gold lock on a blue rounded square, at 16, 24, 32, 48 and 256
pixels. Run it again after changing the drawing: python3 res/make_icon.py"""
import os
import struct
import zlib

SIZES = (16, 24, 32, 48, 256)
SUPER = 4  # samples per pixel side, for smooth edges


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def colour_at(u, v):
    """The colour (r, g, b, a) at (u, v) in the unit square."""
    if not rounded_rect(u, v, 0.04, 0.04, 0.96, 0.96, 0.2):
        return (0, 0, 0, 0)
    colour = (40, 110, 215, 255)  # blue square
    if rounded_rect(u, v, 0.24, 0.16, 0.76, 0.84, 0.05):
        colour = (255, 255, 255, 255)  # the page
        if 0.24 <= u <= 0.33:
            colour = (150, 190, 240, 255)  # its binding
        elif 0.40 <= u <= 0.68 and any(abs(v - y) < 0.018 for y in (0.28, 0.38, 0.48)):
            colour = (160, 170, 185, 255)  # lines of text
    # The lock: a shackle above a body, over the page's lower right.
    if rounded_rect(u, v, 0.50, 0.58, 0.82, 0.86, 0.04):
        colour = (240, 180, 40, 255)
    elif 0.0049 <= (u - 0.66) ** 2 + (v - 0.58) ** 2 <= 0.0121 and v <= 0.58:
        colour = (240, 180, 40, 255)
    if (u - 0.66) ** 2 + (v - 0.70) ** 2 <= 0.0009:
        colour = (120, 80, 10, 255)  # keyhole
    return colour


def pixels(size):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    r, g, b, a = colour_at((x + (sx + 0.5) / SUPER) / size, (y + (sy + 0.5) / SUPER) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUPER * SUPER
            alpha = acc[3] / n
            if acc[3]:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bmp_entry(size, rows):
    """A 32-bit BMP image as icons hold it: bottom-up, with an AND mask."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    data = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + data + b'\0' * (mask_row * size)


def png_entry(size, rows):
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    images = [(size, png_entry(size, pixels(size)) if size == 256 else bmp_entry(size, pixels(size)))
              for size in SIZES]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = 0 if size == 256 else size
        out += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, data in images)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'app.ico'), 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Makes the program's two hand cursors (open hand 102, grabbing hand 103) from the X cursors of Debian's
adwaita-icon-theme (CC BY-SA 3.0 / LGPL-3): the 32-pixel image of each, as a Windows .cur file with a
32-bit colour image, its mask and the hot spot at (15, 15).

Usage: gen_cursors.py [cursor folder] [output folder]
"""
import os
import struct
import sys

SOURCE = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/icons/Adwaita/cursors"
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "app", "shell", "cursors")
CURSORS = {"openhand": "openhand.cur", "grabbing": "grabbing.cur"}
SIZE = 32
HOT_SPOT = (15, 15)
XCURSOR_IMAGE = 0xFFFD0002


def read_xcursor(path, size):
    """The size x size image of an X cursor file: rows of (r, g, b, a), not premultiplied."""
    data = open(path, "rb").read()
    magic, _header, _version, count = struct.unpack_from("<4sIII", data, 0)
    if magic != b"Xcur":
        raise SystemExit(f"{path}: not an X cursor file")
    for i in range(count):
        kind, subtype, position = struct.unpack_from("<III", data, 16 + 12 * i)
        if kind != XCURSOR_IMAGE or subtype != size:
            continue
        _h, _k, _s, _v, width, height, _xhot, _yhot, _delay = struct.unpack_from("<9I", data, position)
        if (width, height) != (size, size):
            continue
        pixels = struct.unpack_from(f"<{width * height}I", data, position + 36)
        rows = []
        for y in range(height):
            row = []
            for x in range(width):
                argb = pixels[y * width + x]
                a = argb >> 24
                # X cursor pixels are premultiplied by their alpha.
                unmul = (lambda c: min(255, (c * 255 + a // 2) // a)) if a else (lambda c: 0)
                row.append((unmul((argb >> 16) & 0xFF), unmul((argb >> 8) & 0xFF), unmul(argb & 0xFF), a))
            rows.append(row)
        return rows
    raise SystemExit(f"{path}: no {size}-pixel image")


def cur_file(rows):
    size = len(rows)
    colour = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_r, _g, _b, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, HOT_SPOT[0], HOT_SPOT[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, target in CURSORS.items():
        with open(os.path.join(OUT, target), "wb") as f:
            f.write(cur_file(read_xcursor(os.path.join(SOURCE, name), SIZE)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program icon ("MAINICON" of Vesk.rc) from the shapes listed in SHAPES: a sheet of paper
with a folded corner, three lines of text and a pen nib across its lower right. Each size is drawn
on its own from the same shapes (coordinates on a 0..1 square), anti-aliased by supersampling, and
written as a 32-bit image with its mask into one .ico file.

Usage: gen_vesk_icon.py [output file]
"""
import os
import struct
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "program", "Vesk.ico")
SIZES = (16, 20, 24, 32, 40, 48, 64, 256)

# Shapes in drawing order: (kind, colour RGBA, geometry).
#   rect: (left, top, right, bottom); poly: [(x, y), ...] convex or not (even-odd fill).
PAPER = (250, 250, 247, 255)
EDGE = (52, 101, 164, 255)
FOLD = (200, 214, 232, 255)
TEXT = (110, 120, 135, 255)
NIB = (232, 123, 36, 255)
NIB_DARK = (170, 80, 20, 255)
SHAPES = [
    # The sheet: a dark outline, then the paper inside it, with the top right corner cut off.
    ("poly", EDGE, [(0.16, 0.04), (0.64, 0.04), (0.86, 0.26), (0.86, 0.96), (0.16, 0.96)]),
    ("poly", PAPER, [(0.21, 0.09), (0.61, 0.09), (0.81, 0.29), (0.81, 0.91), (0.21, 0.91)]),
    # The folded corner.
    ("poly", FOLD, [(0.61, 0.09), (0.81, 0.29), (0.61, 0.29)]),
    ("poly", EDGE, [(0.58, 0.06), (0.64, 0.06), (0.64, 0.32), (0.84, 0.32), (0.84, 0.36), (0.58, 0.36)]),
    # Three lines of text.
    ("rect", TEXT, (0.29, 0.44, 0.72, 0.50)),
    ("rect", TEXT, (0.29, 0.57, 0.72, 0.63)),
    ("rect", TEXT, (0.29, 0.70, 0.55, 0.76)),
    # The pen nib, pointing down and left over the last line.
    ("poly", NIB_DARK, [(0.96, 0.46), (1.00, 0.50), (0.64, 0.86), (0.56, 0.94), (0.60, 0.82)]),
    ("poly", NIB, [(0.94, 0.48), (0.98, 0.52), (0.66, 0.84), (0.58, 0.92), (0.62, 0.82)]),
]


def inside_poly(points, x, y):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def covers(shape, x, y):
    kind, _colour, geometry = shape
    if kind == "rect":
        left, top, right, bottom = geometry
        return left <= x < right and top <= y < bottom
    return inside_poly(geometry, x, y)


def render(size):
    """Rows of (r, g, b, a), top row first."""
    samples = 4 if size <= 64 else 2
    step = 1.0 / (size * samples)
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px * samples + sx + 0.5) * step
                    y = (py * samples + sy + 0.5) * step
                    colour = None
                    for shape in SHAPES:
                        if covers(shape, x, y):
                            colour = shape[1]
                    if colour:
                        a = colour[3] / 255.0
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                row.append(tuple(int(round(c / acc[3])) for c in acc[:3]) + (int(round(alpha * 255)),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(rows):
    """A BITMAPINFOHEADER image of an icon entry: 32-bit colour bottom-up, then the AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):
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
    return header + bytes(colour) + bytes(mask)


def main():
    images = [dib(render(size)) for size in SIZES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(OUT, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the preview plug-in's two icons (101 light, 201 dark of Vistel.rc): a frame holding an "M" and
a down arrow, the mark of Markdown, dark on light backgrounds and light on dark ones. The drawing and
the .ico writing are those of gen_vesk_icon.py, with these shapes. Also the About box's picture
(the resource "About"): the same mark in white on a blue tile, a 256 x 256 PNG with alpha
(transparent above and below the tile).

Usage: gen_vistel_icons.py [output folder]
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
import gen_vesk_icon as icon  # noqa: E402

OUT_DIR = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "plugins", "preview")
icon.SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def shapes(ink, paper):
    return [
        ("rect", ink, (0.02, 0.20, 0.98, 0.80)),
        ("rect", paper, (0.08, 0.26, 0.92, 0.74)),
        # The M: two legs and a V between them.
        ("rect", ink, (0.16, 0.34, 0.26, 0.66)),
        ("rect", ink, (0.44, 0.34, 0.54, 0.66)),
        ("poly", ink, [(0.16, 0.34), (0.26, 0.34), (0.35, 0.48), (0.44, 0.34), (0.54, 0.34), (0.35, 0.60)]),
        # The down arrow.
        ("rect", ink, (0.68, 0.34, 0.78, 0.52)),
        ("poly", ink, [(0.61, 0.50), (0.85, 0.50), (0.73, 0.66)]),
    ]


for name, ink, paper in (("Vistel.ico", (36, 41, 47, 255), (255, 255, 255, 255)),
                         ("VistelDark.ico", (230, 237, 243, 255), (13, 17, 23, 255))):
    icon.SHAPES = shapes(ink, paper)
    icon.OUT = os.path.join(OUT_DIR, name)
    icon.main()


def write_png(path, rows):
    """An 8-bit RGBA PNG of the rows (top row first)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


TILE = (52, 101, 164, 255)
WHITE = (255, 255, 255, 255)
icon.SHAPES = [("rect", TILE, (0.0, 0.08, 1.0, 0.92))] + shapes(WHITE, TILE)
write_png(os.path.join(OUT_DIR, "VistelAbout.png"), icon.render(256))

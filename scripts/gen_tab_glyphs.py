#!/usr/bin/env python3
"""Makes the document tabs' glyph icons from the symbolic icons of Debian's adwaita-icon-theme
(CC BY-SA 3.0 / LGPL-3): 201 the read-only mark, 202 the close cross, 203 the modified mark, each an
.ico with 32-bit images of 16, 24, 32 and 48 pixels: a dark grey glyph on transparent ground, shrunk
into the middle of its square so that it sits in a tab button like the system's glyphs.

Usage: gen_tab_glyphs.py [icon theme folder] [output folder]
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
import gen_veskres  # noqa: E402  (its PNG reader and icon finder)

THEME = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/icons/Adwaita"
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "ui", "controls", "glyphs")
gen_veskres.THEME = THEME
SIZES = (16, 24, 32, 48)
SOURCE_SIZE = 64
GREY = (0x30, 0x30, 0x30)
# file, icon, share of the square the glyph covers
GLYPHS = [
    ("readonly.ico", "changes-prevent", 0.75),
    ("close.ico", "window-close", 0.625),
    ("modified.ico", "media-record", 0.5),
]
SUBSAMPLES = 4


def scaled_alpha(alpha, source, size, share):
    """The source alpha shrunk to round(size * share) pixels, centred in size x size (supersampled)."""
    inner = max(1, round(size * share))
    offset = (size - inner) // 2
    rows = [[0] * size for _ in range(size)]
    for y in range(inner):
        for x in range(inner):
            total = 0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    u = int((x + (sx + 0.5) / SUBSAMPLES) * source / inner)
                    v = int((y + (sy + 0.5) / SUBSAMPLES) * source / inner)
                    total += alpha[v][u]
            rows[offset + y][offset + x] = round(total / (SUBSAMPLES * SUBSAMPLES))
    return rows


def icon_image(rows, size):
    """One 32-bit ICO image: header with doubled height, bottom-up BGRA, then the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(struct.pack("<BBBB", GREY[2], GREY[1], GREY[0], a) for row in reversed(rows) for a in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, a in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def write_ico(path, images):
    count = len(images)
    out = struct.pack("<HHH", 0, 1, count)
    offset = 6 + 16 * count
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(path, "wb") as f:
        f.write(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    for file_name, icon, share in GLYPHS:
        width, height, alpha = gen_veskres.read_png_alpha(gen_veskres.find_icon(icon, SOURCE_SIZE))
        if (width, height) != (SOURCE_SIZE, SOURCE_SIZE):
            raise ValueError("%s is %dx%d" % (icon, width, height))
        images = [(size, icon_image(scaled_alpha(alpha, SOURCE_SIZE, size, share), size)) for size in SIZES]
        write_ico(os.path.join(OUT, file_name), images)
    print("gen_tab_glyphs: %d icons in %d sizes" % (len(GLYPHS), len(SIZES)))


if __name__ == "__main__":
    main()

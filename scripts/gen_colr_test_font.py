#!/usr/bin/env python3
"""Writes the colour test font of the editor view's DirectWrite tests: a TrueType font "Vesk Color Test"
whose one character, U+E000, is a COLR glyph of two layers (a red square with a blue square inside it);
its plain outline is the full square. Usage: gen_colr_test_font.py OUTPUT.ttf"""
import struct
import sys

UPEM, ASCENT, DESCENT = 1000, 800, 200
# Glyphs: 0 .notdef (empty), 1 the base glyph, 2 the red layer, 3 the blue layer.
SQUARES = [None, (0, 0, 1000, 800), (0, 0, 1000, 800), (250, 200, 750, 600)]


def glyph(box):
    if box is None:
        return b""
    x0, y0, x1, y1 = box
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]  # clockwise: an outer contour
    data = struct.pack(">hhhhh", 1, x0, y0, x1, y1) + struct.pack(">HH", 3, 0) + bytes([1] * 4)
    px = py = 0
    xs = ys = b""
    for x, y in points:  # 16-bit deltas (no short-vector flags)
        xs += struct.pack(">h", x - px)
        ys += struct.pack(">h", y - py)
        px, py = x, y
    data += xs + ys
    return data + b"\0" * (-len(data) % 4)


def name_table(names):
    records, strings = b"", b""
    for name_id, text in names:
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def cmap_table():
    # Format 4: U+E000 to glyph 1, and the closing segment.
    segments = [(0xE000, 0xE000, (1 - 0xE000) & 0xFFFF), (0xFFFF, 0xFFFF, 1)]
    body = struct.pack(">HHHH", len(segments) * 2, 4, 1, 0)
    body += b"".join(struct.pack(">H", end) for _, end, _ in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", start) for start, _, _ in segments)
    body += b"".join(struct.pack(">H", delta) for _, _, delta in segments)
    body += b"\0\0" * len(segments)
    subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def build():
    glyphs = [glyph(box) for box in SQUARES]
    loca, offset = b"", 0
    for g in glyphs:
        loca += struct.pack(">I", offset)
        offset += len(g)
    loca += struct.pack(">I", offset)
    n = len(glyphs)
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UPEM, 0, 0,
                             0, -DESCENT, 1000, ASCENT, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhh4hhH", 0x00010000, ASCENT, -DESCENT, 0, 1000, 0, 0, 1000, 1, 0, 0,
                             0, 0, 0, 0, 0, n),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, n, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"OS/2": struct.pack(">HhHHH10hh10s4I4sHHHhhhHHIIhhHHH", 4, 1000, 400, 5, 0, *([0] * 10), 0, b"\0" * 10,
                             0, 0, 0, 0, b"VESK", 0x40, 0xE000, 0xE000, ASCENT, -DESCENT, 0, ASCENT, DESCENT,
                             1, 0, 500, 700, 0, 32, 0),
        b"hmtx": b"".join(struct.pack(">Hh", 1000, 0) for _ in glyphs),
        b"cmap": cmap_table(),
        b"loca": loca,
        b"glyf": b"".join(glyphs),
        b"name": name_table([(1, "Vesk Color Test"), (2, "Regular"), (4, "Vesk Color Test"),
                             (6, "VeskColorTest")]),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
        # One base glyph of two layers in palette entries 0 (red) and 1 (blue), colours as BGRA.
        b"COLR": struct.pack(">HHIIH", 0, 1, 14, 20, 2) + struct.pack(">HHH", 1, 0, 2)
        + struct.pack(">HHHH", 2, 0, 3, 1),
        b"CPAL": struct.pack(">HHHHIH", 0, 2, 1, 2, 14, 0) + bytes([0, 0, 255, 255, 255, 0, 0, 255]),
    }
    tags = sorted(tables)
    count = len(tags)
    power = 1 << (count.bit_length() - 1)
    header = struct.pack(">IHHHH", 0x00010000, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
    offset = len(header) + 16 * count
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    # head.checkSumAdjustment makes the whole font sum to 0xB1B0AFBA.
    head = offset + body.index(tables[b"head"])
    struct.pack_into(">I", font, head + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(build())

#!/usr/bin/env python3
"""Makes the tool-bar bitmap strips of veskres.dll from the symbolic icons of Debian's adwaita-icon-theme
(CC BY-SA 3.0 / LGPL-3): one strip of square pictures per size (16, 24, 32, 48), a light set (101-104)
and a dark set (201-204), 8-bit BMPs whose magenta is transparent; and Adwaita-icons.txt beside them,
the attribution that ships with the pictures (the theme package's copyright file under a note of what
was changed).

Usage: gen_veskres.py [icon theme folder] [output folder]
"""
import os
import struct
import sys
import zlib

THEME = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/icons/Adwaita"
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "app", "shell", "veskres")
SIZES = (16, 24, 32, 48)

# Picture n of the strip: the command whose image index is n (49 to 54 are the print preview's page
# and zoom commands), then the default pictures of macros (55), plug-ins (56) and tools (57).
ICONS = [
    "document-new", "document-open", "document-save", "document-save-as", "document-send",          # 0-4
    "view-refresh", "document-print", "document-print-preview", "window-close", "application-exit",  # 5-9
    "edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste",                                 # 10-14
    "edit-delete", "go-jump", "format-indent-more", "format-indent-less", "bookmark-new",            # 15-19
    "tools-check-spelling", "edit-find", "go-down", "go-up", "edit-find-replace",                    # 20-24
    "system-search", "web-browser", "accessories-dictionary", "format-text-rich", "format-justify-left",  # 25-29
    "format-justify-fill", "format-justify-right", "object-rotate-right", "view-list-ordered",       # 30-33
    "view-more-horizontal", "view-fullscreen", "font-select", "zoom-in", "zoom-out",                 # 34-38
    "media-record", "media-playback-start", "view-pin", "view-continuous", "view-dual",              # 39-43
    "tab-new", "view-restore", "view-list", "view-grid", "help-contents",                            # 44-48
    "go-previous", "go-next", "zoom-out", "zoom-in", "zoom-fit-best", "object-flip-horizontal",     # 49-54
    "system-run", "insert-object", "applications-utilities",                                         # 55-57
]

# Glyph and background of each set; the edges of a glyph are blended into the background of the tool
# bars it is drawn on, everything else is magenta.
SETS = {
    "light": ((0x30, 0x30, 0x30), (0xF0, 0xF0, 0xF0), 101),
    "dark": ((0xE8, 0xE8, 0xE8), (0x2B, 0x2B, 0x2B), 201),
}
MAGENTA = (0xFF, 0x00, 0xFF)
LEVELS = 255  # palette entries 1..255 are glyph coverage levels


def read_png_alpha(path):
    """The alpha channel of an 8-bit RGBA or grey+alpha PNG, as rows of bytes."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (4, 6) or interlace:
        raise ValueError(path + ": unsupported PNG layout")
    channels = 4 if color == 6 else 2
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line[channels - 1::channels]))
        previous = line
    return width, height, rows


def find_icon(name, size):
    folder = os.path.join(THEME, "%dx%d" % (size, size))
    for sub in sorted(os.listdir(folder)):
        path = os.path.join(folder, sub, name + "-symbolic.symbolic.png")
        if os.path.exists(path):
            return path
    raise FileNotFoundError("%s at %d pixels" % (name, size))


def palette(glyph, background):
    entries = [MAGENTA]
    for level in range(1, LEVELS + 1):
        t = level / LEVELS
        entries.append(tuple(round(b + (g - b) * t) for g, b in zip(glyph, background)))
    return entries


def write_bmp(path, width, height, rows, colors):
    stride = (width + 3) & ~3
    pixels = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(rows))  # bottom-up
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colors)
    offset = 14 + 40 + len(table)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, len(colors), 0))
        f.write(table)
        f.write(pixels)


def strip(size):
    rows = [bytearray() for _ in range(size)]
    for name in ICONS:
        width, height, alpha = read_png_alpha(find_icon(name, size))
        if (width, height) != (size, size):
            raise ValueError("%s is %dx%d, not %d" % (name, width, height, size))
        for y in range(size):
            for a in alpha[y]:
                # Faint edge pixels become transparent rather than a halo of the wrong background.
                rows[y].append(0 if a < 24 else max(1, round(a * LEVELS / 255)))
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for size_index, size in enumerate(SIZES):
        rows = strip(size)
        for name, (glyph, background, first_id) in SETS.items():
            write_bmp(os.path.join(OUT, "%s%d.bmp" % (name, size)), size * len(ICONS), size, rows, palette(glyph, background))
    write_attribution()
    print("gen_veskres: %d pictures in %d sizes" % (len(ICONS), len(SIZES)))


ATTRIBUTION = """The tool-bar pictures of veskres.dll are derived from the symbolic icons of the Adwaita icon theme
(the GNOME Project), as Debian's adwaita-icon-theme package ships them, under the Creative Commons
Attribution-ShareAlike 3.0 licence (or the GNU LGPL 3). Changes: each icon's pictures at 16, 24, 32
and 48 pixels were redrawn in one colour from their coverage, on a transparent magenta background, and
laid side by side into strips of 8-bit bitmaps, one light set and one dark. The derived pictures are
under the same licence.

The theme package's copyright file follows.

"""


def write_attribution():
    copyright_file = "/usr/share/doc/adwaita-icon-theme/copyright"
    with open(copyright_file, encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(OUT, "Adwaita-icons.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write(ATTRIBUTION + text)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Checks the printout of WebViewClient's Print: PostScript from the test printer, made a PDF with
# Ghostscript and read back with poppler. Two copies of the page's second sheet were asked for, so there
# are two sheets, and each shows the second sheet's black band (150 CSS pixels, 1.56 in) below the
# browser's top margin (0.4 in), starting at the left margin (0.4 in): not the first sheet's band of
# 60 CSS pixels. The printer writes the file "FILE:" in the client's folder; it must be newer than the
# PDF the same run of the client saved before.
#   usage: print-check.sh <printout> <the client's PDF>
set -euo pipefail
ps=$1
[ -f "$ps" ] || { echo "FAIL: no printout at $ps"; exit 1; }
[ "$ps" -nt "$2" ] || { echo "FAIL: the printout is older than this run"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ps2pdf "$ps" "$work/out.pdf"
info=$(pdfinfo "$work/out.pdf")
echo "$info" | grep -E '^(Pages|Page size):'
echo "$info" | grep -Eq '^Pages: +2$' || { echo "FAIL: not two sheets"; exit 1; }
pdftoppm -r 20 -gray "$work/out.pdf" "$work/sheet"
python3 - "$work"/sheet*.pgm <<'PY'
import sys
failed = False
for name in sys.argv[1:]:
    data = open(name, 'rb').read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4][-width * height:]
    column = width // 2
    dark = [y for y in range(height) if pixels[y * width + column] < 96]
    row = dark[0] + len(dark) // 2 if dark else 0
    left = next((x for x in range(width) if pixels[row * width + x] < 96), -1)
    print(f"{name.rsplit('/', 1)[-1]}: dark rows {dark[0] if dark else '-'}..{dark[-1] if dark else '-'} ({len(dark)}), band starts at x {left}")
    # At 20 dpi: the margins are 8 dots; the band is 31 dots high (the first sheet's would be 12).
    if not dark or not (6 <= dark[0] <= 10) or not (26 <= len(dark) <= 36) or dark[-1] - dark[0] + 1 != len(dark) \
            or not (6 <= left <= 10):
        failed = True
sys.exit(1 if failed else 0)
PY
echo "two sheets, each the page's second sheet between the margins"

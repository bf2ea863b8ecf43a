#!/usr/bin/env bash
# Checks the PDF that VistelChromiumTest printed with the PDF dialog set to Letter, landscape: one
# page of 792 x 612 points (pdfinfo) that shows the document (pdftoppm: dark pixels on the page).
# VISTEL_PDF_PNG=<file.png> keeps the rendered page to look at.
set -euo pipefail
pdf=$1
info=$(pdfinfo "$pdf")
echo "$info" | grep -E '^(Pages|Page size):'
echo "$info" | grep -Eq '^Page size: +792(\.[0-9]+)? x 612(\.[0-9]+)? pts' || { echo "FAIL: not Letter landscape"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
[ -n "${VISTEL_PDF_PNG:-}" ] && pdftoppm -r 60 -png -singlefile -f 1 -l 1 "$pdf" "${VISTEL_PDF_PNG%.png}"
pdftoppm -r 40 -gray -f 1 -l 1 "$pdf" "$out/page"
page=$(ls "$out"/page* | head -n1)
# A binary PGM: count the bytes of the pixels darker than mid-grey.
dark=$(python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
print(sum(1 for b in parts[4] if b < 128))' "$page")
echo "dark pixels: $dark"
[ "$dark" -gt 50 ] || { echo "FAIL: the page is empty"; exit 1; }
echo "Letter landscape page with the document on it"

#!/usr/bin/env bash
# Checks the PDF that WebViewClient printed: an A4 page (pdfinfo) whose first word sits at the asked
# margins, 0.5 in (36 pt) from the left and 1 in (72 pt) from the top.
set -euo pipefail
pdf=$1
info=$(pdfinfo "$pdf")
echo "$info" | grep -E '^(Pages|Page size):'
echo "$info" | grep -Eq '^Pages: +1$' || { echo "FAIL: not one page"; exit 1; }
echo "$info" | grep -Eq '^Page size: +59[56](\.[0-9]+)? x 84[12](\.[0-9]+)? pts' || { echo "FAIL: not A4"; exit 1; }
word=$(pdftotext -bbox "$pdf" - | grep -m1 '>Corner</word>') || { echo "FAIL: the text is missing"; exit 1; }
echo "$word"
x=$(echo "$word" | sed -E 's/.*xMin="([0-9.]+)".*/\1/')
y=$(echo "$word" | sed -E 's/.*yMin="([0-9.]+)".*/\1/')
awk -v x="$x" -v y="$y" 'BEGIN { if (x < 34 || x > 38 || y < 70 || y > 78) { print "FAIL: margins", x, y; exit 1 } print "A4 page, text at the asked margins" }'

#!/usr/bin/env bash
# Checks the Word and EPUB files that VistelExportTest wrote through Debian's pandoc: valid zip packages
# (every part's checksum tested) holding the parts of their formats, which it lists.
set -euo pipefail
python3 - "$1" <<'PY'
import sys, zipfile
folder = sys.argv[1]
needed = {
    "vistel-export.docx": ["[Content_Types].xml", "word/document.xml", "word/styles.xml"],
    "vistel-export.epub": ["mimetype", "META-INF/container.xml", "EPUB/content.opf", "EPUB/nav.xhtml"],
}
for name, parts in needed.items():
    with zipfile.ZipFile(f"{folder}/{name}") as package:
        bad = package.testzip()
        if bad:
            sys.exit(f"FAIL: {name}: {bad} is damaged")
        names = package.namelist()
        print(f"{name}: " + ", ".join(names))
        for part in parts:
            if part not in names:
                sys.exit(f"FAIL: {name} lacks {part}")
print("Word and EPUB packages with their parts")
PY

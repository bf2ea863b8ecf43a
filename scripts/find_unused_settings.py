#!/usr/bin/env python3
"""Lists program settings that are read from the settings file but never reach the code using them.

Two reports:
  1. settings fields read by app/settings/SettingsFile.cpp or SettingsOptionBlock.cpp whose field is
     never named outside app/settings and the tests;
  2. globals of a lower layer (base, engine, editor) declared extern under a setting's key name that
     nothing outside the tests assigns.
Run from the top of the tree: python3 scripts/find_unused_settings.py
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
SOURCE_DIRS = ["app", "editor", "engine", "base"]
RECORD = "app/settings/ProgramSettings.h"
READERS = ["app/settings/SettingsFile.cpp", "app/settings/SettingsOptionBlock.cpp"]


def sources():
    for d in SOURCE_DIRS:
        for p in (ROOT / d).rglob("*"):
            if p.suffix in (".cpp", ".h") and "tests" not in p.parts:
                yield p


def main():
    read = {}  # field -> key
    pattern = re.compile(r'x\.\w+\(\s*\w+\s*,\s*u"(\w+)"\s*,\s*\w+\.(\w+)')
    for r in READERS:
        for key, field in pattern.findall((ROOT / r).read_text(encoding="utf-8")):
            read[field] = key
    texts = {p: p.read_text(encoding="utf-8", errors="replace") for p in sources()}
    outside = {p: t for p, t in texts.items() if not str(p.relative_to(ROOT)).startswith("app/settings/")}

    print("Settings read but not used outside the settings code:")
    for field, key in sorted(read.items()):
        use = re.compile(r"(?:\.|->)\s*" + re.escape(field) + r"\b")
        if not any(use.search(t) for t in outside.values()):
            print(f"  {field} (key {key})")

    print("Lower-layer globals named like a setting that nothing outside the tests writes:")
    keys = set(read.values()) | set(read)
    for p, t in texts.items():
        if p.relative_to(ROOT).parts[0] not in ("base", "engine", "editor"):
            continue
        for name in re.findall(r"^extern\s+[\w:<>]+\s+(\w+)\s*;", t, re.M):
            if name not in keys:
                continue
            write = re.compile(r"(?<![\w.>:])" + re.escape(name) + r"\s*(=[^=]|\+\+|--|\+=|-=)")
            # The settings record's own field of that name is no writer of the global.
            writers = [str(q.relative_to(ROOT)) for q, u in texts.items()
                       if q != ROOT / RECORD and write.search(u) and not re.search(r"^\s*(?:constexpr\s+)?\w[\w:<>]*\s+" + re.escape(name) + r"\s*=", u, re.M)]
            if not writers:
                print(f"  {name} ({p.relative_to(ROOT)})")


main()

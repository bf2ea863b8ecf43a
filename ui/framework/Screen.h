// TScreen: the program-wide screen values and the numbered cursor table.
#pragma once

#include <windows.h>

#include <map>

// Cursor numbers; positive numbers are the program's own, registered with SetCursors.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crHandPoint = -21;

class TScreen {
public:
    TScreen() = default;
    ~TScreen();
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    // Logical pixels per inch of the primary screen.
    int PixelsPerInch() const noexcept;
    // The cursor of a number: a registered one, a system one, else the arrow.
    HCURSOR Cursors(TCursor index) const noexcept;
    // Registers a cursor under a number; an owned cursor is destroyed when it is replaced or at the end.
    void SetCursors(TCursor index, HCURSOR cursor, bool owned = true);

private:
    struct Entry {
        HCURSOR Cursor;
        bool Owned;
    };
    std::map<TCursor, Entry> FCursors;
};

// The one screen object of the program.
TScreen& Screen();

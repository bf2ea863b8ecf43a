// TScreen: the program-wide screen values and the cursor table.
#include "Screen.h"

// Serves the screen resolution and numbered cursors from one shared object. Registered cursors are
// looked up before the system ones, and the table destroys those it owns.
TScreen::~TScreen()
{
    for (auto& [index, entry] : FCursors)
        if (entry.Owned)
            ::DestroyCursor(entry.Cursor);
}

int TScreen::PixelsPerInch() const noexcept
{
    HDC dc = ::GetDC(nullptr);
    // 96 is the Windows default and stands in when no device context is available.
    const int ppi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ::ReleaseDC(nullptr, dc);
    return ppi > 0 ? ppi : 96;
}

HCURSOR TScreen::Cursors(TCursor index) const noexcept
{
    if (auto it = FCursors.find(index); it != FCursors.end())
        return it->second.Cursor;
    const wchar_t* id = IDC_ARROW;
    switch (index) {
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crHSplit: id = IDC_SIZEWE; break;
    case crVSplit: id = IDC_SIZENS; break;
    case crHandPoint: id = IDC_HAND; break;
    default: break;
    }
    return ::LoadCursorW(nullptr, id);
}

void TScreen::SetCursors(TCursor index, HCURSOR cursor, bool owned)
{
    auto it = FCursors.find(index);
    if (it != FCursors.end()) {
        // Registering the same handle again must not destroy it, because it is stored once more
        // below.
        if (it->second.Owned && it->second.Cursor != cursor)
            ::DestroyCursor(it->second.Cursor);
        FCursors.erase(it);
    }
    // A null cursor only unregisters the number.
    if (cursor)
        FCursors.emplace(index, Entry{cursor, owned});
}

TScreen& Screen()
{
    static TScreen screen;
    return screen;
}

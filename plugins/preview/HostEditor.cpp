// The host's messages as the preview sends them, and TEditor's range replacement.
#include "plugins/preview/HostEditor.h"

#include "plugins/preview/PreviewHelpers.h"

#include <algorithm>
#include <cmath>

namespace vistel {

using namespace PluginApi;

namespace {

Param Ptr(const void* p) noexcept { return reinterpret_cast<Param>(p); }
UParam UPtr(const void* p) noexcept { return reinterpret_cast<UParam>(p); }

// For messages whose answer is a text in a caller's buffer of fixed size. The buffer starts zeroed
// and its last element is zeroed again after the call, so the search for the end stops inside it
// even when the host fills it completely.
String FixedBufferText(const THost& host, uint32_t message, UParam wParam)
{
    WideChar buffer[FixedBufferChars + 1] = {};
    host.Send(message, wParam, Ptr(buffer));
    buffer[FixedBufferChars] = 0;
    size_t length = 0;
    while (buffer[length])
        ++length;
    return String(reinterpret_cast<const char16_t*>(buffer), length);
}

// Document order: the line decides first, then the column. Equal points are not before each other,
// so an empty selection counts as a forward one in ReplaceRange.
bool Before(const Point& a, const Point& b) noexcept { return a.y < b.y || (a.y == b.y && a.x < b.x); }

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

} // namespace

Param THost::GetScrollPos(Point& pos) const { return Send(HM_GETSCROLLPOS, 0, Ptr(&pos)); }
Param THost::SetScrollPos(const Point& pos) const { return Send(HM_SETSCROLLPOS, 0, Ptr(&pos)); }
Param THost::GetAnchorPos(bool logical, Point& pos) const { return Send(HM_GETANCHORPOS, logical ? 1 : 0, Ptr(&pos)); }
Param THost::GetActivePos(bool logical, Point& pos) const { return Send(HM_GETACTIVEPOS, logical ? 1 : 0, Ptr(&pos)); }
Param THost::SetCaretPos(uint32_t flags, const Point& pos) const { return Send(HM_SETCARETPOS, flags & 0xFFFF, Ptr(&pos)); }
// The extend flag sits above the 16 bits of flags: flags 1 with extend gives 0x10001.
Param THost::SetCaretPosEx(uint32_t flags, bool extend, const Point& pos) const
{
    return Send(HM_SETCARETPOS, (flags & 0xFFFF) | (static_cast<UParam>(extend ? 1 : 0) << 16), Ptr(&pos));
}
Param THost::SetSelText(const String& text) const { return Send(HM_SETSELTEXT, 1, Ptr(text.c_str())); }
Param THost::ExecCommand(int32_t command) const { return Send(HM_EXECCOMMAND, static_cast<UParam>(command), 0); }
Param THost::QueryStatus(int32_t command, Bool32& checked) const
{
    return Send(HM_QUERYSTATUS, static_cast<UParam>(command), Ptr(&checked));
}
Param THost::Property(uint32_t code, Param argument) const { return Send(HM_PROPERTY, code, argument); }
Param THost::LogicalToView(const Point& logical, Point& view) const
{
    return Send(HM_LOGICALTOVIEW, UPtr(&logical), Ptr(&view));
}
Param THost::ViewToLogical(const Point& view, Point& logical) const
{
    return Send(HM_VIEWTOLOGICAL, UPtr(&view), Ptr(&logical));
}
Param THost::OpenFile(bool newDocument, const String& path) const
{
    return Send(HM_OPENFILE, newDocument ? 1 : 0, Ptr(path.c_str()));
}

String THost::GetMode() const { return FixedBufferText(*this, HM_GETMODE, 0); }
String THost::GetFileName() const { return FixedBufferText(*this, HM_PROPERTY, HMP_GETFILENAME); }
String THost::GetVersionString() const { return FixedBufferText(*this, HM_PROPERTY, HMP_GETVERSIONSTRING); }

String THost::GetText() const
{
    if (HostVersionAtLeast(2, 6, 10)) {
        // Without a buffer the host answers with the size; the second call fetches the text into a
        // buffer one character longer, whose last element is forced to zero.
        const Param size = Send(HM_GETTEXT, 0, 0);
        if (size <= 0)
            return {};
        std::vector<WideChar> buffer(static_cast<size_t>(size) + 1, 0);
        Send(HM_GETTEXT, static_cast<UParam>(size), Ptr(buffer.data()));
        buffer.back() = 0;
        size_t length = 0;
        while (buffer[length])
            ++length;
        return String(reinterpret_cast<const char16_t*>(buffer.data()), length);
    }
    String text;
    const Param lines = Send(HM_GETLINES, 1, 0);
    // Each line, the last one too, gets a line feed, so the lines "a" and "b" come back as
    // "a\nb\n". An empty line adds just its line feed.
    for (Param line = 0; line < lines; ++line) {
        TGetLineInfo info{};
        info.cch = 0;
        info.flags = 1;
        info.yLine = static_cast<int32_t>(line);
        const Param size = Send(HM_GETLINE, UPtr(&info), 0);
        if (size > 0) {
            std::vector<WideChar> buffer(static_cast<size_t>(size) + 1, 0);
            info.cch = static_cast<int32_t>(size);
            Send(HM_GETLINE, UPtr(&info), Ptr(buffer.data()));
            buffer.back() = 0;
            size_t length = 0;
            while (buffer[length])
                ++length;
            text.append(reinterpret_cast<const char16_t*>(buffer.data()), length);
        }
        text += u'\n';
    }
    return text;
}

std::vector<String> THost::GetModes() const
{
    const Param size = Send(HM_GETMODES, 0, 0);
    std::vector<String> names;
    if (size <= 0)
        return names;
    std::vector<WideChar> buffer(static_cast<size_t>(size) + 1, 0);
    Send(HM_GETMODES, static_cast<UParam>(size), Ptr(buffer.data()));
    size_t i = 0;
    // The names lie one after another, each ended by a zero, and an empty name ends the list:
    // "Text", zero, "HTML", zero, zero gives two names. The extra zero element closes a last name
    // that the host left open.
    while (i < static_cast<size_t>(size) && buffer[i]) {
        size_t end = i;
        while (end < buffer.size() && buffer[end])
            ++end;
        names.emplace_back(reinterpret_cast<const char16_t*>(buffer.data() + i), end - i);
        i = end + 1;
    }
    return names;
}

// Newer hosts answer through a property; for older ones the checked state of the read-only command
// stands in for it.
bool TEditor::IsReadOnly() const
{
    if (HostVersionAtLeast(3, 3, 2))
        return FHost.Property(HMP_GETREADONLY, 0) != 0;
    Bool32 checked = 0;
    FHost.QueryStatus(CommandReadOnly, checked);
    return checked != 0;
}

// A cch of 0 makes HM_GETLINE report the size without copying characters.
int32_t TEditor::GetLineLength(int32_t line) const
{
    TGetLineInfo info{};
    info.cch = 0;
    info.flags = 1;
    info.yLine = line;
    return static_cast<int32_t>(FHost.Send(HM_GETLINE, UPtr(&info), 0));
}

String TEditor::GetLine(int32_t line) const
{
    const int32_t size = GetLineLength(line);
    if (size <= 0)
        return {};
    std::vector<WideChar> buffer(static_cast<size_t>(size) + 1, 0);
    TGetLineInfo info{};
    info.cch = size;
    info.flags = 1;
    info.yLine = line;
    FHost.Send(HM_GETLINE, UPtr(&info), Ptr(buffer.data()));
    buffer.back() = 0;
    size_t length = 0;
    while (buffer[length])
        ++length;
    return String(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

int32_t AdjustColumn(Point q, Point s, Point e, int32_t lenS, int32_t lenE, int32_t newLen)
{
    const bool onS = q.y == s.y;
    const bool onE = q.y == e.y;
    int32_t x = q.x;
    // An empty range with the point on it: the point moves behind the inserted text. At column 3
    // of a line of 10 characters (lenS 11), inserting two gives newLen 13 and 3 + 13 - 11 = 5.
    if (onS && q.x == s.x && onE && q.x == e.x) {
        x = q.x + newLen - lenS;
    } else if (!onS || s.x < q.x) {
        if (onS && q.x > s.x && onE && q.x < e.x) {
            // Strictly inside a range on one line the point keeps its relative place. With s.x 2,
            // e.x 6, q.x 4 and both lengths 11, eight new characters give newLen 15 and 2 + 8 / 4
            // * 2 = 6. The lower bound of 1 keeps the divisor from being zero.
            const double f = std::max(1, lenS + e.x - s.x - lenE);
            x = RoundHalfEven(s.x + (newLen + e.x - s.x - lenE) / f * (q.x - s.x));
        } else if (onS && onE && q.x >= e.x) {
            // Behind a range on one line the point shifts by the change in length: column 9 with
            // lenS 11 and newLen 15 becomes 13.
            x = q.x + newLen - lenS;
        } else if (onS && q.x > s.x) {
            // On the first line of a range over several lines, the tail behind the start is
            // scaled: s.x 4, lenS 11, newLen 17 and q.x 7 give 4 + 12 / 6 * 3 = 10.
            const double f = std::max(1, lenS - s.x - 1);
            x = RoundHalfEven(s.x + (newLen - s.x - 1) / f * (q.x - s.x));
        } else if (onE) {
            const double f = std::max(1, e.x);
            x = RoundHalfEven((newLen + e.x - lenE) / f * q.x);
        }
    }
    return std::max(0, x);
}

void TEditor::ReplaceRange(const TReplaceRange& range, const String& text) const
{
    if (IsReadOnly())
        return;
    Point scroll{};
    Point anchor{};
    Point caret{};
    FHost.GetScrollPos(scroll);
    FHost.GetAnchorPos(true, anchor);
    FHost.GetActivePos(true, caret);
    // Caret before anchor means the user selected backwards; remembering this lets the selection
    // be rebuilt in the same direction.
    const bool swapped = Before(caret, anchor);
    Point lo = swapped ? caret : anchor;
    Point hi = swapped ? anchor : caret;
    // The range may be given with its ends in either order.
    const Point s = Before(range.End, range.Start) ? range.End : range.Start;
    const Point e = Before(range.End, range.Start) ? range.Start : range.End;

    FHost.SetCaretPos(1, s);
    FHost.SetCaretPosEx(1, true, e);
    // Both lengths must be read before SetSelText changes the lines; the calls after it read the
    // new lengths for AdjustColumn.
    const int32_t lenS = GetLineLength(s.y);
    const int32_t lenE = GetLineLength(e.y);
    FHost.SetSelText(text);

    lo.x = AdjustColumn(lo, s, e, lenS, lenE, GetLineLength(lo.y));
    hi.x = AdjustColumn(hi, s, e, lenS, lenE, GetLineLength(hi.y));

    // The anchor goes first, then the caret extends the selection from it. The scroll position
    // comes last, because moving the caret may scroll the view.
    FHost.SetCaretPos(1, swapped ? hi : lo);
    FHost.SetCaretPosEx(1, true, swapped ? lo : hi);
    FHost.SetScrollPos(scroll);
}

} // namespace vistel

// Clipboard text, silent setters, history lists in combo boxes, frame margins, the top-most band,
// fonts and grey pictures.
#include "ControlHelpers.h"

#include "app/common/TextHelpers.h"
#include "base/CodePage.h"
#include "framework/Bitmap.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/TrackBar.h"
#include "framework/Graphics.h"

#include <dwmapi.h>

#include <utility>

namespace {

// Gathers window, clipboard and control helpers that keep no state of their own between calls.
// Clipboard reading runs from ReadClipboardText through TryReadClipboardText, which opens the
// clipboard and picks a format, to HandleText, which copies the text out of the global memory
// block. The silent setters share DetachedHandler, which empties a control's event handler while
// the value is set.
String HandleText(HANDLE data, bool unicode)
{
    if (!data)
        return {};
    const void* locked = ::GlobalLock(data);
    if (!locked)
        return {};
    const SIZE_T bytes = ::GlobalSize(data);
    String text;
    if (unicode) {
        const auto* chars = static_cast<const char16_t*>(locked);
        const size_t units = bytes / sizeof(char16_t);
        size_t length = 0;
        // The block's size bounds the scan as well as the null, so text without a terminator is
        // not read past its end; a block of 7 bytes gives at most 3 units.
        while (length < units && chars[length])
            ++length;
        text.assign(chars, length);
    } else {
        const auto* chars = static_cast<const char*>(locked);
        size_t length = 0;
        while (length < bytes && chars[length])
            ++length;
        text = CodePageToString(static_cast<int>(::GetACP()), std::string_view(chars, length));
    }
    ::GlobalUnlock(data);
    return text;
}

} // namespace

String ReadClipboardText(HWND owner) { return TryReadClipboardText(owner).value_or(String()); }

std::optional<String> TryReadClipboardText(HWND owner)
{
    if (!::OpenClipboard(owner))
        return std::nullopt;
    // The Unicode text when there is one, else the ANSI text: the system makes up the format that is
    // missing from the other, so reading both converted a large text twice for nothing.
    String text;
    // The handles belong to the clipboard: HandleText must copy the text before CloseClipboard,
    // and nothing here frees them.
    if (::IsClipboardFormatAvailable(CF_UNICODETEXT))
        text = HandleText(::GetClipboardData(CF_UNICODETEXT), true);
    else if (::IsClipboardFormatAvailable(CF_TEXT))
        text = HandleText(::GetClipboardData(CF_TEXT), false);
    ::CloseClipboard();
    // An opened clipboard without text gives an empty string, not nullopt.
    return text;
}

RECT GetWindowFrameMargins(HWND window)
{
    RECT margins{};
    RECT bounds{}, frame{};
    if (::GetWindowRect(window, &bounds) &&
        SUCCEEDED(::DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))) {
        // The signs differ by side: bounds 93 to 907 around a frame 100 to 900 give left -7 and
        // right 7.
        margins.left = bounds.left - frame.left;
        margins.top = bounds.top - frame.top;
        margins.right = bounds.right - frame.right;
        margins.bottom = bounds.bottom - frame.bottom;
    }
    return margins;
}

void SetWindowTopMost(HWND window)
{
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ClearWindowTopMost(HWND window)
{
    ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int CountVisibleOwnedWindows(HWND owner)
{
    struct Census {
        HWND Owner;
        int Count;
    } census{owner, 0};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& c = *reinterpret_cast<Census*>(data);
            // Only direct ownership counts: a window owned by one of the owner's dialogs is not
            // included.
            if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == c.Owner)
                ++c.Count;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&census));
    return census.Count;
}

bool HasVisibleOwnedWindow(std::span<const HWND> owners)
{
    // Null entries must be skipped: GW_OWNER is also null for unowned windows, so a null owner
    // would match every visible one of them.
    for (HWND owner : owners)
        if (owner && CountVisibleOwnedWindows(owner) > 0)
            return true;
    return false;
}

bool SameFont(const TFont& a, const TFont& b)
{
    // Fonts that differ only in style, such as bold, count as the same.
    return a.Name() == b.Name() && a.Height() == b.Height() && a.Charset() == b.Charset();
}

void MakeGrayscaleBitmap(TBitmap& bitmap)
{
    if (bitmap.PixelFormat() != TPixelFormat::pf32bit)
        return;
    for (int row = 0; row < bitmap.Height(); ++row)
        MakeGrayscalePixels(static_cast<uint8_t*>(bitmap.ScanLine(row)), static_cast<size_t>(bitmap.Width()));
}

namespace {

// Detaches a handler for its life and puts it back when it goes, also on an exception.
template <class Handler> class DetachedHandler {
public:
    explicit DetachedHandler(Handler& handler) : FHandler(handler), FSaved(std::exchange(handler, nullptr)) {}
    // Overwrites whatever the handler was set to meanwhile; the control must outlive this object,
    // which holds only a reference to its handler.
    ~DetachedHandler() { FHandler = std::move(FSaved); }
    DetachedHandler(const DetachedHandler&) = delete;
    DetachedHandler& operator=(const DetachedHandler&) = delete;

private:
    Handler& FHandler;
    Handler FSaved;
};

} // namespace

void SetCheckedSilently(TCheckBox& box, bool checked)
{
    // The guard needs a name: an unnamed temporary would put the handler back before SetChecked
    // runs.
    DetachedHandler detached(box.OnClick);
    box.SetChecked(checked);
}

void SetStateSilently(TCheckBox& box, TCheckBoxState state)
{
    DetachedHandler detached(box.OnClick);
    box.SetState(state);
}

void SetRadioCheckedSilently(TRadioButton& button, bool checked)
{
    DetachedHandler detached(button.OnClick);
    button.SetChecked(checked);
}

void SetPositionSilently(TTrackBar& bar, int position)
{
    DetachedHandler detached(bar.OnChange);
    bar.SetPosition(position);
}

void AssignHistoryToComboBox(TComboBox& box, TStringList& history)
{
    // Runs backwards because a deletion shifts the later entries down: with "a", "", "", "b", a
    // forward loop would delete index 1 and then step over the second blank. The caller's own list
    // is changed.
    for (int i = history.Count() - 1; i >= 0; --i)
        if (history[i].empty())
            history.Delete(i);
    box.Items().Assign(history);
}

// The find dialogs' window-free rules.
#include "app/window/FindDialogRules.h"

#include <algorithm>
#include <limits>

namespace {

// Works out what the find dialogs show and store from plain values, without touching a window. The
// two fuzzy functions are a pair over FuzzyDialogBits and the same list indexes, one filling the
// dialog's state and the other reading it back. The three initial-text functions choose a text by
// an option number and pass it through Limited, which turns one over the limits into an empty
// text. The go-to-line and placement functions work from their arguments alone.
constexpr size_t MaxInitialLength = 8000;
constexpr int64_t MaxInitialLineFeeds = 100;

// Goes digit by digit so that blanks and trailing characters fail. The value is written only on
// success, so a failed entry leaves the caller's number as it was.
bool StrictInteger(const String& text, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        v = v * 10 + (text[i] - u'0');
        // Tested after each digit, so v cannot overflow 64 bits. The extra 1 admits 2147483648 for
        // the entry -2147483648; without the minus sign the test after the loop rejects it.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool Blank(const String& text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x21; });
}

String Limited(const String& text, bool countLineFeeds)
{
    // An overlong text is dropped whole, not cut; exactly 8000 characters still pass.
    if (text.size() > MaxInitialLength)
        return String();
    if (countLineFeeds && std::count(text.begin(), text.end(), u'\n') > MaxInitialLineFeeds)
        return String();
    return text;
}

} // namespace

bool ApplyGoToLineEntry(const String& text, int32_t& line)
{
    int32_t v = 0;
    if (!StrictInteger(text, v))
        return false;
    const int64_t target = text[0] == u'+' || text[0] == u'-' ? int64_t(line) + v : int64_t(v);
    line = static_cast<int32_t>(std::clamp<int64_t>(target, 1, std::numeric_limits<int32_t>::max()));
    return true;
}

const std::array<uint32_t, 9> FuzzyDialogBits{1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80, 0x4000};

TFuzzyDialogState FuzzyOptionsToDialog(const TFuzzyOptions& options)
{
    TFuzzyDialogState state;
    for (size_t i = 0; i < FuzzyDialogBits.size(); ++i)
        state.Checked[i] = (static_cast<uint32_t>(options.Flags) & FuzzyDialogBits[i]) != 0;
    const int32_t p = options.Percent;
    // A value between two list items falls to the lower one: 78 gives index 1, which
    // FuzzyOptionsFromDialog turns into 75.
    state.PercentIndex = p < 75 ? 0 : p < 80 ? 1 : p < 83 ? 2 : 3;
    const int32_t d = options.MaxEditDistance;
    // Distances 1 to 5 map to indexes 0 to 4 and others go to the nearer end, so 7 comes back as
    // 5.
    state.DistanceIndex = d < 1 ? 0 : d <= 5 ? d - 1 : 4;
    return state;
}

TFuzzyOptions FuzzyOptionsFromDialog(const TFuzzyDialogState& state)
{
    TFuzzyOptions options;
    uint32_t flags = 0;
    for (size_t i = 0; i < FuzzyDialogBits.size(); ++i)
        if (state.Checked[i])
            flags |= FuzzyDialogBits[i];
    options.Flags = static_cast<decltype(options.Flags)>(flags);
    static constexpr int32_t percents[] = {66, 75, 80, 83};
    // An index outside the list, such as -1 for no selection, gives 75 here and a distance of 2
    // below.
    options.Percent = state.PercentIndex >= 0 && state.PercentIndex < 4 ? percents[state.PercentIndex] : 75;
    static constexpr int32_t distances[] = {1, 2, 3, 4, 5};
    options.MaxEditDistance = state.DistanceIndex >= 0 && state.DistanceIndex < 5 ? distances[state.DistanceIndex] : 2;
    return options;
}

String InitialFindText(const TInitialFindText& in)
{
    String selection = in.Selection;
    // One final line feed is taken off, so a selection of just a line feed counts as no selection.
    if (!selection.empty() && selection.back() == u'\n')
        selection.pop_back();
    const bool hasSelection = in.HasEditor && !selection.empty();
    const bool hasWord = in.HasEditor && !Blank(in.Word);
    String text;
    switch (in.FindInit) {
    case 0: text = hasSelection ? selection : hasWord ? in.Word : in.FindText; break;
    case 1: text = hasSelection ? selection : in.FindText; break;
    case 2: text = hasWord ? in.Word : in.FindText; break;
    case 3: text = in.FindText; break;
    case 4: text = in.Fixed; break;
    default: break;
    }
    return Limited(text, true);
}

String InitialFindMask(const TInitialFindMask& in)
{
    const bool named = in.HasDocument && !in.FileName.empty();
    String text;
    switch (in.FindMaskInit) {
    case 0:
        if (!in.HasDocument || in.ResultsDocument) {
            text = in.FindMaskText;
        } else {
            // "txt" and "log" build "*.txt;*.log;" and the last semicolon is then removed. A mode
            // without extensions leaves the text empty, which pop_back must not be called on.
            for (const String& extension : in.ModeExtensions)
                text += u"*." + extension + u";";
            if (!text.empty())
                text.pop_back();
        }
        break;
    case 1:
        if (named) {
            const size_t slash = in.FileName.find_last_of(u"\\/:");
            const size_t dot = in.FileName.rfind(u'.');
            // The dot must come after the last separator: "C:\a.b\readme" gives "*", while
            // "C:\a\x.txt" gives "*.txt".
            text = dot != String::npos && (slash == String::npos || dot > slash) ? u"*" + in.FileName.substr(dot) : u"*";
        } else {
            text = in.FindMaskText;
        }
        break;
    case 2:
        if (named) {
            const size_t slash = in.FileName.find_last_of(u"\\/:");
            text = slash == String::npos ? in.FileName : in.FileName.substr(slash + 1);
        } else {
            text = in.FindMaskText;
        }
        break;
    case 3: text = in.FindMaskText; break;
    case 4: text = in.Fixed; break;
    default: break;
    }
    return Limited(text, false);
}

String InitialFindDir(int findDirInit, const String& fileName, const String& findDirText, const String& fixed)
{
    String text;
    switch (findDirInit) {
    case 0:
        if (!fileName.empty()) {
            const size_t slash = fileName.find_last_of(u"\\/:");
            // The trailing separator is kept, so "C:\a\x.txt" gives "C:\a\".
            text = slash == String::npos ? String() : fileName.substr(0, slash + 1);
        } else {
            text = findDirText;
        }
        break;
    case 1: text = findDirText; break;
    case 2: text = fixed; break;
    default: break;
    }
    return Limited(text, false);
}

TDialogRect DialogOffFoundText(const TDialogRect& dialog, const TDialogRect& found, const TDialogRect& work)
{
    // Rectangles that only touch at an edge do not overlap.
    const auto overlaps = [](int32_t a, int32_t aSize, int32_t b, int32_t bSize) {
        return a < b + bSize && b < a + aSize;
    };
    if (!overlaps(dialog.Left, dialog.Width, found.Left, found.Width) ||
        !overlaps(dialog.Top, dialog.Height, found.Top, found.Height))
        return dialog;
    // A little air between the text and the dialog's frame.
    constexpr int32_t Gap = 8;
    const int32_t below = found.Top + found.Height + Gap;
    const int32_t above = found.Top - Gap - dialog.Height;
    TDialogRect moved = dialog;
    // In a work area from 0 to 1000, a dialog 300 high and a found text 20 high at 500 give a top
    // of 528. With the text at 800 the dialog would end at 1128, so it goes above, to 492.
    if (below + dialog.Height <= work.Top + work.Height)
        moved.Top = below;
    else if (above >= work.Top)
        moved.Top = above;
    else if (work.Top + work.Height - (found.Top + found.Height) >= found.Top - work.Top)
        moved.Top = std::min(below, work.Top + work.Height - dialog.Height);
    else
        moved.Top = std::max(above, work.Top);
    return moved;
}

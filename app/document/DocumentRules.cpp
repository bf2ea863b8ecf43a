// The window-free rules of a document form.
#include "DocumentRules.h"

#include "DocumentTexts.h"
#include "base/Format.h"
#include "base/Numbers.h"

#include <algorithm>
#include <atomic>

namespace {
// The number handed out next; atomic, so that calls at the same moment get different numbers.
std::atomic<int32_t> UntitledCounter{1};
} // namespace

// The post-increment returns the value before the step, so the first call gives 1.
int32_t NextUntitledNumber() noexcept { return UntitledCounter++; }

void RestartUntitledNumbers() noexcept { UntitledCounter = 1; }

void ResetUntitledNumbersForTest() noexcept { RestartUntitledNumbers(); }

String GetUntitledName(const String& untitledOption, bool seqNum, int32_t number)
{
    String name = untitledOption.empty() ? String(DocumentTexts::Untitled) : untitledOption;
    // With the name "Memo", number 3 gives "Memo-3" and number 0 leaves "Memo".
    if (seqNum && number != 0)
        name.append(u"-").append(IntToStr(number));
    return name;
}

uint16_t CodePageMask(TFileEncoding encoding) noexcept
{
    // Each class has a bit of its own; JIS and Shift JIS share one.
    switch (encoding) {
    case feJIS:
    case feShiftJIS:
        return 0x0001;
    case feEUC:
        return 0x0002;
    case feArabic:
        return 0x0004;
    case feBaltic:
        return 0x0008;
    case feCentralEuropean:
        return 0x0010;
    case feChineseSimplified:
        return 0x0020;
    case feChineseTraditional:
        return 0x0040;
    case feCyrillic:
        return 0x0080;
    case feGreek:
        return 0x0100;
    case feHebrew:
        return 0x0200;
    case feKorean:
        return 0x0400;
    case feThai:
        return 0x0800;
    case feTurkish:
        return 0x1000;
    case feVietnamese:
        return 0x2000;
    case feWesternEuropean:
        return 0x4000;
    default:
        return 0; // no encoding, the UTF-16, UTF-8 and UTF-7 values: every character fits
    }
}

bool CloseQueryAsks(bool modified, bool textEmpty, bool fileNameEmpty) noexcept
{
    // An untitled document emptied again closes without a question, while a named file whose text
    // was deleted still asks.
    return modified && (!textEmpty || !fileNameEmpty);
}

String SaveChangesPrompt(const String& name) { return Format(DocumentTexts::SaveChanges, {name}); }

int AnswerOrCancel(int answer) noexcept
{
    constexpr int Cancel = 2, Yes = 6, No = 7; // the message box's IDCANCEL, IDYES and IDNO
    return answer == Yes || answer == No ? answer : Cancel;
}

bool CloseAllowed(TSaveAnswer answer, bool saved) noexcept
{
    switch (answer) {
    case TSaveAnswer::Yes:
        return saved;
    case TSaveAnswer::No:
        return true;
    default:
        return false;
    }
}

TTabCloseResult ChooseTabAfterClose(const TTabCloseState& state)
{
    // Tested before the option, so a cancelled opening returns to the earlier page whatever
    // TabClosed says; without such a page the rules below apply.
    if (state.Discarded && state.HasPreviousPage)
        return {TTabChoice::PreviousPage, -1};
    if (state.WasActive && state.PagesLeft > 0) {
        switch (state.TabClosed) {
        case 1:
            // The left neighbour keeps its index; closing the leftmost tab gives 0, the page that
            // moved into its place.
            return {TTabChoice::Index, std::max(state.ActiveIndex - 1, 0)};
        case 2:
            // Removal moved the right neighbour to the closed tab's index. Closing the last of 4
            // tabs has index 3 with 3 pages left, so the result is 2.
            return {TTabChoice::Index, std::min(state.ActiveIndex, state.PagesLeft - 1)};
        default:
            // The most recently used other document of this window: from the second-to-last entry
            // down (the last is the closing document itself).
            for (int i = static_cast<int>(state.ActivationPages.size()) - 2; i >= 0; --i)
                if (state.ActivationPages[static_cast<size_t>(i)] >= 0)
                    return {TTabChoice::Index, state.ActivationPages[static_cast<size_t>(i)]};
            // Reached when no earlier entry has a page here, or the list is too short (an empty
            // one starts the loop at -2); the choice is then that of option 2.
            return {TTabChoice::Index, std::min(state.ActiveIndex, state.PagesLeft - 1)};
        }
    }
    return {state.PagesLeft > 0 ? TTabChoice::KeepActive : TTabChoice::None, -1};
}

bool OpenUntitledAfterLastTab(bool tabsEnabled, int pagesLeft, uint8_t tabCloseButton) noexcept
{
    return tabsEnabled && pagesLeft == 0 && tabCloseButton != 0;
}

TSplitGeometry SplitGeometry(int formWidth, int formHeight, bool sideBySide) noexcept
{
    TSplitGeometry g;
    // Integer division: a width of 801 gives 400, and the splitter starts where the first pane
    // ends.
    g.FirstPaneSize = (sideBySide ? formWidth : formHeight) / 2;
    g.SplitterPos = g.FirstPaneSize;
    return g;
}

TWrapReach WrapReach(uint8_t syncWrap) noexcept
{
    // The order is that of the struct's fields, so 1 gives {false, true}: the default changes,
    // other open documents do not.
    return {syncWrap == 2, syncWrap != 0};
}

std::vector<TFileEncoding> SaveDialogEncodings()
{
    std::vector<TFileEncoding> encodings;
    // Counts in int because a plain enumeration has no ++; the list's order follows the
    // enumeration's values.
    for (int e = feNone; e < FileEncodingCount; ++e)
        if (e != feNone && e != feUTF16LE && e != feUTF16BE && e != feUTF8)
            encodings.push_back(static_cast<TFileEncoding>(e));
    return encodings;
}

TPaneLook PaneLook(bool tabVisible, bool useSystemScrollBar) noexcept
{
    // A hidden tab decides first: useSystemScrollBar has no effect then.
    if (!tabVisible)
        return {1, false};
    return {static_cast<uint8_t>(useSystemScrollBar ? 0 : 2), true};
}

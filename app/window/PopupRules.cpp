// The popup menus' rules that need no window.
#include "app/window/PopupRules.h"

#include "app/common/TextHelpers.h"
#include "app/window/ActionTable.h"
#include "base/Format.h"
#include "base/StringList.h"

#include <algorithm>

namespace {

// Paths are shortened to this display width in the menus.
constexpr int MenuPathWidth = 60;

// Turns file lists, link data, pasted text and positions of tabs or buttons into plain values for
// the menus to show or act on. Both recent lists pass through AddNumberedEntries, which has
// FileEntry build each caption, path and command identifier; pinned files call FileEntry directly
// with number 0, which leaves the prefix off. No state is kept between calls, so their order does
// not matter.
TFileMenuEntry FileEntry(const String& path, int index, int commandId, int number)
{
    TFileMenuEntry entry;
    entry.Caption = (number > 0 ? GetMenuNumberPrefix(number) : String()) + EscapeMenuCaption(ShortenPath(path, MenuPathWidth));
    entry.Path = path;
    entry.Index = index;
    entry.CommandId = commandId;
    return entry;
}

// Entries 0 to 7 numbered 1 to 8, the rest held by a More item and numbered again from 1.
void AddNumberedEntries(std::vector<TFileMenuEntry>& entries, const TStringList& list, int maxRecentFile,
                        int commandBase)
{
    // A negative maxRecentFile counts as 0 and gives no entries.
    const int n = std::min(list.Count(), std::max(maxRecentFile, 0));
    TFileMenuEntry more;
    more.Kind = TFileMenuEntry::TKind::More;
    more.Caption = MoreFilesCaption;
    for (int j = 0; j < n; ++j) {
        if (list[j].empty())
            continue;
        // The number starts again in the More item, while index and command identifier keep
        // following the list: j = 8 shows as 1 but stays commandBase + 8.
        const int m = j < 8 ? j : j - 8;
        TFileMenuEntry entry = FileEntry(list[j], j, commandBase + j, m + 1);
        (j < 8 ? entries : more.Items).push_back(std::move(entry));
    }
    if (n > 8)
        entries.push_back(std::move(more));
}

} // namespace

std::vector<TFileMenuEntry> RecentFileMenuEntries(const TStringList& pinned, const TStringList& recent,
                                                  int maxRecentFile)
{
    std::vector<TFileMenuEntry> entries;
    // The cap keeps the identifiers inside the range that MenuItemPopupOf takes for files.
    const int pinnedCount = std::min(pinned.Count(), static_cast<int>(CMDID_FILELISTSIZE));
    for (int j = 0; j < pinnedCount; ++j)
        if (!pinned[j].empty())
            entries.push_back(FileEntry(pinned[j], j, CMDID_PINNEDFILES + j, 0));
    if (pinned.Count() > 0 && recent.Count() > 0) {
        TFileMenuEntry separator;
        separator.Kind = TFileMenuEntry::TKind::Separator;
        separator.Caption = u"-";
        entries.push_back(std::move(separator));
    }
    AddNumberedEntries(entries, recent, maxRecentFile, CMDID_RECENTFILES);
    return entries;
}

std::vector<TFileMenuEntry> RecentClosedFileMenuEntries(const TStringList& closed, int maxRecentFile)
{
    std::vector<TFileMenuEntry> entries;
    AddNumberedEntries(entries, closed, maxRecentFile, CMDID_RECENTCLOSEDFILES);
    return entries;
}

String CopyLinkCaption(StringView text)
{
    // Without link text the caption falls back to the general word for a link.
    if (text.empty())
        return Format(u"%sをコピー", {String(u"リンク")});
    return Format(u"%sをコピー", {TruncateWithEllipsis(text, 50) + u" "});
}

String OpenLinkCaption(StringView text, StringView fileName, uint32_t color)
{
    // The order decides when several values are given: a file name wins over a colour, and a
    // colour over the text.
    if (!fileName.empty())
        return Format(u"%sへ移動", {TruncateWithEllipsis(text, 50) + u" "});
    if (color != NoLinkColor)
        return u"カラー ピッカー";
    if (!text.empty())
        return Format(u"%sを開く", {TruncateWithEllipsis(text, 50) + u" "});
    return Format(u"%sを開く", {String(u"リンク")});
}

// Only the word is escaped; the prefix must keep its "&" to work as the access key.
String SuggestionCaption(int number, StringView word) { return GetMenuNumberPrefix(number) + EscapeMenuCaption(word); }

// Empty lines are kept: "a", CR LF, "b", LF, LF, "c" gives the lines "a", "b" and "", with "c" as
// Rest.
TConsoleInput SplitConsoleInput(StringView text)
{
    TConsoleInput input;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        input.Lines.emplace_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // After a final break start equals the text's size, and Rest is empty.
    input.Rest = String(text.substr(start));
    return input;
}

// Grows the run both ways from index until a separator or the end. With a separator only at 1
// among four buttons, index 2 gives 2 to 3. The button at index is not itself tested.
TButtonRun MarkerGroupRun(std::span<const bool> separators, int index) noexcept
{
    TButtonRun run;
    const int count = static_cast<int>(separators.size());
    // An index out of range returns the default 0 to -1, so a loop from First to Last does
    // nothing.
    if (index < 0 || index >= count)
        return run;
    run.First = index;
    while (run.First > 0 && !separators[static_cast<size_t>(run.First - 1)])
        --run.First;
    run.Last = index;
    while (run.Last + 1 < count && !separators[static_cast<size_t>(run.Last + 1)])
        ++run.Last;
    return run;
}

// For the first of three tabs, CloseRight and MoveNext are on, CloseLeft and MovePrev off. A
// single tab turns off everything that needs a neighbour.
TTabMenuStates TabMenuStates(int pageCount, int index, int windowCount, bool hasFileName, bool readOnly,
                             bool modified) noexcept
{
    TTabMenuStates states;
    const bool several = pageCount > 1;
    states.Save = !readOnly && modified;
    states.CloseOthers = several;
    states.CloseLeft = several && index > 0;
    states.CloseRight = several && index < pageCount - 1;
    states.NewGroup = several;
    states.MoveGroup = windowCount > 1;
    states.MoveNext = several && index < pageCount - 1;
    states.MovePrev = several && index > 0;
    states.FileCommands = hasFileName;
    return states;
}

// The tests run in order: a marker entry wins over its action, and an entry with an action never
// reaches the file test, whatever its help context.
TMenuItemPopup MenuItemPopupOf(bool markerEntry, bool hasAction, int32_t actionCommandId, int32_t entryHelpContext) noexcept
{
    if (markerEntry)
        return TMenuItemPopup::Marker;
    if (hasAction)
        return (actionCommandId >= 2048 && actionCommandId < CMDID_DICTS) ||
                       (actionCommandId >= CMDID_MODES && actionCommandId < CMDID_SUGGESTS)
                   ? TMenuItemPopup::Item
                   : TMenuItemPopup::None;
    // One comparison covers both file lists, so the pinned identifiers must stay above the recent
    // ones, with nothing but file entries between them. The upper end is exclusive.
    return entryHelpContext >= CMDID_RECENTFILES && entryHelpContext < CMDID_PINNEDFILES + CMDID_FILELISTSIZE
               ? TMenuItemPopup::File
               : TMenuItemPopup::None;
}

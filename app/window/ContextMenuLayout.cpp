// The context menu's layout lines, their placement into a tree and the section "PopupMenu".
#include "app/window/ContextMenuLayout.h"

#include "base/IniFile.h"
#include "base/Numbers.h"

#include <array>

namespace {

// Keeps the menu layout as text lines, in which leading tabs or spaces give the depth and the
// first "|" parts caption from action name. Lines come from the settings section or, when it is
// absent, from the built-in list. Placing them yields a flat list in which each entry names its
// parent by index, with -1 for the root. The writing functions produce the same line form, under
// keys numbered from 0 without gaps, because reading ends at the first missing one.
String MenuItemKey(size_t n) { return u"MenuItem" + IntToStr(static_cast<int64_t>(n)); }

} // namespace

// Each tab or space counts as one level, so "\t-" gives depth 1 and "-", while two leading spaces
// give depth 2. A line of marks alone returns an empty string, which callers take as the end of
// the layout.
String CountDepthMarks(StringView text, int& depth)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u'\t' || text[i] == u' '))
        ++i;
    depth = static_cast<int>(i);
    return String(text.substr(i));
}

// Empty both without a bar and with nothing after it, so "Bookmarks" and "Bookmarks|" are both
// submenu entries.
String GetActionNamePart(StringView entry)
{
    const size_t bar = entry.find(u'|');
    return bar == StringView::npos ? String() : String(entry.substr(bar + 1));
}

// Without a bar, find returns npos and substr takes the whole entry.
String GetCaptionPart(StringView entry) { return String(entry.substr(0, entry.find(u'|'))); }

std::span<const String> DefaultPopupMenuLines()
{
    // Static, because the returned span refers to these strings after the function has returned.
    // The array size must match the number of lines: a larger one adds empty strings, at which
    // placing stops.
    static const std::array<String, 56> lines = {
        u"(スペルチェックの提案はありません)|EditSuggestAction",
        u"-",
        u"マーカーに追加/削除(&M)|ViewAddRemoveMarkerAction",
        u"-",
        u"元に戻す(&U)|EditUndoAction",
        u"やり直し(&R)|EditRedoAction",
        u"-",
        u"切り取り(&T)|EditCutAction",
        u"コピー(&C)|EditCopyAction",
        u"貼り付け(&P)|EditPasteAction",
        u"引用付きコピー(&Q)|EditCopyQuotesAction",
        u"削除(&L)|EditDeleteAction",
        u"-",
        u"すべて選択(&A)|EditSelectAllAction",
        u"日付と時刻(&D)|EditDateTimeAction",
        u"-",
        u"リンクをコピー|EditCopyLinkAction",
        u"リンクを開く|EditOpenLinkAction",
        u"-",
        u"選択範囲の変換(&S)|",
        u"\t改行を挿入(&R)|EditInsertNewLinesAction",
        u"\t改行を削除(&E)|EditRemoveNewLinesAction",
        u"\t-",
        u"\t行の分割(&S)|EditSplitLinesAction",
        u"\t行の結合(&J)|EditJoinLinesAction",
        u"\t-",
        u"\t大文字に変換(&U)|EditUpperCaseAction",
        u"\t小文字に変換(&L)|EditLowerCaseAction",
        u"\t単語の最初の文字を大文字に変換(&A)|EditCapitalizeAction",
        u"\t-",
        u"\t半角に変換(&H)|EditHalfWidthAction",
        u"\t全角に変換(&F)|EditFullWidthAction",
        u"\t-",
        u"\t空白をタブに変換(&T)|EditTabifyAction",
        u"\tタブを空白に変換(&N)|EditUntabifyAction",
        u"\t-",
        u"\tインデント(&I)|EditIndentAction",
        u"\t逆インデント(&D)|EditUnindentAction",
        u"\t-",
        u"\t再変換(&V)|EditReconvertAction",
        u"\t文字コードの切り替え(&O)|EditToggleCharacterCodeAction",
        u"\t-",
        u"\tBase64 デコード(&B)...|EditBase64DecodeAction",
        u"\tBase64 エンコード(&C)...|EditBase64EncodeAction",
        u"ブックマーク(&B)|",
        u"\tブックマークを設定/解除(&T)|EditToggleBookmarkAction",
        u"\t次のブックマーク(&N)|EditNextBookmarkAction",
        u"\t前のブックマーク(&P)|EditPrevBookmarkAction",
        u"\t-",
        u"\tブックマークをクリア(&C)|EditClearBookmarkAction",
        u"-",
        u"次の文字列を検索(&X)|SearchNextWordAction",
        u"前の文字列を検索(&V)|SearchPrevWordAction",
        u"-",
        u"Google で検索(&G)...|SearchGoogleAction",
        u"Wikipedia で検索(&W)...|SearchWikipediaAction",
    };
    return lines;
}

std::vector<TPlacedPopupEntry> PlacePopupMenuLines(std::span<const String> lines,
                                                   const std::function<bool(const String& name)>& hasAction)
{
    std::vector<TPlacedPopupEntry> placed;
    std::vector<int> depths; // of each placed entry
    for (const String& line : lines) {
        int depth = 0;
        String entry = CountDepthMarks(line, depth);
        // A blank line ends the layout; whatever follows it is ignored.
        if (entry.empty())
            break;
        // Separators and entries without an action name are not checked. A dropped line leaves no
        // trace in depths, so the next line is measured against the last entry kept.
        if (hasAction && entry != u"-") {
            const String name = GetActionNamePart(entry);
            if (!name.empty() && !hasAction(name))
                continue;
        }
        // The first entry kept goes under the root, however many marks it has.
        int parent = -1;
        if (!placed.empty()) {
            const int last = static_cast<int>(placed.size()) - 1;
            const int lastDepth = depths.back();
            if (depth == lastDepth) {
                parent = placed[static_cast<size_t>(last)].Parent;
            } else if (depth == lastDepth + 1) {
                parent = last;
            } else if (depth > lastDepth + 1) {
                // A line may go only one level deeper than the entry before it: after depth 0, a
                // line of depth 2 has no parent to go under and is dropped.
                continue;
            } else {
                // Up to the ancestor at the line's depth: the new entry is its sibling.
                int p = placed[static_cast<size_t>(last)].Parent;
                // With entries 0, 1 and 2 nested at depths 0, 1 and 2, a line of depth 1 stops at
                // entry 1 and takes its parent, 0. A line of depth 0 climbs on to entry 0 and
                // takes -1, the root.
                while (p >= 0 && depths[static_cast<size_t>(p)] > depth)
                    p = placed[static_cast<size_t>(p)].Parent;
                parent = p >= 0 ? placed[static_cast<size_t>(p)].Parent : -1;
            }
        }
        placed.push_back({parent, std::move(entry)});
        // The depth follows from the parent, not from the marks: a first line with two tabs is
        // stored as 0, so a following line with one tab becomes its child.
        depths.push_back(parent < 0 ? 0 : depths[static_cast<size_t>(parent)] + 1);
    }
    return placed;
}

std::vector<String> ReadPopupMenuLines(const TMemIniFile& ini, bool& fromFile)
{
    // The section's presence decides, not its content: a section without items gives an empty list
    // and fromFile true, not the defaults.
    fromFile = ini.SectionExists(PopupMenuSection);
    if (!fromFile) {
        const auto defaults = DefaultPopupMenuLines();
        return {defaults.begin(), defaults.end()};
    }
    std::vector<String> lines;
    for (size_t i = 0;; ++i) {
        // Keys are read from MenuItem0 upwards until one is missing or blank: with 0, 1 and 3
        // present, only the first two are taken.
        String line = ini.ReadString(PopupMenuSection, MenuItemKey(i), String());
        int depth = 0;
        if (CountDepthMarks(line, depth).empty())
            break;
        lines.push_back(std::move(line));
    }
    return lines;
}

void WritePopupMenuLines(TMemIniFile& ini, std::span<const String> lines)
{
    // Erased first, since a shorter layout would leave old keys behind: with 6 lines written over
    // 10, MenuItem6 to MenuItem9 would be read as part of the new layout.
    ini.EraseSection(PopupMenuSection);
    for (size_t i = 0; i < lines.size(); ++i)
        ini.WriteString(PopupMenuSection, MenuItemKey(i), lines[i]);
}

// Returns true only when it wrote the defaults; an existing section is left as it is, even an
// empty one.
bool WriteDefaultPopupMenu(TMemIniFile& ini)
{
    if (ini.SectionExists(PopupMenuSection))
        return false;
    WritePopupMenuLines(ini, DefaultPopupMenuLines());
    return true;
}

// Depth 1 with a command "Copy" and "EditCopyAction" gives "\tCopy|EditCopyAction". A submenu is
// written without a bar, which reads back as an entry without an action; a negative depth counts
// as 0.
String PopupMenuLine(int depth, TPopupEntryKind kind, StringView caption, StringView actionName)
{
    String line(static_cast<size_t>(depth > 0 ? depth : 0), u'\t');
    switch (kind) {
    case TPopupEntryKind::Command: line += String(caption) + u"|" + String(actionName); break;
    case TPopupEntryKind::Separator: line += u"-"; break;
    case TPopupEntryKind::SubMenu: line += String(caption); break;
    case TPopupEntryKind::Other: break;
    }
    return line;
}

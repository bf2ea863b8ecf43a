// The Search commands' window-free rules.
#include "app/window/SearchCommandRules.h"

#include "app/shell/MainState.h"

namespace {

// Compares a dialog's state with the stored search values and copies it over when something
// differs; apart from that, turns a selection into a web search address. TakeFindDialogState tests
// first and stores second, so an unchanged dialog touches neither the values nor the histories.
// TSearchValues holds references, so the writes land directly in the caller's settings although
// the struct is passed by value. WebSearchAddress only puts a fixed prefix before what
// WebSearchQuery encodes.
bool SameOptions(const TFindDialogState& d, const TSearchSettings& s, bool selOnly)
{
    return d.MatchCase == s.FindMatchCase && d.RegEx == s.FindRegEx && d.Migemo == s.FindMigemo &&
           d.Fuzzy == s.FindFuzzy && d.WholeWord == s.FindWholeWord && d.Incremental == s.FindIncremental &&
           d.ReplaceSelOnly == selOnly && d.Around == s.FindAround && d.Close == s.FindClose;
}

} // namespace

TStateTaken TakeFindDialogState(const TFindDialogState& dialog, TStateTake how, uint8_t direction,
                                bool lastFindIncremental, TSearchValues values)
{
    TSearchSettings& s = values.Search;
    // The replace text counts only with a replace box; the find dialog's unused ReplaceText would
    // otherwise look like a change.
    bool equal = dialog.FindText == s.FindText && (!dialog.HasReplaceBox || dialog.ReplaceText == s.ReplaceText) &&
                 SameOptions(dialog, s, values.FindReplaceSelOnly);
    if (how == TStateTake::Search)
        equal = equal && direction == values.FindDirection;
    // An incremental search has already stored the text but left the histories alone, so an equal
    // state must still pass here to reach them.
    if (how == TStateTake::Run && lastFindIncremental)
        equal = false;
    if (equal)
        return {};

    if (how != TStateTake::Close || !dialog.FindText.empty())
        s.FindText = dialog.FindText;
    if (dialog.HasReplaceBox)
        s.ReplaceText = dialog.ReplaceText;
    s.FindMatchCase = dialog.MatchCase;
    s.FindRegEx = dialog.RegEx;
    s.FindMigemo = dialog.Migemo;
    s.FindFuzzy = dialog.Fuzzy;
    s.FindWholeWord = dialog.WholeWord;
    s.FindIncremental = dialog.Incremental;
    values.FindReplaceSelOnly = dialog.ReplaceSelOnly;
    s.FindAround = dialog.Around;
    s.FindClose = dialog.Close;
    if (how == TStateTake::Search)
        values.FindDirection = direction;

    TStateTaken taken{true, false};
    // A Search with direction 2 skips this block and returns {true, false}.
    if (how != TStateTake::Search || direction <= 1) {
        AddToRecentList(s.FindList, dialog.FindText, false);
        if (dialog.HasReplaceBox)
            AddToRecentList(s.ReplaceList, dialog.ReplaceText, false);
        taken.HistoriesChanged = true;
    }
    return taken;
}

String WebSearchQuery(const String& selection, TWebSearch kind)
{
    String text = selection;
    // Each character is replaced singly, so for Google "a", CR, LF, "b" ends as "a++b".
    for (char16_t& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || (kind == TWebSearch::Wikipedia && c == u' '))
            c = kind == TWebSearch::Google ? u' ' : u'_';
    static constexpr char Hex[] = "0123456789ABCDEF";
    static constexpr std::string_view Kept = "@!$'()*-._";
    String query;
    for (const char byte : StringToUtf8(text)) {
        // Unsigned, because a negative char shifted right would index Hex out of range.
        const auto b = static_cast<unsigned char>(byte);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            Kept.find(static_cast<char>(b)) != std::string_view::npos) {
            query += static_cast<char16_t>(b);
        } else if (b == ' ') {
            query += u'+';
        } else {
            query += u'%';
            // High half first: byte 0xE3 gives "%E3".
            query += static_cast<char16_t>(Hex[b >> 4]);
            query += static_cast<char16_t>(Hex[b & 15]);
        }
    }
    return query;
}

String WebSearchAddress(const String& selection, TWebSearch kind)
{
    const String query = WebSearchQuery(selection, kind);
    return kind == TWebSearch::Google ? u"https://www.google.co.jp/search?hl=ja&lr=lang_ja&q=" + query
                                      : u"https://ja.wikipedia.org/wiki/" + query;
}

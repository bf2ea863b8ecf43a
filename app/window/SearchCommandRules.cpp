// The Search commands' window-free rules.
#include "app/window/SearchCommandRules.h"

#include "app/shell/MainState.h"

namespace {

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
    bool equal = dialog.FindText == s.FindText && (!dialog.HasReplaceBox || dialog.ReplaceText == s.ReplaceText) &&
                 SameOptions(dialog, s, values.FindReplaceSelOnly);
    if (how == TStateTake::Search)
        equal = equal && direction == values.FindDirection;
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
    if (how != TStateTake::Search || direction <= 1) {
        AddToRecentList(s.FindList, dialog.FindText, false);
        if (dialog.HasReplaceBox)
            AddToRecentList(s.ReplaceList, dialog.ReplaceText, false);
        taken.HistoriesChanged = true;
    }
    return taken;
}

const std::vector<String> RegExMenuEntries{
    u"選択テキストまたはカーソル位置の単語",
    u"選択テキスト",
    u"カーソル位置の単語",
    u"最後に使った値",
    u"固定値",
    u"-",
    u"複数行",
    u"右端で折り返す",
    u"-",
    u"選択範囲の先頭を行頭とみなさない",
    u"選択範囲の終端を行末とみなさない",
    u"-",
    u"^\t行頭",
    u"$\t行末",
    u"-",
    u".\t任意の 1 文字",
    u"*\t0 回以上",
    u"+\t1 回以上",
    u"?\t0 回または 1 回",
    u"{n,m}\tn 回から m 回",
    u"-",
    u"*?\t0 回以上の最短一致",
    u"+?\t1 回以上の最短一致",
    u"??\t0 回または 1 回の最短一致",
    u"{n,m}?\tn 回から m 回の最短一致",
    u"-",
    u"()\tグループ化と後方参照の設定",
    u"|\tまたは",
    u"[]\tセット内の任意の 1 文字",
    u"[^]\tセット外の任意の 1 文字",
    u"-",
    u"(?:)\t非捕獲式集合",
    u"(?=)\t先読み",
    u"(?!)\t否定先読み",
    u"(?<=)\t戻り読み",
    u"(?<!)\t否定戻り読み",
    u"(?~)\t非包含オペレータ",
    u"-",
    u"\\n\t改行",
    u"\\t\tタブ",
    u"\\s\t空白",
    u"\\d\t10 進数の数字",
    u"\\h\t16 進数の数字",
    u"\\\tエスケープ文字",
};

const std::vector<String> ReplaceRegExMenuEntries{
    u"\\1\t後方参照 1", u"\\2\t後方参照 2", u"\\3\t後方参照 3", u"\\4\t後方参照 4", u"\\5\t後方参照 5",
    u"\\6\t後方参照 6", u"\\7\t後方参照 7", u"\\8\t後方参照 8", u"\\9\t後方参照 9", u"-",
    u"\\n\t改行",       u"\\t\tタブ",
};

std::vector<TRegExMenuItem> FindRegExMenu(const TRegExMenuState& state)
{
    constexpr int MultilineIndex = 6, WordWrapIndex = 7, NotBOLIndex = 9, NotEOLIndex = 10;
    const bool patterns = state.RegEx && !state.MigemoInEffect;
    std::vector<TRegExMenuItem> items;
    for (int i = 0; i < static_cast<int>(RegExMenuEntries.size()); ++i) {
        const String& caption = RegExMenuEntries[static_cast<size_t>(i)];
        if ((i == NotBOLIndex || i == NotEOLIndex) && !(state.RegEx && state.SelOnly))
            continue;
        if (!patterns && caption.find(u'\t') != String::npos)
            break;
        TRegExMenuItem item{i, caption, false, true};
        if (i == MultilineIndex) {
            item.Checked = state.Multiline;
        } else if (i == WordWrapIndex) {
            item.Visible = state.Multiline;
            item.Checked = state.WordWrap;
        } else if (i == NotBOLIndex) {
            item.Checked = state.NotBOL;
        } else if (i == NotEOLIndex) {
            item.Checked = state.NotEOL;
        } else {
            item.Checked = i == state.FindInit;
        }
        items.push_back(std::move(item));
    }
    return items;
}

String RegExMenuPattern(const String& caption)
{
    const size_t tab = caption.find(u'\t');
    return tab == String::npos ? String() : caption.substr(0, tab);
}

String WebSearchQuery(const String& selection, TWebSearch kind)
{
    String text = selection;
    for (char16_t& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || (kind == TWebSearch::Wikipedia && c == u' '))
            c = kind == TWebSearch::Google ? u' ' : u'_';
    static constexpr char Hex[] = "0123456789ABCDEF";
    static constexpr std::string_view Kept = "@!$'()*-._";
    String query;
    for (const char byte : StringToUtf8(text)) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            Kept.find(static_cast<char>(b)) != std::string_view::npos) {
            query += static_cast<char16_t>(b);
        } else if (b == ' ') {
            query += u'+';
        } else {
            query += u'%';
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

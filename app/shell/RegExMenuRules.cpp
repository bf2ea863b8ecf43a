// The find dialogs' ">" menus.
#include "app/shell/RegExMenuRules.h"

// Supplies the entries of the regular expression menus, filters them by the current search state
// and extracts the pattern from a chosen caption. A tab splits an entry into pattern and
// description; FindRegExMenu uses it to recognise pattern entries, RegExMenuPattern to cut them.
// Entries without a tab are options or separators.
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
    // Positions in RegExMenuEntries: inserting or removing an entry before them means changing
    // these numbers too.
    constexpr int MultilineIndex = 6, WordWrapIndex = 7, NotBOLIndex = 9, NotEOLIndex = 10;
    const bool patterns = state.RegEx && !state.MigemoInEffect;
    std::vector<TRegExMenuItem> items;
    for (int i = 0; i < static_cast<int>(RegExMenuEntries.size()); ++i) {
        const String& caption = RegExMenuEntries[static_cast<size_t>(i)];
        if ((i == NotBOLIndex || i == NotEOLIndex) && !(state.RegEx && state.SelOnly))
            continue;
        // The first entry with a tab is number 12, and only patterns and separators follow, so
        // stopping here also drops those separators, which skipping entry by entry would leave
        // behind.
        if (!patterns && caption.find(u'\t') != String::npos)
            break;
        // The item keeps its table position: without entries 9 and 10, "^" is still 12 although it
        // lands at 10 in the result.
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
    // The first tab character counts: the entry for a tab yields a backslash and "t", not a tab.
    const size_t tab = caption.find(u'\t');
    return tab == String::npos ? String() : caption.substr(0, tab);
}

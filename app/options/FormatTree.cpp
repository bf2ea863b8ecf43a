// The format tree's nodes and their link to the HTML and SQL option records.
#include "FormatTree.h"
#include "base/TextHelpers.h"

#include "base/Numbers.h"

namespace {

// Turns the HTML and SQL option records into a flat list of tree nodes and back. FormatTreeNodes
// copies the fixed table and fills in states and texts; ToggleFormatState and EditedFormatText
// give the results of a click and of a text edit; StoreFormatTree reads the nodes back into the
// records. Node indexes tie it all together: the table, the value and list tables and both
// conversions use the same literal positions, so a row added or moved means changing every index
// after it. States are 1 and 2 for a check box off and on, 3 and 4 for a radio button.
enum class TKind : uint8_t { Group, Check, RadioGroup, Radio, Value, ValueText, List, ListText };

// One fixed row of the tree. Parent is an index into Rows, or -1 at the top level. Check names the
// bool field behind a check box and is null for the other kinds, so it may be dereferenced only
// after testing Kind.
struct TNodeRow {
    const char16_t* Text;
    int Parent;
    TKind Kind;
    bool THTMLOptions::*Check = nullptr;
};

// The 88 nodes in tree order; the SQL group starts at SqlFirst.
constexpr int SqlFirst = 76;
// Each parent stands before its children, and radio buttons of one group are adjacent in the order
// of their option values, which lets the code compute a node as first index plus value. The
// numbers at the row ends mark indexes used elsewhere.
const TNodeRow Rows[] = {
    {u"HTML Tidy", -1, TKind::Group},
    {u"デザイン目的のタグや属性をスタイル ルールで置換", 0, TKind::Check, &THTMLOptions::ReplaceTagsByStyles},
    {u"空の段落を破棄", 0, TKind::Check, &THTMLOptions::DiscardEmptyParaTags},
    {u"Word 2000 で作成されたソース ドキュメント", 0, TKind::Check, &THTMLOptions::SourceDocIsWord2000},
    {u"不正なコメントを修正", 0, TKind::Check, &THTMLOptions::FixBadComments},
    {u"URL の '\\' を '/' に置換", 0, TKind::Check, &THTMLOptions::ReplaceSlashInURLs},
    {u"<i> を <em> に、<b> を <strong> に置換", 0, TKind::Check, &THTMLOptions::ReplaceIbyEMandBbySTRONG},
    {u"色属性の数値を置換", 0, TKind::Check, &THTMLOptions::ReplaceColorValues},
    {u"警告の表示", 0, TKind::Check, &THTMLOptions::ShowWarnings},
    {u"インデント属性", 0, TKind::Check, &THTMLOptions::IndentAttrs},
    {u"インデント ブロック レベル タグ", 0, TKind::RadioGroup}, // 10
    {u"自動", 10, TKind::Radio},
    {u"はい", 10, TKind::Radio},
    {u"いいえ", 10, TKind::Radio},
    {u"コンテンツをインデントするスペース数", 0, TKind::Value},
    {u"", 14, TKind::ValueText}, // 15
    {u"属性値を折り返す", 0, TKind::Check, &THTMLOptions::WrapAttrValues},
    {u"スクリプト属性内の文字列リテラルを折り返す", 0, TKind::Check, &THTMLOptions::WrapStringLiteralsInScriptAttrs},
    {u"ASP 擬似要素 (<% ... %>) で行を折り返す", 0, TKind::Check, &THTMLOptions::WrapLinesInASPElements},
    {u"JSTE 擬似要素 (<# ... #>) で行を折り返す", 0, TKind::Check, &THTMLOptions::WrapLinesInJSTEElements},
    {u"PHP 処理命令で行を折り返す", 0, TKind::Check, &THTMLOptions::WrapLinesInPHPInstructions},
    {u"<br> の前で改行", 0, TKind::Check, &THTMLOptions::BreakBeforeBR},
    {u"属性値内の空白文字を変更しない", 0, TKind::Check, &THTMLOptions::LiteralAttrs},
    {u"マージンで折り返す", 0, TKind::Value},
    {u"", 23, TKind::ValueText}, // 24
    {u"大文字タグ", 0, TKind::Check, &THTMLOptions::UppercaseTags},
    {u"大文字属性", 0, TKind::Check, &THTMLOptions::UppercaseAttrs},
    {u"タブ サイズ", 0, TKind::Value},
    {u"", 27, TKind::ValueText}, // 28
    {u"<![ ... ]> タグ内に含まれるテキストを折り返す", 0, TKind::Check, &THTMLOptions::LayoutWrapSection},
    {u"エンティティを保持する", 0, TKind::Check, &THTMLOptions::PreserveEntities},
    {u"数値文字エンティティの出力", 0, TKind::Check, &THTMLOptions::OutputNumCharEntities},
    {u"引用符 \" を &quot; で置き換える", 0, TKind::Check, &THTMLOptions::OutputQuoteCharAsEntity},
    {u"non-breaking 空白文字をエンティティで出力", 0, TKind::Check, &THTMLOptions::OutputNonBreakingSpaceAsEntity},
    {u"単独の & 文字 を & で出力", 0, TKind::Check, &THTMLOptions::OutputAbandonedAMPasEntity},
    {u"名前文字実体参照を対応する ASCII 表現に変換", 0, TKind::Check, &THTMLOptions::AsciiChars},
    {u"オプションの終了タグを表示しない", 0, TKind::Check, &THTMLOptions::SuppressOptionalEndTags},
    {u"ブロックのテキストを<P> で囲む", 0, TKind::Check, &THTMLOptions::EncloseTextInBlocksWithinP},
    {u"Tidy メタタグを追加する", 0, TKind::Check, &THTMLOptions::AddTidyMetaElement},
    {u"BODY のテキストを<P> で囲む", 0, TKind::Check, &THTMLOptions::EncloseTextInBODYwithinP},
    {u"重複した属性を常に先頭または最後にする", 0, TKind::RadioGroup}, // 40
    {u"最初を維持", 40, TKind::Radio},
    {u"最後を維持", 40, TKind::Radio},
    {u"専用タグ属性を削除する", 0, TKind::Check, &THTMLOptions::DropProprietaryAttrs},
    {u"URI 属性値の不正な文字を修正", 0, TKind::Check, &THTMLOptions::FixURI},
    {u"複数スタイルの属性を単一スタイルに結合", 0, TKind::Check, &THTMLOptions::JoinStyles},
    {u"単一名にクラス名を組合わせる", 0, TKind::Check, &THTMLOptions::JoinClasses},
    {u"数値文字参照を許可", 0, TKind::Check, &THTMLOptions::NCR},
    {u"DOCTYPE", 0, TKind::RadioGroup}, // 48
    {u"HTML5", 48, TKind::Radio},
    {u"無し", 48, TKind::Radio},
    {u"自動", 48, TKind::Radio},
    {u"Strict", 48, TKind::Radio},
    {u"Transitional", 48, TKind::Radio},
    {u"ドキュメントの本体だけの処理", 0, TKind::Check, &THTMLOptions::MarkupBodyOnly},
    {u"HTML コメントの削除", 0, TKind::Check, &THTMLOptions::MarkupHideComments},
    {u"CDATA のインデント", 0, TKind::Check, &THTMLOptions::MarkupIndentCData},
    {u"CDATA をエスケープ", 0, TKind::Check, &THTMLOptions::MarkupEscapeCData},
    {u"Word 2000 文書からの Microsoft 用 HTML を取り去る", 0, TKind::Check, &THTMLOptions::MarkupMakeBare},
    {u"ソース ドキュメントは XML", 0, TKind::Check, &THTMLOptions::InputIsXML},
    {u"XML 宣言の追加", 0, TKind::Check, &THTMLOptions::AddXMLDecl},
    {u"ソースを ('?>' を PIターミネータとして扱う) XML 処理命令とみなす", 0, TKind::Check, &THTMLOptions::AssumeXMLProcessing},
    {u"必要であれば xml:space 属性を追加", 0, TKind::Check, &THTMLOptions::AddxmlspaceAttr},
    {u"生成される出力の種類", 0, TKind::RadioGroup}, // 63
    {u"HTML", 63, TKind::Radio},
    {u"XHTML", 63, TKind::Radio},
    {u"XML", 63, TKind::Radio},
    {u"新規タグ", -1, TKind::Group}, // 67
    {u"ブロックレベルタグ", 67, TKind::List},
    {u"", 68, TKind::ListText},
    {u"空のタグ", 67, TKind::List},
    {u"", 70, TKind::ListText},
    {u"インラインタグ", 67, TKind::List},
    {u"", 72, TKind::ListText},
    {u"Pre タグ", 67, TKind::List},
    {u"", 74, TKind::ListText},
    {u"SQL整形", -1, TKind::Group}, // 76
    {u"大文字表記", 76, TKind::RadioGroup},
    {u"現状どおり", 77, TKind::Radio},
    {u"予約語を大文字で表記", 77, TKind::Radio},
    {u"予約語を小文字で表記", 77, TKind::Radio},
    {u"すべて大文字で表記", 77, TKind::Radio},
    {u"すべて小文字で表記", 77, TKind::Radio},
    {u"括弧内での改行", 76, TKind::Group},
    {u"項目の数", 83, TKind::Value},
    {u"", 84, TKind::ValueText},
    {u"バイト数", 83, TKind::Value},
    {u"", 86, TKind::ValueText},
};
// Catches an added or dropped row, but not two rows that changed places; the literal indexes below
// have to be compared by hand then.
static_assert(std::size(Rows) == 88);

// A numeric edit node: its index in Rows, the text it returns to when left blank, and the longest
// input.
struct TValueRow {
    int Node;
    const char16_t* DefaultText;
    int MaxLength;
};
// Nodes 85 and 87 belong to the SQL group and do not exist when that group is left out.
const TValueRow ValueRows[] = {{15, u"2", 2}, {24, u"80", 4}, {28, u"4", 2}, {85, u"16", 4}, {87, u"80", 4}};
// Entry k belongs to text node 69 + 2 * k, because list captions and their texts alternate:
// NewInlineTags is entry 2 and so node 73.
String THTMLOptions::*const ListFields[] = {&THTMLOptions::NewBlockLevelTags, &THTMLOptions::NewEmptyTags,
                                            &THTMLOptions::NewInlineTags, &THTMLOptions::NewPreTags};

// Radio states, kept apart from the check box values 1 and 2 so that ToggleFormatState can tell
// the two kinds by the state alone.
constexpr int Off = 3, On = 4;

int RadioState(bool on) { return on ? On : Off; }

// The first of count radio children from first that is on, or count - 1 (the last value) when none is.
int SelectedRadio(const std::vector<TFormatNode>& nodes, int first, int count)
{
    // The last button is not tested, since it is the answer either way: for the five buttons from
    // 49, nodes 49 to 52 are looked at and 4 is returned if none of them is on.
    for (int i = 0; i < count - 1; ++i)
        if (nodes[static_cast<size_t>(first + i)].State == On)
            return i;
    return count - 1;
}

void ReadNumber(const std::vector<TFormatNode>& nodes, int node, int32_t& field)
{
    int value = 0;
    // Text that does not parse as a number leaves the field at its previous value.
    if (TryStrToInt(nodes[static_cast<size_t>(node)].Text, value))
        field = value;
}

} // namespace

// The SQL group is the tail of the table, so leaving it out only shortens the list and no HTML
// index moves.
int FormatNodeCount(bool sqlAvailable) noexcept { return sqlAvailable ? static_cast<int>(std::size(Rows)) : SqlFirst; }

std::vector<TFormatNode> FormatTreeNodes(const THTMLOptions& html, const TSQLOptions& sql, bool sqlAvailable)
{
    std::vector<TFormatNode> nodes(static_cast<size_t>(FormatNodeCount(sqlAvailable)));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TNodeRow& row = Rows[i];
        TFormatNode& node = nodes[i];
        node.Text = row.Text;
        node.Parent = row.Parent;
        // Group, value and list rows keep the default state of TFormatNode, so only check boxes
        // and radio buttons get one here.
        if (row.Kind == TKind::Check)
            node.State = html.*row.Check ? 2 : 1;
        else if (row.Kind == TKind::Radio)
            node.State = Off;
    }
    auto at = [&](int index) -> TFormatNode& { return nodes[static_cast<size_t>(index)]; };
    // Only the sign of IndentBlockLevelTags counts: positive selects node 11, negative 12 and zero
    // 13. StoreFormatTree writes 1, -1 or 0, so a 5 would come back as 1.
    at(11).State = RadioState(html.IndentBlockLevelTags > 0);
    at(12).State = RadioState(html.IndentBlockLevelTags < 0);
    at(13).State = RadioState(html.IndentBlockLevelTags == 0);
    // A value other than 0 or 1 leaves both buttons off, and storing then yields 1.
    at(41).State = RadioState(html.DuplicateAttributes == 0);
    at(42).State = RadioState(html.DuplicateAttributes == 1);
    // Value v selects node 49 + v, so 2 turns on node 51. A value outside 0 to 4 turns none on and
    // is stored back as 4, the last choice.
    for (int v = 0; v < 5; ++v)
        at(49 + v).State = RadioState(html.MarkupDocType == v);
    for (int v = 0; v < 3; ++v)
        at(64 + v).State = RadioState(html.OutputType == v);
    at(15).Text = IntToStr(html.IndentSpaces);
    at(24).Text = IntToStr(html.WrapMargin);
    at(28).Text = IntToStr(html.LayoutTabSize);
    for (int k = 0; k < 4; ++k) {
        const String& tags = html.*ListFields[k];
        TFormatNode& node = at(69 + 2 * k);
        // An empty list shows the placeholder text, which StoreFormatTree recognises and turns
        // back into an empty string.
        node.Text = tags.empty() ? String(FormatUndefinedText) : tags;
        node.Editable = true;
        node.DefaultText = FormatUndefinedText;
    }
    if (sqlAvailable) {
        for (int v = 0; v < 5; ++v)
            at(78 + v).State = RadioState(sql.Capitalization == v);
        at(85).Text = IntToStr(sql.LineBreakColumn);
        at(87).Text = IntToStr(sql.LineBreakByte);
    }
    for (const TValueRow& v : ValueRows) {
        // With the SQL group left out the list has 76 nodes, and indexes 85 and 87 would lie past
        // its end.
        if (v.Node >= static_cast<int>(nodes.size()))
            continue;
        TFormatNode& node = at(v.Node);
        node.Editable = true;
        node.DefaultText = v.DefaultText;
        node.MaxLength = v.MaxLength;
        node.NumbersOnly = true;
    }
    return nodes;
}

// The inverse of FormatTreeNodes. Pass the same sqlAvailable as when the nodes were built, since
// it decides how many nodes are expected and whether sql is written at all.
void StoreFormatTree(const std::vector<TFormatNode>& nodes, THTMLOptions& html, TSQLOptions& sql, bool sqlAvailable)
{
    // A list that is too short is rejected before anything is written, so the records are never
    // half updated.
    if (static_cast<int>(nodes.size()) < FormatNodeCount(sqlAvailable))
        return;
    // Stopping at SqlFirst misses nothing, because the SQL group has no check boxes.
    for (int i = 0; i < SqlFirst; ++i)
        if (Rows[i].Kind == TKind::Check)
            html.*Rows[i].Check = nodes[static_cast<size_t>(i)].State == 2;
    auto on = [&](int index) { return nodes[static_cast<size_t>(index)].State == On; };
    // With neither node 11 nor 12 on the result is 0, so node 13 needs no test.
    html.IndentBlockLevelTags = on(11) ? 1 : on(12) ? -1 : 0;
    html.DuplicateAttributes = on(41) ? 0 : 1;
    html.MarkupDocType = SelectedRadio(nodes, 49, 5);
    html.OutputType = SelectedRadio(nodes, 64, 3);
    ReadNumber(nodes, 15, html.IndentSpaces);
    ReadNumber(nodes, 24, html.WrapMargin);
    ReadNumber(nodes, 28, html.LayoutTabSize);
    for (int k = 0; k < 4; ++k) {
        const String& text = nodes[static_cast<size_t>(69 + 2 * k)].Text;
        // Blanks around the placeholder are ignored in the comparison, but any other text is
        // stored as typed, untrimmed.
        html.*ListFields[k] = TrimBlanks(text) == FormatUndefinedText ? String() : text;
    }
    if (sqlAvailable) {
        // SelectedRadio returns 0 to 4 here, so the narrowing cast loses nothing.
        sql.Capitalization = static_cast<uint8_t>(SelectedRadio(nodes, 78, 5));
        ReadNumber(nodes, 85, sql.LineBreakColumn);
        ReadNumber(nodes, 87, sql.LineBreakByte);
    }
}

// Applies a click to one entry of states. Every radio state in the vector is cleared when another
// is chosen, whatever its group, so the caller must pass the states of one radio group at a time
// for other groups to keep their choice.
void ToggleFormatState(std::vector<int>& states, int index)
{
    if (index < 0 || index >= static_cast<int>(states.size()))
        return;
    int& state = states[static_cast<size_t>(index)];
    if (state == 1 || state == 2) {
        // Swaps the two check box values: 3 - 1 = 2 and 3 - 2 = 1.
        state = 3 - state;
    } else if (state == Off) {
        // Clearing first and setting last leaves exactly one button on: 4, 3, 3 with index 2
        // becomes 3, 3, 4. Check box states in the vector are untouched. A button already on
        // matches neither branch, so a click cannot leave the group without a choice.
        for (int& s : states)
            if (s == Off || s == On)
                s = Off;
        state = On;
    }
}

String EditedFormatText(const TFormatNode& node, const String& text)
{
    // Blank input falls back to the node's default: node 24 returns to 80, and a tag list to the
    // placeholder that is stored as empty. Other input is returned with its blanks.
    return TrimBlanks(text).empty() ? node.DefaultText : text;
}

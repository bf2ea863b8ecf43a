// The built-in action rows: totals, order, identifiers and sample rows of every category.
#include "app/window/ActionTable.h"
#include "app/window/tests/FakeShortCuts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Reads the built-in action table as a whole through BuiltInActions() and checks that searches by
// name and by command identifier lead back to the same rows. An identifier of 0 means that a row
// has none, so such rows are reached by name only. Row positions matter as much as contents, since
// neighbouring rows are compared by index. The later tests turn to the helpers around the table:
// category names and titles, short hints, line-number captions, and the identifier ranges that
// belong to file lists and not to rows.
int IndexOf(const char16_t* name) { return IndexOfActionDef(name); }

// Modifier bits of a shortcut value.
using fake_shortcuts::Alt;
using fake_shortcuts::Ctrl;
using fake_shortcuts::Shift;

// Adding or removing a row changes several figures in these tests together: the total and its
// category's count here, then either the count of rows with an identifier or the set of names
// without one, and the count of rows recorded by identifier if it is one of those.
TEST(ActionTableTest, HoldsTheTotalsPerCategory) {
    auto rows = BuiltInActions();
    // The nine expected counts add up to this same 367 (51 + 78 + 49 + 17 + 82 + 10 + 35 + 41 +
    // 4), so a row with a category outside the list cannot go unnoticed.
    ASSERT_EQ(rows.size(), 367u);
    std::map<TActionCategory, int> counts;
    for (const TActionDef& row : rows) ++counts[row.Category];
    using enum TActionCategory;
    const std::pair<TActionCategory, int> expected[] = {{File, 51}, {Edit, 78}, {EditMove, 49}, {Search, 17},
        {View, 82}, {Macros, 10}, {Tools, 35}, {Window, 41}, {Help, 4}};
    // Indexing the map gives 0 for a category that no row has, so a missing category shows up as a
    // wrong count.
    for (auto [category, count] : expected) EXPECT_EQ(counts[category], count) << StringToUtf8(ActionCategoryName(category));
}

// The three allowed ranges hold 213, 62 and 8 identifiers, 283 together, which is also the number
// of rows expected to have one. As no two rows may share an identifier, the ranges are full: a new
// identifier needs a wider range here as well as a higher count.
TEST(ActionTableTest, NamesAndIdentifiersAreUniqueAndInTheirRanges) {
    std::set<String> names;
    std::set<int32_t> ids;
    int withId = 0;
    for (const TActionDef& row : BuiltInActions()) {
        // insert() reports false in second when the name is already in the set, which makes this
        // the check for duplicates.
        EXPECT_TRUE(names.insert(row.Name).second) << StringToUtf8(row.Name);
        String name = row.Name;
        EXPECT_TRUE(name.ends_with(u"Action")) << StringToUtf8(name);
        // Rows without an identifier all hold 0, so they must be left out before the uniqueness
        // check or the second of them would fail it.
        if (row.CommandId == 0) continue;
        ++withId;
        EXPECT_TRUE(ids.insert(row.CommandId).second) << row.CommandId;
        int32_t id = row.CommandId;
        // 2216 is a gap inside the first range: no row may use it, and the test of unknown
        // identifiers expects it to find nothing.
        bool inRange = (id >= 2061 && id <= 2274 && id != 2216) || (id >= 2787 && id <= 2848) ||
                       (id >= 3105 && id <= 3112);
        EXPECT_TRUE(inRange) << id;
        EXPECT_TRUE(IsBuiltInCommandId(id));
        // Compares addresses, not contents: the lookup has to return the very row that
        // BuiltInActions() lists. A table handed out as a fresh copy on each call would fail here.
        EXPECT_EQ(FindActionDefByCommandId(id), &row);
    }
    EXPECT_EQ(withId, 283);
}

TEST(ActionTableTest, UnknownIdentifiersFindNothing) {
    // Most of these values lie just outside a range of row identifiers, such as 2060 and 2275
    // around the first one or 3104 and 3113 around the last. 2530, 2786 and 3104 are valid
    // file-list identifiers, yet they have no row of their own.
    for (int32_t id : {0, -1, 2048, 2060, 2216, 2275, 2530, 2786, 3104, 3113, 4096, 5120, 9216, 65535})
        EXPECT_EQ(FindActionDefByCommandId(id), nullptr) << id;
    EXPECT_EQ(FindActionDefByName(u"NoSuchAction"), nullptr);
    EXPECT_EQ(FindActionDefByName(u""), nullptr);
    // Component names match without regard to case, as the keyboard section's keys do.
    EXPECT_EQ(FindActionDefByName(u"filenewaction"), FindActionDefByName(u"FileNewAction"));
}

// Every row is found by its own name in any case; names that sort beside a row's, or hold it as a
// prefix, find nothing.
TEST(ActionTableTest, EveryRowIsFoundByItsNameInAnyCase) {
    // The position in this list is the index a name search must return, so the loop counter serves
    // as the expected result.
    auto rows = BuiltInActions();
    for (size_t i = 0; i < rows.size(); ++i) {
        const String name = rows[i].Name;
        EXPECT_EQ(IndexOfActionDef(name), static_cast<int>(i)) << StringToUtf8(name);
        String lower = name, upper = name;
        // Changes the ASCII letters only, by the fixed distance of 32 between the cases: 'F' is 70
        // and 'f' is 102. The digits in names such as ViewFont16Action stay as they are.
        for (char16_t& c : lower) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
        EXPECT_EQ(IndexOfActionDef(lower), static_cast<int>(i)) << StringToUtf8(lower);
        EXPECT_EQ(IndexOfActionDef(upper), static_cast<int>(i)) << StringToUtf8(upper);
        // Neither the longer nor the shorter form can be another row's name by chance, because
        // every name ends in "Action": FileAction becomes FileActionX here and FileActio below.
        EXPECT_EQ(IndexOfActionDef(name + u"X"), -1) << StringToUtf8(name);
        EXPECT_EQ(IndexOfActionDef(StringView(name).substr(0, name.size() - 1)), -1) << StringToUtf8(name);
    }
    // These try the edges of the ordering. '@' comes directly before 'A', while '_' lies between
    // the upper-case and the lower-case letters, so its place depends on which way a comparison
    // folds case. The name with Ä must not match the one with A.
    for (const char16_t* other : {u"A", u"Zzz", u"FileAction_", u"@FileAction", u"FileÄction"})
        EXPECT_EQ(IndexOfActionDef(other), -1) << StringToUtf8(other);
}

TEST(ActionTableTest, SampleRowsOfEveryCategory) {
    // The expected columns of one row, filled by position, so the order of the fields must match
    // the sample lines. A two-key chord is split over two fields: ViewModeSelectAction has 'M' in
    // ShortCut and Ctrl+K in Chord. Secondary is text, as in "Ctrl+K, Ctrl+U", where the other two
    // are numeric key values.
    struct Sample {
        const char16_t* Name;
        int32_t Id;
        const char16_t* Caption;
        uint16_t ShortCut;
        uint16_t Chord;
        const char16_t* Secondary;
        int32_t Image;
        int32_t Tag;
        uint8_t Flags;
    };
    using namespace ActionFlag;
    // A key value is a key code joined with modifier bits, and letters and digits stand for their
    // own key codes. A name's prefix does not settle its category: FileInsertAction stands among
    // the Edit samples because that is the category of its row.
    const Sample samples[] = {
        {u"FileAction", 0, u"ファイル(&F)", 0, 0, u"", -1, 0, 0},
        {u"FileNewAction", 2061, u"新規作成(&N)", Ctrl | 'N', 0, u"", 0, 0, 0},
        {u"FileAutoSaveAction", 2240, u"自動保存(&U)", 0, 0, u"", -1, 0, AutoCheck | RecordById},
        {u"FileCopyPathAction", 3107, u"パスのコピー(&Y)", Shift | Alt | 'C', 0, u"", -1, 0, 0},
        {u"FileReloadShiftJISAction", 2083, u"日本語 (シフト JIS)", 0, 0, u"", -1, 0, RecordById},
        {u"FileCloseAction", 2095, u"閉じる(&C)", Ctrl | 0x73, 0, u"Ctrl+W", 8, 0, 0},
        {u"FileSaveCloseAllDesktopAction", 2265, u"すべて保存して閉じる (現在のデスクトップのみ)(&D)", 0, 0, u"", -1, 0, 0},
        {u"FileOpenRecentClosedFileAction", 3105, u"最後に閉じたファイルを開く(&T)", Shift | Ctrl | 'T', 0, u"", -1, 0, 0},
        {u"EditUndoAction", 2098, u"元に戻す(&U)", Ctrl | 'Z', 0, u"", 10, 0, 0},
        {u"EditDeleteLeftWordAction", 2224, u"単語左削除(&F)", Ctrl | 0x08, 0, u"", -1, 0, 0},
        {u"FileInsertAction", 2067, u"挿入(&I)...", 0, 0, u"", -1, 0, 0},
        {u"EditUpperCaseAction", 2114, u"大文字に変換(&U)", Shift | Ctrl | 'U', 0, u"Ctrl+K, Ctrl+U", -1, 0, 0},
        {u"EditLowerCaseAction", 2115, u"小文字に変換(&L)", Ctrl | 'L', 0, u"Ctrl+K, Ctrl+L", -1, 0, 0},
        {u"EditInsertAction", 2125, u"挿入/上書の切り替え(&I)", 0x2D, 0, u"", -1, 0, AutoCheck},
        {u"EditToggleSpellAction", 2130, u"スペル チェック(&C)", 0, 0, u"", 20, 0, AutoCheck | RecordById},
        {u"EditDictsSubAction", 0, u"(辞書がありません)", 0, 0, u"", -1, 0, Disabled},
        {u"EditSpellAddAction", 0, u"辞書に追加", 0, 0, u"", -1, 0, 0},
        {u"EditTextStartAction", 2803, u"行頭またはテキストの開始位置へ移動(&S)", 0x24, 0, u"", -1, 0, 0},
        {u"EditGoToBracketAction", 2807, u"対応する括弧へ移動(&R)", Ctrl | 0xDD, 0, u"", -1, 0, 0},
        {u"EditGoToBracketExtendAction", 2823, u"対応する括弧まで選択(&R)", Shift | Ctrl | 0xDD, 0, u"", -1, 0, 0},
        {u"EditTextStartExtendBoxAction", 2833, u"行頭またはテキストの開始位置まで列を選択(&S)", Shift | Alt | 0x24, 0,
         u"", -1, 0, RecordById},
        {u"EditCancelSelectionAction", 2837, u"選択範囲の取り消し(&N)", 0, 0, u"", -1, 0, RecordById},
        {u"SearchNextWordAction", 2136, u"次の文字列を検索(&X)", Shift | Ctrl | 0x28, 0, u"", -1, 0, 0},
        {u"SearchReplaceAction", 2138, u"置換(&R)...", Ctrl | 'R', 0, u"Ctrl+H", 24, 0, 0},
        {u"SearchWikipediaAction", 2143, u"Wikipedia で検索(&W)...", 0, 0, u"", 27, 0, RecordById},
        {u"ViewModeSelectAction", 2839, u"編集モードの選択(&S)", 'M', Ctrl | 'K', u"", -1, 0, RecordById},
        {u"ViewWrapByWindowAction", 2148, u"ウィンドウの右端で折り返し(&W)", Ctrl | '3', 0, u"", 31, 0, AutoCheck | RecordById},
        {u"ViewOutputBarAction", 2166, u"アウトプット(&O)", Alt | '2', 0, u"", -1, 0, AutoCheck},
        {u"ViewZenModeAction", 2246, u"Zen モード(&Z)", 'Z', Ctrl | 'K', u"", -1, 0, AutoCheck | RecordById},
        {u"ViewFont1Action", 0, u"", 0, 0, u"", -1, 0, Checked},
        {u"ViewFont16Action", 0, u"", 0, 0, u"", -1, 15, 0},
        {u"ViewIncFontSizeAction", 2167, u"大きいフォント サイズ(&I)", Ctrl | 0x6B, 0, u"Ctrl+;", 37, 0, RecordById},
        {u"ViewDecFontSizeAction", 2168, u"小さいフォント サイズ(&D)", Ctrl | 0x6D, 0, u"Ctrl+-", 38, 0, RecordById},
        {u"MacrosRecordAction", 2170, u"記録/停止(&S)", Shift | 0x73, 0, u"", 39, 0, AutoCheck},
        {u"MacrosStopAction", 2269, u"停止(&P)", 0, 0, u"", -1, 0, 0},
        {u"ToolsCompletionAction", 2178, u"単語補完(&O)", Ctrl | 0x20, 0, u"", -1, 0, 0},
        {u"ToolsHTMLTidyAction", 0, u"&HTML Tidy", 0, 0, u"", -1, 0, 0},
        {u"ToolsHTMLFormatAction", 2179, u"ドキュメントの整形(&F)", Ctrl | 'D', Ctrl | 'K', u"", -1, 0, RecordById},
        {u"ToolsClipbrd9Action", 0, u"", 0, 0, u"", -1, 8, 0},
        {u"ToolsResetSettingsAction", 2842, u"すべての設定をリセット(&R)", 0, 0, u"", -1, 0, 0},
        {u"WindowSplitHorzAction", 2186, u"上下に分割(&S)", Ctrl | 0x7B, 0, u"", 42, 0, AutoCheck},
        {u"WindowPrevAction", 2196, u"前の文書(&P)", Shift | Ctrl | 0x09, 0, u"", -1, 0, 0},
        {u"WindowMovePrevAction", 2273, u"前へ移動(&I)", Shift | Ctrl | 0x21, 0, u"", -1, 0, 0},
        {u"WindowShowMarkersAction", 2248, u"マーカーを表示", 0, 0, u"", -1, 0, AutoCheck},
        {u"WindowScrollOptionsAction", 0, u"オプション(&O)...", 0, 0, u"", -1, 0, 0},
        {u"HelpOnlineAction", 2197, u"オンライン ヘルプ(&O)...", 0x70, 0, u"", 48, 0, 0},
        {u"HelpKeyboardMapAction", 2198, u"キーボード マップ(&K)...", Ctrl | 'R', Ctrl | 'K', u"", -1, 0, 0},
    };
    for (const Sample& s : samples) {
        // Adds the action's name to each failure inside the loop body, as the checks below do not
        // print it themselves.
        SCOPED_TRACE(StringToUtf8(s.Name));
        const TActionDef* row = FindActionDefByName(s.Name);
        // The checks below read through the pointer, so an unknown name has to end the test here.
        // The samples after it are then not checked.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->CommandId, s.Id);
        // Building a String makes this a comparison of text; two plain character pointers would be
        // compared by address.
        EXPECT_EQ(String(row->Caption), s.Caption);
        EXPECT_EQ(row->ShortCut, s.ShortCut);
        EXPECT_EQ(row->ChordShortCut, s.Chord);
        EXPECT_EQ(String(row->SecondaryShortCut), s.Secondary);
        EXPECT_EQ(row->ImageIndex, s.Image);
        EXPECT_EQ(row->Tag, s.Tag);
        EXPECT_EQ(row->Flags, s.Flags);
        // Identifier 0 is shared by many rows and finds none of them, so the search back to the
        // row makes sense only for other values.
        if (s.Id != 0) {
            EXPECT_EQ(FindActionDefByCommandId(s.Id), row);
        }
    }
}

// The action list interleaves the categories; the order decides which of two actions with one key
// wins and the order of the keyboard map.
TEST(ActionTableTest, ListOrderInterleavesTheCategories) {
    auto rows = BuiltInActions();
    EXPECT_EQ(String(rows.front().Name), u"FileAction");
    EXPECT_EQ(String(rows.back().Name), u"FileOpenRecentClosedFileAction");
    const std::pair<const char16_t*, const char16_t*> adjacent[] = {
        {u"FileCloseAllAction", u"EditAction"},
        {u"EditDeleteLeftWordAction", u"EditMoveAction"},
        {u"EditGoToBracketAction", u"EditSelectAllAction"},
        {u"EditSelectAllAction", u"EditSelectCharAction"},
        {u"EditCancelSelectionAction", u"EditSplitSelIntoLinesAction"},
        {u"EditDateTimeAction", u"FileInsertAction"},
        {u"EditSpellAddAction", u"SearchAction"},
        {u"SearchWikipediaAction", u"ViewAction"},
        {u"ViewFontCustomizeAction", u"MacrosAction"},
        {u"MacrosCustomizeAction", u"ToolsAction"},
        {u"ToolsResetSettingsAction", u"WindowAction"},
        {u"WindowPrevAction", u"HelpAction"},
        {u"HelpAboutAction", u"WindowRightAction"},
        {u"WindowScrollOptionsAction", u"FileCloseOthersAction"},
    };
    // A name missing from the table cannot pass. If the first is unknown, the left side is -1 + 1
    // = 0, the position of FileAction, which is never the second name of a pair; if only the
    // second is unknown, the right side is -1 and the left is at least 0.
    for (auto [first, second] : adjacent) EXPECT_EQ(IndexOf(first) + 1, IndexOf(second)) << StringToUtf8(first);
    // The category is a column of its own and is not derived from the name, which begins with File
    // here.
    EXPECT_EQ(FindActionDefByName(u"FileInsertAction")->Category, TActionCategory::Edit);
    EXPECT_EQ(FindActionDefByName(u"EditSelectAllAction")->Category, TActionCategory::Edit);
}

TEST(ActionTableTest, ActionsWithoutAnIdentifier) {
    // Header actions, sub-menu holders, placeholders, two spelling actions, font and clipboard slots
    // and the scroll-bar popup actions.
    std::set<String> expected = {u"FileAction", u"EditAction", u"EditMoveAction", u"SearchAction", u"ViewAction",
        u"MacrosAction", u"ToolsAction", u"WindowAction", u"HelpAction", u"FileReloadAction",
        u"FileLineEndingsAction", u"FileRecentClosedFileAction", u"EditConvertAction", u"EditBookmarksAction",
        u"EditSpellAction", u"EditSpellInAction", u"EditDictsAction", u"ViewModesAction", u"ViewMarksAction",
        u"ViewIndentAction", u"ViewToolBarsAction", u"ViewMarkersAction", u"ViewFontAction", u"ToolsHTMLTidyAction",
        u"ToolsClipbrdAction", u"ToolsPluginsAction", u"ToolsToolsAction", u"ToolsManageSettingsAction",
        u"EditDictsSubAction", u"EditSuggestAction", u"ViewModeListAction", u"ViewFontListAction",
        u"ToolsClipbrdListAction", u"FileRecentFileListAction", u"FileRecentClosedFileListAction",
        u"EditSpellIgnoreAction", u"EditSpellAddAction", u"WindowScrollHere1Action", u"WindowScrollLeftEdgeAction",
        u"WindowScrollRightEdgeAction", u"WindowScrollPageLeftAction", u"WindowScrollPageRightAction",
        u"WindowScrollLeftAction", u"WindowScrollRightAction", u"WindowScrollHere2Action", u"WindowScrollTopAction",
        u"WindowScrollBottomAction", u"WindowScrollPageUpAction", u"WindowScrollPageDownAction",
        u"WindowScrollUpAction", u"WindowScrollDownAction", u"WindowScrollOptionsAction"};
    // The slots are named from 1 to 16 in both families. These 32 names and the 52 listed above
    // make 84, which is what remains of 367 rows when the 283 with an identifier are taken away.
    for (int i = 1; i <= 16; ++i) {
        expected.insert(U("ViewFont" + std::to_string(i) + "Action"));
        expected.insert(U("ToolsClipbrd" + std::to_string(i) + "Action"));
    }
    std::set<String> actual;
    for (const TActionDef& row : BuiltInActions())
        if (row.CommandId == 0) actual.insert(row.Name);
    // Comparing whole sets catches both directions: a row that lost its identifier and a listed
    // name that gained one.
    EXPECT_EQ(actual, expected);
    // The slots count their tags 0 to 15.
    for (int i = 1; i <= 16; ++i) {
        // Names count from 1 but tags from 0, so ViewFont1Action has tag 0 and ViewFont16Action
        // has tag 15.
        EXPECT_EQ(FindActionDefByName(U("ViewFont" + std::to_string(i) + "Action"))->Tag, i - 1);
        EXPECT_EQ(FindActionDefByName(U("ToolsClipbrd" + std::to_string(i) + "Action"))->Tag, i - 1);
    }
}

TEST(ActionTableTest, CategoriesTitlesAndHints) {
    const std::pair<const char16_t*, const char16_t*> titles[] = {{u"File", u"ファイル"}, {u"Edit", u"編集"},
        {u"EditMove", u"移動/選択"}, {u"Search", u"検索"}, {u"View", u"表示"}, {u"Macros", u"マクロ"},
        {u"Tools", u"ツール"}, {u"Window", u"ウィンドウ"}, {u"Help", u"ヘルプ"}};
    // The loop counter is both the enum value and the place in titles, so the pairs must stay in
    // enum order with one pair for each of the ActionCategoryCount categories.
    for (int i = 0; i < ActionCategoryCount; ++i) {
        auto category = static_cast<TActionCategory>(i);
        EXPECT_EQ(ActionCategoryName(category), titles[i].first);
        EXPECT_EQ(ActionCategoryIndex(titles[i].first), i);
        EXPECT_EQ(ActionCategoryTitle(category), titles[i].second);
    }
    // 99 is neither of the results expected below, so the checks also show that the function wrote
    // the index: 5 for a known category and -1 for an unknown one.
    int index = 99;
    EXPECT_EQ(GetCategoryTitle(u"Macros", index), u"マクロ");
    EXPECT_EQ(index, 5);
    EXPECT_EQ(GetCategoryTitle(u"_Macros", index), u"");
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ActionCategoryIndex(u"file"), -1); // category names are exact
    EXPECT_EQ(ActionCategoryIndex(u"_Modes"), -1);
    // Names with a leading underscore are no categories themselves but map to the index of one:
    // _Modes to 4 (View), _Macros to 5 (Macros), and both _Plugins and _Tools to 6 (Tools). A
    // plain category name such as View gives -1 here.
    EXPECT_EQ(DynamicCategoryGroupIndex(u"_Modes"), 4);
    EXPECT_EQ(DynamicCategoryGroupIndex(u"_Macros"), 5);
    EXPECT_EQ(DynamicCategoryGroupIndex(u"_Plugins"), 6);
    EXPECT_EQ(DynamicCategoryGroupIndex(u"_Tools"), 6);
    EXPECT_EQ(DynamicCategoryGroupIndex(u"View"), -1);

    EXPECT_EQ(String(FindActionDefByName(u"FileSaveAction")->Hint), u"上書き保存|ファイルを保存します。");
    // The short hint is the part before the first bar. Further bars make no difference, a hint
    // without a bar is returned whole, and an empty one stays empty.
    EXPECT_EQ(GetShortHint(u"上書き保存|ファイルを保存します。"), u"上書き保存");
    EXPECT_EQ(GetShortHint(u"a|b|c"), u"a");
    EXPECT_EQ(GetShortHint(u"whole"), u"whole");
    EXPECT_EQ(GetShortHint(u""), u"");
    // Every action with an identifier names itself in the keyboard map through its short hint.
    for (const TActionDef& row : BuiltInActions())
        if (row.CommandId != 0) {
            EXPECT_FALSE(GetShortHint(row.Hint).empty()) << StringToUtf8(row.Name);
        }
}

TEST(ActionTableTest, LineNumberIntervalTexts) {
    EXPECT_EQ(LineNumbersIntervalCaption(5), u"5 行ごとに表示(&I)");
    EXPECT_EQ(LineNumbersIntervalCaption(-10), u"10 行ごとに表示(&I)"); // the absolute value
    // The number appears in both halves of the hint, before and after the bar, and loses its sign
    // in each.
    EXPECT_EQ(LineNumbersIntervalHint(-3), u"行番号を 3 行ごとに表示|行番号を 3 行ごとに表示します。");
}

TEST(ActionTableTest, RecordingByIdentifier) {
    int count = 0;
    for (const TActionDef& row : BuiltInActions()) {
        if (!row.RecordsById()) continue;
        ++count;
        // Recording by identifier needs an identifier to record, so a row marked this way must not
        // hold 0.
        EXPECT_NE(row.CommandId, 0) << StringToUtf8(row.Name);
    }
    EXPECT_EQ(count, 122);
    for (const char16_t* name : {u"FileSaveAction", u"FileReloadUTF16LEAction", u"FileReloadWesternEuropeanAction",
             u"EditCharRightExtendBoxAction", u"EditDocumentEndExtendBoxAction", u"WindowScrollLineDownAction"})
        EXPECT_TRUE(FindActionDefByName(name)->RecordsById()) << StringToUtf8(name);
    // Commands with a script statement of their own record that instead.
    for (const char16_t* name : {u"FileNewAction", u"EditUndoAction", u"EditCharRightExtendAction", u"SearchFindAction"})
        EXPECT_FALSE(FindActionDefByName(name)->RecordsById()) << StringToUtf8(name);
}

// Each list owns a block of 256 identifiers, and the index is the distance from the block's start:
// 2530 - 2275 = 255 is the last recent file, and 2531 starts the pinned ones at 0 again. The cases
// take both ends of each block and the identifiers next to them. The row identifiers 2787 to 2848
// lie between the pinned and the recently closed files.
TEST(ActionTableTest, FileListIdentifiers) {
    struct Case { int32_t Id; TFileListKind Kind; int32_t Index; };
    const Case cases[] = {{2274, TFileListKind::None, -1}, {2275, TFileListKind::Recent, 0},
        {2530, TFileListKind::Recent, 255}, {2531, TFileListKind::Pinned, 0}, {2786, TFileListKind::Pinned, 255},
        {2787, TFileListKind::None, -1}, {2849, TFileListKind::RecentClosed, 0},
        {3104, TFileListKind::RecentClosed, 255}, {3105, TFileListKind::None, -1}};
    for (const Case& c : cases) {
        // Set again for each case, so that a -1 for an identifier outside the lists must have been
        // written by the call.
        int32_t index = 99;
        EXPECT_EQ(FileListOfCommandId(c.Id, index), c.Kind) << c.Id;
        EXPECT_EQ(index, c.Index) << c.Id;
    }
    // The built-in range is wider than the table: it runs from 2048 to 4095 and takes in the file
    // lists and numbers without a row. A true result therefore does not promise that
    // FindActionDefByCommandId finds something.
    EXPECT_TRUE(IsBuiltInCommandId(2048));
    EXPECT_TRUE(IsBuiltInCommandId(4095));
    EXPECT_FALSE(IsBuiltInCommandId(4096));
    EXPECT_FALSE(IsItemCommandId(5119));
    EXPECT_TRUE(IsItemCommandId(CMDID_MODES));
    EXPECT_TRUE(IsItemCommandId(CMDID_TOOLS + 1023));
    // Suggestions have identifiers of their own that do not count as item commands, unlike the
    // modes and tools above.
    EXPECT_FALSE(IsItemCommandId(CMDID_SUGGESTS));
}

} // namespace

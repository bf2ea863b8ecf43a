// The popup menus' rules: numbered file entries with the "more" item, link captions, suggestion
// captions, console input pasted into the output bar, marker groups and the tab menu's offers.
#include "app/window/PopupRules.h"

#include "base/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names count from 1 while list indexes count from 0: the entry at index 7 is f8.txt.
TStringList Files(int count, const char16_t* prefix = u"C:\\f")
{
    TStringList list;
    for (int i = 0; i < count; ++i)
        list.Add(String(prefix) + U(std::to_string(i + 1)) + u".txt");
    return list;
}

// Takes the top level only. The entries below a "more" item need a call of their own with its
// Items.
std::vector<String> CaptionsOf(const std::vector<TFileMenuEntry>& entries)
{
    std::vector<String> captions;
    for (const TFileMenuEntry& entry : entries)
        captions.push_back(entry.Caption);
    return captions;
}

TEST(PopupRulesTest, RecentFilesShowEightNumberedEntriesAndTheRestUnderMore)
{
    // Twenty recent files with a limit of ten: eight in the menu, two more numbered 1 and 2 again.
    const auto entries = RecentFileMenuEntries(TStringList{}, Files(20), 10);
    // Eight numbered files and the "more" item itself.
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0].Caption, u"&1 C:\\f1.txt");
    EXPECT_EQ(entries[7].Caption, u"&8 C:\\f8.txt");
    // A recent file's command is 2275 plus its index in the list, so the first file gets 2275 and
    // the tenth, below, 2284.
    EXPECT_EQ(entries[0].CommandId, 2275);
    EXPECT_EQ(entries[7].Index, 7);
    EXPECT_EQ(entries[0].Path, u"C:\\f1.txt");
    const TFileMenuEntry& more = entries[8];
    EXPECT_EQ(more.Kind, TFileMenuEntry::TKind::More);
    EXPECT_EQ(more.Caption, u"さらに多く...(&.)");
    // The limit of ten leaves two files for the sub-menu. Their visible numbers start again at 1,
    // but command and index go on counting through the whole list, so f10.txt has index 9.
    EXPECT_EQ(CaptionsOf(more.Items), (std::vector<String>{u"&1 C:\\f9.txt", u"&2 C:\\f10.txt"}));
    EXPECT_EQ(more.Items[1].CommandId, 2275 + 9);
    EXPECT_EQ(more.Items[1].Index, 9);

    // With the whole list shown, the eighteenth entry is numbered 0 and later ones carry no number.
    const auto all = RecentFileMenuEntries(TStringList{}, Files(20), 20);
    // Twenty files less the eight in the menu. Item 9 of the sub-menu is the tenth there and file
    // 8 + 9 + 1 = 18, which takes the digit 0; after it the digits are used up.
    ASSERT_EQ(all.back().Items.size(), 12u);
    EXPECT_EQ(all.back().Items[9].Caption, u"&0 C:\\f18.txt");
    EXPECT_EQ(all.back().Items[10].Caption, u"C:\\f19.txt");

    // Exactly eight: no "more" item.
    EXPECT_EQ(RecentFileMenuEntries(TStringList{}, Files(8), 10).size(), 8u);
}

// The separator appears only when both lists have entries. Pinned files take no digit, so the
// first recent file is still numbered 1 after them.
TEST(PopupRulesTest, PinnedFilesStandFirstUnnumberedWithASeparatorOnlyBetweenTwoLists)
{
    const struct {
        const char* Name;
        int Pinned, Recent;
        std::vector<String> Captions;
    } cases[] = {
        {"pinned only: nothing follows", 2, 0, {u"C:\\p1.txt", u"C:\\p2.txt"}},
        {"recent only: nothing precedes", 0, 2, {u"&1 C:\\f1.txt", u"&2 C:\\f2.txt"}},
        {"both", 1, 1, {u"C:\\p1.txt", u"-", u"&1 C:\\f1.txt"}},
        {"neither", 0, 0, {}},
    };
    for (const auto& c : cases) {
        const auto entries = RecentFileMenuEntries(Files(c.Pinned, u"C:\\p"), Files(c.Recent), 10);
        EXPECT_EQ(CaptionsOf(entries), c.Captions) << c.Name;
    }
    const auto entries = RecentFileMenuEntries(Files(2, u"C:\\p"), TStringList{}, 10);
    // Pinned files have a command range of their own, starting at 2531, and their index counts
    // within the pinned list. This is how a command tells which of the two lists its index belongs
    // to.
    EXPECT_EQ(entries[1].CommandId, 2531 + 1);
    EXPECT_EQ(entries[1].Index, 1);
}

TEST(PopupRulesTest, FileEntriesShowAmpersandsLiterallyAndKeepNumbersPastEmptyNames)
{
    TStringList recent;
    // A single ampersand in a menu caption marks the access key, so one that belongs to the path
    // has to be doubled to be shown.
    recent.Add(u"C:\\R&D\\plan.txt");
    // An empty name gives no entry but uses up its number: the file after it is still &3 with
    // index 2. Closing the gap would make the index point at the wrong file in the list.
    recent.Add(u"");
    recent.Add(u"C:\\c.txt");
    const auto entries = RecentFileMenuEntries(TStringList{}, recent, 10);
    EXPECT_EQ(CaptionsOf(entries), (std::vector<String>{u"&1 C:\\R&&D\\plan.txt", u"&3 C:\\c.txt"}));
    EXPECT_EQ(entries[1].Index, 2);

    // The limit of two cuts the three closed files short, with no "more" item for the third. Their
    // commands start at 2849.
    const auto closed = RecentClosedFileMenuEntries(Files(3), 2);
    EXPECT_EQ(CaptionsOf(closed), (std::vector<String>{u"&1 C:\\f1.txt", u"&2 C:\\f2.txt"}));
    EXPECT_EQ(closed[1].CommandId, 2849 + 1);

    // A long path is shortened folder by folder.
    const String longPath = u"C:\\" + String(70, u'a') + u"\\file.txt";
    TStringList one;
    one.Add(longPath);
    // The path has 3 + 70 + 9 = 82 characters. Only the caption is shortened; Path must stay whole
    // because it names the file.
    const auto shortened = RecentFileMenuEntries(TStringList{}, one, 10);
    EXPECT_LT(shortened[0].Caption.size(), longPath.size());
    EXPECT_EQ(shortened[0].Path, longPath);
}

// Without link text the captions fall back to general wording. A file name beside the text turns
// "open" into "go to", while the copy caption stays the same in form.
TEST(PopupRulesTest, LinkItemsNameTheLinkUnderThePoint)
{
    const String longUrl = u"https://example.com/" + String(60, u'x');
    const struct {
        const char* Name;
        String Text, FileName;
        uint32_t Color;
        String Copy, Open;
    } cases[] = {
        {"no link", u"", u"", NoLinkColor, u"リンクをコピー", u"リンクを開く"},
        {"a web link", u"https://example.com", u"", NoLinkColor, u"https://example.com をコピー",
         u"https://example.com を開く"},
        {"a file reference", u"main.cpp(12)", u"main.cpp", NoLinkColor, u"main.cpp(12) をコピー",
         u"main.cpp(12) へ移動"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopyLinkCaption(c.Text), c.Copy) << c.Name;
        EXPECT_EQ(OpenLinkCaption(c.Text, c.FileName, c.Color), c.Open) << c.Name;
    }
    // A long link is cut with an ellipsis before the space.
    const String cut = CopyLinkCaption(longUrl);
    // The address has 20 + 60 = 80 characters. The caption also carries the words after the link,
    // so being shorter than the address proves that the link itself was cut.
    EXPECT_LT(cut.size(), longUrl.size());
    EXPECT_NE(cut.find(u"... をコピー"), String::npos);
}

// Follows the numbering of the file entries: the tenth takes the digit 0, the eleventh has none
// and starts with its word.
TEST(PopupRulesTest, SuggestionsAreNumberedWithTheirWordShownLiterally)
{
    EXPECT_EQ(SuggestionCaption(1, u"hello"), u"&1 hello");
    EXPECT_EQ(SuggestionCaption(10, u"R&D"), u"&0 R&&D");
    EXPECT_EQ(SuggestionCaption(11, u"word"), u"word");
}

// Lines holds what a line break has ended, Rest what follows the last break. Text that ends in a
// break therefore leaves Rest empty, and text without a break is all Rest.
TEST(PopupRulesTest, PastedConsoleInputSplitsAtEveryKindOfLineBreak)
{
    const struct {
        const char* Name;
        String Text;
        std::vector<String> Lines;
        String Rest;
    } cases[] = {
        {"CR LF then an unterminated line", u"dir\r\necho", {u"dir"}, u"echo"},
        {"one unterminated line", u"echo hi", {}, u"echo hi"},
        {"CR, LF and CR LF", u"a\rb\nc\r\n", {u"a", u"b", u"c"}, u""},
        {"LF CR is two breaks", u"a\n\rb", {u"a", u""}, u"b"},
        {"empty lines", u"\r\n\r\n", {u"", u""}, u""},
        {"nothing", u"", {}, u""},
    };
    for (const auto& c : cases) {
        // CR LF must count as one break: "a\rb\nc\r\n" gives three lines, where splitting at both
        // characters would add an empty fourth. In the order LF CR the two do count separately,
        // hence the empty line after "a".
        const TConsoleInput input = SplitConsoleInput(c.Text);
        EXPECT_EQ(input.Lines, c.Lines) << c.Name;
        EXPECT_EQ(input.Rest, c.Rest) << c.Name;
    }
}

TEST(PopupRulesTest, AMarkerGroupRunsBetweenTheSeparatorsAroundTheButton)
{
    // True stands for a separator, here at 2 and 6, which leaves the groups 0 to 1, 3 to 5 and 7
    // alone.
    const bool bar[] = {false, false, true, false, false, false, true, false};
    const struct {
        // First and Last are both inclusive: button 4 lies between the separators at 2 and 6, so
        // its run is 3 to 5. At either end of the bar the edge takes the place of a separator.
        int Index, First, Last;
    } cases[] = {{4, 3, 5}, {3, 3, 5}, {0, 0, 1}, {1, 0, 1}, {7, 7, 7}};
    for (const auto& c : cases) {
        const TButtonRun run = MarkerGroupRun(bar, c.Index);
        EXPECT_EQ(run.First, c.First) << c.Index;
        EXPECT_EQ(run.Last, c.Last) << c.Index;
    }
    // With no separator the whole bar is one group, from 0 to 2.
    const bool plain[] = {false, false, false};
    EXPECT_EQ(MarkerGroupRun(plain, 1).First, 0);
    EXPECT_EQ(MarkerGroupRun(plain, 1).Last, 2);
    // Index 5 lies beyond the three buttons. Last is -1 then, which no real run can have.
    EXPECT_EQ(MarkerGroupRun(plain, 5).Last, -1) << "no button, no run";
}

// The position decides most offers: closing to the left and moving back need a tab before this
// one, closing to the right and moving on need a tab after it. A new group needs a second tab,
// moving to another group a second window. Save is offered for the modified document but not for
// the modified one that is read only.
TEST(PopupRulesTest, TheTabMenuOffersWhatTheTabsPlaceAllows)
{
    const struct {
        const char* Name;
        // Index counts from 0, so the last of three tabs is 2.
        int Pages, Index, Windows;
        bool File, ReadOnly, Modified;
        // Filled by position from nine plain bools. Reordering the fields of TTabMenuStates would
        // still compile and quietly shift what each row expects.
        TTabMenuStates Expected;
    } cases[] = {
        // Save, others, left, right, new group, move group, next, prev, file commands.
        {"only tab, untitled", 1, 0, 1, false, false, false, {false, false, false, false, false, false, false, false, false}},
        {"first of three", 3, 0, 1, true, false, true, {true, true, false, true, true, false, true, false, true}},
        {"middle of three, two windows", 3, 1, 2, true, false, false, {false, true, true, true, true, true, true, true, true}},
        {"last of three, read only", 3, 2, 1, true, true, true, {false, true, true, false, true, false, false, true, true}},
    };
    for (const auto& c : cases) {
        const TTabMenuStates s = TabMenuStates(c.Pages, c.Index, c.Windows, c.File, c.ReadOnly, c.Modified);
        const TTabMenuStates& e = c.Expected;
        // Compared field by field, so a failure names the offer that is wrong as well as the case.
        EXPECT_EQ(s.Save, e.Save) << c.Name;
        EXPECT_EQ(s.CloseOthers, e.CloseOthers) << c.Name;
        EXPECT_EQ(s.CloseLeft, e.CloseLeft) << c.Name;
        EXPECT_EQ(s.CloseRight, e.CloseRight) << c.Name;
        EXPECT_EQ(s.NewGroup, e.NewGroup) << c.Name;
        EXPECT_EQ(s.MoveGroup, e.MoveGroup) << c.Name;
        EXPECT_EQ(s.MoveNext, e.MoveNext) << c.Name;
        EXPECT_EQ(s.MovePrev, e.MovePrev) << c.Name;
        EXPECT_EQ(s.FileCommands, e.FileCommands) << c.Name;
    }
}

} // namespace

// The checks go from marker to action to file. A marker entry needs no identifier, an entry with
// an action is judged by its ActionId, and one without an action by its HelpContext. The
// neighbouring pairs 4095 and 4096, 9215 and 9216 fix where the ranges with an item menu end.
TEST(PopupRulesTest, ARightClickedMenuEntryOpensTheMenuOfWhatItStandsFor)
{
    struct Case {
        const char* Name;
        bool Marker, HasAction;
        // HelpContext carries the file entry's command: 2275 is the first recent file, 2786 is
        // 2531 + 255, the last pinned one. Recently closed files start at 2849 and get no file
        // menu.
        int32_t ActionId, HelpContext;
        TMenuItemPopup Expected;
    };
    const Case cases[] = {
        {"marker entry", true, false, 0, 0, TMenuItemPopup::Marker},
        {"built-in command", false, true, 2061, 0, TMenuItemPopup::Item},
        {"last built-in identifier", false, true, 4095, 0, TMenuItemPopup::Item},
        {"dictionary", false, true, 4096, 0, TMenuItemPopup::None},
        {"mode", false, true, 5120, 0, TMenuItemPopup::Item},
        {"macro", false, true, 6144, 0, TMenuItemPopup::Item},
        {"tool", false, true, 9215, 0, TMenuItemPopup::Item},
        {"suggestion", false, true, 9216, 0, TMenuItemPopup::None},
        {"action without identifier (a placeholder)", false, true, 0, 0, TMenuItemPopup::None},
        {"recent file", false, false, 0, 2275, TMenuItemPopup::File},
        {"last pinned file", false, false, 0, 2786, TMenuItemPopup::File},
        {"recently closed file", false, false, 0, 2849, TMenuItemPopup::None},
        {"plain item", false, false, 0, 0, TMenuItemPopup::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuItemPopupOf(c.Marker, c.HasAction, c.ActionId, c.HelpContext), c.Expected) << c.Name;
}

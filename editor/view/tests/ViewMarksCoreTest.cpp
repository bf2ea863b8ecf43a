// The window-free parts of the marks and decorations: scroll-bar slot ranges, picture placement,
// line-number texts, file references in tool output, and which links go to the shell unasked.
#include "editor/view/FileReference.h"
#include "editor/view/LineNumberText.h"
#include "editor/view/PicturePlacement.h"
#include "editor/view/ScrollBarSlots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks the functions behind the editor's marks that work on plain numbers and strings and need
// no window. A scroll bar is divided into 512 slots, each with an inclusive first and last row;
// with one row, both are 0 for every slot. Pictures are placed from a frame record that gives the
// sizes of parent, view, buffer and picture. Several tests walk a table of named cases and print
// the name on failure. The file-reference tests need real files, so their fixture creates a
// temporary folder and makes it the current one.
TEST(ScrollBarSlots, AOneRowDocumentMapsEverySlotToRowZero)
{
    for (int i = 0; i < 512; ++i) {
        EXPECT_EQ(ScrollBarSlotFirstRow(i, 1), 0) << i;
        EXPECT_EQ(ScrollBarSlotLastRow(i, 1), 0) << i;
    }
}

// With more rows than slots the ranges must divide the document exactly: a gap would lose the
// marks of some rows, an overlap would show them twice.
TEST(ScrollBarSlots, TenThousandRowsAreCoveredInOrderWithoutGaps)
{
    const int count = 10000;
    int expectedFirst = 0;
    for (int i = 0; i < 512; ++i) {
        const int first = ScrollBarSlotFirstRow(i, count), last = ScrollBarSlotLastRow(i, count);
        EXPECT_EQ(first, expectedFirst) << i; // each slot starts where the one before ended
        EXPECT_GE(last, first);
        EXPECT_LE(last - first + 1, 20) << i; // about 19.6 rows each
        expectedFirst = last + 1;
    }
    EXPECT_EQ(expectedFirst, count); // the last slot ends at the last row
    // Counts the slots that hold one row in the middle; exactly one shows that the ranges do not
    // overlap there.
    int holding5000 = 0;
    for (int i = 0; i < 512; ++i)
        holding5000 += ScrollBarSlotFirstRow(i, count) <= 5000 && 5000 <= ScrollBarSlotLastRow(i, count);
    EXPECT_EQ(holding5000, 1);
    // The last slot holds a single row. This fits a start of slot * (rows - 1) / 511, rounded
    // down: 511 * 9999 / 511 is 9999.
    EXPECT_EQ(ScrollBarSlotFirstRow(511, count), 9999);
}

// With fewer rows than slots, neighbouring slots repeat the same row, so the rule that each slot
// starts after the one before does not apply here.
TEST(ScrollBarSlots, FewerRowsThanSlotsShareStartRows)
{
    // 3 rows: slots 0..254 start at row 0, 255..510 at row 1, 511 at row 2.
    EXPECT_EQ(ScrollBarSlotFirstRow(254, 3), 0);
    // The change of row falls between these two slots: 255 * 2 / 511 is just under 1 and rounds
    // down to 0, while 256 * 2 / 511 is just over 1 and gives 1.
    EXPECT_EQ(ScrollBarSlotFirstRow(255, 3), 0);
    EXPECT_EQ(ScrollBarSlotFirstRow(256, 3), 1);
    EXPECT_EQ(ScrollBarSlotLastRow(255, 3), 0);
    EXPECT_EQ(ScrollBarSlotFirstRow(511, 3), 2);
    EXPECT_EQ(ScrollBarSlotLastRow(511, 3), 2);
}

// Builds a frame whose view fills its parent, so a test changes only what it is about. The buffer
// is 4 pixels smaller each way than the 400 by 300 view, which makes visible which of the two
// sizes a placement uses.
TPictureFrame Frame(uint8_t align, int w, int h, int hm = 0, int vm = 0)
{
    TPictureFrame f;
    f.ParentWidth = 400;
    f.ParentHeight = 300;
    f.ViewLeft = 0;
    f.ViewTop = 0;
    f.ViewWidth = 400;
    f.ViewHeight = 300;
    f.BufferWidth = 396; // the client area inside a two-pixel border
    f.BufferHeight = 296;
    f.PictureWidth = w;
    f.PictureHeight = h;
    f.HorzMargin = hm;
    f.VertMargin = vm;
    f.Align = align;
    return f;
}

// Corners and centre are measured in the buffer: at the top right, 396 - 10 - 100 gives a left
// edge of 286, and the centre is (396 - 100) / 2 = 148. Stretch, fill and fit use the full 400 by
// 300.
TEST(PicturePlacement, EachPlacementPutsThePictureWhereItBelongs)
{
    const struct {
        const char* name;
        TPictureFrame frame;
        TRect expected;
    } cases[] = {
        {"top left with margins", Frame(0, 100, 50, 10, 5), {10, 5, 110, 55}},
        {"top right", Frame(1, 100, 50, 10, 5), {286, 5, 386, 55}},
        {"centre", Frame(2, 100, 50), {148, 123, 248, 173}},
        {"bottom left", Frame(3, 100, 50, 10, 5), {10, 241, 110, 291}},
        {"bottom right", Frame(4, 100, 50, 10, 5), {286, 241, 386, 291}},
        {"stretch: margins on the left and top only", Frame(8, 100, 50, 10, 5), {10, 5, 400, 300}},
        {"fill, wide picture: full height, centred across", Frame(6, 200, 50), {-400, 0, 800, 300}},
        {"fit, wide picture: full width, centred down", Frame(7, 200, 50), {0, 100, 400, 200}},
        {"fill, tall picture: full width", Frame(6, 50, 200), {0, -650, 400, 950}},
        {"fit, tall picture: full height", Frame(7, 50, 200), {162, 0, 237, 300}},
        {"a picture larger than the view, top left", Frame(0, 1000, 1000), {0, 0, 1000, 1000}},
        {"a picture larger than the view, bottom right", Frame(4, 1000, 1000), {-604, -704, 396, 296}},
    };
    for (const auto& c : cases) {
        // Fill scales until both directions are covered: 200 by 50 grows to 1200 by 300, and (400
        // - 1200) / 2 puts its left edge at -400. Fit stops at the first edge reached: 50 by 200
        // becomes 75 by 300, with its left edge at 325 / 2 = 162.
        const auto rects = PlacePicture(c.frame);
        // An ASSERT, because the next line reads the first element and an empty result would be
        // read out of bounds.
        ASSERT_EQ(rects.size(), 1u) << c.name;
        EXPECT_EQ(rects[0], c.expected) << c.name;
    }
}

TEST(PicturePlacement, ASplitPaneIsPlacedInItsParentsFrame)
{
    // The right pane of two side by side sees the parent's right half of a centred picture.
    TPictureFrame f = Frame(2, 100, 50);
    f.ViewLeft = 200;
    f.ViewWidth = 200;
    f.BufferWidth = 200;
    f.BufferHeight = 300;
    const auto rects = PlacePicture(f);
    ASSERT_EQ(rects.size(), 1u);
    // The buffer is as wide as the view here, so no border is taken off: (400 - 100) / 2 = 150 in
    // the parent, less the pane's offset of 200, is -50.
    EXPECT_EQ(rects[0].Left, -50); // the picture's middle at the pane's left edge
}

TEST(PicturePlacement, TilingCoversTheAreaWithOneExtraColumnAndRow)
{
    // The buffer is an exact multiple of the tile in both directions, so the next column would
    // begin right at its edge, the case where an off-by-one shows.
    TPictureFrame f = Frame(5, 100, 100);
    f.BufferWidth = 400;
    f.BufferHeight = 300;
    const auto rects = PlacePicture(f);
    // Columns 0..4 at x 0..400 (the one at 400 lies outside the buffer and is left out), rows 0..3.
    EXPECT_EQ(rects.size(), 4u * 3u);
    EXPECT_EQ(rects.front(), (TRect{0, 0, 100, 100}));
    // The last rectangle is the bottom right tile, and it ends exactly at the buffer's edge.
    EXPECT_EQ(rects.back(), (TRect{300, 200, 400, 300}));
    // Any value outside the list tiles too.
    EXPECT_EQ(PlacePicture(Frame(200, 100, 100)).size(), PlacePicture(Frame(5, 100, 100)).size());
}

TEST(PicturePlacement, TilingWithMarginsThatCancelThePictureNeitherDividesByZeroNorRunsAway)
{
    // The step from tile to tile is the picture's size plus the margin: -100 gives 0 and -999
    // gives -899.
    const struct {
        const char* name;
        int hm, vm;
    } cases[] = {{"zero horizontal step", -100, 0}, {"zero vertical step", 0, -100},
                 {"negative steps", -999, -999}, {"one negative step", 20, -150}};
    for (const auto& c : cases) {
        // A step of zero or less would loop for ever: the count of tiles is the proof that it ended.
        const auto rects = PlacePicture(Frame(5, 100, 100, c.hm, c.vm));
        ASSERT_FALSE(rects.empty()) << c.name;
        // Tiles of 100 pixels need 4 columns and 3 rows to cover 396 by 296; the limit allows one
        // more of each.
        EXPECT_LE(rects.size(), 5u * 4u) << c.name;
        // The dropped margin leaves tiles abutting from the edge.
        for (const TRect& r : rects) {
            // Only a direction whose step is not positive loses its margin. In the last case the
            // horizontal step stays 120, so multiples of 100 are demanded only vertically.
            if (c.hm + 100 <= 0) {
                EXPECT_EQ(r.Left % 100, 0) << c.name;
            }
            if (c.vm + 100 <= 0) {
                EXPECT_EQ(r.Top % 100, 0) << c.name;
            }
        }
    }
}

TEST(LineNumberText, EveryNumberingType)
{
    const struct {
        const char* name;
        // A ref of 0 marks the caret's own line, which shows its full number in types 1 and 2. A
        // countBy of 0 has to be handled apart, since a remainder by zero is undefined.
        int number, type, countBy, ref;
        bool last;
        const char16_t* expected;
    } cases[] = {
        {"absolute", 42, 0, 10, -1, false, u"42"},
        {"relative below the caret", 42, 1, 10, 40, false, u"2"},
        {"relative above the caret", 38, 1, 10, 40, false, u"2"},
        {"relative on the caret's line", 40, 1, 10, 0, false, u"40"},
        {"every 10: a multiple", 20, 2, 10, 5, false, u"20"},
        {"every 10: other rows are blank", 21, 2, 10, 5, false, u""},
        {"every 10: the caret's line", 21, 2, 10, 0, false, u"21"},
        {"every 10: the last line", 23, 2, 10, 5, true, u"23"},
        {"-10: a dash on 5, 15", 15, 2, -10, 5, false, u"-"},
        {"-10: a dot elsewhere", 16, 2, -10, 5, false, u"\u00B7"},
        {"-10: numbers on multiples", 30, 2, -10, 5, false, u"30"},
        {"-5 (odd): a dot on every other row", 15, 2, -5, 1, false, u"15"},
        {"-5 (odd): never a dash", 12, 2, -5, 1, false, u"\u00B7"},
        {"-1: every row is a multiple", 7, 2, -1, 1, false, u"7"},
        {"count by 0 shows every number", 7, 2, 0, 1, false, u"7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineNumberText(c.number, static_cast<uint8_t>(c.type), c.countBy, c.ref, c.last), c.expected)
            << c.name;
}

// The scheme is compared without regard to case and must be present: a bare www name is refused,
// as are file, telnet and script targets, paths and the empty string.
TEST(LinkTargets, OnlyWebSchemesGoToTheShellUnasked)
{
    const struct {
        const char16_t* target;
        bool web;
    } cases[] = {
        {u"http://example.com/", true},   {u"HTTPS://example.com/a?b", true}, {u"ftp://host/file", true},
        {u"mailto:a@example.com", true},  {u"file:///C:/Windows/system32/calc.exe", false},
        {u"www.example.com", false},      {u"C:\\tools\\run.bat", false},     {u"telnet://host", false},
        {u"javascript:alert(1)", false},  {u"\\\\server\\share\\x.exe", false}, {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWebLink(c.target), c.web) << StringToUtf8(c.target);
}

// Strips from the left while the character's code is not above the limit. Space, digits and @ all
// lie at or below @, while A comes directly after it, so Arial stays whole.
TEST(TrimLeftUpTo, RemovesLeadingCharactersUpToTheCode)
{
    // Stripping ends at the first higher character, so the space inside the name is kept.
    EXPECT_EQ(TrimLeftUpTo(u"@ 12ＭＳ ゴシック", u'@'), u"ＭＳ ゴシック");
    EXPECT_EQ(TrimLeftUpTo(u"Arial", u'@'), u"Arial");
    EXPECT_EQ(TrimLeftUpTo(u"@@ 9", u'@'), u"");
    EXPECT_EQ(TrimLeftUpTo(u"", u'@'), u"");
}

// A folder of files for one test, made the current folder (names in tool output are relative).
class FileReferenceTest : public testing::Test {
protected:
    // The order matters: the new folder becomes the current one before the files are made, because
    // their names are relative.
    void SetUp() override
    {
        old = fs::current_path();
        // Tests of one run share the seed and therefore the folder name, so each must clear the
        // folder away before the next fills it.
        folder = fs::temp_directory_path() / ("vesk-fileref-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder);
        fs::current_path(folder);
        Touch("a.txt");
        Touch("a b.txt");
        Touch("main.cpp");
        fs::create_directories("sub");
    }
    void TearDown() override
    {
        // Leaves the folder first, because Windows does not delete a directory that is some
        // process's current one.
        fs::current_path(old);
        // With an error code, remove_all reports a failure without throwing, so a leftover file
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // when Touch returns.
    static void Touch(const fs::path& name) { std::ofstream(name) << "x"; }
    fs::path old, folder;
};

// A name counts only if such a file exists, which is why the fixture creates them. Without a
// position, line and column are -1; with a line alone, the column is 1. A line number too large
// for the type leaves the file found but both positions at -1.
TEST_F(FileReferenceTest, TheFormsOfToolOutput)
{
    const struct {
        const char* name;
        const char16_t* text;
        const char16_t* file;
        int line, column;
    } cases[] = {
        {"line and column", u"a.txt(12,5): error", u"a.txt", 12, 5},
        {"line only in brackets", u"a.txt(12): warning", u"a.txt", 12, 1},
        {"grep form", u"a.txt:12:found", u"a.txt", 12, 1},
        {"quoted name with a space", u"\"a b.txt\"(3)", u"a b.txt", 3, 1},
        {"no position", u"main.cpp", u"main.cpp", -1, -1},
        {"a later word", u"error in a.txt(7,2): x", u"a.txt", 7, 2},
        {"the longest name wins", u"a b.txt(4)", u"a b.txt", 4, 1},
        {"missing file", u"missing.txt(1,2): x", u"", -1, -1},
        {"a folder is not a file", u"sub(1,2)", u"", -1, -1},
        {"empty", u"", u"", -1, -1},
        {"a column of any sign (a negative one becomes 1)", u"a.txt(3,-4)", u"a.txt", 3, 1},
        {"an overflowing line", u"a.txt(99999999999)", u"a.txt", -1, -1},
    };
    for (const auto& c : cases) {
        String file;
        // Starting from 0, which no case expects, shows that both values are written even when
        // nothing is found.
        int32_t line = 0, column = 0;
        ExtractFileReference(c.text, file, line, column);
        EXPECT_EQ(file, c.file) << c.name;
        EXPECT_EQ(line, c.line) << c.name;
        EXPECT_EQ(column, c.column) << c.name;
    }
}

#ifdef _WIN32
TEST_F(FileReferenceTest, DrivePathsAndOverlongNames)
{
    // A full path has a colon after the drive letter, which must not be taken for the one before a
    // line number in the grep form.
    const String full = Utf8ToString((folder / "a.txt").string());
    String file;
    int32_t line = 0, column = 0;
    ExtractFileReference(full + u"(12,5):", file, line, column);
    EXPECT_EQ(file, full);
    EXPECT_EQ(line, 12);
    EXPECT_EQ(column, 5);
    ExtractFileReference(full + u":12:", file, line, column);
    EXPECT_EQ(file, full);
    EXPECT_EQ(column, 1);

    // A name past 259 characters is never found, even when the file is there.
    fs::path deep = folder;
    // Each round adds a separator and 40 characters, so no single folder name is too long and only
    // the total passes the limit.
    while (deep.string().size() < 300)
        deep /= std::string(40, 'd');
    std::error_code ec;
    fs::create_directories(deep, ec);
    Touch(deep / "f.txt");
    // Whether so long a path can be created depends on the system's settings, so the check runs
    // only if the file is really there.
    if (fs::exists(deep / "f.txt")) {
        // The three variables still hold the results of the call before, so an empty name and -1
        // show that a failed search overwrites them.
        ExtractFileReference(Utf8ToString((deep / "f.txt").string()) + u"(1)", file, line, column);
        EXPECT_EQ(file, u"");
        EXPECT_EQ(line, -1);
    }
}
#endif

} // namespace

// The shared image lists under Wine, filled from the real bitmap library: built-in pictures with grey
// twins, item icons that keep their places through a dark-mode switch, renumbering and markers.
#include "app/shell/ImageLists.h"

#include "engine/language/tests/TestFolder.h"
#include "framework/Bitmap.h"
#include "framework/Component.h"
#include "framework/ImageList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ImageListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const String path = (ProgramDirectory() / "veskres.dll").u16string();
        Library = ::LoadLibraryExW(WStr(path), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(Library, nullptr);
    }
    void TearDown() override { ::FreeLibrary(Library); }

    // The pixels of one picture drawn over green: what a tool bar would show.
    static std::vector<uint32_t> Picture(TImageList& list, int index)
    {
        TBitmap target;
        target.SetPixelFormat(TPixelFormat::pf32bit);
        target.SetSize(list.Width(), list.Height());
        target.Canvas().Brush().SetColor(0x00FF00);
        target.Canvas().FillRect({0, 0, list.Width(), list.Height()});
        list.Draw(target.Canvas(), 0, 0, index);
        ::GdiFlush();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < list.Height(); ++y)
            for (int x = 0; x < list.Width(); ++x)
                pixels.push_back(static_cast<const uint32_t*>(target.ScanLine(y))[x] & 0xFFFFFF);
        return pixels;
    }

    HMODULE Library = nullptr;
    TComponent Owner{nullptr};
    TSharedImageLists Lists{&Owner};
};

TEST_F(ImageListsTest, BuiltInPicturesWithGreyTwins)
{
    Lists.FillBuiltIn(Library, false);
    ASSERT_EQ(Lists.BuiltInImageCount, 58);
    for (int s = 0; s < ImageSizeCount; ++s) {
        EXPECT_EQ(Lists.Normal(s).Width(), ImageSizes[static_cast<size_t>(s)]);
        EXPECT_EQ(Lists.Normal(s).Count(), 58);
        EXPECT_EQ(Lists.Grey(s).Count(), 58);
    }
    // Picture 0 has a transparent ground in both lists; the grey one has no colour of its own (over
    // the green ground red and blue stay equal) and is faded: the ground shows through its ink.
    const std::vector<uint32_t> normal = Picture(*Lists.MediumImageList1, 0);
    const std::vector<uint32_t> grey = Picture(*Lists.MediumImageList2, 0);
    ASSERT_EQ(normal.size(), grey.size());
    int ground = 0, inked = 0, faded = 0;
    for (size_t i = 0; i < grey.size(); ++i) {
        if (normal[i] == 0x00FF00) {
            ++ground;
            EXPECT_EQ(grey[i], 0x00FF00u) << "transparent where the picture is";
            continue;
        }
        ++inked;
        const uint32_t r = grey[i] >> 16, g = (grey[i] >> 8) & 0xFF, b = grey[i] & 0xFF;
        EXPECT_NEAR(static_cast<int>(r), static_cast<int>(b), 1) << std::hex << grey[i];
        faded += g > r + 64;
    }
    EXPECT_GT(ground, 0);
    EXPECT_GT(inked, 0);
    EXPECT_GT(faded, inked / 2) << "a disabled picture looks like the enabled one";
}

TEST_F(ImageListsTest, ItemIconsKeepTheirPlacesThroughADarkModeSwitch)
{
    Lists.FillBuiltIn(Library, false);
    // Two item icons without a usable file: copies of built-in pictures 3 and 5.
    TestFolder folder;
    const String missing = folder.Name() + u"\\missing.ico";
    EXPECT_EQ(Lists.LoadIconFile(missing, 0, 3), 58);
    EXPECT_EQ(Lists.LoadIconFile(missing, 0, 5), 59);
    const auto lightFirst = Picture(*Lists.SmallImageList1, 0);
    const auto item3 = Picture(*Lists.SmallImageList1, 58), item5 = Picture(*Lists.SmallImageList1, 59);
    EXPECT_EQ(item3, Picture(*Lists.SmallImageList1, 3));

    ASSERT_TRUE(Lists.ReplaceBuiltIn(Library, true));
    EXPECT_TRUE(Lists.DarkIcons);
    for (int s = 0; s < ImageSizeCount; ++s) {
        EXPECT_EQ(Lists.Normal(s).Count(), 60);
        EXPECT_EQ(Lists.Grey(s).Count(), 60);
    }
    EXPECT_NE(Picture(*Lists.SmallImageList1, 0), lightFirst) << "the built-in pictures are the dark ones";
    EXPECT_EQ(Picture(*Lists.SmallImageList1, 58), item3) << "the item icons follow in their old order";
    EXPECT_EQ(Picture(*Lists.SmallImageList1, 59), item5);

    // A library without the dark set changes nothing but the flag.
    EXPECT_FALSE(Lists.ReplaceBuiltIn(nullptr, false));
    EXPECT_FALSE(Lists.DarkIcons);
    EXPECT_EQ(Lists.SmallImageList1->Count(), 60);
}

TEST_F(ImageListsTest, IconsFromFilesAndTheirDefaults)
{
    Lists.FillBuiltIn(Library, false);
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const String user32 = FromWStr(system) + u"\\user32.dll";
    EXPECT_EQ(Lists.LoadIconFile(user32, 0, 57), 58);
    for (int s = 0; s < ImageSizeCount; ++s) {
        EXPECT_EQ(Lists.Normal(s).Count(), 59) << s;
        EXPECT_EQ(Lists.Grey(s).Count(), 59) << s;
    }
    EXPECT_NE(Picture(*Lists.SmallImageList1, 58), Picture(*Lists.SmallImageList1, 57)) << "the library's own icon";

    EXPECT_EQ(Lists.LoadToolIcon(u"no such icon.ico", 0), DefaultToolImage);
    EXPECT_EQ(Lists.LoadToolIcon(user32, -1), DefaultToolImage);
    EXPECT_EQ(Lists.LoadMacroIcon(u"C:\\macros\\a.js", u"nothing.ico", 0), DefaultMacroImage);
    EXPECT_EQ(Lists.LoadMacroIcon(u"C:\\macros\\a.js", user32, 0), 59) << "an absolute icon path";
    EXPECT_EQ(Lists.SmallImageList1->Count(), 60);
}

// Item icons added before a size is shown (the start adds every plug-in's and tool's icon at once)
// are made with the size's first use, in their places: the lists then hold what lists that were in
// use from the start hold, also after an item freed meanwhile.
TEST_F(ImageListsTest, ItemIconsOfASizeNotYetShownComeWithItsFirstUse)
{
    TSharedImageLists used{&Owner};
    Lists.FillBuiltIn(Library, false);
    used.FillBuiltIn(Library, false);
    for (int s = 0; s < ImageSizeCount; ++s) {
        used.Normal(s).Count();
        used.Grey(s).Count();
    }
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const String user32Path = FromWStr(system) + u"\\user32.dll";
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    constexpr int HandIconId = 32513; // Wine's user32 holds the system icons under their OIC_ ids
    for (TSharedImageLists* lists : {&Lists, &used}) {
        EXPECT_EQ(lists->LoadToolIcon(user32Path, 0), 58);
        EXPECT_EQ(lists->LoadIconFile(u"C:\\none.ico", 0, 3), 59);
        EXPECT_EQ(lists->LoadPluginIcon(user32, HandIconId, DefaultPluginImage), 60);
        std::vector<int> none;
        lists->FreeItemIcon(59, DefaultMacroImage, none);
    }
    for (int s = 1; s < ImageSizeCount; ++s) {
        EXPECT_TRUE(static_cast<bool>(Lists.Normal(s).OnFill)) << "size " << s << " made before it was shown";
        EXPECT_TRUE(static_cast<bool>(Lists.Grey(s).OnFill)) << "size " << s << " made before it was shown";
    }
    for (int s = 0; s < ImageSizeCount; ++s) {
        ASSERT_EQ(Lists.Normal(s).Count(), 60) << s;
        ASSERT_EQ(Lists.Grey(s).Count(), 60) << s;
        for (const int index : {0, DefaultPluginImage, DefaultToolImage, 58, 59}) {
            EXPECT_EQ(Picture(Lists.Normal(s), index), Picture(used.Normal(s), index)) << s << " " << index;
            EXPECT_EQ(Picture(Lists.Grey(s), index), Picture(used.Grey(s), index)) << s << " " << index;
        }
        EXPECT_NE(Picture(Lists.Normal(s), 58), Picture(Lists.Normal(s), DefaultToolImage)) << "the tool's own icon";
        EXPECT_NE(Picture(Lists.Normal(s), 59), Picture(Lists.Normal(s), DefaultPluginImage)) << "the plug-in's own icon";
    }
}

TEST_F(ImageListsTest, FreeingAMacroIconRenumbersTheToolsAbove)
{
    Lists.FillBuiltIn(Library, false);
    for (int i = 0; i < 30; ++i)
        Lists.LoadIconFile(u"C:\\none.ico", 0, i % 10);
    ASSERT_EQ(Lists.SmallImageList1->Count(), 88);
    std::vector<int> tools = {57, 70, 85};
    const auto at86 = Picture(*Lists.LargeImageList1, 86);
    Lists.FreeItemIcon(80, DefaultMacroImage, tools);
    EXPECT_EQ(tools, (std::vector<int>{57, 70, 84}));
    EXPECT_EQ(Lists.LargeImageList2->Count(), 87);
    EXPECT_EQ(Picture(*Lists.LargeImageList1, 85), at86);
    // The default picture itself is never freed.
    Lists.FreeItemIcon(DefaultMacroImage, DefaultMacroImage, tools);
    EXPECT_EQ(Lists.SmallImageList1->Count(), 87);
}

TEST_F(ImageListsTest, MarkerSquares)
{
    std::array<TColorItem, 8> markers{};
    markers[0].BackColor = 0x0000FF;  // red
    markers[1].BackColor = 0xFFFFFF;  // white: on a magenta frame
    markers[2].ForeColor = 0xFF0000;  // blue, from the fore colour
    Lists.MakeMarkerIcons(markers);
    Lists.MakeMarkerIcons(markers); // made again, not added twice
    for (int s = 0; s < ImageSizeCount; ++s)
        EXPECT_EQ(Lists.Marker(s).Count(), 9);
    struct Case {
        int Index;
        uint32_t Centre; // as a DIB holds it: 00RRGGBB
    } cases[] = {{0, 0xFF0000}, {1, 0xFFFFFF}, {2, 0x0000FF}, {3, 0x00FF00}, {8, 0xC0C0C0}};
    for (const Case& c : cases) {
        const auto pixels = Picture(*Lists.SmallImageList3, c.Index);
        EXPECT_EQ(pixels[0], 0x00FF00u) << "the frame is transparent: " << c.Index;
        EXPECT_EQ(pixels[8 * 16 + 8], c.Centre) << c.Index;
    }
    const auto large = Picture(*Lists.ExtraLargeImageList3, 0);
    EXPECT_EQ(large[11 * 48 + 11], 0x00FF00u) << "the square runs from a quarter to three quarters";
    EXPECT_EQ(large[12 * 48 + 12], 0xFF0000u);
    EXPECT_EQ(large[35 * 48 + 35], 0xFF0000u);
    EXPECT_EQ(large[36 * 48 + 36], 0x00FF00u);
}

} // namespace

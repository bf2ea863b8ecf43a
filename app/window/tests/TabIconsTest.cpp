// Tab icons under Wine: the shell's icons drawn once per extension into four lists kept parallel.
#include "app/window/TabIcons.h"

#include "framework/ImageList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what is added: for each image whether any pixel differs from the mask colour.
class RecordingList : public TTabImageList {
public:
    explicit RecordingList(int32_t size) : FSize(size) {}
    int32_t ImageWidth() const override { return FSize; }
    int32_t ImageHeight() const override { return FSize; }
    int32_t AddMasked(HBITMAP bitmap, COLORREF maskColor) override {
        BITMAP info{};
        GetObjectW(bitmap, sizeof(info), &info);
        EXPECT_EQ(info.bmWidth, FSize);
        EXPECT_EQ(info.bmHeight, FSize);
        EXPECT_EQ(info.bmBitsPixel, 32);
        EXPECT_EQ(maskColor, 0xFF00FFu);
        bool drawn = false;
        const auto* pixels = static_cast<const uint32_t*>(info.bmBits);
        for (int32_t i = 0; pixels && i < FSize * FSize; ++i) drawn |= (pixels[i] & 0xFFFFFF) != 0xFF00FF;
        Drawn.push_back(drawn);
        return static_cast<int32_t>(Drawn.size()) - 1;
    }
    void AddCopyOfFirst() override { Drawn.push_back(Drawn.empty() ? false : Drawn.front()); }
    std::vector<bool> Drawn;

private:
    int32_t FSize;
};

TEST(TabIconsTest, OneImagePerExtensionInEveryList) {
    RecordingList small(16), medium(24), large(32), extraLarge(48);
    TTabIcons icons(small, medium, large, extraLarge);

    EXPECT_EQ(icons.ImageIndexOf(u""), -1);
    EXPECT_TRUE(small.Drawn.empty());

    int32_t txt = icons.ImageIndexOf(u"C:\\docs\\a.txt");
    ASSERT_EQ(txt, 0);
    ASSERT_EQ(small.Drawn.size(), 1u);
    EXPECT_TRUE(small.Drawn[0]) << "the shell's icon is drawn over the mask colour";
    for (RecordingList* list : {&medium, &large, &extraLarge}) EXPECT_EQ(list->Drawn.size(), 1u);

    // Two documents with one extension share the image, whatever its case and wherever the file.
    EXPECT_EQ(icons.ImageIndexOf(u"D:\\other\\b.TXT"), txt);
    EXPECT_EQ(small.Drawn.size(), 1u);

    // A name without an extension gets the shell's icon for that, once; the dot of a folder does
    // not make an extension.
    int32_t bare = icons.ImageIndexOf(u"C:\\x.d\\README");
    EXPECT_EQ(bare, 1);
    EXPECT_EQ(icons.ImageIndexOf(u"Makefile"), bare);
    EXPECT_EQ(icons.ImageIndexOf(u"C:\\y\\b.exe"), 2);
    for (RecordingList* list : {&small, &medium, &large, &extraLarge}) EXPECT_EQ(list->Drawn.size(), 3u);
}

} // namespace

namespace {

// The colour of the image's centre pixel, drawn over white.
COLORREF CentreOf(TImageList& list, int index) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, list.Width(), list.Height());
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, list.Width(), list.Height()};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    list.Draw(dc, 0, 0, index);
    COLORREF centre = GetPixel(dc, list.Width() / 2, list.Height() / 2);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    return centre;
}

} // namespace

TEST(TabIconsTest, ClassLibraryListCopiesItsFirstImage) {
    TImageList images(nullptr, 16, 16);
    TImageListTabImages tabImages(images);
    EXPECT_EQ(tabImages.ImageWidth(), 16);

    // With nothing to copy the list still gains an image, a transparent one.
    tabImages.AddCopyOfFirst();
    ASSERT_EQ(images.Count(), 1);
    EXPECT_EQ(CentreOf(images, 0), RGB(255, 255, 255));

    // A red square with a mask-coloured corner, then a copy of image 0 (the blank).
    images.Clear();
    HDC screen = GetDC(nullptr);
    HBITMAP red = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, red);
    RECT all{0, 0, 16, 16}, corner{0, 0, 2, 2};
    HBRUSH redBrush = CreateSolidBrush(RGB(255, 0, 0)), maskBrush = CreateSolidBrush(TabIconMaskColor);
    FillRect(dc, &all, redBrush);
    FillRect(dc, &corner, maskBrush);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(redBrush);
    DeleteObject(maskBrush);
    ASSERT_EQ(tabImages.AddMasked(red, TabIconMaskColor), 0);
    DeleteObject(red);

    tabImages.AddCopyOfFirst();
    ASSERT_EQ(images.Count(), 2);
    EXPECT_EQ(CentreOf(images, 1), RGB(255, 0, 0)) << "the copy shows image 0";
}

TEST(TabIconsTest, WarmUpAsksForEachTypeOfTheCommandLineOnce) {
    struct Case {
        const char* Name;
        std::vector<String> Arguments;
        std::vector<String> Expected;
    };
    const Case cases[] = {
        {"the program alone", {u"Vesk.exe"}, {}},
        {"switches and numbers carry no extension", {u"Vesk.exe", u"/l", u"10", u"/cp", u"65001", u"C:\\a.txt"}, {u"C:\\a.txt"}},
        {"one name per extension, whatever its case",
         {u"Vesk.exe", u"a.txt", u"B.TXT", u"c.md", u"d.Md"},
         {u"a.txt", u"c.md"}},
        {"no extension, nor the dot of a folder", {u"Vesk.exe", u"C:\\x.d\\README", u"Makefile"}, {}},
        {"at most four", {u"Vesk.exe", u"1.a", u"2.b", u"3.c", u"4.d", u"5.e"}, {u"1.a", u"2.b", u"3.c", u"4.d"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellIconWarmUpNames(c.Arguments), c.Expected) << c.Name;
}

TEST(TabIconsTest, TabIconAfterTheWarmUpIsTheShellsOwn) {
    // The warm-up frees what it was given on its own thread: the tab's look-up of the same type
    // afterwards still gets a whole icon drawn, in every list.
    { const TShellIconWarmUp warmUp({u"C:\\warm\\a.md", u"C:\\warm\\b.txt"}); }
    RecordingList small(16), medium(24), large(32), extraLarge(48);
    TTabIcons icons(small, medium, large, extraLarge);
    ASSERT_EQ(icons.ImageIndexOf(u"D:\\docs\\readme.md"), 0);
    ASSERT_EQ(icons.ImageIndexOf(u"D:\\docs\\notes.txt"), 1);
    for (RecordingList* list : {&small, &medium, &large, &extraLarge}) {
        ASSERT_EQ(list->Drawn.size(), 2u);
        EXPECT_TRUE(list->Drawn[0] && list->Drawn[1]);
    }
}

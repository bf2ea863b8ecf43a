// Checks the rendered pages of the end-to-end printout band by band: ink in the header and footer bands,
// in both columns and their line-number strips, none in the gap between the columns or in the left
// margin, and one page per page the printer counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Page {
    int Width = 0, Height = 0;
    std::vector<unsigned char> Pixels;
    // Dark pixels in [left, right) x [top, bottom), clipped to the page.
    int Ink(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(Height, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(Width, right); ++x)
                n += Pixels[static_cast<size_t>(y) * Width + x] < 128;
        return n;
    }
};

Page ReadPgm(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int max = 0;
    Page p;
    in >> magic >> p.Width >> p.Height >> max;
    in.get();
    p.Pixels.resize(static_cast<size_t>(p.Width) * p.Height);
    in.read(reinterpret_cast<char*>(p.Pixels.data()), static_cast<std::streamsize>(p.Pixels.size()));
    EXPECT_EQ(magic, "P5");
    return p;
}

struct Box {
    int Left, Top, Right, Bottom;
};

} // namespace

TEST(PrintPages, TextLiesInItsBands)
{
    std::ifstream layout("printout/layout.txt");
    ASSERT_TRUE(layout) << "the end-to-end print writes the layout";
    int pages = 0, dpi = 0, offsetLeft = 0, offsetTop = 0, advance = 0;
    Box header{}, footer{}, strip{}, text{};
    layout >> pages >> dpi >> offsetLeft >> offsetTop;
    for (Box* b : {&header, &footer, &strip, &text})
        layout >> b->Left >> b->Top >> b->Right >> b->Bottom;
    layout >> advance;
    ASSERT_GT(dpi, 0);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator("printout"))
        if (entry.path().extension() == ".pgm")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(static_cast<int>(files.size()), pages) << "one rendered page per page counted";

    // Printer pixels from the printable corner to pixels of the 75 dpi rendering; a box loses a margin
    // of two pixels so that anti-aliased edges of neighbours do not count.
    const auto x = [&](int v) { return (offsetLeft + v) * 75 / dpi; };
    const auto y = [&](int v) { return (offsetTop + v) * 75 / dpi; };
    const auto ink = [&](const Page& p, const Box& b, int shift = 0) {
        return p.Ink(x(b.Left + shift) + 2, y(b.Top) + 2, x(b.Right + shift) - 2, y(b.Bottom) - 2);
    };
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        const Page page = ReadPgm(files[i]);
        EXPECT_GT(ink(page, header), 20) << "header";
        EXPECT_GT(ink(page, footer), 20) << "footer";
        EXPECT_GT(ink(page, strip), 20) << "line numbers of the first column";
        EXPECT_GT(ink(page, text), 200) << "text of the first column";
        const Box gap{text.Right, text.Top, text.Right + advance - (text.Right - strip.Left), text.Bottom};
        EXPECT_EQ(ink(page, gap), 0) << "the gap between the columns";
        EXPECT_EQ(page.Ink(0, 0, x(header.Left) - 2, page.Height), 0) << "the left margin";
        if (i == 0) {
            EXPECT_GT(ink(page, strip, advance), 20) << "line numbers of the second column";
            EXPECT_GT(ink(page, text, advance), 200) << "text of the second column";
        }
    }
}

// The program's own resources, linked into this test as into Vesk.exe: the icon "MAINICON" with the
// shapes it was drawn from, the version block the About box reads, the About box and the tray icon
// loading that icon, and the About box's links drawn in a colour that stands out from the form.
#include "app/common/FileHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/AboutForm.h"
#include "app/shell/MainForm.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Application.h"
#include "framework/Graphics.h"
#include "framework/Label.h"
#include "framework/TrayIcon.h"

#include "test/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The icon drawn on white at size, as 0x00RRGGBB pixels, top row first.
std::vector<uint32_t> Render(HICON icon, int size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT all{0, 0, size, size};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + size * size);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

bool Near(uint32_t pixel, int r, int g, int b)
{
    const int pr = (pixel >> 16) & 0xFF, pg = (pixel >> 8) & 0xFF, pb = pixel & 0xFF;
    return std::abs(pr - r) < 24 && std::abs(pg - g) < 24 && std::abs(pb - b) < 24;
}

TEST(ProgramResourcesTest, TheIconShowsItsShapesAtEverySize)
{
    for (int size : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << size;
        const std::vector<uint32_t> pixels = Render(icon, size);
        const auto at = [&](double x, double y) {
            return pixels[static_cast<size_t>(static_cast<int>(y * size) * size + static_cast<int>(x * size))];
        };
        EXPECT_TRUE(Near(at(0.02, 0.5), 255, 255, 255)) << size << ": transparent left of the sheet";
        bool edge = false;
        for (double x = 0.10; x < 0.26; x += 1.0 / size)
            edge = edge || Near(at(x, 0.5), 52, 101, 164);
        if (size >= 32) { // a line narrower than a pixel below that
            EXPECT_TRUE(edge) << size << ": the sheet's edge";
        }
        EXPECT_TRUE(Near(at(0.35, 0.25), 250, 250, 247)) << size << ": the paper";
        if (size >= 32) {
            EXPECT_TRUE(Near(at(0.40, 0.47), 110, 120, 135)) << size << ": a line of text";
            EXPECT_TRUE(Near(at(0.80, 0.66), 232, 123, 36)) << size << ": the pen";
        }
        ::DestroyIcon(icon);
    }
}

// Plug-ins pick their messages by the host's version: from 3.3.2 on a host answers the whole-text,
// view-to-logical and read-only property messages, which Vesk does.
TEST(ProgramResourcesTest, TheVersionBlockGivesTheProgramVersion)
{
    EXPECT_EQ(GetProgramVersion(), u"3.7.13");
}

class ProgramFormsTest : public ::testing::Test {
protected:
    void SetUp() override { SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string()); }
    void TearDown() override { SetSettingsFilePath({}); }
    TestFolder Folder;
};

TEST_F(ProgramFormsTest, TheAboutBoxAndTheTrayIconLoadTheProgramIcon)
{
    {
        TAboutForm about(nullptr, {});
        ASSERT_NE(about.Icon(), nullptr);
        const std::vector<uint32_t> pixels = Render(about.Icon(), 256);
        EXPECT_TRUE(Near(pixels[64 * 256 + 90], 250, 250, 247)) << "the paper of the 256-pixel image";
    }
    TComponent root(nullptr);
    TVeskForm* form = CreateForm<TVeskForm>(&root, TMainFormStart{});
    EXPECT_NE(form->TrayIcon->Icon(), nullptr);
    root.FreeComponent(form);
}

// The links take a colour that stands clearly apart from the form's, whatever the system's hot-track
// colour is (under Wine it is close to the window colour).
TEST_F(ProgramFormsTest, TheAboutBoxLinksStandOutFromTheForm)
{
    TAboutForm about(nullptr, {});
    const COLORREF background = ColorToRGB(about.Color());
    ASSERT_FALSE(about.Links.empty());
    for (TLabel* link : about.Links) {
        const COLORREF color = ColorToRGB(link->Font().Color());
        const int dr = GetRValue(color) - GetRValue(background), dg = GetGValue(color) - GetGValue(background),
                  db = GetBValue(color) - GetBValue(background);
        EXPECT_GE(dr * dr + dg * dg + db * db, 120 * 120);
    }
}

// Vesk.exe as linked: each icon's images are its own. Resource files compiled apart number their
// icon images from 1 alike, and the linker then keeps one image of each number, so an icon would show
// another icon's pictures (the title bar showed the system's default icon).
TEST(ProgramResourcesTest, TheLinkedProgramCarriesEveryIconsOwnImages)
{
    HMODULE program = ::LoadLibraryExW(VeskExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    struct Icon {
        const wchar_t* Name;
        std::filesystem::path File;
    };
    const std::filesystem::path source = SourceFolder();
    const Icon icons[] = {{L"MAINICON", source / "app/program/Vesk.ico"},
                          {MAKEINTRESOURCEW(201), source / "ui/controls/glyphs/readonly.ico"},
                          {MAKEINTRESOURCEW(202), source / "ui/controls/glyphs/close.ico"},
                          {MAKEINTRESOURCEW(203), source / "ui/controls/glyphs/modified.ico"}};
    const auto bytesOf = [program](LPCWSTR name, LPCWSTR type) {
        HRSRC found = ::FindResourceW(program, name, type);
        const auto* data = found ? static_cast<const uint8_t*>(::LockResource(::LoadResource(program, found))) : nullptr;
        return data ? std::vector<uint8_t>(data, data + ::SizeofResource(program, found)) : std::vector<uint8_t>();
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.File.string());
        std::ifstream in(icon.File, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(file.size(), 6u);
        const std::vector<uint8_t> group = bytesOf(icon.Name, RT_GROUP_ICON);
        const size_t count = file[4] | (file[5] << 8);
        ASSERT_EQ(group.size(), 6 + 14 * count) << "one group entry per image of the file";
        for (size_t i = 0; i < count; ++i) {
            // The file's entry: 16 bytes, size and offset at 8 and 12; the group's: 14, the image's
            // resource number at 12.
            const uint8_t* entry = &file[6 + 16 * i];
            const uint32_t size = entry[8] | (entry[9] << 8) | (entry[10] << 16) | (static_cast<uint32_t>(entry[11]) << 24);
            const uint32_t offset = entry[12] | (entry[13] << 8) | (entry[14] << 16) | (static_cast<uint32_t>(entry[15]) << 24);
            ASSERT_LE(size_t{offset} + size, file.size());
            const uint16_t id = static_cast<uint16_t>(group[6 + 14 * i + 12] | (group[6 + 14 * i + 13] << 8));
            const std::vector<uint8_t> image = bytesOf(MAKEINTRESOURCEW(id), RT_ICON);
            EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin() + offset, file.begin() + offset + size) &&
                        image.size() == size)
                << "image " << i << " (resource " << id << ") is another icon's";
        }
    }
    ::FreeLibrary(program);
}

} // namespace

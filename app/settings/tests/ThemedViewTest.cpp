// One C++ document in editor controls of several built-in themes: the theme's colours reach the
// painted pixels. With VESK_SHOW_SECONDS set the window stays up that long for a look.
#include "SettingsTestSupport.h"

#include "app/settings/ModeItems.h"
#include "app/settings/Theme.h"
#include "editor/view/tests/NotePadFixture.h"

#include <windows.h>

#include <cstdlib>

namespace {

// Paints this text in four editor views, one theme each, and compares a background pixel of each
// view with its theme's colour. A caption leads through LoadFromIni to colours, SaveToOptions puts
// them into the options, and the view takes those before text, mode, parsing and painting. The
// settings path names a file that is not created, so the themes come from the built-in tables.
const char16_t* Document = u"// The first line of a C++ file\n"
                           u"#include <vector>\n"
                           u"\n"
                           u"int Count(const std::vector<int>& v)\n"
                           u"{\n"
                           u"    int n = 0; /* counted */\n"
                           u"    for (int x : v)\n"
                           u"        if (x > 0)\n"
                           u"            ++n;\n"
                           u"    return n; // \"done\"\n"
                           u"}\n";

class ThemedViewTest : public NotePadFixture {
protected:
    void SetUp() override
    {
        NotePadFixture::SetUp();
        IniFolder = std::make_unique<TestFolder>();
        SetSettingsFilePath((IniFolder->Path() / "Vesk.ini").u16string());
    }
    void TearDown() override
    {
        // Cleared here because the folder object lives until the fixture is destroyed, and the
        // global path must not outlast it.
        SetSettingsFilePath(String());
        NotePadFixture::TearDown();
    }
    std::unique_ptr<TestFolder> IniFolder;
};

TEST_F(ThemedViewTest, ADocumentInFourThemes)
{
    const char16_t* themes[] = {u"Windows Classic", u"Monokai", u"Cobalt", u"Zen Dark"};
    Host->SetBounds(0, 0, 1200, 520);
    TMode& cpp = ModeItems().Find(u"C++")->Mode();
    cpp.LoadFromIni();
    std::vector<TNotePadView*> views = {View};
    for (int i = 1; i < 4; ++i) {
        TNotePadView* v = Host->Make<TNotePadView>();
        v->SetParent(Host.get());
        views.push_back(v);
    }
    for (int i = 0; i < 4; ++i) {
        TNotePadView& v = *views[static_cast<size_t>(i)];
        // Two by two tiles: view 3 lands at 600, 260. The four pixels left over separate the
        // views.
        v.SetBounds((i % 2) * 600, (i / 2) * 260, 596, 256);
        TTheme theme;
        theme.SetCaption(themes[i]);
        theme.LoadFromIni();
        TNotePadOptions options;
        options.Font = &TestFont;
        // Fills only the colour block, so the font set above stays.
        theme.SaveToOptions(options);
        v.SetOptions(options);
        v.SetText(Document);
        // The mode must be in place before ParseAll, which parses by it.
        cpp.AssignTo(v.Mode());
        v.ParseAll();
        // Repeats until no wrapping work is left, so the paint sees the final layout.
        while (v.UpdateWordWrap()) {
        }
        v.Invalidate();
        PaintNow(v);
        // The text area's background is the theme's (Windows Classic: the system window colour).
        const TColor back = theme.Colors().General.BackColor;
        // A negative value is a system colour: 0xFF000005 gives index 5, the window background.
        const TColor expected = back < 0 ? static_cast<TColor>(::GetSysColor(back & 0xFF)) : back;
        // The point 560, 240 lies near the lower right corner of the 596 by 256 view, clear of the
        // short closing lines.
        EXPECT_EQ(BackPixel(v, 590 - 30, 240), expected) << StringToUtf8(themes[i]);
    }
    if (const char* seconds = std::getenv("VESK_SHOW_SECONDS")) {
        // Text that is not a number makes atoi return 0, so the loop ends at once.
        const DWORD until = ::GetTickCount() + 1000u * static_cast<DWORD>(std::atoi(seconds));
        while (::GetTickCount() < until) {
            // Handles messages so that the windows can repaint while they are on show.
            Application().ProcessMessages();
            ::Sleep(50);
        }
    }
}

} // namespace

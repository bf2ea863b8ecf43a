// The menu bar's menus and the editor context menu of a shown window, driven by real input under
// Wine: the menus' tree is the one the action table defines and stays so from one opening to the
// next, Left and Right walk every menu of the bar, a letter that several items of a menu share moves
// the highlight among them, the Window menu of hundreds of documents fits the screen and draws what it
// shows, and the context menu shows the stored layout's default from the mouse, Shift+F10 and the
// context-menu key.
#include "MenuKeysFixture.h"
#include "MenuDriver.h"

#include "app/window/ContextMenuLayout.h"
#include "app/window/MainMenuLayout.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/StdControl.h"
#include "framework/ToolBar.h"
#include "ui/controls/ToolBarEx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

void SendKeys(std::initializer_list<std::pair<WORD, bool>> keys)
{
    for (const auto& [key, up] : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof in);
    }
}

void Tap(std::initializer_list<WORD> keys)
{
    for (WORD key : keys)
        SendKeys({{key, false}, {key, true}});
}

void SendRightClickAt(POINT screen)
{
    INPUT in[3]{};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    in[1].mi.dwFlags |= MOUSEEVENTF_RIGHTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_RIGHTUP;
    ::SendInput(3, in, sizeof in[0]);
}

bool MenuOnScreen()
{
    bool found = false;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM lParam) -> BOOL {
            wchar_t name[16]{};
            ::GetClassNameW(wnd, name, 16);
            if (::IsWindowVisible(wnd) && wcscmp(name, L"#32768") == 0)
                *reinterpret_cast<bool*>(lParam) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// What a shown menu lists: each entry's action name, its caption when it has no action, "-" for a line.
std::vector<String> ShownEntries(HMENU menu)
{
    std::vector<String> entries;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            entries.emplace_back(u"-");
            continue;
        }
        const TMenuItem* item = info.hSubMenu ? TMenuItem::FromHandle(info.hSubMenu) : TMenuItem::FromCommand(info.wID);
        entries.push_back(!item ? String(u"?") : item->Action() ? item->Action()->Name : item->Caption());
    }
    return entries;
}

// The next menu that shows is read and closed from inside its own loop.
struct TMenuCapture {
    bool Taken = false;
    std::vector<String> Entries;
};
TMenuCapture* Capture = nullptr;

void CALLBACK CaptureTick(HWND, UINT, UINT_PTR timer, DWORD)
{
    HMENU shown = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM lParam) -> BOOL {
            wchar_t name[16]{};
            ::GetClassNameW(wnd, name, 16);
            if (::IsWindowVisible(wnd) && wcscmp(name, L"#32768") == 0)
                *reinterpret_cast<HMENU*>(lParam) = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    if (!shown || !Capture || Capture->Taken)
        return;
    Capture->Entries = ShownEntries(shown);
    Capture->Taken = true;
    ::KillTimer(nullptr, timer);
    ::EndMenu();
}

// Sends the input and returns what the menu it opens lists (empty when none opened).
template <class Input> std::vector<String> CaptureMenuOf(Input input)
{
    TMenuCapture capture;
    Capture = &capture;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, CaptureTick);
    input();
    PumpUntil([&] { return capture.Taken && !MenuOnScreen(); });
    ::KillTimer(nullptr, timer);
    Capture = nullptr;
    return capture.Entries;
}

// The entries of a tree that show: actions by name (a holder too), lines left out.
std::vector<String> ActionEntries(const TMenuItem& parent)
{
    std::vector<String> names;
    for (int i = 0; i < parent.Count(); ++i)
        if (const TMenuItem* item = parent.Items(i); item->Action() && item->Visible())
            names.push_back(item->Action()->Name);
    return names;
}

std::vector<String> WithoutLines(std::vector<String> entries)
{
    std::erase(entries, String(u"-"));
    return entries;
}

class WindowMenusTest : public MenuKeysFixture {
protected:
    void SetUp() override
    {
        MenuKeysFixture::SetUp();
        // A new settings file, given the default layouts at start-up as the program does: the window
        // loads the context menu from it.
        Folder = std::filesystem::temp_directory_path() / ("VeskWindowMenus" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::create_directories(Folder);
        std::filesystem::remove(Folder / "Vesk.ini");
        SetSettingsFilePath((Folder / "Vesk.ini").u16string());
        SaveDefaultPopupMenu();
        Window = NewShownWindow();
        Document = Documents.Add(*Window, u"menus.txt");
        Document->Editor->PopupMenu = Window->PopupMenu();
        // The commands with a handler only say that they ran (the menus' refreshes among them); those
        // still without one stay so, as in the program.
        for (int i = 0; i < Window->Actions()->ActionCount(); ++i)
            if (TAction* action = Window->Actions()->Actions(i); action->OnExecute) {
                Handlers[action->Name] = action->OnExecute;
                action->OnExecute = [this](TAction& a) { Ran.push_back(a.Name); };
            }
        // Which menu of the bar opens, in order.
        for (int b = 0; b < MenuBar().ButtonCount(); ++b) {
            TPopupMenu* menu = MenuBar().Buttons(b)->DropdownMenu;
            menu->OnPopup = [this, b, previous = menu->OnPopup](TPopupMenu& sender) {
                Opened.push_back(MainMenuTree()[static_cast<size_t>(b)].Action->Name);
                if (previous)
                    previous(sender);
            };
        }
        ::SetForegroundWindow(Window->Handle());
        PumpUntil([&] { return ::GetForegroundWindow() == Window->Handle(); });
        Document->Editor->SetFocus();
        Application().ProcessMessages();
    }
    void TearDown() override
    {
        MenuKeysFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    TToolBar& MenuBar() const { return *Window->ToolBar(TWindowBar::Menu); }

    std::filesystem::path Folder;
    TChildForm* Window = nullptr;
    TMenuKeysDocument* Document = nullptr;
    std::vector<String> Ran;
    std::map<String, std::function<void(TAction&)>> Handlers; // the window's own, by action
    std::vector<String> Opened; // the menus of the bar as they opened
};

// The menu tree below an item compared with the table's: the items with actions in order, each
// holder a sub-menu with its own.
void ExpectTree(const TMenuItem& parent, const std::vector<TMainMenuNode>& expected, const std::string& where)
{
    std::vector<const TMenuItem*> items;
    for (int i = 0; i < parent.Count(); ++i)
        if (parent.Items(i)->Action())
            items.push_back(parent.Items(i));
    ASSERT_EQ(items.size(), expected.size()) << where;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string name = StringToUtf8(expected[i].Action->Name);
        ASSERT_EQ(StringToUtf8(items[i]->Action()->Name), name) << where;
        if (IsSubMenuHolder(expected[i].Action->Name)) {
            EXPECT_GT(items[i]->Count(), 0) << name << " is no sub-menu";
        }
        ExpectTree(*items[i], expected[i].Items, where + " > " + name);
    }
}

TEST_F(WindowMenusTest, TheMenuBarsTreeIsTheTablesAndStaysSoFromOneOpeningToTheNext)
{
    const std::vector<TMainMenuNode> tree = MainMenuTree();
    ASSERT_EQ(MenuBar().ButtonCount(), static_cast<int>(tree.size()));
    const auto expectTree = [&] {
        for (size_t m = 0; m < tree.size(); ++m)
            ExpectTree(*MenuBar().Buttons(static_cast<int>(m))->DropdownMenu->Items(), tree[m].Items,
                       StringToUtf8(tree[m].Action->Name));
    };
    expectTree();

    // Each menu opened twice by its letter shows the same entries, those of its tree that are visible.
    const WORD letters[] = {'F', 'E', 'S', 'V', 'M', 'T', 'W', 'H'};
    for (size_t m = 0; m < tree.size(); ++m) {
        const auto open = [&] { SendKeys({{VK_MENU, false}, {letters[m], false}, {letters[m], true}, {VK_MENU, true}}); };
        const std::vector<String> first = CaptureMenuOf(open);
        const std::vector<String> second = CaptureMenuOf(open);
        const std::string name = StringToUtf8(tree[m].Action->Name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_EQ(second, first) << name;
        std::vector<String> shownActions;
        for (const String& entry : WithoutLines(first)) {
            if (Window->Action(entry))
                shownActions.push_back(entry);
        }
        EXPECT_EQ(shownActions, ActionEntries(*MenuBar().Buttons(static_cast<int>(m))->DropdownMenu->Items())) << name;
    }
    expectTree();
}

TEST_F(WindowMenusTest, LeftAndRightWalkEveryMenuOfTheBar)
{
    std::vector<String> order;
    for (const TMainMenuNode& menu : MainMenuTree())
        order.push_back(menu.Action->Name);
    // The keys wait in the queue for the menu loop, which takes them as menus open and close.
    const auto walk = [&](WORD letter, WORD arrow, int steps) {
        Opened.clear();
        SendKeys({{VK_MENU, false}, {letter, false}, {letter, true}, {VK_MENU, true}});
        for (int i = 0; i < steps; ++i)
            Tap({arrow});
        Tap({VK_ESCAPE, VK_ESCAPE});
        EXPECT_TRUE(PumpUntil([&] { return Opened.size() >= order.size() && !MenuOnScreen(); }))
            << ::testing::PrintToString(Opened);
        std::vector<String> headers = Opened;
        headers.resize(std::min(headers.size(), order.size()));
        return headers;
    };
    // From File to Help: Right moves on from an item without a sub-menu, and opens the sub-menu of
    // one that has it first (the View menu's modes), moving on at the next Right.
    EXPECT_EQ(walk('F', VK_RIGHT, 8), order);
    // From Help back to File.
    EXPECT_EQ(walk('H', VK_LEFT, 7), std::vector<String>(order.rbegin(), order.rend()));
}

TEST_F(WindowMenusTest, ALetterThatSeveralItemsShareMovesTheHighlightAndOneThatOneItemHasRunsIt)
{
    // The Edit menu as it shows: its items by position, and the letter that one item alone has.
    TMenuItem& edit = *MenuBar().Buttons(1)->DropdownMenu->Items();
    std::vector<const TMenuItem*> shown;
    for (int i = 0; i < edit.Count(); ++i)
        if (const TMenuItem* item = edit.Items(i); item->Visible() && !item->IsLine())
            shown.push_back(item);
    const auto withLetter = [&](char16_t letter) {
        std::vector<String> names;
        for (const TMenuItem* item : shown)
            if (AcceleratorOf(item->Caption()) == letter && item->Action())
                names.push_back(item->Action()->Name);
        return names;
    };
    const std::vector<String> w = withLetter(u'w');
    ASSERT_EQ(w, (std::vector<String>{u"EditDeleteWordAction", u"EditAddCursorToNextLineAction"}));
    String only;
    char16_t onlyLetter = 0;
    for (char16_t letter = u'a'; letter <= u'z' && only.empty(); ++letter)
        if (const std::vector<String> names = withLetter(letter);
            names.size() == 1 && Window->Action(names[0])->Enabled() && !IsSubMenuHolder(names[0]) &&
            Window->Action(names[0])->OnExecute)
            only = names[0], onlyLetter = letter;
    ASSERT_FALSE(only.empty()) << "no letter of the Edit menu belongs to one command alone";
    const WORD onlyKey = static_cast<WORD>(onlyLetter - u'a' + 'A');

    // Alt+E opens the menu with its first item lit; the letters, then Enter, go to the menu's loop.
    const struct {
        const char* Name;
        std::vector<WORD> Keys;
        std::vector<String> Ran;
    } cases[] = {
        {"W lights the first of the two, Enter runs it", {'W', VK_RETURN}, {w[0]}},
        {"W again lights the second", {'W', 'W', VK_RETURN}, {w[1]}},
        {"a third W goes round to the first", {'W', 'W', 'W', VK_RETURN}, {w[0]}},
        {"W only moves: Esc leaves nothing run", {'W', 'W', VK_ESCAPE, VK_ESCAPE}, {}},
        {"the letter of one item runs it at once", {onlyKey}, {only}},
    };
    for (const auto& c : cases) {
        Ran.clear();
        Opened.clear();
        SendKeys({{VK_MENU, false}, {'E', false}, {'E', true}, {VK_MENU, true}});
        for (WORD key : c.Keys)
            Tap({key});
        EXPECT_TRUE(PumpUntil([&] { return !Opened.empty() && !MenuOnScreen(); })) << c.Name;
        // Whatever else the keys would do has happened once the queue is empty.
        Application().ProcessMessages();
        std::vector<String> ran;
        for (const String& name : Ran)
            if (name != u"EditAction")
                ran.push_back(name);
        EXPECT_EQ(ran, c.Ran) << c.Name;
        EXPECT_EQ(Document->Editor->GetTextLength(), 0) << c.Name << ": a letter reached the document";
    }
}

// A shown menu's window as it stands on the screen, 32-bit pixels row by row.
struct TMenuImage {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)] & 0xFFFFFF; }
};
TMenuImage ImageOf(HWND window)
{
    RECT frame{};
    ::GetWindowRect(window, &frame);
    TMenuImage image;
    image.Width = frame.right - frame.left;
    image.Height = frame.bottom - frame.top;
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.Width, -image.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, image.Width, image.Height, screen, frame.left, frame.top, SRCCOPY);
    const auto* pixels = static_cast<const uint32_t*>(bits);
    image.Pixels.assign(pixels, pixels + static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return image;
}

// The tallest band of rows inside the menu's frame in nothing but the menu's ground: rows left
// undrawn.
int TallestBlankBand(const TMenuImage& image)
{
    // In screen pixels (a GDI colour reference is red first).
    const COLORREF menu = ::GetSysColor(COLOR_MENU);
    const uint32_t ground = (GetRValue(menu) << 16) | (GetGValue(menu) << 8) | GetBValue(menu);
    constexpr int frame = 4;
    int tallest = 0, run = 0;
    for (int y = frame; y < image.Height - frame; ++y) {
        bool blank = true;
        for (int x = frame; x < image.Width - frame && blank; ++x)
            blank = image.At(x, y) == ground;
        run = blank ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    return tallest;
}

bool ShowsHighlight(const TMenuImage& image)
{
    const COLORREF lit = ::GetSysColor(COLOR_HIGHLIGHT);
    const uint32_t highlight = (GetRValue(lit) << 16) | (GetGValue(lit) << 8) | GetBValue(lit);
    return std::any_of(image.Pixels.begin(), image.Pixels.end(), [&](uint32_t p) { return (p & 0xFFFFFF) == highlight; });
}

HWND MenuWindowOf(HMENU menu)
{
    std::pair<HMENU, HWND> found{menu, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM lParam) -> BOOL {
            auto& f = *reinterpret_cast<std::pair<HMENU, HWND>*>(lParam);
            wchar_t name[16]{};
            ::GetClassNameW(wnd, name, 16);
            if (::IsWindowVisible(wnd) && wcscmp(name, L"#32768") == 0 &&
                reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0)) == f.first)
                f.second = wnd;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.second;
}

TEST_F(WindowMenusTest, TheWindowMenuOfThreeHundredDocumentsFitsTheScreenAndDrawsEveryRowItShows)
{
    for (int n = 2; n <= 300; ++n)
        Documents.Add(*Window, U("C:\\menus\\doc_" + std::to_string(1000 + n).substr(1) + ".txt"), false);
    Window->PageControl()->SetActivePage(Document->Page);
    TAction& windowAction = *Window->Action(u"WindowAction");
    windowAction.OnExecute = Handlers.at(u"WindowAction"); // the list is made by the window's own refresh
    TMenuItem& menu = *MenuBar().Buttons(6)->DropdownMenu->Items();
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};

    // Alt+W shows the menu; End lights the last document, far below the screen's bottom, and Enter
    // shows it.
    bool sawList = false, sawLast = false, fits = true;
    int rowHeight = 0, blank = 0;
    const bool driven = DriveMenus(
        [] { SendKeys({{VK_MENU, false}, {'W', false}, {'W', true}, {VK_MENU, true}}); },
        [&](const std::vector<HMENU>& shown) {
            if (shown.size() != 1 || TMenuItem::FromHandle(shown[0]) != &menu || ::GetMenuItemCount(shown[0]) < 300)
                return false;
            const HWND window = MenuWindowOf(shown[0]);
            RECT frame{}, inside{}, first{};
            ::GetWindowRect(window, &frame);
            fits = fits && ::IntersectRect(&inside, &frame, &screen) && ::EqualRect(&inside, &frame);
            ::GetMenuItemRect(nullptr, shown[0], 0, &first);
            rowHeight = first.bottom - first.top;
            const TMenuImage image = ImageOf(window);
            blank = TallestBlankBand(image);
            // Two rows' height of nothing: rows not drawn (yet).
            if (rowHeight <= 0 || blank >= 2 * rowHeight)
                return false;
            const int last = ::GetMenuItemCount(shown[0]) - 1;
            if (!sawList) {
                sawList = true;
                Tap({VK_END});
                return false;
            }
            if (!(::GetMenuState(shown[0], static_cast<UINT>(last), MF_BYPOSITION) & MF_HILITE) || !ShowsHighlight(image))
                return false;
            sawLast = true;
            Tap({VK_RETURN});
            return true;
        },
        false);
    EXPECT_TRUE(driven) << "the Window menu did not show drawn; the tallest blank band: " << blank << " pixels, a row "
                        << rowHeight;
    EXPECT_TRUE(fits) << "the menu reaches past the screen";
    EXPECT_TRUE(sawList);
    EXPECT_TRUE(sawLast) << "End did not bring the last document into sight";
    EXPECT_TRUE(PumpUntil([&] { return Window->PageControl()->ActivePage() == Documents.Documents.back()->Page; }))
        << "the last entry did not show its document";
}

TEST_F(WindowMenusTest, TheContextMenuShowsTheDefaultLayoutFromTheMouseAndTheKeys)
{
    // The default's top level: its commands by action and its two sub-menus by caption.
    std::vector<String> expected;
    const auto defaults = DefaultPopupMenuLines();
    for (const TPlacedPopupEntry& entry : PlacePopupMenuLines(std::vector<String>(defaults.begin(), defaults.end())))
        if (entry.Parent < 0 && entry.Entry != u"-")
            expected.push_back(GetActionNamePart(entry.Entry).empty() ? GetCaptionPart(entry.Entry)
                                                                       : GetActionNamePart(entry.Entry));
    ASSERT_EQ(expected.size(), 19u);
    TMenuItem& root = *Window->PopupMenu()->Items();
    ASSERT_EQ(root.Count(), 27);
    EXPECT_EQ(root.Items(19)->Count(), 24);
    EXPECT_EQ(root.Items(20)->Count(), 5);

    TNotePad& editor = *Document->Editor;
    const TRect r = editor.ClientRect();
    POINT centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    ::ClientToScreen(editor.Handle(), &centre);
    const struct {
        const char* Name;
        std::function<void()> Input;
    } cases[] = {
        {"right click", [&] { SendRightClickAt(centre); }},
        {"Shift+F10", [] { SendKeys({{VK_SHIFT, false}, {VK_F10, false}, {VK_F10, true}, {VK_SHIFT, true}}); }},
        {"context-menu key", [] { Tap({VK_APPS}); }},
    };
    for (const auto& c : cases) {
        editor.SetFocus();
        Application().ProcessMessages();
        const std::vector<String> shown = WithoutLines(CaptureMenuOf(c.Input));
        // Entries whose action the opening hid stay out.
        std::vector<String> visible;
        for (const String& entry : expected)
            if (TAction* action = Window->Action(entry); !action || action->Visible())
                visible.push_back(entry);
        EXPECT_EQ(shown, visible) << c.Name;
    }
}

} // namespace

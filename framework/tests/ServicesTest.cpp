// Dialogs driven from a second thread as a user would, image lists by their pixels, the tray icon's
// callbacks, registry reads and a COM object made by its programmatic identifier.
#include "FormFixture.h"

#include "framework/Bitmap.h"
#include "framework/ComObj.h"
#include "framework/Dialogs.h"
#include "framework/ImageList.h"
#include "framework/Registry.h"
#include "framework/TrayIcon.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

// A dialog has finished showing once its thread serves a sent message again: that happens in the
// modal loop, after its creation and initialisation.
void WaitUntilServing(HWND dialog)
{
    // WM_NULL asks nothing of the receiver, so the call only measures when the dialog's thread
    // answers. The answer is not checked: after 10 seconds the driver goes on to its action
    // anyway.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

// Waits (on another thread) for a visible dialog of this process and hands it to act.
class DialogDriver {
public:
    // The thread starts in the initialiser, before the test opens its dialog, because the call
    // that opens it blocks the test's thread until the dialog ends.
    explicit DialogDriver(std::function<void(HWND)> act)
        : FThread([this, act] {
              // Up to 500 rounds of 20 ms give the dialog about 10 seconds to appear; FDone ends
              // the search early when the test is over first.
              for (int i = 0; i < 500 && !FDone; ++i) {
                  if (HWND dialog = Find()) {
                      WaitUntilServing(dialog);
                      // act runs on the driver's thread while the test's thread is inside the
                      // modal loop. What it stores through references must be written before it
                      // posts the message that ends the dialog, because the test reads it once the
                      // dialog call has returned.
                      act(dialog);
                      FFound = true;
                      // A dialog that the action failed to end is cancelled, so the test fails
                      // instead of waiting for ever.
                      for (int j = 0; j < 150 && ::IsWindow(dialog); ++j)
                          ::Sleep(20);
                      // Reached after about 3 seconds (150 times 20 ms) or as soon as the window
                      // is gone, so only a dialog still open gets the cancel.
                      if (::IsWindow(dialog))
                          ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                      return;
                  }
                  ::Sleep(20);
              }
          })
    {
    }
    ~DialogDriver()
    {
        // The flag has to be set before the join, or a driver that met no dialog would keep the
        // destructor waiting for the rest of its 10 seconds. The join is required: destroying a
        // joinable std::thread terminates the program, and the thread uses this object and the
        // locals captured by act.
        FDone = true;
        FThread.join();
    }
    bool Found() const { return FFound; }

private:
    static HWND Find()
    {
        // The callback captures nothing, so that it converts to a plain function pointer; the
        // result travels through the LPARAM as the address of this local.
        struct Search {
            HWND Found = nullptr;
        } search;
        ::EnumWindows(
            [](HWND wnd, LPARAM data) {
                DWORD pid = 0;
                ::GetWindowThreadProcessId(wnd, &pid);
                // A class name longer than 15 characters is cut to fit, which cannot turn it into
                // the six-character name compared below.
                wchar_t cls[16] = {};
                ::GetClassNameW(wnd, cls, 16);
                // The process check keeps dialogs of other programs out, and the visibility check
                // skips one that is created but not yet shown. #32770 is the window class of the
                // system's dialogs, message boxes included.
                if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(wnd) && std::wstring(cls) == L"#32770") {
                    reinterpret_cast<Search*>(data)->Found = wnd;
                    // FALSE stops the enumeration at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.Found;
    }
    std::atomic<bool> FDone{false}, FFound{false};
    // Declared after the flags because members are initialised in order of declaration: the thread
    // reads FDone as soon as it starts.
    std::thread FThread;
};

String WindowText(HWND wnd)
{
    // Holds 255 characters and the terminator; a longer text is cut. For a window of the same
    // process the read is a message sent to its thread, so that thread must be serving messages.
    wchar_t text[256] = {};
    ::GetWindowTextW(wnd, text, 256);
    return FromWStr(text);
}

TEST(DialogTest, AMessageBoxCarriesTheProgramsCaptionAndReturnsTheButtonPressed)
{
    String caption, text;
    DialogDriver driver([&](HWND box) {
        caption = WindowText(box);
        // The control with the identifier 0xFFFF holds the message itself, as the comparison with
        // the text passed in shows.
        text = WindowText(::GetDlgItem(box, 0xFFFF));
        ::PostMessageW(box, WM_COMMAND, IDNO, 0);
    });
    const int answer = Application().MessageBox(u"保存しますか?", {}, MB_YESNOCANCEL | MB_ICONWARNING);
    EXPECT_TRUE(driver.Found());
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(caption, u"Vesk");
    EXPECT_EQ(text, u"保存しますか?");
    EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST(DialogTest, TheSaveDialogAddsTheDefaultExtensionAndReportsTheFilterChosen)
{
    const auto folder = std::filesystem::temp_directory_path() / "vesk-dialog-test";
    std::filesystem::create_directories(folder);
    TComponent owner(nullptr);
    auto* dialog = owner.Make<TSaveDialog>();
    dialog->Filter = u"テキスト (*.txt)|*.txt|すべて (*.*)|*.*";
    dialog->FilterIndex = 2;
    // The typed name has no extension and the chosen filter is *.*, so the .txt expected below can
    // only come from here.
    dialog->DefaultExt = u"txt";
    dialog->InitialDir = folder.u16string();
    dialog->Options |= OpenOption::ofOverwritePrompt | OpenOption::ofNoChangeDir;
    int shownIndex = -1;
    DialogDriver driver([&](HWND box) {
        HWND types = ::GetDlgItem(box, 0x470); // the file-type combo box
        shownIndex = static_cast<int>(::SendMessageW(types, CB_GETCURSEL, 0, 0));
        // The name box: an edit (edt1) or a combo box with an edit (cmb13), by the dialog's age.
        for (int id : {0x480, 0x47C})
            if (HWND name = ::GetDlgItem(box, id))
                ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"report"));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    // Taken before the dialog runs, since a file dialog may otherwise move the process's current
    // folder to the one browsed.
    const auto before = std::filesystem::current_path();
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(shownIndex, 1) << "the 1-based filter index chose the second entry";
    EXPECT_EQ(dialog->FilterIndex, 2);
    // The driver types only "report": the folder comes from InitialDir and the extension from
    // DefaultExt. Nothing is saved, only the name is reported.
    EXPECT_EQ(std::filesystem::path(dialog->FileName), folder / "report.txt");
    EXPECT_EQ(dialog->Files.size(), 1u);
    EXPECT_EQ(std::filesystem::current_path(), before) << "no change of the current folder";
    // Each bar becomes a NUL and the list ends with two: a, NUL, *, ., a, NUL, NUL are 7
    // characters. The length is given because a string built from the pointer alone would stop at
    // the first NUL.
    EXPECT_EQ(FilterForDialog(u"a|*.a"), std::u16string(u"a\0*.a\0\0", 7));
}

TEST(DialogTest, TheColourDialogKeepsSixteenCustomColoursAsText)
{
    TComponent owner(nullptr);
    auto* dialog = owner.Make<TColorDialog>();
    dialog->Color = 0x123456;
    // The input is out of order, partly in lower case and holds a foreign name. It comes back by
    // letter, A at index 0 to P at index 15, with upper-case digits, and Other=1 adds no
    // seventeenth entry.
    dialog->CustomColors = {u"ColorA=0000FF", u"ColorC=abcdef", u"ColorB=nonsense", u"Other=1"};
    DialogDriver driver([](HWND box) { ::PostMessageW(box, WM_COMMAND, IDOK, 0); });
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->Color, 0x123456);
    ASSERT_EQ(dialog->CustomColors.size(), 16u);
    EXPECT_EQ(dialog->CustomColors[0], u"ColorA=0000FF");
    EXPECT_EQ(dialog->CustomColors[1], u"ColorB=FFFFFF") << "an unreadable entry is white";
    EXPECT_EQ(dialog->CustomColors[2], u"ColorC=ABCDEF");
    EXPECT_EQ(dialog->CustomColors[15], u"ColorP=FFFFFF");
}

TEST(ImageListTest, MagentaIsTransparentAndTheGreyCopyKeepsTheShape)
{
    TComponent owner(nullptr);
    auto* images = owner.Make<TImageList>(4, 4);
    // Two 4 x 4 pictures side by side: red with a magenta corner, and blue. Image lists copy from
    // bitmaps that no DC holds, as bitmaps loaded from resources are.
    HDC screen = ::GetDC(nullptr);
    // Made compatible with the screen and not with the memory DC below: a new memory DC holds a
    // monochrome bitmap, and a bitmap compatible with it would lose the colours.
    TBitmapHandle strip(::CreateCompatibleBitmap(screen, 8, 4));
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    {
        // The block ends the selection before the DC is deleted and before the strip goes to
        // AddMasked.
        ScopedSelectObject select(dc, strip.Get());
        auto fill = [&](RECT r, COLORREF c) {
            TBrushHandle brush(::CreateSolidBrush(c));
            ::FillRect(dc, &r, brush.Get());
        };
        fill({0, 0, 4, 4}, RGB(255, 0, 0));
        fill({0, 0, 2, 2}, RGB(255, 0, 255));
        fill({4, 0, 8, 4}, RGB(0, 0, 255));
    }
    ::DeleteDC(dc);
    // The result is the index of the first picture added, not their number: the 8-pixel strip is
    // cut into two pictures of 4, at 0 and 1.
    EXPECT_EQ(images->AddMasked(strip.Get(), 0xFF00FF), 0);
    EXPECT_EQ(images->Count(), 2);

    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf32bit);
    target.SetSize(8, 4);
    // A green ground, found in neither picture, shows where drawing left pixels untouched.
    target.Canvas().Brush().SetColor(0x00FF00);
    target.Canvas().FillRect({0, 0, 8, 4});
    images->Draw(target.Canvas(), 0, 0, 0);
    // The same picture again, 4 pixels to the right and in its grey form: x 4 to 7 here correspond
    // to x 0 to 3 of the normal one.
    images->Draw(target.Canvas(), 4, 0, 0, false);
    ::GdiFlush();
    // With 32 bits per pixel a row can be read as an array of uint32_t; the mask drops the top
    // byte, which is no colour. GDI may batch its drawing, hence the flush before the memory is
    // read.
    auto pixel = [&](int x, int y) { return static_cast<const uint32_t*>(target.ScanLine(y))[x] & 0xFFFFFF; };
    EXPECT_EQ(pixel(0, 0), 0x00FF00u) << "the magenta corner lets the ground through";
    EXPECT_EQ(pixel(3, 3), 0xFF0000u) << "red (as a DIB holds it: 00RRGGBB)";
    EXPECT_EQ(pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(pixel(4, 0), 0x00FF00u) << "the grey copy keeps the transparent corner";
    const uint32_t grey = pixel(7, 3);
    // Grey means three equal channels, so the high and the middle byte are each compared with the
    // low one.
    EXPECT_TRUE(((grey >> 16) & 0xFF) == (grey & 0xFF) && ((grey >> 8) & 0xFF) == (grey & 0xFF)) << std::hex << grey;
    EXPECT_NE(grey, 0xFF0000u);

    HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    // The pictures hold 0 and 1, so the icon becomes 2; deleting one of the three then leaves two
    // in both the normal and the grey list.
    EXPECT_EQ(images->AddIcon(icon), 2);
    images->Delete(0);
    EXPECT_EQ(images->Count(), 2);
    EXPECT_EQ(::ImageList_GetImageCount(images->DisabledHandle()), 2) << "the grey copy follows the changes";
}

TEST(ImageListTest, AListFilledOnFirstUseHasItsPicturesBeforeAnythingElse)
{
    HDC screen = ::GetDC(nullptr);
    TBitmapHandle strip(::CreateCompatibleBitmap(screen, 6, 2)); // three 2 x 2 pictures
    ::ReleaseDC(nullptr, screen);
    HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    const struct {
        const char* Use;
        std::function<int(TImageList&)> Run; // the list's count afterwards, or what the use answers
        // A 3 is the number of pictures for the count, the handle and the grey copy, but for the
        // added icon it is its index after pictures 0 to 2. An icon added before the fill would
        // get 0.
        int Expected;
    } uses[] = {
        {"count", [](TImageList& list) { return list.Count(); }, 3},
        {"handle", [](TImageList& list) { return ::ImageList_GetImageCount(list.Handle()); }, 3},
        {"an added icon comes after the pictures", [&](TImageList& list) { return list.AddIcon(icon); }, 3},
        {"a deleted picture", [](TImageList& list) { list.Delete(0); return list.Count(); }, 2},
        {"the grey copy", [](TImageList& list) { return ::ImageList_GetImageCount(list.DisabledHandle()); }, 3},
        {"a cleared list stays empty", [](TImageList& list) { list.Clear(); return list.Count(); }, 0},
    };
    for (const auto& use : uses) {
        // Every use needs a new list, because a list already filled could not show that this use
        // triggers the fill.
        TComponent owner(nullptr);
        auto* images = owner.Make<TImageList>(2, 2);
        int fills = 0;
        images->OnFill = [&](TImageList& list) {
            ++fills;
            // The handler works on the very list being filled, so this call must not start another
            // fill; the count of 1 below checks that too.
            list.AddMasked(strip.Get(), 0xFF00FF);
        };
        EXPECT_EQ(use.Run(*images), use.Expected) << use.Use;
        EXPECT_EQ(fills, 1) << use.Use;
        images->Count();
        EXPECT_EQ(fills, 1) << use.Use << ": filled once";
    }
    // A new size empties the list and drops the fill made for the old one.
    TComponent owner(nullptr);
    auto* images = owner.Make<TImageList>(2, 2);
    images->OnFill = [&](TImageList& list) { list.AddMasked(strip.Get(), 0xFF00FF); };
    // The list has not been used yet, so the fill is still pending. Count is then its first use
    // and would run a handler left in place.
    images->SetSize(4, 4);
    EXPECT_EQ(images->Count(), 0);
}

TEST(ImageListTest, MoveAndCopyKeepEveryPicture)
{
    TComponent owner(nullptr);
    auto* images = owner.Make<TImageList>(2, 2);
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    HDC screen = ::GetDC(nullptr);
    TBitmapHandle strip(::CreateCompatibleBitmap(screen, 8, 2));
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    {
        ScopedSelectObject select(dc, strip.Get());
        for (int i = 0; i < 4; ++i) {
            TBrushHandle brush(::CreateSolidBrush(colours[i]));
            // Picture i covers x from 2i up to but not including 2i + 2: the last one, i = 3,
            // covers 6 and 7.
            RECT r{2 * i, 0, 2 * i + 2, 2};
            ::FillRect(dc, &r, brush.Get());
        }
    }
    ::DeleteDC(dc);
    ASSERT_EQ(images->AddMasked(strip.Get(), 0xFF00FF), 0);
    // The colour of each image in list order, as letters: R, G, B, Y.
    auto order = [&] {
        // One bitmap serves all images in turn: no picture holds magenta, so each covers the one
        // before completely and a single pixel identifies it.
        TBitmap target;
        target.SetPixelFormat(TPixelFormat::pf32bit);
        target.SetSize(2, 2);
        std::string letters;
        for (int i = 0; i < images->Count(); ++i) {
            images->Draw(target.Canvas(), 0, 0, i);
            ::GdiFlush();
            const uint32_t c = static_cast<const uint32_t*>(target.ScanLine(1))[1] & 0xFFFFFF;
            // The comparison uses the DIB's order, 00RRGGBB, while a COLORREF is 00BBGGRR: yellow
            // reads as 0xFFFF00 here. An unexpected colour gives a question mark, so the failed
            // string shows its position.
            letters += c == 0xFF0000 ? 'R' : c == 0x00FF00 ? 'G' : c == 0x0000FF ? 'B' : c == 0xFFFF00 ? 'Y' : '?';
        }
        return letters;
    };
    ASSERT_EQ(order(), "RGBY");
    // The target is the index after the move: without R the list is G, B, Y, and R inserted at 2
    // gives GBRY.
    images->Move(0, 2);
    EXPECT_EQ(order(), "GBRY") << "moved forward, the images between shift back";
    images->Move(3, 0);
    EXPECT_EQ(order(), "YGBR") << "moved back, the images between shift forward";
    images->Move(1, 7);
    EXPECT_EQ(order(), "YGBR") << "an index outside the list changes nothing";
    // Index 2 of YGBR is B, and the result is the index of the new last image.
    EXPECT_EQ(images->AddCopy(2), 4);
    EXPECT_EQ(order(), "YGBRB") << "the copy is appended and the source stays";
    EXPECT_EQ(images->AddCopy(9), -1);
    EXPECT_EQ(images->Count(), 5);
}

TEST(TrayIconTest, CallbackMessagesBecomeMouseEvents)
{
    TComponent owner(nullptr);
    auto* tray = owner.Make<TTrayIcon>();
    tray->SetHint(u"Vesk");
    tray->SetIcon(::LoadIconW(nullptr, IDI_APPLICATION));
    EXPECT_FALSE(tray->HandleAllocated()) << "an icon never shown costs no window";
    tray->SetVisible(true);
    ASSERT_TRUE(tray->HandleAllocated()) << "the shown icon has its window for the callbacks";
    std::vector<std::string> events;
    tray->OnMouseDown = [&](TTrayIcon&, TMouseButton b, int, int) { events.push_back(b == TMouseButton::mbRight ? "rdown" : "down"); };
    tray->OnMouseUp = [&](TTrayIcon&, TMouseButton b, int, int) { events.push_back(b == TMouseButton::mbRight ? "rup" : "up"); };
    tray->OnClick = [&](TTrayIcon&) { events.push_back("click"); };
    tray->OnDblClick = [&](TTrayIcon&) { events.push_back("double"); };
    // Sent, not posted, so the handlers have run before the next message goes out. Five messages
    // make six events: the left release reports a click before the up, the right release reports
    // no click, and a double-click message reports no second down.
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP})
        ::SendMessageW(tray->Handle(), TTrayIcon::CallbackMessage, 1, m);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "click", "up", "double", "rdown", "rup"}));
    tray->SetVisible(false);
}

TEST(RegistryTest, ValuesAreReadByTypeAndMissingOnesThrow)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\VeskTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr),
              ERROR_SUCCESS);
    // The top bit is set, so the value is negative as a signed 32-bit integer; the check below
    // casts it back to compare the bits.
    const DWORD accent = 0xFFD77800;
    ::RegSetValueExW(key, L"AccentColor", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&accent), sizeof(accent));
    // An array rather than a pointer, so that sizeof gives the size in bytes with the terminating
    // NUL, which REG_SZ data should include.
    const wchar_t text[] = L"日本語";
    ::RegSetValueExW(key, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
    ::RegCloseKey(key);

    // No root is named, and the key made above under HKEY_CURRENT_USER is found; the second object
    // below names its root.
    TRegistry registry;
    // A failed open answers false without throwing, and the same object can open another key
    // afterwards.
    EXPECT_FALSE(registry.OpenKeyReadOnly(u"Software\\VeskTest\\Missing"));
    ASSERT_TRUE(registry.OpenKeyReadOnly(u"Software\\VeskTest"));
    EXPECT_EQ(static_cast<uint32_t>(registry.ReadInteger(u"AccentColor")), 0xFFD77800u);
    EXPECT_EQ(registry.ReadString(u"Name"), u"日本語");
    EXPECT_TRUE(registry.ValueExists(u"Name"));
    EXPECT_FALSE(registry.ValueExists(u"UBR"));
    EXPECT_THROW(registry.ReadInteger(u"UBR"), ERegistryException);
    EXPECT_THROW(registry.ReadInteger(u"Name"), ERegistryException) << "a text is no integer";
    EXPECT_EQ(registry.GetValueNames().size(), 2u);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VeskTest");

    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKeyReadOnly(u"Software\\Microsoft\\Windows NT\\CurrentVersion"));
    EXPECT_FALSE(machine.ReadString(u"CurrentBuildNumber").empty());
}

TEST(ComObjectTest, AScriptingDictionaryStoresAndReturnsAValue)
{
    TDispatch dictionary = CreateOleObject(u"Scripting.Dictionary");
    ASSERT_TRUE(dictionary);
    dictionary.Call(u"Add", {u"key", 42});
    // Assigning Item for a key not in the dictionary adds it, which makes the count 2 below.
    dictionary.Put(u"Item", {u"name"}, u"値");
    EXPECT_EQ(dictionary.Get(u"Item", {u"key"}).AsInteger(), 42);
    EXPECT_EQ(dictionary.Get(u"Item", {u"name"}).AsString(), u"値");
    EXPECT_EQ(dictionary.Get(u"Count").AsInteger(), 2);
    EXPECT_FALSE(dictionary.Call(u"Exists", {u"other"}).AsBool());
    // Held in a variant (a script tag) it stays alive and usable.
    TOleVariant tag(dictionary);
    // Gives up this reference only; the variant has its own, and the count of 2 shows that it is
    // still the same object.
    dictionary.Reset();
    EXPECT_EQ(tag.AsDispatch().Get(u"Count").AsInteger(), 2);
    // Members are looked up by name at run time, so an unknown one surfaces as an exception from
    // the call.
    EXPECT_THROW(tag.AsDispatch().Call(u"NoSuchMember"), EOleException);
    EXPECT_THROW(CreateOleObject(u"No.Such.Object"), EOleException);
}

} // namespace

// OLE drag and drop of the editor control: the data object's, enumerator's and drop source's COM
// contracts; the drop target called as OLE calls it (text, links, files, read-only and disabled
// controls, edge scrolling); and real DoDragDrop sessions driven by real mouse input from a second
// thread: moving, copying with Ctrl, a box staying a box, a drop onto the own selection and files.
#include "InputFixture.h"

#include "framework/DragDropClasses.h"

#include <atomic>
#include <map>
#include <thread>

namespace {

// A data object of another program: the given formats with the given bytes.
class TFakeData final : public IDataObject {
public:
    std::map<CLIPFORMAT, std::vector<uint8_t>> Blocks;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --Refs; } // lives on the test's stack
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        *medium = STGMEDIUM{};
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        const std::vector<uint8_t>& bytes = Blocks[format->cfFormat];
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1));
        if (!bytes.empty())
            std::memcpy(::GlobalLock(block), bytes.data(), bytes.size()), ::GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return Blocks.count(format->cfFormat) && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    ULONG Refs = 1;

    void PutText(const String& text)
    {
        std::vector<uint8_t> bytes((text.size() + 1) * 2);
        std::memcpy(bytes.data(), text.c_str(), bytes.size());
        Blocks[CF_UNICODETEXT] = bytes;
    }
    // A DROPFILES block: offset, point, non-client flag, wide flag, then the UTF-16 names.
    void PutFiles(const std::u16string& names, uint32_t offset = 20)
    {
        std::vector<uint8_t> bytes(20 + names.size() * 2);
        const uint32_t wide = 1;
        std::memcpy(bytes.data(), &offset, 4);
        std::memcpy(bytes.data() + 16, &wide, 4);
        std::memcpy(bytes.data() + 20, names.data(), names.size() * 2);
        Blocks[CF_HDROP] = bytes;
    }
};

FORMATETC Format(CLIPFORMAT format, DWORD aspect = DVASPECT_CONTENT, DWORD tymed = TYMED_HGLOBAL)
{
    return FORMATETC{format, nullptr, aspect, -1, tymed};
}

String ReadMedium(const STGMEDIUM& medium, bool wide)
{
    const void* p = ::GlobalLock(medium.hGlobal);
    String text = wide ? String(static_cast<const char16_t*>(p))
                       : Utf8ToString(static_cast<const char*>(p)); // ASCII only in these tests
    ::GlobalUnlock(medium.hGlobal);
    return text;
}

class DragDropTest : public InputFixture {
protected:
    // Drags carry their data in data objects, never through the clipboard, and the program runs beside
    // the programs that hold it.
    DragDropTest() { StartWithEmptyClipboard = false; }
    void SetUp() override
    {
        InputFixture::SetUp();
        View->SetBounds(0, 0, 300, 300);
        Other = Host->Make<TNotePad>();
        Other->SetParent(Host.get());
        Other->SetBounds(320, 0, 300, 300);
        TNotePadOptions options;
        options.Font = &TestFont;
        View->SetOptions(options);
        Other->SetOptions(options);
    }
    void TearDown() override
    {
        KeyUpAll();
        InputFixture::TearDown();
    }
    // The screen point inside the cell of (col, row) of a control, near its left edge.
    static POINTL ScreenAt(TNotePad& view, int32_t col, int32_t row)
    {
        const TPoint p = view.PosToClient(col, row);
        POINT s{p.X + 2, p.Y + view.LineHeight() / 2};
        ::ClientToScreen(view.Handle(), &s);
        return {s.x, s.y};
    }
    // Enter, one move and the drop, as OLE calls a target; answers the effects of the enter and of
    // the drop.
    static std::pair<DWORD, DWORD> DropOn(TNotePad& view, IDataObject* data, POINTL at, DWORD keys = 0)
    {
        DWORD enter = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        view.DragEnter(data, keys, at, &enter);
        DWORD over = enter;
        view.DragOver(keys, at, &over);
        DWORD dropped = over;
        view.Drop(data, keys, at, &dropped);
        return {enter, dropped};
    }

    // Real input from a second thread while this thread serves messages (and the drag loop).
    static void Mouse(POINTL p, DWORD flags)
    {
        INPUT in{};
        in.type = INPUT_MOUSE;
        const LONG w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
        in.mi.dx = (p.x * 65535 + w / 2) / (w - 1);
        in.mi.dy = (p.y * 65535 + h / 2) / (h - 1);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
        ::SendInput(1, &in, sizeof(in));
        ::Sleep(60);
    }
    static void KeyInput(WORD vk, bool up)
    {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof(in));
        ::Sleep(30);
    }
    static void KeyUpAll()
    {
        KeyInput(VK_CONTROL, true);
        KeyInput(VK_MENU, true);
    }
    // Wine turns the X crossing events of the pointer's own moves into mouse moves at the crossing
    // point, and with them the modifier keys' state of the X server. The thread that runs the drag
    // loop takes them when it next waits, which under load may be after later moves: the pointer then
    // goes back to an earlier point (or Ctrl comes up) just before the release. So the input thread
    // waits until the window's thread has taken its queued events (a message round trip to it) and
    // the pointer still stands at the drop point, with Ctrl down when asked, several times running; a
    // move or key that was undone is sent again.
    static void HoldBeforeRelease(HWND window, POINTL at, bool ctrl)
    {
        int held = 0;
        for (int round = 0; held < 3 && round < 60; ++round) {
            DWORD_PTR answer = 0;
            ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer);
            POINT now{};
            ::GetCursorPos(&now);
            const bool placed = now.x == at.x && now.y == at.y;
            const bool keyed = !ctrl || (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
            held = placed && keyed ? held + 1 : 0;
            if (!placed)
                Mouse(at, 0);
            if (ctrl && (!placed || !keyed))
                KeyInput(VK_CONTROL, false);
            ::Sleep(30);
        }
    }
    // Runs steps on an input thread while this thread pumps, until they are done and settled.
    static void WithInput(const std::function<void()>& steps)
    {
        std::atomic<bool> done{false};
        std::thread input([&] {
            steps();
            done = true;
        });
        while (!done)
            Pump(20);
        input.join();
        Pump(150);
    }
    // A press on (from) of the source, a move past the drag threshold, moves onto (to) of the target
    // and the release there; with ctrl, Ctrl is down at the release.
    void DragSelection(TNotePad& source, TPoint from, TNotePad& target, TPoint to, bool ctrl = false)
    {
        DragBetween(ScreenAt(source, from.X, from.Y), ScreenAt(target, to.X, to.Y), ctrl);
    }
    void DragBetween(POINTL a, POINTL b, bool ctrl = false)
    {
        const HWND window = Host->Handle();
        WithInput([&] {
            Mouse(a, 0);
            Mouse(a, MOUSEEVENTF_LEFTDOWN);
            Mouse({a.x + 10, a.y}, 0);
            Mouse({a.x + 14, a.y + 1}, 0);
            Mouse({(a.x + b.x) / 2, b.y}, 0);
            Mouse({b.x + 1, b.y}, 0);
            Mouse(b, 0);
            // Wine takes the modifier keys' state from the X server's pointer events, so Ctrl goes
            // down after the last move: its own key message makes the drag loop ask the target again.
            if (ctrl)
                KeyInput(VK_CONTROL, false);
            HoldBeforeRelease(window, b, ctrl);
            Mouse(b, MOUSEEVENTF_LEFTUP);
            if (ctrl)
                KeyInput(VK_CONTROL, true);
        });
    }
    void Foreground()
    {
        ::SetForegroundWindow(Host->Handle());
        ::SetActiveWindow(Host->Handle());
        ::SetFocus(View->Handle());
        Pump(100);
    }

    TNotePad* Other = nullptr;
};

TEST_F(DragDropTest, DataObjectEnumeratorAndDropSourceKeepTheComContracts)
{
    const int32_t live = TFormatEtcListObject::LiveObjects();
    auto* data = new TDropString(u"abc def");
    FORMATETC text = Format(CF_TEXT), unicode = Format(CF_UNICODETEXT);
    struct QueryCase {
        const char* name;
        FORMATETC format;
        HRESULT result;
    };
    const QueryCase queries[] = {
        {"ANSI text", text, S_OK},
        {"Unicode text", unicode, S_OK},
        {"a tymed sharing the HGLOBAL bit", Format(CF_UNICODETEXT, DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_ISTREAM), S_OK},
        {"files are not offered", Format(CF_HDROP), DV_E_FORMATETC},
        {"another aspect", Format(CF_TEXT, DVASPECT_ICON), DV_E_FORMATETC},
        {"a stream only", Format(CF_TEXT, DVASPECT_CONTENT, TYMED_ISTREAM), DV_E_FORMATETC},
    };
    for (QueryCase c : queries)
        EXPECT_EQ(data->QueryGetData(&c.format), c.result) << c.name;

    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&unicode, &medium), S_OK);
    EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(::GlobalSize(medium.hGlobal), 16u) << "(length + 1) x 2 bytes";
    EXPECT_EQ(ReadMedium(medium, true), u"abc def");
    ::ReleaseStgMedium(&medium);
    ASSERT_EQ(data->GetData(&text, &medium), S_OK);
    EXPECT_EQ(ReadMedium(medium, false), u"abc def");
    ::ReleaseStgMedium(&medium);
    FORMATETC files = Format(CF_HDROP);
    medium.hGlobal = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(data->GetData(&files, &medium), DV_E_FORMATETC);
    EXPECT_EQ(medium.hGlobal, nullptr) << "the medium is cleared first";

    EXPECT_EQ(data->GetDataHere(&unicode, &medium), E_NOTIMPL);
    EXPECT_EQ(data->GetDataHere(&files, &medium), DV_E_FORMATETC);
    EXPECT_EQ(data->SetData(&unicode, &medium, FALSE), E_NOTIMPL);
    FORMATETC canonical{};
    FORMATETC withDevice = unicode;
    withDevice.ptd = reinterpret_cast<DVTARGETDEVICE*>(&canonical);
    EXPECT_EQ(data->GetCanonicalFormatEtc(&withDevice, &canonical), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(canonical.ptd, nullptr);
    EXPECT_EQ(canonical.cfFormat, CF_UNICODETEXT);
    DWORD connection = 0;
    EXPECT_EQ(data->DAdvise(&unicode, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    IEnumSTATDATA* advises = reinterpret_cast<IEnumSTATDATA*>(1);
    EXPECT_EQ(data->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(advises, nullptr);

    IEnumFORMATETC* list = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &list), E_NOTIMPL);
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &list), S_OK);
    FORMATETC got[5]{};
    ULONG fetched = 0;
    EXPECT_EQ(list->Next(5, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT) << "ANSI text first";
    EXPECT_EQ(got[1].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(got[1].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(got[1].lindex, -1);
    EXPECT_EQ(list->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(list->Reset(), S_OK);
    EXPECT_EQ(list->Skip(1), S_OK);
    IEnumFORMATETC* copy = nullptr;
    ASSERT_EQ(list->Clone(&copy), S_OK);
    EXPECT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT) << "a clone starts at the first record";
    EXPECT_EQ(list->Skip(2), S_FALSE) << "one record remained";
    EXPECT_EQ(list->Next(1, got, &fetched), S_FALSE) << "the index went to the end";

    auto* source = new TDropSource();
    struct SourceCase {
        BOOL escape;
        DWORD keys;
        HRESULT result;
    };
    const SourceCase sources[] = {{TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
                                  {FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
                                  {FALSE, MK_LBUTTON | MK_CONTROL, S_OK},
                                  {FALSE, 0, DRAGDROP_S_DROP}};
    for (const SourceCase& c : sources)
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.result) << c.keys;
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);

    IUnknown* unknown = nullptr;
    ASSERT_EQ(data->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(list->Release(), 0u);
    EXPECT_EQ(data->Release(), 0u);
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_EQ(TFormatEtcListObject::LiveObjects(), live) << "every object went with its last reference";
}

TEST_F(DragDropTest, TextAndLinksFromAnotherProgramAreCopiedAndLeftSelected)
{
    View->SetText(u"alpha beta");
    TFakeData text;
    text.PutText(u"XY");
    const auto [enter, dropped] = DropOn(*View, &text, ScreenAt(*View, 6, 0));
    EXPECT_EQ(enter, static_cast<DWORD>(DROPEFFECT_COPY)) << "a drag of another program copies";
    EXPECT_EQ(dropped, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(View->GetText(), u"alpha XYbeta");
    EXPECT_EQ(View->GetSelStart(), 6);
    EXPECT_EQ(View->GetSelLength(), 2) << "the dropped text stays selected";
    EXPECT_FALSE(View->DropCaretShown);
    EXPECT_EQ(text.Refs, 1u) << "the target let go of the data object";
    View->Undo();
    EXPECT_EQ(View->GetText(), u"alpha beta") << "one undo step";

    // A link: the URL's ANSI text, the link effect.
    TFakeData link;
    const std::string url = "https://example.org/";
    link.Blocks[CF_TEXT] = std::vector<uint8_t>(url.begin(), url.end() + 1);
    const auto urlFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocator"));
    link.Blocks[urlFormat] = link.Blocks[CF_TEXT];
    link.PutText(u"the page's title");
    EXPECT_EQ(DropOn(*View, &link, ScreenAt(*View, 0, 0)).first, static_cast<DWORD>(DROPEFFECT_LINK));
    EXPECT_EQ(View->GetText(), u"https://example.org/alpha beta");

    // A text dragged over a read-only control shows the caret but inserts nothing.
    View->SetReadOnly(true);
    DropOn(*View, &text, ScreenAt(*View, 2, 0));
    EXPECT_EQ(View->GetText(), u"https://example.org/alpha beta");
    View->SetReadOnly(false);

    // A disabled control refuses every drag.
    View->SetEnabled(false);
    EXPECT_EQ(DropOn(*View, &text, ScreenAt(*View, 2, 0)).first, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(View->GetText(), u"https://example.org/alpha beta");
    View->SetEnabled(true);

    // Nothing usable on offer.
    TFakeData bitmap;
    bitmap.Blocks[CF_BITMAP] = {1, 2, 3};
    EXPECT_EQ(DropOn(*View, &bitmap, ScreenAt(*View, 2, 0)).first, static_cast<DWORD>(DROPEFFECT_NONE));
}

TEST_F(DragDropTest, FilesReachOnDragDropEvenReadOnlyAndAHostileListYieldsNothing)
{
    View->SetText(u"text");
    View->SetReadOnly(true);
    std::vector<std::vector<String>> fired;
    View->OnDragDrop = [&](TNotePad& sender, const std::vector<String>& files) {
        EXPECT_EQ(&sender, View);
        fired.push_back(files);
    };
    TFakeData files;
    files.PutFiles(std::u16string(u"C:\\a.txt\0C:\\b c.md\0\0", 20));
    files.PutText(u"ignored: files win");
    const POINTL at = ScreenAt(*View, 1, 0);
    DWORD enter = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    View->DragEnter(&files, 0, at, &enter);
    EXPECT_EQ(enter, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_FALSE(View->DropCaretShown) << "no drop caret for files";
    DWORD dropped = enter;
    View->Drop(&files, 0, at, &dropped);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], (std::vector<String>{u"C:\\a.txt", u"C:\\b c.md"}));
    EXPECT_EQ(View->GetText(), u"text");

    // The names' offset points far outside the block; then a list without its end.
    TFakeData hostile;
    hostile.PutFiles(std::u16string(u"C:\\a.txt\0\0", 10), 0x7ffffff0);
    DropOn(*View, &hostile, at);
    hostile.PutFiles(std::u16string(u"C:\\a.txt", 8));
    DropOn(*View, &hostile, at);
    EXPECT_EQ(fired.size(), 1u) << "a malformed list fires nothing";
}

TEST_F(DragDropTest, HoldingThePointerAtTheBottomEdgeScrollsOneRowPerNotification)
{
    String text;
    for (int i = 0; i < 100; ++i)
        text += u"line\n";
    View->SetText(text);
    Layout();
    TFakeData data;
    data.PutText(u"x");
    POINT bottom{40, View->ClientHeight() - 2};
    ::ClientToScreen(View->Handle(), &bottom);
    DWORD effect = DROPEFFECT_COPY;
    View->DragEnter(&data, 0, {bottom.x, bottom.y}, &effect);
    const int32_t top = View->TopRow();
    EXPECT_EQ(top, 1) << "the enter runs one drag-over";
    for (int i = 0; i < 3; ++i)
        View->DragOver(0, {bottom.x, bottom.y}, &effect);
    EXPECT_EQ(View->TopRow(), top + 3);
    EXPECT_TRUE(View->DropCaretShown);
    View->DragLeave();
    EXPECT_FALSE(View->DropCaretShown);
    EXPECT_EQ(View->GetTextLength(), 500) << "leaving inserts nothing";
}

TEST_F(DragDropTest, RealDragsMoveCopyKeepBoxesAndIgnoreTheOwnSelection)
{
    Foreground();
    // Within one view: the selection moves.
    View->SetText(u"alpha beta gamma");
    Select(6, 10); // "beta"
    DragSelection(*View, {7, 0}, *View, {16, 0});
    EXPECT_EQ(View->GetText(), u"alpha  gammabeta");
    EXPECT_EQ(View->GetSelText(), u"beta") << "the moved text stays selected";
    EXPECT_EQ(DragSourceView, nullptr);
    EXPECT_EQ(View->OwnDropString, nullptr);

    // Onto the own selection: nothing moves, the caret goes to the drop point.
    Select(12, 16);
    DragSelection(*View, {13, 0}, *View, {14, 0});
    EXPECT_EQ(View->GetText(), u"alpha  gammabeta");
    EXPECT_EQ(View->GetSelLength(), 0);
    EXPECT_EQ(View->GetSelStart(), 14);

    // Between the two views of a split: a move, and with Ctrl a copy.
    Other->SetPartner(View);
    View->SetText(u"one two three");
    Select(4, 7); // "two"
    DragSelection(*View, {5, 0}, *Other, {13, 0});
    EXPECT_EQ(View->GetText(), u"one  threetwo");
    EXPECT_TRUE(Other->OwnsStrings()) << "the target view became the active view";
    EXPECT_EQ(View->Strings().GetSelText(), u"two");
    Select(*Other, 0, 3); // "one"
    DragSelection(*Other, {1, 0}, *View, {13, 0}, true);
    EXPECT_EQ(View->GetText(), u"one  threetwoone");
    Other->SetPartner(nullptr);

    // A box selection stays a box: three rows arrive as three rows at the drop column.
    View->SetText(u"ab12\ncd34\nef56\n\n");
    TNotePadStrings& s = View->Strings();
    s.InUpdate([&] {
        s.FBoxMode = true;
        s.SetAnchorPoint({2, 0});
        s.SetCaretPoint({4, 2});
    });
    DragSelection(*View, {3, 1}, *View, {0, 0});
    EXPECT_EQ(View->GetTextLF(), u"12ab\n34cd\n56ef\n\n");
    EXPECT_TRUE(View->GetBoxSelection());
}

TEST_F(DragDropTest, TextDraggedIntoAnotherProgramIsCopiedThereAndStaysHere)
{
    Foreground();
    // Another program's window whose drop target asks for a move and reads the Unicode text.
    struct TForeignTarget final : IDropTarget {
        String Text;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
        {
            *effect &= DROPEFFECT_MOVE;
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
        {
            *effect &= DROPEFFECT_MOVE;
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
        HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
        {
            FORMATETC format = Format(CF_UNICODETEXT);
            STGMEDIUM medium{};
            if (data->GetData(&format, &medium) == S_OK) {
                Text = ReadMedium(medium, true);
                ::ReleaseStgMedium(&medium);
            }
            *effect = DROPEFFECT_MOVE;
            return S_OK;
        }
    } target;
    // A class of its own: a static control is transparent to the hit test that finds drop targets.
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskForeignDropTest";
    ::RegisterClassW(&wc);
    const HWND foreign = ::CreateWindowExW(WS_EX_NOACTIVATE, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 520, 300,
                                           100, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_EQ(::RegisterDragDrop(foreign, &target), S_OK);
    View->SetText(u"alpha beta\ngamma");
    View->SetLineEnding(leCRLF);
    Select(6, 16); // "beta" and the line break and "gamma"
    DragBetween(ScreenAt(*View, 7, 0), {150, 570});
    ::RevokeDragDrop(foreign);
    ::DestroyWindow(foreign);
    EXPECT_EQ(target.Text, u"beta\r\ngamma") << "the text with the document's line ending";
    EXPECT_EQ(View->GetTextLF(), u"alpha beta\ngamma") << "a move into another program leaves the text here";
    EXPECT_EQ(View->OwnDropString, nullptr);
}

TEST_F(DragDropTest, RealFileDropReachesAReadOnlyControlAndAHostileOneFiresNothing)
{
    Foreground();
    View->SetText(u"text");
    View->SetReadOnly(true);
    int fired = 0;
    std::vector<String> names;
    View->OnDragDrop = [&](TNotePad&, const std::vector<String>& files) {
        ++fired;
        names = files;
    };
    // The drag of a file manager: DoDragDrop with a file list, ended by a flag once the pointer has
    // reached the control.
    struct THeldSource final : IDropSource {
        std::atomic<bool> Dropping{false};
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override
        {
            return escape ? DRAGDROP_S_CANCEL : Dropping ? DRAGDROP_S_DROP : S_OK;
        }
        HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    };
    auto dropFiles = [&](TFakeData& data) {
        THeldSource source;
        const POINTL at = ScreenAt(*View, 2, 0);
        const HWND window = Host->Handle();
        std::atomic<bool> done{false};
        std::thread input([&] {
            Mouse({at.x + 40, at.y + 60}, 0);
            Mouse({at.x + 5, at.y}, 0);
            Mouse(at, 0);
            HoldBeforeRelease(window, at, false);
            source.Dropping = true;
            Mouse({at.x + 1, at.y}, 0);
            done = true;
        });
        DWORD effect = DROPEFFECT_NONE;
        Mouse({at.x + 40, at.y + 60}, 0);
        const HRESULT result = ::DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
        input.join();
        Pump(100);
        return std::make_pair(result, effect);
    };
    TFakeData files;
    files.PutFiles(std::u16string(u"Z:\\tmp\\x.txt\0\0", 14));
    const auto [result, effect] = dropFiles(files);
    EXPECT_EQ(result, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(names, (std::vector<String>{u"Z:\\tmp\\x.txt"}));

    TFakeData hostile;
    hostile.PutFiles(std::u16string(u"Z:\\tmp\\x.txt", 12), 0xfffffff0);
    dropFiles(hostile);
    EXPECT_EQ(fired, 1) << "a hostile list yields nothing";
    EXPECT_EQ(View->GetText(), u"text");
}

// The program defers the drop targets of the editors made during its start: they take no drops until
// its first idle registers them; a control freed meanwhile is forgotten, and later controls register
// when their windows are made.
TEST_F(DragDropTest, DeferredDropTargetsRegisterAtTheFirstIdleAndThenTakeRealDrops)
{
    Foreground();
    // Whether a window has a drop target: OLE refuses to register a second one.
    struct TProbeTarget final : IDropTarget {
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
        {
            *object = iid == IID_IUnknown || iid == IID_IDropTarget ? static_cast<IDropTarget*>(this) : nullptr;
            return *object ? S_OK : E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; } // lives on the test's stack
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE DragLeave() override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return E_NOTIMPL; }
    };
    const auto registered = [](TNotePad& view) {
        TProbeTarget probe;
        const HRESULT result = ::RegisterDragDrop(view.Handle(), &probe);
        if (result == S_OK)
            ::RevokeDragDrop(view.Handle());
        return result == DRAGDROP_E_ALREADYREGISTERED;
    };
    ASSERT_TRUE(registered(*View));

    TNotePad::DeferDropTargets();
    Other->RecreateWnd();
    Other->HandleNeeded();
    EXPECT_FALSE(registered(*Other)) << "made while deferred";
    auto freed = std::make_unique<TNotePad>(nullptr);
    freed->SetParent(Host.get());
    freed->HandleNeeded();
    freed.reset();
    TNotePad::RegisterDeferredDropTargets();
    EXPECT_TRUE(registered(*Other));
    auto later = std::make_unique<TNotePad>(nullptr);
    later->SetParent(Host.get());
    later->SetBounds(0, 320, 100, 50);
    EXPECT_TRUE(registered(*later)) << "registered when made, once the deferred ones are";
    later.reset();

    // A real drag reaches the control registered late.
    View->SetText(u"alpha beta");
    Select(6, 10); // "beta"
    DragSelection(*View, {7, 0}, *Other, {0, 0});
    EXPECT_EQ(Other->GetText(), u"beta");
}

} // namespace

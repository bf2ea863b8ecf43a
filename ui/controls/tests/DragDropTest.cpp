// The drag-and-drop components: the target's format priority, bounded reads of hostile data, URLs
// and ".url" files, file contents; real OLE drops through DoDragDrop with real mouse input; the
// source's shell data object of a file.
#include "BarsFixture.h"
#include "base/FileAccess.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "ui/controls/DragDrop.h"
#include "framework/ComObj.h"
#include "framework/Edit.h"

#include <shellapi.h>

#include <atomic>
#include <cstring>
#include <map>
#include <thread>

using TDropForm = TQuiet<::TForm>;

namespace {

// A data object of another program: the given formats with the given bytes; "FileContents" can be
// offered as a stream instead.
class TFakeData final : public IDataObject {
public:
    // A format counts as offered when it has an entry here, even one with no bytes.
    std::map<CLIPFORMAT, std::string> Blocks;
    bool ContentsAsStream = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // No AddRef goes with the pointer handed out, because the counts below are constants.
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Constant non-zero counts: a Release by OLE or the target frees nothing, so the object must
    // outlive the drop it is used in.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; } // lives on the test's stack
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        *medium = STGMEDIUM{};
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        // The lookup cannot add an entry, since QueryGetData has just found this format.
        const std::string& bytes = Blocks[format->cfFormat];
        // At least one byte is asked for, because a movable block of size zero has no memory to
        // lock.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1));
        if (!bytes.empty()) {
            std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
            ::GlobalUnlock(block);
        }
        if (ContentsAsStream && format->cfFormat == ContentsFormat() && (format->tymed & TYMED_ISTREAM)) {
            // TRUE hands the block to the stream, which frees it on its last release; it must not
            // be freed here as well.
            medium->tymed = TYMED_ISTREAM;
            ::CreateStreamOnHGlobal(block, TRUE, &medium->pstm);
            return S_OK;
        }
        // The reset above left pUnkForRelease null, so the receiver owns the block and frees it
        // with ReleaseStgMedium.
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        // Only the format and the medium bits decide; aspect and index are not looked at.
        return Blocks.count(format->cfFormat) && (format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)) ? S_OK
                                                                                                 : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    // Windows gives the same number for the same name, so the test and the target agree on a
    // format without sharing a constant.
    static CLIPFORMAT Registered(const wchar_t* name) { return static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(name)); }
    static CLIPFORMAT ContentsFormat() { return Registered(L"FileContents"); }
    void PutUnicode(CLIPFORMAT format, const String& text)
    {
        // The terminating null is part of the block: "t" gives (1 + 1) * 2 = 4 bytes.
        Blocks[format] = std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
    }
    // A DROPFILES block: offset, point, non-client flag, wide flag, then UTF-16 names ending in an
    // empty one (unless cut short).
    void PutFiles(const std::vector<String>& names, uint32_t offset = 20, size_t cut = 0)
    {
        // The point and the non-client flag stay zero; the offset goes in at byte 0 and the wide
        // flag at byte 16.
        std::string block(20, '\0');
        const uint32_t wide = 1;
        std::memcpy(block.data(), &offset, 4);
        std::memcpy(block.data() + 16, &wide, 4);
        // Each name brings its own null. The one name C:\a.txt has 8 characters and takes 18
        // bytes, so its whole block is 20 + 18 + 2 = 40 bytes.
        for (const String& name : names)
            block.append(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * 2);
        block.append(2, '\0');
        // The cut comes off the end: 2 removes just the empty name, 3 also half of the last name's
        // null, and 7 reaches into the last name's characters.
        block.resize(block.size() - cut);
        Blocks[CF_HDROP] = block;
    }
};

// A shown form with one edit, and a target bound to that edit whose handlers record what they are
// given. Tests either call the target directly through Drop, which stands in for OLE, or let OLE
// find it by its window. Root is declared first and so destroyed last, after the strings and lists
// that the handlers write to.
struct DragDrop : ::testing::Test {
    TComponent Root{nullptr};
    TDropForm* Form = Root.Make<TDropForm>();
    TEdit* Edit = nullptr;
    TDragDropTarget* Target = Root.Make<TDragDropTarget>();
    // Handler names in the order of their calls. Drop does not clear them, so a test clears them
    // itself before it counts; Text and Files just keep the last drop's values.
    std::vector<std::string> Events;
    String Text;
    std::vector<String> Files;
    std::string Contents;

    DragDrop()
    {
        Form->SetBounds(100, 100, 400, 300);
        Edit = Form->Make<TEdit>();
        Edit->SetParent(Form);
        Edit->SetBounds(20, 20, 300, 200);
        Target->OnDragDropText = [this](TWinControl& sender, int, int, const String& text) {
            EXPECT_EQ(&sender, Edit);
            Events.push_back("text");
            Text = text;
        };
        Target->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) {
            Events.push_back("files");
            // The list is replaced rather than extended, so Files shows the last drop alone.
            Files.clear();
            for (int i = 0; i < files.Count(); ++i)
                Files.push_back(files[i]);
        };
        Form->Show();
        Pump();
        // Binding registers the edit's window with OLE, so it comes after the edit has its parent
        // and the form is shown.
        Target->SetTarget(Edit);
    }
    ~DragDrop() override
    {
        // The handlers capture this fixture, and the target outlives the members they use, so they
        // are taken off before any member goes.
        Target->OnDragDropText = nullptr;
        Target->OnDragDropFiles = nullptr;
        Target->OnDragDropFileContents = nullptr;
        Target->OnDragDropOver = nullptr;
    }
    // Enters and drops the data as OLE would, at a point inside the edit.
    DWORD Drop(TFakeData& data)
    {
        // OLE passes screen coordinates, hence the conversion; the target's events report the
        // point in the edit's own coordinates again, as 30 and 40.
        POINT pt{30, 40};
        ::ClientToScreen(Edit->Handle(), &pt);
        // On entry the effect holds what the source allows, and the target overwrites it with its
        // choice.
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
        Target->DragEnter(&data, MK_LBUTTON, POINTL{pt.x, pt.y}, &effect);
        // Kept now, because DragOver and Drop write to the same variable. The result is therefore
        // the effect chosen on entering, not the final one.
        const DWORD entered = effect;
        Target->DragOver(MK_LBUTTON, POINTL{pt.x, pt.y}, &effect);
        // Key state 0: the button has been let go by the time of the drop.
        Target->Drop(&data, 0, POINTL{pt.x, pt.y}, &effect);
        return entered;
    }
    static String TempFile(const char16_t* name, const std::string& bytes)
    {
        wchar_t folder[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, folder);
        // GetTempPathW ends the folder with a backslash, so the name can follow directly.
        const String path = String(reinterpret_cast<const char16_t*>(folder)) + name;
        // CREATE_ALWAYS replaces a file left by an earlier run. The handle is closed before the
        // return, so the target can open the file; the calling test deletes it.
        HANDLE file = ::CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                    nullptr);
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        return path;
    }
};

TEST_F(DragDrop, FormatPriorityAndEffects)
{
    const CLIPFORMAT url = TFakeData::Registered(L"UniformResourceLocator");
    const CLIPFORMAT urlW = TFakeData::Registered(L"UniformResourceLocatorW");
    {
        TFakeData data;
        data.PutFiles({u"C:\\a.txt", u"C:\\b.txt"});
        data.PutUnicode(CF_UNICODETEXT, u"text");
        // Drop allows copy and link, yet a file list narrows the effect to copy alone.
        EXPECT_EQ(Drop(data), static_cast<DWORD>(DROPEFFECT_COPY));
        EXPECT_EQ(Files, (std::vector<String>{u"C:\\a.txt", u"C:\\b.txt"})) << "a file list before text";
    }
    {
        TFakeData data;
        data.PutUnicode(CF_UNICODETEXT, u"ユニコード");
        data.Blocks[CF_TEXT] = std::string("ansi\0", 5);
        EXPECT_EQ(Drop(data), static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_LINK));
        EXPECT_EQ(Text, u"ユニコード") << "Unicode text before ANSI text";
    }
    {
        TFakeData data;
        // The explicit length keeps the bytes after the inner null in the block; a plain literal
        // would end at "plain" and prove nothing.
        data.Blocks[CF_TEXT] = std::string("plain\0junk", 10);
        Drop(data);
        EXPECT_EQ(Text, u"plain");
    }
    {
        TFakeData data;
        data.PutUnicode(urlW, u"https://例え.jp/");
        data.Blocks[url] = std::string("https://?.jp/\0", 14);
        // Entering with just URL formats gives a link, though the drop still delivers the URL
        // through the text event.
        EXPECT_EQ(Drop(data), static_cast<DWORD>(DROPEFFECT_LINK)) << "no files or text: a link";
        EXPECT_EQ(Text, u"https://例え.jp/") << "the URL read from its Unicode form";
    }
    {
        TFakeData data;
        data.Blocks[url] = std::string("http://ascii/\0", 14);
        Drop(data);
        EXPECT_EQ(Text, u"http://ascii/");
    }
    // The drops above have all recorded events, so the list must be empty before the check for
    // none.
    Events.clear();
    TFakeData nothing;
    nothing.Blocks[CF_BITMAP] = "x";
    EXPECT_EQ(Drop(nothing), static_cast<DWORD>(DROPEFFECT_LINK));
    EXPECT_TRUE(Events.empty()) << "no known format: no event";

    // The over event can refuse.
    Target->OnDragDropOver = [](TWinControl&, int x, int y, bool& accept) {
        EXPECT_EQ(x, 30);
        EXPECT_EQ(y, 40);
        accept = false;
    };
    TFakeData text;
    text.PutUnicode(CF_UNICODETEXT, u"t");
    POINT pt{30, 40};
    ::ClientToScreen(Edit->Handle(), &pt);
    DWORD effect = DROPEFFECT_COPY;
    // Called directly and not through Drop, which returns the effect of entering; the refusal is
    // read after DragOver, where copy has become none.
    Target->DragEnter(&text, 0, POINTL{pt.x, pt.y}, &effect);
    Target->DragOver(0, POINTL{pt.x, pt.y}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
}

TEST_F(DragDrop, HostileFileListsYieldNothing)
{
    // Each row spoils the same 40-byte block. The first offset is so near the 32-bit limit that
    // adding 16 to it would wrap to 0. The last two rows leave 38 bytes, with no closing empty
    // name, and 33 bytes, which end inside the character x.
    const struct {
        const char* Name;
        uint32_t Offset;
        size_t Cut;
    } cases[] = {
        {"offset far past the block", 0xFFFFFFF0u, 0},
        {"offset inside the header", 4, 0},
        {"list without its empty name", 20, 2},
        {"name cut in the middle", 20, 7},
    };
    for (const auto& c : cases) {
        Events.clear();
        TFakeData data;
        data.PutFiles({u"C:\\a.txt"}, c.Offset, c.Cut);
        Drop(data);
        // A damaged list must give no event at all, not an event with a shortened or empty list.
        EXPECT_TRUE(Events.empty()) << c.Name;
    }
}

TEST_F(DragDrop, InternetShortcutFilesDropTheirUrlAsText)
{
    // The upper-case extension must be recognised as well.
    const String good = TempFile(u"vesk-drop.URL", "[InternetShortcut]\r\nURL=https://example.org/\r\n");
    // The first line is not the section header, so the URL line after it must not be used.
    const String bad = TempFile(u"vesk-bad.url", "not a shortcut\r\nURL=file:///etc/passwd\r\n");
    TFakeData data;
    data.PutFiles({good, u"C:\\other.txt"});
    Drop(data);
    EXPECT_EQ(Events, std::vector<std::string>{"text"});
    EXPECT_EQ(Text, u"https://example.org/") << "only the first file's URL, as text";

    Events.clear();
    TFakeData hostile;
    hostile.PutFiles({bad});
    Drop(hostile);
    EXPECT_EQ(Events, std::vector<std::string>{"files"}) << "no shortcut: reported as a file";
    EXPECT_EQ(Files, std::vector<String>{bad});

    Events.clear();
    // A moved-from function object need not be empty, so the handler is also set to null below.
    auto keep = std::move(Target->OnDragDropText);
    Target->OnDragDropText = nullptr;
    // The same data as in the first drop: its shortcut is now reported as an ordinary file, since
    // no handler could take the URL.
    Drop(data);
    EXPECT_EQ(Events, std::vector<std::string>{"files"}) << "without a text handler the files are reported";
    Target->OnDragDropText = std::move(keep);
    String url;
    // A file that cannot be opened gives false rather than an exception.
    EXPECT_FALSE(GetInternetShortcutUrl(u"Z:\\no\\such\\file.url", url));
    ::DeleteFileW(reinterpret_cast<LPCWSTR>(good.c_str()));
    ::DeleteFileW(reinterpret_cast<LPCWSTR>(bad.c_str()));
}

TEST_F(DragDrop, FileContentsFromMemoryAndStreams)
{
    // Setting this handler is what brings file contents into play. It receives ownership of the
    // stream, so the bytes are copied out before the stream is freed at its end; a null stream is
    // recorded as text and fails the comparison instead of crashing.
    Target->OnDragDropFileContents = [this](TWinControl&, int, int, std::unique_ptr<TMemoryStream> stream) {
        Events.push_back("contents");
        Contents = stream ? std::string(stream->Bytes()) : "<null>";
    };
    std::string big(10000, 'b');
    // The different first byte exposes a copy that starts late or is shifted, which equal bytes
    // would hide.
    big[0] = 'A';
    for (const bool asStream : {false, true}) {
        Events.clear();
        TFakeData data;
        data.ContentsAsStream = asStream;
        data.Blocks[TFakeData::ContentsFormat()] = big;
        // Text is offered too, and must lose to the contents: exactly one event is expected.
        data.PutUnicode(CF_UNICODETEXT, u"ignored");
        Drop(data);
        EXPECT_EQ(Events, std::vector<std::string>{"contents"}) << asStream;
        EXPECT_EQ(Contents, big) << asStream;
    }
}

TEST_F(DragDrop, TargetFollowsItsControl)
{
    EXPECT_EQ(Target->Target(), Edit);
    EXPECT_EQ(Target->TargetWindow(), Edit->Handle());
    // Registered: a second registration of the window is refused.
    EXPECT_EQ(::RegisterDragDrop(Edit->Handle(), static_cast<IDropTarget*>(Target)), DRAGDROP_E_ALREADYREGISTERED);
    // A second target for the same window fails to register: the error goes to the caller and the
    // target stays without a control.
    auto* second = Root.Make<TDragDropTarget>();
    // OLE allows one drop target for each window, and the fixture's target already holds this one.
    EXPECT_THROW(second->SetTarget(Edit), EOleException);
    EXPECT_EQ(second->Target(), nullptr);
    EXPECT_EQ(second->TargetWindow(), nullptr);
    // Letting go of the control must also end the registration, so revoking it again by hand finds
    // nothing.
    Target->SetTarget(nullptr);
    EXPECT_EQ(::RevokeDragDrop(Edit->Handle()), DRAGDROP_E_NOTREGISTERED) << "revoked";
    // Bound again, so that the edit is freed while a target still points to it.
    Target->SetTarget(Edit);
    Form->FreeComponent(Edit);
    Edit = nullptr;
    EXPECT_EQ(Target->Target(), nullptr) << "the control went away";
}

// DoDragDrop keeps this thread in its own loop until the source ends the drag, so the mouse input
// has to come from a second thread. The target is not called by the test here: OLE finds it
// through the window under the pointer.
TEST_F(DragDrop, RealDropsThroughDoDragDrop)
{
    ::SetForegroundWindow(Form->Handle());
    Pump();
    struct THeldSource final : IDropSource {
        // Atomic, because the input thread sets it while the dragging thread reads it.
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
            // Escape wins over a drop. The button state is ignored, so Dropping alone decides when
            // the data is let go.
            return escape ? DRAGDROP_S_CANCEL : Dropping ? DRAGDROP_S_DROP : S_OK;
        }
        HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    };
    POINT at{60, 60};
    ::ClientToScreen(Edit->Handle(), &at);
    // The drop is let go only once the drag has been seen over the target, however slow this thread.
    std::atomic<bool> over{false};
    Target->OnDragDropOver = [&](TWinControl&, int, int, bool&) { over = true; };
    const auto drag = [&](TFakeData& data) {
        THeldSource source;
        // Reset before the thread starts; a value left from the previous drag would release the
        // drop at once.
        over = false;
        std::thread input([&] {
            // Begins off the target: 60 + 300 = 360 lies below the edit, which is 200 high, so the
            // next moves enter it from outside.
            SendMouse({at.x + 200, at.y + 300});
            SendMouse({at.x + 5, at.y});
            SendMouse(at);
            // Waits at most 500 * 20 ms = 10 seconds. After that the drop goes ahead anyway, so a
            // drag that never reaches the target fails the test instead of hanging it.
            for (int i = 0; i < 500 && !over; ++i)
                ::Sleep(20);
            // Set before the last move, so that the flag is already up when that move reaches the
            // drag loop.
            source.Dropping = true;
            SendMouse({at.x + 1, at.y});
        });
        DWORD effect = DROPEFFECT_NONE;
        SendMouse({at.x + 200, at.y + 300});
        const HRESULT result = ::DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
        // The thread uses source and effect-free locals of this call by reference, so it must end
        // before they do.
        input.join();
        Pump();
        return result;
    };
    TFakeData files;
    files.PutFiles({u"C:\\ドキュメント\\a.txt", u"C:\\b.txt"});
    EXPECT_EQ(drag(files), DRAGDROP_S_DROP);
    EXPECT_EQ(Files, (std::vector<String>{u"C:\\ドキュメント\\a.txt", u"C:\\b.txt"}));
    TFakeData text;
    text.PutUnicode(CF_UNICODETEXT, u"落とした文字");
    drag(text);
    EXPECT_EQ(Text, u"落とした文字");
    TFakeData url;
    url.PutUnicode(TFakeData::Registered(L"UniformResourceLocatorW"), u"https://例え.jp/");
    drag(url);
    EXPECT_EQ(Text, u"https://例え.jp/");
    Events.clear();
    TFakeData truncated;
    // 37 of 40 bytes remain: the empty name and half of the null after C:\a.txt are gone.
    truncated.PutFiles({u"C:\\a.txt"}, 20, 3);
    drag(truncated);
    TFakeData oversized;
    oversized.PutFiles({u"C:\\a.txt"}, 0x7FFFFFFF);
    drag(oversized);
    EXPECT_TRUE(Events.empty()) << "truncated and oversized lists yield nothing";
    Form->Hide();
}

TEST_F(DragDrop, SourceOffersTheShellDataObjectOfAFile)
{
    const String path = TempFile(u"vesk-source.txt", "contents");
    // The object comes with a reference that the test gives back with Release below.
    IDataObject* data = GetFileDataObject(path);
    ASSERT_NE(data, nullptr);
    // Index -1 asks for the whole data rather than one numbered item.
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    wchar_t name[MAX_PATH] = {};
    ::DragQueryFileW(static_cast<HDROP>(medium.hGlobal), 0, name, MAX_PATH);
    ::ReleaseStgMedium(&medium);
    data->Release();
    // Windows file names ignore case, so a path that differs just in case still counts as equal.
    EXPECT_EQ(::lstrcmpiW(name, reinterpret_cast<LPCWSTR>(path.c_str())), 0);
    EXPECT_EQ(GetFileDataObject(u""), nullptr);
    EXPECT_EQ(GetFileDataObject(path + u".missing"), nullptr);
    TDragDropSource source(nullptr);
    source.Execute(path + u".missing"); // starts nothing, returns at once
    // The source's answers are asked for directly, with no drag running. Escape cancels even while
    // the left button is held, and a released left button drops.
    EXPECT_EQ(source.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_RBUTTON), S_OK) << "the right button alone keeps the drag";
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    ::DeleteFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
}

} // namespace

// Drops on an editor window with real OLE drags: the pointer moves through the system's input queue
// while DoDragDrop runs, and the drop lands on the window's status bar (a part with no drop target of
// its own). Files go into an empty untitled document or open as tabs, a file open with unsaved edits
// is asked about instead of being read again, text replaces an untouched untitled document or opens
// in a new tab, and a window disabled by a modal dialog takes nothing.
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "editor/input/NotePadEx.h"
#include "base/TextServices.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Application.h"
#include "framework/StatusBar.h"
#include "test/MouseInput.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Another program's data object: one block per format, handed out as global memory.
class TDroppedData final : public IDataObject {
public:
    std::map<CLIPFORMAT, std::string> Blocks;

    void PutText(const String& text)
    {
        Blocks[CF_UNICODETEXT] = std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
    }
    // A DROPFILES block of wide names.
    void PutFiles(const std::vector<String>& names)
    {
        std::string block(20, '\0');
        const uint32_t offset = 20, wide = 1;
        std::memcpy(block.data(), &offset, 4);
        std::memcpy(block.data() + 16, &wide, 4);
        for (const String& name : names)
            block.append(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * 2);
        block.append(2, '\0');
        Blocks[CF_HDROP] = block;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; } // lives on the test's stack
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        *medium = STGMEDIUM{};
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        const std::string& bytes = Blocks[format->cfFormat];
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
        ::GlobalUnlock(block);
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
};

// Holds the drag until the target has shown what it would do (or a second passed), then drops.
class THeldSource final : public IDropSource {
public:
    std::atomic<bool> Dropping{false};
    std::atomic<bool> Answered{false};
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
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override
    {
        if (effect != DROPEFFECT_NONE)
            Answered = true;
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
};

class WindowDropsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
        Windows = std::make_unique<TEditorWindows>();
        Form = CreateForm<TVeskForm>(&Application(), TMainFormStart{}, Windows.get());
        Windows->MainForm = Form;
        FreeFormsAfter(Form);
        MainState->Settings.Options.OpenIn = 1; // files open as tabs of the window
    }
    void TearDown() override
    {
        FreeFormsAfter();
        Windows.reset();
        SetSettingsFilePath({});
    }

    String File(const char* name, const std::string& text) { return Folder.Write(name, text).u16string(); }
    static TChildForm* WindowOf(TEditorForm* document) { return dynamic_cast<TChildForm*>(document->GetChildForm()); }

    // Runs what is queued; a quit message left by a window closed earlier goes too (the drag's own
    // loop would end at it).
    static void Pump()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    // A real drag onto the middle of the window's status bar; the drop effect the source got.
    static DWORD Drag(TChildForm* window, TDroppedData& data)
    {
        ::SetForegroundWindow(window->Handle());
        Pump();
        HWND bar = window->StatusBar()->Handle();
        RECT client{};
        ::GetClientRect(bar, &client);
        POINT at{client.right / 2, client.bottom / 2};
        ::ClientToScreen(bar, &at);
        THeldSource source;
        const auto move = [](POINT point) {
            SendMouseInput(point);
            ::Sleep(60);
        };
        std::thread input([&] {
            move({at.x + 200, at.y - 200});
            move({at.x + 5, at.y - 5});
            move(at);
            for (int i = 0; i < 50 && !source.Answered; ++i)
                ::Sleep(20);
            source.Dropping = true;
            move({at.x + 1, at.y});
        });
        move({at.x + 200, at.y - 200});
        DWORD effect = DROPEFFECT_NONE;
        ::DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
        input.join();
        Pump();
        return effect;
    }

    TestFolder Folder;
    std::unique_ptr<TEditorWindows> Windows;
    TVeskForm* Form = nullptr;
};

TEST_F(WindowDropsTest, FilesGoIntoTheEmptyUntitledDocumentThenAsTabs)
{
    TEditorForm* untitled = ShellMain->OpenFile(nullptr, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(untitled, nullptr);
    TChildForm* window = WindowOf(untitled);
    const String a = File("a.txt", "alpha\n"), b = File("b.txt", "beta\n"), c = File("c.txt", "gamma\n");
    TDroppedData files;
    files.PutFiles({a, b, c});
    Drag(window, files);
    ASSERT_EQ(window->PageCount(), 3);
    EXPECT_TRUE(SameText(untitled->FileName(), a)) << "the first file loads into the untitled document";
    EXPECT_EQ(untitled->NotePad->GetText(), u"alpha\n");
    EXPECT_TRUE(SameText(window->DocumentAt(1)->FileName(), b));
    EXPECT_TRUE(SameText(window->DocumentAt(2)->FileName(), c));
}

TEST_F(WindowDropsTest, AnOpenFileWithUnsavedEditsIsAskedAboutNotReadAgain)
{
    const String a = File("a.txt", "alpha\n");
    TEditorForm* open = ShellMain->OpenFile(nullptr, a, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(open, nullptr);
    TChildForm* window = WindowOf(open);
    open->NotePad->SetSelStart(0);
    open->NotePad->SetSelText(u"edited ");
    TEditorForm* untitled = ShellMain->OpenFile(window, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_EQ(window->GetActiveEditor(), untitled);
    // The dispatcher's question is answered No.
    static std::atomic<int> asked;
    asked = 0;
    ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (HWND box = ::FindWindowW(L"#32770", L"Vesk"); box && ::IsWindowVisible(box)) {
            ::KillTimer(nullptr, id);
            ++asked;
            ::PostMessageW(box, WM_COMMAND, IDNO, 0);
        }
    });
    TDroppedData files;
    files.PutFiles({a});
    Drag(window, files);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(open->NotePad->GetText(), u"edited alpha\n") << "the edits stay";
    EXPECT_TRUE(untitled->FileName().empty()) << "not read a second time into the untitled document";
    EXPECT_EQ(EditorForms->Count(), 2);
}

TEST_F(WindowDropsTest, TextReplacesAnUntouchedUntitledDocumentElseOpensATab)
{
    TEditorForm* untitled = ShellMain->OpenFile(nullptr, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(untitled, nullptr);
    TChildForm* window = WindowOf(untitled);
    TDroppedData text;
    text.PutText(u"落とした文字");
    Drag(window, text);
    EXPECT_EQ(window->PageCount(), 1);
    EXPECT_EQ(untitled->NotePad->GetText(), u"落とした文字");

    // Now the document is modified: the next text opens a new tab.
    ASSERT_TRUE(untitled->NotePad->Modified());
    TDroppedData more;
    more.PutText(u"second");
    Drag(window, more);
    ASSERT_EQ(window->PageCount(), 2);
    EXPECT_EQ(untitled->NotePad->GetText(), u"落とした文字");
    EXPECT_EQ(window->DocumentAt(1)->NotePad->GetText(), u"second");

    // A modal dialog disables the window: the drop is refused and nothing changes.
    ::EnableWindow(window->Handle(), FALSE);
    TDroppedData refused;
    refused.PutText(u"refused");
    EXPECT_EQ(Drag(window, refused), static_cast<DWORD>(DROPEFFECT_NONE));
    ::EnableWindow(window->Handle(), TRUE);
    EXPECT_EQ(window->PageCount(), 2);
    EXPECT_EQ(window->DocumentAt(1)->NotePad->GetText(), u"second");
}

} // namespace

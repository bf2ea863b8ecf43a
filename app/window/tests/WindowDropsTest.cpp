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
#include "app/window/ItemButtons.h"
#include "app/window/MarkerCommands.h"
#include "FakeWindowServices.h"
#include "app/window/WindowDrops.h"
#include "ui/controls/ToolBarEx.h"
#include "editor/input/NotePadEx.h"
#include "base/TextServices.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Application.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "ui/controls/PanelEx.h"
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
        HWND bar = window->StatusBar()->Handle();
        RECT client{};
        ::GetClientRect(bar, &client);
        POINT at{client.right / 2, client.bottom / 2};
        ::ClientToScreen(bar, &at);
        return DragTo(window, at, data);
    }
    // A real drag onto a screen point of the window.
    static DWORD DragTo(TChildForm* window, POINT at, TDroppedData& data)
    {
        ::SetForegroundWindow(window->Handle());
        Pump();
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

// A left side bar squeezed shut by its splitter stays at the splitter through later alignments, so
// the user can drag it open again. Bar and splitter are made as the plug-in side bars are.
TEST_F(WindowDropsTest, ACollapsedSideBarKeepsItsPlaceAndOpensAgain)
{
    TEditorForm* untitled = ShellMain->OpenFile(nullptr, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(untitled, nullptr);
    TChildForm* window = WindowOf(untitled);
    TPanel* client = window->ClientPanel();
    auto* bar = window->Make<TPanelEx>();
    auto* splitter = window->Make<TSplitter>();
    splitter->MinSize = 20;
    splitter->ResizeStyle = TResizeStyle::rsUpdate;
    bar->SetBounds(0, 0, 100, client->ClientHeight());
    splitter->SetBounds(100, 0, 3, client->ClientHeight());
    bar->SetAlign(TAlign::alLeft);
    splitter->SetAlign(TAlign::alLeft);
    bar->SetParent(client);
    splitter->SetParent(client);
    client->Realign();
    ASSERT_EQ(splitter->Left(), 100);

    // A real drag of the splitter: from x to x + dx.
    const auto drag = [&](int dx) {
        ::SetForegroundWindow(window->Handle());
        Pump();
        POINT at{splitter->Left() + 1, splitter->Height() / 2};
        ::ClientToScreen(client->Handle(), &at);
        SendMouseInput(at);
        Pump();
        SendMouseInput(at, MOUSEEVENTF_LEFTDOWN);
        Pump();
        for (int i = 1; i <= 5; ++i) {
            SendMouseInput({at.x + dx * i / 5, at.y});
            ::Sleep(20);
            Pump();
        }
        SendMouseInput({at.x + dx, at.y}, MOUSEEVENTF_LEFTUP);
        Pump();
    };
    drag(-95); // below the splitter's least size: the bar snaps shut
    ASSERT_EQ(bar->Width(), 0);
    EXPECT_EQ(bar->Left(), splitter->Left());
    window->SetBounds(window->Left(), window->Top(), window->Width() + 40, window->Height() + 20); // realigns
    Pump();
    EXPECT_EQ(bar->Left(), splitter->Left()) << "the empty bar stays in front of its splitter";

    drag(120);
    EXPECT_GT(bar->Width(), 60) << "the bar opens again";
    EXPECT_EQ(bar->Left(), 0);
    EXPECT_EQ(splitter->Left(), bar->Width());
}

// The marker texts of a Markers bar in order.
std::vector<String> MarkerTexts(TToolBar& bar)
{
    std::vector<String> texts;
    for (int i = 0; i < bar.ButtonCount(); ++i)
        if (auto* marker = dynamic_cast<TMarkerToolButton*>(bar.Buttons(i)))
            texts.push_back(marker->Text);
    return texts;
}

// The middle of a button of a tool bar, on the screen.
POINT ButtonCentre(TToolBar& bar, int index)
{
    RECT r{};
    ::SendMessageW(bar.Handle(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(bar.Handle(), &at);
    return at;
}

// Lines dropped on the Markers bar become markers at the insert mark: only new, non-empty words, in
// line order, in front of the button under the pointer; over empty bar space they go at the end.
TEST_F(WindowDropsTest, LinesOnTheMarkersBarAddNewWordsAtTheInsertMark)
{
    TEditorForm* untitled = ShellMain->OpenFile(nullptr, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(untitled, nullptr);
    TChildForm* window = WindowOf(untitled);
    int applied = 0;
    TFakeMarkers markerSet;
    markerSet.OnApplyMarkers = [&](TChildForm& from) {
        EXPECT_EQ(&from, window);
        ++applied;
    };
    Windows->SetServices({nullptr, nullptr, &markerSet});
    window->SetBounds(0, 0, 1250, 500); // room for the Markers band beside the Standard bar
    window->SetToolBarShown(3, true);
    TToolBar& bar = *window->ToolBar(TWindowBar::Markers);
    window->MarkerCommands().AddMarker(u"alpha");
    window->MarkerCommands().AddMarker(u"beta");
    Pump();
    ASSERT_EQ(MarkerTexts(bar), (std::vector<String>{u"alpha", u"beta"}));

    TDroppedData lines;
    lines.PutText(u"new\r\n\r\nalpha\nsecond");
    EXPECT_NE(DragTo(window, ButtonCentre(bar, 1), lines), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(MarkerTexts(bar), (std::vector<String>{u"alpha", u"new", u"second", u"beta"}));
    EXPECT_EQ(applied, 1) << "the marker set is rebuilt from the bar once";
    EXPECT_EQ(bar.InsertMark(), -1) << "the insert mark goes with the drop";
    auto* added = dynamic_cast<TMarkerToolButton*>(bar.Buttons(1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Flags, MarkerFlag::Enabled | MarkerFlag::MatchCase);

    // Past the last button: at the end.
    RECT last{};
    ::SendMessageW(bar.Handle(), TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&last));
    POINT beyond{last.right + 4, (last.top + last.bottom) / 2};
    ::ClientToScreen(bar.Handle(), &beyond);
    TDroppedData tail;
    tail.PutText(u"omega");
    DragTo(window, beyond, tail);
    EXPECT_EQ(MarkerTexts(bar), (std::vector<String>{u"alpha", u"new", u"second", u"beta", u"omega"}));
    EXPECT_EQ(untitled->NotePad->GetText(), u"") << "no text reached the document";
    Windows->SetServices({});
}

// A marker button pressed and dragged along the Markers bar with the real mouse moves: the first
// onto the third lands behind it, the third onto the first in front of it. The word dragged off
// the bar into the document arrives as text, and the button stays.
TEST_F(WindowDropsTest, MarkerButtonsMoveBothWaysAndTheirWordDragsOut)
{
    TEditorForm* document = ShellMain->OpenFile(nullptr, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    ASSERT_NE(document, nullptr);
    TChildForm* window = WindowOf(document);
    int applied = 0;
    TFakeMarkers markerSet;
    markerSet.OnApplyMarkers = [&](TChildForm&) { ++applied; };
    Windows->SetServices({nullptr, nullptr, &markerSet});
    window->SetBounds(0, 0, 1250, 500);
    window->SetToolBarShown(3, true);
    TToolBar& bar = *window->ToolBar(TWindowBar::Markers);
    for (const char16_t* word : {u"one", u"two", u"three"})
        window->MarkerCommands().AddMarker(word);
    Pump();

    // Presses at from, moves to to and releases, while this thread runs the drag's loop.
    const auto mouseDrag = [&](POINT from, POINT to) {
        ::SetForegroundWindow(window->Handle());
        Pump();
        std::atomic<bool> done{false};
        std::thread input([&] {
            SendMouseInput(from);
            ::Sleep(100);
            SendMouseInput(from, MOUSEEVENTF_LEFTDOWN);
            ::Sleep(100);
            for (int i = 1; i <= 8; ++i) {
                SendMouseInput({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
                ::Sleep(80);
            }
            SendMouseInput(to, MOUSEEVENTF_LEFTUP);
            ::Sleep(200);
            done = true;
        });
        while (!done) {
            Pump();
            ::Sleep(10);
        }
        input.join();
        Pump();
    };
    mouseDrag(ButtonCentre(bar, 0), ButtonCentre(bar, 2));
    EXPECT_EQ(MarkerTexts(bar), (std::vector<String>{u"two", u"three", u"one"}));
    EXPECT_EQ(window->Drops().DraggedMarkerButton, nullptr);
    EXPECT_EQ(bar.InsertMark(), -1);
    mouseDrag(ButtonCentre(bar, 2), ButtonCentre(bar, 0));
    EXPECT_EQ(MarkerTexts(bar), (std::vector<String>{u"one", u"two", u"three"}));
    EXPECT_EQ(applied, 2);

    // Out onto the status bar: the window takes the word as text into the untitled document.
    HWND status = window->StatusBar()->Handle();
    RECT client{};
    ::GetClientRect(status, &client);
    POINT out{client.right / 2, client.bottom / 2};
    ::ClientToScreen(status, &out);
    mouseDrag(ButtonCentre(bar, 1), out);
    EXPECT_EQ(document->NotePad->GetText(), u"two");
    EXPECT_EQ(MarkerTexts(bar), (std::vector<String>{u"one", u"two", u"three"})) << "the button stays";
    EXPECT_EQ(window->Drops().DraggedMarkerButton, nullptr);
    Windows->SetServices({});
}

} // namespace

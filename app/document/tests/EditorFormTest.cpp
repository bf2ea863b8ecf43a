// The document form in real windows: it hosts a real editor control with a loaded text in a tab of
// the window, its close query, closing the last tab, split view, the status bar's throttle and the
// progress of long operations.
#include "DocumentFormFixture.h"

#include "app/document/DocumentRules.h"
#include "app/shell/ProgressForm.h"
#include "base/ScopeExit.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Label.h"
#include "framework/Splitter.h"
#include "framework/Timer.h"

#include "test/User32Calls.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <optional>

namespace {

using EditorFormTest = DocumentFormTest;

TEST_F(EditorFormTest, HostsTheEditorWithTheLoadedTextInATab)
{
    const String name = File("a.txt", "first line\r\nsecond\r\n");
    TEditorForm* doc = Open(name);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"first line\nsecond\n");
    EXPECT_EQ(doc->FileName(), name);
    EXPECT_EQ(doc->LineEnding(), leCRLF);
    EXPECT_EQ(doc->Encoding(), feUTF8NoBOM) << "ASCII text reads as the default encoding";
    EXPECT_FALSE(doc->NotePad->Modified());
    ASSERT_NE(doc->TabSheet(), nullptr);
    EXPECT_EQ(Window->Pages->PageCount(), 1);
    EXPECT_EQ(Window->Pages->ActivePage(), doc->TabSheet());
    EXPECT_EQ(doc->Parent(), doc->TabSheet());
    EXPECT_EQ(doc->NotePad->Parent(), doc);
    // The document's window was made inside its page as a child window (not a window of its own
    // moved there).
    EXPECT_EQ(::GetParent(doc->Handle()), doc->TabSheet()->Handle());
    EXPECT_EQ(::GetWindowLongPtrW(doc->Handle(), GWL_STYLE) & (WS_CHILD | WS_POPUP), WS_CHILD);
    EXPECT_EQ(EditorForms->Count(), 1);
    EXPECT_EQ(doc->TabSheet()->Caption(), u"a.txt");
    ASSERT_NE(dynamic_cast<TTabSheetEx*>(doc->TabSheet()), nullptr) << "the document tab of the tab control";
    EXPECT_EQ(Main_->Recent, std::vector<String>{name});
    ASSERT_FALSE(Main_->PluginEvents.empty());
    EXPECT_EQ(Main_->PluginEvents.back().first, HostEvent::HE_FILEOPENED);
    // The editor fills the tab page's form and paints.
    Pump();
    EXPECT_GT(doc->NotePad->Width(), 100);
    EXPECT_TRUE(::IsWindowVisible(doc->NotePad->Handle()));
}

TEST_F(EditorFormTest, UntitledDocumentsAreNumberedAndNamed)
{
    TEditorForm* a = Open();
    TEditorForm* b = Open();
    EXPECT_EQ(a->UntitledNumber(), 1);
    EXPECT_EQ(b->UntitledNumber(), 2);
    EXPECT_EQ(b->GetUntitledName(), u"無題-2");
    EXPECT_EQ(b->TabSheet()->Caption(), u"無題-2");
    EXPECT_EQ(Window->Pages->PageCount(), 2);
    EXPECT_EQ(Window->Pages->ActivePage(), b->TabSheet());
}

// A save question that failed (MessageBox's 0) or that a quit message ended (IDOK) is no いいえ:
// neither a close nor a file opened into the document gives the unsaved text up.
TEST_F(EditorFormTest, OnlyAnExplicitNoGivesUnsavedTextUp)
{
    TEditorForm* doc = Open();
    doc->NotePad->InsertText(u"unsaved");
    const String other = File("other.txt", "other");
    for (const int answer : {0, IDOK, IDABORT}) {
        Answers = {answer};
        bool canClose = true;
        doc->FormCloseQuery(canClose);
        EXPECT_FALSE(canClose) << answer;
        Answers = {answer};
        doc->OpenFile(other, feNone, {}, 0, {}, {});
        EXPECT_EQ(doc->NotePad->GetText(), u"unsaved") << answer;
        EXPECT_TRUE(doc->FileName().empty()) << answer;
    }
    EXPECT_EQ(Questions.size(), 6u);
    EXPECT_EQ(SaveAsDialogs, 0);
}

TEST_F(EditorFormTest, CloseQueryCancelKeepsTheDocumentAndNoClosesIt)
{
    TEditorForm* doc = Open();
    doc->NotePad->InsertText(u"unsaved");
    ASSERT_TRUE(doc->NotePad->Modified());
    EXPECT_TRUE(static_cast<TTabSheetEx*>(doc->TabSheet())->Modified()) << "the tab shows the modified mark";

    Answers = {IDCANCEL};
    bool canClose = true;
    doc->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], u"無題-1 への変更を保存しますか?");
    EXPECT_EQ(doc->NotePad->GetText(), u"unsaved");
    EXPECT_EQ(Window->Pages->PageCount(), 1);

    // Yes with a cancelled save dialog keeps it as well.
    Answers = {IDYES};
    doc->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(SaveAsDialogs, 1);

    Answers = {IDNO};
    doc->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);

    // An untitled document whose text is empty closes without a question.
    doc->NotePad->SelectAll();
    doc->NotePad->SetSelText({});
    ASSERT_TRUE(doc->NotePad->Modified());
    Questions.clear();
    doc->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(Questions.empty());
}

TEST_F(EditorFormTest, ClosingTheLastTabOpensAnUntitledDocumentOrReleasesTheWindow)
{
    Options().TabCloseButton = 2;
    TEditorForm* doc = Open();
    doc->Close();
    ASSERT_TRUE(PumpUntil([&] { return EditorForms->IndexOf(doc) < 0; }));
    ASSERT_EQ(EditorForms->Count(), 1) << "a new untitled document took the last tab's place";
    EXPECT_EQ(EditorForms->Get(0)->UntitledNumber(), 2) << "numbers are never reused";
    EXPECT_EQ(Window->Pages->PageCount(), 1);
    EXPECT_EQ(Window->Released, 0);
    EXPECT_EQ(Main_->RecentClosed.size(), 1u);

    // Without close buttons the window goes with its last document.
    Options().TabCloseButton = 0;
    EditorForms->Get(0)->Close();
    ASSERT_TRUE(PumpUntil([&] { return EditorForms->Count() == 0; }));
    EXPECT_EQ(Window->Pages->PageCount(), 0);
    EXPECT_EQ(Window->Released, 1);
}

TEST_F(EditorFormTest, ClosingTheActiveTabActivatesTheMostRecentlyUsedOther)
{
    TEditorForm* a = Open();
    TEditorForm* b = Open();
    TEditorForm* c = Open();
    (void)c;
    // a was used last before c.
    Window->Pages->SetActivePage(a->TabSheet());
    Window->PageControlChange();
    Window->Pages->SetActivePage(c->TabSheet());
    Window->PageControlChange();
    c->Close();
    ASSERT_TRUE(PumpUntil([&] { return EditorForms->IndexOf(c) < 0; }));
    EXPECT_EQ(Window->Pages->ActivePage(), a->TabSheet());
    EXPECT_NE(Window->Pages->ActivePage(), b->TabSheet());
}

TEST_F(EditorFormTest, ClosingTheActiveTabByTheTabClosedOption)
{
    struct Case {
        uint8_t tabClosed;
        int closing;  // index of the closed active tab among three
        int expected; // index of the tab active afterwards among the two left
    } cases[] = {{1, 0, 0}, {1, 2, 1}, {2, 2, 1}, {2, 0, 0}, {2, 1, 1}};
    for (const Case& c : cases) {
        Options().TabClosed = c.tabClosed;
        TEditorForm* docs[] = {Open(), Open(), Open()};
        TEditorForm* closing = docs[c.closing];
        Window->Pages->SetActivePage(closing->TabSheet());
        closing->Close();
        ASSERT_TRUE(PumpUntil([&] { return EditorForms->IndexOf(closing) < 0; }));
        EXPECT_EQ(Window->Pages->ActivePageIndex(), c.expected) << int(c.tabClosed) << " closing " << c.closing;
        while (EditorForms->Count() > 0) {
            TEditorForm* doc = EditorForms->Get(0);
            doc->BeforeDestruction();
            Root.FreeComponent(doc);
        }
    }
}

TEST_F(EditorFormTest, ADocumentMovesToAnotherWindowAndStaysAlive)
{
    TEditorForm* doc = Open();
    doc->NotePad->InsertText(u"kept");
    FakeWindow other(&Root);
    doc->SetChildForm(&other);
    EXPECT_EQ(doc->GetChildForm(), &other);
    EXPECT_EQ(doc->TabSheet()->PageControl(), other.Pages);
    EXPECT_EQ(Window->Pages->PageCount(), 0);
    EXPECT_EQ(other.Pages->PageCount(), 1);
    EXPECT_EQ(doc->NotePad->GetTextLF(), u"kept");
    EXPECT_EQ(doc->HostWindow(), other.Window) << "the panes take the new window's DPI";
    doc->BeforeDestruction();
    Root.FreeComponent(doc);
    EXPECT_EQ(other.Released, 1) << "a window left without documents is released";
}

TEST_F(EditorFormTest, SplitAndUnsplitKeepCaretAndText)
{
    TEditorForm* doc = Open();
    doc->NotePad->SetText(u"one\ntwo\nthree");
    doc->NotePad->SetSelStart(6);
    Pump();
    const int width = doc->Width();
    doc->Split(true);
    ASSERT_TRUE(doc->IsSplit());
    TNotePadEx* sub = doc->SubNotePad();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(doc->NotePad->Width(), width / 2);
    EXPECT_EQ(doc->Splitter()->Left(), width / 2);
    EXPECT_EQ(doc->Splitter()->Width(), 3);
    EXPECT_EQ(doc->Splitter()->MinSize, 20);
    EXPECT_EQ(&sub->Strings(), &doc->NotePad->Strings()) << "the second pane shows the shared store";

    // Re-split the other way: the same second pane.
    doc->Unsplit(false);
    EXPECT_FALSE(doc->IsSplit());
    doc->Split(false);
    EXPECT_EQ(doc->SubNotePad(), sub);
    EXPECT_EQ(doc->NotePad->Height(), doc->Height() / 2);

    doc->Unsplit(true);
    EXPECT_EQ(doc->SubNotePad(), nullptr);
    EXPECT_EQ(doc->NotePad->Align(), TAlign::alClient);
    EXPECT_EQ(doc->NotePad->GetText(), u"one\ntwo\nthree");
    EXPECT_EQ(doc->NotePad->GetSelStart() + doc->NotePad->GetSelLength(), 6);
}

// "ImeCandidatePos" from the settings reaches both panes of a document.
TEST_F(EditorFormTest, BothPanesTakeTheCandidateWindowSetting)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        Main_->Program.ImeCandidatePos = on;
        TEditorForm* doc = Open();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->NotePad->ImeCandidatePos, on);
        doc->Split(true);
        ASSERT_NE(doc->SubNotePad(), nullptr);
        EXPECT_EQ(doc->SubNotePad()->ImeCandidatePos, on);
    }
}

TEST_F(EditorFormTest, TheSecondPaneTakesTheWholeSearchHighlight)
{
    TEditorForm* doc = Open();
    doc->NotePad->SetText(u"Alpha alpha ALPHA");
    const struct {
        const char* Name;
        bool MatchCase, RegEx, WholeWord, Fuzzy;
        TFuzzyOptions Fuzziness;
        String Text;
    } cases[] = {
        {"every switch on", true, true, true, true, {0x1, 80, 2}, u"al.ha"},
        // The kept pane of the first split is reused: it must not keep what it took then.
        {"mixed, into a reused pane", false, true, false, false, {0x403F, 66, 3}, u"alpha"},
    };
    for (const auto& c : cases) {
        TNotePadEx& first = *doc->NotePad;
        first.SetSearchMatchCase(c.MatchCase);
        first.SetSearchRegEx(c.RegEx);
        first.SetSearchWholeWord(c.WholeWord);
        first.SetSearchFuzzy(c.Fuzzy);
        first.SetSearchFuzzyOptions(c.Fuzziness);
        first.SetSearchText(c.Text);
        doc->Split(false);
        ASSERT_NE(doc->SubNotePad(), nullptr) << c.Name;
        const TNotePadEx& sub = *doc->SubNotePad();
        EXPECT_EQ(sub.SearchMatchCase(), c.MatchCase) << c.Name;
        EXPECT_EQ(sub.SearchRegEx(), c.RegEx) << c.Name;
        EXPECT_EQ(sub.SearchWholeWord(), c.WholeWord) << c.Name;
        EXPECT_EQ(sub.SearchFuzzy(), c.Fuzzy) << c.Name;
        EXPECT_EQ(sub.SearchFuzzyOptions(), c.Fuzziness) << c.Name;
        EXPECT_EQ(sub.SearchText(), c.Text) << c.Name;
        doc->Unsplit(false);
    }
}

TEST_F(EditorFormTest, ANewCaptionScrollsASingleRowOfTabsBackToTheActiveTab)
{
    std::vector<TEditorForm*> docs;
    for (int i = 0; i < 30; ++i)
        docs.push_back(Open());
    Pump();
    TPageControl& pages = *Window->Pages;
    ASSERT_FALSE(pages.MultiLine());
    HWND strip = pages.Handle();
    HWND arrows = ::FindWindowExW(strip, nullptr, L"msctls_updown32", nullptr);
    ASSERT_NE(arrows, nullptr) << "thirty tabs need the scroll arrows";
    pages.SetActivePage(docs.back()->TabSheet());
    // The strip's reselections of the active tab: a deselection, then the tab again.
    int reselections = 0;
    pages.WindowProc = [&, previous = pages.WindowProc](TMessage& message) {
        if (message.Msg == TCM_SETCURSEL && message.WParam == static_cast<WPARAM>(-1))
            ++reselections;
        previous(message);
    };
    RECT client{};
    ::GetClientRect(strip, &client);
    const auto activeTabShown = [&] {
        RECT tab{};
        ::SendMessageW(strip, TCM_GETITEMRECT, static_cast<WPARAM>(pages.ActivePage()->TabIndex()),
                       reinterpret_cast<LPARAM>(&tab));
        return tab.left >= 0 && tab.right <= client.right;
    };
    const struct {
        const char* Name;
        bool TabAddRows;
        String Suffix;
        int Reselections;
    } cases[] = {
        {"a new caption", false, u" (2)", 1},
        {"the same caption again", false, u" (2)", 0},
        {"a new caption while rows may be added", true, u" (3)", 0},
    };
    for (const auto& c : cases) {
        Options().TabAddRows = c.TabAddRows;
        // The strip scrolled back to its first tab, as the user's clicks on its arrows do (one tab
        // per message under Wine).
        for (int i = 0; i < 40; ++i)
            ::SendMessageW(strip, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), reinterpret_cast<LPARAM>(arrows));
        ASSERT_FALSE(activeTabShown()) << c.Name;
        reselections = 0;
        Window->CaptionSuffix = c.Suffix;
        docs.back()->UpdateCaption();
        EXPECT_EQ(reselections, c.Reselections) << c.Name;
        if (c.Reselections > 0) {
            EXPECT_TRUE(activeTabShown()) << c.Name;
        }
        EXPECT_EQ(pages.ActivePage(), docs.back()->TabSheet()) << c.Name;
    }
}

// Whether window a lies above its sibling b.
bool LiesAbove(HWND a, HWND b)
{
    for (HWND wnd = ::GetWindow(b, GW_HWNDPREV); wnd; wnd = ::GetWindow(wnd, GW_HWNDPREV))
        if (wnd == a)
            return true;
    return false;
}

TEST_F(EditorFormTest, AFocusedPaneOfASplitComesToTheTopUnderItsOwnScrollBars)
{
    TEditorForm* doc = Open();
    doc->NotePad->SetText(u"one\ntwo\nthree");
    doc->Split(true);
    ASSERT_TRUE(doc->IsSplit());
    Pump();
    TNotePadEx* panes[] = {doc->NotePad, doc->SubNotePad()};
    // Each pane in turn, twice: the second focus finds the pane already on top.
    for (int round = 0; round < 4; ++round) {
        TNotePadEx& pane = *panes[round % 2];
        TNotePadEx& other = *panes[1 - round % 2];
        ::SendMessageW(pane.Handle(), WM_SETFOCUS, 0, 0);
        Pump();
        EXPECT_TRUE(LiesAbove(pane.Handle(), other.Handle())) << "round " << round;
        for (TOverlayScrollWindow* bar : {pane.Bars().VertScrollWindow.get(), pane.Bars().HorzScrollWindow.get()})
            if (bar && ::IsWindowVisible(bar->Handle())) {
                EXPECT_TRUE(LiesAbove(bar->Handle(), pane.Handle())) << "a scroll bar of the pane, round " << round;
            }
        ::SendMessageW(pane.Handle(), WM_SETFOCUS, 0, 0);
        Pump();
        EXPECT_TRUE(LiesAbove(pane.Handle(), other.Handle())) << "focused again, round " << round;
    }
}

TEST_F(EditorFormTest, ABurstOfCaretMovesRefreshesTheStatusBarAtMostOncePer50ms)
{
    TEditorForm* doc = Open();
    doc->NotePad->SetText(u"abcdefghijklmnopqrstuvwxyz");
    Pump();
    Clock = 5000;
    const int before = doc->StatusRefreshCount();
    std::optional<TUser32Calls> calls;
    for (int i = 0; i < 20; ++i) {
        if (i == 2) // the first refreshed at once, the second started the timer
            calls.emplace();
        doc->NotePad->SetSelStart(i + 1);
        doc->NotePadCaretMoved();
        Clock += 2; // twenty moves within 40 ms
    }
    ASSERT_TRUE(calls->Complete());
    EXPECT_EQ(calls->Count("SetTimer") + calls->Count("KillTimer"), 0)
        << "a refresh already due is not started again (two window-server requests a move)";
    calls.reset();
    EXPECT_EQ(doc->StatusRefreshCount(), before + 1) << "the first move refreshes at once";
    EXPECT_TRUE(doc->UpdateTimer->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return !doc->UpdateTimer->Enabled(); }));
    EXPECT_EQ(doc->StatusRefreshCount(), before + 2) << "and the timer once more after the last";
    EXPECT_EQ(Window->Status->Panels()[2].Text(), u"1 行, 21 列");
    EXPECT_EQ(Window->Status->Panels()[3].Text(), u"U+0075");
    EXPECT_EQ(Window->CharCount, u"26");
}

// The store's clock for progress reports: every reading is 600 ms later, so each step reports.
int64_t FastClock()
{
    static int64_t now = 0;
    return now += 600;
}

TEST_F(EditorFormTest, ALongOperationShowsProgressAndItsCancelTakesItBack)
{
    TEditorForm* doc = Open();
    String text;
    for (int i = 0; i < 40; ++i)
        text += u"line\n";
    doc->NotePad->SetText(text);
    TNotePadStrings& store = doc->NotePad->Strings();
    store.TickCount = FastClock;
    // A cursor on every line; then a command over all of them.
    for (int i = 0; i < 40; ++i) {
        store.SetCaretOffset(i * 5);
        store.SetAnchorOffset(i * 5);
        doc->NotePad->AddCursorToNextLine();
    }
    ASSERT_TRUE(doc->NotePad->IsMultiCursor());
    int reports = 0, takeBackReports = 0;
    bool cancelOffered = false, closedMidway = false;
    String title, message, takeBackTitle;
    // Cancel as the user would, once the window is up: through its Cancel button.
    const auto previous = store.OnProgress;
    store.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
        previous(sender, kind, index, count);
        ++reports;
        TProgressForm* progress = doc->ProgressForm();
        if (progress && kind == TNotePadStrings::TakeBackKind) {
            // The take-back says what it does, and offers no Cancel: one would leave it half way.
            ++takeBackReports;
            takeBackTitle = progress->CaptionLabel->Caption();
            cancelOffered |= progress->CancelAction->Enabled();
            progress->CancelAction->Execute();
            ::SendMessageW(progress->Handle(), WM_CLOSE, 0, 0); // the close box
            closedMidway |= !progress->Visible() || ::IsWindowEnabled(Window->Window->Handle());
        } else if (progress && progress->Visible() && reports == 2) {
            title = progress->Caption();
            message = progress->MessageLabel->Caption();
            progress->CancelAction->Execute();
        }
    };
    doc->NotePad->SetModified(false);
    const int cursors = store.Selections().Count();
    const size_t steps = store.UndoList().UndoCount();
    doc->NotePad->InsertText(u"x");
    EXPECT_GE(reports, 2);
    // The cancel came between two cursors: what was typed at the cursors before it is taken back.
    EXPECT_EQ(doc->NotePad->GetText(), text);
    EXPECT_EQ(store.Selections().Count(), cursors);
    EXPECT_FALSE(doc->NotePad->Modified());
    EXPECT_EQ(store.UndoList().UndoCount(), steps);
    EXPECT_EQ(title, u"処理中");
    EXPECT_NE(message.find(u"個のカーソルを処理中。"), String::npos);
    EXPECT_GE(takeBackReports, 1);
    EXPECT_EQ(takeBackTitle, u"キャンセルしています");
    EXPECT_FALSE(cancelOffered);
    EXPECT_FALSE(closedMidway) << "the window closed and gave the editor window back during the take-back";
    ASSERT_NE(doc->ProgressForm(), nullptr);
    EXPECT_TRUE(doc->ProgressForm()->CancelAction->Enabled()) << "offered again for the next operation";
    EXPECT_FALSE(doc->ProgressForm()->Visible()) << "hidden when the operation ended";
    EXPECT_TRUE(::IsWindowEnabled(Window->Window->Handle())) << "the window is enabled again";
}

TEST_F(EditorFormTest, ALongConversionShowsProgressAndItsCancelLeavesTheDocumentAsItWas)
{
    // Indent and upper case of a whole document past the long-run size: the progress window comes up
    // while the text is read, and its Cancel leaves text, undo list and modified flag as they were.
    TEditorForm* doc = Open();
    String text;
    for (int i = 0; i < 40; ++i)
        text += u"line\n";
    doc->NotePad->SetText(text);
    doc->NotePad->SetModified(false);
    TNotePadStrings& store = doc->NotePad->Strings();
    const bool couldUndo = store.CanUndo();
    store.TickCount = FastClock;
    store.SetLongRunUnits(16);
    const auto previous = store.OnProgress;
    for (const bool indent : {true, false}) {
        SCOPED_TRACE(indent ? "indent" : "upper case");
        int reports = 0;
        String title, message;
        store.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
            previous(sender, kind, index, count);
            ++reports;
            TProgressForm* progress = doc->ProgressForm();
            if (progress && progress->Visible() && reports == 2) {
                title = progress->Caption();
                message = progress->MessageLabel->Caption();
                progress->CancelAction->Execute();
            }
        };
        doc->NotePad->SelectAll();
        if (indent)
            doc->NotePad->Indent();
        else
            doc->NotePad->UpperCase();
        EXPECT_GE(reports, 2);
        EXPECT_EQ(doc->NotePad->GetText(), text);
        EXPECT_EQ(store.CanUndo(), couldUndo);
        EXPECT_FALSE(doc->NotePad->Modified());
        EXPECT_EQ(title, u"処理中");
        EXPECT_NE(message.find(u"文字を処理中。"), String::npos);
        ASSERT_NE(doc->ProgressForm(), nullptr);
        EXPECT_FALSE(doc->ProgressForm()->Visible()) << "hidden when the operation ended";
        EXPECT_TRUE(::IsWindowEnabled(Window->Window->Handle())) << "the window is enabled again";
    }
    store.OnProgress = previous;
}

TEST_F(EditorFormTest, ALargeUndoAndRedoShowProgressFirstAndEndWithTheCaretInView)
{
    // Remove line breaks of a text taller than the view, then its undo and redo, below and above the
    // size from which a step runs under the progress window. That window has the focus while it is
    // up; the view must still end where the same step leaves it without the window: the caret, at
    // the end of the text, in view. Likewise in the second pane of a split, the first one staying.
    TEditorForm* doc = Open();
    TNotePadStrings& store = doc->NotePad->Strings();
    String text, joined;
    for (int i = 0; i < 400; ++i) {
        String line = u"line ";
        for (int n = i; n > 0 || line.size() == 5; n /= 10)
            line.insert(line.begin() + 5, static_cast<char16_t>(u'0' + n % 10));
        text += line + u"\n";
        joined += line;
    }
    joined += u"\n";
    const int64_t savedUnits = LargeHistoryStepUnits;
    const auto previous = store.OnProgress;
    const ScopeExit restore([&] {
        LargeHistoryStepUnits = savedUnits;
        store.OnProgress = previous;
    });
    struct TView {
        String Text;
        int32_t SelStart, SelLength, TopRow, OtherTopRow;
        size_t Undos;
        bool CanRedo;
        bool Modified;
        bool operator==(const TView&) const = default;
    };
    TNotePadEx* shown = doc->NotePad; // the pane the user works in
    const auto look = [&] {
        TNotePadEx& pad = *shown;
        TNotePadEx* other = pad.OwnerView ? doc->NotePad : doc->SubNotePad();
        return TView{pad.GetText(),
                     pad.GetSelStart(),
                     pad.GetSelLength(),
                     pad.TopRow(),
                     other ? other->TopRow() : -1,
                     store.UndoList().UndoCount(),
                     store.CanRedo(),
                     pad.Modified()};
    };
    const auto caretInView = [&] {
        const int32_t row = store.Caret().Y;
        return row >= shown->TopRow() && row < shown->TopRow() + shown->VisibleRows;
    };
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "the second pane of a split" : "one pane");
        if (split) {
            doc->Split(true);
            Pump();
            ASSERT_NE(doc->SubNotePad(), nullptr);
            shown = doc->SubNotePad();
        }
        TNotePadEx& pad = *shown;
        std::vector<TView> outcomes[2];
        for (const bool large : {false, true}) {
            SCOPED_TRACE(large ? "under the progress window" : "without it");
            LargeHistoryStepUnits = large ? 1000 : int64_t{1} << 40;
            pad.SetText(text);
            pad.ClearUndo();
            ::SetFocus(pad.Handle());
            Pump();
            ASSERT_EQ(::GetFocus(), pad.Handle());
            pad.SelectAll();
            pad.RemoveNewLines();
            Pump();
            ASSERT_EQ(pad.GetText(), joined);
            int reports = 0;
            bool upBeforeTheStep = false, unfocusedUnderIt = false;
            store.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
                previous(sender, kind, index, count);
                ++reports;
                TProgressForm* progress = doc->ProgressForm();
                if (index == 0 && progress && progress->Visible())
                    upBeforeTheStep = true;
                if (::GetFocus() != pad.Handle())
                    unfocusedUnderIt = true;
            };
            for (const bool redo : {false, true}) {
                reports = 0;
                upBeforeTheStep = unfocusedUnderIt = false;
                redo ? pad.Redo() : pad.Undo();
                Pump();
                EXPECT_EQ(pad.GetText(), redo ? joined : text);
                EXPECT_TRUE(caretInView()) << (redo ? "redo" : "undo") << ": caret row " << store.Caret().Y
                                           << ", top row " << pad.TopRow() << ", " << pad.VisibleRows << " rows";
                EXPECT_EQ(::GetFocus(), pad.Handle()) << "the focus comes back";
                outcomes[large].push_back(look());
                EXPECT_EQ(reports > 0, large);
                EXPECT_EQ(upBeforeTheStep, large) << "the window shows before the step";
                if (large) {
                    EXPECT_TRUE(unfocusedUnderIt) << "the case is about a view without the focus";
                    ASSERT_NE(doc->ProgressForm(), nullptr);
                    EXPECT_FALSE(doc->ProgressForm()->Visible());
                    EXPECT_TRUE(::IsWindowEnabled(Window->Window->Handle()));
                }
            }
            if (large) {
                // キャンセル while the window first shows keeps the step on its stack, the view as it was.
                const TView before = look();
                store.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
                    previous(sender, kind, index, count);
                    TProgressForm* progress = doc->ProgressForm();
                    if (index == 0 && progress && progress->Visible())
                        progress->CancelAction->Execute();
                };
                pad.Undo();
                Pump();
                EXPECT_EQ(look(), before) << "a cancelled undo";
                EXPECT_FALSE(doc->ProgressForm()->Visible());
                EXPECT_FALSE(store.Aborted()) << "the next step is not cancelled in advance";
                store.OnProgress = previous;
                pad.Undo();
                EXPECT_EQ(pad.GetText(), text) << "the next undo takes the step back";
            }
            store.OnProgress = previous;
        }
        EXPECT_EQ(outcomes[1], outcomes[0]) << "the same text, selection, top rows and history either way";
        EXPECT_EQ(outcomes[0][0].SelLength, static_cast<int32_t>(text.size())) << "the undo selects what it took back";
    }
}

} // namespace

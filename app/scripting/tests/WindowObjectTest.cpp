// The window object and the objects without a document, from real JScript and VBScript macros in a real
// editor window under Wine: prompts driven from a second thread, the shared tag dictionary, redrawing
// after an error, an undo step without text, popup menus, the output bar, the clipboard and its
// history, the fuzzy options, the thread every member runs on, and a window closed by its own macro.
#include "ObjectRunFixture.h"

#include "app/options/OptionsTexts.h"
#include "editor/input/Clipboard.h"
#include "engine/language/tests/TestFolder.h"
#include "engine/text/UndoList.h"
#include "framework/Edit.h"
#include "framework/Panel.h"

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

// The first visible top-level window of this process with that class (null: any) and caption. The
// macro that shows it starts a script engine first, which on a loaded machine takes seconds; a driver
// that gave up early would leave the macro's modal loop waiting for good.
HWND FindShown(const wchar_t* className, const wchar_t* caption)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        HWND found = ::FindWindowW(className, caption);
        // A dialog exists before it is shown, so a hidden match counts as not found yet and the
        // polling goes on.
        if (found && ::IsWindowVisible(found))
            return found;
        ::Sleep(10);
    } while (std::chrono::steady_clock::now() < deadline);
    return nullptr;
}

HWND ButtonWithText(HWND dialog, const String& text)
{
    // The enumeration callback cannot capture, so the wanted text and the result travel through
    // its LPARAM.
    struct Search {
        String Text;
        HWND Found = nullptr;
    } search{text};
    ::EnumChildWindows(
        dialog,
        [](HWND wnd, LPARAM data) {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t caption[64] = {};
            ::GetWindowTextW(wnd, caption, 64);
            // The whole caption must match, including any accelerator ampersand. Returning FALSE
            // ends the enumeration at the first match; without a match Found stays null.
            if (FromWStr(caption) == s.Text) {
                s.Found = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

} // namespace

using WindowObjectTest = ObjectRunFixture;

TEST_F(WindowObjectTest, PromptAnswersNullWhenCancelledAndTheTextOnOk)
{
    for (const String& button : {String(OptionsTexts::Cancel), String(OptionsTexts::Ok)}) {
        std::atomic<bool> clicked{false};
        // Run does not return while the prompt is open, so the click has to come from another
        // thread. SendMessageW returns only when the dialog's thread has handled it.
        std::thread driver([&] {
            HWND dialog = FindShown(nullptr, L"Vesk");
            if (HWND b = dialog ? ButtonWithText(dialog, button) : nullptr) {
                ::SendMessageW(b, BM_CLICK, 0, 0);
                clicked = true;
            }
        });
        const TMacroRunResult result =
            Run(u"var r = Prompt(\"name?\", \"default\"); Status = (r === null) ? \"null\" : \"text:\" + r;");
        // Joined before the assertion, because ASSERT_TRUE leaves the function and destroying a
        // thread that is still joinable ends the process.
        driver.join();
        ASSERT_TRUE(clicked) << "the prompt showed";
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Status(), button == OptionsTexts::Cancel ? u"null" : u"text:default");
    }
}

// The prompt opens where it was last closed, relative to its window, and the settings keep that place.
TEST_F(WindowObjectTest, ThePromptOpensWhereItWasLastClosed)
{
    // A known window position makes the stored offset predictable: the driver moves the dialog to
    // 90,90, so 90 - 60 = 30 and 90 - 40 = 50 are kept.
    Window->SetBounds(60, 40, 700, 500);
    RECT second{};
    // The first round moves the prompt and closes it; the second only measures where it opens. The
    // driver writes second, and the join makes it ready to read here.
    for (int run = 0; run < 2; ++run) {
        std::atomic<bool> clicked{false};
        std::thread driver([&] {
            HWND dialog = FindShown(nullptr, L"Vesk");
            if (!dialog)
                return;
            if (run == 0)
                ::SetWindowPos(dialog, nullptr, 60 + 30, 40 + 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            else
                ::GetWindowRect(dialog, &second);
            if (HWND b = ButtonWithText(dialog, String(OptionsTexts::Ok))) {
                ::SendMessageW(b, BM_CLICK, 0, 0);
                clicked = true;
            }
        });
        const TMacroRunResult result = Run(u"Status = Prompt(\"name?\", \"x\");");
        driver.join();
        ASSERT_TRUE(clicked) << "the prompt showed";
        EXPECT_FALSE(result.HasError) << Describe(result);
    }
    const TDialogPos& kept = State.Settings.Placements.QueryFormPos;
    EXPECT_EQ(kept.Left, 30);
    EXPECT_EQ(kept.Top, 50);
    EXPECT_GT(kept.Width, 0);
    EXPECT_EQ(second.left, 60 + 30) << "the second prompt opens where the first was closed";
    EXPECT_EQ(second.top, 40 + 50);
}

TEST_F(WindowObjectTest, ConfirmAndAlertShowTheirBoxes)
{
    // The fixture answers the boxes with this value and records them, so no driver thread is
    // needed. Cancel makes Confirm return false.
    BoxAnswer = IDCANCEL;
    Run(u"Status = String(Confirm(\"sure?\")); Alert(\"careful\");");
    EXPECT_EQ(Status(), u"false");
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0], u"sure?");
    EXPECT_EQ(BoxFlags[0], UINT(MB_OKCANCEL | MB_ICONINFORMATION));
    EXPECT_EQ(BoxFlags[1], UINT(MB_OK | MB_ICONWARNING));
}

TEST_F(WindowObjectTest, TagKeepsOneValuePerKeyAcrossRunsAndWindows)
{
    TEditorForm* second = NewDocumentWindow();
    ASSERT_NE(second, nullptr);
    TChildForm* other = Windows->WindowOfDocument(second);
    ASSERT_NE(other, Window);
    // The second assignment replaces the first, so the other window reads the value 2 with a count
    // of 1.
    TMacroRunResult result = Run(u"Tag(\"k\") = 1\r\nTag(\"k\") = 2\r\n", ecVBScript);
    EXPECT_FALSE(result.HasError) << Describe(result);
    result = Run(u"Status = Tag(\"k\") & \",\" & Tag().Count & \",\" & IsEmpty(Tag(\"missing\"))\r\n", ecVBScript, other);
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(other), u"2,1,True");
    // JScript reaches the same dictionary, through Tag and through its own members.
    result = Run(u"Status = Tag(\"k\") + \"/\" + Tag.Item(\"k\") + \"/\" + Tag.Count;", ecJScript, other);
    EXPECT_FALSE(result.HasError) << Describe(result);
    // The count is now 2 because reading the key "missing" in the run before added it, as a
    // Scripting.Dictionary does. That run took its count before the read and so still saw 1.
    EXPECT_EQ(Status(other), u"2/2/2");
    // The dictionary outlives runs and windows; left filled, it would change the counts in later
    // tests.
    ReleaseScriptTagDictionary();
}

TEST_F(WindowObjectTest, RedrawComesBackHoweverTheRunEnds)
{
    HWND panel = Window->ClientPanel()->Handle();
    // Switching redraw off with WM_SETREDRAW clears the WS_VISIBLE style bit. The bit is read
    // directly because IsWindowVisible would also depend on the parent windows.
    const auto redrawing = [panel] { return (::GetWindowLongW(panel, GWL_STYLE) & WS_VISIBLE) != 0; };
    ASSERT_TRUE(redrawing());
    // Switched off and left so: after an error, at a normal end, and with the window object kept by
    // the script in the dictionary beyond the run.
    TMacroRunResult result = Run(u"Redraw = false; if (Redraw) Status = \"on\"; throw new Error(\"stop here\");");
    EXPECT_TRUE(result.HasError);
    EXPECT_TRUE(redrawing());
    // Storing window in the dictionary keeps a reference to the object after its run has ended,
    // which the next run then uses.
    result = Run(u"Redraw = false\r\nTag(\"w\") = window\r\n", ecVBScript);
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_TRUE(redrawing());
    // The kept object belongs to a run that is over: it expects an object and touches nothing.
    result = Run(u"Tag(\"w\").Redraw = false;");
    EXPECT_TRUE(result.HasError);
    // This is JScript's error 5007 (0x138F), "Object expected".
    EXPECT_EQ(static_cast<uint32_t>(result.ErrorCode), 0x800A138Fu);
    EXPECT_TRUE(redrawing());
    // Also lets go of the window object kept under "w".
    ReleaseScriptTagDictionary();
}

TEST_F(WindowObjectTest, AddUndoChangesNoTextAndUndoGivesTheSelectionBack)
{
    Pad->LoadText(u"hello world");
    Pad->SetSelStart(0);
    Pad->SetSelLength(5);
    ASSERT_FALSE(Run(u"AddUndo();").HasError);
    EXPECT_EQ(Pad->GetText(), u"hello world");
    // The caret moves away first; otherwise the selection 0 to 5 would still be in place and the
    // undo would prove nothing.
    Pad->SetSelStart(8);
    Pad->SetSelLength(0);
    Pad->Undo();
    EXPECT_EQ(Pad->GetText(), u"hello world");
    EXPECT_EQ(Pad->GetSelStart(), 0);
    EXPECT_EQ(Pad->GetSelLength(), 5);
}

TEST_F(WindowObjectTest, APopupMenuReturnsTheItemChosenAndNothingWhenDismissed)
{
    Pad->LoadText(u"text");
    Window->Show();
    // Two downs and Return pick the second item, whose id 12 Track returns. Escape makes Track
    // return 0, and the macro then does not ask for a text.
    for (const auto& [keys, expected] : std::vector<std::pair<std::vector<WPARAM>, String>>{
             {{VK_DOWN, VK_DOWN, VK_RETURN}, u"12:two"}, {{VK_ESCAPE}, u"0:"}}) {
        // The init-capture copies the keys under a new name, since before C++20 a lambda may not
        // capture a structured binding.
        std::thread driver([keys = keys] {
            // #32768 is the window class of system menus. They have no caption to search for, so
            // the class is given instead.
            if (HWND menu = FindShown(L"#32768", nullptr))
                for (WPARAM key : keys) {
                    ::PostMessageW(menu, WM_KEYDOWN, key, 0);
                    ::Sleep(50);
                }
        });
        const TMacroRunResult result =
            Run(u"var sub = CreatePopupMenu(); sub.Add(\"inner\", 30);\n"
                u"var m = CreatePopupMenu(); m.Add(\"one\", 11); m.Add(\"two\", 12); m.Add(\"\", 0, veMenuSeparator);\n"
                u"m.AddPopup(\"more\", sub);\n"
                u"var chosen = m.Track(0); Status = chosen + \":\" + (chosen ? m.GetText(chosen) : \"\");");
        driver.join();
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Status(), expected);
    }
    // A number is no menu.
    const TMacroRunResult result = Run(u"CreatePopupMenu().AddPopup(\"x\", 5);");
    EXPECT_TRUE(result.HasError);
    EXPECT_EQ(static_cast<uint32_t>(result.ErrorCode), static_cast<uint32_t>(DISP_E_TYPEMISMATCH));
}

TEST_F(WindowObjectTest, TheOutputBarReceivesNormalisedLines)
{
    // The bar stays hidden throughout this test, so its window is created explicitly before text
    // is written to it.
    Window->OutputBar()->HandleNeeded();
    const TMacroRunResult result =
        Run(u"OutputBar.Write(\"a\\rb\\r\\nc\\nd\"); OutputBar.Writeln(\"\"); OutputBar.Writeln(\"e\");"
            u"Status = String(OutputBar.Visible);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // A lone CR, a CRLF and a lone LF each become one CRLF. Write adds no line end after "d"; the
    // empty Writeln supplies it, and "e" starts on a new line.
    EXPECT_EQ(Window->OutputBar()->Text(), u"a\r\nb\r\nc\r\nd\r\ne\r\n");
    EXPECT_EQ(Status(), u"false") << "writing does not show the bar";
    Run(u"OutputBar.Clear();");
    EXPECT_EQ(Window->OutputBar()->Text(), u"");
    // VBScript reaches the sub-objects as well.
    const TMacroRunResult vbs = Run(u"OutputBar.Writeln \"v\"\r\nwindow.OutputBar.Write \"w\"\r\n", ecVBScript);
    EXPECT_FALSE(vbs.HasError) << Describe(vbs);
    // Only these two writes are left because the bar was cleared before; "w" has no line end since
    // it came from Write.
    EXPECT_EQ(Window->OutputBar()->Text(), u"v\r\nw");
}

TEST_F(WindowObjectTest, ClipboardDataRoundTripsEachFormat)
{
    const TMacroRunResult result = Run(
        u"var c = ClipboardData, out = [];\n"
        u"c.SetData(\"plain\"); out.push(c.GetData(), c.GetData(\"linetext\"), c.GetData(\"boxtext\"));\n"
        u"c.SetData(\"LINETEXT\", \"line\"); out.push(c.GetData(\"linetext\"), c.GetData(\"text\"), c.GetData(\"boxtext\"));\n"
        u"c.SetData(\"boxtext\", \"box\"); out.push(c.GetData(\"boxtext\"), c.GetData(\"html\"));\n"
        u"c.ClearData(\"boxtext\"); out.push(c.GetData(\"boxtext\"), c.GetData());\n"
        u"c.ClearData(); out.push(c.GetData());\n"
        u"try { c.GetData(\"rtf\"); out.push(\"no error\"); } catch (e) { out.push((e.number >>> 0).toString(16)); }\n"
        u"Status = out.join(\"|\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // Plain text answers only as text, while line and box text answer as plain text too. Each
    // SetData replaces what was there. Clearing "boxtext" removes just that format, so the text
    // "box" remains until ClearData without a format. An unknown format raises 800a0005; the shift
    // by >>> 0 makes the signed error number unsigned for the hex text.
    EXPECT_EQ(Status(), u"plain|||line|line||box|||box||800a0005");
}

TEST_F(WindowObjectTest, ClipboardHistoryInsertsAppendsAndDropsAtSixteen)
{
    // The list is global state, so it is emptied and filled to its limit of 16, with e0 at index 0
    // as the newest and e15 as the oldest.
    State.ClipbrdList.Clear();
    for (int i = 0; i < 16; ++i)
        State.ClipbrdList.AddObject(u"e" + Utf8ToString(std::to_string(i)), 0);
    // The same text at index 0 changes nothing; inserting drops the oldest; appending drops the newest.
    TMacroRunResult result = Run(u"ClipboardData.SetData(\"e0\", 0); ClipboardData.SetData(\"linetext\", \"new\", 0);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    ASSERT_EQ(State.ClipbrdList.Count(), 16);
    EXPECT_EQ(State.ClipbrdList[0], u"new");
    // The entry's object value records its format: 1 came from "linetext", while the entries
    // filled in above carry 0 for plain text.
    EXPECT_EQ(State.ClipbrdList.Objects(0), 1);
    EXPECT_EQ(State.ClipbrdList[15], u"e14");
    // Index 99 lies past the end, so "last" is appended; the list is full, so index 0 ("new")
    // drops out and e0 to e14 move down one place. The first two reads are empty because e0 is
    // plain text, the third because reading at 99 finds no entry, and "last" is at 15.
    result = Run(u"ClipboardData.SetData(\"last\", 99);"
                 u"Status = ClipboardData.GetData(\"linetext\", 0) + \"|\" + ClipboardData.GetData(\"boxtext\", 0) + \"|\" +"
                 u" ClipboardData.GetData(99) + \"|\" + ClipboardData.GetData(15);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"|||last") << "the newest entry, \"new\", went when \"last\" was appended";
    EXPECT_EQ(State.ClipbrdList[0], u"e0") << "the newest went";
    Run(u"ClipboardData.ClearData(99); ClipboardData.ClearData(\"linetext\", 0);");
    EXPECT_EQ(State.ClipbrdList.Count(), 15);
    // Clearing at 99 took the last entry, "last", unlike a read at 99, which gives nothing.
    // Clearing "linetext" at 0 left e0 alone because e0 is not line text.
    EXPECT_EQ(State.ClipbrdList[14], u"e14");
}

TEST_F(WindowObjectTest, FuzzyOptionsAcceptTheirRangeAndRefuseItsNeighbours)
{
    // Each limit is tried together with the value just outside it: 49 and 101 around 50 to 100,
    // and 0 and 6 around 1 to 5. put records either the accepted name and value or the error code.
    const TMacroRunResult result = Run(
        u"var f = Editor.FuzzyOptions, out = [];\n"
        u"function put(name, v) { try { f[name] = v; out.push(name + v); } catch (e) { out.push((e.number >>> 0).toString(16)); } }\n"
        u"put(\"Percent\", 49); put(\"Percent\", 50); put(\"Percent\", 101); put(\"Percent\", 100);\n"
        u"put(\"MaxEditDistance\", 0); put(\"MaxEditDistance\", 1); put(\"MaxEditDistance\", 6); put(\"MaxEditDistance\", 5);\n"
        u"put(\"Flags\", veFuzzyIgnoreWidth | veFuzzyMatchSimilar);\n"
        u"Status = out.join(\" \") + \"/\" + f.Percent + \",\" + f.MaxEditDistance + \",\" + f.Flags;");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // 80070057 is E_INVALIDARG. A refused value leaves the earlier one in place, so the final 100
    // and 5 are the last accepted values. 16386 is both flags combined.
    EXPECT_EQ(Status(), u"80070057 Percent50 80070057 Percent100 80070057 MaxEditDistance1 80070057 MaxEditDistance5 "
                        u"Flags16386/100,5,16386");
    EXPECT_EQ(State.Settings.Search.FindFuzzyOptions.Percent, 100);
}

TEST_F(WindowObjectTest, EveryMemberOfAnAsynchronousRunRunsOnTheUiThreadButSleep)
{
    const DWORD ui = ::GetCurrentThreadId();
    std::map<TScriptObjectKind, std::set<DWORD>> threads;
    std::set<DWORD> sleepThreads;
    // Number 135 is Sleep, kept apart because it is expected on another thread. The sets need no
    // lock, since the script makes one call at a time and waits for each.
    ScriptMemberCalled = [&](TScriptObjectKind kind, int32_t number) {
        (number == 135 ? sleepThreads : threads[kind]).insert(::GetCurrentThreadId());
    };
    const TMacroRunResult result = Run(
        u"Status = \"s\"; Sleep(1); OutputBar.Write(\"x\"); ClipboardData.GetData(\"text\", 99);\n"
        u"var m = CreatePopupMenu(); m.Add(\"a\", 1); m.GetText(1); Editor.FuzzyOptions.Percent;\n"
        u"Shell.GetEnv(\"PATH\");",
        ecJScript, nullptr, true);
    // The hook refers to local variables and must be removed before they go out of scope.
    ScriptMemberCalled = nullptr;
    EXPECT_FALSE(result.HasError) << Describe(result);
    // Comparing with a set of exactly one thread also fails for an object whose members were never
    // called, since its set would be empty.
    for (TScriptObjectKind kind : {TScriptObjectKind::Window, TScriptObjectKind::OutputBar, TScriptObjectKind::ClipboardData,
                                   TScriptObjectKind::PopupMenu, TScriptObjectKind::Editor, TScriptObjectKind::FuzzyOptions,
                                   TScriptObjectKind::Shell})
        EXPECT_EQ(threads[kind], std::set<DWORD>{ui}) << "object " << static_cast<int>(kind);
    ASSERT_EQ(sleepThreads.size(), 1u);
    EXPECT_NE(*sleepThreads.begin(), ui) << "Sleep blocks the script's own thread";
}

TEST_F(WindowObjectTest, CloseFromTheMacroReleasesTheWindowAfterTheRun)
{
    TEditorForm* second = NewDocumentWindow();
    TChildForm* other = Windows->WindowOfDocument(second);
    // Counted after the second window is made, so the expected count after closing is one less.
    const int windows = ChildForms->Count();
    const TMacroRunResult result = Run(u"Close(); Status = \"after\"; OutputBar.Write(\"x\");", ecJScript, other);
    EXPECT_FALSE(result.HasError) << "the close stops the run quietly: " << Describe(result);
    EXPECT_EQ(ChildForms->Count(), windows) << "still there while the run ends";
    // The window is released only once messages are served again, after Run has returned.
    EXPECT_TRUE(PumpUntil([&] { return ChildForms->Count() == windows - 1; }));
    // Only the pointer's value is compared here; the window is gone, so other must no longer be
    // dereferenced.
    EXPECT_EQ(ChildForms->IndexOf(other), -1);
}

TEST_F(WindowObjectTest, QuitEndsTheRunWithoutAnError)
{
    const TMacroRunResult result = Run(u"Status = \"before\"; Quit(); Status = \"after\";");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // The assignment after Quit did not run, so the run stops at the call itself and not at the
    // end of the script.
    EXPECT_EQ(Status(), u"before");
    const TMacroRunResult vbs = Run(u"Status = \"b\"\r\nQuit\r\nStatus = \"a\"\r\n", ecVBScript);
    EXPECT_FALSE(vbs.HasError) << Describe(vbs);
    EXPECT_EQ(Status(), u"b");
}


TEST_F(WindowObjectTest, ScrollPositionsCountFromOneAndStopAtTheEnds)
{
    String text;
    for (int i = 0; i < 200; ++i)
        text += u"line " + Utf8ToString(std::to_string(i)) + u"\n";
    Pad->LoadText(text);
    Window->Show();
    // Shown and focused before the macro runs: the window serves its messages while a macro runs, and
    // the focus coming to the editor then would bring the caret's row back into view.
    ASSERT_TRUE(PumpUntil([this] { return ::GetFocus() == Pad->Handle(); }));
    TMacroRunResult result = Run(u"var out = [ScrollX, ScrollY]; ScrollY = 50; out.push(ScrollY); ScrollY = 0;"
                                 u" out.push(ScrollY); ScrollY = 100000; Status = out.join(\",\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // A fresh text starts at column 1, row 1. ScrollY = 50 reads back as 50, and 0 is raised to
    // the first row, 1.
    EXPECT_EQ(Status(), u"1,1,50,1");
    // TopRow counts from zero, unlike ScrollY. 100000 is cut to the last row or the highest top
    // row the pad allows, whichever is smaller.
    EXPECT_EQ(Pad->TopRow(), std::min(Pad->Strings().GetCount() - 1, Pad->MaxTopRow()));
    // Without this, a window tall enough for all 200 lines would pass the check above with a top
    // row of 0, having scrolled nowhere.
    EXPECT_GT(Pad->TopRow(), 0);
    result = Run(u"ScrollX = 1; Status = ScrollX;");
    EXPECT_EQ(Status(), u"1");
}

TEST_F(WindowObjectTest, ScriptNamesComeFromTheRunnersFile)
{
    TestFolder folder;
    const auto file = folder.Write("names.js", "Status = ScriptName + \"|\" + (ScriptFullName.length > ScriptName.length);\n");
    // Built by hand because the fixture's Run is given macro text, while here the runner itself
    // must load the file and take the names from it.
    TMacroRunRequest request;
    request.IsFile = true;
    request.FileName = FromWStr(file.wstring().c_str());
    request.ShowError = false;
    const TMacroRunResult result = RunWindowMacro(*Window, request);
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"names.js|true");
    Run(u"Status = \"[\" + ScriptName + \"]\";");
    EXPECT_EQ(Status(), u"[]") << "macro text has no file";
}

TEST_F(WindowObjectTest, UndoGroupsOpenAndCloseOneLevel)
{
    // The depth is shared beyond a single run, so the checks are relative to the value found here.
    const int32_t depth = UndoGroupDepth;
    TMacroRunResult result = Run(u"BeginUndoGroup(); BeginUndoGroup(); EndUndoGroup();");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // Two begins and one end leave 2 - 1 = 1 level; the end of the run does not close it.
    EXPECT_EQ(UndoGroupDepth, depth + 1) << "one level stays open after the run";
    // A later run can close a group that an earlier one opened. This also restores the depth for
    // the tests that follow.
    result = Run(u"EndUndoGroup();");
    EXPECT_EQ(UndoGroupDepth, depth);
}

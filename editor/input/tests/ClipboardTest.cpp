// The clipboard routines and the editor's copy, cut and paste through the real clipboard: the marks,
// whole lines, boxes, cursors, quoting, foreign formats, and a clipboard that another thread holds.
#include "InputFixture.h"

#include "editor/input/ClipbrdNotifier.h"
#include "engine/text/OutOfMemory.h"
#include "base/ScopeExit.h"

#include <shlobj.h>

#include <atomic>
#include <functional>
#include <new>
#include <thread>

namespace {

using namespace std::string_literals;

using ClipboardTest = InputFixture;

TEST_F(ClipboardTest, CopyWithoutSelectionTakesTheWholeLineAndPastesItInFrontOfTheCaretLine)
{
    Apply();
    View->SetText(u"abc\r\nxyz\r\n");
    TNotePadStrings& s = View->Strings();
    ASSERT_EQ(s.LineEnding(), leCRLF);
    Select(1, 1);
    View->CopyToClipboard();
    EXPECT_EQ(RawClipboardText(), u"abc\r\n");
    EXPECT_TRUE(ClipboardHasLine());
    EXPECT_FALSE(ClipboardHasBox());

    Select(6, 6); // between "x" and "yz"
    View->PasteFromClipboard();
    EXPECT_EQ(View->GetTextLF(), u"abc\nabc\nxyz\n");
    EXPECT_EQ(s.GetCaretOffset(), 10) << "the caret stays on the character it was on";
    EXPECT_EQ(s.GetAnchorOffset(), 10);
    View->Strings().Undo();
    EXPECT_EQ(View->GetTextLF(), u"abc\nxyz\n");
    View->Strings().Redo();
    EXPECT_EQ(View->GetTextLF(), u"abc\nabc\nxyz\n");
    EXPECT_EQ(s.GetCaretOffset(), 10) << "redo restores the caret the paste left";

    // The same text without the marks is a plain paste at the caret.
    Select(1, 1);
    View->PasteText(u"abc\r\n", 0);
    EXPECT_EQ(View->GetTextLF(), u"aabc\nbc\nabc\nxyz\n");
}

// The edits over everything selected in a large text, and a character typed over many selections
// and its undo, ran for seconds with the window not answering and no progress window. They run under
// it now, as a large undo step does: it shows before the text changes, and its Cancel there leaves
// text, history, selections and clipboard as they were. A Cancel that comes in with the last report
// (pressed while the step's tail held the window) used to be ignored: it takes the step back too,
// except where the step has written the clipboard, which it says by refusing the cancel. Enter, a
// copy, a cut at many carets and typing into a box ran without the window at all; the cut at carets
// wrote the clipboard before it took its text out, so a cancelled one still replaced the clipboard.
TEST_F(ClipboardTest, LargeEditsRunUnderTheProgressWindow)
{
    Apply();
    TNotePadStrings& s = View->Strings();
    // Some lines end in spaces, which Split lines strips.
    String text, pasted, stripped, typed;
    for (int i = 0; i < 300; ++i) {
        const String line = u"line" + String(static_cast<size_t>(i % 7), u'x');
        text += line + (i % 3 == 0 ? u"  \n" : u"\n");
        stripped += line + u"\n";
        pasted += u"pasted\n";
        typed += u"x\n";
    }
    typed += u"x"; // the empty last line has its caret too
    const int64_t savedUnits = LargeHistoryStepUnits;
    const ScopeExit restore([&] {
        LargeHistoryStepUnits = savedUnits;
        s.OnProgress = nullptr;
    });
    LargeHistoryStepUnits = 1000;
    const auto caretOnEveryLine = [&] { View->SplitSelectionIntoLines(); };
    const auto typeX = [&] { ::SendMessageW(View->Handle(), WM_CHAR, 'x', 0); };
    String emptied, broken, boxed;
    for (int i = 0; i < 300; ++i) {
        emptied += u"\n";
        broken += u"\n\n";
        const String line = u"line" + String(static_cast<size_t>(i % 7), u'x');
        boxed += u"x" + line + (i % 3 == 0 ? u"  \n" : u"\n");
    }
    broken += u"\n";
    const auto boxOverEveryLine = [&] {
        Select(0, 0);
        View->SetBoxSelection(true);
        s.InUpdate([&] { s.SetCaretPoint({0, 299}); });
    };
    struct Case {
        const char* Name;
        std::function<void()> Setup; // after Select all, before the command
        std::function<void()> Command;
        String Expected;
        String Clipboard; // after the command
        bool Undo = true; // whether the command's own undo brings the text back (else its redo does)
        bool WritesClipboard = false; // a cancel in its last report is refused: the clipboard is written
    };
    const Case cases[] = {
        {"Ctrl+X", nullptr, [&] { View->CutToClipboard(); }, u"", text, true, true},
        {"Ctrl+C", nullptr, [&] { View->CopyToClipboard(); }, text, text, false, true},
        {"Ctrl+X at a caret on every line", caretOnEveryLine, [&] { View->CutToClipboard(); }, emptied + u"", text,
         true, true},
        {"Enter at a caret on every line", caretOnEveryLine, [&] { ::SendMessageW(View->Handle(), WM_CHAR, 13, 0); },
         broken, u"before"},
        {"a character typed into a box over every line", boxOverEveryLine, typeX, boxed, u"before"},
        {"Ctrl+V", nullptr, [&] { View->PasteFromClipboard(); }, pasted, pasted},
        {"duplicate line", nullptr, [&] { View->DuplicateLine(); }, text + text, u"before"},
        {"delete line", nullptr, [&] { View->DeleteLine(); }, u"", u"before"},
        {"split lines", nullptr, [&] { View->SplitLines(); }, stripped, u"before"},
        {"insert line breaks", nullptr, [&] { View->InsertNewLines(); }, text, u"before"},
        {"a caret on every line", nullptr, caretOnEveryLine, text, u"before"},
        {"a character typed over every line", caretOnEveryLine, typeX, typed, u"before"},
        // The second character's records hold less text than the bound: their number counts.
        {"the undo of a character typed at every caret", [&] {
             caretOnEveryLine();
             typeX();
             typeX();
         },
         [&] { View->Undo(); }, typed, u"before", false},
    };
    struct Selections {
        int32_t Anchor, Caret;
        std::vector<std::pair<int32_t, int32_t>> Items;
        bool operator==(const Selections&) const = default;
    };
    const auto selections = [&] {
        Selections now{s.GetAnchorOffset(), s.GetCaretOffset(), {}};
        for (int32_t i = 0; i < s.Selections().Count(); ++i)
            now.Items.emplace_back(s.Selections()[i].Anchor.Offset, s.Selections()[i].Caret.Offset);
        return now;
    };
    enum class TCancel { None, First, Last };
    for (const Case& c : cases) {
        for (const TCancel when : {TCancel::None, TCancel::First, TCancel::Last}) {
            SCOPED_TRACE(std::string(c.Name) + (when == TCancel::First  ? ", cancelled at once"
                                                : when == TCancel::Last ? ", cancelled in the last report"
                                                                        : ""));
            const bool cancel = when == TCancel::First || (when == TCancel::Last && !c.WritesClipboard);
            View->ClearSelections();
            View->SetText(text);
            View->ClearUndo();
            const String clipboard = c.Name == std::string("Ctrl+V") ? pasted : String(u"before");
            ASSERT_TRUE(SetClipboardText(clipboard, false, false));
            View->SelectAll();
            if (c.Setup)
                c.Setup();
            const String before = View->GetTextLF();
            const Selections selected = selections();
            const size_t undoCount = s.UndoList().UndoCount();
            std::vector<int32_t> reports;
            String atFirstReport;
            bool refused = false;
            s.OnProgress = [&](TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count) {
                if (kind == TNotePadStrings::TakeBackKind)
                    return;
                reports.push_back(index);
                if (reports.size() == 1) {
                    atFirstReport = sender.GetText();
                    if (when == TCancel::First)
                        sender.Abort();
                } else if (when == TCancel::Last && index == count) {
                    sender.Abort();
                    refused = !sender.CanAbort() && !sender.Aborted();
                }
            };
            c.Command();
            s.OnProgress = nullptr;
            EXPECT_GE(reports.size(), 2u) << "the command ran without the progress window";
            if (reports.size() < 2)
                continue; // the next row: each shows its own fault
            EXPECT_EQ(reports[0], 0);
            EXPECT_EQ(refused, when == TCancel::Last && c.WritesClipboard);
            EXPECT_TRUE(s.CanAbort());
            EXPECT_EQ(atFirstReport, before) << "the window showed only after the text changed";
            EXPECT_EQ(GetClipboardText(), cancel ? clipboard : c.Clipboard);
            if (cancel) {
                EXPECT_EQ(View->GetTextLF(), before);
                EXPECT_EQ(s.UndoList().UndoCount(), undoCount);
                EXPECT_TRUE(selections() == selected) << "the selections changed";
                continue;
            }
            EXPECT_EQ(View->GetTextLF(), c.Expected);
            if (c.Name == std::string("a caret on every line")) {
                EXPECT_EQ(s.Selections().Count(), 301);
            }
            c.Undo ? View->Undo() : View->Redo();
            EXPECT_EQ(View->GetTextLF(), c.Undo ? text : before);
        }
    }
}

TEST_F(ClipboardTest, CopyOfAnEmptyLineLeavesTheClipboardAlone)
{
    Apply();
    View->SetText(u"abc\n\nxyz");
    PutRawText(u"before");
    Select(4, 4);
    View->CopyToClipboard();
    EXPECT_EQ(RawClipboardText(), u"before");
    EXPECT_EQ(Warnings, 0);
}

TEST_F(ClipboardTest, CutWithoutSelectionRemovesTheCaretLineAsWholeLines)
{
    Apply();
    View->SetText(u"one\ntwo\nthree");
    View->SetLineEnding(leLF);
    Select(5, 5);
    View->CutToClipboard();
    EXPECT_EQ(View->GetTextLF(), u"one\nthree");
    EXPECT_EQ(RawClipboardText(), u"two\n");
    EXPECT_TRUE(ClipboardHasLine());
    // The last line has no break to take: the break before it stays, and the text is the line alone.
    Select(6, 6);
    View->CutToClipboard();
    EXPECT_EQ(View->GetTextLF(), u"one\n");
    EXPECT_EQ(RawClipboardText(), u"three");
    EXPECT_TRUE(ClipboardHasLine());
}

TEST_F(ClipboardTest, BoxCopyCarriesTheBoxMarksAndPastesAsABoxAtTheCaretColumn)
{
    Apply();
    View->SetText(u"abcd\nefgh\nijkl\nmnop\nqrst");
    TNotePadStrings& s = View->Strings();
    View->SetBoxSelection(true);
    s.BeginUpdate();
    s.SetAnchorPoint({1, 0});
    s.SetCaretPoint({3, 2});
    s.EndUpdate();
    ASSERT_TRUE(View->HasBoxSelection());
    View->CopyToClipboard();
    EXPECT_EQ(RawClipboardText(), u"bc\nfg\njk\n") << "each row followed by the document's line ending";
    EXPECT_TRUE(ClipboardHasBox());
    EXPECT_FALSE(ClipboardHasLine());
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_TEDITORBOXTYPE)) << "the second copy of the text";

    View->CancelSelection();
    s.BeginUpdate();
    s.SetAnchorPoint({2, 2});
    s.CollapseToAnchor(false);
    s.EndUpdate();
    View->PasteFromClipboard();
    EXPECT_EQ(View->GetTextLF(), u"abcd\nefgh\nijbckl\nmnfgop\nqrjkst");
    EXPECT_FALSE(View->GetBoxSelection());
    EXPECT_FALSE(View->IsMultiCursor());
}

TEST_F(ClipboardTest, CopyPasteRoundTripsBetweenTwoControls)
{
    Apply();
    TNotePad* other = Host->Make<TNotePad>();
    other->SetParent(Host.get());
    other->SetBounds(0, 300, 400, 150);
    TNotePadOptions options;
    options.Font = &TestFont;
    other->SetOptions(options);

    View->SetText(u"alpha beta\ngamma");
    other->SetText(u"12345\n67890\nxyz");

    // A stream selection over a line break.
    Select(6, 13);
    View->CopyToClipboard();
    Select(*other, 1, 1);
    other->PasteFromClipboard();
    EXPECT_EQ(other->GetTextLF(), u"1beta\nga2345\n67890\nxyz");

    // A box from the other control back into the first.
    other->SetText(u"12345\n67890\nxyz");
    other->SetBoxSelection(true);
    TNotePadStrings& o = other->Strings();
    o.BeginUpdate();
    o.SetAnchorPoint({3, 0});
    o.SetCaretPoint({5, 1});
    o.EndUpdate();
    other->CopyToClipboard();
    Select(0, 0);
    View->PasteFromClipboard();
    EXPECT_EQ(View->GetTextLF(), u"45alpha beta\n90gamma");

    // Whole lines.
    other->SetBoxSelection(false);
    Select(*other, 7, 7);
    other->CopyToClipboard();
    Select(14, 14);
    View->PasteFromClipboard();
    EXPECT_EQ(View->GetTextLF(), u"45alpha beta\n67890\n90gamma");
}

TEST_F(ClipboardTest, EachCursorTakesItsOwnLineWhenTheCountsMatchElseTheWholeText)
{
    Apply();
    View->SetText(u"a1\nb2\nc3");
    TNotePadStrings& s = View->Strings();
    Cursors({{1, 1}, {4, 4}, {7, 7}});
    ASSERT_EQ(s.Selections().Count(), 3);
    View->PasteText(u"X\nY\nZ\n", 0);
    EXPECT_EQ(View->GetTextLF(), u"aX1\nbY2\ncZ3");
    ASSERT_EQ(s.Selections().Count(), 3);
    EXPECT_EQ(s.Selections()[2].Caret.Offset, 10);

    s.Undo();
    EXPECT_EQ(View->GetTextLF(), u"a1\nb2\nc3") << "the paste is one undo step";
    ASSERT_EQ(s.Selections().Count(), 3) << "and undo restores the cursors";
    EXPECT_EQ(s.Selections()[1].Caret.Offset, 4);

    View->PasteText(u"P\r\nQ", 0);
    EXPECT_EQ(View->GetTextLF(), u"aP\nQ1\nbP\nQ2\ncP\nQ3");
}

// Lines copied from their cursors with an empty last line among them make one line too few, so each
// cursor gets the whole text; at a size the store cannot hold, the run used to paste at cursor after
// cursor, seconds each on a large text with the window not answering, and failed at the store's
// limit only then. Here 1,101 cursors times a million units: refused before anything changes.
TEST_F(ClipboardTest, AMultiCursorPasteTheStoreCannotHoldIsRefusedBeforeItStarts)
{
    Apply();
    String text;
    std::vector<std::pair<int32_t, int32_t>> cursors;
    for (int32_t i = 0; i < 1100; ++i) {
        text += u"ab\n";
        cursors.emplace_back(i * 3, i * 3 + 2);
    }
    cursors.emplace_back(1100 * 3, 1100 * 3);
    View->SetText(text);
    Cursors(cursors);
    TNotePadStrings& s = View->Strings();
    ASSERT_EQ(s.Selections().Count(), 1101);
    const size_t steps = s.UndoList().UndoRecords().size();
    // Should the run start, its first progress report stops it, so that the case fails at once
    // instead of filling the memory.
    s.TickCount = [] {
        static int64_t now = 0;
        return now += 501;
    };
    bool started = false;
    s.OnProgress = [&](TNotePadStrings& store, uint8_t, int32_t, int32_t) {
        started = true;
        store.Abort();
    };
    EXPECT_THROW(View->PasteText(String(1000000, u'x'), 0), EOutOfMemory);
    EXPECT_FALSE(started);
    EXPECT_EQ(View->GetTextLF(), text);
    EXPECT_EQ(s.UndoList().UndoRecords().size(), steps) << "no undo step for a paste that did nothing";
    EXPECT_EQ(s.Selections().Count(), 1101) << "the cursors stay";
}

// The paste commands (the menu, Ctrl+V, Shift+Insert, WM_PASTE) meet the same refusal: it used to
// leave the command as an exception, which the program reports as a crash. It is a warning now, and
// text, cursors, undo and the modified flag stay as they were.
TEST_F(ClipboardTest, ARefusedPasteCommandWarnsAndChangesNothing)
{
    Apply();
    String text;
    std::vector<std::pair<int32_t, int32_t>> cursors;
    for (int32_t i = 0; i < 1100; ++i) {
        text += u"ab\n";
        cursors.emplace_back(i * 3, i * 3 + 2);
    }
    View->SetText(text);
    TNotePadStrings& s = View->Strings();
    View->SetModified(false);
    s.ResetModified();
    const size_t steps = s.UndoList().UndoRecords().size();
    PutRawText(String(1000000, u'x'));
    const std::vector<std::function<void()>> commands = {
        [&] { View->PasteFromClipboard(); },
        [&] { View->PasteQuotes(); },
        [&] { ::SendMessageW(View->Handle(), WM_PASTE, 0, 0); },
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        Cursors(cursors);
        Warnings = 0;
        LastWarning.clear();
        EXPECT_NO_THROW(commands[i]()) << "command " << i;
        EXPECT_EQ(Warnings, 1) << "command " << i;
        EXPECT_EQ(LastWarning, PasteTooLargeText) << "command " << i;
        EXPECT_EQ(View->GetTextLF(), text) << "command " << i;
        EXPECT_EQ(s.Selections().Count(), 1100) << "command " << i;
        EXPECT_EQ(s.UndoList().UndoRecords().size(), steps) << "command " << i;
        EXPECT_FALSE(View->Modified()) << "command " << i;
    }
}

TEST_F(ClipboardTest, MultiCursorCopyTakesARepeatedLineOnceAndLineMarkedPastesGoInFront)
{
    Apply();
    View->SetText(u"hello\nworld");
    View->SetLineEnding(leLF);
    Cursors({{0, 0}, {2, 2}, {4, 4}});
    View->CopyToClipboard();
    EXPECT_EQ(RawClipboardText(), u"hello\n") << "three empty cursors on one line copy it once";
    EXPECT_TRUE(ClipboardHasLine());

    // With the line mark, an empty cursor gets the text in front of its line.
    Cursors({{1, 1}, {8, 8}});
    View->PasteFromClipboard();
    EXPECT_EQ(View->GetTextLF(), u"hello\nhello\nhello\nworld");
    TNotePadStrings& s = View->Strings();
    ASSERT_EQ(s.Selections().Count(), 2);
    EXPECT_EQ(s.Selections()[0].Caret.Offset, 7) << "each cursor stays on its character";
    EXPECT_EQ(s.Selections()[1].Caret.Offset, 20);

    // A selected entry and an empty one: the copy is no whole-line copy.
    Cursors({{0, 2}, {14, 14}});
    View->CopyToClipboard();
    EXPECT_EQ(RawClipboardText(), u"he\nhello\n");
    EXPECT_FALSE(ClipboardHasLine());
}

TEST_F(ClipboardTest, MultiCursorCutWidensEmptyCursorsToTheirLinesAndDeletesAllAtOnce)
{
    Apply();
    View->SetText(u"one\ntwo\nthree\nfour");
    View->SetLineEnding(leLF);
    Cursors({{1, 1}, {2, 2}, {8, 10}, {15, 15}});
    View->CutToClipboard();
    EXPECT_EQ(RawClipboardText(), u"one\nth\nfour\n");
    EXPECT_EQ(View->GetTextLF(), u"two\nree\n");
    View->Strings().Undo();
    EXPECT_EQ(View->GetTextLF(), u"one\ntwo\nthree\nfour") << "one undo step";
}

TEST_F(ClipboardTest, QuotesOnCopyAndOnPaste)
{
    Apply();
    View->SetText(u"a\nb");
    View->SetLineEnding(leCR);
    Select(0, 3);
    View->CopyQuotes();
    EXPECT_EQ(RawClipboardText(), u"> a\r> b");
    Select(0, 0);
    View->CopyQuotes();
    EXPECT_EQ(RawClipboardText(), u"> a\r") << "the whole-line copy, quoted";
    EXPECT_TRUE(ClipboardHasLine());

    View->SetText(u"");
    PutRawText(u"a\r\n\r\nb");
    View->PasteQuotes();
    EXPECT_EQ(View->GetTextLF(), u"> a\n> \n> b");
}

TEST_F(ClipboardTest, CopyLinkTakesTheLinkAtTheCaretWithoutMarks)
{
    Apply();
    View->SetText(u"see https://example.com/x here");
    Select(8, 8);
    View->CopyLink();
    EXPECT_EQ(RawClipboardText(), u"https://example.com/x");
    EXPECT_FALSE(ClipboardHasLine());
    EXPECT_FALSE(ClipboardHasBox());

    PutRawText(u"before");
    Select(1, 1);
    View->CopyLink();
    EXPECT_EQ(RawClipboardText(), u"before") << "a plain word is no link: nothing is copied";
}

TEST_F(ClipboardTest, ForeignFormatsAnsiTextFilesAndHtml)
{
    RegisterClipboardFormats();
    const char ansi[] = "plain ansi";
    PutRaw(CF_TEXT, ansi, sizeof(ansi));
    EXPECT_EQ(GetClipboardText(), u"plain ansi");

    // A file list as the file manager puts it.
    const std::u16string names = u"C:\\data\\a.txt\0C:\\b.txt\0\0"s;
    std::vector<uint8_t> drop(sizeof(DROPFILES) + names.size() * 2);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(drop.data(), &header, sizeof(header));
    std::memcpy(drop.data() + sizeof(header), names.data(), names.size() * 2);
    PutRaw(CF_HDROP, drop.data(), drop.size());
    EXPECT_EQ(GetClipboardText(), u"C:\\data\\a.txt\r\nC:\\b.txt\r\n");
    // A list whose offset points outside its block gives nothing.
    header.pFiles = 100000;
    std::memcpy(drop.data(), &header, sizeof(header));
    PutRaw(CF_HDROP, drop.data(), drop.size());
    EXPECT_EQ(GetClipboardText(), u"");

    const std::string html = "Version:0.9\r\nStartFragment:0000000066\r\nEndFragment:0000000075\r\n"
                             "<b>日本語</b>";
    PutRaw(CF_HTMLFORMAT, html.data(), html.size());
    EXPECT_TRUE(ClipboardHasHtml());
    EXPECT_EQ(GetClipboardHtml(), U("日本語"));
    EXPECT_EQ(Warnings, 0);
}

TEST_F(ClipboardTest, ToPlainTextDropsTheMarks)
{
    ASSERT_TRUE(SetClipboardText(u"line\r\n", true, true));
    ASSERT_TRUE(ClipboardHasLine());
    ASSERT_TRUE(ClipboardToPlainText());
    EXPECT_FALSE(ClipboardHasLine());
    EXPECT_FALSE(ClipboardHasBox());
    EXPECT_EQ(RawClipboardText(), u"line\r\n");
    EXPECT_FALSE(SetClipboardText(u"", false, false)) << "an empty text is not placed";
    EXPECT_EQ(RawClipboardText(), u"line\r\n");
}

// Another thread holds the clipboard open until released.
class ClipboardHolder {
public:
    ClipboardHolder()
        : FThread([this] {
              HWND wnd = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
              FOpen = ::OpenClipboard(wnd) != FALSE;
              FReady = true;
              while (!FRelease)
                  ::Sleep(5);
              if (FOpen)
                  ::CloseClipboard();
              ::DestroyWindow(wnd);
          })
    {
        while (!FReady)
            ::Sleep(5);
    }
    ~ClipboardHolder()
    {
        FRelease = true;
        FThread.join();
    }
    bool Open() const { return FOpen; }

private:
    std::atomic<bool> FReady{false}, FRelease{false}, FOpen{false};
    std::thread FThread;
};

TEST_F(ClipboardTest, ABusyClipboardIsTriedThreeTimesThenWarnedAboutAndNothingChanges)
{
    Apply();
    View->SetText(u"keep this\nline");
    View->ClearUndo();
    PutRawText(u"pasted");
    Select(0, 4);
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.Open());
        View->CutToClipboard();
        EXPECT_EQ(Waits, (std::vector<unsigned>{100, 200})) << "two waits between three tries";
        EXPECT_EQ(Warnings, 1);
        EXPECT_EQ(View->GetTextLF(), u"keep this\nline") << "a cut deletes only what the clipboard took";
        EXPECT_EQ(View->GetSelLength(), 4);

        Waits.clear();
        View->PasteFromClipboard();
        EXPECT_EQ(Waits.size(), 2u);
        EXPECT_EQ(Warnings, 2);
        EXPECT_EQ(View->GetTextLF(), u"keep this\nline");
        EXPECT_FALSE(View->GetCanUndo());
    }
    // Released: the same commands work.
    Waits.clear();
    View->CutToClipboard();
    EXPECT_TRUE(Waits.empty());
    EXPECT_EQ(View->GetTextLF(), u" this\nline");
    EXPECT_EQ(RawClipboardText(), u"keep");
}

// Only a failed open is "busy": a failure inside the clipboard's use was once tried twice more and
// then reported as a clipboard that cannot be opened.
TEST_F(ClipboardTest, AFailureWhileTheClipboardIsOpenIsNotBusy)
{
    int runs = 0;
    EXPECT_THROW(WithClipboard([&]() -> bool {
                     ++runs;
                     throw std::bad_alloc();
                 }),
                 std::bad_alloc);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Waits.empty());
    EXPECT_EQ(Warnings, 0);
    ASSERT_TRUE(::OpenClipboard(nullptr)) << "the failure left the clipboard closed";
    ::CloseClipboard();

    EXPECT_FALSE(WithClipboard([&] {
        ++runs;
        return false;
    })) << "the body's own result";
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Warnings, 0);
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.Open());
        EXPECT_FALSE(WithClipboard([&] {
            ++runs;
            return true;
        }));
        EXPECT_EQ(runs, 2) << "never opened, never run";
        EXPECT_EQ(Waits, (std::vector<unsigned>{100, 200}));
        EXPECT_EQ(Warnings, 1);
    }
}

TEST_F(ClipboardTest, TheNotifierReportsChangesOnlyWhileActiveWithAHandler)
{
    TClipbrdNotifier notifier(nullptr);
    int changes = 0;
    notifier.SetActive(true);
    EXPECT_FALSE(notifier.InChain()) << "no handler yet";
    EXPECT_EQ(notifier.Window(), nullptr) << "the window is made when the notifier first joins the chain";
    notifier.SetOnClipboardChange([&](TClipbrdNotifier&) { ++changes; });
    EXPECT_TRUE(notifier.InChain());
    EXPECT_TRUE(::IsWindow(notifier.Window()));
    Pump(100);
    EXPECT_EQ(changes, 0) << "joining the chain reports nothing";
    ASSERT_TRUE(SetClipboardText(u"one", false, false));
    Pump(200);
    EXPECT_EQ(changes, 1);
    notifier.SetActive(false);
    EXPECT_FALSE(notifier.InChain());
    ASSERT_TRUE(SetClipboardText(u"two", false, false));
    Pump(200);
    EXPECT_EQ(changes, 1);
}

} // namespace

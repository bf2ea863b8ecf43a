// The editor control and the input method: real compositions through Wine's IMM (inline without
// undo steps, one step for the result, one step per character with UndoCharByChar on the platform
// path), and, through a recording manager where Wine cannot answer, fed sequences (surrounding
// through the input method, the Korean restart), candidate placement in both writing directions,
// the product rules, the caret's look, the composition's token classes, reconversion blocks and the
// document feed.
#include "InputFixture.h"

#include "editor/input/Imm.h"
#include "engine/text/WorkArrays.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Passes every call to the system's manager unless Feed is on; then it answers from its fields as a
// fake input context would. Records candidate placements and reconversion strings either way.
struct TRecordingImm : TImm {
    // Decides what GetContext, KeyboardLayout and Description answer. The calls that take a
    // context go by the handle instead, so a handle fetched in one mode keeps that mode's answers.
    bool Feed = false;
    // An absent key and an empty value differ: the first answers IMM_ERROR_NODATA, the second a
    // length of 0.
    std::map<DWORD, std::vector<uint8_t>> Strings; // GCS_* -> bytes
    LONG Cursor = 0;
    BOOL Open = TRUE;
    String Desc = u"Test IME";
    WORD Language = 0x0411;
    DWORD Major = 10, Minor = 0;
    // Answered for every layout and index, with Feed on or off. Setting it to 0 makes the input
    // method one that cannot take a reconversion string.
    DWORD Property = SCS_CAP_SETRECONVERTSTRING;
    // Grows with every placement, so tests look at the newest entries or compare the size before
    // and after a step.
    std::vector<CANDIDATEFORM> Candidates;
    std::vector<uint8_t> Reconverted;

    // Only a marker that the overrides compare with. It is never dereferenced and must not reach a
    // system call.
    HIMC FakeContext() const { return reinterpret_cast<HIMC>(static_cast<intptr_t>(0x5150)); }
    HIMC GetContext(HWND wnd) override { return Feed ? FakeContext() : TImm::GetContext(wnd); }
    void ReleaseContext(HWND wnd, HIMC context) override
    {
        // The system never handed out the fake handle, so only real ones go back to it.
        if (context != FakeContext())
            TImm::ReleaseContext(wnd, context);
    }
    LONG GetCompositionString(HIMC context, DWORD index, void* buffer, DWORD bytes) override
    {
        if (context != FakeContext())
            return TImm::GetCompositionString(context, index, buffer, bytes);
        // The cursor position comes back as the return value and not through the buffer, so it is
        // answered before the lookup in Strings.
        if (index == GCS_CURSORPOS)
            return Cursor;
        const auto it = Strings.find(index);
        if (it == Strings.end())
            return IMM_ERROR_NODATA;
        // A null buffer is a size query. Otherwise the copy is cut to the smaller of the two
        // sizes, so a short buffer is not overrun.
        if (buffer)
            std::memcpy(buffer, it->second.data(), std::min<size_t>(bytes, it->second.size()));
        // The full size in bytes, even when the copy was cut short.
        return static_cast<LONG>(it->second.size());
    }
    BOOL SetCompositionString(HIMC context, DWORD index, const void* comp, DWORD bytes) override
    {
        // Caught before the context is looked at, so a reconversion string is recorded and never
        // reaches the system, not even with a real context.
        if (index == SCS_SETRECONVERTSTRING) {
            Reconverted.assign(static_cast<const uint8_t*>(comp), static_cast<const uint8_t*>(comp) + bytes);
            return TRUE;
        }
        return context == FakeContext() ? TRUE : TImm::SetCompositionString(context, index, comp, bytes);
    }
    BOOL SetCandidateWindow(HIMC context, CANDIDATEFORM* form) override
    {
        // Copied before the call is passed on, since the form belongs to the caller.
        Candidates.push_back(*form);
        return context == FakeContext() ? TRUE : TImm::SetCandidateWindow(context, form);
    }
    BOOL GetOpenStatus(HIMC context) override { return context == FakeContext() ? Open : TImm::GetOpenStatus(context); }
    DWORD GetProperty(HKL, DWORD) override { return Property; }
    HKL KeyboardLayout() override
    {
        // A layout handle carries the language identifier in its low word, and here in the high
        // word too: 0x0411 gives 0x04110411.
        return Feed ? reinterpret_cast<HKL>(static_cast<uintptr_t>(Language) | (static_cast<uintptr_t>(Language) << 16))
                    : TImm::KeyboardLayout();
    }
    String Description(HKL layout) override { return Feed ? Desc : TImm::Description(layout); }
    void SystemVersion(DWORD& major, DWORD& minor) override
    {
        // Taken from the fields whether Feed is on or off, so the product rules see the version
        // the test chose and not that of the machine.
        major = Major;
        minor = Minor;
    }

    void Put(DWORD index, const String& text)
    {
        // The input method counts in bytes, two for each UTF-16 unit: four characters of kana make
        // 8.
        std::vector<uint8_t> bytes(text.size() * 2);
        std::memcpy(bytes.data(), text.data(), bytes.size());
        // Stored without a terminator, as the length travels in the return value. Empty text
        // leaves the key present with no bytes.
        Strings[index] = bytes;
    }
};

// Puts Recorder between the view and the system's input method for the length of each test. Tests
// either drive the real input context and pump until its messages arrive, or turn Feed on, fill
// Recorder and send the WM_IME messages themselves.
class ImeTest : public InputFixture {
protected:
    // The input method never uses the clipboard, and the program runs beside the programs that hold it.
    ImeTest() { StartWithEmptyClipboard = false; }
    void SetUp() override
    {
        InputFixture::SetUp();
        Apply();
        // Installed before the view gets the focus, so whatever the view asks the input method on
        // that occasion already goes through the recorder.
        SetImm(&Recorder);
        ::SetForegroundWindow(Host->Handle());
        ::SetFocus(View->Handle());
        Pump(50);
    }
    void TearDown() override
    {
        // Recorder is a member of this fixture, so the view's side must let go of it before the
        // fixture is destroyed.
        SetImm(nullptr);
        InputFixture::TearDown();
    }
    // Returns only after the window procedure has handled the message, so fed tests can check the
    // view at once without pumping.
    LRESULT Send(UINT msg, WPARAM w, LPARAM l) { return ::SendMessageW(View->Handle(), msg, w, l); }
    // A composition step of the fed input method: its string, cursor and attributes, then the message.
    void Compose(const String& text, LONG cursor, std::vector<uint8_t> attributes = {})
    {
        Recorder.Put(GCS_COMPSTR, text);
        Recorder.Cursor = cursor;
        // One attribute for each UTF-16 unit, not for each byte. Zero marks plain input that is
        // not converted yet.
        if (attributes.empty())
            attributes.assign(text.size(), 0);
        Recorder.Strings[GCS_COMPATTR] = attributes;
        // The flags only announce what changed. The view fetches the data through Recorder while
        // it handles this, so all of it must be in place before.
        Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPATTR);
    }
    void Result(const String& text)
    {
        Recorder.Put(GCS_RESULTSTR, text);
        // A finished result leaves nothing being composed. The key stays with an empty value, so a
        // query answers 0 and not IMM_ERROR_NODATA.
        Recorder.Put(GCS_COMPSTR, String());
        Send(WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    }
    // Counts by undoing everything and then redoing it, so the document ends as it began. Call
    // ClearUndo before the action under test, or older steps are counted too.
    int UndoSteps()
    {
        int steps = 0;
        const String text = View->GetText();
        // The limit ends the loop if undoing never runs out. A result of 50 therefore means 50 or
        // more.
        while (View->GetCanUndo() && steps < 50) {
            View->Undo();
            ++steps;
        }
        for (int i = 0; i < steps; ++i)
            View->Redo();
        EXPECT_EQ(View->GetText(), text);
        return steps;
    }

    // Each test gets its own fixture object, so the recorded lists and fed strings start afresh.
    TRecordingImm Recorder;
};

// Feed stays off, so the composition is Wine's own while the recorder still notes the candidate
// placements. Four characters go in at offset 1 of "abc", which puts the caret at 5 once they are
// committed.
TEST_F(ImeTest, RealCompositionIsInlineWithoutUndoAndItsResultIsOneStep)
{
    View->SetText(u"abc");
    View->SetSelStart(1);
    View->ClearUndo();
    const ScopedInputContext context(View->Handle());
    ASSERT_NE(context.Get(), nullptr);
    const wchar_t text[] = L"にほんご";
    // The length is in bytes without the terminator: four UTF-16 units make 8. The cast is there
    // because the function takes a pointer to non-const.
    ASSERT_TRUE(::ImmSetCompositionStringW(context.Get(), SCS_SETSTR, const_cast<wchar_t*>(text), 8, nullptr, 0));
    // The messages may come late, so the wait is on the state and not on a fixed time. On a
    // timeout the next check reports the failure.
    PumpUntil([&] { return View->ImeComposing(); });
    EXPECT_TRUE(View->ImeComposing());
    EXPECT_EQ(View->GetText(), U("aにほんごbc")) << "the composed text stands in the document";
    EXPECT_FALSE(View->GetCanUndo()) << "composing records no undo step";
    // Must stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(Recorder.Candidates.empty());
    const TPoint below = View->GetCaretPoint();
    EXPECT_EQ(Recorder.Candidates.back().dwStyle, static_cast<DWORD>(CFS_EXCLUDE));
    EXPECT_EQ(Recorder.Candidates.back().rcArea.left, below.X) << "the candidate window goes below the caret";
    EXPECT_EQ(Recorder.Candidates.back().rcArea.top, below.Y);
    // With VESK_IME_HOLD_MS set, the composition stays on the screen that long (for a screenshot).
    if (const char* hold = std::getenv("VESK_IME_HOLD_MS")) {
        View->Invalidate();
        Pump(std::atoi(hold));
    }

    ASSERT_TRUE(::ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    PumpUntil([&] { return !View->ImeComposing(); });
    EXPECT_FALSE(View->ImeComposing());
    EXPECT_EQ(View->GetText(), U("aにほんごbc"));
    EXPECT_EQ(View->GetSelStart(), 5);
    // UndoSteps redoes what it undid, so the result is in the document again and the Undo below
    // takes it out.
    EXPECT_EQ(UndoSteps(), 1) << "the result is typed as one step";
    View->Undo();
    EXPECT_EQ(View->GetText(), u"abc");

    // Cancelled by the user: the line gets its text back, nothing to undo (Wine's input method ends
    // the composition without emptying it first).
    View->ClearUndo();
    ASSERT_TRUE(::ImmSetCompositionStringW(context.Get(), SCS_SETSTR, const_cast<wchar_t*>(text), 8, nullptr, 0));
    PumpUntil([&] { return View->ImeComposing(); });
    ASSERT_TRUE(::ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0));
    PumpUntil([&] { return !View->ImeComposing(); });
    EXPECT_EQ(View->GetText(), u"abc");
    EXPECT_FALSE(View->GetCanUndo());
}

// Each case opens a real composition, changes the layout under it and expects the composed text to
// stay as typed text. The text must be the same before and after, so the undo step is what tells a
// commit from a composition left open.
TEST_F(ImeTest, ChangingTheWrapCommitsAnOpenCompositionFirst)
{
    const struct {
        const char* Name;
        TWrapMode Before; // laid out in this mode before the composition starts
        // A plain function pointer, so the lambdas below cannot capture anything and get the view
        // as their argument.
        void (*Change)(TNotePad&);
    } cases[] = {
        {"the wrap mode", TWrapMode::None, [](TNotePad& v) { v.SetWrapMode(TWrapMode::Columns); }},
        {"the wrap width", TWrapMode::None, [](TNotePad& v) { v.SetMaxLineLength(v.FixedWrapWidth() + 10); }},
        {"a re-wrap at a new window width", TWrapMode::Window, [](TNotePad& v) {
             v.SetBounds(v.Left(), v.Top(), v.Width() - 80, v.Height());
             (void)v.UpdateWordWrap();
         }},
    };
    const ScopedInputContext context(View->Handle());
    ASSERT_NE(context.Get(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Gives every case the same starting width. The last one takes 80 off it, from 400 to 320,
        // to force a new wrap.
        View->SetBounds(View->Left(), View->Top(), 400, View->Height());
        View->SetWrapMode(c.Before);
        View->SetText(u"abc");
        Layout();
        View->SetSelStart(1);
        // With the history empty here, an undo step found at the end can only come from the
        // commit.
        View->ClearUndo();
        const wchar_t text[] = L"にほんご";
        ASSERT_TRUE(::ImmSetCompositionStringW(context.Get(), SCS_SETSTR, const_cast<wchar_t*>(text), 8, nullptr, 0));
        // Without an open composition the change below would prove nothing, so the case stops
        // here.
        ASSERT_TRUE(PumpUntil([&] { return View->ImeComposing(); }));
        c.Change(*View);
        EXPECT_TRUE(PumpUntil([&] { return !View->ImeComposing(); })) << "the composition is over";
        EXPECT_EQ(View->GetText(), U("aにほんごbc"));
        EXPECT_TRUE(View->GetCanUndo()) << "committed as typed text, not left as a composition";
    }
}

TEST_F(ImeTest, PlatformCompositionTypesEachCharacterWithUndoCharByChar)
{
    Apply([](TNotePadOptions& o) { o.UndoCharByChar = true; });
    // Selects the platform path, where the document stays untouched until the result arrives.
    View->SetImeTrueInline(false);
    View->SetText(u"");
    View->ClearUndo();
    const ScopedInputContext context(View->Handle());
    const wchar_t text[] = L"かなX";
    ASSERT_TRUE(::ImmSetCompositionStringW(context.Get(), SCS_SETSTR, const_cast<wchar_t*>(text), 6, nullptr, 0));
    // Nothing in the document is expected to change, so there is no state to wait for and a fixed
    // time has to do.
    Pump(50);
    EXPECT_EQ(View->GetText(), u"") << "the input method shows the composition itself";
    ASSERT_TRUE(::ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    // Holds as soon as the first character is in. PumpUntil then serves messages a little longer,
    // which lets the remaining characters arrive.
    PumpUntil([&] { return !View->GetText().empty(); });
    EXPECT_EQ(View->GetText(), U("かなX"));
    EXPECT_EQ(UndoSteps(), 3);
}

TEST_F(ImeTest, FedSequencesSurroundThroughTheImeAndRestartKoreanSyllables)
{
    Recorder.Feed = true;
    Apply([](TNotePadOptions& o) { o.AutoSurround = true; });
    View->SetText(u"a word here");
    // Start and length: offsets 2 to 6, which is "word".
    View->Select(2, 4);
    View->ClearUndo();
    Send(WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_EQ(View->GetText(), u"a  here") << "composing with a selection deletes it at once";
    EXPECT_TRUE(View->ImeSurround);
    Compose(U("（"), 1);
    EXPECT_EQ(View->GetText(), U("a （ here"));
    // The result is an opening bracket, so the word deleted at the start comes back between the
    // pair instead of being lost.
    Result(U("（"));
    Send(WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_EQ(View->GetText(), U("a （word） here")) << "an opening bracket surrounds the restored selection";
    EXPECT_EQ(View->GetSelText(), u"word");

    // A result while nothing is composed is ignored.
    Result(u"zz");
    EXPECT_EQ(View->GetText(), U("a （word） here"));

    // Korean: each finished syllable starts the next composition at once.
    Recorder.Language = 0x0412;
    View->SetText(u"");
    Send(WM_IME_STARTCOMPOSITION, 0, 0);
    // Fed without Compose, so that the message announces the string alone, with neither cursor nor
    // attributes.
    Recorder.Put(GCS_COMPSTR, U("한"));
    Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    EXPECT_EQ(View->GetTextService().CursorPos, 1);
    Result(U("한"));
    EXPECT_EQ(View->GetText(), U("한"));
    // No new WM_IME_STARTCOMPOSITION was sent: the view went on composing by itself after the
    // result.
    EXPECT_TRUE(View->GetTextService().Composing) << "the next syllable is being composed";
    Recorder.Put(GCS_COMPSTR, U("ㄱ"));
    Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    EXPECT_EQ(View->GetText(), U("한ㄱ"));
    Send(WM_IME_COMPOSITION, 0, 0); // neither string: the composition is dropped
    EXPECT_EQ(View->GetText(), U("한"));
    Send(WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_TRUE(View->GetTextService().Composing) << "without a composition the Korean end restarts";
}

TEST_F(ImeTest, CandidateWindowFollowsTheCaretInBothDirectionsAndTheClauseWhenAsked)
{
    Recorder.Feed = true;
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        View->SetVertical(vertical);
        Layout();
        View->SetText(u"some text");
        View->SetSelStart(5);
        // Only placements made in this direction may count below.
        Recorder.Candidates.clear();
        Send(WM_IME_STARTCOMPOSITION, 0, 0);
        // Each update places the window at the caret it finds, then rewrites the line.
        const TPoint p = View->GetCaretPoint();
        Compose(U("へんかん"), 4);
        // One update places the window twice, first as a point and then as an area to keep clear,
        // and the indexing below needs both.
        ASSERT_GE(Recorder.Candidates.size(), 2u);
        // These references point into the vector and hold only until the next placement is added,
        // so they are used up before Result is sent.
        const CANDIDATEFORM& point = Recorder.Candidates[Recorder.Candidates.size() - 2];
        const CANDIDATEFORM& exclude = Recorder.Candidates.back();
        EXPECT_EQ(point.dwStyle, static_cast<DWORD>(CFS_POINT));
        EXPECT_EQ(point.ptCurrentPos.x, p.X);
        EXPECT_EQ(point.ptCurrentPos.y, p.Y);
        EXPECT_EQ(exclude.dwStyle, static_cast<DWORD>(CFS_EXCLUDE));
        EXPECT_EQ(exclude.rcArea.right - exclude.rcArea.left, 1);
        Result(U("変換"));
        Send(WM_IME_ENDCOMPOSITION, 0, 0);
    }
    View->SetVertical(false);
    Layout();

    // With ImeCandidatePos the caret, and with it the window, sits after the clause being converted.
    View->SetText(u"");
    View->ImeCandidatePos = true;
    Send(WM_IME_STARTCOMPOSITION, 0, 0);
    // The attributes mark the first two characters as the converted clause being worked on and the
    // other two as converted. The caret thus goes to 2 although the input method's cursor is at 4.
    Compose(U("変換する"), 4, {1, 1, 2, 2});
    EXPECT_EQ(View->GetSelStart(), 2);
    Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR); // the next update places the window at that caret
    EXPECT_EQ(Recorder.Candidates[Recorder.Candidates.size() - 2].ptCurrentPos.x, View->GetCaretPoint().X);
    View->ImeCandidatePos = false;
    Compose(U("変換する"), 4, {1, 1, 2, 2});
    EXPECT_EQ(View->GetSelStart(), 4) << "off: the caret stays at the input method's cursor";
}

// Sends the same notification under different descriptions and system versions, and tells from the
// return value which way it went. One description appears twice with different versions, so both
// decide.
TEST_F(ImeTest, ProductRulesAnswerTheCandidateListByDescription)
{
    Recorder.Feed = true;
    View->SetText(u"x");
    struct Case {
        const char16_t* description;
        DWORD major, minor;
        // True when the notification goes on to the default window procedure, false when the view
        // answers it itself.
        bool passedOn;
    };
    const Case cases[] = {
        {u"Microsoft IME", 10, 0, true},         {u"ATOK 2017", 10, 0, true},
        {u"Google Japanese Input", 6, 1, true}, {u"Google Japanese Input", 10, 0, false},
        {u"Some Input", 10, 0, false},
    };
    for (const Case& c : cases) {
        Recorder.Desc = c.description;
        Recorder.Major = c.major;
        Recorder.Minor = c.minor;
        Send(WM_IME_STARTCOMPOSITION, 0, 0);
        const size_t before = Recorder.Candidates.size();
        // Each bit of the last argument names a candidate list; 1 is the first.
        const LRESULT result = Send(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
        // The point and the area, as for a composition update.
        EXPECT_EQ(Recorder.Candidates.size(), before + 2) << "placed either way";
        // The default window procedure answers 0 here; the placement answers TRUE.
        EXPECT_EQ(result, c.passedOn ? 0 : 1) << StringToUtf8(c.description) << " " << c.major;
        Send(WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

TEST_F(ImeTest, TheOpenStatusChangesTheCaretsLookAndIsReported)
{
    // A white background makes the stored mask easy to check: 0xFFFFFF xor 0xFFFFFF is 0, and xor
    // 0x0000FF leaves the colour itself.
    Apply([](TNotePadOptions& o) {
        o.ImeCaretColor = 0x0000FF;
        o.ImeCaretWidth = 4;
        o.CaretWidth = 1;
        o.General.BackColor = 0xFFFFFF;
    });
    int changed = 0;
    View->OnChanged = [&](TNotePadView&) { ++changed; };
    // Wine's input method tells the window of its open status as Windows does.
    View->SetImeOpen(true);
    Pump(50);
    EXPECT_TRUE(View->ImeOpen);
    // At least one, since the number of notifications for a single switch is not fixed here.
    EXPECT_GE(changed, 1) << "the window hears of the state";
    EXPECT_EQ(View->CaretWidthSetting, 4);
    EXPECT_EQ(View->CaretColorSetting, static_cast<TColor>(0x0000FF))
        << "stored as a mask: background xor white xor the colour";
    View->SetImeOpen(false);
    Pump(50);
    EXPECT_FALSE(View->ImeOpen);
    EXPECT_EQ(View->CaretWidthSetting, 1);
    EXPECT_EQ(View->CaretColorSetting, clNone);
}

TEST_F(ImeTest, CompositionClassesAreWrittenIntoTheRowsTokens)
{
    Recorder.Feed = true;
    Apply([](TNotePadOptions& o) { o.Selection = {0xFFFFFF, 0x800000, 0}; });
    View->SetText(u"ab");
    View->SetSelStart(1);
    Send(WM_IME_STARTCOMPOSITION, 0, 0);
    // Four different attributes, one for each character, so that each class can be told apart in
    // the row.
    Compose(u"wxyz", 4, {0, 1, 3, 4});
    ASSERT_EQ(View->GetText(), u"awxyzb");
    // Cleared so that everything found in the buffers afterwards was written by PaintComposition
    // and not by an earlier paint.
    std::fill(TokenBuffer.begin(), TokenBuffer.end(), char16_t{0});
    std::fill(MarkBuffer.begin(), MarkBuffer.end(), char16_t{0});
    View->PaintComposition(0);
    // The class is 70 plus the attribute: 0, 1, 3 and 4 give 70, 71, 73 and 74 in columns 1 to 4.
    // The "a" and "b" around them stay 0.
    EXPECT_EQ(std::vector<char16_t>(TokenBuffer.begin(), TokenBuffer.begin() + 6),
              (std::vector<char16_t>{0, 70, 71, 73, 74, 0}));
    EXPECT_EQ(MarkBuffer[3] & 0x20, 0x20) << "a target not yet converted shows as selected";
    EXPECT_EQ(MarkBuffer[2] & 0x20, 0);
    PaintNow(); // the painted row carries the classes without harm
    Result(u"wxyz");
    Send(WM_IME_ENDCOMPOSITION, 0, 0);
    // The classes from before would otherwise still stand in the buffer and hide the result of the
    // call.
    std::fill(TokenBuffer.begin(), TokenBuffer.end(), char16_t{0});
    View->PaintComposition(0);
    EXPECT_EQ(TokenBuffer[1], 0) << "no composition, no classes";
}

// Plays the input method's side of the exchange: ask for the size, offer a buffer, read the block,
// then confirm a part of it. The second half goes the other way, with the view handing its
// selection over through SetCompositionString.
TEST_F(ImeTest, ReconversionOffersTheLineAndConfirmsTheChosenPart)
{
    Recorder.Feed = true;
    View->SetText(U("前の行\n今日は晴れ\n次"));
    View->SetSelStart(4 + 2); // after "今日"
    // A null pointer asks for the size only.
    const LRESULT size = Send(WM_IME_REQUEST, IMR_RECONVERTSTRING, 0);
    // The block starts with eight 32-bit fields, 32 bytes. Five characters and the NUL add 12,
    // which makes 44.
    ASSERT_EQ(size, 32 + 6 * 2) << "the whole logical line and a NUL";
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    const DWORD room = static_cast<DWORD>(size);
    // The first field tells the view how much room the buffer has, so it must be set before the
    // request.
    std::memcpy(buffer.data(), &room, 4);
    EXPECT_EQ(Send(WM_IME_REQUEST, IMR_RECONVERTSTRING, reinterpret_cast<LPARAM>(buffer.data())), size);
    RECONVERTSTRING block{};
    std::memcpy(&block, buffer.data(), sizeof(block));
    // Lengths count characters while offsets count bytes: 5 characters here, but the caret after
    // two of them is at byte 4.
    EXPECT_EQ(block.dwStrLen, 5u);
    EXPECT_EQ(block.dwStrOffset, 32u);
    EXPECT_EQ(block.dwCompStrOffset, 4u) << "the caret's column in bytes";
    EXPECT_EQ(block.dwCompStrLen, 0u) << "an empty target at the caret";
    EXPECT_EQ(block.dwTargetStrOffset, 4u);
    // Reads up to the NUL, so this also checks that the text was terminated.
    EXPECT_EQ(String(reinterpret_cast<const char16_t*>(buffer.data() + 32)), U("今日は晴れ"));

    // A buffer smaller than the block is not written past.
    std::vector<uint8_t> small(40, 0xAB);
    // Less than the 44 bytes needed, and less than the vector really holds, so a write past the
    // announced room lands in bytes that can be checked.
    const DWORD tooSmall = 36;
    std::memcpy(small.data(), &tooSmall, 4);
    EXPECT_EQ(Send(WM_IME_REQUEST, IMR_RECONVERTSTRING, reinterpret_cast<LPARAM>(small.data())), 0);
    EXPECT_EQ(small[39], 0xAB);

    // The input method chose "晴れ": it is selected, the caret at its start.
    block.dwCompStrOffset = 3 * 2;
    // Characters again, while the offset above is in bytes: byte 6 is column 3, so columns 3 and 4
    // are chosen.
    block.dwCompStrLen = 2;
    EXPECT_EQ(Send(WM_IME_REQUEST, IMR_CONFIRMRECONVERTSTRING, reinterpret_cast<LPARAM>(&block)), 1);
    EXPECT_EQ(View->GetSelText(), U("晴れ"));
    EXPECT_LT(View->Strings().GetCaretOffset(), View->Strings().GetAnchorOffset());

    // Reconvert hands the selection over; across a line break it does nothing.
    View->Select(4, 2);
    View->Reconvert();
    // Two characters and the NUL after the 32 bytes of fields, 38 in all.
    ASSERT_EQ(Recorder.Reconverted.size(), 32u + 3 * 2);
    uint32_t h[8];
    std::memcpy(h, Recorder.Reconverted.data(), sizeof(h));
    // In order: size 38, version 0, text length 2 at offset 32, then the composition and the
    // target, each of length 2 at offset 0. The whole selection is thus offered for conversion.
    EXPECT_EQ(std::vector<uint32_t>(h, h + 8), (std::vector<uint32_t>{38, 0, 2, 32, 2, 0, 2, 0}));
    Recorder.Reconverted.clear();
    // Offsets 1 to 6 run over the line break at offset 3.
    View->Select(1, 5);
    View->Reconvert();
    EXPECT_TRUE(Recorder.Reconverted.empty());
    View->Select(4, 2);
    // The selection is the one that was handed over before, so the missing capability is the only
    // reason for nothing to arrive.
    Recorder.Property = 0;
    View->Reconvert();
    EXPECT_TRUE(Recorder.Reconverted.empty()) << "the input method cannot reconvert";
}

// The block holds the line with the composed text put in at the caret, although on this path the
// document itself does not contain it.
TEST_F(ImeTest, DocumentFeedOffersTheTextAroundTheCaretWithTheComposition)
{
    Recorder.Feed = true;
    View->SetImeTrueInline(false);
    View->SetText(U("今日は晴れ"));
    View->SetSelStart(3);
    Recorder.Put(GCS_COMPSTR, U("とても"));
    const LRESULT size = Send(WM_IME_REQUEST, IMR_DOCUMENTFEED, 0);
    // Five characters of the line, three being composed and the NUL make 9, so 32 + 18 = 50 bytes.
    ASSERT_EQ(size, 32 + 9 * 2);
    Recorder.Put(GCS_COMPSTR, U("ちがう")); // the fill sees the text of the size query
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    const DWORD room = static_cast<DWORD>(size);
    std::memcpy(buffer.data(), &room, 4);
    ASSERT_EQ(Send(WM_IME_REQUEST, IMR_DOCUMENTFEED, reinterpret_cast<LPARAM>(buffer.data())), size);
    RECONVERTSTRING block{};
    std::memcpy(&block, buffer.data(), sizeof(block));
    EXPECT_EQ(String(reinterpret_cast<const char16_t*>(buffer.data() + 32)), U("今日はとても晴れ"));
    // The composition starts after three characters, at byte 6, and its length is 3 characters.
    EXPECT_EQ(block.dwCompStrOffset, 6u);
    EXPECT_EQ(block.dwCompStrLen, 3u);
    // The string read this time has three characters too, so the size is 50 again.
    EXPECT_EQ(Send(WM_IME_REQUEST, IMR_DOCUMENTFEED, 0), 32 + 9 * 2) << "emptied after the fill: read anew";
}

} // namespace

// The find and replace dialogs and the Search commands under Wine, in a real editor window with a real
// document: typed text searched once after the incremental timer, find next wrapping with its message,
// replace all through a long document undone in one step, the histories, the dialogs' option rules,
// the commands of the Search menu and the multi-cursor match commands.
#include "app/document/EditorForm.h"

#include "app/document/SearchTexts.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FindDialogs.h"
#include "app/window/ReplaceForm.h"
#include "app/window/SearchDialogTexts.h"
#include "base/Format.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBoxFx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/StatusBar.h"
#include "framework/ShortCuts.h"
#include "framework/Timer.h"

#include "SearchDialogBoxes.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#undef FindText
#undef ReplaceText

namespace {

// Types text into a window as the keyboard would: one WM_CHAR per character, queued at once.
void Type(HWND edit, const String& text)
{
    for (char16_t c : text)
        ::PostMessageW(edit, WM_CHAR, c, 1);
}

// A click on a dialog button as the user makes it (the button tells its parent).
void Click(TButton& button) { ::SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

class SearchCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramLists();
        SetSettingsFilePath(u""); // nothing read or written
        MainState = &State;
        State.Settings.Options.TrayIcon = true; // the last window closing does not end the program
        Windows = std::make_unique<TEditorWindows>();
        Doc = Windows->Open(nullptr, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        ASSERT_NE(Doc, nullptr);
        Window = Windows->WindowOfDocument(Doc);
        ASSERT_NE(Window, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return !Window->IsInitializing(); }));
        Pad = Doc->NotePad;
        Questions.clear();
        Addresses.clear();
        AskSearchQuestion = [this](const String& question) {
            Questions.push_back(question);
            return Answer;
        };
        OpenWebAddress = [this](const String& address) { Addresses.push_back(address); };
    }

    void TearDown() override
    {
        for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
            window->CloseByProgram();
        PumpUntil([] { return ChildForms->Count() == 0; });
        Windows.reset();
        MainState = nullptr;
    }

    void Load(const String& text)
    {
        Pad->LoadText(text);
        Pad->SetSelStart(0);
    }
    TFindForm& OpenFind()
    {
        Window->Action(u"SearchFindAction")->Execute();
        EXPECT_NE(Window->FindDialogs().FindForm(), nullptr);
        return *Window->FindDialogs().FindForm();
    }
    TReplaceForm& OpenReplace()
    {
        Window->Action(u"SearchReplaceAction")->Execute();
        EXPECT_NE(Window->FindDialogs().ReplaceForm(), nullptr);
        return *Window->FindDialogs().ReplaceForm();
    }
    String Panel0() { return Window->StatusBar()->Panels()[0].Text(); }

    TMainState State;
    TSearchSettings& O = State.Settings.Search;
    std::unique_ptr<TEditorWindows> Windows;
    TEditorForm* Doc = nullptr;
    TChildForm* Window = nullptr;
    TNotePad* Pad = nullptr;
    bool Answer = true;
    std::vector<String> Questions;
    std::vector<String> Addresses;
};

TEST_F(SearchCommandsTest, TypingWithIncrementalSearchFindsOnceAfterTheTimer)
{
    Load(u"alpha beta gamma beta\n");
    O.FindIncremental = true;
    O.FindInit = 3; // the last value: empty
    TFindForm& dialog = OpenFind();
    EXPECT_TRUE(dialog.FindIncrementalCheckBox->Checked());
    Window->MacroRecorder().Start();
    Type(FindBoxEdit(dialog), u"beta");
    ASSERT_TRUE(PumpUntil([&] { return Pad->GetSelLength() != 0; })) << "the timer searched";
    EXPECT_EQ(Pad->GetSelText(), u"beta");
    EXPECT_EQ(std::min(Pad->GetSelStart(), Pad->GetSelStart() + Pad->GetSelLength()), 6);
    EXPECT_FALSE(dialog.FindTimer->Enabled()) << "the timer stopped: no second search follows";
    String quick, file;
    Window->MacroRecorder().Stop(quick, file);
    EXPECT_EQ(quick.rfind(uR"(document.selection.Find("beta", )", 0), 0u) << StringToUtf8(quick);
    EXPECT_EQ(quick.find(u"\r\n"), quick.size() - 2) << "four typed characters, one search";
    EXPECT_EQ(O.FindText, u"beta");
    EXPECT_EQ(O.FindList.Count(), 0) << "incremental searches enter no history";
    EXPECT_EQ(State.FindDirection, 2);
    EXPECT_TRUE(Window->FindDialogs().LastFindIncremental());

    // Emptying the box clears the highlight instead of searching.
    dialog.SetFindBoxText(u"");
    dialog.FindIncrementalAction->Execute();
    EXPECT_EQ(Pad->SearchText(), u"");
}

TEST_F(SearchCommandsTest, FindNextWrapsWithItsMessageAndRepeatsEnterTheHistoryOnce)
{
    Load(u"one two one\n");
    O.FindAround = true;
    O.FindInit = 3;
    TFindForm& dialog = OpenFind();
    dialog.SetFindBoxText(u"one");
    Pad->SetSelStart(9);
    Click(*dialog.FindNextButton);
    EXPECT_EQ(Pad->GetSelText(), u"one");
    EXPECT_EQ(std::min(Pad->GetSelStart(), Pad->GetSelStart() + Pad->GetSelLength()), 0) << "wrapped to the start";
    EXPECT_EQ(Panel0(), SearchTexts::SearchedToEnd);
    Click(*dialog.FindNextButton);
    EXPECT_EQ(std::min(Pad->GetSelStart(), Pad->GetSelStart() + Pad->GetSelLength()), 8);
    ASSERT_EQ(O.FindList.Count(), 1) << "a repeated search adds one entry";
    EXPECT_EQ(O.FindList[0], u"one");
    EXPECT_EQ(FindBoxItemCount(dialog), 1) << "the box shows the history";
    EXPECT_EQ(dialog.FindBoxText(), u"one") << "refilling the history keeps the text";
    EXPECT_EQ(::GetWindowTextLengthW(FindBoxEdit(dialog)), 3) << "also in the edit window";

    // Enter or F3 in the box (the focus stays there) selects the whole find text again.
    dialog.FocusFindBox();
    ASSERT_TRUE(PumpUntil([&] { return dialog.FindBoxFocused(); }));
    SelectInFindBox(dialog, 1, 2);
    dialog.FindNextAction->Execute();
    int start = 0, end = 0;
    FindBoxSelection(dialog, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);

    // Find previous by its button direction; the window's own find next repeats and records.
    Click(*dialog.FindPrevButton);
    EXPECT_EQ(State.FindDirection, 0);
    Window->MacroRecorder().Start();
    Window->Action(u"SearchNextAction")->Execute();
    String quick, file;
    Window->MacroRecorder().Stop(quick, file);
    EXPECT_EQ(quick, String(SearchDialogTexts::FindRepeatNext) + u"\r\n");
    EXPECT_EQ(O.FindList.Count(), 1);
}

TEST_F(SearchCommandsTest, ReplaceAllThroughTheDialogUndoesInOneStep)
{
    String text;
    for (int i = 0; i < 10000; ++i)
        text += i % 3 == 0 ? u"the old word, old again\n" : u"nothing here\n";
    Load(text);
    for (int32_t line : {1, 4999, 9998})
        Pad->AddBookmark(line);
    O.FindInit = 3;
    TReplaceForm& dialog = OpenReplace();
    dialog.SetFindBoxText(u"old");
    dialog.SetReplaceBoxText(u"new\nline");
    EXPECT_FALSE(dialog.FindReplaceSelOnlyCheckBox->Checked());
    Click(*dialog.ReplaceAllButton);
    const String changed = Pad->Strings().GetBufferText();
    EXPECT_EQ(changed.find(u"old"), String::npos) << "every match changed";
    EXPECT_EQ(Pad->Strings().GetCount(), 10001 + 2 * 3334);
    EXPECT_EQ(Pad->Strings().GetMarkedLines(), (std::vector<int32_t>{1 + 2, 4999 + 2 * 1667, 9998 + 2 * 3333}));
    EXPECT_TRUE(Pad->Strings().IsUnsavedChange(0));
    EXPECT_EQ(Panel0(), Format(SearchTexts::ReplacedCount, {u"6,668"}));
    EXPECT_EQ(O.ReplaceText, u"new\nline");
    EXPECT_EQ(O.ReplaceList.Count(), 1);
    EXPECT_TRUE(Pad->Undo());
    EXPECT_EQ(Pad->Strings().GetBufferText(), text) << "one undo restores the text";
    EXPECT_EQ(Pad->Strings().GetMarkedLines(), (std::vector<int32_t>{1, 4999, 9998}));
    EXPECT_FALSE(Pad->Strings().IsUnsavedChange(0)) << "and the change marks";
    EXPECT_FALSE(Pad->GetCanUndo());
}

TEST_F(SearchCommandsTest, DialogsSwitchCloseAndKeepTheirOptionRules)
{
    Load(u"first line\nsecond line\n");
    O.FindInit = 3;
    O.FindText = u"line";
    // A selection across lines opens the replace dialog in "selection only", with the one-match
    // commands off; find all and replace all stay.
    Pad->SetSelStart(2);
    Pad->SetSelLength(12);
    TReplaceForm& replace = OpenReplace();
    EXPECT_TRUE(replace.FindReplaceSelOnlyCheckBox->Checked());
    EXPECT_FALSE(replace.FindNextAction->Enabled());
    EXPECT_FALSE(replace.ReplaceAction->Enabled());
    EXPECT_TRUE(replace.ReplaceAllAction->Enabled());
    EXPECT_EQ(replace.FindBoxText(), u"line");

    // Romaji unchecks the other two and disables whole word; unchecking it enables whole word again.
    replace.FindRegExCheckBox->SetChecked(true);
    EXPECT_TRUE(replace.ReplaceRegExAction->Enabled());
    replace.FindMigemoCheckBox->SetChecked(true);
    EXPECT_FALSE(replace.FindRegExCheckBox->Checked());
    EXPECT_FALSE(replace.FindFuzzyCheckBox->Checked());
    EXPECT_FALSE(replace.FindWholeWordCheckBox->Enabled());
    EXPECT_FALSE(replace.ReplaceRegExAction->Enabled());
    replace.FindMigemoCheckBox->SetChecked(false);
    EXPECT_TRUE(replace.FindWholeWordCheckBox->Enabled());

    // Opening the find dialog closes the replace dialog; a selection within one line does not check
    // "selection only" there.
    Pad->SetSelStart(0);
    Pad->SetSelLength(5);
    TFindForm& find = OpenFind();
    EXPECT_EQ(Window->FindDialogs().ReplaceForm(), nullptr);
    EXPECT_FALSE(find.FindReplaceSelOnlyCheckBox->Checked());
    EXPECT_TRUE(find.FindPrevAction->Enabled());
    EXPECT_EQ(find.FindBoxText(), u"line") << "the rule: the last value";
    EXPECT_EQ(Window->SearchDialogs(), std::vector<::TForm*>{&find});

    // Closing with an empty box keeps the find text but stores the options.
    find.SetFindBoxText(u"");
    find.FindMatchCaseCheckBox->SetChecked(true);
    Click(*find.CloseButton);
    EXPECT_EQ(Window->FindDialogs().FindForm(), nullptr);
    EXPECT_EQ(O.FindText, u"line");
    EXPECT_TRUE(O.FindMatchCase);
    EXPECT_TRUE(Window->SearchDialogs().empty());

    // The switch to replace carries the find text over.
    O.FindInit = 4;
    O.FindInitFixed = u"fixed";
    TFindForm& again = OpenFind();
    EXPECT_EQ(again.FindBoxText(), u"fixed");
    again.SetFindBoxText(u"second");
    Click(*again.ReplaceButton);
    EXPECT_EQ(Window->FindDialogs().FindForm(), nullptr);
    ASSERT_NE(Window->FindDialogs().ReplaceForm(), nullptr);
    EXPECT_EQ(Window->FindDialogs().ReplaceForm()->FindBoxText(), u"second");
    EXPECT_EQ(O.FindText, u"second");
}

TEST_F(SearchCommandsTest, DialogKeysAndHistoryBox)
{
    Load(u"text\n");
    for (const char16_t* entry : {u"c", u"b", u"a"})
        AddToRecentList(O.FindList, entry, false);
    TFindForm& dialog = OpenFind();
    // The find commands answer the window's keys; find previous also Shift+Enter; Ctrl+A selects all.
    EXPECT_EQ(dialog.FindNextAction->ShortCut(), Window->Action(u"SearchNextAction")->ShortCut());
    EXPECT_EQ(dialog.FindPrevAction->ShortCut(), Window->Action(u"SearchPrevAction")->ShortCut());
    EXPECT_GE(dialog.FindPrevAction->SecondaryShortCuts.IndexOfShortCut(TextToShortCut(u"Shift+Enter")), 0);
    EXPECT_EQ(dialog.SelectAllAction->ShortCut(), 16449);
    EXPECT_TRUE(dialog.ActionList->ChordsEnabled);
    ASSERT_EQ(FindBoxItemCount(dialog), 3);

    // Up or Down on a closed list opens it; other keys are left alone.
    EXPECT_EQ(FindBoxKeyDown(dialog, VK_DOWN, 0), 0);
    EXPECT_TRUE(FindBoxDroppedDown(dialog));
    EXPECT_EQ(FindBoxKeyDown(dialog, VK_DELETE, 0), VK_DELETE) << "Delete without Alt is the list's";
    // Alt+Delete on the last item deletes it from the box and the history; the new last is selected.
    DropFindBox(dialog, true, 2);
    EXPECT_EQ(FindBoxKeyDown(dialog, VK_DELETE, Shift::ssAlt), 0);
    ASSERT_EQ(O.FindList.Count(), 2);
    EXPECT_EQ(O.FindList[1], u"b");
    EXPECT_EQ(FindBoxItemCount(dialog), 2);
    EXPECT_EQ(FindBoxItemIndex(dialog), 1);
    DropFindBox(dialog, false, -1);

    // Ctrl+A's command selects all of the focused box's text.
    dialog.SetFindBoxText(u"abcdef");
    dialog.FocusFindBox();
    ASSERT_TRUE(PumpUntil([&] { return dialog.FindBoxFocused(); }));
    SelectInFindBox(dialog, 2, 3);
    dialog.SelectAllAction->Execute();
    int start = 0, end = 0;
    FindBoxSelection(dialog, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);

    // Dropped text arrives with LF line breaks; of dropped files a single-line box takes the first.
    DropTextOnFindBox(dialog, L"a\r\nb\rc");
    EXPECT_EQ(dialog.FindBoxText(), u"a\nb\nc");
    DropFilesOnFindBox(dialog, L"C:\\one.txt", L"C:\\two.txt");
    EXPECT_EQ(dialog.FindBoxText(), u"C:\\one.txt");
    O.FindMultiline = true;
    DropFilesOnFindBox(dialog, L"C:\\one.txt", L"C:\\two.txt");
    EXPECT_EQ(dialog.FindBoxText(), u"C:\\one.txt\nC:\\two.txt") << "a multi-line box takes them all";
    O.FindMultiline = false;

    // A typed change with romaji on waits 300 ms, otherwise 100 ms.
    dialog.FindIncrementalCheckBox->SetChecked(true);
    dialog.FindMigemoCheckBox->SetChecked(true);
    dialog.SetFindBoxText(u"");
    Type(FindBoxEdit(dialog), u"x");
    ASSERT_TRUE(PumpUntil([&] { return dialog.FindBoxText() == u"x"; }));
    EXPECT_EQ(dialog.FindTimer->Interval(), 300u);
}

// The replace box reached from the keyboard, as every edit field of a dialog: Tab and its accelerator
// Alt+P select its old text (typing replaces it), and Ctrl+A selects all of it.
TEST_F(SearchCommandsTest, TheReplaceBoxSelectsItsTextWhenReachedFromTheKeyboard)
{
    Load(u"text\n");
    TReplaceForm& dialog = OpenReplace();
    dialog.SetReplaceBoxText(u"old");
    const HWND replaceEdit = ReplaceBoxEdit(dialog);
    ASSERT_NE(replaceEdit, nullptr);
    const auto selection = [&] {
        DWORD start = 0, end = 0;
        ::SendMessageW(replaceEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::pair<int, int>(static_cast<int>(start), static_cast<int>(end));
    };
    const auto fromFindBox = [&](UINT msg, WPARAM key, LPARAM flags) {
        dialog.FocusFindBox();
        ASSERT_TRUE(PumpUntil([&] { return dialog.FindBoxFocused(); }));
        ::SendMessageW(replaceEdit, EM_SETSEL, 1, 1); // the caret where the last edit left it
        ::PostMessageW(::GetFocus(), msg, key, flags);
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == replaceEdit; }));
    };

    fromFindBox(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(selection(), (std::pair<int, int>(0, 3))) << "Tab";
    Type(replaceEdit, u"new");
    ASSERT_TRUE(PumpUntil([&] { return dialog.DialogState().ReplaceText == u"new"; }))
        << StringToUtf8(dialog.DialogState().ReplaceText);

    fromFindBox(WM_SYSCHAR, u'p', LPARAM(1) << 29);
    EXPECT_EQ(selection(), (std::pair<int, int>(0, 3))) << "Alt+P";

    ::SendMessageW(replaceEdit, EM_SETSEL, 1, 2);
    dialog.SelectAllAction->Execute();
    EXPECT_EQ(selection(), (std::pair<int, int>(0, 3))) << "Ctrl+A in the replace box";
}

TEST_F(SearchCommandsTest, ReplaceOneMatchAndTheDialogsPlace)
{
    Load(u"ab1 ab2 ab3\n");
    O.FindInit = 3;
    O.FindAround = false;
    TReplaceForm& dialog = OpenReplace();
    dialog.SetFindBoxText(u"ab(\\d)");
    dialog.SetReplaceBoxText(u"");
    dialog.FindRegExCheckBox->SetChecked(true);
    // The replace box's menu puts a back reference into it.
    dialog.ReplaceRegExMenuItemClick(ReplaceRegExMenuEntries[0]);
    dialog.ReplaceRegExMenuItemClick(ReplaceRegExMenuEntries[9]); // the separator inserts nothing
    EXPECT_EQ(dialog.DialogState().ReplaceText, u"\\1");
    // Each Replace replaces the match at or after the caret and selects the next one.
    Click(*dialog.ReplaceButton);
    EXPECT_EQ(Pad->GetTextLF(), u"1 ab2 ab3\n") << StringToUtf8(Panel0());
    EXPECT_EQ(Pad->GetSelText(), u"ab2");
    Click(*dialog.ReplaceButton);
    EXPECT_EQ(Pad->GetTextLF(), u"1 2 ab3\n");
    EXPECT_TRUE(O.FindRegEx);
    EXPECT_EQ(O.ReplaceText, u"\\1");

    // Closing keeps the place relative to the window; the next dialog opens there.
    dialog.SetBounds(Window->Left() + 30, Window->Top() + 40, dialog.Width() + 50, dialog.Height());
    const int width = dialog.Width();
    Click(*dialog.CloseButton);
    EXPECT_EQ(Window->FindDialogs().ReplaceForm(), nullptr);
    const TDialogPos& pos = State.Settings.Placements.FindFormPos;
    EXPECT_EQ(pos.Left, 30);
    EXPECT_EQ(pos.Top, 40);
    TFindForm& find = OpenFind();
    EXPECT_EQ(find.Left() - Window->Left(), 30) << "the find and replace dialogs share one place";
    EXPECT_EQ(find.Top() - Window->Top(), 40);
    EXPECT_EQ(find.Width(), width);
}

TEST_F(SearchCommandsTest, MenuItemsChangeRulesAndInsertPatterns)
{
    Load(u"alpha beta\n");
    O.FindInit = 3;
    O.FindText = u"last";
    TFindForm& dialog = OpenFind();
    // Choosing the fixed-value rule stores the box's text; another rule sets the box at once.
    dialog.SetFindBoxText(u"kept");
    dialog.RegExMenuItemClick(RegExMenuEntries[4]);
    EXPECT_EQ(O.FindInit, 4);
    EXPECT_EQ(O.FindInitFixed, u"kept");
    Pad->SetSelStart(7); // inside "beta"
    dialog.RegExMenuItemClick(RegExMenuEntries[2]);
    EXPECT_EQ(O.FindInit, 2);
    EXPECT_EQ(dialog.FindBoxText(), u"beta");

    // A pattern replaces the box's selection.
    dialog.SetFindBoxText(u"a123b");
    SelectInFindBox(dialog, 1, 4);
    dialog.RegExMenuItemClick(RegExMenuEntries[41]);
    EXPECT_EQ(dialog.FindBoxText(), u"a\\db");

    // Multi-line on makes the dialog taller with a memo that keeps the text; off and on again brings
    // back the height it was given.
    const int normal = dialog.Height();
    dialog.RegExMenuItemClick(RegExMenuEntries[6]);
    EXPECT_TRUE(O.FindMultiline);
    EXPECT_TRUE(dialog.Extended());
    EXPECT_EQ(dialog.Height(), normal + ::MulDiv(40, dialog.PixelsPerInch(), 96));
    EXPECT_TRUE(FindBoxMultiline(dialog));
    EXPECT_EQ(dialog.FindBoxText(), u"a\\db");
    dialog.SetBounds(dialog.Left(), dialog.Top(), dialog.Width(), dialog.Height() + 30);
    const int resized = dialog.Height();
    EXPECT_GT(FindBoxMemoHeight(dialog), ::MulDiv(21 + 40, dialog.PixelsPerInch(), 96)) << "the memo takes the extra height";
    dialog.RegExMenuItemClick(RegExMenuEntries[6]);
    EXPECT_EQ(dialog.Height(), normal);
    EXPECT_FALSE(FindBoxMultiline(dialog));
    dialog.RegExMenuItemClick(RegExMenuEntries[6]);
    EXPECT_EQ(dialog.Height(), resized);
}

TEST_F(SearchCommandsTest, SearchMenuCommands)
{
    // Find next with no find text opens the find dialog and records nothing.
    Load(u"Foo foo  bar foo\n");
    Window->MacroRecorder().Start();
    Window->Action(u"SearchNextAction")->Execute();
    EXPECT_NE(Window->FindDialogs().FindForm(), nullptr);
    String quick, file;
    Window->MacroRecorder().Stop(quick, file);
    EXPECT_EQ(quick, u"");
    Window->FindDialogs().FindForm()->Close();

    // Find the selected text: the word at the caret, searched literally although regular
    // expressions are on, which are on again afterwards.
    O.FindRegEx = true;
    O.FindMatchCase = true;
    Pad->SetSelStart(5); // inside the second "foo"
    Window->MacroRecorder().Start();
    Window->Action(u"SearchNextWordAction")->Execute();
    EXPECT_EQ(O.FindText, u"foo");
    EXPECT_EQ(std::min(Pad->GetSelStart(), Pad->GetSelStart() + Pad->GetSelLength()), 13);
    EXPECT_TRUE(O.FindRegEx);
    ASSERT_EQ(O.FindList.Count(), 1);
    // Between two blanks there is no word: nothing happens, nothing is recorded.
    Pad->SetSelStart(8);
    Window->Action(u"SearchPrevWordAction")->Execute();
    EXPECT_EQ(Pad->GetSelLength(), 0);
    // A selection of 8001 characters is not searched.
    Pad->LoadText(String(8001, u'x') + u" x");
    Pad->SetSelStart(0);
    Pad->SetSelLength(8001);
    Window->Action(u"SearchNextWordAction")->Execute();
    EXPECT_EQ(O.FindText, u"foo");
    Window->Action(u"SearchEraseFindHighlightAction")->Execute();
    Window->MacroRecorder().Stop(quick, file);
    EXPECT_EQ(quick, String(SearchDialogTexts::FindRepeatNextWord) + u"\r\n" + SearchDialogTexts::HighlightFindOff + u"\r\n");

    // The web searches send the selection encoded.
    Pad->LoadText(u"a b&c\n");
    Pad->SetSelStart(0);
    Pad->SetSelLength(5);
    Window->Action(u"SearchGoogleAction")->Execute();
    Window->Action(u"SearchWikipediaAction")->Execute();
    ASSERT_EQ(Addresses.size(), 2u);
    EXPECT_EQ(Addresses[0], u"https://www.google.co.jp/search?hl=ja&lr=lang_ja&q=a+b%26c");
    EXPECT_EQ(Addresses[1], u"https://ja.wikipedia.org/wiki/a_b%26c");

    // The Search menu shows the multi-cursor commands only with multiple cursors enabled.
    State.Settings.NotePadOptions.MultiSelectEnabled = false;
    Window->Action(u"SearchAction")->Execute();
    EXPECT_FALSE(Window->Action(u"SearchAddNextMatchAction")->Visible());
    State.Settings.NotePadOptions.MultiSelectEnabled = true;
    Window->Action(u"SearchAction")->Execute();
    EXPECT_TRUE(Window->Action(u"SearchAddNextMatchAction")->Visible());
    EXPECT_TRUE(Window->Action(u"SearchReplaceAction")->Enabled());
}

TEST_F(SearchCommandsTest, FindAllAsksForMultipleCursors)
{
    Load(u"ab ab ab\n");
    State.Settings.NotePadOptions.MultiSelectEnabled = false;
    Window->UpdateEditors(false);
    O.FindInit = 3;
    TFindForm& dialog = OpenFind();
    dialog.SetFindBoxText(u"ab");
    Answer = false;
    Click(*dialog.FindAllButton);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], SearchDialogTexts::EnableMultiCursor);
    EXPECT_FALSE(Pad->IsMultiCursor()) << "No: nothing happens";
    EXPECT_EQ(O.FindText, u"") << "and nothing is stored";
    Answer = true;
    Click(*dialog.FindAllButton);
    EXPECT_TRUE(State.Settings.NotePadOptions.MultiSelectEnabled);
    EXPECT_TRUE(Pad->IsMultiCursor());
    EXPECT_EQ(Pad->Strings().Selections().Count(), 3);
    EXPECT_EQ(O.FindList.Count(), 1);
}

TEST_F(SearchCommandsTest, MultiCursorMatchCommands)
{
    State.Settings.NotePadOptions.MultiSelectEnabled = true;
    Window->UpdateEditors(false);
    Load(u"cat dog cat dog cat\n");
    const auto selections = [this] { return Pad->Strings().Selections().Count(); };
    // With the caret in a word the word itself becomes the selection (one selection is no list);
    // then the next occurrence joins it.
    Pad->SetSelStart(1);
    Window->MacroRecorder().Start();
    Window->Action(u"SearchAddNextMatchAction")->Execute();
    EXPECT_FALSE(Pad->IsMultiCursor());
    EXPECT_EQ(Pad->GetSelText(), u"cat");
    EXPECT_EQ(std::min(Pad->GetSelStart(), Pad->GetSelStart() + Pad->GetSelLength()), 0);
    Window->Action(u"SearchAddNextMatchAction")->Execute();
    EXPECT_EQ(selections(), 2);
    // Skip takes the next occurrence instead of the newest: still two.
    Window->Action(u"SearchSkipCurrentMatchAction")->Execute();
    ASSERT_EQ(selections(), 2);
    const TSelection newest = Pad->Strings().Selections().GetLatest();
    EXPECT_EQ(std::min(newest.Anchor.Offset, newest.Caret.Offset), 16);
    // Undo selection steps back through the sets.
    Window->Action(u"SearchUndoSelectionAction")->Execute();
    EXPECT_EQ(selections(), 2);
    EXPECT_EQ(std::min(Pad->Strings().Selections().GetLatest().Anchor.Offset,
                       Pad->Strings().Selections().GetLatest().Caret.Offset),
              8);
    Window->Action(u"SearchUndoSelectionAction")->Execute();
    EXPECT_LE(selections(), 1);
    String quick, file;
    Window->MacroRecorder().Stop(quick, file);
    EXPECT_NE(quick.find(u"editor.ExecuteCommandByID(2258);"), String::npos);
    EXPECT_NE(quick.find(u"editor.ExecuteCommandByID(2259);"), String::npos);

    // Find all and select picks every occurrence of the word and clears "selection only".
    State.FindReplaceSelOnly = true;
    Pad->SetMultiSelect(false);
    Pad->SetSelStart(5);
    Window->Action(u"SearchFindAllAndSelectAction")->Execute();
    EXPECT_EQ(selections(), 2);
    EXPECT_FALSE(State.FindReplaceSelOnly);

    // Without multiple cursors the commands do nothing.
    State.Settings.NotePadOptions.MultiSelectEnabled = false;
    Pad->SetMultiSelect(false);
    Pad->SetSelStart(1);
    Window->Action(u"SearchAddNextMatchAction")->Execute();
    EXPECT_EQ(Pad->GetSelLength(), 0);
}

// Find all and select with a selection longer than the find box holds: the whole selection is searched,
// but it does not enter the history or the dialog's list (a selected 100 MB document stalled there).
TEST_F(SearchCommandsTest, ASelectionTooLongForTheFindBoxIsSearchedButNotKeptInTheHistory)
{
    State.Settings.NotePadOptions.MultiSelectEnabled = true;
    Window->UpdateEditors(false);
    TFindForm& dialog = OpenFind();
    const struct {
        size_t Length;
        bool Kept;
    } cases[] = {{32767, true}, {32768, false}};
    for (const auto& c : cases) {
        O.FindList.Clear();
        O.FindList.Add(u"earlier");
        const String word = String(c.Length - 1, u'x') + u"y";
        Load(word + u"\n" + word + u"\n");
        Pad->SetMultiSelect(false);
        Pad->SetSelStart(0);
        Pad->SetSelLength(static_cast<int32_t>(c.Length));
        Window->Action(u"SearchFindAllAndSelectAction")->Execute();
        EXPECT_EQ(O.FindText, word) << c.Length;
        EXPECT_EQ(Pad->Strings().Selections().Count(), 2) << c.Length << ": both occurrences are found";
        ASSERT_EQ(O.FindList.Count(), c.Kept ? 2 : 1) << c.Length;
        EXPECT_EQ(O.FindList[0], c.Kept ? word : String(u"earlier")) << c.Length;
        const HWND box = dialog.FindComboBox->Handle();
        int inBox = 0;
        for (LRESULT i = 0, n = ::SendMessageW(box, CB_GETCOUNT, 0, 0); i < n; ++i)
            inBox += ::SendMessageW(box, CB_GETLBTEXTLEN, i, 0) == static_cast<LRESULT>(c.Length) ? 1 : 0;
        EXPECT_EQ(inBox, c.Kept ? 1 : 0) << c.Length << ": the dialog's list";
    }
}

} // namespace

// The program's one marker set in real windows: read from the settings file as the first window shows,
// the changes of one window's Markers bar (its commands and its button menu) reaching every other
// window's bar, every editor and the settings file, and a pattern that does not compile told once.
#include "app/custom/CustomHooks.h"
#include "app/custom/KeyMapForm.h"
#include "app/custom/MarkerCustomizeForm.h"
#include "app/custom/PopupMenuCustomizeForm.h"
#include "app/custom/MarkerSet.h"
#include "app/custom/Markers.h"
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/ItemButtons.h"
#include "app/window/MarkerCommands.h"
#include "app/window/MarkerMenu.h"
#include "app/window/WindowParts.h"
#include "framework/ToolBar.h"
#include "ui/controls/ToolBarEx.h"
#include "base/IniFile.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/ListView.h"
#include "framework/Menus.h"
#include "app/window/WindowActions.h"
#include "app/window/ContextMenuLayout.h"
#include "ui/controls/SimpleControls.h"
#include "engine/language/WordDictionary.h"
#include "engine/text/WorkArrays.h"
#include "engine/language/tests/TestFolder.h"

#include "app/window/tests/FakeWindowServices.h"
#include "app/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>


namespace {

std::vector<String> BarTexts(TChildForm* window)
{
    std::vector<String> texts;
    for (const TMarkerEntry& entry : window->MarkerCommands().Markers())
        texts.push_back(entry.Text);
    return texts;
}

// The stored words as Markers bar buttons (text, colour, flags).
std::vector<TMarkerEntry> StoredEntries(const String& settings)
{
    TMemIniFile ini(settings);
    TMarker stored;
    bool wrap = false;
    stored.LoadFromIni(ini, wrap);
    return MarkerEntries(stored);
}

// Opens window's Markers bar button menu on the button of text and clicks the item of caption.
void MarkerMenuClick(TChildForm* window, StringView text, StringView caption)
{
    TToolBar& bar = *window->ToolBar(TWindowBar::Markers);
    TMarkerToolButton* button = nullptr;
    for (int i = 0; i < bar.ButtonCount() && !button; ++i)
        if (auto* marker = dynamic_cast<TMarkerToolButton*>(bar.Buttons(i)); marker && marker->Text == text)
            button = marker;
    ASSERT_NE(button, nullptr) << StringToUtf8(text);
    TPopupMenu* menu = window->MarkerMenu().PopupMenu();
    menu->SetPopupComponent(button);
    window->MarkerMenu().ViewMarkersBarPopupMenuPopup();
    for (int i = 0; i < menu->Items()->Count(); ++i)
        if (menu->Items()->Items(i)->Caption() == caption) {
            menu->Items()->Items(i)->Click();
            return;
        }
    ADD_FAILURE() << "no item " << StringToUtf8(caption);
}

std::vector<String> StoredTexts(const String& settings)
{
    TMemIniFile ini(settings);
    TMarker stored;
    bool wrap = false;
    stored.LoadFromIni(ini, wrap);
    std::vector<String> texts;
    for (int32_t i = 0; i < stored.WordList.Count(); ++i)
        texts.push_back(stored.WordList.Items(i)->Text());
    return texts;
}

// The words an editor paints: its dictionary's character lists and regular expressions.
int DictionaryWords(TEditorForm* document)
{
    const TWordDictionary& dictionary = document->NotePad->Dictionary();
    int words = dictionary.RegexWords().Count();
    for (int32_t i = 0; i < dictionary.Count(); ++i)
        words += dictionary.Items(i)->Count();
    return words;
}

// The flags of the word of text as an editor paints it, -1 when it has none.
int DictionaryFlags(TEditorForm* document, StringView text)
{
    const TWordDictionary& dictionary = document->NotePad->Dictionary();
    for (int32_t i = 0; i < dictionary.Count(); ++i)
        for (int32_t j = 0; j < dictionary.Items(i)->Count(); ++j)
            if (const TWord* word = dictionary.Items(i)->Items(j); word->Text() == text)
                return static_cast<int>(word->Flags());
    return -1;
}

} // namespace

TEST(MarkerSetTest, OneSetForEveryWindowEditorAndTheSettings)
{
    TestFolder folder;
    // The set as an earlier run stored it.
    {
        TMarker earlier;
        SetMarkerWords(earlier, std::vector<TMarkerEntry>{{u"cat", 2, 0x24, u""}});
        TMemIniFile ini(u"");
        earlier.SaveToIni(ini, false);
        TStringList lines;
        ini.GetStrings(lines);
        std::string bytes;
        for (int i = 0; i < lines.Count(); ++i)
            bytes += StringToUtf8(lines[i]) + "\r\n";
        folder.Write("vesk.ini", bytes);
        SetSettingsFilePath(folder.Name() + u"\\vesk.ini");
    }
    const String settings = SettingsFilePath();
    UseProgramLists();
    TMainState state;
    MainState = &state;
    InstallCustomHooks();
    std::vector<String> told;
    TellSkippedMarkers = [&told](const std::vector<String>& patterns) { told.insert(told.end(), patterns.begin(), patterns.end()); };

    TMarkerHost markerHost;
    auto windows = std::make_unique<TEditorWindows>();
    windows->SetServices({nullptr, nullptr, &markerHost});
    const auto open = [&](bool newWindow) {
        TChildForm* owner = newWindow ? windows->NewWindow() : nullptr;
        TEditorForm* document = windows->OpenFile(owner, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        TChildForm* window = document ? windows->WindowOfDocument(document) : nullptr;
        EXPECT_TRUE(window && PumpUntil([window] { return !window->IsInitializing(); }));
        return std::pair{document, window};
    };
    auto [docA, A] = open(false);
    auto [docB, B] = open(true);
    ASSERT_TRUE(A && B && A != B);
    EXPECT_EQ(BarTexts(A), std::vector<String>{u"cat"});
    EXPECT_EQ(BarTexts(B), std::vector<String>{u"cat"});
    EXPECT_EQ(A->MarkerCommands().Markers()[0].Kind, 2);
    EXPECT_EQ(DictionaryWords(docA), 1) << "a new editor takes the set";
    EXPECT_EQ(DictionaryWords(docB), 1);

    // A marker added in A: B's bar, both editors and the file follow.
    docA->NotePad->HandleNeeded();
    docA->NotePad->SetText(u"dog cat");
    docA->NotePad->SetSelStart(1);
    ASSERT_TRUE(A->Action(u"ViewAddRemoveMarkerAction")->Execute());
    const std::vector<String> both{u"cat", u"dog"};
    EXPECT_EQ(BarTexts(B), both);
    EXPECT_EQ(DictionaryWords(docB), 2);
    EXPECT_EQ(StoredTexts(settings), both);
    EXPECT_EQ(ProgramMarkers().WordList.Count(), 2);

    // A pattern that does not compile stays on the bars, out of the editors, and is told once.
    std::vector<TMarkerEntry> entries = B->MarkerCommands().Markers();
    entries.push_back({u"(unclosed", 4, 0x30, u""});
    B->MarkerCommands().SetMarkers(entries);
    markerHost.ApplyMarkers(*B);
    markerHost.ApplyMarkers(*B);
    EXPECT_EQ(told, std::vector<String>{u"(unclosed"});
    EXPECT_EQ(BarTexts(A).size(), 3u);
    EXPECT_EQ(DictionaryWords(docA), 2);

    // A's button menu: disabling "dog" takes it out of both editors, B's bar shows it disabled and the
    // file stores it so; deleting "cat" removes it from B's bar and the file.
    MarkerMenuClick(A, u"dog", u"有効(&E)");
    const auto flagsOf = [](const std::vector<TMarkerEntry>& list, StringView text) {
        for (const TMarkerEntry& entry : list)
            if (entry.Text == text)
                return static_cast<int>(entry.Flags);
        return -1;
    };
    EXPECT_EQ(flagsOf(B->MarkerCommands().Markers(), u"dog"), 0x04);
    EXPECT_EQ(flagsOf(StoredEntries(settings), u"dog"), 0x04);
    EXPECT_EQ(DictionaryFlags(docA, u"dog"), 0x04);
    EXPECT_EQ(DictionaryFlags(docB, u"dog"), 0x04);
    MarkerMenuClick(A, u"dog", u"単語のみ一致(&W)");
    EXPECT_EQ(flagsOf(B->MarkerCommands().Markers(), u"dog"), 0x05);
    EXPECT_EQ(DictionaryFlags(docB, u"dog"), 0x05);
    MarkerMenuClick(A, u"cat", u"削除(&L)");
    EXPECT_EQ(BarTexts(B), (std::vector<String>{u"dog", u"(unclosed"}));
    EXPECT_EQ(StoredTexts(settings), (std::vector<String>{u"dog", u"(unclosed"}));
    EXPECT_EQ(DictionaryFlags(docB, u"cat"), -1);
    EXPECT_EQ(DictionaryWords(docB), 1);

    // Disabling all keeps the words with their flags; the file has them disabled.
    ASSERT_TRUE(A->Action(u"ViewMarkerDisableAllAction")->Execute());
    for (const TMarkerEntry& entry : B->MarkerCommands().Markers())
        EXPECT_EQ(entry.Flags & 0x20, 0) << StringToUtf8(entry.Text);

    // The automatic marker's switch is the set's and is stored.
    const bool before = ProgramMarkers().AutoMarker;
    ASSERT_TRUE(A->Action(u"ViewToggleAutoMarkerAction")->Execute());
    EXPECT_NE(ProgramMarkers().AutoMarker, before);
    EXPECT_EQ(TMemIniFile(settings).ReadBool(u"Markers", u"AutoMarker", before), !before);

    for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
        window->CloseByProgram();
    PumpUntil([] { return ChildForms->Count() == 0; });
    windows.reset();
    MainState = nullptr;
}

// The customisation commands of a real window: the marker dialog, the context-menu dialog, word
// completion, the automatic marker at the caret and the key map's way into the options dialog.
TEST(MarkerSetTest, CustomisationCommandsOfARealWindow)
{
    UseProgramLists();
    TMainState state;
    MainState = &state;
    InstallCustomHooks();
    TellSkippedMarkers = [](const std::vector<String>&) {};
    // A settings file of this test's own (the first test's folder is gone).
    TestFolder folder;
    folder.Write("vesk.ini", "[Common]\r\nIniVersion=2\r\n");
    SetSettingsFilePath(folder.Name() + u"\\vesk.ini");
    IniWriteFailed = false;
    const String settings = SettingsFilePath();
    TMarkerHost markerHost;
    auto windows = std::make_unique<TEditorWindows>();
    // The customisation dialogs reach the window as the program's entry passes them on.
    TFakeProgram program;
    program.OnExecutePopupMenuCustomize = &ExecuteWindowPopupMenuCustomize;
    program.OnExecuteWordCompletion = &ExecuteWindowWordCompletion;
    windows->SetServices({nullptr, nullptr, &markerHost, &program});
    const auto open = [&](bool newWindow) {
        TChildForm* owner = newWindow ? windows->NewWindow() : nullptr;
        TEditorForm* document = windows->OpenFile(owner, u"", feNone, 0, 0, false, u"", 0, u"", u"", true);
        TChildForm* window = document ? windows->WindowOfDocument(document) : nullptr;
        EXPECT_TRUE(window && PumpUntil([window] { return !window->IsInitializing(); }));
        return std::pair{document, window};
    };
    auto [docA, A] = open(false);
    auto [docB, B] = open(true);
    ASSERT_TRUE(A && B && A != B);

    // The marker dialog: Cancel changes nothing; OK reaches both bars, the editors and the file.
    const size_t before = BarTexts(B).size();
    RunMarkerCustomizeForm = [](TMarkerCustomizeForm& form) {
        form.Show();
        form.MarkerAddButton->Click();
        return false;
    };
    ASSERT_TRUE(A->Action(u"ViewMarkerCustomizeAction")->Execute());
    EXPECT_EQ(BarTexts(B).size(), before);
    RunMarkerCustomizeForm = [](TMarkerCustomizeForm& form) {
        form.Show();
        form.MarkerAddButton->Click();
        form.Model().SetText(form.Model().Current(), u"zebra");
        form.Model().SetSwitch(WordFlag::Enabled, true);
        return true;
    };
    ASSERT_TRUE(A->Action(u"ViewMarkerCustomizeAction")->Execute());
    RunMarkerCustomizeForm = nullptr;
    const auto last = [](const std::vector<String>& texts) { return texts.empty() ? String(u"(none)") : texts.back(); };
    EXPECT_EQ(ProgramMarkers().WordList.Count(), static_cast<int32_t>(before) + 1);
    EXPECT_EQ(last(BarTexts(B)), u"zebra");
    EXPECT_EQ(last(BarTexts(A)), u"zebra");
    EXPECT_EQ(last(StoredTexts(settings)), u"zebra");

    // The automatic marker takes the word at the caret as the caret moves.
    ProgramMarkers().AutoMarker = true;
    ProgramMarkers().RetrieveWord = true;
    docA->NotePad->HandleNeeded();
    docA->NotePad->SetText(u"alpha beta");
    docA->NotePad->SetSelStart(7);
    PumpUntil([&] { return docA->NotePad->AutoMarkerText() == u"beta"; });
    EXPECT_EQ(docA->NotePad->AutoMarkerText(), u"beta");
    ProgramMarkers().RetrieveWord = false;
    docA->NotePad->SetSelStart(1);
    PumpUntil([&] { return docA->NotePad->AutoMarkerText().empty(); });
    EXPECT_EQ(docA->NotePad->AutoMarkerText(), u"") << "without taking the caret word";
    ProgramMarkers().AutoMarker = false;

    // The context menu reset and stored by A; B loads it.
    RunPopupMenuCustomizeForm = [](TPopupMenuCustomizeForm& form) {
        form.ConfirmReset = [] { return true; };
        form.Show();
        form.ResetButton->Click();
        form.Tree().Nodes()[2]->Text = u"マーカー!";
        return true;
    };
    ASSERT_TRUE(A->Action(u"ToolsPopupMenuCustomizeAction")->Execute());
    RunPopupMenuCustomizeForm = nullptr;
    EXPECT_EQ(TMemIniFile(settings).ReadString(u"PopupMenu", u"MenuItem2", u""), u"マーカー!|ViewAddRemoveMarkerAction");
    TMenuItem* third = B->PopupMenu()->Items()->Items(2);
    EXPECT_EQ(third->Caption(), u"マーカー!");
    // A stored menu of which nothing valid is left gives the built-in menu, not an empty one.
    ChangeSettingsFile([](TMemIniFile& ini) {
        WritePopupMenuLines(ini, std::vector<String>{u"Gone|NoSuchAction", u"\tAlso gone|NoSuchAction2"});
    });
    LoadPopupMenu(*B->Actions(), *B->PopupMenu(), *B);
    const auto defaults = DefaultPopupMenuLines();
    const auto topLevel = std::count_if(defaults.begin(), defaults.end(), [](const String& l) { return !l.starts_with(u"\t"); });
    EXPECT_EQ(B->PopupMenu()->Items()->Count(), static_cast<int>(topLevel));

    // Word completion from the Tools command: one candidate goes in at once.
    docA->NotePad->SetText(u"unique u");
    docA->NotePad->SetSelStart(8);
    ASSERT_TRUE(A->Action(u"ToolsCompletionAction")->Execute());
    EXPECT_EQ(String(docA->NotePad->GetTextPointer(0), static_cast<size_t>(docA->NotePad->GetTextLength())),
              u"unique unique");

    // The key map opens the options dialog on the chosen command's keyboard page entry.
    {
        TShortCutMap keys = GetShortCutList(*A->Actions());
        TKeyMapForm form(A, keys);
        form.Show();
        String category, command, page;
        TKeyMapForm::ExecuteOptions = [&](TChildForm&, const TOptionsStart& start) {
            category = start.KeyCategory;
            command = start.KeyCommand;
            page = start.Page;
            return false;
        };
        reinterpret_cast<TListView*>(form.ListView)->SetItemIndex(3);
        form.ToolsOptionsActionExecute();
        EXPECT_EQ(page, u"KeyboardTabSheet");
        EXPECT_EQ(category, keys[0].Caption);
        EXPECT_EQ(command, keys[0].Items[3].Description);
        InstallCustomHooks();
    }

    for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
        window->CloseByProgram();
    PumpUntil([] { return ChildForms->Count() == 0; });
    windows.reset();
    MainState = nullptr;
}

// In a split view both panes show the automatic marker's word, and both match it with the set's
// whole-word and match-case switches.
TEST(MarkerSetTest, BothPanesOfASplitViewShowTheAutomaticWordAlike)
{
    UseProgramLists();
    TMainState state;
    MainState = &state;
    InstallCustomHooks();
    SetSettingsFilePath(u""); // nothing read or written
    TMarkerHost markerHost;
    auto windows = std::make_unique<TEditorWindows>();
    windows->SetServices({nullptr, nullptr, &markerHost, nullptr});
    TEditorForm* document = windows->OpenFile(static_cast<TChildForm*>(nullptr), u"", feNone, 0, 0, false, u"", 0, u"",
                                              u"", true);
    ASSERT_NE(document, nullptr);
    TChildForm* window = windows->WindowOfDocument(document);
    ASSERT_TRUE(window && PumpUntil([window] { return !window->IsInitializing(); }));
    TMarker& markers = ProgramMarkers();
    const bool saved[] = {markers.AutoMarker, markers.RetrieveWord, markers.AlphaNumeric, markers.WholeWord, markers.MatchCase};
    markers.AutoMarker = true;
    markers.RetrieveWord = true;
    markers.AlphaNumeric = false;
    markers.WholeWord = true;
    markers.MatchCase = true;
    ApplyProgramMarkers();

    TNotePadEx& main = *document->NotePad;
    main.SetText(u"beta Beta betas alpha");
    main.SetSelStart(19); // on "alpha"
    document->Split(false);
    ASSERT_NE(document->SubNotePad(), nullptr);
    TNotePadEx& second = *document->SubNotePad();
    ::SetForegroundWindow(window->Handle());
    ASSERT_TRUE(PumpUntil([&] {
        main.SetFocus();
        return document->GetActiveNotePad() == &main;
    }));
    // The caret moves in the main pane, by key, to the start of the line: onto "beta".
    ::SendMessageW(main.Handle(), WM_KEYDOWN, VK_HOME, 0);
    ::SendMessageW(main.Handle(), WM_KEYUP, VK_HOME, 0);
    ASSERT_TRUE(PumpUntil([&] { return main.AutoMarkerText() == u"beta"; }));
    EXPECT_EQ(second.AutoMarkerText(), u"beta") << "the second pane shows the word too";

    // Where each pane marks the word: the whole word in its own case only.
    const auto marks = [](TNotePadEx& pane) {
        std::fill(MarkBuffer.begin(), MarkBuffer.begin() + 21, char16_t(0));
        pane.MarkAutoMarkerHits(0);
        std::string shown;
        for (int i = 0; i < 21; ++i)
            shown += (MarkBuffer[static_cast<size_t>(i)] & 0x04) ? '^' : '.';
        return shown;
    };
    const std::string expected = "^^^^.................";
    EXPECT_EQ(marks(main), expected);
    EXPECT_EQ(marks(second), expected) << "the second pane takes the switches too";

    markers.AutoMarker = saved[0];
    markers.RetrieveWord = saved[1];
    markers.AlphaNumeric = saved[2];
    markers.WholeWord = saved[3];
    markers.MatchCase = saved[4];
    for (TChildForm* each : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
        each->CloseByProgram();
    PumpUntil([] { return ChildForms->Count() == 0; });
    windows.reset();
    MainState = nullptr;
}

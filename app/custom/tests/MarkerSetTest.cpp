// The program's one marker set in real windows: read from the settings file as the first window shows,
// the changes of one window's Markers bar reaching every other window's bar, every editor and the
// settings file, and a pattern that does not compile told once.
#include "app/custom/CustomHooks.h"
#include "app/custom/MarkerSet.h"
#include "app/custom/Markers.h"
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/MarkerCommands.h"
#include "base/IniFile.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "engine/language/WordDictionary.h"
#include "engine/language/tests/TestFolder.h"

#include "app/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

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

    auto windows = std::make_unique<TEditorWindows>();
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
    MarkerHooks().ApplyMarkers(*B);
    MarkerHooks().ApplyMarkers(*B);
    EXPECT_EQ(told, std::vector<String>{u"(unclosed"});
    EXPECT_EQ(BarTexts(A).size(), 3u);
    EXPECT_EQ(DictionaryWords(docA), 2);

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

// The program's one marker set.
#include "app/custom/MarkerSet.h"

#include "app/common/FormLists.h"
#include "app/custom/MarkerAssign.h"
#include "app/custom/Markers.h"
#include "app/document/EditorForm.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/MainState.h"
#include "app/window/DocumentCaptions.h"
#include "base/IniFile.h"
#include "editor/input/NotePadEx.h"
#include "framework/Application.h"

#include <windows.h>

#include <algorithm>

// Keeps the marker set that the whole program shares and carries it between the settings file and
// the open editors. ProgramMarkers loads it on first use, and the saving, applying and refreshing
// functions all get it from there. Applying copies it into each document, refreshes that
// document's automatic marker and gathers the patterns that were skipped, to report them together
// at the end. The wrap-around switch is stored with the set but lives in MainState.
std::function<void(const std::vector<String>& patterns)> TellSkippedMarkers;

namespace {

// Patterns already reported in this run, compared by exact text, so an edited pattern that is
// still skipped is reported again.
std::vector<String>& ToldPatterns()
{
    static std::vector<String> told;
    return told;
}

} // namespace

TMarker& ProgramMarkers()
{
    static TMarker markers;
    static bool loaded = false;
    if (!loaded) {
        // Set before the file is opened, so a failed open is not tried again and the set keeps its
        // defaults.
        loaded = true;
        if (const auto ini = OpenSettingsFile()) {
            // Starts from the present value because LoadFromIni leaves it alone when the file has
            // no marker section.
            bool wrapAround = MainState ? MainState->MarkerWrapAround : false;
            markers.LoadFromIni(*ini, wrapAround);
            if (MainState)
                MainState->MarkerWrapAround = wrapAround;
        }
    }
    return markers;
}

void SaveProgramMarkers()
{
    if (IniWriteFailed)
        return;
    // Fetched before the file is changed, so that a first load reads the settings ahead of this
    // write.
    const TMarker& markers = ProgramMarkers();
    const bool wrapAround = MainState && MainState->MarkerWrapAround;
    ChangeSettingsFile([&](TMemIniFile& ini) { markers.SaveToIni(ini, wrapAround); });
}

void ApplyProgramMarkers()
{
    const TMarker& markers = ProgramMarkers();
    std::vector<String> untold;
    for (int i = 0; EditorForms && i < EditorForms->Count(); ++i) {
        TEditorForm* document = EditorForms->Get(i);
        if (!document || !document->NotePad)
            continue;
        const std::vector<String> skipped = ApplyMarkers(markers, *document->NotePad);
        TNotePadEx* active = document->GetActiveNotePad();
        // The active pane supplies the word; without one, the main pane does.
        RefreshAutoMarker(*document, active ? *active : *document->NotePad);
        for (const String& pattern : skipped) {
            std::vector<String>& told = ToldPatterns();
            if (std::find(told.begin(), told.end(), pattern) != told.end())
                continue;
            // Recorded at once, so a pattern skipped in two documents enters the message only
            // once.
            told.push_back(pattern);
            untold.push_back(pattern);
        }
    }
    if (untold.empty())
        return;
    if (TellSkippedMarkers) {
        TellSkippedMarkers(untold);
        return;
    }
    String text = u"次の正規表現は正しくないため、マーカーに使われません:";
    for (const String& pattern : untold)
        text += u"\r\n" + pattern;
    Application().MessageBox(text, u"Vesk", MB_OK | MB_ICONWARNING);
}

// While the automatic marker is off the word stays empty and is still passed on, which replaces
// the word the panes had before.
void RefreshAutoMarker(TEditorForm& document, TNotePadView& source)
{
    const TMarker& markers = ProgramMarkers();
    String word;
    if (markers.AutoMarker) {
        const bool hasSelection = source.GetSelLength() != 0;
        const String selected = hasSelection ? source.GetSelText() : String();
        // The caret word is looked up only without a selection; a selection over several lines
        // reaches AutoMarkerWord as selected but not one line.
        const String caretWord = hasSelection ? String() : source.GetCurrentWord();
        word = AutoMarkerWord(hasSelection && source.SelectionIsOneLine(), hasSelection, selected, markers.RetrieveWord,
                              caretWord, markers.AlphaNumeric);
    }
    // A split view's two panes show the same word the same way, whichever pane it came from.
    for (TNotePadView* pane : {static_cast<TNotePadView*>(document.NotePad), static_cast<TNotePadView*>(document.SubNotePad())}) {
        if (!pane)
            continue;
        pane->SetAutoMarkerWholeWord(markers.WholeWord);
        pane->SetAutoMarkerMatchCase(markers.MatchCase);
        pane->SetAutoMarkerText(word);
    }
}

// The program-wide values of the main form, their start values and the recent lists' rules.
#include "MainState.h"

#include "MainInterface.h"

#include <algorithm>

// Holds two program-wide pointers, null until set elsewhere, and free functions that work on the
// state or lists passed to them; only the Migemo test reads a pointer itself. The list functions
// share one pattern: take out an equal entry, insert the new one at index 0, then cut from the end
// where a limit applies. The order thus runs newest first, and the oldest entries drop out.
TMainState* MainState = nullptr;
IMain* ShellMain = nullptr;

TFileEncoding FileEncodingOfCodePage(int codePage) noexcept
{
    if (codePage == 0)
        return feNone;
    // From the first real encoding: feNone stands for detection, whatever its fallback code page.
    for (int i = 1; i < FileEncodingCount; ++i)
        if (FileEncodingCodePage(static_cast<TFileEncoding>(i)) == codePage)
            return static_cast<TFileEncoding>(i);
    return feNone;
}

bool IsMigemoSearch() noexcept
{
    // The null test must stay first, since the later terms dereference MainState.
    return MainState && MainState->MigemoAvailable && MainState->Settings.Search.FindMigemo && !MainState->MigemoFailed;
}

void SetMainStartValues(TMainState& state, const String& editorFontName, int32_t editorFontHeight,
                        bool colorFontSupported, bool dwriteAvailable)
{
    TProgramSettings& s = state.Settings;
    // Runs before the assignments to s below, which override whatever defaults it sets for the
    // same fields.
    SetProgramDefaults(s, colorFontSupported, dwriteAvailable, editorFontName, editorFontHeight);
    state.LastOpenDir.clear();
    s.MonitorCount = 1;
    s.FilterIndex = 2;
    state.SpellSearchForward = true;
    state.FindDirection = 1;
    s.Search.FindClose2 = true;
    s.Search.ReplaceBackup = true;
    s.Search.FindStrict = true;
    s.Search.FindFuzzyOptions = TFuzzyOptions{0x403F, 66, 3};
    s.Search.OnigOptionNotBOL = false;
    s.Search.OnigOptionNotEOL = false;
    s.Macro.MacroRepeat = 1;
    s.Macro.CaretMovedDelay = s.Macro.ScrollDelay = s.Macro.SelChangedDelay = s.Macro.ChangedDelay =
        s.Macro.CharDelay = 1000;
    s.ThemeName = u"Windows Classic";
    s.TabsEnabled = true;
}

namespace {

void CutTo(TStringList& list, int limit)
{
    // A negative limit counts as 0; otherwise the loop would go on deleting from an empty list.
    while (list.Count() > std::max(limit, 0))
        list.Delete(list.Count() - 1);
}

void RemoveEntry(TStringList& list, const String& text)
{
    const int index = list.IndexOf(text);
    if (index >= 0)
        list.Delete(index);
}

} // namespace

bool AddRecentFileTo(TStringList& recent, const TStringList& pinned, TStringList& recentClosed, const String& fileName,
                     int maxRecent)
{
    if (fileName.empty())
        return false;
    // Done before the pinned test, so a pinned file leaves the closed list too, although the
    // function then returns false.
    RemoveEntry(recentClosed, fileName);
    if (pinned.IndexOf(fileName) >= 0)
        return false;
    RemoveEntry(recent, fileName);
    recent.Insert(0, fileName);
    // Cutting after the removal spares older entries: with maxRecent 3, adding A to C, B, A gives
    // A, C, B and drops nothing.
    CutTo(recent, maxRecent);
    return true;
}

void AddRecentClosedFileTo(TStringList& recentClosed, const String& fileName, int maxRecent)
{
    if (fileName.empty())
        return;
    RemoveEntry(recentClosed, fileName);
    recentClosed.Insert(0, fileName);
    CutTo(recentClosed, maxRecent);
}

void AddRecentFontTo(TStringList& fonts, const String& name, int height)
{
    RemoveEntry(fonts, name);
    fonts.InsertObject(0, name, height);
}

void AddToRecentList(TStringList& list, const String& text, bool split)
{
    if (text.empty())
        return;
    if (!split) {
        RemoveEntry(list, text);
        list.Insert(0, text);
        return;
    }
    TStringList lines;
    lines.SetText(text);
    // Repeated lines merge: a, b, a puts in a, then b, then moves a up, leaving a, b.
    for (int i = lines.Count() - 1; i >= 0; --i)
        if (!lines[i].empty())
            AddToRecentList(list, lines[i], false);
}

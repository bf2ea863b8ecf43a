// The marker set copied into an editor control.
#include "app/custom/MarkerAssign.h"

#include "app/custom/Markers.h"
#include "editor/view/NotePadView.h"
#include "engine/language/WordDictionary.h"
#include "engine/text/NotePadStrings.h"

// The control gets new word objects built from text, kind and flags, so its dictionary shares none
// with the set. Whatever it held before is cleared first.
std::vector<String> AssignMarkersTo(const TMarker& markers, TNotePadView& editor)
{
    std::vector<String> skipped;
    TWordDictionary& dictionary = editor.Dictionary();
    dictionary.Clear();
    for (int32_t i = 0; i < markers.WordList.Count(); ++i) {
        const TWord& source = *markers.WordList.Items(i);
        if (source.Text().empty())
            continue;
        // The new word is asked whether its pattern compiled. A rejected one is still owned here
        // and is freed when the loop goes on.
        auto word = std::make_unique<TWord>(source.Text(), source.Kind(), source.Flags());
        // A pattern that does not compile would match nothing and cost every paint a failed search.
        if ((word->Flags() & WordFlag::RegEx) && !(word->RegEx() && word->RegEx()->GetCompiled())) {
            skipped.push_back(source.Text());
            continue;
        }
        dictionary.Add(std::move(word));
    }
    // Sorted once, after the last word is in.
    dictionary.SortLists();
    editor.SetAutoMarkerText(String());
    editor.SetAutoMarkerWholeWord(markers.WholeWord);
    editor.SetAutoMarkerMatchCase(markers.MatchCase);
    return skipped;
}

std::vector<String> ApplyMarkers(const TMarker& markers, TNotePadView& editor)
{
    std::vector<String> skipped = AssignMarkersTo(markers, editor);
    // The cached matches were found with the previous words, so they are dropped before the
    // repaint is requested.
    editor.Strings().ClearMarkerCache();
    editor.Invalidate();
    return skipped;
}

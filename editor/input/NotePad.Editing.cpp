// TNotePad: the commands that rewrite every selection's text - case, width, the code toggle,
// surrounding, line reshaping, indentation and tabs - each one undo step through the store's runner.
#include "editor/input/NotePad.h"

#include "editor/input/CharConversion.h"
#include "editor/input/SelectionEdits.h"

void TNotePad::EditSelections(const std::function<void()>& body)
{
    ResetKeepX();
    const bool wasBox = FStrings->FBoxMode;
    FStrings->ForEachSelection(body);
    if (wasBox && !FStrings->FBoxMode) {
        // The bodies leave box mode in the store; the view repaints and reports it as its setter does.
        FStrings->FBoxMode = true;
        SetBoxSelection(false);
    }
}

void TNotePad::UpperCase()
{
    EditSelections([this] { ConvertSelection(*FStrings, ToUpperText); });
}

void TNotePad::LowerCase()
{
    EditSelections([this] { ConvertSelection(*FStrings, ToLowerText); });
}

void TNotePad::Capitalize()
{
    EditSelections([this] { ConvertSelection(*FStrings, CapitalizeText); });
}

void TNotePad::FullWidth()
{
    EditSelections([this] { ConvertSelection(*FStrings, ToFullWidthText); });
}

void TNotePad::HalfWidth()
{
    EditSelections([this] { ConvertSelection(*FStrings, ToHalfWidthText); });
}

void TNotePad::ToggleCharacterCode()
{
    EditSelections([this] { ToggleCharacterCodeAt(*FStrings); });
}

void TNotePad::SurroundChar(char16_t openChar, char16_t closeChar)
{
    EditSelections([=, this] { SurroundSelection(*FStrings, openChar, closeChar); });
}

namespace {

void Reshape(TNotePad& view, TReshape kind)
{
    TNotePadStrings& s = view.Strings();
    ReshapeSelection(s, kind, [&](String text, int32_t start, int32_t length) {
        view.ReplaceText(std::move(text), start, length);
    });
}

} // namespace

void TNotePad::JoinLines()
{
    EditSelections([this] { Reshape(*this, TReshape::JoinLines); });
}

void TNotePad::RemoveNewLines()
{
    EditSelections([this] { Reshape(*this, TReshape::RemoveNewLines); });
}

// Both measure every line selected: for everything selected in a large text, under the progress
// window.
void TNotePad::InsertNewLines()
{
    LargeEdit(FStrings->GetSelLength(), [this] { EditSelections([this] { Reshape(*this, TReshape::InsertNewLines); }); });
}

void TNotePad::SplitLines()
{
    LargeEdit(FStrings->GetSelLength(), [this] { EditSelections([this] { Reshape(*this, TReshape::SplitLines); }); });
}

void TNotePad::Indent()
{
    EditSelections([this] { (void)FStrings->Indent(false, true); });
}

void TNotePad::Unindent()
{
    EditSelections([this] { (void)FStrings->Indent(true, true); });
}

void TNotePad::Tabify()
{
    EditSelections([this] { ConvertTabsInSelection(*FStrings, false); });
}

void TNotePad::Untabify()
{
    EditSelections([this] { ConvertTabsInSelection(*FStrings, true); });
}

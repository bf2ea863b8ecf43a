// TEditorForm: the editor's events turned into plug-in events, event-macro timers and keystroke
// recording.
#include "app/document/EditorForm.h"

#include "app/document/ChildFormServices.h"
#include "app/document/DocumentFiles.h"
#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/CssColor.h"
#include "app/common/FileHelpers.h"
#include "base/Path.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Timer.h"

#include <windows.h>

namespace {

// Both limits are inclusive. A click on the ruler outside them is ignored, while a drag outside
// them is pulled back to the nearer one.
constexpr int32_t MinWrapColumn = 10;
constexpr int32_t MaxWrapColumn = 8000;

} // namespace

// Switching off and on starts the interval again, so a burst of events keeps pushing the tick back
// and the macros run once, after the last of them.
void TEditorForm::RestartTimer(TTimer* timer)
{
    timer->SetEnabled(false);
    timer->SetEnabled(true);
}

bool TEditorForm::ImeComposingInline() const { return NotePad->IsImeTrueInline() && NotePad->ImeComposing(); }

// Each event timer fires once: it stops itself here and waits for the next RestartTimer. The
// macros are posted to the window rather than run inside the tick, with the event code in the
// first parameter and this form's handle in the second.
void TEditorForm::MacroTimer(TTimer* timer, int32_t event)
{
    timer->SetEnabled(false);
    if (ImeComposingInline())
        return; // dropped, not deferred
    if (HandleAllocated())
        PostToWindow(VM_RUNEVENTMACROS, static_cast<uintptr_t>(event), reinterpret_cast<intptr_t>(Handle()));
}

void TEditorForm::NotePadCaretMoved()
{
    // A busy form also skips the bookkeeping at the end, so the first move afterwards is compared
    // with the selection from before the busy spell.
    if (FBusy)
        return;
    NotifyPlugins(HostEvent::HE_CARETMOVED, 0);
    if (MacroWanted(HostEvent::HE_CARETMOVED))
        RestartTimer(CaretMovedTimer);
    const TNotePadStrings& store = NotePad->Strings();
    const int32_t anchor = store.GetAnchorOffset();
    const int32_t caret = store.GetCaretOffset();
    const int32_t length = caret > anchor ? caret - anchor : anchor - caret;
    // A selection can change without changing its length: anchor 5 and caret 9 moved to 6 and 10
    // is still 4 long, yet counts. A bare caret going from 5 to 6 has length 0 both times and does
    // not.
    const bool changed = length != FLastSelLength ||
                         (length > 0 && (anchor != FLastAnchorOffset || caret != FLastCaretOffset));
    if (changed) {
        NotifyPlugins(HostEvent::HE_SELCHANGED, 0);
        if (MacroWanted(HostEvent::HE_SELCHANGED))
            RestartTimer(SelChangedTimer);
    }
    FLastAnchorOffset = anchor;
    FLastCaretOffset = caret;
    FLastSelLength = length;
    if (DocumentUi().CaretMoved)
        if (TNotePadEx* editor = GetActiveNotePad())
            DocumentUi().CaretMoved(*this, *editor);
    UpdateChildActions();
}

void TEditorForm::NotePadChange()
{
    // An edit after a close question answered No: the document is kept after all, and auto-saved.
    FAutoSaveHeld = FAutoSaveMissed = false;
    if (FBusy)
        return;
    NotifyPlugins(HostEvent::HE_CHANGED, 0);
    if (MacroWanted(HostEvent::HE_CHANGED))
        RestartTimer(ChangedTimer);
    const TOptions& o = Opts();
    const TAutoSaveArming arming =
        AutoSaveArming(o.AutoSaveEnabled, ImeComposingInline(), FAutoSavePending, o.AutoSaveInterval, o.AutoSaveDelay);
    if (!arming.Arm)
        return;
    // Stopping the timer makes the switch-on below begin a full interval, so the wait is counted
    // from this edit and not from an earlier one.
    if (arming.StopFirst)
        AutoSaveTimer->SetEnabled(false);
    // Setting the interval it already has leaves a running timer running.
    if (AutoSaveTimer->Interval() != arming.Interval)
        AutoSaveTimer->SetInterval(arming.Interval);
    AutoSaveTimer->SetEnabled(true);
}

void TEditorForm::NotePadChanged() { UpdateChildActions(); }

void TEditorForm::NotePadModifiedChanged()
{
    // Unlike the caret, change and scroll events, this one is not held back by FBusy, and its
    // macros are posted at once without a timer.
    NotifyPlugins(HostEvent::HE_MODIFIED, 0);
    if (MacroWanted(HostEvent::HE_MODIFIED) && HandleAllocated())
        PostToWindow(VM_RUNEVENTMACROS, HostEvent::HE_MODIFIED, reinterpret_cast<intptr_t>(Handle()));
    UpdateCaption();
}

void TEditorForm::NotePadScroll()
{
    if (FBusy)
        return;
    NotifyPlugins(HostEvent::HE_SCROLL, 0);
    if (MacroWanted(HostEvent::HE_SCROLL))
        RestartTimer(ScrollTimer);
}

void TEditorForm::RecordLine(const TRecordedKey& key)
{
    if (!FChildForm || key.Empty())
        return;
    // A recorded key carries either a macro statement or the name of an action; the statement wins
    // when both are set.
    if (!key.Statement.empty())
        FChildForm->RecordMacroLine(key.Statement);
    else
        FChildForm->RecordCommand(key.ActionName);
}

void TEditorForm::NotePadChar(TNotePad& sender, TMessage& message)
{
    char16_t c = static_cast<char16_t>(message.WParam);
    // The control's convention for a character it is handed: 255 with the character in the next word.
    if ((message.WParam & 0xFFFF) == 255 && (message.WParam >> 16) != 0)
        c = static_cast<char16_t>(message.WParam >> 16);
    // Escape (27) and Backspace (8) are not reported as typed characters. Of the other control
    // characters, plug-ins hear all but macros only Tab (9) and Enter (13): Ctrl+C, which arrives
    // as 3, starts no macro.
    if (c != 27 && c != 8) {
        NotifyPlugins(HostEvent::HE_CHAR, c);
        if (MacroWanted(HostEvent::HE_CHAR) && (c == 9 || c == 13 || c >= 32)) {
            if (sender.ReadOnly())
                return;
            RestartTimer(CharTimer);
        }
    }
    if (FChildForm && !FChildForm->TabsShown())
        FChildForm->SetHideControlTimerInterval(200);
    if (!FChildForm || !FChildForm->Recording() || sender.ReadOnly())
        return;
    const TNotePadStrings& store = sender.Strings();
    TTabSelection tab;
    tab.BoxMode = store.FBoxMode;
    tab.AnchorColumn = store.GetAnchorPoint().X;
    tab.AnchorRow = store.GetAnchorPoint().Y;
    tab.CaretColumn = store.GetCaretPoint().X;
    tab.CaretRow = store.GetCaretPoint().Y;
    tab.AnchorOffset = store.GetAnchorOffset();
    tab.CaretOffset = store.GetCaretOffset();
    // The row is checked before its line is read; for a row outside the text the length keeps its
    // initial value.
    if (tab.AnchorRow >= 0 && tab.AnchorRow < store.GetCount())
        tab.AnchorRowLength = store.GetItem(tab.AnchorRow)->Length;
    if (tab.CaretRow >= 0 && tab.CaretRow < store.GetCount())
        tab.CaretRowLength = store.GetItem(tab.CaretRow)->Length;
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    RecordLine(FRecorder.Char(c, sender.Overwrite(), tab, shift));
}

void TEditorForm::NotePadImeChar(TNotePad& sender, TMessage& message)
{
    const char16_t c = static_cast<char16_t>(message.WParam);
    NotifyPlugins(HostEvent::HE_CHAR, c);
    if (MacroWanted(HostEvent::HE_CHAR))
        RestartTimer(CharTimer);
    if (FChildForm && !FChildForm->TabsShown())
        FChildForm->SetHideControlTimerInterval(200);
    if (FChildForm && FChildForm->Recording())
        RecordLine(FRecorder.ImeChar(c, sender.Overwrite()));
}

void TEditorForm::NotePadKeyDown(TNotePad& sender, TMessage& message)
{
    if (!FChildForm || !FChildForm->Recording())
        return;
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Bit 29 of a key message's LParam is set when Alt was down as the key was pressed, which
    // covers a message whose Alt state GetKeyState does not show.
    const bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0 || (message.LParam & (1 << 29)) != 0;
    RecordLine(TKeystrokeRecorder::KeyDown(static_cast<uint16_t>(message.WParam), shift, alt, ctrl, sender.Vertical(),
                                           sender.Options().MultiSelectEnabled, sender.HasBoxSelection()));
}

void TEditorForm::NotePadEnter(TNotePadEx& pane)
{
    if (FBusy)
        return;
    FActiveNotePad = &pane;
    // Posted, so that the check for a changed file, which may ask a question, runs after the focus
    // change has finished.
    if (HandleAllocated())
        ::PostMessageW(Handle(), VM_FILECHANGED, 0, 0);
    if (Opts().UseFileWatcher && FChildForm)
        FChildForm->WatchFile(FFileName);
}

bool TEditorForm::NotePadMouseWheel(bool down, bool ctrl, TPoint pos)
{
    if (!Opts().WheelFont || !ctrl || !FChildForm || !HandleAllocated())
        return false;
    // The wheel position comes in screen coordinates and is converted before it is compared with
    // the form's size.
    POINT p{pos.X, pos.Y};
    ::ScreenToClient(Handle(), &p);
    if (p.x < 0 || p.x > Width() || p.y < 0 || p.y > Height())
        return false;
    if (TAction* action = FChildForm->FindAction(down ? u"ViewDecFontSizeAction" : u"ViewIncFontSizeAction"))
        action->Execute();
    return true;
}

void TEditorForm::NotePadRulerMouseDown(int32_t column)
{
    if (column >= MinWrapColumn && column <= MaxWrapColumn)
        SetWrapColumn(column);
}

void TEditorForm::NotePadRulerMouseMove(int32_t column)
{
    // A drag past the limits still sets a width: column 3 gives 10 and column 9000 gives 8000.
    SetWrapColumn(std::clamp(column, MinWrapColumn, MaxWrapColumn));
}

void TEditorForm::NotePadDragDrop(const std::vector<String>& files)
{
    for (String name : files) {
        // An untitled, unmodified document that holds no search results takes the file itself. The
        // test is repeated for each file, so once one has given the document its name, the rest go
        // to the main window.
        if (FFileName.empty() && !NotePad->Modified() && !FGrepResult) {
            OpenFile(name, feNone, {}, 0, {}, {});
            continue;
        }
        if (SameText(ExtractFileExt(name), u".lnk"))
            name = ResolveShortcut(name);
        if (Main)
            Main->ProcessCommandLineArg(FChildForm, name, feNone, -1, -1);
    }
}

void TEditorForm::NotePadColorStringDblClick(uint32_t color, int32_t position, int32_t length)
{
    if (color == 0x1FFFFFFF || !Main)
        return;
    // A set top bit marks a system colour whose index is in the low byte: 0x80000005 becomes
    // GetSysColor(5). The dialog thus starts from the real RGB value.
    if (static_cast<int32_t>(color) < 0)
        color = ::GetSysColor(static_cast<int>(color & 0xFF));
    if (!Main->ExecuteColorDialog(color, this))
        return;
    // The colour's text is selected only after the dialog was accepted, so cancelling leaves both
    // text and selection alone. The new CSS string then replaces exactly that range.
    NotePad->SetSelStart(position);
    NotePad->SetSelLength(length);
    NotePad->SetSelText(ColorToCssString(static_cast<TColor>(color)));
}

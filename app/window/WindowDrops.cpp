// OLE drops on an editor window.
#include "app/window/WindowDrops.h"

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/document/ChildFormServices.h"
#include "app/window/ItemButtons.h"
#include "app/window/MarkerCommands.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowParts.h"
#include "base/FileAccess.h"
#include "base/StringList.h"
#include "framework/DarkModeState.h"
#include "framework/DragDropClasses.h"
#include "framework/Messages.h"
#include "framework/RepaintBatch.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/TextFileReader.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/PanelEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/Form.h"
#include "base/TextHelpers.h"

#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <vector>

namespace {

// An index of -1 is the toolbar's value for no insert mark. A bar without a window has nothing
// drawn, so it is left alone.
void RemoveInsertMark(TToolBar& bar)
{
    if (bar.HandleAllocated())
        bar.SetInsertMark(-1, false);
}

// A document that takes a dropped file or text in place: untitled, unchanged, not find-in-files output.
bool TakesDropInPlace(TEditorForm* document)
{
    // The null tests on the document and its NotePad come first because the later terms go through
    // both pointers.
    return document && document->NotePad && document->FileName().empty() && !document->NotePad->Modified() &&
           !document->NotePad->FileNameLinks() && !document->GrepResult();
}

// Whether some document of the program shows that file.
bool FileIsOpen(const String& fileName)
{
    if (EditorForms)
        for (TEditorForm* document : *EditorForms)
            if (SameText(document->FileName(), fileName))
                return true;
    return false;
}

// The enabled control of window under the client point, at any depth (null: the window itself).
TWinControl* ControlAt(TWinControl& window, int x, int y)
{
    HWND found = nullptr;
    HWND parent = window.Handle();
    POINT point{x, y};
    // ChildWindowFromPointEx looks only at direct children, so each round goes one level down,
    // with the point converted to the found child's client coordinates. The walk ends where no
    // child lies under the point: the call then returns the parent itself, or null for a point
    // outside it.
    for (;;) {
        HWND child = ::ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
        if (!child || child == parent)
            break;
        found = child;
        ::MapWindowPoints(parent, child, &point, 1);
        parent = child;
    }
    return found ? TWinControl::FromHandle(found) : nullptr;
}

} // namespace

void TWindowDrops::Create()
{
    // A second call does nothing. Otherwise the window would get another pair of targets and the
    // Markers bar would be hooked twice.
    if (FTarget)
        return;
    // The handlers capture this object, so it must live as long as the targets can call them. They
    // are all set before SetTarget connects the target to the window.
    FTarget = FParts.Form->Make<TDragDropTarget>();
    FTarget->OnDragDropOver = [this](TWinControl&, int, int, bool& accept) { DragDropTargetDragDropOver(accept); };
    FTarget->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) { DragDropTargetDragDropFiles(files); };
    FTarget->OnDragDropText = [this](TWinControl&, int x, int y, const String& text) {
        DragDropTargetDragDropText(x, y, text);
    };
    FTarget->SetTarget(FParts.Form);

    TCoolBarEx* coolBar = FParts.CoolBar;
    // The cool bar has its own target because its handlers work in the cool bar's coordinates and
    // draw an insert mark. What they don't take themselves they pass on to the window's handlers.
    FCoolBarTarget = FParts.Form->Make<TDragDropTarget>();
    FCoolBarTarget->OnDragDropOver = [this](TWinControl&, int x, int y, bool& accept) { CoolBarDragDropOver(x, y, accept); };
    FCoolBarTarget->OnDragDropFiles = [this](TWinControl&, int x, int y, TStringList& files) {
        CoolBarDragDropFiles(x, y, files);
    };
    FCoolBarTarget->OnDragDropText = [this](TWinControl&, int x, int y, const String& text) {
        CoolBarDragDropText(x, y, text);
    };
    // CoolBarDragDropOver leaves the insert mark drawn between calls, so a drag that leaves the
    // bar has to clear it here.
    FCoolBarTarget->OnDragDropLeave = [this](TWinControl&) { RemoveInsertMark(*FParts.ToolBar(TWindowBar::Markers)); };
    FCoolBarTarget->SetTarget(coolBar);
    HookMarkersBar();
}

// Puts a handler in front of the bar's window procedure. The former procedure is kept in the
// closure and still gets every message except the mouse move that starts a drag.
void TWindowDrops::HookMarkersBar()
{
    TToolBarEx* bar = FParts.ToolBar(TWindowBar::Markers);
    bar->WindowProc = [this, bar, inherited = bar->WindowProc](TMessage& message) {
        const auto hitAt = [&] {
            // The casts to int16_t keep the sign: a pointer left of the bar may send 0xFFFB, which
            // must read as -5 and not as 65531.
            POINT point{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
            return static_cast<int>(::SendMessageW(bar->Handle(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
        };
        switch (message.Msg) {
        case WM_LBUTTONDOWN:
            if (!FMarkerDragging) {
                const int hit = hitAt();
                // TB_HITTEST answers with a negative number for separators and empty space, and
                // the cast gives null for a button of another kind. Either way no drag can start
                // from this press.
                DraggedMarkerButton =
                    hit >= 0 && hit < bar->ButtonCount() ? dynamic_cast<TMarkerToolButton*>(bar->Buttons(hit)) : nullptr;
            }
            break;
        case WM_MOUSEMOVE:
            // The drag starts once the pointer, with the left button still down, hits anything but
            // the pressed button. A negative hit counts too, so moving off the bar also starts it.
            if (DraggedMarkerButton && !FMarkerDragging && (message.WParam & MK_LBUTTON) &&
                hitAt() != DraggedMarkerButton->Index()) {
                // This returns only when the drag has ended. The move is then finished with and
                // isn't passed to the former procedure.
                DragMarkerOut();
                message.Result = 0;
                return;
            }
            break;
        case WM_LBUTTONUP:
            // A release without a drag was a plain click: the button is forgotten, and the message
            // goes on so that the bar handles the click.
            if (!FMarkerDragging)
                DraggedMarkerButton = nullptr;
            break;
        default: break;
        }
        inherited(message);
    };
}

// Needs DraggedMarkerButton to be set. It stays set for the whole DoDragDrop call, and that is how
// the cool bar handlers tell this window's own marker from text dragged in from elsewhere.
void TWindowDrops::DragMarkerOut()
{
    auto* button = static_cast<TMarkerToolButton*>(DraggedMarkerButton);
    // The drag's objects, the dragged button and the insert mark go whatever the drag did.
    struct TDragEnd {
        // Declared before the two COM pointers and so destroyed after them: the drag state is
        // cleared last, on every way out of the method.
        TWindowDrops& Drops;
        ~TDragEnd()
        {
            Drops.DraggedMarkerButton = nullptr;
            Drops.FMarkerDragging = false;
            RemoveInsertMark(*Drops.FParts.ToolBar(TWindowBar::Markers));
        }
    } end{*this};
    FMarkerDragging = true;
    // The drag carries the button's text, so outside this Markers bar the marker counts as
    // ordinary text, which can open in a tab or go to a plug-in band.
    const TComRef<IDataObject> data = TComRef<IDataObject>::Attach(new TDropString(button->Text));
    const TComRef<IDropSource> source = TComRef<IDropSource>::Attach(new TDropSource);
    DWORD effect = DROPEFFECT_NONE;
    // The button stays whatever effect the target reports.
    ::DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
}

TWinControl* TWindowDrops::CoolBarControlAt(int x, int y) const
{
    HWND bar = FParts.CoolBar->Handle();
    HWND child = ::ChildWindowFromPointEx(bar, POINT{x, y}, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    // Over bare cool bar the call returns the bar's own handle, which counts as no control.
    return child && child != bar ? TWinControl::FromHandle(child) : nullptr;
}

int TWindowDrops::MarkersBarHitTest(int x, int y) const
{
    // The point arrives in cool bar coordinates, while TB_HITTEST expects those of the toolbar
    // itself. The raw result is returned, negative values included, and each caller reads them in
    // its own way.
    POINT point{x, y};
    ::MapWindowPoints(FParts.CoolBar->Handle(), FParts.ToolBar(TWindowBar::Markers)->Handle(), &point, 1);
    return static_cast<int>(::SendMessageW(FParts.ToolBar(TWindowBar::Markers)->Handle(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
}

// Decides in three steps: text over the Markers bar is accepted, then whatever is over a plug-in
// band, and for the rest the window's own rule applies. The insert mark is set anew on each call,
// so moving off the Markers bar clears it.
void TWindowDrops::CoolBarDragDropOver(int x, int y, bool& accept)
{
    TToolBarEx& markers = *FParts.ToolBar(TWindowBar::Markers);
    int markButton = -1;
    bool after = false;
    TWinControl* under = CoolBarControlAt(x, y);
    // Files fail this test even over the Markers bar, and so come under the window's rule at the
    // end.
    accept = !FCoolBarTarget->OffersFiles() && under == &markers;
    if (accept) {
        const int hit = MarkersBarHitTest(x, y);
        if (DraggedMarkerButton) {
            // A dragged marker lands behind a button to its right, in front of one to its left.
            if (hit > -1) {
                markButton = hit;
                // With button 2 dragged, a hit on 5 puts the mark behind 5 and a hit on 1 puts it
                // in front of 1. This matches where MoveDraggedMarker places the button.
                after = hit > DraggedMarkerButton->Index();
            }
        } else if (hit >= 0) {
            markButton = hit;
        } else if (-hit <= markers.ButtonCount() - 1) {
            // A negative hit holds the index of a separator or of the nearest button. With five
            // buttons, -3 marks the front of button 3, while -5 is past the last index and marks
            // the end, behind button 4.
            markButton = -hit;
        } else {
            // On an empty bar this gives -1, so no mark is shown.
            markButton = markers.ButtonCount() - 1;
            after = true;
        }
    } else {
        accept = dynamic_cast<TPanelEx*>(under) != nullptr; // a plug-in band
    }
    if (markers.HandleAllocated()) {
        if (DarkModeActive())
            ::SendMessageW(markers.Handle(), TB_SETINSERTMARKCOLOR, 0, 0xDFDFDF);
        markers.SetInsertMark(markButton, after);
    }
    if (!accept)
        DragDropTargetDragDropOver(accept);
}

void TWindowDrops::CoolBarDragDropFiles(int x, int y, const TStringList& files)
{
    TToolBarEx& macros = *FParts.ToolBar(TWindowBar::Macros);
    // Only the Macros bar treats files in its own way. Anywhere else on the cool bar they open as
    // if dropped on the window.
    if (CoolBarControlAt(x, y) != &macros) {
        DragDropTargetDragDropFiles(files);
        return;
    }
    // One target for the whole drop: the macro under the pointer, else the end of the list.
    POINT point{x, y};
    ::MapWindowPoints(FParts.CoolBar->Handle(), macros.Handle(), &point, 1);
    const int hit = static_cast<int>(::SendMessageW(macros.Handle(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    String before;
    // The name stays empty over a separator, over free space or over a button that isn't a macro.
    // It is taken as a string, so it doesn't depend on the button while macros are being inserted.
    if (hit >= 0 && hit < macros.ButtonCount())
        if (auto* button = dynamic_cast<TMacroToolButton*>(macros.Buttons(hit)))
            before = button->FileName;
    for (int i = 0; i < files.Count(); ++i) {
        const String& name = files[i];
        bool failed = false;
        // A name that is empty, doesn't exist or isn't a text file is passed over, and the rest of
        // the drop goes on. The existence test comes before the one that has to look into the
        // file.
        if (name.empty() || !FileExistsSafe(name) || !IsTextFile(name, failed))
            continue;
        FDoor.InsertDroppedMacro(name, before);
    }
}

void TWindowDrops::MoveDraggedMarker(int hit)
{
    TToolBarEx& markers = *FParts.ToolBar(TWindowBar::Markers);
    const int count = markers.ButtonCount();
    if (count == 0)
        return;
    // Any hit that isn't a button sends the marker to the end: with five buttons, -3 gives 4. On
    // an empty bar the result would be -1, hence the return above.
    const int target = hit >= 0 && hit <= count - 1 ? hit : count - 1;
    // In front of a target to its left, behind one to its right (the target shifts left as the
    // button leaves its place).
    DraggedMarkerButton->SetIndex(target);
}

void TWindowDrops::AddDroppedMarkers(int hit, const String& text)
{
    TMarkerCommands& commands = FMarkers();
    for (const String& line : SplitLines(text)) {
        // Skipped lines use up no place, as hit moves on only with an insertion. For hit 2 and the
        // lines a, an empty one and b, a goes in at 2 and b at 3.
        if (line.empty() || commands.FindMarker(line))
            continue;
        // In line order in front of the button under the pointer, else at the end.
        if (hit >= 0 && hit <= FParts.ToolBar(TWindowBar::Markers)->ButtonCount() - 1)
            commands.AddMarker(line, hit++);
        else
            commands.AddMarker(line);
    }
}

void TWindowDrops::CoolBarDragDropText(int x, int y, const String& text)
{
    TToolBarEx& markers = *FParts.ToolBar(TWindowBar::Markers);
    // OLE calls Drop instead of DragLeave, so the leave handler won't clear the mark after a drop.
    RemoveInsertMark(markers);
    TWinControl* under = CoolBarControlAt(x, y);
    if (under == &markers) {
        const int hit = MarkersBarHitTest(x, y);
        // The pointer is set only while this window drags one of its own markers, so that button
        // is moved and the text is ignored. A marker from another window comes in as text.
        if (DraggedMarkerButton)
            MoveDraggedMarker(hit);
        else
            AddDroppedMarkers(hit, text);
        // Called once for the whole drop, after a move as well as after additions.
        FMarkers().MarkersChanged();
        return;
    }
    if (auto* panel = dynamic_cast<TPanelEx*>(under)) {
        // Stored before the notification, so that a plug-in handling the event already reads the
        // new text through DroppedText.
        FDroppedText = text;
        FDoor.NotifyPlugins(WindowEvent::HE_TOOLBARDROPTEXT, static_cast<intptr_t>(panel->SequenceNumber()));
        return;
    }
    // The window's handler looks up the control under the point in the form's coordinates, so the
    // cool bar point is converted first.
    POINT point{x, y};
    ::MapWindowPoints(FParts.CoolBar->Handle(), FParts.Form->Handle(), &point, 1);
    DragDropTargetDragDropText(point.x, point.y, text);
}

void TWindowDrops::DragDropTargetDragDropOver(bool& accept)
{
    // A modal dialog disables the window: nothing may be dropped on it then.
    accept = FParts.Form->HandleAllocated() && ::IsWindowEnabled(FParts.Form->Handle());
}

void TWindowDrops::DragDropTargetDragDropFiles(const TStringList& files)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    // Only a drop of several files is batched. The batch lasts until the method returns and so
    // spans the whole loop.
    std::optional<TRepaintBatch> batch;
    if (files.Count() > 1)
        batch.emplace();
    // Whether the document can take a file in place is tested again for each file, since opening
    // one may have changed the answer.
    for (int i = 0; i < files.Count(); ++i) {
        const String& name = files[i];
        // A file some document already shows goes to the dispatcher, which asks about it rather than
        // reading it a second time.
        if (TakesDropInPlace(document) && !FileIsOpen(name))
            document->OpenFile(name, feNone, {}, 0, {}, {});
        else
            FDoor.OpenDroppedFile(name);
    }
}

void TWindowDrops::DragDropTargetDragDropText(int x, int y, const String& text)
{
    // ControlAt returns the deepest control, so the text goes to the plug-ins only when that
    // control is itself a TPanelEx, not when it merely lies inside one.
    if (auto* panel = dynamic_cast<TPanelEx*>(ControlAt(*FParts.Form, x, y))) {
        FDroppedText = text;
        FDoor.NotifyPlugins(WindowEvent::HE_CUSTOMBARDROPTEXT, static_cast<intptr_t>(panel->SequenceNumber()));
        return;
    }
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    if (TakesDropInPlace(document)) {
        document->NotePad->SetText(text);
        return;
    }
    TEditorForm* created = FDoor.OpenDroppedTextTab();
    // When no tab was made, the text goes nowhere.
    if (created && created->NotePad)
        created->NotePad->SetText(text);
}

// OLE drops on an editor window.
#include "app/window/WindowDrops.h"

#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/shell/MainInterface.h"
#include "app/window/ChildForm.h"
#include "app/window/WindowMessages.h"
#include "base/StringList.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/PanelEx.h"

#include <windows.h>

namespace {

// A document that takes a dropped file or text in place: untitled, unchanged, not find-in-files output.
bool TakesDropInPlace(TEditorForm* document)
{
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
TWinControl* ControlAt(TChildForm& window, int x, int y)
{
    HWND found = nullptr;
    HWND parent = window.Handle();
    POINT point{x, y};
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
    if (FTarget)
        return;
    FTarget = FWindow.Make<TDragDropTarget>();
    FTarget->OnDragDropOver = [this](TWinControl&, int, int, bool& accept) { DragDropTargetDragDropOver(accept); };
    FTarget->OnDragDropFiles = [this](TWinControl&, int, int, TStringList& files) { DragDropTargetDragDropFiles(files); };
    FTarget->OnDragDropText = [this](TWinControl&, int x, int y, const String& text) {
        DragDropTargetDragDropText(x, y, text);
    };
    FTarget->SetTarget(&FWindow);
}

void TWindowDrops::DragDropTargetDragDropOver(bool& accept)
{
    // A modal dialog disables the window: nothing may be dropped on it then.
    accept = FWindow.HandleAllocated() && ::IsWindowEnabled(FWindow.Handle());
}

void TWindowDrops::DragDropTargetDragDropFiles(const TStringList& files)
{
    TEditorForm* document = FWindow.GetActiveEditor();
    if (!document)
        return;
    for (int i = 0; i < files.Count(); ++i) {
        const String& name = files[i];
        // A file some document already shows goes to the dispatcher, which asks about it rather than
        // reading it a second time.
        if (TakesDropInPlace(document) && !FileIsOpen(name))
            document->OpenFile(name, feNone, {}, 0, {}, {});
        else if (ShellMain)
            ShellMain->ProcessCommandLineArg(&FWindow, name, feNone, -1, -1);
    }
}

void TWindowDrops::DragDropTargetDragDropText(int x, int y, const String& text)
{
    if (auto* panel = dynamic_cast<TPanelEx*>(ControlAt(FWindow, x, y))) {
        FDroppedText = text;
        FWindow.NotifyPlugins(WindowEvent::HE_CUSTOMBARDROPTEXT, static_cast<intptr_t>(panel->SequenceNumber()));
        return;
    }
    TEditorForm* document = FWindow.GetActiveEditor();
    if (!document)
        return;
    if (TakesDropInPlace(document)) {
        document->NotePad->SetText(text);
        return;
    }
    if (!ShellMain)
        return;
    TEditorForm* created = ShellMain->OpenFile(&FWindow, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    if (created && created->NotePad)
        created->NotePad->SetText(text);
}

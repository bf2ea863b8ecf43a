// TChildForm: the tab strip of documents, the activation order and moving documents between windows.
#include "app/window/ChildForm.h"
#include "app/window/WindowRooms.h"

#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/window/ChildFormHost.h"
#include "app/window/TabMenu.h"
#include "app/window/DocumentCaptions.h"
#include "app/window/TabRules.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/GdiHandle.h"
#include "ui/controls/PageControlEx.h"
#include "framework/PageControl.h"
#include "framework/RepaintBatch.h"
#include "framework/Screen.h"
#include "framework/StatusBar.h"

#include <dwmapi.h>

#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// The invisible frame margins of a window: the offsets of its visible frame (as the desktop window
// manager draws it) from its window rectangle; zero where the system does not say.
TRect WindowFrameMargins(HWND window)
{
    RECT outer{};
    RECT visible{};
    if (!::GetWindowRect(window, &outer) ||
        FAILED(::DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &visible, sizeof visible)))
        return {};
    // As offsets that a position adds (left, top) and a size adds (width and height of the rectangle).
    return {outer.left - visible.left, outer.top - visible.top, outer.right - visible.right,
            outer.bottom - visible.bottom};
}

} // namespace

TEditorForm* TChildForm::GetActiveEditor() { return ActiveDocument(); }

bool TChildForm::TabsShown() { return PageControlControl && PageControlControl->ShowHint; }

TChildFormServices::TTabCaption TChildForm::TabCaption(TEditorForm* document)
{
    if (!document || !WindowDocuments)
        return {};
    // Cutting a name to the tab width measures it in the strip's own font.
    HWND strip = PageControlControl && PageControlControl->HandleAllocated() ? PageControlControl->Handle() : nullptr;
    const TDocumentCaptions captions = [&] {
        const ScopedWindowDC windowDc(strip);
        HDC dc = windowDc.Get();
        // No font (no strip): the DC's own; the selection is undone before the DC goes back.
        const auto font = dc && strip ? reinterpret_cast<HGDIOBJ>(::SendMessageW(strip, WM_GETFONT, 0, 0)) : nullptr;
        std::optional<ScopedSelectObject> selectFont;
        if (font)
            selectFont.emplace(dc, font);
        const auto textWidth = [dc](StringView text) {
            SIZE size{};
            if (dc)
                ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()),
                                        static_cast<int>(text.size()), &size);
            return static_cast<int32_t>(size.cx);
        };
        return ComputeDocumentCaptions(WindowDocuments->CaptionState(document), textWidth);
    }();
    // While find-in-files results are still collected the mark stays as it was.
    const auto* sheet = dynamic_cast<const TTabSheetEx*>(WindowDocuments->PageOf(document));
    const bool modifiedMark = captions.TabModified.value_or(sheet && sheet->Modified());
    return {captions.TabCaption, modifiedMark, captions.TabReadOnly};
}

void TChildForm::PageControlChange()
{
    if (PageControlControl->Visible()) {
        const int index = PageControlControl->ActivePageIndex();
        if (TEditorForm* document = DocumentAt(index)) {
            if (HandleAllocated() && Visible())
                WindowDocuments->Focus(document);
            const TProgramSettings* settings = Settings();
            const bool showLast = settings && settings->Options.ShowLastWindow;
            if (!(showLast && CtrlTabCycling) && EditorFormsByActivation && EditorFormsByActivation->Count() > 0 &&
                EditorFormsByActivation->IndexOf(document) >= 0)
                EditorFormsByActivation->MoveToEnd(document);
        }
    }
    UpdateWindowCaption();
    // Every panel follows the document on view, whether or not its editor took the focus.
    if (TEditorForm* document = GetActiveEditor(); document && WindowDocuments)
        WindowDocuments->UpdateChildActions(document);
    // The first panel shows the message of the document on view, not the one of the tab left.
    if (StatusBarControl && StatusBarControl->Panels().Count() > 0) {
        StatusBarControl->Panels()[0].SetText(DocumentStatusMessage(GetActiveEditor()));
    }
    if (HandleAllocated()) {
        // The page on view is the document's text: it paints at once, even among many opens.
        TTabSheet* page = PageControlControl->ActivePage();
        RepaintNow(Handle(), page && page->HandleAllocated() ? page->Handle() : nullptr);
        ::PostMessageW(Handle(), VM_NOTIFYPLUGINS, WindowEvent::HE_DOCSELCHANGED, 0);
    }
    PostEventMacros(WindowEvent::HE_DOCSELCHANGED, 0);
}

void TChildForm::UpdateWindowCaption()
{
    TEditorForm* document = GetActiveEditor();
    String caption;
    if (document && WindowDocuments)
        caption = ComputeDocumentCaptions(WindowDocuments->CaptionState(document), [](StringView) { return 0; })
                      .WindowCaption;
    if (caption != Caption())
        SetCaption(caption);
}

void TChildForm::ActivateEditor(TEditorForm* document)
{
    if (!document || !WindowDocuments)
        return;
    FDeferredActivation = nullptr;
    TTabSheet* page = WindowDocuments->PageOf(document);
    if (page && PageControlControl->ActivePage() != page)
        PageControlControl->SetActivePage(page);
    PageControlChange();
}

// Each page brought forward is shown, laid out, focused and painted, and the window's caption, actions
// and status follow it: a dozen window operations and more, which under many opens made the time per
// file grow. Only the page the batch ends on is seen.
bool TChildForm::OpensInBackground()
{
    return TRepaintBatch::Active() && HandleAllocated() && ::IsWindowVisible(Handle()) && PageCount() > 1;
}

bool TChildForm::DeferActivation(TEditorForm* document, bool bringForward)
{
    if (!document || !OpensInBackground())
        return false;
    // A document whose open was given up closes by itself; the page on view stays.
    if (!document->Discarded()) {
        FDeferredActivation = document;
        FDeferredBringForward = bringForward;
    }
    // The new tab shows as the strip paints at the batch's intervals.
    RepaintNow(Handle());
    return true;
}

TEditorForm* TChildForm::TakeDeferredActivation(bool& bringForward)
{
    TEditorForm* document = std::exchange(FDeferredActivation, nullptr);
    bringForward = FDeferredBringForward;
    // A document closed meanwhile is no longer among the pages (its address is only compared).
    for (int i = 0; i < PageCount(); ++i)
        if (document && DocumentAt(i) == document)
            return document;
    return nullptr;
}

void TChildForm::MarkActiveEditorRecent()
{
    const TProgramSettings* settings = Settings();
    if (settings && !settings->TabsEnabled)
        return;
    TEditorForm* document = GetActiveEditor();
    if (document && EditorFormsByActivation && EditorFormsByActivation->IndexOf(document) >= 0)
        EditorFormsByActivation->MoveToEnd(document);
}

int TChildForm::TabAt(TPoint p) const
{
    for (int i = 0; i < PageCount(); ++i) {
        const TRect r = PageControlControl->TabRect(i);
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
            return i;
    }
    return -1;
}

void TChildForm::HookPageControl()
{
    PageControlControl->WindowProc = [this, inherited = PageControlControl->WindowProc](TMessage& message) {
        PageControlMessage(message, inherited);
    };
}

void TChildForm::PageControlMessage(TMessage& message, const std::function<void(TMessage&)>& inherited)
{
    const TPoint point{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
    switch (message.Msg) {
    case WM_LBUTTONDBLCLK: {
        // On a tab: re-read the file with automatic detection; on the empty strip: a new document.
        const int tab = TabAt(point);
        if (TAction* action = Action(tab >= 0 ? u"FileReloadAutoSelectAction" : u"FileNewAction"))
            action->Execute();
        message.Result = 0;
        return;
    }
    case WM_RBUTTONUP:
        // A tab's own menu, for the document on that tab.
        if (const int tab = TabAt(point); tab >= 0) {
            POINT screen{point.X, point.Y};
            ::ClientToScreen(PageControlControl->Handle(), &screen);
            FRooms->TabMenu->Popup(tab, {screen.x, screen.y});
            message.Result = 0;
            return;
        }
        break;
    case WM_MBUTTONUP:
        if (const int tab = TabAt(point); tab >= 0) {
            if (TEditorForm* document = DocumentAt(tab))
                WindowDocuments->Close(document);
            message.Result = 0;
            return;
        }
        break;
    case WM_MOUSEWHEEL: {
        const TProgramSettings* settings = Settings();
        if (settings && settings->Options.TabWheel && PageCount() >= 2 && TabsShown()) {
            POINT screen{point.X, point.Y};
            ::ScreenToClient(PageControlControl->Handle(), &screen);
            const TRect display = PageControlControl->DisplayRect();
            if (InTabHeaderBand(screen.x, screen.y, PageControlControl->Width(), PageControlControl->Height(),
                                PageControlControl->Height() - display.Top)) {
                const bool down = static_cast<int16_t>(HIWORD(message.WParam)) < 0;
                if (TAction* action = Action(down ? u"WindowRightAction" : u"WindowLeftAction"))
                    action->Execute();
                message.Result = 0;
                return;
            }
        }
        break;
    }
    case WM_LBUTTONDOWN:
        // A drag of the active tab starts once the mouse has moved 10 pixels with the button held;
        // it runs until the button goes up.
        inherited(message);
        if (TabAt(point) >= 0)
            PageControlControl->BeginDrag(false, 10);
        return;
    case WM_MOUSEMOVE: {
        // The tab's hint is its document's full path.
        const int tab = TabAt(point);
        const String hint = tab >= 0 && WindowDocuments ? WindowDocuments->Hint(DocumentAt(tab)) : String();
        if (hint != PageControlControl->Hint)
            PageControlControl->Hint = hint; // the class library's hint follows the control's hint
        break;
    }
    default: break;
    }
    inherited(message);
}

void TChildForm::PageControlDragDrop(TDragObject& source, TPoint stripPoint)
{
    // Tabs of another window come over at the end of their drag, from their own window.
    if (source.Control() != PageControlControl)
        return;
    POINT screen{stripPoint.X, stripPoint.Y};
    ::ClientToScreen(PageControlControl->Handle(), &screen);
    TControl* under = FindDragTarget({screen.x, screen.y});
    const bool onStrip = under == PageControlControl ||
                         (dynamic_cast<TCloseButton*>(under) && under->Parent() == PageControlControl);
    if (onStrip)
        DropTabInStrip(stripPoint);
}

void TChildForm::PageControlEndDrag()
{
    TDragObject* drag = CurrentDragObject();
    if (!DragActive() || !drag || !GetActiveEditor())
        return;
    // Where the button went up (the cursor position the system reports may lag behind it).
    const POINT screen{drag->DragPos.X, drag->DragPos.Y};

    // The control of this program under the cursor, disabled ones included.
    TControl* control = FindDragTarget({screen.x, screen.y});
    ::TForm* form = control ? GetParentForm(control) : nullptr;
    auto* target = dynamic_cast<TChildForm*>(form);
    // Over a dialog of the program nothing happens; over this window the strip's drop did its part.
    if (form && !target)
        return;
    DropTabAt({screen.x, screen.y}, target, control == nullptr);
}

void TChildForm::MoveTabNext(TEditorForm* document) { MoveTab(document, true); }

void TChildForm::MoveTabPrev(TEditorForm* document) { MoveTab(document, false); }

void TChildForm::MoveTab(TEditorForm* document, bool next)
{
    if (!document || !GetActiveEditor() || !WindowDocuments)
        return;
    TTabSheet* page = WindowDocuments->PageOf(document);
    const int index = MovedTabIndex(page->PageIndex(), PageCount(), next);
    if (index < 0)
        return;
    page->SetPageIndex(index);
    NotifyPlugins(WindowEvent::HE_TABMOVED, 0);
    PostEventMacros(WindowEvent::HE_TABMOVED, 0);
    WindowDocuments->UpdateChildActions(GetActiveEditor());
    // A single row of tabs scrolls to the moved tab.
    if (const TProgramSettings* settings = Settings(); settings && !settings->Options.TabAddRows)
        PageControlControl->ReselectActiveTab(true);
}

void TChildForm::DropTabInStrip(TPoint stripPoint)
{
    const int tab = TabAt(stripPoint);
    if (tab < 0)
        return;
    if (tab != PageControlControl->ActivePageIndex())
        PageControlControl->ActivePage()->SetPageIndex(tab);
    // Also when the tab stayed where it was.
    NotifyPlugins(WindowEvent::HE_TABMOVED, 0);
    PostEventMacros(WindowEvent::HE_TABMOVED, 0);
}

void TChildForm::MoveEditorTo(TEditorForm* document, TChildForm* target)
{
    TChildForm* oldWindow = WindowDocuments->WindowOf(document);
    if (!oldWindow || !target)
        return;
    oldWindow->BeginUpdate();
    try {
        WindowDocuments->MoveTo(document, target);
        WindowDocuments->UpdateIcon(document);
        if (PixelsPerInch() != target->PixelsPerInch())
            WindowDocuments->ApplyEditorOptions(document, false);
        if (oldWindow->PageCount() > 0 && EditorFormsByActivation) {
            std::vector<TEditorForm*> order(EditorFormsByActivation->begin(), EditorFormsByActivation->end());
            TEditorForm* show = DocumentToShowAfterMove<TEditorForm>(order, oldWindow, document, [](TEditorForm* d) {
                return WindowDocuments->WindowOf(d);
            });
            if (show) {
                oldWindow->PageControlControl->SetActivePage(WindowDocuments->PageOf(show));
                oldWindow->PageControlChange();
            }
        }
    } catch (...) {
        oldWindow->EndUpdate();
        throw;
    }
    oldWindow->EndUpdate();
    if (oldWindow->PageCount() == 0) {
        oldWindow->Hide();
        oldWindow->CloseByProgram();
    }
    if (target->PageCount() > 0) {
        target->PageControlControl->SetActivePageIndex(target->PageCount() - 1);
        target->PageControlChange();
    }
}

void TChildForm::DropTabAt(TPoint cursor, TChildForm* targetUnderCursor, bool nothingUnderCursor)
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    TChildForm* target = targetUnderCursor;
    if (!target && nothingUnderCursor && PageCount() > 1)
        target = NewWindow();
    if (!target || target == this)
        return;
    MoveEditorTo(document, target);
    if (target->PageCount() == 1) {
        const TMonitor monitor = Screen().MonitorFromPoint(cursor);
        const TBounds b = DragOutBounds(cursor, monitor.BoundsRect, Width(), Height());
        target->Layout.RestorePos = {b.Left, b.Top, b.Width, b.Height, target->Layout.RestorePos.PixelsPerInch};
        target->Layout.RestoreMaximized = false;
    }
    target->Show();
    WindowDocuments->Focus(document);
    ::SetForegroundWindow(target->Handle());
}

void TChildForm::MoveEditorToNewWindow(TNewWindowLayout layout, TEditorForm* document)
{
    TEditorForm* active = GetActiveEditor();
    if (!active || !document)
        return;
    const TMonitor monitor = Screen().MonitorFromWindow(Handle());
    const TRect frame = layout == TNewWindowLayout::Cascade ? TRect{} : WindowFrameMargins(Handle());
    const TNewWindowPlacement placement =
        NewWindowPlacement(layout, monitor.WorkareaRect, frame, {Left(), Top(), Width(), Height()}, PixelsPerInch());
    if (placement.MoveSource) {
        SetWindowState(TWindowState::wsNormal);
        SetBounds(placement.SourceBounds.Left, placement.SourceBounds.Top, placement.SourceBounds.Width,
                  placement.SourceBounds.Height);
    }
    TChildForm* target = NewWindow();
    MoveEditorTo(document, target);
    if (target->PageCount() == 1) {
        const TBounds& b = placement.NewBounds;
        target->Layout.RestorePos = {b.Left, b.Top, b.Width, b.Height, target->PixelsPerInch()};
        target->Layout.RestoreMaximized = false;
    }
    target->Show();
    WindowDocuments->Focus(document);
    ::SetForegroundWindow(target->Handle());
    if (PageCount() > 0)
        WindowDocuments->UpdateChildActions(active);
}

void TChildForm::MoveEditorToNextWindow(bool next, TEditorForm* document)
{
    TEditorForm* active = GetActiveEditor();
    if (!active || !document || !ChildForms || ChildForms->Count() < 2)
        return;
    const TProgramSettings* settings = Settings();
    const bool showLast = settings && settings->Options.ShowLastWindow;
    const TChildFormList& list = showLast && ChildFormsByActivation ? *ChildFormsByActivation : *ChildForms;
    const int index = MoveTargetWindowIndex(showLast, next, list.IndexOf(this), list.Count());
    if (index < 0)
        return;
    TChildForm* target = list.Get(index);
    MoveEditorTo(document, target);
    if (target->WindowState() == TWindowState::wsMinimized)
        target->SetWindowState(TWindowState::wsNormal);
    WindowDocuments->Focus(document);
    ::SetForegroundWindow(target->Handle());
    if (PageCount() > 0)
        WindowDocuments->UpdateChildActions(active);
}

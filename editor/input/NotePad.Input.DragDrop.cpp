// TNotePad as an OLE drop target (text from any program, links, files) and the OLE drag of its
// selection: moving and copying within a view, between the views of a split and between editors;
// a box stays a box.
#include "editor/input/NotePad.h"

#include "framework/DragDropClasses.h"
#include "framework/DropFiles.h"
#include "editor/input/SelectionDrag.h"

#include <algorithm>
#include <cwchar>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The registered format of a dragged link: the URL as ANSI text.
CLIPFORMAT UrlFormat()
{
    // The static makes registration run on the first call only. Windows gives every program that
    // registers this name the same number, so the value matches the one a dragging browser offers.
    static const auto format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocator"));
    return format;
}

// QueryGetData only asks whether the format could be delivered, so no data is transferred. A null
// object offers nothing, which lets DragEnter call this without a test of its own.
bool Offers(IDataObject* data, CLIPFORMAT format)
{
    FORMATETC f = TextFormatEtc(format);
    return data && data->QueryGetData(&f) == S_OK;
}

// While this is set, RegisterDropTarget only puts views on the waiting list.
bool DropTargetsDeferred = false;

// The controls whose windows wait for their drop target's registration.
std::vector<TNotePad*>& DeferredDropTargets()
{
    static std::vector<TNotePad*> views;
    return views;
}

// OLE on this thread, once: registering a drop target and DoDragDrop need it.
bool OleReady()
{
    // The result is kept per thread, so a failed start is not retried. S_FALSE, meaning OLE was
    // already started on this thread, also counts as success.
    thread_local const HRESULT started = ::OleInitialize(nullptr);
    return SUCCEEDED(started);
}

// The text of a HGLOBAL medium, read no further than the block's real size: it may come from
// another program.
String MediumText(HGLOBAL block, bool wide)
{
    String text;
    const size_t size = ::GlobalSize(block);
    const void* p = ::GlobalLock(block);
    if (!p)
        return text;
    if (wide) {
        const auto* chars = static_cast<const char16_t*>(p);
        // Rounding down drops an odd last byte: a block of 7 bytes is searched as 3 characters. If
        // no terminator is found, the whole block is the text.
        const size_t count = size / sizeof(char16_t);
        text.assign(chars, std::find(chars, chars + count, u'\0'));
    } else {
        const auto* bytes = static_cast<const char*>(p);
        const int length = static_cast<int>(std::find(bytes, bytes + size, '\0') - bytes);
        // The first conversion only counts. Because the length is passed explicitly, no terminator
        // is counted or written, and a length of 0 leaves the text empty.
        const int count = ::MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
        text.resize(static_cast<size_t>(count));
        ::MultiByteToWideChar(CP_ACP, 0, bytes, length, reinterpret_cast<wchar_t*>(text.data()), count);
    }
    ::GlobalUnlock(block);
    return text;
}

std::vector<String> MediumFiles(HGLOBAL block)
{
    const size_t size = ::GlobalSize(block);
    const void* p = ::GlobalLock(block);
    if (!p)
        return {};
    std::vector<String> names = ReadDropFiles(static_cast<const uint8_t*>(p), size, static_cast<int>(::GetACP()));
    ::GlobalUnlock(block);
    return names;
}

// The drop target registered for the control's window; it forwards to the control until revoked.
class TNotePadDropTarget final : public TComObject<IDropTarget> {
public:
    explicit TNotePadDropTarget(TNotePad* owner) : FOwner(owner) {}
    // OLE may still hold a reference to this object after the window is gone. From here on Guard
    // finds no owner and refuses instead of calling into a destroyed view.
    void Detach() noexcept { FOwner = nullptr; }

    // No exception crosses into OLE: a failing handler refuses the drag.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override
    {
        return Guard(effect, [&] { return FOwner->DragEnter(data, keys, point, effect); });
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override
    {
        return Guard(effect, [&] { return FOwner->DragOver(keys, point, effect); });
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        return Guard(nullptr, [&] { return FOwner->DragLeave(); });
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override
    {
        return Guard(effect, [&] { return FOwner->Drop(data, keys, point, effect); });
    }

private:
    // A missing owner and a thrown exception end the same way: the effect becomes DROPEFFECT_NONE
    // and OLE gets S_OK. DragLeave has no effect to report and passes null.
    template <class F> HRESULT Guard(DWORD* effect, F&& call) noexcept
    {
        try {
            if (FOwner)
                return call();
        } catch (...) {
        }
        if (effect)
            *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    TNotePad* FOwner; // not owned; null once the window is gone
};

} // namespace

// Runs the whole drag: DoDragDrop returns only after the drop or the cancel. During that time
// OwnDropString lets DragEnter and DragOver recognise the view's own data by comparing pointers.
void OleSelectionDrag(TNotePad& source, const String& text)
{
    if (!OleReady())
        return;
    const auto data = TComRef<TDropString>::Attach(new TDropString(text));
    const auto dropSource = TComRef<TDropSource>::Attach(new TDropSource());
    source.OwnDropString = data.Get();
    source.OwnDropSource = dropSource.Get();
    // Declared after the two references, so it is destroyed before them: the view's raw pointers
    // are null before the objects can go, also when an exception leaves the function.
    struct Clear {
        TNotePad& View;
        ~Clear()
        {
            View.OwnDropString = nullptr;
            View.OwnDropSource = nullptr;
        }
    } clear{source};
    DWORD effect = DROPEFFECT_NONE;
    // The effect is not used: a move inside the program is carried out by the target, and a move
    // into another program leaves the text here.
    (void)::DoDragDrop(data.Get(), dropSource.Get(), DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect);
}

void TNotePad::DeferDropTargets() noexcept { DropTargetsDeferred = true; }

void TNotePad::RegisterDeferredDropTargets()
{
    if (!DropTargetsDeferred)
        return;
    // Cleared before the loop; otherwise RegisterDropTarget would queue each view again instead of
    // registering it.
    DropTargetsDeferred = false;
    // The loop walks a list of its own, so a view that revokes its target meanwhile cannot disturb
    // the iteration.
    const std::vector<TNotePad*> views = std::exchange(DeferredDropTargets(), {});
    for (TNotePad* view : views)
        if (view->HandleAllocated() && !view->RegisterDropTarget()) {
            // Refused: that control edits as before, without drops; the others still register.
        }
}

// True means registered or queued for later; false means that OLE or RegisterDragDrop refused.
// FDropTarget is set only after a successful registration.
bool TNotePad::RegisterDropTarget()
{
    if (DropTargetsDeferred) {
        std::vector<TNotePad*>& views = DeferredDropTargets();
        if (std::find(views.begin(), views.end(), this) == views.end())
            views.push_back(this);
        return true;
    }
    if (FDropTarget)
        return true;
    if (!OleReady())
        return false;
    // RegisterDragDrop takes its own reference. The one from creation is given up on failure, or
    // kept in FDropTarget until RevokeDropTarget releases it.
    auto* target = new TNotePadDropTarget(this);
    if (FAILED(::RegisterDragDrop(Handle(), target))) {
        target->Release();
        return false;
    }
    FDropTarget = target;
    return true;
}

void TNotePad::RevokeDropTarget()
{
    // A view that is only queued has no FDropTarget yet, so it leaves the list before that test.
    // Otherwise RegisterDeferredDropTargets would later use a pointer to a view that may be gone.
    std::vector<TNotePad*>& views = DeferredDropTargets();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    if (!FDropTarget)
        return;
    ::RevokeDragDrop(Handle());
    // Detached before the release, because this need not be the last reference to the target.
    static_cast<TNotePadDropTarget*>(FDropTarget)->Detach();
    FDropTarget->Release();
    FDropTarget = nullptr;
    // If the window goes in the middle of a drag, the detached target no longer forwards
    // DragLeave, so the data object held since DragEnter is released here.
    if (FDrop.Data) {
        FDrop.Data->Release();
        FDrop.Data = nullptr;
    }
}

bool TNotePad::IsSplitPartner(const TNotePad* view) const noexcept
{
    // The null test comes first because SecondView and OwnerView can be null themselves, and a
    // null view would then compare equal.
    return view && view != this && (view == SecondView || view == OwnerView);
}

bool TNotePad::IsOwnDrag(IDataObject* data) const noexcept
{
    return (OwnDropString && data == static_cast<IDataObject*>(OwnDropString)) || IsSplitPartner(DragSourceView);
}

// Settles the format and the basic effect once per drag and keeps them in FDrop; DragOver then
// refines the answer for the pointer's position.
HRESULT TNotePad::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    // The new object is referenced before the old one is released, so passing the same object
    // twice cannot destroy it in between.
    if (data)
        data->AddRef();
    if (FDrop.Data)
        FDrop.Data->Release();
    FDrop.Data = data;
    HideCaret();
    UpdateCaretPos();
    DWORD result = DROPEFFECT_NONE;
    if (!Enabled()) {
        FDrop.Effect = DROPEFFECT_NONE;
        if (effect)
            *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Files win when an object offers both files and text.
    if (Offers(data, CF_HDROP)) {
        FDrop.Format = CF_HDROP;
        result = DROPEFFECT_COPY;
    } else if (Offers(data, CF_UNICODETEXT) || Offers(data, CF_TEXT)) {
        FDrop.Format = Offers(data, CF_UNICODETEXT) ? CF_UNICODETEXT : CF_TEXT;
        // A link is recognised only if plain text is offered as well. The URL format then replaces
        // the text format, and Drop reads it as ANSI.
        if (Offers(data, UrlFormat())) {
            result = DROPEFFECT_LINK;
            FDrop.Format = UrlFormat();
        } else {
            // Only a drag from this view or its split partner moves by default; with Ctrl held, or
            // for foreign data, the text is copied.
            result = IsOwnDrag(data) && (keyState & MK_CONTROL) == 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
        }
    }
    FDrop.Effect = result;
    DWORD over = result;
    DragOver(keyState, point, &over);
    if (effect)
        *effect = over;
    return S_OK;
}

HRESULT TNotePad::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    // A refusal below changes only this local result. FDrop.Effect stays, so the drop becomes
    // possible again once the pointer leaves the refused place.
    DWORD result = FDrop.Effect;
    auto answer = [&] {
        if (effect)
            *effect = result;
        return S_OK;
    };
    if (!HandleAllocated())
        return answer();
    POINT client{point.x, point.y};
    ::ScreenToClient(Handle(), &client);
    TNotePadStrings& s = *FStrings;
    const int32_t last = s.GetCount() - 1;
    const TPoint p = ClientToText(client.x, client.y, false, false);
    const TPoint r = ClientToText(client.x, client.y, true, false);
    // Applies to drags that began in another view. A drop onto the selection within the same view
    // is allowed and handled by DropText, which only places the caret.
    if (DragSourceView && DragSourceView != this && MouseArea(client.x, client.y) == TMouseArea::Text) {
        // Over the dragged text (or this store's selection): no drop here.
        const int32_t row = std::clamp(p.Y, 0, last);
        bool pastEnd = false;
        const int32_t cp = s.XToCol(p.X, row, pastEnd);
        const int32_t cr = s.XToCol(r.X, row);
        const TColumnRange range = s.GetLineSelection(row);
        // With a selection from 4 to 9, cr = 5 and cp = 4 refuse the drop, while cr = 4 or cp = 9
        // allow it, so text can still be dropped at either edge.
        if (range.Start < cr && cp < range.End && !pastEnd) {
            result = DROPEFFECT_NONE;
            return answer();
        }
    }
    if (result == DROPEFFECT_NONE || FDrop.Format == CF_HDROP)
        return answer(); // no drop caret for files
    if (IsMultiCursor())
        SetMultiSelect(false);
    DragEdgeScroll({client.x, client.y});
    // Converted again because the edge scroll may have put another row or column under the same
    // pointer position.
    const TPoint after = ClientToText(client.x, client.y, true, false);
    const int32_t row = std::clamp(after.Y, 0, last);
    HideCaret();
    // DropText inserts here; Drop ignores the point it is given, so this must be kept current on
    // every notification.
    DropPoint = {std::max(s.XToCol(after.X, row), 0), row};
    DropCaretShown = true;
    UpdateCaretPos();
    // For the program's own drags Ctrl is read on each notification, so pressing it midway turns a
    // move into a copy. The choice is stored because Drop does not look at the keys.
    if (IsSplitPartner(DragSourceView) ||
        (OwnDropString && FDrop.Data == static_cast<IDataObject*>(OwnDropString) &&
         (FDrop.Effect == DROPEFFECT_COPY || FDrop.Effect == DROPEFFECT_MOVE))) {
        FDrop.Effect = (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        result = FDrop.Effect;
    }
    return answer();
}

void TNotePad::DragEdgeScroll(TPoint client)
{
    const int32_t width = ClientWidth(), height = ClientHeight();
    // The flag works as a factor: without a ruler only the top margin counts.
    const int32_t header = FRulerShown * GetRulerHeight() + FOptions.TopMargin;
    const int32_t left = FLineNumberWidth + FOptions.LeftMargin + 8;
    // One row or column per notification; the scroll handlers take the request directly.
    if (!FVertical) {
        // With a height of 600 and rows of 20, Y = 581 scrolls down and Y = 580 does not.
        if (client.Y > height - FLineHeight)
            ScrollRows(SB_LINEDOWN, 1);
        else if (client.Y < header)
            ScrollRows(SB_LINEUP, 1);
        // Tested apart from the rows, so a pointer in a corner scrolls in both directions.
        if (client.X > width - 8)
            ScrollColumns(SB_LINEDOWN, 1, 0);
        else if (client.X < left)
            ScrollColumns(SB_LINEUP, 1, 0);
    } else {
        // Rows run from right to left: the left edge scrolls forward.
        if (client.X < FLineHeight)
            ScrollRows(SB_LINEUP, 1);
        else if (client.X > width - header)
            ScrollRows(SB_LINEDOWN, 1);
        // In vertical writing the columns run along Y, so the left threshold is measured from the
        // top edge here.
        if (client.Y > height - 8)
            ScrollColumns(SB_LINEDOWN, 1, 0);
        else if (client.Y < left)
            ScrollColumns(SB_LINEUP, 1, 0);
    }
}

HRESULT TNotePad::DragLeave()
{
    if (FDrop.Data) {
        FDrop.Data->Release();
        FDrop.Data = nullptr;
    }
    DropCaretShown = false;
    HideCaret();
    UpdateCaretPos();
    return S_OK;
}

// Uses the effect, format and drop point settled by DragEnter and DragOver, not the keys and point
// of this call.
HRESULT TNotePad::Drop(IDataObject* data, DWORD /*keyState*/, POINTL /*point*/, DWORD* effect)
{
    if (effect)
        *effect = FDrop.Effect;
    HideCaret();
    FORMATETC format = TextFormatEtc(FDrop.Format);
    STGMEDIUM medium{};
    if (data && FDrop.Effect != DROPEFFECT_NONE && data->GetData(&format, &medium) == S_OK) {
        // Frees the medium on every way out, also when DropText or the OnDragDrop handler throws.
        struct Release {
            STGMEDIUM& Medium;
            ~Release() { ::ReleaseStgMedium(&Medium); }
        } release{medium};
        if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
            if (!Offers(data, CF_HDROP)) {
                // Read-only blocks dropped text only; files still reach OnDragDrop.
                if (!FReadOnly) {
                    const String text = MediumText(medium.hGlobal, FDrop.Format == CF_UNICODETEXT);
                    if (!text.empty())
                        DropText(text);
                }
            } else {
                const std::vector<String> files = MediumFiles(medium.hGlobal);
                if (!files.empty() && OnDragDrop)
                    OnDragDrop(*this, files);
            }
        }
    }
    DropCaretShown = false;
    // OLE sends no DragLeave after a drop, so the reference from DragEnter is given back here.
    if (FDrop.Data) {
        FDrop.Data->Release();
        FDrop.Data = nullptr;
    }
    HideCaret();
    UpdateCaretPos();
    return S_OK;
}

void TNotePad::DropText(const String& text)
{
    TNotePadStrings& s = *FStrings;
    const TPoint at = DropPoint;
    const TColumnRange range = s.GetLineSelection(at.Y);
    // The comparison is strict: with a selection from 4 to 9, a drop at 4 or 9 is not onto the
    // selection and goes on below.
    if (range.Start < at.X && at.X < range.End) {
        // Onto the selection itself: only the caret goes there.
        SetBoxSelection(false);
        if (IsMultiCursor())
            SetMultiSelect(false);
        s.InUpdate([&] {
            s.InvalidateSelection();
            s.SetAnchorPoint(at);
            s.CollapseToAnchor(false);
            s.InvalidateSelection();
        });
        return;
    }
    if (IsMultiCursor())
        SetMultiSelect(false);
    // A move does not use the text argument: the store shifts its own selection to the drop point.
    if (FDrop.Effect == DROPEFFECT_MOVE) {
        if (IsSplitPartner(DragSourceView)) {
            // The dragged selection is the store's active one: this view takes it over as it is.
            s.FSavedCaret = s.FSavedAnchor;
            // The saved selection is collapsed and cleared before SetFocus, because gaining the
            // focus calls TakeOverSelections, which can swap the saved set with the active one.
            s.ClearSavedSelections();
            s.FFocusedView = this;
        }
        SetFocus();
        CaretFollow = false;
        ResetKeepX();
        s.InUpdate([&] {
            s.InvalidateSelection();
            if (DragIsBox)
                s.MoveBoxSelection(at);
            else
                s.MoveSelection(at);
            s.InvalidateSelection();
        });
        return;
    }
    SetFocus();
    ResetKeepX();
    s.InUpdate([&] {
        s.InvalidateSelection();
        // Collapsing to the drop point first keeps the insertion from replacing the old selection.
        // Setting the anchor back there afterwards leaves the inserted text selected.
        s.SetAnchorPoint(at);
        s.CollapseToAnchor(false);
        if (DragIsBox) {
            s.FBoxMode = true;
            s.InsertBoxText(text);
            s.SetAnchorPoint(at);
            // A box that covers a single row ends as an ordinary selection.
            s.FBoxMode = s.Anchor().Y != s.Caret().Y;
        } else {
            s.SetSelText(text);
            s.SetAnchorPoint(at);
        }
        s.InvalidateSelection();
    });
}

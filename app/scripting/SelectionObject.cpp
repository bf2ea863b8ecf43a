// The selection object: positions, selections and the editing commands.
#include "SelectionObject.h"

#include "app/document/EditorForm.h"
#include "app/scripting/DocumentObject.h"
#include "app/scripting/MacroCommands.h"
#include "app/scripting/Script.h"
#include "app/common/EncodingValues.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "base/DateTime.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "framework/StatusBar.h"
#include "editor/input/NotePadEx.h"

#include <oleauto.h>

#undef FindText
#undef ReplaceText

namespace {

// Answers the members of the selection object by translating script arguments into calls on the
// editor pane and its strings. Members lists name, argument limits and handler; the frame checks a
// call against that row and then runs the handler. Script points are 1-based and come as view or
// logical points, offsets are 0-based, and ScriptPoint and PointReader convert between the two
// worlds. Editing members test for a read-only text and then do nothing, so the macro goes on. The
// search members build their options in SearchCall or from the last search and report through
// SearchResult, which may end the macro.
constexpr int32_t vePosView = 1, vePosLogical = 2;
constexpr int32_t veModeStream = 0, veModeBox = 1, veModeMulti = 2;
constexpr int32_t veLineView = 1, veLineLogical = 2, veLineHomeText = 4;

} // namespace

TSelectionObject::TSelectionObject(std::shared_ptr<TScriptRun> run, TEditorForm* form)
    : TScriptObjectOf(TScriptObjectKind::Selection, std::move(run)), FForm(form)
{
}

// The frame asks this before each handler, after it has made sure of the run; Run() is therefore
// not null here, and the handlers may use FForm directly.
bool TSelectionObject::TargetGone() const { return !DocumentUsable(*Run(), FForm); }

TNotePadEx& TSelectionObject::Pad() const { return *FForm->NotePad; }

// Handlers read their arguments before they ask this, so a wrong argument type is reported even
// for a read-only text.
bool TSelectionObject::Writable() const { return !Pad().ReadOnly(); }

std::span<const TMemberRow<TSelectionObject>> TSelectionObject::Members()
{
    using S = TSelectionObject;
    using K = TMemberKind;
    // CallMember uses the row's position, so a name and its handler must stay in one row. The two
    // numbers are the least and the most arguments; left out, both are 0. A name also has to carry
    // the Selection bit in the shared numbering, or the lookup never finds it.
    static const TMemberRow<S> rows[] = {
        {{u"Count", K::Get}, &S::GetCount},
        {{u"IsEmpty", K::Get}, &S::GetIsEmpty},
        {{u"Mode", K::GetPut}, &S::DoMode},
        {{u"Text", K::GetPut}, &S::DoText},
        {{u"TextLength", K::Get}, &S::GetTextLength},
        {{u"AddPoint", K::Method, 2, 5}, &S::AddPoint},
        {{u"AddPos", K::Method, 1, 2}, &S::AddPos},
        {{u"GetActivePointX", K::Method, 1, 2}, &S::GetActivePointX},
        {{u"GetActivePointY", K::Method, 1, 2}, &S::GetActivePointY},
        {{u"GetAnchorPointX", K::Method, 1, 2}, &S::GetAnchorPointX},
        {{u"GetAnchorPointY", K::Method, 1, 2}, &S::GetAnchorPointY},
        {{u"GetBottomPointX", K::Method, 1, 2}, &S::GetBottomPointX},
        {{u"GetBottomPointY", K::Method, 1, 2}, &S::GetBottomPointY},
        {{u"GetTopPointX", K::Method, 1, 2}, &S::GetTopPointX},
        {{u"GetTopPointY", K::Method, 1, 2}, &S::GetTopPointY},
        {{u"GetActivePos", K::Method, 0, 1}, &S::GetActivePos},
        {{u"GetAnchorPos", K::Method, 0, 1}, &S::GetAnchorPos},
        {{u"SetActivePoint", K::Method, 3, 4}, &S::SetActivePoint},
        {{u"SetActivePos", K::Method, 1, 2}, &S::SetActivePos},
        {{u"SetAnchorPoint", K::Method, 3, 3}, &S::SetAnchorPoint},
        {{u"SetAnchorPos", K::Method, 1, 1}, &S::SetAnchorPos},
        {{u"Collapse", K::Method, 0, 1}, &S::Collapse},
        {{u"Clear", K::Method}, &S::Clear},
        {{u"SelectAll", K::Method}, &S::SelectAll},
        {{u"SelectLine", K::Method, 0, 1}, &S::SelectLine},
        {{u"SelectWord", K::Method}, &S::SelectWord},
        {{u"CharLeft", K::Method, 0, 2}, &S::CharLeft},
        {{u"CharRight", K::Method, 0, 2}, &S::CharRight},
        {{u"LineUp", K::Method, 0, 2}, &S::LineUp},
        {{u"LineDown", K::Method, 0, 2}, &S::LineDown},
        {{u"PageUp", K::Method, 0, 2}, &S::PageUp},
        {{u"PageDown", K::Method, 0, 2}, &S::PageDown},
        {{u"WordLeft", K::Method, 0, 2}, &S::WordLeft},
        {{u"WordRight", K::Method, 0, 2}, &S::WordRight},
        {{u"StartOfLine", K::Method, 0, 2}, &S::StartOfLine},
        {{u"EndOfLine", K::Method, 0, 2}, &S::EndOfLine},
        {{u"StartOfDocument", K::Method, 0, 1}, &S::StartOfDocument},
        {{u"EndOfDocument", K::Method, 0, 1}, &S::EndOfDocument},
        {{u"GoToBracket", K::Method, 0, 1}, &S::GoToBracket},
        {{u"Copy", K::Method, 0, 1}, &S::Copy},
        {{u"Paste", K::Method, 0, 1}, &S::Paste},
        {{u"Cut", K::Method}, &S::Cut},
        {{u"CopyLink", K::Method}, &S::CopyLink},
        {{u"OpenLink", K::Method}, &S::OpenLink},
        {{u"DuplicateLine", K::Method}, &S::DuplicateLine},
        {{u"Tabify", K::Method}, &S::Tabify},
        {{u"Untabify", K::Method}, &S::Untabify},
        {{u"ToggleCharacterCode", K::Method}, &S::ToggleCharacterCode},
        {{u"Delete", K::Method, 0, 1}, &S::Delete},
        {{u"DeleteLeft", K::Method, 0, 1}, &S::DeleteLeft},
        {{u"Indent", K::Method, 0, 1}, &S::Indent},
        {{u"Unindent", K::Method, 0, 1}, &S::Unindent},
        {{u"NewLine", K::Method, 0, 1}, &S::NewLine},
        {{u"LineOpen", K::Method, 0, 1}, &S::LineOpen},
        {{u"DestructiveInsert", K::Method, 1, 1}, &S::DestructiveInsert},
        {{u"ChangeCase", K::Method, 1, 1}, &S::ChangeCase},
        {{u"ChangeWidth", K::Method, 1, 1}, &S::ChangeWidth},
        {{u"Format", K::Method, 1, 1}, &S::Format},
        {{u"InsertDate", K::Method, 1, 1}, &S::InsertDate},
        {{u"SetBookmark", K::Method}, &S::SetBookmark},
        {{u"ClearBookmark", K::Method}, &S::ClearBookmark},
        {{u"NextBookmark", K::Method}, &S::NextBookmark},
        {{u"PreviousBookmark", K::Method}, &S::PreviousBookmark},
        {{u"OverwriteMode", K::GetPut}, &S::DoOverwriteMode},
        {{u"InsertFromFile", K::Method, 2, 2}, &S::InsertFromFile},
        {{u"Find", K::Method, 2, 2}, &S::Find},
        {{u"FindRepeat", K::Method, 1, 1}, &S::FindRepeat},
        {{u"Replace", K::Method, 3, 3}, &S::Replace},
    };
    return rows;
}

// Positions and selections ----------------------------------------------------------------------------

void TSelectionObject::GetCount(TMemberCall& call) { call.ReturnInt(Pad().Strings().Selections().Count()); }

void TSelectionObject::GetIsEmpty(TMemberCall& call)
{
    // Offsets are compared, so a caret and an anchor at the same place count as empty, unless
    // several selections exist.
    TNotePadStrings& s = Pad().Strings();
    call.ReturnBool(s.GetCaretOffset() == s.GetAnchorOffset() && !Pad().HasMultiSelection());
}

void TSelectionObject::DoMode(TMemberCall& call)
{
    TNotePadEx& pad = Pad();
    if (!call.Put) {
        // Box is asked first, so a box selection is reported as 1 whatever IsMultiCursor says.
        call.ReturnInt(pad.GetBoxSelection() ? veModeBox : pad.IsMultiCursor() ? veModeMulti : veModeStream);
        return;
    }
    switch (call.Args.Int(0)) {
    case veModeStream:
        pad.ClearSelections();
        pad.InvalidatePanes();
        break;
    case veModeBox:
        // Setting the mode that is already on must not drop the present box.
        if (pad.GetBoxSelection())
            break;
        pad.ClearSelections();
        pad.SetBoxSelection(true);
        pad.InvalidatePanes();
        break;
    case veModeMulti:
        // Multi mode is reached from a box only; from a stream selection the write changes
        // nothing.
        if (!pad.GetBoxSelection())
            break;
        pad.SetMultiSelect(true);
        pad.Strings().MergeSelections(0);
        pad.InvalidatePanes();
        break;
    default: break;
    }
}

void TSelectionObject::DoText(TMemberCall& call)
{
    if (!call.Put) {
        call.ReturnString(Pad().GetAllSelText());
        return;
    }
    const String text = call.Args.Str(0);
    if (Writable())
        Pad().InsertText(text);
}

void TSelectionObject::GetTextLength(TMemberCall& call)
{
    // Signed: negative when the caret lies before the anchor.
    const TNotePadStrings& s = Pad().Strings();
    // With the caret at 3 and the anchor at 8 the result is -5. Adding the result to the anchor
    // offset gives the caret offset.
    call.ReturnInt(s.GetCaretOffset() - s.GetAnchorOffset());
}

// Shared reading of one coordinate. Unordered, caret picks the caret or the anchor; ordered, caret
// true picks the top end and false the bottom end; y picks the row instead of the column.
void TSelectionObject::PointReader(TMemberCall& call, bool caret, bool ordered, bool y)
{
    const int32_t type = call.Args.Int(0);
    // -1 stands for the main selection. An index outside the list is treated the same way and
    // raises nothing.
    const int32_t index = call.Args.Count() > 1 ? call.Args.Int(1) : -1;
    // Placed after the argument conversions, so these still raise when nobody wants the result.
    if (!call.WantsResult())
        return;
    TNotePadStrings& s = Pad().Strings();
    TTextPosition anchor = s.Anchor(), active = s.Caret();
    if (index >= 0 && index < s.Selections().Count()) {
        anchor = s.Selections()[index].Anchor;
        active = s.Selections()[index].Caret;
    }
    // Top: the end with the smaller offset; bottom: the other.
    const TTextPosition& chosen = !ordered ? (caret ? active : anchor)
                                  : caret  ? (active.Offset < anchor.Offset ? active : anchor)
                                           : (active.Offset < anchor.Offset ? anchor : active);
    // The editor counts from 0 and scripts from 1, hence the + 1. A caret in the first column of
    // the first row reads as 1, 1.
    if (type == vePosView) {
        call.ReturnInt((y ? chosen.Y : chosen.X) + 1);
    } else if (type == vePosLogical) {
        const TPoint logical = s.ToLogicalPoint(chosen.X, chosen.Y);
        call.ReturnInt((y ? logical.Y : logical.X) + 1);
    } else {
        // A type that is neither view nor logical gives -1, which no real point can give.
        call.ReturnInt(-1);
    }
}

void TSelectionObject::GetActivePos(TMemberCall& call)
{
    const int32_t index = call.Args.Count() > 0 ? call.Args.Int(0) : -1;
    TNotePadStrings& s = Pad().Strings();
    // Offsets go out as they are, from 0, unlike the points. A missing or unfit index reads the
    // main caret.
    call.ReturnInt(index >= 0 && index < s.Selections().Count() ? s.Selections()[index].Caret.Offset
                                                                : s.GetCaretOffset());
}

void TSelectionObject::GetAnchorPos(TMemberCall& call)
{
    const int32_t index = call.Args.Count() > 0 ? call.Args.Int(0) : -1;
    TNotePadStrings& s = Pad().Strings();
    // Same rule as for the caret: a missing or unfit index reads the main anchor.
    call.ReturnInt(index >= 0 && index < s.Selections().Count() ? s.Selections()[index].Anchor.Offset
                                                                : s.GetAnchorOffset());
}

namespace {

// A point from script coordinates: 1-based, non-positive values count as 1; logical points are turned
// into view points; other types keep fallback.
TPoint ScriptPoint(TNotePadStrings& s, int32_t type, int32_t x, int32_t y, TPoint fallback)
{
    // Column 5 becomes 4; 1, 0 and -3 all become 0. No upper limit is applied here.
    const TPoint p{std::max(x, 1) - 1, std::max(y, 1) - 1};
    if (type == vePosView)
        return p;
    if (type == vePosLogical)
        return s.FromLogicalPoint(p.X, p.Y);
    return fallback;
}

} // namespace

void TSelectionObject::SetActivePoint(TMemberCall& call)
{
    const int32_t type = call.Args.Int(0), x = call.Args.Int(1), y = call.Args.Int(2);
    const bool extend = call.Args.Count() > 3 && call.Args.Bool(3);
    TNotePadEx& pad = Pad();
    TNotePadStrings& s = pad.Strings();
    // Worked out before the selections are cleared, because the fallback for an unknown type is
    // the caret as it stands now.
    const TPoint p = ScriptPoint(s, type, x, y, s.GetCaretPoint());
    const bool empty = s.GetCaretOffset() == s.GetAnchorOffset();
    // Nothing to do when the caret is already there and the selection is already as asked for:
    // some text selected with extend, none without.
    if (p.X == s.GetCaretPoint().X && p.Y == s.GetCaretPoint().Y && (extend ? !empty : empty))
        return;
    pad.ClearSelections();
    pad.SetSelLength(0);
    s.InUpdate([&] {
        s.SetCaretPoint(p);
        // Without extend the anchor follows the caret, which leaves an empty selection at p. With
        // extend the anchor stays where SetSelLength left it.
        if (!extend)
            s.SetAnchorPoint(p);
        s.InvalidateSelection();
    });
}

void TSelectionObject::SetActivePos(TMemberCall& call)
{
    // Negative offsets count as 0.
    const int32_t pos = std::max(0, call.Args.Int(0));
    const bool extend = call.Args.Count() > 1 && call.Args.Bool(1);
    TNotePadEx& pad = Pad();
    TNotePadStrings& s = pad.Strings();
    const bool empty = s.GetCaretOffset() == s.GetAnchorOffset();
    // The same shortcut as in SetActivePoint, on offsets: a repeated call leaves selections and
    // screen alone.
    if (pos == s.GetCaretOffset() && (extend ? !empty : empty))
        return;
    pad.ClearSelections();
    pad.SetSelLength(0);
    s.InUpdate([&] {
        s.SetCaretOffset(pos);
        // As with points, the anchor follows unless the selection is to be extended.
        if (!extend)
            s.SetAnchorOffset(pos);
        s.InvalidateSelection();
    });
}

void TSelectionObject::SetAnchorPoint(TMemberCall& call)
{
    const int32_t type = call.Args.Int(0), x = call.Args.Int(1), y = call.Args.Int(2);
    TNotePadEx& pad = Pad();
    TNotePadStrings& s = pad.Strings();
    // For an unknown type the point is the present anchor, so the next test returns and nothing
    // changes.
    const TPoint p = ScriptPoint(s, type, x, y, s.GetAnchorPoint());
    if (p.X == s.GetAnchorPoint().X && p.Y == s.GetAnchorPoint().Y)
        return;
    // The caret is not moved, so the main selection afterwards runs from the new anchor to the old
    // caret. SetSelLength is left out for that reason.
    pad.ClearSelections();
    s.InUpdate([&] {
        s.SetAnchorPoint(p);
        s.InvalidateSelection();
    });
}

void TSelectionObject::SetAnchorPos(TMemberCall& call)
{
    const int32_t pos = std::max(0, call.Args.Int(0));
    TNotePadEx& pad = Pad();
    TNotePadStrings& s = pad.Strings();
    // An unchanged anchor returns before ClearSelections, so further selections survive such a
    // call.
    if (pos == s.GetAnchorOffset())
        return;
    pad.ClearSelections();
    s.InUpdate([&] {
        s.SetAnchorOffset(pos);
        s.InvalidateSelection();
    });
}

// Ends AddPoint and AddPos once after all their additions, so an array of points is merged and
// painted one time, not per element.
void TSelectionObject::MergeAndRepaint()
{
    Pad().Strings().MergeSelections(0);
    Pad().InvalidatePanes();
}

void TSelectionObject::AddOne(int32_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    TNotePadEx& pad = Pad();
    TNotePadStrings& s = pad.Strings();
    // Clamped before the end point is filled in, so that a missing end copies a valid start.
    x1 = std::max(x1, 1);
    y1 = std::max(y1, 1);
    // Zero or less means that no end was given, and each axis is filled on its own: 5, 3, 9, 0
    // gives an anchor at 5, 3 and a caret at 9, 3. Without any end the result is an empty
    // selection, a further caret.
    if (x2 <= 0)
        x2 = x1;
    if (y2 <= 0)
        y2 = y1;
    // Both points are converted before the mode or the selection changes, since the fallbacks read
    // the present anchor and caret.
    const TPoint a = ScriptPoint(s, type, x1, y1, s.GetAnchorPoint());
    const TPoint c = ScriptPoint(s, type, x2, y2, s.GetCaretPoint());
    if (!pad.IsMultiCursor())
        pad.SetMultiSelect(true);
    s.SetAnchorPoint(a);
    s.SetCaretPoint(c);
    pad.SetMultiSelect(true);
}

void TSelectionObject::AddOffsets(int32_t anchor, int32_t caret)
{
    TNotePadEx& pad = Pad();
    TNotePadStrings& s = pad.Strings();
    anchor = std::max(anchor, 0);
    // Offset 0 is a real place, so a missing caret is marked by a negative number here and not by
    // 0 as in AddOne.
    if (caret < 0)
        caret = anchor;
    if (!pad.IsMultiCursor())
        pad.SetMultiSelect(true);
    s.SetAnchorOffset(anchor);
    s.SetCaretOffset(caret);
    pad.SetMultiSelect(true);
}

namespace {

// The elements of a script array (a JScript array object or a VBScript array), each as a list of
// integers of an allowed length; anything else raises EVariantTypeCastError.
class TScriptArray {
public:
    // An object is held by reference, but a SAFEARRAY is only pointed to, so value must outlive
    // this reader. The two lengths are the element sizes Values accepts.
    TScriptArray(const VARIANT& value, int lengthA, int lengthB) : FLengthA(lengthA), FLengthB(lengthB)
    {
        const VARIANT* v = &value;
        if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
            v = v->pvarVal;
        // JScript arrays arrive as objects with a length property and elements named by their
        // index.
        if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
            FObject = DispatchOf(*v);
            if (!FObject)
                throw EVariantTypeCastError(u"not an array");
            FCount = LengthOf(FObject.Get());
        } else if ((v->vt & VT_ARRAY) != 0) {
            FArray = (v->vt & VT_BYREF) ? *v->pparray : v->parray;
            // The element type must be VARIANT because Element reads each one into a VARIANT.
            if (!FArray || ::SafeArrayGetDim(FArray) != 1 || (v->vt & VT_TYPEMASK) != VT_VARIANT)
                throw EVariantTypeCastError(u"not a one-dimensional array");
            // These starting bounds make the count 0 if a bound cannot be read.
            LONG low = 0, high = -1;
            ::SafeArrayGetLBound(FArray, 1, &low);
            ::SafeArrayGetUBound(FArray, 1, &high);
            FLow = low;
            // Bounds are inclusive: 0 to 2 are 3 elements, 0 to -1 are none.
            FCount = high - low + 1;
        } else {
            throw EVariantTypeCastError(u"not an array");
        }
    }
    // Looks at the type alone. An object that is no array passes here and fails in the
    // constructor, when its length is read.
    static bool IsArray(const VARIANT& value)
    {
        const VARIANT* v = &value;
        if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
            v = v->pvarVal;
        return v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN || (v->vt & VT_ARRAY) != 0;
    }
    int Count() const noexcept { return FCount; }
    // Element i's values.
    std::vector<int32_t> Element(int index) const
    {
        VARIANT element;
        ::VariantInit(&element);
        if (FObject) {
            // Element 3 of a JScript array is its property named "3"; a hole in the array has no
            // such property and raises a type mismatch.
            GetDispatchProperty(FObject.Get(), Utf8ToString(std::to_string(index)), element);
        } else {
            // The caller counts from 0, while the array may have another lower bound.
            LONG at = FLow + index;
            if (FAILED(::SafeArrayGetElement(FArray, &at, &element)))
                throw EVariantTypeCastError(u"array element");
        }
        std::vector<int32_t> values;
        try {
            values = Values(element);
        } catch (...) {
            ::VariantClear(&element);
            // SafeArrayGetElement and the property read both give a copy owned here, so it is
            // cleared before the failure goes on.
            throw;
        }
        ::VariantClear(&element);
        return values;
    }

private:
    static int LengthOf(IDispatch* object)
    {
        VARIANT length;
        ::VariantInit(&length);
        // An object without a length property raises here, which is how an object that is no array
        // is turned away.
        GetDispatchProperty(object, u"length", length);
        VARIANT n;
        ::VariantInit(&n);
        const HRESULT hr = ::VariantChangeType(&n, &length, 0, VT_I4);
        ::VariantClear(&length);
        if (FAILED(hr))
            throw EVariantTypeCastError(u"length");
        return n.lVal;
    }
    static int32_t IntOf(VARIANT& value)
    {
        VARIANT n;
        ::VariantInit(&n);
        const HRESULT hr = ::VariantChangeType(&n, &value, 0, VT_I4);
        // Keeps the distinction the frame makes for plain arguments, so a number too large inside
        // an array gets the same code as one outside.
        if (hr == DISP_E_OVERFLOW)
            throw EVariantOverflowError(u"overflow");
        if (FAILED(hr))
            throw EVariantTypeCastError(u"not a number");
        return n.lVal;
    }
    // Turns one element, itself an array, into integers. A bare number is refused, so AddPos takes
    // [[3],[7]] but not [3,7].
    std::vector<int32_t> Values(VARIANT& element) const
    {
        std::vector<int32_t> values;
        VARIANT* v = &element;
        if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
            v = v->pvarVal;
        if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
            TComRef<IDispatch> object = DispatchOf(*v);
            if (!object)
                throw EVariantTypeCastError(u"element");
            const int count = LengthOf(object.Get());
            // AddPoint allows 2 or 4 and AddPos 1 or 2. The check lets them index the result
            // without testing its size further than choosing between the two.
            if (count != FLengthA && count != FLengthB)
                throw EVariantTypeCastError(u"element length");
            for (int i = 0; i < count; ++i) {
                VARIANT item;
                ::VariantInit(&item);
                GetDispatchProperty(object.Get(), Utf8ToString(std::to_string(i)), item);
                const int32_t value = IntOf(item);
                ::VariantClear(&item);
                // Values keep the script's order, which the callers read as start first and end
                // second.
                values.push_back(value);
            }
        } else if ((v->vt & VT_ARRAY) != 0 && (v->vt & VT_TYPEMASK) == VT_VARIANT) {
            SAFEARRAY* array = (v->vt & VT_BYREF) ? *v->pparray : v->parray;
            if (!array || ::SafeArrayGetDim(array) != 1)
                throw EVariantTypeCastError(u"element dimensions");
            LONG low = 0, high = -1;
            ::SafeArrayGetLBound(array, 1, &low);
            ::SafeArrayGetUBound(array, 1, &high);
            const int count = high - low + 1;
            if (count != FLengthA && count != FLengthB)
                throw EVariantTypeCastError(u"element length");
            // Runs over the inner array's own bounds, which need not start at 0.
            for (LONG i = low; i <= high; ++i) {
                VARIANT item;
                ::VariantInit(&item);
                ::SafeArrayGetElement(array, &i, &item);
                const int32_t value = IntOf(item);
                ::VariantClear(&item);
                values.push_back(value);
            }
        } else {
            throw EVariantTypeCastError(u"element");
        }
        return values;
    }

    int FLengthA, FLengthB;
    TComRef<IDispatch> FObject;
    // Null when the source is an object; Element chooses its way by FObject, not by this.
    SAFEARRAY* FArray = nullptr;
    LONG FLow = 0;
    int FCount = 0;
};

} // namespace

void TSelectionObject::AddPoint(TMemberCall& call)
{
    const TDispatchArgs& a = call.Args;
    const int32_t type = a.Int(0);
    // The table lets 2 to 5 arguments through, so 4 reaches this switch and is refused by the
    // default branch.
    switch (a.Count()) {
    case 3: AddOne(type, a.Int(1), a.Int(2), 0, 0); break;
    case 5: AddOne(type, a.Int(1), a.Int(2), a.Int(3), a.Int(4)); break;
    case 2: {
        // Two arguments make sense only as a type and an array. A number in second place means
        // that the y coordinate is missing, hence the count error and not a type mismatch.
        if (!TScriptArray::IsArray(a.At(1)))
            throw EScriptResult(DISP_E_BADPARAMCOUNT);
        const TScriptArray array(a.At(1), 2, 4);
        for (int i = 0; i < array.Count(); ++i) {
            const std::vector<int32_t> v = array.Element(i);
            // A pair is a point without an end, [5,3]; four values are anchor x and y, then caret
            // x and y.
            if (v.size() == 2)
                AddOne(type, v[0], v[1], 0, 0);
            else
                AddOne(type, v[0], v[1], v[2], v[3]);
        }
        break;
    }
    default: throw EScriptResult(DISP_E_BADPARAMCOUNT);
    }
    MergeAndRepaint();
}

void TSelectionObject::AddPos(TMemberCall& call)
{
    const TDispatchArgs& a = call.Args;
    // Two numbers are anchor and caret. A single argument is either an array of such elements or
    // one offset.
    if (a.Count() == 2) {
        AddOffsets(a.Int(0), a.Int(1));
    } else if (TScriptArray::IsArray(a.At(0))) {
        const TScriptArray array(a.At(0), 1, 2);
        for (int i = 0; i < array.Count(); ++i) {
            const std::vector<int32_t> v = array.Element(i);
            // -1 tells AddOffsets that the element gave no caret, so [7] becomes an empty
            // selection at offset 7.
            AddOffsets(v[0], v.size() == 2 ? v[1] : -1);
        }
    } else {
        AddOffsets(a.Int(0), -1);
    }
    MergeAndRepaint();
}

void TSelectionObject::Collapse(TMemberCall& call)
{
    constexpr int32_t veCollapseStart = 1;
    const int32_t where = call.Args.Count() > 0 ? call.Args.Int(0) : veCollapseStart;
    TNotePadEx& pad = Pad();
    (void)pad.DoSelectionCommand(
        [&] {
            // Without an argument the start is meant. Every value other than 1 collapses to the
            // caret, wherever in the selection it lies.
            if (where == veCollapseStart)
                pad.SetSelLength(0);
            else
                pad.Strings().CollapseToCaret(true);
        },
        false, TMergeMode::Newest, false);
    pad.Invalidate();
}

void TSelectionObject::Clear(TMemberCall&) { Pad().CancelSelection(); }

void TSelectionObject::SelectAll(TMemberCall&) { Pad().SelectAll(); }

void TSelectionObject::SelectLine(TMemberCall& call)
{
    const bool keep = call.Args.Count() > 0 && call.Args.Bool(0);
    TNotePadEx& pad = Pad();
    // Unless the script asks to keep the selection, it is first collapsed to the caret, so the
    // line taken is the caret's and not one the old selection reached.
    if (!keep)
        (void)pad.DoSelectionCommand(
            [&] {
                TNotePadStrings& s = pad.Strings();
                s.InUpdate([&] {
                    s.CollapseToCaret(false);
                    s.InvalidateSelection();
                });
            },
            false, TMergeMode::Newest, false);
    pad.SelectLine();
}

void TSelectionObject::SelectWord(TMemberCall&)
{
    // SelectCurrentWord runs inside DoSelectionCommand here, while FindRepeat calls it directly
    // after it has cleared the further selections.
    TNotePadEx& pad = Pad();
    (void)pad.DoSelectionCommand([&] { pad.SelectCurrentWord(); }, false, TMergeMode::Newest, false);
}

// Editing ---------------------------------------------------------------------------------------------

namespace {

// A count as the moves, deletions and indents take it: 0 is 1, a negative one its size.
int32_t Times(const TDispatchArgs& args, int index)
{
    const int32_t count = args.Count() > index ? args.Int(index) : 1;
    // The sign is kept for the caller: Move drops it, Deletes and Indents reverse their direction
    // by it.
    return count == 0 ? 1 : count;
}

// Variant means different things by command: a word instead of a character for left and right, the
// whole document instead of the line for home and end.
TMoveFlags Flags(bool extend, bool variant)
{
    TMoveFlags flags = TMoveFlags::None;
    if (extend)
        flags |= TMoveFlags::Extend;
    if (variant)
        flags |= TMoveFlags::Variant;
    return flags;
}

} // namespace

// Argument 0 extends the selection and argument 1 is the count, so CharLeft(true, 3) moves three
// times and selects on the way. With several steps each one starts from where the last ended.
void TSelectionObject::Move(TMemberCall& call, TMove move, bool word)
{
    const bool extend = call.Args.Count() > 0 && call.Args.Bool(0);
    const int32_t count = Times(call.Args, 1);
    // The direction is the command's: a negative count only repeats it.
    for (int32_t i = 0, n = count < 0 ? -count : count; i < n; ++i)
        (this->*move)(extend, word);
}

void TSelectionObject::MoveLeft(bool extend, bool word) { Pad().CursorLeft(Flags(extend, word)); }
void TSelectionObject::MoveRight(bool extend, bool word) { Pad().CursorRight(Flags(extend, word)); }
// The word parameter is there to fit TMove and has no effect on the vertical moves.
void TSelectionObject::MoveUp(bool extend, bool) { Pad().CursorUp(Flags(extend, false)); }
void TSelectionObject::MoveDown(bool extend, bool) { Pad().CursorDown(Flags(extend, false)); }
void TSelectionObject::MovePageUp(bool extend, bool) { Pad().CursorPageUp(Flags(extend, false)); }
void TSelectionObject::MovePageDown(bool extend, bool) { Pad().CursorPageDown(Flags(extend, false)); }

void TSelectionObject::StartOfLine(TMemberCall& call)
{
    const bool extend = call.Args.Count() > 0 && call.Args.Bool(0);
    // The default is the view line, the row as wrapped on screen.
    const int32_t flags = call.Args.Count() > 1 ? call.Args.Int(1) : veLineView;
    // One of the two line bits is required; 4 alone does nothing.
    if ((flags & (veLineView | veLineLogical)) == 0)
        return;
    // View wins when both line bits are set. 5 asks for the view line with the text bit, 6 for the
    // logical line with it.
    Pad().CursorHome(Flags(extend, false), (flags & veLineView) == 0, (flags & veLineHomeText) != 0);
}

void TSelectionObject::EndOfLine(TMemberCall& call)
{
    const bool extend = call.Args.Count() > 0 && call.Args.Bool(0);
    const int32_t flags = call.Args.Count() > 1 ? call.Args.Int(1) : veLineView;
    if ((flags & (veLineView | veLineLogical)) == 0)
        return;
    // The same line bits as in StartOfLine; the text bit has no meaning at the end and is ignored.
    Pad().CursorEnd(Flags(extend, false), (flags & veLineView) == 0);
}

void TSelectionObject::StartOfDocument(TMemberCall& call)
{
    const bool extend = call.Args.Count() > 0 && call.Args.Bool(0);
    // The variant flag turns the line's start into the document's, so the two line arguments stay
    // false.
    Pad().CursorHome(Flags(extend, true), false, false);
}

void TSelectionObject::EndOfDocument(TMemberCall& call)
{
    const bool extend = call.Args.Count() > 0 && call.Args.Bool(0);
    Pad().CursorEnd(Flags(extend, true), false);
}

void TSelectionObject::GoToBracket(TMemberCall& call) { Pad().GoToBracket(call.Args.Count() > 0 && call.Args.Bool(0)); }

void TSelectionObject::Copy(TMemberCall& call)
{
    constexpr int32_t veCopyUnicode = 1, veCopyQuotes = 2;
    const int32_t type = call.Args.Count() > 0 ? call.Args.Int(0) : veCopyUnicode;
    // Copying changes no text, so it is allowed in a read-only one. An unknown type copies nothing
    // and leaves the clipboard as it was.
    if (type == veCopyUnicode)
        Pad().CopyToClipboard();
    else if (type == veCopyQuotes)
        Pad().CopyQuotes();
}

void TSelectionObject::Paste(TMemberCall& call)
{
    constexpr int32_t veCopyUnicode = 1, veCopyQuotes = 2;
    const int32_t type = call.Args.Count() > 0 ? call.Args.Int(0) : veCopyUnicode;
    // Stands after the argument is read and before the clipboard is touched.
    if (!Writable())
        return;
    if (type == veCopyUnicode)
        Pad().PasteFromClipboard();
    else if (type == veCopyQuotes)
        Pad().PasteQuotes();
}

void TSelectionObject::Cut(TMemberCall&)
{
    // In a read-only text nothing happens at all, not even the copy to the clipboard.
    if (Writable())
        Pad().CutToClipboard();
}

void TSelectionObject::CopyLink(TMemberCall&) { Pad().CopyLink(); }
void TSelectionObject::OpenLink(TMemberCall&) { Pad().OpenLink(); }

void TSelectionObject::DuplicateLine(TMemberCall&)
{
    if (Writable())
        Pad().DuplicateLine();
}

void TSelectionObject::Tabify(TMemberCall&)
{
    if (Writable())
        Pad().Tabify();
}

void TSelectionObject::Untabify(TMemberCall&)
{
    if (Writable())
        Pad().Untabify();
}

void TSelectionObject::ToggleCharacterCode(TMemberCall&)
{
    if (Writable())
        Pad().ToggleCharacterCode();
}

void TSelectionObject::Deletes(TMemberCall& call, bool left)
{
    const int32_t count = Times(call.Args, 0);
    if (!Writable())
        return;
    // A negative count deletes the other way.
    const bool toLeft = count < 0 ? !left : left;
    // One deletion per count, through the strings: DeleteLeft(-2) runs DeleteRight twice.
    TNotePadStrings& s = Pad().Strings();
    for (int32_t i = 0, n = count < 0 ? -count : count; i < n; ++i)
        toLeft ? s.DeleteLeft() : s.DeleteRight();
}

void TSelectionObject::Indents(TMemberCall& call, bool out)
{
    const int32_t count = Times(call.Args, 0);
    if (!Writable())
        return;
    // Indent(-2) runs Unindent twice, and Unindent(-2) runs Indent twice.
    const bool outwards = count < 0 ? !out : out;
    for (int32_t i = 0, n = count < 0 ? -count : count; i < n; ++i)
        outwards ? Pad().Unindent() : Pad().Indent();
}

void TSelectionObject::NewLine(TMemberCall& call)
{
    int32_t count = call.Args.Count() > 0 ? call.Args.Int(0) : 1;
    // Works on the active pane, which in a split form may be another one than Pad(); its own
    // read-only state is therefore asked instead of Writable.
    TNotePadEx* pane = FForm->GetActiveNotePad();
    if (!pane || pane->ReadOnly())
        return;
    // A negative count is 1 here, unlike in Times, where -3 would mean three steps.
    if (count <= 0)
        count = 1;
    for (int32_t i = 0; i < count; ++i) {
        // Character 13 is the Enter key, so the break goes through the pane's handling of typed
        // characters and not through InsertText.
        TMessage message{WM_CHAR, 13, 0, 0};
        pane->DoChar(message);
    }
}

void TSelectionObject::LineOpen(TMemberCall& call)
{
    const bool above = call.Args.Count() > 0 && call.Args.Bool(0);
    if (!Writable())
        return;
    TNotePadStrings& s = Pad().Strings();
    s.InUpdate([&] {
        // Runs for each selection, so with several carets a line is opened at each of them.
        s.ForEachSelection([&] {
            int32_t row = s.GetCaretPoint().Y;
            TPoint target;
            if (above) {
                // Climbs to the first row of the wrapped line. With rows 4 to 6 forming one line
                // and the caret on row 6 it stops at 4, because row 3 does not end in a soft wrap.
                while (row > 0 && s.GetItem(row - 1)->LineEnd == leSoftWrap)
                    --row;
                target = {0, row};
            } else {
                // The mirror of the above: goes down to the last row of the wrapped line, so the
                // break never lands in the middle of it.
                while (row + 1 < s.GetCount() && s.GetItem(row)->LineEnd == leSoftWrap)
                    ++row;
                target = {s.GetItem(row)->Length, row};
            }
            // Anchor first, then the caret is brought to it: the selection has to be empty, or
            // SetSelText would replace the selected text.
            s.SetAnchorPoint(target);
            s.CollapseToAnchor(false);
            s.SetSelText(u"\n");
            // Inserting at the line's start pushes the old line down and leaves the caret with it,
            // so it is set back to the new empty line. Below, the caret already stands on the new
            // line.
            if (above) {
                s.SetAnchorPoint(target);
                s.CollapseToAnchor(false);
            }
        });
        s.InvalidateSelection();
    });
}

void TSelectionObject::DestructiveInsert(TMemberCall& call)
{
    const String text = call.Args.Str(0);
    if (text.empty() || !Writable())
        return;
    // Counts the UTF-16 units apart from line breaks, since a break takes no column of the text to
    // be overwritten.
    int32_t n = 0;
    for (char16_t c : text)
        if (c != u'\r' && c != u'\n')
            ++n;
    TNotePadStrings& s = Pad().Strings();
    s.ForEachSelection([&] {
        // A selection the user had is dropped first; what gets overwritten depends on the caret
        // alone.
        s.CollapseToCaret(false);
        TTextPosition p = s.Caret();
        // Moves the caret n columns on while the anchor stays, so the InsertText below replaces
        // that stretch. With "abc" and the caret at column 5, columns 5 to 7 are selected.
        if (s.IsValidPosition(p))
            s.SetCaretPoint({p.X + n, p.Y});
    });
    Pad().InsertText(text);
}

void TSelectionObject::ChangeCase(TMemberCall& call)
{
    const int32_t type = call.Args.Int(0);
    if (!Writable())
        return;
    // Any other type leaves the text alone and raises nothing.
    switch (type) {
    case 1: Pad().UpperCase(); break;
    case 2: Pad().LowerCase(); break;
    case 3: Pad().Capitalize(); break;
    default: break;
    }
}

void TSelectionObject::ChangeWidth(TMemberCall& call)
{
    const int32_t type = call.Args.Int(0);
    if (!Writable())
        return;
    // 1 asks for half width and 2 for full width; other values change nothing.
    if (type == 1)
        Pad().HalfWidth();
    else if (type == 2)
        Pad().FullWidth();
}

void TSelectionObject::Format(TMemberCall& call)
{
    const int32_t type = call.Args.Int(0);
    if (!Writable())
        return;
    // Types 1 and 2 insert and remove line breaks, 3 and 4 split and join lines; others are
    // ignored.
    switch (type) {
    case 1: Pad().InsertNewLines(); break;
    case 2: Pad().RemoveNewLines(); break;
    case 3: Pad().SplitLines(); break;
    case 4: Pad().JoinLines(); break;
    default: break;
    }
}

void TSelectionObject::InsertDate(TMemberCall& call)
{
    const int32_t type = call.Args.Int(0);
    if (!Writable() || (type != 1 && type != 2))
        return;
    // Read once for both strings, so date and time belong to the same moment even around midnight.
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // Zeroed, so a formatting call that fails leaves an empty string and not stray characters.
    wchar_t date[128] = {}, time[128] = {};
    ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 128);
    ::GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, time, 128);
    const String d = FromWStr(date), t = FromWStr(time);
    // Type 1 puts the time first, type 2 the date. Both follow the user's regional formats, so a
    // macro should not expect a fixed length.
    Pad().InsertText(type == 1 ? t + u" " + d : d + u" " + t);
}

void TSelectionObject::SetBookmark(TMemberCall&)
{
    Pad().AddBookmarksInSelection();
    // The other pane of a split form shows the same bookmarks and is repainted here.
    if (FForm->IsSplit() && FForm->SubNotePad())
        FForm->SubNotePad()->Invalidate();
}

void TSelectionObject::ClearBookmark(TMemberCall&)
{
    Pad().RemoveBookmarksInSelection();
    // As in SetBookmark, the second pane has to be repainted as well.
    if (FForm->IsSplit() && FForm->SubNotePad())
        FForm->SubNotePad()->Invalidate();
}

// Searches view rows, while bookmarks belong to logical lines. The search stops at the end or the
// start of the text and does not wrap around.
void TSelectionObject::Bookmark(TMemberCall& call, bool next)
{
    TNotePadEx& pad = Pad();
    TNotePadStrings& s = pad.Strings();
    const int32_t row = s.GetCaretPoint().Y;
    const int32_t logical = s.GetItem(row)->LogicalLine;
    int32_t hit = -1;
    if (next) {
        // Rows of the caret's own logical line are skipped, so a bookmark on it is not found
        // again. Going down, the first hit is already the first row of its line.
        for (int32_t i = row + 1; i < s.GetCount() && hit < 0; ++i)
            if (s.GetItem(i)->LogicalLine != logical && s.IsBookmarked(s.GetItem(i)->LogicalLine))
                hit = i;
    } else {
        for (int32_t i = row - 1; i >= 0 && hit < 0; --i)
            if (s.GetItem(i)->LogicalLine != logical && s.IsBookmarked(s.GetItem(i)->LogicalLine))
                hit = i;
        // Going up, the first hit is the last row of a wrapped line. With a bookmarked line on
        // rows 2 to 4 and the caret on row 7 the hit is 4 and is taken back to 2.
        while (hit > 0 && s.GetItem(hit - 1)->LineEnd == leSoftWrap)
            --hit;
    }
    if (hit < 0) {
        // The caret and the selections stay as they were when there is no further bookmark.
        call.ReturnBool(false);
        return;
    }
    pad.ClearSelections();
    s.InUpdate([&] { pad.SetCaretRow(hit); });
    call.ReturnBool(true);
}

void TSelectionObject::DoOverwriteMode(TMemberCall& call)
{
    if (!call.Put)
        call.ReturnBool(Pad().Overwrite());
    else
        Pad().SetOverwrite(call.Args.Bool(0));
}

void TSelectionObject::InsertFromFile(TMemberCall& call)
{
    const String name = call.Args.Str(0);
    const int32_t value = call.Args.Int(1);
    // A missing file is passed over in silence, as a read-only text is; the script gets no error.
    if (!FileExistsSafe(name) || !Writable())
        return;
    FForm->InsertFile(name, CodePageToFileEncoding(value));
}

// Search ----------------------------------------------------------------------------------------------

namespace {

// FindRepeat has bits of its own: its 2 means the word at the caret, while in Find and Replace 2
// means matching case. The keep bit is common to all three.
constexpr int32_t veFindNext = 1, veFindReplaceCase = 2, veFindReplaceOnlyWord = 4, veFindAround = 8,
                  veFindReplaceRegExp = 16, veFindReplaceSelOnly = 32, veReplaceAll = 64, veFindMigemo = 1024,
                  veFindAll = 2048, veFindNotBOL = 4096, veFindNotEOL = 8192, veFindKeepOptions = 16384,
                  veFindFuzzy = 32768, veFindRepeatNext = 1, veFindRepeatWord = 2;

// The options of a search call: the program-wide ones with the call's texts and bits (the direction
// only when asked). Without veFindKeepOptions they become the program-wide ones, as the dialog's would.
TSearchCall SearchCall(TMainState& state, const String& findText, const String* replaceText, int32_t flags,
                       bool direction)
{
    // Starts from the program-wide options, so that whatever the flags do not speak of keeps its
    // last value.
    TSearchCall call = TSearchCall::Take(state);
    TSearchSettings& o = call.Search;
    o.FindText = findText;
    if (replaceText)
        o.ReplaceText = *replaceText;
    if (direction)
        call.Direction = (flags & veFindNext) ? 1 : 0;
    // A bit that is missing switches its option off; it does not leave the old setting. 19
    // searches forwards with case and regular expression on, and all the others here off.
    o.FindMatchCase = (flags & veFindReplaceCase) != 0;
    o.FindWholeWord = (flags & veFindReplaceOnlyWord) != 0;
    o.FindAround = (flags & veFindAround) != 0;
    o.FindRegEx = (flags & veFindReplaceRegExp) != 0;
    // Asking for it where it is not available falls back to an ordinary search without an error.
    o.FindMigemo = (flags & veFindMigemo) != 0 && state.MigemoAvailable;
    o.FindFuzzy = (flags & veFindFuzzy) != 0;
    call.SelOnly = (flags & veFindReplaceSelOnly) != 0;
    o.OnigOptionNotBOL = (flags & veFindNotBOL) != 0;
    o.OnigOptionNotEOL = (flags & veFindNotEOL) != 0;
    // After this the next FindRepeat, and a search by the user, goes on with the macro's options.
    if (!(flags & veFindKeepOptions))
        call.Put(state);
    return call;
}

TMainState& State()
{
    // Becomes the object-expected code in CallGuarded.
    if (!MainState)
        throw EObjectExpected();
    return *MainState;
}

} // namespace

void TSelectionObject::SearchResult(TMemberCall& call, int32_t result)
{
    call.ReturnInt(result);
    // The result is stored first; the macro is ended only for a search that found nothing, with
    // the stop setting on, and with an EXCEPINFO to carry the message. Otherwise the script just
    // sees 0.
    if (result != 0 || !FindStopMacro() || !call.Exception)
        return;
    // The message the failed search just put into the status bar, and the code.
    String status;
    // A form in another kind of window, or one without a status bar, leaves the text empty and the
    // code alone is reported.
    if (auto* window = dynamic_cast<TChildForm*>(FForm->GetChildForm()); window && window->StatusBar())
        status = window->StatusBar()->Panels()[0].Text();
    char code[16];
    // An unsigned 32-bit value has at most 8 hexadecimal digits, so 16 bytes are enough.
    std::snprintf(code, sizeof code, "%8x", static_cast<unsigned>(ScriptFindFailureCode));
    throw EScriptFindFailure(status + u" (0x" + Utf8ToString(code) + u")");
}

void TSelectionObject::Find(TMemberCall& call)
{
    const String text = call.Args.Str(0);
    const int32_t flags = call.Args.Int(1);
    TSearchCall search = SearchCall(State(), text, nullptr, flags, true);
    // FindAll's own number is returned when all hits are asked for, otherwise 1 or 0. Both take 0
    // as not found, which SearchResult builds on.
    const int32_t result = (flags & veFindAll) ? FForm->FindAll(search) : (FForm->Find(search, false, true) ? 1 : 0);
    SearchResult(call, result);
}

void TSelectionObject::FindRepeat(TMemberCall& call)
{
    const int32_t flags = call.Args.Int(0);
    TMainState& state = State();
    // Text and options are those of the last search; the flags here can change the text and the
    // direction only.
    TSearchCall search = TSearchCall::Take(state);
    const bool keep = (flags & veFindKeepOptions) != 0;
    TNotePadEx& pad = Pad();
    if (flags & veFindRepeatWord) {
        pad.ClearSelections();
        // A selection within one line is used as it is. Otherwise the word at the caret is
        // selected, and if that gives nothing there is no text to search for.
        if (!pad.SelectionWithinLine())
            pad.SelectCurrentWord();
        if (!pad.SelectionWithinLine()) {
            call.ReturnInt(0);
            return;
        }
        search.Search.FindText = pad.GetSelText();
        // Without the keep bit the word becomes the program-wide search text; with it the word
        // serves this one call.
        if (!keep)
            state.Settings.Search.FindText = search.Search.FindText;
    }
    if (search.Search.FindText.empty()) {
        // Returned directly and not through SearchResult, so having nothing to search for does not
        // end the macro.
        call.ReturnInt(0);
        return;
    }
    // Without the next bit the search runs backwards, so flags of 2 look for the word at the caret
    // before it.
    search.Direction = (flags & veFindRepeatNext) ? 1 : 0;
    if (!keep)
        state.FindDirection = search.Direction;
    SearchResult(call, FForm->Find(search, false, true) ? 1 : 0);
}

void TSelectionObject::Replace(TMemberCall& call)
{
    const String findText = call.Args.Str(0), replaceText = call.Args.Str(1);
    const int32_t flags = call.Args.Int(2);
    // Comes before SearchCall, so a read-only text leaves the program-wide options untouched. The
    // 0 does not end the macro either, as it bypasses SearchResult.
    if (!Writable()) {
        call.ReturnInt(0);
        return;
    }
    // The direction is not asked for, so bit 1 has no effect here and the last one stays.
    TSearchCall search = SearchCall(State(), findText, &replaceText, flags, false);
    // ReplaceAll gives its own number, a single replacement 1 or 0.
    const int32_t result = (flags & veReplaceAll) ? FForm->ReplaceAll(search) : (FForm->Replace(search) ? 1 : 0);
    SearchResult(call, result);
}

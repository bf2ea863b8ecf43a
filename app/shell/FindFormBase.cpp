// TSizeableDialog and TCustomFindForm: placement, the grip, extended mode and the saved placement.
#include "app/shell/FindFormBase.h"

#include "app/shell/ControlHelpers.h"
#include "app/shell/DialogPlacement.h"
#include "base/StringList.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/DragDrop.h"
#include "ui/controls/SystemApi.h"
#include "ui/controls/ThemeStyle.h"
#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/ComboBox.h"
#include "framework/Label.h"
#include "framework/Menus.h"
#include "ui/controls/ComboBoxFx.h"

#include <algorithm>

#include <vsstyle.h>
#include <windowsx.h>

namespace {

constexpr int GripSize = 17; // pixels at 96 DPI

// Left and Top are as the control keeps them: screen pixels for a top-level form, but relative to
// the parent for a child control, so this suits the dialog and its owner form only.
TDialogRect RectOf(const TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

::TForm* OwnerForm(TForm& dialog)
{
    // The cast gives null for a missing owner and for one that is not a form. DoShow then centres
    // on the screen, and the placement methods do nothing.
    auto* owner = dynamic_cast<::TForm*>(dialog.Owner());
    return owner != &dialog ? owner : nullptr;
}

} // namespace

TSizeableDialog::TSizeableDialog(TComponent* owner) : TScaledForm(owner) {}

void TSizeableDialog::CreateParams(TCreateParams& params)
{
    TScaledForm::CreateParams(params);
    params.Style |= WS_POPUP;
    params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
}

// The icon can only be taken away once the window exists, hence after the base call. A zero LPARAM
// removes the large icon.
void TSizeableDialog::HandleCreated()
{
    TScaledForm::HandleCreated();
    ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, 0);
}

// The order matters: the centred place is set first, the base's DoShow may then replace it with a
// saved one, and the work area is applied last to whichever place came out. Clamping before the
// base call would leave a saved place unchecked, for example one from a monitor that is gone.
void TSizeableDialog::DoShow()
{
    ::TForm* owner = OwnerForm(*this);
    const TDialogRect ownerRect = owner ? RectOf(*owner) : TDialogRect{};
    const TDialogRect first = CentredDialog(owner ? &ownerRect : nullptr, ::GetSystemMetrics(SM_CXSCREEN),
                                            ::GetSystemMetrics(SM_CYSCREEN), Width(), Height(),
                                            ::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN));
    SetBounds(first.Left, first.Top, Width(), Height());
    TScaledForm::DoShow();
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The nearest monitor is taken, so a dialog that lies wholly outside the screens still gets a
    // work area to move into.
    if (HandleAllocated() && ::GetMonitorInfoW(::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &info)) {
        const RECT& w = info.rcWork;
        // rcWork holds edges while TDialogRect holds sizes: a work area from 1920 to 3840 is
        // passed as left 1920, width 1920.
        const TDialogRect inside =
            InsideWorkArea(RectOf(*this), {w.left, w.top, w.right - w.left, w.bottom - w.top});
        SetBounds(inside.Left, inside.Top, inside.Width, inside.Height);
    }
    // Called directly so that the layout runs for the final size even when SetBounds changed
    // nothing.
    Resize();
}

TCustomFindForm::TCustomFindForm(TComponent* owner) : TSizeableDialog(owner)
{
    const TRect client = ClientRect();
    // A first grip area in client pixels, not scaled for the DPI, so that hit tests before the
    // first paint have one. Paint replaces it with the area it draws.
    FGripRect = {client.Right - GripSize, client.Bottom - GripSize, client.Right, client.Bottom};
}

void TCustomFindForm::SetExtended(bool value)
{
    // A repeated call must stop here: the extended branch adds to the current height, so running
    // it twice would make the dialog grow twice.
    if (value == FExtended)
        return;
    FExtended = value;
    const int ppi = PixelsPerInch();
    if (value) {
        SetBounds(Left(), Top(), Width(), Height() + ::MulDiv(FExtendedDelta, ppi, 96));
        // Height() is already the grown height here, so the user can take back about half of the
        // growth. With a delta of 100 at 144 DPI, a dialog 300 high becomes 450, and its minimum
        // is 450 - 75 = 375.
        Constraints.MinHeight = Height() - ::MulDiv(FExtendedDelta / 2, ppi, 96);
    } else {
        // The extended minimum goes first, as it could otherwise hold the dialog above its normal
        // height. Both remembered values are zero until RememberNormalHeight has run, and the
        // height then stays as it is. Either way the resulting height becomes the new minimum.
        Constraints.MinHeight = 0;
        if (FNormalPixelsPerInch != 0 && FNormalHeight != 0)
            SetBounds(Left(), Top(), Width(), ::MulDiv(FNormalHeight, ppi, FNormalPixelsPerInch));
        Constraints.MinHeight = Height();
    }
}

void TCustomFindForm::WndProc(TMessage& message)
{
    // The base answers first, because its hit-test result is the input of FindDialogHitTest below.
    TSizeableDialog::WndProc(message);
    if (message.Msg == WM_NCHITTEST && HandleAllocated()) {
        // The macros keep the sign of the coordinates, which are negative on a monitor left of or
        // above the primary one; LOWORD and HIWORD would lose it.
        POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        ::ScreenToClient(Handle(), &p);
        const bool inGrip = p.x >= FGripRect.Left && p.x < FGripRect.Right && p.y >= FGripRect.Top &&
                            p.y < FGripRect.Bottom;
        message.Result = FindDialogHitTest(static_cast<int>(message.Result), FExtended, inGrip);
    }
}

void TCustomFindForm::Paint()
{
    TSizeableDialog::Paint();
    // 17 pixels at 96 DPI become 26 at 144, as MulDiv rounds 25.5 up.
    const int size = ::MulDiv(GripSize, GetWindowDpi(Handle()), 96);
    const TRect client = ClientRect();
    RECT grip{client.Right - size, client.Bottom - size, client.Right, client.Bottom};
    HDC dc = Canvas().Handle();
    // The classic grip is drawn both without themes and when the theme fails to draw its own.
    if (!SystemApi().ThemesInUse() ||
        !ThemeStyle().DrawElement(dc, {teStatus, SP_GRIPPER, 0}, grip, nullptr, GetWindowDpi(Handle())))
        ::DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // WndProc tests against the area last drawn, so the grip answers exactly where it is seen.
    FGripRect = {grip.left, grip.top, grip.right, grip.bottom};
}

void TCustomFindForm::Resize()
{
    TSizeableDialog::Resize();
    // A combo box that changes size selects its whole text: all but the focused one lose it again.
    for (int i = 0; i < ControlCount(); ++i) {
        auto* box = dynamic_cast<TComboBox*>(Controls(i));
        // The focused box is left out so that a selection the user is working with survives a
        // resize.
        if (!box || box == ActiveControl() || !box->HandleAllocated())
            continue;
        // Only the start of the selection is read. Setting start and end to the same position
        // leaves a caret there and nothing selected.
        DWORD start = 0;
        ::SendMessageW(box->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
        ::SendMessageW(box->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start));
    }
    // The whole client area is repainted, since the grip moves with the corner and its old picture
    // would otherwise stay behind.
    if (HandleAllocated())
        Invalidate();
}

// The height is kept together with the DPI it was measured at. SetExtended, Scaled and ExtraHeight
// convert from this pair, so it has to be taken while the dialog has its normal height.
void TCustomFindForm::RememberNormalHeight()
{
    FNormalPixelsPerInch = PixelsPerInch();
    FNormalHeight = Height();
}

void TCustomFindForm::RestorePlacement(const TDialogPos& placement, const TDialogExtended& extended, bool multiline)
{
    ::TForm* owner = OwnerForm(*this);
    // A width of zero or less counts as no saved placement, and the centred place stays.
    if (placement.Width <= 0 || !owner)
        return;
    const int ppi = PixelsPerInch();
    int height = Height();
    // The placement's own height is never used: only the extended record sizes, and only when multi-line.
    if (multiline && extended.PixelsPerInch != 0 && extended.Height != 0)
        height = ::MulDiv(extended.Height, ppi, extended.PixelsPerInch);
    // The offsets from the owner are used as stored, while the width is converted: 400 saved at 96
    // DPI becomes 600 at 144. A record without a DPI is read as 96.
    SetBounds(owner->Left() + placement.Left, owner->Top() + placement.Top,
              ::MulDiv(placement.Width, ppi, placement.PixelsPerInch != 0 ? placement.PixelsPerInch : 96), height);
}

void TCustomFindForm::StorePlacement(TDialogPos& placement, TDialogExtended& extended, bool multiline)
{
    ::TForm* owner = OwnerForm(*this);
    if (!owner)
        return;
    // The position is stored relative to the owner, so the dialog comes back beside it wherever
    // the owner has moved.
    placement = {Left() - owner->Left(), Top() - owner->Top(), Width(), Height(), PixelsPerInch()};
    // In single-line mode the record is left alone, which keeps the extended height BeginMultiline
    // saved earlier.
    if (multiline)
        extended = {PixelsPerInch(), Height()};
}

// TRect holds edges, not sizes: left 8 and width 273 give right 281. SetControlBounds converts
// back.
TRect BoundsOf(const TControl& c) { return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()}; }

void SetControlBounds(TControl& control, const TRect& r)
{
    control.SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Only the pointer is kept, so the control must live as long as layouts run. Its shown bounds stay
// empty until RememberShownBounds fills them.
void TCustomFindForm::Anchor(TControl& control, bool right, bool bottom, bool stretch)
{
    FAnchored.push_back({&control, right, bottom, stretch, {}});
}

// Has to run after the controls are anchored and before the first LayoutAnchored; a control
// without recorded bounds would be laid out with no size.
void TCustomFindForm::RememberShownBounds()
{
    FShownClientWidth = ClientWidth();
    FShownClientHeight = ClientHeight();
    for (TAnchored& a : FAnchored)
        a.Shown = BoundsOf(*a.Control);
}

// Needs RememberNormalHeight first: MulDiv returns -1 for a zero divisor.
int TCustomFindForm::Scaled(int value) const { return ::MulDiv(value, PixelsPerInch(), FNormalPixelsPerInch); }

// Shown 400 wide at 96 DPI and now 700 at 144, the client has grown by 700 - 600 = 100. The result
// is negative when the client has shrunk.
int TCustomFindForm::GrowthX() const { return ClientWidth() - Scaled(FShownClientWidth); }

int TCustomFindForm::GrowthY() const { return ClientHeight() - Scaled(FShownClientHeight); }

// Measures the whole window, frame included, whereas GrowthY measures the client area.
int TCustomFindForm::ExtraHeight() const { return Height() - Scaled(FNormalHeight); }

// Each layout starts from the shown bounds, not the current ones, so rounding and growth do not
// add up over many resizes.
void TCustomFindForm::LayoutAnchored(const std::vector<const TControl*>& skip)
{
    const int dx = GrowthX(), dy = GrowthY();
    for (const TAnchored& a : FAnchored) {
        if (std::find(skip.begin(), skip.end(), a.Control) != skip.end())
            continue;
        TRect r{Scaled(a.Shown.Left), Scaled(a.Shown.Top), Scaled(a.Shown.Right), Scaled(a.Shown.Bottom)};
        // Stretch wins over Right. With dx 50, a stretched box from 8 to 281 reaches 331, and a
        // right-anchored button from 320 to 401 moves to 370 to 451.
        if (a.Stretch)
            r.Right += dx;
        else if (a.Right)
            r = {r.Left + dx, r.Top, r.Right + dx, r.Bottom};
        if (a.Bottom)
            r = {r.Left, r.Top + dy, r.Right, r.Bottom + dy};
        SetControlBounds(*a.Control, r);
    }
}

// Width and memo height are worked out from the shown bounds, so repeated calls do not accumulate.
// In single-line mode only the width, the label's top and the button position are set. Without a
// label, the memo keeps its top and the button is not moved.
void TCustomFindForm::LayoutHistoryBox(TComboBoxFx& box, TButton& button, const TRect& shown, int shift, int grow,
                                       TControl* label, const TRect& labelShown)
{
    const int width = Scaled(shown.Right - shown.Left) + GrowthX();
    if (label)
        label->SetBounds(label->Left(), Scaled(labelShown.Top) + shift, label->Width(), label->Height());
    box.SetBounds(box.Left(), box.Top(), width, box.Height());
    if (box.IsMultiline()) {
        auto* memo = box.Memo();
        memo->SetBounds(memo->Left(), label ? Scaled(shown.Top) + shift : memo->Top(), width, memo->Height());
        box.SetMemoHeight(Scaled(shown.Bottom - shown.Top) + grow);
        // GetMemoTop is read after the memo has been moved, so the button lines up with its new
        // place.
        if (label)
            button.SetBounds(button.Left(), box.GetMemoTop(), button.Width(), button.Height());
    }
    // Takes the button's current left, so a button that follows the right edge must have been
    // moved before this call.
    box.SetButtonLeft(button.Left());
}

void DeleteSelectedHistoryItem(TComboBox& box, TStringList& list)
{
    // The index is read before anything is deleted, as the selection changes afterwards and the
    // list needs the same index.
    const int i = box.ItemIndex();
    if (i >= 0 && i < box.Items().Count()) {
        box.Items().Delete(i);
        // Deleting index 2 of three items selects index 1; deleting the only item gives -1, no
        // selection.
        box.SetItemIndex(i < box.Items().Count() ? i : box.Items().Count() - 1);
    }
    // Checked on its own, since the list may be shorter than the box. Both must hold their entries
    // in the same order.
    if (i >= 0 && i < list.Count())
        list.Delete(i);
}

namespace {

// Puts text in place of a history box's selection (its memo's when multi-line).
void ReplaceBoxSelection(TComboBoxFx& box, const String& text)
{
    if (text.empty())
        return;
    // A multi-line box is edited in its memo, otherwise in the combo box's edit window. TRUE lets
    // the user undo the replacement.
    HWND edit = box.IsMultiline() ? box.Memo()->Handle() : box.EditHandle();
    ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WStr(text)));
    if (!box.IsMultiline())
        box.SaveSelection();
}

} // namespace

// The actions hold a reference to box and the pointers inside settings, so both the box and the
// pointed-to values must outlive the entries. The check marks are a snapshot of state: after a
// switch the entries have to be built again to show it.
std::vector<TMenuEntry> TCustomFindForm::FindBoxRegExMenu(TComboBoxFx& box, const TRegExMenuState& state,
                                                          const TRegExMenuSettings& settings,
                                                          std::function<void()> applyMultiline,
                                                          std::function<void()> setInitialText)
{
    // These must match the Index values FindRegExMenu gives; items up to FixedIndex are the rules
    // for the initial text.
    constexpr int FixedIndex = 4, MultilineIndex = 6, WordWrapIndex = 7, NotBOLIndex = 9, NotEOLIndex = 10;
    const auto flip = [](bool* value, std::function<void()> then) -> std::function<void()> {
        // A setting the dialog does not have gives an entry without an action.
        if (!value)
            return nullptr;
        // The pointer is captured, not the value, so each run flips the setting as it is then.
        return [value, then] {
            *value = !*value;
            if (then)
                then();
        };
    };
    std::vector<TMenuEntry> entries;
    for (const TRegExMenuItem& item : FindRegExMenu(state)) {
        TMenuEntry entry{item.Caption, item.Checked, item.Visible, nullptr};
        const String pattern = RegExMenuPattern(item.Caption);
        if (item.Index == MultilineIndex)
            entry.Action = flip(settings.Multiline, applyMultiline);
        else if (item.Index == WordWrapIndex)
            entry.Action = flip(settings.WordWrap, applyMultiline);
        else if (item.Index == NotBOLIndex)
            entry.Action = flip(settings.NotBOL, nullptr);
        else if (item.Index == NotEOLIndex)
            entry.Action = flip(settings.NotEOL, nullptr);
        else if (item.Index <= FixedIndex && settings.FindInit)
            entry.Action = [&box, settings, setInitialText, index = item.Index] {
                *settings.FindInit = index;
                // The fixed rule stores the box's present text and leaves the box alone; the other
                // rules fill the box through setInitialText.
                if (index == FixedIndex) {
                    if (settings.FindInitFixed)
                        *settings.FindInitFixed = box.GetText();
                } else if (setInitialText) {
                    setInitialText();
                }
            };
        else if (!pattern.empty())
            entry.Action = [&box, pattern] { ReplaceBoxSelection(box, pattern); };
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<TMenuEntry> TCustomFindForm::ReplaceBoxRegExMenu(TComboBoxFx& box)
{
    std::vector<TMenuEntry> entries;
    for (const String& caption : ReplaceRegExMenuEntries) {
        TMenuEntry entry{caption, false, true, nullptr};
        // A caption without a pattern stays in the menu but does nothing.
        if (const String pattern = RegExMenuPattern(caption); !pattern.empty())
            entry.Action = [&box, pattern] { ReplaceBoxSelection(box, pattern); };
        entries.push_back(std::move(entry));
    }
    return entries;
}

void TCustomFindForm::PopupEntries(TPopupMenu& menu, TControl& button, const std::vector<TMenuEntry>& entries)
{
    // The menu is reused, so the items of the previous opening go first.
    menu.Items()->Clear();
    for (const TMenuEntry& entry : entries) {
        TMenuItem* item = menu.Items()->NewSubItem(entry.Caption);
        item->SetChecked(entry.Checked);
        item->SetVisible(entry.Visible);
        // The action is copied into the handler, so the entries may be gone by the time an item is
        // chosen.
        item->OnClick = [action = entry.Action](TMenuItem&) {
            if (action)
                action();
        };
    }
    auto* control = dynamic_cast<TWinControl*>(&button);
    RECT r{};
    if (control && control->HandleAllocated())
        ::GetWindowRect(control->Handle(), &r);
    // One pixel above the button's top right corner, in screen pixels.
    menu.Popup(r.right, r.top - 1);
}

void TCustomFindForm::RunEntry(const std::vector<TMenuEntry>& entries, const String& caption)
{
    // The first entry with the caption decides and an unknown caption does nothing. Visible is not
    // looked at, so a hidden entry's action runs too.
    for (const TMenuEntry& entry : entries)
        if (entry.Caption == caption) {
            if (entry.Action)
                entry.Action();
            return;
        }
}

TButton* TCustomFindForm::PlaceButton(TAction& action, const char16_t* caption, int top)
{
    // The caption is set on the action before the button is linked to it, so the button has its
    // text to take over from the start.
    action.SetCaption(caption);
    auto* button = Place<TButton>(320, top, 81, 25, true, false, false);
    button->SetAction(&action);
    return button;
}

DarkModeClasses::TCheckBox* TCustomFindForm::PlaceOption(int left, int top, int width, const char16_t* caption)
{
    auto* box = Place<DarkModeClasses::TCheckBox>(left, top, width, 17, false, true, false);
    box->SetCaption(caption);
    return box;
}

TCustomFindForm::TFindBoxParts TCustomFindForm::PlaceFindBox(const char16_t* caption, TAction& regExAction)
{
    // The box ends at 281 and the button starts at 284. As one stretches and the other moves by
    // the same growth, the gap of 3 stays.
    TFindBoxParts parts{};
    parts.Label = Place<TLabel>(8, 8, 150, 13, false, false, false);
    parts.Label->SetCaption(caption);
    parts.Box = Place<TComboBoxFx>(8, 24, 273, 21, false, false, true);
    parts.Box->SetMaxLength(30000);
    parts.Label->FocusControl = parts.Box;
    regExAction.SetCaption(u">");
    parts.Button = Place<TButton>(284, 24, 21, 21, true, false, false);
    parts.Button->SetAction(&regExAction);
    // Tab passes over the button.
    parts.Button->SetTabStop(false);
    return parts;
}

void TCustomFindForm::ShowKeepingText(TComboBoxFx& box)
{
    // Taken before the show and put back after it, because the handlers that run in between may
    // switch the layout and with it the box's text.
    const String text = box.GetText();
    TSizeableDialog::DoShow();
    box.SetText(text);
}

bool TCustomFindForm::BoxFocused(TComboBoxFx& box)
{
    // The handle is checked because GetFocus returns null when no window of this thread has the
    // focus; a box without an edit window would then count as focused.
    return box.Focused() || (box.EditHandle() && ::GetFocus() == box.EditHandle());
}

void TCustomFindForm::FocusAndSelectAll(TComboBoxFx& box)
{
    box.SetFocus();
    box.SelectAll();
}

void TCustomFindForm::BeginMultiline(bool multiline, TDialogExtended& record)
{
    // Saved before SetExtended, which shrinks the dialog. Only leaving extended mode writes the
    // record, so entering it keeps the height saved before.
    if (Extended() && !multiline)
        record = {PixelsPerInch(), Height()};
    SetExtended(multiline);
}

void TCustomFindForm::EndMultiline(TComboBoxFx& findBox, bool multiline, const TDialogExtended& record)
{
    // A window that is not visible cannot take the focus; the active control is set instead and
    // receives it when the dialog is shown.
    if (HandleAllocated() && ::IsWindowVisible(Handle()))
        findBox.SetFocus();
    else
        SetActiveControl(findBox.IsMultiline() ? static_cast<TWinControl*>(findBox.Memo()) : &findBox);
    findBox.SelectAll();
    if (multiline && record.PixelsPerInch != 0 && record.Height != 0)
        SetBounds(Left(), Top(), Width(), ::MulDiv(record.Height, PixelsPerInch(), record.PixelsPerInch));
    // Lays the boxes out for the new mode even when the height did not change.
    Resize();
}

void TCustomFindForm::SetDropTarget(TDragDropTarget& drop, TWinControl& target)
{
    try {
        drop.SetTarget(&target);
    } catch (...) {
        // No drops on the box where OLE refuses the registration; the dialog works without them.
    }
}

void TCustomFindForm::DropFileNames(TComboBoxFx& box, const TStringList& files, bool multiline)
{
    if (files.Count() == 0)
        return;
    if (!multiline) {
        box.SetText(files[0]);
        return;
    }
    String text;
    // The break goes before each name but the first, so two files give two lines and no empty one
    // at the end.
    for (int i = 0; i < files.Count(); ++i)
        text += (i ? u"\n" : u"") + files[i];
    box.SetText(text);
}

void TCustomFindForm::CheckOnlyOne(DarkModeClasses::TCheckBox& sender,
                                   std::initializer_list<DarkModeClasses::TCheckBox*> boxes)
{
    // The sender keeps its own state, so unticking it can leave none ticked. With events, each
    // unticked box could run its handler and come back here.
    for (DarkModeClasses::TCheckBox* box : boxes)
        if (box != &sender)
            SetCheckedSilently(*box, false);
}

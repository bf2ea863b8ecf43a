// TProgressForm: its controls at 96 DPI, the forms it disables and its close.
#include "ProgressForm.h"

#include "app/common/ShellTexts.h"
#include "framework/ActnList.h"
#include "framework/Button.h"
#include "framework/GdiHandle.h"
#include "framework/Label.h"
#include "framework/ProgressBar.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A line of the window whose new text or font asks the window to make room for it.
class TProgressLabel final : public TLabel {
public:
    TProgressLabel(TComponent* owner, std::function<void()> textChanged)
        : TLabel(owner), FTextChanged(std::move(textChanged))
    {
    }
    void WndProc(TMessage& message) override
    {
        TLabel::WndProc(message);
        if ((message.Msg == WM_SETTEXT || message.Msg == WM_SETFONT) && FTextChanged)
            FTextChanged();
    }

private:
    std::function<void()> FTextChanged;
};

// The width of a label's text in its window's font, in pixels (0 before the window exists).
int TextWidthOf(TLabel& label)
{
    if (!label.HandleAllocated() || label.Caption().empty())
        return 0;
    const ScopedWindowDC dc(label.Handle());
    const auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(label.Handle(), WM_GETFONT, 0, 0));
    const ScopedSelectObject select(dc.Get(), font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc.Get(), WStr(label.Caption()), -1, &r,
                DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | (label.ShowAccelChar() ? 0 : DT_NOPREFIX));
    return static_cast<int>(r.right - r.left);
}

} // namespace

TProgressForm::TProgressForm(TComponent* owner) : TScaledForm(owner), FOwnerForm(dynamic_cast<::TForm*>(owner))
{
    // The owner's window owns this one, so it stays above its owner.
    PopupParent = FOwnerForm;
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 393, 97);

    ActionList = Make<TActionList>();
    CancelAction = ActionList->NewAction(u"CancelAction", String(ShellTexts::Cancel));

    const auto fit = [this] { FitToTexts(false); };
    CaptionLabel = Make<TProgressLabel>(fit);
    CaptionLabel->SetParent(this);
    CaptionLabel->SetAutoSize(true);
    CaptionLabel->SetBounds(8, 16, 0, 13);

    MessageLabel = Make<TProgressLabel>(fit);
    MessageLabel->SetParent(this);
    MessageLabel->SetAutoSize(false);
    MessageLabel->SetEllipsisPosition(TEllipsisPosition::epPathEllipsis);
    MessageLabel->SetBounds(8, 32, 377, 13);

    ProgressBar = Make<TProgressBar>();
    ProgressBar->SetParent(this);
    ProgressBar->SetBounds(8, 48, 377, 9);
    ProgressBar->SetVisible(false);

    CancelButton = Make<TButton>();
    CancelButton->SetParent(this);
    CancelButton->SetBounds(304, 64, 81, 25);
    CancelButton->SetCancel(true);
    CancelButton->SetDefault(true);
    CancelButton->SetAction(CancelAction);

    KeyPreview = true;
    OnKeyDown = [this](::TForm&, WORD& key, TShiftState shift) {
        // The focused button would take Space as a click on Cancel.
        if (OnTyped && key == VK_SPACE) {
            if (!(shift & (Shift::ssCtrl | Shift::ssAlt)))
                OnTyped(u' ');
            key = 0;
        }
    };
    OnKeyPress = [this](::TForm&, char16_t& key) {
        if (OnTyped && ((key >= u' ' && key != u'\x7f') || key == u'\b')) {
            OnTyped(key);
            key = 0;
        }
    };
}

TProgressForm::~TProgressForm() { FDisabled.clear(); }

void TProgressForm::BeginProgress(std::span<::TForm* const> forms)
{
    // The client area is 393 x 97 at the form's DPI (wider when its texts need it): the borders come
    // on top.
    HandleNeeded();
    SetBounds(Left(), Top(), Width(), 97 + Height() - ClientHeight());
    FitToTexts(!Visible());
    if (!Visible()) {
        FActiveBefore = ::GetActiveWindow();
        if (FActiveBefore == Handle())
            FActiveBefore = nullptr;
    }
    Show();
    FDisabled.clear();
    for (::TForm* form : forms)
        if (form && form->Visible())
            FDisabled.push_back(form);
    for (::TForm* form : FDisabled)
        ::EnableWindow(form->Handle(), FALSE);
    if (FOwnerForm)
        ::EnableWindow(FOwnerForm->Handle(), FALSE);
}

void TProgressForm::SetClientWidthKeepingLayout(int width)
{
    const int by = width - ClientWidth();
    if (by == 0)
        return;
    // The lines and the bar keep their margins; the button stays at the right edge.
    for (TControl* control : {static_cast<TControl*>(MessageLabel), static_cast<TControl*>(ProgressBar)})
        control->SetBounds(control->Left(), control->Top(), std::max(0, control->Width() + by), control->Height());
    CancelButton->SetBounds(CancelButton->Left() + by, CancelButton->Top(), CancelButton->Width(),
                            CancelButton->Height());
    SetBounds(Left(), Top(), Width() + by, Height());
}

void TProgressForm::FitToTexts(bool shrink)
{
    if (!HandleAllocated() || FFitting)
        return;
    FFitting = true;
    // The widest line with the margin of the message line on both sides; never narrower than the
    // window was made, and no wider than the screen the window is on.
    const int margin = MessageLabel->Left();
    int needed = std::max(TextWidthOf(*CaptionLabel) + CaptionLabel->Left(), TextWidthOf(*MessageLabel) + margin) +
                 margin;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const bool onMonitor = ::GetMonitorInfoW(::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    if (onMonitor)
        needed = std::min<int>(needed, monitor.rcWork.right - monitor.rcWork.left - (Width() - ClientWidth()));
    needed = std::max(needed, shrink ? 393 : ClientWidth());
    const int before = Width();
    SetClientWidthKeepingLayout(needed);
    // A window that grows while it is up stays centred where it was, inside the screen.
    if (Visible() && Width() != before && onMonitor) {
        int left = Left() - (Width() - before) / 2;
        left = std::max<int>(monitor.rcWork.left, std::min<int>(left, monitor.rcWork.right - Width()));
        SetBounds(left, Top(), Width(), Height());
    }
    FFitting = false;
}

void TProgressForm::DoClose(TCloseAction& action)
{
    for (::TForm* form : FDisabled)
        ::EnableWindow(form->Handle(), TRUE);
    if (FOwnerForm)
        ::EnableWindow(FOwnerForm->Handle(), TRUE);
    // Activated while this window is still up, the window the user worked in stays where it was;
    // hiding this one then moves the activation nowhere.
    const HWND back = std::exchange(FActiveBefore, nullptr);
    if (back && ::GetActiveWindow() == Handle() && ::IsWindow(back) && ::IsWindowVisible(back) &&
        ::IsWindowEnabled(back))
        ::SetActiveWindow(back);
    TScaledForm::DoClose(action);
    CancelAction->Execute();
}
